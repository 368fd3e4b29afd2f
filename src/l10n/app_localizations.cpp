#include "l10n/app_localizations.h"

#include <stdexcept>

namespace velmora {

namespace {
// English plural rule: "one" for exactly 1, "other" otherwise.
QString plural(qint64 n, const QString& one, const QString& other)
{
    return n == 1 ? one : QString::number(n) + other;
}
} // namespace

QString AppLocalizationsEn::appTitle() const { return QStringLiteral("Velmora"); }
QString AppLocalizationsEn::add() const { return QStringLiteral("Add"); }
QString AppLocalizationsEn::name() const { return QStringLiteral("Name"); }
QString AppLocalizationsEn::startMatch() const { return QStringLiteral("Start Match"); }
QString AppLocalizationsEn::noLeagueAssignmentsAreScheduledToday() const
{
    return QStringLiteral("No league assignments are scheduled today for the assigned lanes. "
                          "You can still start a match manually on an authorized lane.");
}
QString AppLocalizationsEn::highFrame() const { return QStringLiteral("High Frame"); }
QString AppLocalizationsEn::highSeries() const { return QStringLiteral("High Series"); }
QString AppLocalizationsEn::highGame() const { return QStringLiteral("High Game"); }
QString AppLocalizationsEn::noCompletedMatchesYet() const { return QStringLiteral("No completed matches yet."); }
QString AppLocalizationsEn::whatsNewSubtitle(const QString& version) const
{
    return QStringLiteral("Version ") + version;
}

QString AppLocalizationsEn::a11yRingers(qint64 count) const
{
    return plural(count, QStringLiteral("1 ringer"), QStringLiteral(" ringers"));
}
QString AppLocalizationsEn::a11yAbsentScores(qint64 score) const
{
    return QStringLiteral("absent, scores ") + QString::number(score);
}
QString AppLocalizationsEn::a11yBowlerRow(const QString& bowlerName) const
{
    return bowlerName + QStringLiteral(", bowler row");
}
QString AppLocalizationsEn::a11yScoreCell(const QString& bowlerName, qint64 frameNumber,
                                          const QString& description) const
{
    return bowlerName + QStringLiteral(", frame ") + QString::number(frameNumber) + QStringLiteral(": ") + description;
}
QString AppLocalizationsEn::a11yBalls(const QString& firstBall, const QString& secondBall, qint64 points) const
{
    return QStringLiteral("ball 1 ") + firstBall + QStringLiteral(", ball 2 ") + secondBall + QStringLiteral(", ")
        + QString::number(points) + QStringLiteral(" points");
}
QString AppLocalizationsEn::a11yAbsentPoints(qint64 points) const
{
    return QStringLiteral("absent, ") + QString::number(points) + QStringLiteral(" points");
}
QString AppLocalizationsEn::a11yNotBowledYet() const { return QStringLiteral("not bowled yet"); }
QString AppLocalizationsEn::a11yNotBowled() const { return QStringLiteral("not bowled"); }
QString AppLocalizationsEn::a11yMiss() const { return QStringLiteral("miss"); }
QString AppLocalizationsEn::matchNotFound() const { return QStringLiteral("Match not found."); }
QString AppLocalizationsEn::liveScoringTitle() const { return QStringLiteral("Live Scoring"); }
QString AppLocalizationsEn::laneAccessRestrictedTitle() const { return QStringLiteral("Lane Access Restricted"); }
QString AppLocalizationsEn::laneAccessRestrictedSubtitle() const
{
    return QStringLiteral("This scorekeeper device cannot open scoring for that lane scope.");
}
QString AppLocalizationsEn::laneAccessRestrictedMessage() const
{
    return QStringLiteral("Ask a club officer to unlock admin access or use the scorekeeper device assigned to that "
                          "lane or lane pair.");
}
QString AppLocalizationsEn::readOnlyScoringNotice() const
{
    return QStringLiteral("Read-only on this device because another tablet currently owns live scoring for this match.");
}
QString AppLocalizationsEn::endFrame() const { return QStringLiteral("End Frame"); }
QString AppLocalizationsEn::activeFrame(int frameNumber) const
{
    return QStringLiteral("Active Frame ") + QString::number(frameNumber);
}
QString AppLocalizationsEn::laneLabel(int lane) const { return QStringLiteral("Lane ") + QString::number(lane); }
QString AppLocalizationsEn::lanesLabel(const QString& lanes) const { return QStringLiteral("Lanes ") + lanes; }
QString AppLocalizationsEn::gameNumberLabel(int gameNumber) const
{
    return QStringLiteral("Game ") + QString::number(gameNumber);
}
QString AppLocalizationsEn::gameOfLabel(int gameNumber, int totalGames) const
{
    return QStringLiteral("Game ") + QString::number(gameNumber) + QStringLiteral(" of ") + QString::number(totalGames);
}
QString AppLocalizationsEn::scoreSheetBowlerHeader() const { return QStringLiteral("Bowler"); }
QString AppLocalizationsEn::scoreSheetFrameScoreHeader() const { return QStringLiteral("Frame\nScore"); }
QString AppLocalizationsEn::scoreSheetTotalScoreHeader() const { return QStringLiteral("Total\nScore"); }
QString AppLocalizationsEn::waitingForLiveScoring() const { return QStringLiteral("Waiting for live scoring"); }
QString AppLocalizationsEn::finalResultBadge() const { return QStringLiteral("FINAL"); }
QString AppLocalizationsEn::versusLabel() const { return QStringLiteral("VS"); }
QString AppLocalizationsEn::finalGameTitle(int gameNumber) const
{
    return QStringLiteral("GAME ") + QString::number(gameNumber);
}
QString AppLocalizationsEn::finalTotalsHeader() const { return QStringLiteral("Totals"); }
QString AppLocalizationsEn::scorePadTitle(const QString& slot, int frameNumber, int ball) const
{
    return slot + QStringLiteral(" - Frame ") + QString::number(frameNumber) + QStringLiteral(" - Ball ") + QString::number(ball);
}
QString AppLocalizationsEn::scorePadReplaceTitle(const QString& slot, int frameNumber) const
{
    return slot + QStringLiteral(" - Replace Before Frame ") + QString::number(frameNumber);
}
QString AppLocalizationsEn::replaceAbsentBowler() const
{
    return QStringLiteral("Replace Absent Bowler");
}
QString AppLocalizationsEn::replaceAbsentHint() const
{
    return QStringLiteral("Apply replacements before the next unbowled frame begins.");
}
QString AppLocalizationsEn::clearBall(int ball) const
{
    return QStringLiteral("Clear Ball ") + QString::number(ball);
}
QString AppLocalizationsEn::markAbsent() const
{
    return QStringLiteral("Mark Absent");
}
QString AppLocalizationsEn::lineupChangesHint() const
{
    return QStringLiteral("Lineup changes should be made before the next unbowled frame begins.");
}
QString AppLocalizationsEn::cannotClearBall1Title() const
{
    return QStringLiteral("Cannot clear Ball 1");
}
QString AppLocalizationsEn::cannotClearBall1Message() const
{
    return QStringLiteral("Ball 2 is already recorded. Clear Ball 2 first.");
}
QString AppLocalizationsEn::correctWhichBallTitle() const
{
    return QStringLiteral("Correct which ball?");
}
QString AppLocalizationsEn::correctWhichBallMessage() const
{
    return QStringLiteral("Choose the ball you want to correct for this frame.");
}
QString AppLocalizationsEn::ballLabel(int ball) const
{
    return QStringLiteral("Ball ") + QString::number(ball);
}
QString AppLocalizationsEn::noReplacementBowlers() const
{
    return QStringLiteral("No eligible replacement bowlers are available for that slot.");
}
QString AppLocalizationsEn::substituteName(const QString& name) const
{
    return name + QStringLiteral(" (Substitute)");
}
QString AppLocalizationsEn::endFrameEarlyTitle() const
{
    return QStringLiteral("End Frame Early?");
}
QString AppLocalizationsEn::endFrameEarlyMessage(int openSpots, int frameNumber) const
{
    return QStringLiteral("This team still has ") + QString::number(openSpots) + QStringLiteral(" open lineup spot(s) in Frame ") + QString::number(frameNumber) + QStringLiteral(". End the frame anyway?");
}
QString AppLocalizationsEn::reorder() const
{
    return QStringLiteral("Reorder");
}
QString AppLocalizationsEn::addGame() const
{
    return QStringLiteral("Add Game");
}
QString AppLocalizationsEn::releaseClaim() const
{
    return QStringLiteral("Release Claim");
}
QString AppLocalizationsEn::takeOverMatch() const
{
    return QStringLiteral("Take Over Match");
}
QString AppLocalizationsEn::finalizeMatch() const
{
    return QStringLiteral("Finalize Match");
}
QString AppLocalizationsEn::matchFinalized() const
{
    return QStringLiteral("Match Finalized");
}
QString AppLocalizationsEn::exitScoring() const
{
    return QStringLiteral("Exit");
}
QString AppLocalizationsEn::reorderLineupTitle() const
{
    return QStringLiteral("Reorder Lineup");
}
QString AppLocalizationsEn::reorderLineupHint() const
{
    return QStringLiteral("Drag and drop to reorder. Lineup order locks once any scoring starts.");
}
QString AppLocalizationsEn::done() const
{
    return QStringLiteral("Done");
}
QString AppLocalizationsEn::absentSlotSubtitle() const
{
    return QStringLiteral("Absent");
}
QString AppLocalizationsEn::slotNumber(int number) const
{
    return QStringLiteral("Slot ") + QString::number(number);
}
QString AppLocalizationsEn::finalizeMatchTitle() const
{
    return QStringLiteral("Finalize Match?");
}
QString AppLocalizationsEn::finalizeMatchMessage() const
{
    return QStringLiteral("Finalize this match now? You can still review the scorecard afterward, but live scoring will be locked.");
}
QString AppLocalizationsEn::finalize() const
{
    return QStringLiteral("Finalize");
}
QString AppLocalizationsEn::matchSummaryTitle() const
{
    return QStringLiteral("Match Summary");
}
QString AppLocalizationsEn::matchRecapTitle() const
{
    return QStringLiteral("Match Recap");
}
QString AppLocalizationsEn::matchRecapSubtitle() const
{
    return QStringLiteral("Summary-first history view. Open a specific game scorecard only when you need the full frame board.");
}
QString AppLocalizationsEn::matchRecapHint() const
{
    return QStringLiteral("Tap any game below to view its full scorecard.");
}
QString AppLocalizationsEn::matchRecapDetail(const QString& league, const QString& date, const QString& lanes) const
{
    return league + QStringLiteral(" \u2022 ") + date + QStringLiteral(" \u2022 Lanes ") + lanes;
}
QString AppLocalizationsEn::frameLabel() const
{
    return QStringLiteral("Frame");
}
QString AppLocalizationsEn::printScorecard() const
{
    return QStringLiteral("Print Scorecard");
}

QString AppLocalizationsEn::setupTitle() const { return QStringLiteral("Setup"); }
QString AppLocalizationsEn::bowlingClubTitle() const { return QStringLiteral("Bowling Club"); }
QString AppLocalizationsEn::leaguesTitle() const { return QStringLiteral("Leagues"); }
QString AppLocalizationsEn::teamsTitle() const { return QStringLiteral("Teams"); }
QString AppLocalizationsEn::bowlersTitle() const { return QStringLiteral("Bowlers"); }
QString AppLocalizationsEn::deviceSetupTitle() const { return QStringLiteral("Device Setup"); }
QString AppLocalizationsEn::deviceSettingsTitle() const { return QStringLiteral("Device Settings"); }
QString AppLocalizationsEn::clubBrandingTitle() const { return QStringLiteral("Club Branding"); }
QString AppLocalizationsEn::settingsTitle() const { return QStringLiteral("Settings"); }
QString AppLocalizationsEn::tvDisplaysTitle() const { return QStringLiteral("TV Displays"); }
QString AppLocalizationsEn::advertisementsTitle() const { return QStringLiteral("Advertisements"); }
QString AppLocalizationsEn::presentationModeTitle() const { return QStringLiteral("Presentation Mode"); }
QString AppLocalizationsEn::advancedTitle() const { return QStringLiteral("Advanced"); }
QString AppLocalizationsEn::dataAndRecoveryTitle() const { return QStringLiteral("Data & Recovery"); }
QString AppLocalizationsEn::startLeagueNightTitle() const { return QStringLiteral("Start League Night"); }
QString AppLocalizationsEn::historyTitle() const { return QStringLiteral("History"); }
QString AppLocalizationsEn::rulesAndGuideTitle() const { return QStringLiteral("Rules & Guide"); }
QString AppLocalizationsEn::aboutTitle() const { return QStringLiteral("About"); }

QString AppLocalizationsEn::setupLockedMessage() const
{
    return QStringLiteral("Club setup is done on the admin device.");
}
QString AppLocalizationsEn::clubLockedMessage() const
{
    return QStringLiteral("Only admins can change club configuration from a scorekeeper device.");
}
QString AppLocalizationsEn::leaguesLockedMessage() const
{
    return QStringLiteral("League schedules and lane assignment administration are officer-only features.");
}
QString AppLocalizationsEn::teamsLockedMessage() const
{
    return QStringLiteral("Team management is only available to admins on this device.");
}
QString AppLocalizationsEn::bowlersLockedMessage() const
{
    return QStringLiteral("Bowler administration is locked in scorekeeper mode.");
}
QString AppLocalizationsEn::devicesLockedMessage() const
{
    return QStringLiteral("Device setup is reserved for club officers on this device.");
}
QString AppLocalizationsEn::deviceSettingsLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to change its settings.");
}
QString AppLocalizationsEn::brandingLockedMessage() const
{
    return QStringLiteral("Branding controls are reserved for club officers on this device.");
}
QString AppLocalizationsEn::settingsLockedMessage() const { return QStringLiteral("Settings are on the admin device."); }
QString AppLocalizationsEn::tvDisplaysLockedMessage() const
{
    return QStringLiteral("TV display settings are on the admin device.");
}
QString AppLocalizationsEn::tvAdsLockedMessage() const { return QStringLiteral("TV ads are set up on the admin device."); }
QString AppLocalizationsEn::presentationLockedMessage() const
{
    return QStringLiteral("Presentation settings are on the admin device.");
}
QString AppLocalizationsEn::advancedLockedMessage() const
{
    return QStringLiteral("Advanced settings are on the admin device.");
}
QString AppLocalizationsEn::dataRecoveryLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to open Data & Recovery.");
}
QString AppLocalizationsEn::quickStartLockedMessage() const
{
    return QStringLiteral("Starting league night is done on the admin device.");
}
QString AppLocalizationsEn::historyLockedMessage() const
{
    return QStringLiteral("Full match history is on the admin device.");
}
QString AppLocalizationsEn::rulesLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to open the full rules screen.");
}
QString AppLocalizationsEn::aboutLockedMessage() const
{
    return QStringLiteral("Enter the admin PIN on this tablet to open About.");
}

QString AppLocalizationsEn::onTheAdminDevice() const { return QStringLiteral("On the Admin Device"); }
QString AppLocalizationsEn::scorerDeviceExplanation() const
{
    return QStringLiteral("This tablet is a scorer device. Club setup, leagues, teams, bowlers, and history are "
                          "managed on the admin device.");
}
QString AppLocalizationsEn::returnToScorekeeperHome() const { return QStringLiteral("Return to Scorekeeper Home"); }

QString AppLocalizationsEn::deviceConnected(const QString& deviceName) const
{
    return deviceName + QStringLiteral(" connected.");
}

QString AppLocalizationsEn::loadFailedTitle() const { return QStringLiteral("Saved data could not be loaded"); }
QString AppLocalizationsEn::loadFailedExplanation() const
{
    return QStringLiteral("The club data saved on this device could not be read. Nothing has been changed or "
                          "overwritten. Restore a backup, or reset this device to start again, from Data & "
                          "Recovery.");
}
QString AppLocalizationsEn::loadFailedError(const QString& error) const
{
    return QStringLiteral("Error: ") + error;
}
QString AppLocalizationsEn::savingFailed(const QString& error) const
{
    return QStringLiteral("Changes are not being saved: ") + error;
}
QString AppLocalizationsEn::alreadyRunning() const
{
    return QStringLiteral("Velmora is already running with this data.");
}
QString AppLocalizationsEn::openDataAndRecovery() const { return QStringLiteral("Open Data & Recovery"); }

QString AppLocalizationsEn::welcomeTitle() const { return QStringLiteral("Welcome"); }
QString AppLocalizationsEn::dashboardTitle() const { return QStringLiteral("Dashboard"); }
QString AppLocalizationsEn::scorekeeperHomeTitle() const { return QStringLiteral("Scorer Tablet"); }
QString AppLocalizationsEn::newMatchTitle() const { return QStringLiteral("New Match"); }
QString AppLocalizationsEn::matchSetupTitle() const { return QStringLiteral("Match Setup"); }
QString AppLocalizationsEn::matchSetupScorerSubtitle() const { return QStringLiteral("This scorekeeper device can only start matches for its assigned lane scope."); }
QString AppLocalizationsEn::matchSetupAdminSubtitle() const { return QStringLiteral("Pick the league date and lane assignment first. If lane assignments exist, teams will fill in automatically."); }
QString AppLocalizationsEn::matchTypeLabel() const { return QStringLiteral("Match Type"); }
QString AppLocalizationsEn::leagueMatchType() const { return QStringLiteral("League Match"); }
QString AppLocalizationsEn::openMatchType() const { return QStringLiteral("Open Match"); }
QString AppLocalizationsEn::matchDateLine(const QString& date) const { return QStringLiteral("Match Date: ") + date; }
QString AppLocalizationsEn::lanesLabel() const { return QStringLiteral("Lanes"); }
QString AppLocalizationsEn::laneTeamLabel(int lane) const { return QStringLiteral("Lane ") + QString::number(lane) + QStringLiteral(" Team"); }
QString AppLocalizationsEn::startLiveScoring() const { return QStringLiteral("Start Live Scoring"); }
QString AppLocalizationsEn::noSelectableMatchDates() const { return QStringLiteral("No selectable match dates. Check club hours of operation."); }
QString AppLocalizationsEn::matchStartedOn(const QString& lanes) const { return QStringLiteral("Match started on ") + lanes + QStringLiteral(". Score it on that lane's scorer tablet."); }
QString AppLocalizationsEn::cannotStartMatchForLanes() const { return QStringLiteral("This device cannot start a match for that lane selection."); }
QString AppLocalizationsEn::leagueMatchAlreadyOnLanes(const QString& lanes) const
{
    return QStringLiteral("This league already has a match on ") + lanes + QStringLiteral(" for that date.");
}
QString AppLocalizationsEn::couldNotStartMatch() const { return QStringLiteral("Could not start the match: "); }
QString AppLocalizationsEn::lineupsTitle() const { return QStringLiteral("Lineups"); }
QString AppLocalizationsEn::lineupsSubtitle() const { return QStringLiteral("Set all 6 lineup slots. Each slot must be a bowler or marked absent before the match can start."); }
QString AppLocalizationsEn::clubSubsAvailable() const { return QStringLiteral("Club substitutes are available in lineup dropdowns."); }
QString AppLocalizationsEn::lineupsRosterOnly() const { return QStringLiteral("Lineup dropdowns are limited to rostered bowlers."); }
QString AppLocalizationsEn::showClubSubs() const { return QStringLiteral("Show Club Subs"); }
QString AppLocalizationsEn::laneTeamTitle(int lane, const QString& team) const { return QStringLiteral("Lane ") + QString::number(lane) + QStringLiteral(" - ") + team; }
QString AppLocalizationsEn::lineupRosterHint() const { return QStringLiteral("Use the absent toggle for missing bowlers. Those slots auto-score with the league absentee rule. Club substitutes do not change team rosters."); }
QString AppLocalizationsEn::lineupNoRosterHint() const { return QStringLiteral("No eligible rostered bowlers are available right now. Mark open slots absent or use a club substitute to start."); }
QString AppLocalizationsEn::lineupNoRosterWarning() const { return QStringLiteral("This team has no eligible active bowlers in its roster. Mark all 6 slots absent or use club substitutes to start."); }
QString AppLocalizationsEn::lineupShortRosterWarning(int bowlers, int remaining) const { return QStringLiteral("This team only has ") + QString::number(bowlers) + QStringLiteral(" eligible active bowler") + (bowlers == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(". Mark the remaining ") + QString::number(remaining) + QStringLiteral(" slot") + (remaining == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" absent to start."); }
QString AppLocalizationsEn::lineupSlotLabel(int number) const { return QStringLiteral("Slot ") + QString::number(number); }
QString AppLocalizationsEn::openSlot() const { return QStringLiteral("Open Slot"); }
QString AppLocalizationsEn::absentLabel() const { return QStringLiteral("Absent"); }
QString AppLocalizationsEn::absenteeScorePreview(int score) const { return QStringLiteral("Absentee score: ") + QString::number(score); }
QString AppLocalizationsEn::selectBowler() const { return QStringLiteral("Select Bowler"); }
QString AppLocalizationsEn::tonightHeading(const QString& date) const { return QStringLiteral("TONIGHT · ") + date; }
QString AppLocalizationsEn::leagueWeekLine(int week, int total, const QString& startTime) const { return QStringLiteral("Week ") + QString::number(week) + QStringLiteral(" of ") + QString::number(total) + (startTime.trimmed().isEmpty() ? QString() : QStringLiteral(" · ") + startTime); }
QString AppLocalizationsEn::startTonightsMatches() const { return QStringLiteral("Start Tonight's Matches"); }
QString AppLocalizationsEn::notReadyToStart() const { return QStringLiteral("Not Ready to Start"); }
QString AppLocalizationsEn::noLeagueNightToday() const { return QStringLiteral("No league night today"); }
QString AppLocalizationsEn::openMatchWheneverLine() const { return QStringLiteral("Start an open or practice match whenever you need one."); }
QString AppLocalizationsEn::liveNowTitle() const { return QStringLiteral("Live Now"); }
QString AppLocalizationsEn::noMatchesLiveNow() const { return QStringLiteral("No matches are live right now."); }
QString AppLocalizationsEn::completedTitle() const { return QStringLiteral("Completed"); }
QString AppLocalizationsEn::finalResultsOnTvs() const { return QStringLiteral("Final results showing on the lane TVs."); }
QString AppLocalizationsEn::closeAll() const { return QStringLiteral("Close All"); }
QString AppLocalizationsEn::closeMatch() const { return QStringLiteral("Close Match"); }
QString AppLocalizationsEn::completedMatchLine(const QString& league, int first, int second) const { return league + QStringLiteral(" · Final ") + QString::number(first) + QStringLiteral(" – ") + QString::number(second); }
QString AppLocalizationsEn::closeThisMatchTitle() const { return QStringLiteral("Close this match?"); }
QString AppLocalizationsEn::closeAllFinishedTitle() const { return QStringLiteral("Close all finished matches?"); }
QString AppLocalizationsEn::keepShowing() const { return QStringLiteral("Keep Showing"); }
QString AppLocalizationsEn::everyLaneShowingFinal() const { return QStringLiteral("every lane showing a final result"); }
QString AppLocalizationsEn::closeOnTvsMessage(const QString& lanes) const { return QStringLiteral("The TVs on ") + lanes + QStringLiteral(" will go back to the waiting screen. Scores are already saved in Match History."); }
QString AppLocalizationsEn::finishSettingUp() const { return QStringLiteral("Finish Setting Up"); }
QString AppLocalizationsEn::stepsDone(int done, int total) const { return QString::number(done) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" done"); }
QString AppLocalizationsEn::openStep() const { return QStringLiteral("Open"); }
QString AppLocalizationsEn::stepClubDetails() const { return QStringLiteral("Club details"); }
QString AppLocalizationsEn::stepChangeAdminPin(const QString& pin) const { return QStringLiteral("Change the admin PIN from ") + pin; }
QString AppLocalizationsEn::stepAddLeague() const { return QStringLiteral("Add a league"); }
QString AppLocalizationsEn::stepAddTeamsAndBowlers() const { return QStringLiteral("Add teams and bowlers"); }
QString AppLocalizationsEn::stepAddScorerTablets() const { return QStringLiteral("Add scorer tablets"); }
QString AppLocalizationsEn::stepScorePracticeGame() const { return QStringLiteral("Score a practice game"); }
QString AppLocalizationsEn::startAllMatchesTitle() const { return QStringLiteral("Start All Matches"); }
QString AppLocalizationsEn::startTonightQuestion(int count, const QString& league) const { return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" match") + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" for ") + league + QStringLiteral(" tonight?"); }
QString AppLocalizationsEn::lanesMatchupLine(const QString& lanes, const QString& first, const QString& second) const { return QStringLiteral("Lanes ") + lanes + QStringLiteral(": ") + first + QStringLiteral(" vs ") + second; }
QString AppLocalizationsEn::lineupsAutoFilled() const { return QStringLiteral("Lineups will be auto-filled from each team roster. Missing slots are marked absent."); }
QString AppLocalizationsEn::startAction() const { return QStringLiteral("Start"); }
QString AppLocalizationsEn::noMatchupsReadyToday() const { return QStringLiteral("No scheduled matchups are ready for today."); }
QString AppLocalizationsEn::matchesStartedFor(int count, const QString& league) const { return QString::number(count) + QStringLiteral(" match") + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" started for ") + league + QStringLiteral("."); }
QString AppLocalizationsEn::noNewMatchesStarted() const { return QStringLiteral("No new matches could be started."); }
QString AppLocalizationsEn::couldNotStartMatches() const { return QStringLiteral("Could not start the matches: "); }
QString AppLocalizationsEn::scheduledMatchStartupTitle() const { return QStringLiteral("Scheduled Match Startup"); }
QString AppLocalizationsEn::scheduledMatchStartupSubtitle() const { return QStringLiteral("Pick a scheduled date and start every matchup from that lane board in one action."); }
QString AppLocalizationsEn::scheduledMatchStartupText() const { return QStringLiteral("Uses each league's saved schedule and lane assignments. Matchups that already started are skipped."); }
QString AppLocalizationsEn::startAllReadyLeagues() const { return QStringLiteral("Start All Ready Leagues"); }
QString AppLocalizationsEn::activeLeaguesTitle() const { return QStringLiteral("Active Leagues"); }
QString AppLocalizationsEn::noActiveLeagues() const { return QStringLiteral("No active leagues are available. Create a league and schedule first."); }
QString AppLocalizationsEn::operationalNotesTitle() const { return QStringLiteral("Operational Notes"); }
QStringList AppLocalizationsEn::operationalNotes() const { return {QStringLiteral("Week and date selection come from the saved league schedule."), QStringLiteral("Matchups with existing matches are not started again."), QStringLiteral("In-progress teams and occupied lanes are skipped automatically."), QStringLiteral("Lineups are filled from the current team rosters and missing slots are marked absent.")}; }
QString AppLocalizationsEn::quickStartLeagueSubtitle(const QString& season, int week, int total, const QString& startTime) const { return season + QStringLiteral(" | Week ") + QString::number(week) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" | ") + startTime; }
QString AppLocalizationsEn::noPlayableScheduledDates() const { return QStringLiteral("This league has no playable scheduled dates yet."); }
QString AppLocalizationsEn::scheduledDateLabel() const { return QStringLiteral("Scheduled Date"); }
QString AppLocalizationsEn::scheduledDateItem(const QString& date, std::optional<int> week) const { return date + (week ? QStringLiteral(" | Week ") + QString::number(*week) : QString()); }
QString AppLocalizationsEn::scheduledMatchupsLabel() const { return QStringLiteral("Scheduled Matchups"); }
QString AppLocalizationsEn::readyToStartLabel() const { return QStringLiteral("Ready To Start"); }
QString AppLocalizationsEn::alreadyStartedLabel() const { return QStringLiteral("Already Started"); }
QString AppLocalizationsEn::noScheduledMatchups() const { return QStringLiteral("No scheduled head-to-head matchups were found."); }
QString AppLocalizationsEn::nothingReadyOnDate() const { return QStringLiteral("Nothing is ready on this date. Those matchups are already running, already completed, blocked by lane access, or missing teams."); }
QString AppLocalizationsEn::laneMatchupTitle(const QString& lanes) const { return QStringLiteral("Lane ") + lanes; }
QString AppLocalizationsEn::startCountMatches(int count) const { return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" Match") + (count == 1 ? QString() : QStringLiteral("es")); }
QString AppLocalizationsEn::noMatchupsReadyToStart() const { return QStringLiteral("No scheduled matchups are ready to start."); }
QString AppLocalizationsEn::noLeaguesReady() const { return QStringLiteral("No leagues have ready scheduled matchups right now."); }
QString AppLocalizationsEn::startScheduledMatchesTitle() const { return QStringLiteral("Start Scheduled Matches"); }
QString AppLocalizationsEn::startOnDateQuestion(int count, const QString& league, const QString& date) const { return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" match") + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" for ") + league + QStringLiteral(" on ") + date + QStringLiteral("?"); }
QString AppLocalizationsEn::laneMatchupLine(const QString& lanes, const QString& first, const QString& second) const { return QStringLiteral("Lane ") + lanes + QStringLiteral(": ") + first + QStringLiteral(" vs ") + second; }
QString AppLocalizationsEn::startAllQuestion(int count, int leagues) const { return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" scheduled match") + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" across ") + QString::number(leagues) + QStringLiteral(" league") + (leagues == 1 ? QString() : QStringLiteral("s")) + QStringLiteral("?"); }
QString AppLocalizationsEn::readyBatchLine(const QString& league, const QString& date, int count) const { return league + QStringLiteral(" | ") + date + QStringLiteral(" | ") + QString::number(count) + QStringLiteral(" ready"); }
QString AppLocalizationsEn::startAll() const { return QStringLiteral("Start All"); }
QString AppLocalizationsEn::matchesStarted(int count) const { return QString::number(count) + QStringLiteral(" match") + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" started."); }
QString AppLocalizationsEn::deviceInfoTitle() const { return QStringLiteral("Device Info"); }
QString AppLocalizationsEn::laneDisplayTitle(const QString& laneId) const
{
    return QStringLiteral("Lane Display ") + laneId;
}

QString AppLocalizationsEn::navigationHome() const { return QStringLiteral("Home"); }
QString AppLocalizationsEn::navigationClub() const { return QStringLiteral("Club"); }
QString AppLocalizationsEn::tabletSettingsTooltip() const { return QStringLiteral("Tablet settings (admin PIN)"); }
QString AppLocalizationsEn::lockTabletSettingsTooltip() const { return QStringLiteral("Lock tablet settings"); }
QString AppLocalizationsEn::tabletSettingsDialogTitle() const { return QStringLiteral("Tablet Settings"); }
QString AppLocalizationsEn::tabletSettingsPinPrompt() const
{
    return QStringLiteral("Enter the admin PIN to open this tablet's Device Settings and Data & Recovery. "
                          "Club setup is done on the admin device.");
}
QString AppLocalizationsEn::adminPinLabel() const { return QStringLiteral("Admin PIN"); }
QString AppLocalizationsEn::unlock() const { return QStringLiteral("Unlock"); }
QString AppLocalizationsEn::tabletSettingsUnlocked() const { return QStringLiteral("Tablet settings unlocked."); }

QString AppLocalizationsEn::hostLinkConnected() const { return QStringLiteral("Connected to the admin device"); }
QString AppLocalizationsEn::hostLinkConnecting() const { return QStringLiteral("Connecting to the admin device..."); }
QString AppLocalizationsEn::hostLinkUnreachable() const
{
    return QStringLiteral("Can't reach the admin device. Scores are saved here and sync when it is back.");
}
QString AppLocalizationsEn::hostLinkNoNetwork() const
{
    return QStringLiteral("No Wi-Fi. Scores are saved here and sync when Wi-Fi is back.");
}

QString AppLocalizationsEn::poweredBy() const { return QStringLiteral("Powered by Quillory"); }
QString AppLocalizationsEn::makerNotice(int year) const
{
    return QStringLiteral("\u00A9 %1 Quillory. Velmora is a product of Quillory.\nAll rights reserved.").arg(year);
}

QString AppLocalizationsEn::back() const { return QStringLiteral("Back"); }
QString AppLocalizationsEn::chooseAFile() const { return QStringLiteral("Choose a file"); }
QString AppLocalizationsEn::fileTypeFilter(const QString& kinds, const QString& patterns) const
{
    return QStringLiteral("%1 files (%2)").arg(kinds, patterns);
}
QString AppLocalizationsEn::printDocument(const QString& name) const { return QStringLiteral("Print ") + name; }
QString AppLocalizationsEn::printPrepareFailed() const
{
    return QStringLiteral("The document could not be prepared for printing.");
}
QString AppLocalizationsEn::printReadFailed() const { return QStringLiteral("The document could not be read for printing."); }
QString AppLocalizationsEn::printerOpenFailed() const { return QStringLiteral("The printer could not be opened."); }
QString AppLocalizationsEn::printPageFailed(int page) const
{
    return QStringLiteral("Page %1 could not be rendered for printing.").arg(page);
}

QString AppLocalizationsEn::ok() const { return QStringLiteral("OK"); }
QString AppLocalizationsEn::cancel() const { return QStringLiteral("Cancel"); }

// Welcome pages, setup hub, settings rows and diagnostics.
QString AppLocalizationsEn::clubHubTitle() const { return QStringLiteral("Club"); }
QString AppLocalizationsEn::clubOperations() const { return QStringLiteral("Club Operations"); }
QString AppLocalizationsEn::clubOperationsSubtitle() const
{
    return QStringLiteral("Configure club data, leagues, teams, and bowlers.");
}
QString AppLocalizationsEn::bowlingClubTileSubtitle() const
{
    return QStringLiteral("Bowling club name, number of lanes, and daily hours.");
}
QString AppLocalizationsEn::leaguesTileSubtitle() const
{
    return QStringLiteral("Leagues, season, start date, week flow, and lane assignments.");
}
QString AppLocalizationsEn::teamsTileSubtitle() const { return QStringLiteral("Team name, league, and roster."); }
QString AppLocalizationsEn::bowlersTileSubtitle() const
{
    return QStringLiteral("Bowler names, phone numbers, and emails.");
}
QString AppLocalizationsEn::leagueOperations() const { return QStringLiteral("League Operations"); }
QString AppLocalizationsEn::leagueOperationsSubtitle() const
{
    return QStringLiteral("League night: start matches and manage scorer tablets.");
}
QString AppLocalizationsEn::startLeagueNightTileSubtitle() const
{
    return QStringLiteral("Start every scheduled match for a league in one step.");
}
QString AppLocalizationsEn::deviceSetupTileSubtitle() const
{
    return QStringLiteral("Add scorer tablets, assign lanes, and see which are online.");
}
QString AppLocalizationsEn::clubConfigurationTitle() const { return QStringLiteral("Club Configuration"); }
QString AppLocalizationsEn::clubConfigurationSubtitle() const
{
    return QStringLiteral("This app expects one club in normal use, so save it once and reuse it everywhere.");
}
QString AppLocalizationsEn::clubNameLabel() const { return QStringLiteral("Club Name"); }
QString AppLocalizationsEn::clubAddressLabel() const { return QStringLiteral("Address"); }
QString AppLocalizationsEn::phoneLabel() const { return QStringLiteral("Phone"); }
QString AppLocalizationsEn::clubWebsiteLabel() const { return QStringLiteral("Website"); }
QString AppLocalizationsEn::pointOfContactLabel() const { return QStringLiteral("Point of Contact"); }
QString AppLocalizationsEn::clubNameRequired() const { return QStringLiteral("Club name is required."); }
QString AppLocalizationsEn::setAdminPinLabel() const { return QStringLiteral("Set Admin PIN"); }
QString AppLocalizationsEn::confirmAdminPinRequired() const { return QStringLiteral("Please confirm the admin PIN."); }
QString AppLocalizationsEn::adminPinsMustMatch() const { return QStringLiteral("PINs must match."); }
QString AppLocalizationsEn::numberOfLanesLabel() const { return QStringLiteral("Number of Lanes"); }
QString AppLocalizationsEn::laneCountOutOfRange() const
{
    return QStringLiteral("Enter a lane count between 2 and 24.");
}
QString AppLocalizationsEn::scorekeeperAssignmentMode() const { return QStringLiteral("Scorekeeper Assignment Mode"); }
QString AppLocalizationsEn::scorekeeperAssignmentModeNote() const
{
    return QStringLiteral("This switch controls how New Match behaves: lane-pair mode keeps the classic two-team workflow, while single-lane mode switches to the one-lane scorekeeper card.");
}
QString AppLocalizationsEn::singleLaneSegment() const { return QStringLiteral("Single Lane"); }
QString AppLocalizationsEn::lanePairSegment() const { return QStringLiteral("Lane Pair"); }
QString AppLocalizationsEn::dayClosedLabel() const { return QStringLiteral("Closed"); }
QString AppLocalizationsEn::openTimeButton(const QString& time) const { return QStringLiteral("Open ") + time; }
QString AppLocalizationsEn::closeTimeButton(const QString& time) const { return QStringLiteral("Close ") + time; }
QString AppLocalizationsEn::selectTimeTitle() const { return QStringLiteral("Select time"); }
QString AppLocalizationsEn::savedSummaryTitle() const { return QStringLiteral("Saved Summary"); }
QString AppLocalizationsEn::valueNotSet() const { return QStringLiteral("Not set"); }
QString AppLocalizationsEn::clubLanesLabel() const { return QStringLiteral("Lanes"); }
QString AppLocalizationsEn::displayPortLabel() const { return QStringLiteral("Display Port"); }
QString AppLocalizationsEn::syncPortLabel() const { return QStringLiteral("Sync Port"); }
QString AppLocalizationsEn::deviceModeLabel() const { return QStringLiteral("Device Mode"); }
QString AppLocalizationsEn::singleLaneMode() const { return QStringLiteral("Single lane"); }
QString AppLocalizationsEn::lanePairMode() const { return QStringLiteral("Lane pair"); }
QString AppLocalizationsEn::saveClubTooltip() const { return QStringLiteral("Save Club"); }
QString AppLocalizationsEn::confirmClubChangesTitle() const { return QStringLiteral("Confirm Club Changes"); }
QString AppLocalizationsEn::confirmClubChangesPrompt() const
{
    return QStringLiteral("Enter the local admin PIN to save changes to the club information on this device.");
}
QString AppLocalizationsEn::pinDidNotMatch() const { return QStringLiteral("PIN did not match."); }
QString AppLocalizationsEn::confirmAnswer() const { return QStringLiteral("Confirm"); }
QString AppLocalizationsEn::bowlingClubSaved() const { return QStringLiteral("Bowling club saved."); }
QString AppLocalizationsEn::completeClubSetupFirst() const
{
    return QStringLiteral("Complete and save the required club setup before leaving this page.");
}
QString AppLocalizationsEn::discardChangesTitle() const { return QStringLiteral("Discard changes?"); }
QString AppLocalizationsEn::clubChangesNotSaved() const
{
    return QStringLiteral("Your changes to the club have not been saved.");
}
QString AppLocalizationsEn::keepEditing() const { return QStringLiteral("Keep Editing"); }
QString AppLocalizationsEn::discardAnswer() const { return QStringLiteral("Discard"); }
QString AppLocalizationsEn::clubSaveFailedPrefix() const { return QStringLiteral("Failed to save club settings: "); }
QString AppLocalizationsEn::newBowlerTitle() const { return QStringLiteral("New Bowler"); }
QString AppLocalizationsEn::editBowlerTitle() const { return QStringLiteral("Edit Bowler"); }
QString AppLocalizationsEn::firstNameLabel() const { return QStringLiteral("First Name"); }
QString AppLocalizationsEn::lastNameLabel() const { return QStringLiteral("Last Name"); }
QString AppLocalizationsEn::nicknameLabel() const { return QStringLiteral("Nickname"); }
QString AppLocalizationsEn::emailLabel() const { return QStringLiteral("Email"); }
QString AppLocalizationsEn::sexLabel() const { return QStringLiteral("Sex"); }
QString AppLocalizationsEn::sexMale() const { return QStringLiteral("Male"); }
QString AppLocalizationsEn::sexFemale() const { return QStringLiteral("Female"); }
QString AppLocalizationsEn::signupDateLine(const QString& date) const { return QStringLiteral("Signup Date: ") + date; }
QString AppLocalizationsEn::pickDate() const { return QStringLiteral("Pick Date"); }
QString AppLocalizationsEn::requiredField() const { return QStringLiteral("Required"); }
QString AppLocalizationsEn::manageRostersNote() const
{
    return QStringLiteral("Manage league and team roster assignments from the team screens.");
}
QString AppLocalizationsEn::teamNotFound() const { return QStringLiteral("Team not found."); }
QString AppLocalizationsEn::addBowlerTooltip() const { return QStringLiteral("Add Bowler"); }
QString AppLocalizationsEn::existingBowlerEntry() const { return QStringLiteral("Existing Bowler"); }
QString AppLocalizationsEn::noBowlersAvailableToAdd() const { return QStringLiteral("No bowlers available to add"); }
QString AppLocalizationsEn::rosterLockedBanner() const
{
    return QStringLiteral("Roster locked - match play has begun.");
}
QString AppLocalizationsEn::adminOverride() const { return QStringLiteral("Admin Override"); }
QString AppLocalizationsEn::teamSummaryTitle() const { return QStringLiteral("Team Summary"); }
QString AppLocalizationsEn::leagueLabel() const { return QStringLiteral("League"); }
QString AppLocalizationsEn::captainLabel() const { return QStringLiteral("Captain"); }
QString AppLocalizationsEn::rosterSizeLabel() const { return QStringLiteral("Roster Size"); }
QString AppLocalizationsEn::achievementsTitle() const { return QStringLiteral("Achievements"); }
QString AppLocalizationsEn::teamAchievementsSubtitle() const
{
    return QStringLiteral("Based on completed match history for this team.");
}
QString AppLocalizationsEn::noAchievementValue() const { return QStringLiteral("—"); }
QString AppLocalizationsEn::achievementValue(const QString& value, const QString& detail) const
{
    return value + QStringLiteral(" (") + detail + QStringLiteral(")");
}
QString AppLocalizationsEn::gameDetail(int gameNumber, const QString& date) const
{
    return QStringLiteral("Game ") + QString::number(gameNumber) + QStringLiteral("  -  ") + date;
}
QString AppLocalizationsEn::frameDetail(int gameNumber, int frameNumber, const QString& date) const
{
    return QStringLiteral("Game ") + QString::number(gameNumber) + QStringLiteral("  -  Frame ") + QString::number(frameNumber) + QStringLiteral("  -  ") + date;
}
QString AppLocalizationsEn::captainControlsTitle() const { return QStringLiteral("Captain Controls"); }
QString AppLocalizationsEn::noCaptainAssigned() const { return QStringLiteral("No captain assigned"); }
QString AppLocalizationsEn::rosterLockedHint() const
{
    return QStringLiteral("Roster changes are locked while match play is active.");
}
QString AppLocalizationsEn::rosterAddHint() const
{
    return QStringLiteral("Use the + button in the top right corner above to add bowlers to this roster.");
}
QString AppLocalizationsEn::rosterTitle() const { return QStringLiteral("Roster"); }
QString AppLocalizationsEn::noPhone() const { return QStringLiteral("No phone"); }
QString AppLocalizationsEn::activeStatus() const { return QStringLiteral("Active"); }
QString AppLocalizationsEn::inactiveStatus() const { return QStringLiteral("Inactive"); }
QString AppLocalizationsEn::rosterRowSubtitle(const QString& id, const QString& phone, const QString& status) const
{
    return id + QStringLiteral("  -  ") + phone + QStringLiteral("  -  ") + status;
}
QString AppLocalizationsEn::removeFromTeam() const { return QStringLiteral("Remove from Team"); }
QString AppLocalizationsEn::rosterEmpty() const
{
    return QStringLiteral("No bowlers assigned to this team yet. Use the + button in the top right corner above to add one.");
}
QString AppLocalizationsEn::removeBowlerTitle() const { return QStringLiteral("Remove Bowler"); }
QString AppLocalizationsEn::removeBowlerHeading(const QString& bowler, const QString& team) const
{
    return QStringLiteral("Remove ") + bowler + QStringLiteral(" from ") + team + QStringLiteral("?");
}
QString AppLocalizationsEn::removeBowlerExplanation() const
{
    return QStringLiteral("This removes the bowler from this team roster only. The bowler record stays in the club.");
}
QString AppLocalizationsEn::removeCaptainNote() const
{
    return QStringLiteral("This bowler is also the team captain, so the captain assignment will be cleared.");
}
QString AppLocalizationsEn::removeAnswer() const { return QStringLiteral("Remove"); }
QString AppLocalizationsEn::bowlerRemovedFrom(const QString& bowler, const QString& team) const
{
    return bowler + QStringLiteral(" removed from ") + team + QStringLiteral(".");
}
QString AppLocalizationsEn::adminRosterOverrideTitle() const { return QStringLiteral("Admin Roster Override"); }
QString AppLocalizationsEn::adminRosterOverrideExplanation() const
{
    return QStringLiteral("The roster is locked because match play has started. Use these actions to make emergency changes.");
}
QString AppLocalizationsEn::addNewBowler() const { return QStringLiteral("Add New Bowler"); }
QString AppLocalizationsEn::addExistingBowler() const { return QStringLiteral("Add Existing Bowler"); }
QString AppLocalizationsEn::noBowlersAvailable() const { return QStringLiteral("No bowlers available"); }
QString AppLocalizationsEn::existingBowlerChoice(const QString& name, const QString& id, const QString& summary) const
{
    return name + QStringLiteral(" (") + id + QStringLiteral(")  -  ") + summary;
}
QString AppLocalizationsEn::moveRosterHint() const
{
    return QStringLiteral("If this bowler is already on another team in this league, adding them here will move that current league roster to this team.");
}
QString AppLocalizationsEn::addExistingBowlerOverrideTitle() const
{
    return QStringLiteral("Add Existing Bowler (Override)");
}
QString AppLocalizationsEn::removeBowlerOverrideTitle() const { return QStringLiteral("Remove Bowler (Override)"); }
QString AppLocalizationsEn::bowlerNotFound() const { return QStringLiteral("Bowler not found."); }
QString AppLocalizationsEn::bowlerDetailsTitle() const { return QStringLiteral("Bowler Details"); }
QString AppLocalizationsEn::deactivateAction() const { return QStringLiteral("Deactivate"); }
QString AppLocalizationsEn::reactivateAction() const { return QStringLiteral("Reactivate"); }
QString AppLocalizationsEn::bowlerIdLabel() const { return QStringLiteral("Bowler ID"); }
QString AppLocalizationsEn::signupDateLabel() const { return QStringLiteral("Signup Date"); }
QString AppLocalizationsEn::memberSinceLabel() const { return QStringLiteral("Member Since"); }
QString AppLocalizationsEn::rosterSummaryLabel() const { return QStringLiteral("Roster Summary"); }
QString AppLocalizationsEn::statusLabel() const { return QStringLiteral("Status"); }
QString AppLocalizationsEn::membershipInformationTitle() const { return QStringLiteral("Membership Information"); }
QString AppLocalizationsEn::noActiveRosters() const
{
    return QStringLiteral("This bowler is not currently assigned to any active league rosters.");
}
QString AppLocalizationsEn::lifetimeAchievementsTitle() const { return QStringLiteral("Lifetime Achievements"); }
QString AppLocalizationsEn::seasonLabel() const { return QStringLiteral("Season"); }
QString AppLocalizationsEn::teamNumberHeader() const { return QStringLiteral("Team #"); }
QString AppLocalizationsEn::teamNameHeader() const { return QStringLiteral("Team Name"); }
QString AppLocalizationsEn::seasonTbd() const { return QStringLiteral("Season TBD"); }
QString AppLocalizationsEn::teamNumberTbd() const { return QStringLiteral("TBD"); }
QString AppLocalizationsEn::achievementHeader() const { return QStringLiteral("Achievement"); }
QString AppLocalizationsEn::placeHeader() const { return QStringLiteral("Place"); }
QString AppLocalizationsEn::totalHeader() const { return QStringLiteral("Total"); }
QString AppLocalizationsEn::pinfallAchievement() const { return QStringLiteral("Pinfall"); }
QString AppLocalizationsEn::ringersAchievement() const { return QStringLiteral("Ringers"); }
QString AppLocalizationsEn::splitsAchievement() const { return QStringLiteral("Splits"); }
QString AppLocalizationsEn::unranked() const { return QStringLiteral("Unranked"); }
QString AppLocalizationsEn::leagueStatsTitle() const { return QStringLiteral("League Stats"); }
QString AppLocalizationsEn::leagueStatsSubtitle() const { return QStringLiteral("Filter by season and league."); }
QString AppLocalizationsEn::seasonFilterLabel() const { return QStringLiteral("Season Filter"); }
QString AppLocalizationsEn::leagueFilterLabel() const { return QStringLiteral("League Filter"); }
QString AppLocalizationsEn::allSeasons() const { return QStringLiteral("All Seasons"); }
QString AppLocalizationsEn::allLeagues() const { return QStringLiteral("All Leagues"); }
QString AppLocalizationsEn::matchesStat() const { return QStringLiteral("Matches"); }
QString AppLocalizationsEn::gamesStat() const { return QStringLiteral("Games"); }
QString AppLocalizationsEn::totalScoreStat() const { return QStringLiteral("Total Score"); }
QString AppLocalizationsEn::averagePerGameStat() const { return QStringLiteral("Avg / Game"); }
QString AppLocalizationsEn::matchHistoryTitle() const { return QStringLiteral("Match History"); }
QString AppLocalizationsEn::noBowlerMatchHistory() const
{
    return QStringLiteral("This bowler has no recorded match history yet.");
}
QString AppLocalizationsEn::matchRowTitle(const QString& team1, const QString& team2) const
{
    return team1 + QStringLiteral(" vs ") + team2;
}
QString AppLocalizationsEn::matchRowSubtitle(const QString& league, const QString& date) const
{
    return league + QStringLiteral(" • ") + date;
}

QString AppLocalizationsEn::settingSaveFailed(const QString& error) const
{
    return QStringLiteral("Could not save the setting: ") + error;
}
QString AppLocalizationsEn::diagnosticsAppVersion() const { return QStringLiteral("App version: "); }
QString AppLocalizationsEn::diagnosticsRole() const { return QStringLiteral("Role: "); }
QString AppLocalizationsEn::diagnosticsDeviceId() const { return QStringLiteral("Device ID: "); }
QString AppLocalizationsEn::diagnosticsSessionRole() const { return QStringLiteral("Session role: "); }
QString AppLocalizationsEn::diagnosticsClubNetwork() const { return QStringLiteral("Club network: "); }
QString AppLocalizationsEn::diagnosticsAdminDeviceIp() const { return QStringLiteral("Admin device IP: "); }
QString AppLocalizationsEn::diagnosticsIpAddress() const { return QStringLiteral("IP address: "); }
QString AppLocalizationsEn::diagnosticsPlatform() const { return QStringLiteral("Platform: "); }
QString AppLocalizationsEn::diagnosticsOsVersion() const { return QStringLiteral("OS version: "); }
QString AppLocalizationsEn::diagnosticsHardwareId() const { return QStringLiteral("Hardware ID: "); }
QString AppLocalizationsEn::diagnosticsPorts(int tvPort, int syncPort) const
{
    return QStringLiteral("Ports: TV %1, sync %2").arg(tvPort).arg(syncPort);
}
QString AppLocalizationsEn::diagnosticsUnavailable() const { return QStringLiteral("Unavailable"); }
QString AppLocalizationsEn::diagnosticsScorerTablet() const { return QStringLiteral("Scorer tablet"); }
QString AppLocalizationsEn::diagnosticsAdminDevice() const { return QStringLiteral("Admin device"); }
QString AppLocalizationsEn::diagnosticsNotProvisioned() const { return QStringLiteral("Not provisioned"); }
QString AppLocalizationsEn::diagnosticsUnregistered() const { return QStringLiteral("Unregistered"); }
QString AppLocalizationsEn::diagnosticsNetworkOff() const { return QStringLiteral("Off"); }
QString AppLocalizationsEn::diagnosticsConnected() const { return QStringLiteral("Connected"); }
QString AppLocalizationsEn::diagnosticsNotConnected() const { return QStringLiteral("Not connected"); }
QString AppLocalizationsEn::diagnosticsNotSet() const { return QStringLiteral("Not set"); }
QString AppLocalizationsEn::diagnosticsLoading() const { return QStringLiteral("Loading..."); }
QString AppLocalizationsEn::copyForSupport() const { return QStringLiteral("Copy for Support"); }
QString AppLocalizationsEn::copiedForSupport() const { return QStringLiteral("Copied. Paste it into your email."); }
QString AppLocalizationsEn::lanesAlreadyAssigned() const { return QStringLiteral("Lanes already assigned"); }
QString AppLocalizationsEn::deviceAlreadyScores(const QString& deviceName, const QString& lanes) const
{
    return deviceName + QStringLiteral(" already scores ") + lanes + QStringLiteral(".");
}
QString AppLocalizationsEn::laneOverlapQuestion() const
{
    return QStringLiteral("Two devices on the same lanes can both start scoring the same match. Assign anyway?");
}
QString AppLocalizationsEn::assignAnyway() const { return QStringLiteral("Assign Anyway"); }

// Settings hub, admin PIN, advanced, presentation and TV display settings.
QString AppLocalizationsEn::settingsGroupThisDevice() const { return QStringLiteral("This device"); }
QString AppLocalizationsEn::settingsGroupLookAndTv() const { return QStringLiteral("Look and TV"); }
QString AppLocalizationsEn::settingsGroupData() const { return QStringLiteral("Data"); }
QString AppLocalizationsEn::settingsGroupHelp() const { return QStringLiteral("Help"); }
QString AppLocalizationsEn::settingsDeviceRow() const { return QStringLiteral("Device"); }
QString AppLocalizationsEn::settingsDeviceRowSubtitle() const
{
    return QStringLiteral("Role, name, and scoring on this device");
}
QString AppLocalizationsEn::settingsRoleScorerTablet(const QString& laneScope) const
{
    return QStringLiteral("Scorer tablet · ") + laneScope;
}
QString AppLocalizationsEn::settingsRoleAdminScoresHere() const { return QStringLiteral("Admin device · Scores here"); }
QString AppLocalizationsEn::settingsRoleAdminNoLane() const { return QStringLiteral("Admin device · No lane"); }
QString AppLocalizationsEn::settingsAdminPinDefaultSubtitle(const QString& defaultPin) const
{
    return QStringLiteral("Still the default ") + defaultPin
           + QStringLiteral(". Change it so only staff can open tablet settings.");
}
QString AppLocalizationsEn::settingsAdminPinSubtitle() const
{
    return QStringLiteral("Unlocks tablet settings on scorer tablets");
}
QString AppLocalizationsEn::settingsAdminPinDefault() const { return QStringLiteral("Default"); }
QString AppLocalizationsEn::settingsAdminPinSet() const { return QStringLiteral("Set"); }
QString AppLocalizationsEn::settingsBrandingSubtitle() const
{
    return QStringLiteral("App colors, club logo, background image");
}
QString AppLocalizationsEn::settingsTvDisplaysSubtitle() const
{
    return QStringLiteral("TV theme and lanes with no match");
}
QString AppLocalizationsEn::settingsTvDisplaysValue(const QString& themeName, bool waitingScreen) const
{
    return waitingScreen ? themeName + QStringLiteral(" · Waiting screen on") : themeName;
}
QString AppLocalizationsEn::settingsPresentationSubtitle() const
{
    return QStringLiteral("Full-screen score sheet on a single-lane device");
}
QString AppLocalizationsEn::presentationAlwaysOn() const { return QStringLiteral("Always on"); }
QString AppLocalizationsEn::presentationAskOnIpad() const { return QStringLiteral("Ask on iPad"); }
QString AppLocalizationsEn::presentationOff() const { return QStringLiteral("Off"); }
QString AppLocalizationsEn::settingsPresentationValue(const QString& mode, const QString& sizeLabel) const
{
    return mode + QStringLiteral(" · ") + sizeLabel + QStringLiteral(" text");
}
QString AppLocalizationsEn::settingsDataRecoverySubtitle() const
{
    return QStringLiteral("Export, restore, demo data, reset");
}
QString AppLocalizationsEn::settingsRulesSubtitle() const
{
    return QStringLiteral("Texas-style 9-pin rules and scoring symbols");
}
QString AppLocalizationsEn::settingsAboutSubtitle() const
{
    return QStringLiteral("Version, updates, EULA, privacy, feedback");
}
QString AppLocalizationsEn::settingsAboutValue(const QString& version, const QString& build) const
{
    return version + QStringLiteral(" (") + build + QStringLiteral(")");
}
QString AppLocalizationsEn::settingsAdvancedLink() const { return QStringLiteral("Advanced: ports and diagnostics"); }
QString AppLocalizationsEn::adminPinDialogHelper() const
{
    return QStringLiteral("Unlocks tablet settings on scorer tablets.");
}
QString AppLocalizationsEn::confirmAdminPinLabel() const { return QStringLiteral("Confirm Admin PIN"); }
QString AppLocalizationsEn::adminPinRequired() const { return QStringLiteral("Admin PIN is required."); }
QString AppLocalizationsEn::pinsMustMatch() const { return QStringLiteral("PINs must match."); }
QString AppLocalizationsEn::save() const { return QStringLiteral("Save"); }
QString AppLocalizationsEn::adminPinSaved() const { return QStringLiteral("Admin PIN saved."); }
QString AppLocalizationsEn::clubNetworkPorts() const { return QStringLiteral("Club Network Ports"); }
QString AppLocalizationsEn::clubNetworkPortsNotice() const
{
    return QStringLiteral("Change these only if Quillory support asks. After a change, every scorer tablet must re-scan its setup code.");
}
QString AppLocalizationsEn::tvDisplayPortLabel() const { return QStringLiteral("TV Display Port"); }
QString AppLocalizationsEn::tvDisplayPortHelper() const { return QStringLiteral("Default 9090"); }
QString AppLocalizationsEn::tabletSyncPortLabel() const { return QStringLiteral("Tablet Sync Port"); }
QString AppLocalizationsEn::tabletSyncPortHelper() const { return QStringLiteral("Default 9999"); }
QString AppLocalizationsEn::portOutOfRange() const { return QStringLiteral("Enter a number from 1 to 65535."); }
QString AppLocalizationsEn::portsMustDiffer() const { return QStringLiteral("The two ports must be different."); }
QString AppLocalizationsEn::savePorts() const { return QStringLiteral("Save Ports"); }
QString AppLocalizationsEn::resetPorts() const { return QStringLiteral("Reset to 9090 and 9999"); }
QString AppLocalizationsEn::portsSaved() const { return QStringLiteral("Ports saved."); }
QString AppLocalizationsEn::networkStatusTitle() const { return QStringLiteral("Status"); }
QString AppLocalizationsEn::networkSyncOff() const
{
    return QStringLiteral("Club network sync is off on this device.");
}
QString AppLocalizationsEn::networkConnectedToAdmin() const { return QStringLiteral("Connected to the admin device"); }
QString AppLocalizationsEn::networkNotConnectedToAdmin() const
{
    return QStringLiteral("Not connected to the admin device");
}
QString AppLocalizationsEn::networkHostingNoTablets() const
{
    return QStringLiteral("Hosting the club network · No scorer tablets yet");
}
QString AppLocalizationsEn::networkHostingTablets(int online, int total) const
{
    return QStringLiteral("Hosting the club network · ") + QString::number(online) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" tablets online");
}
QString AppLocalizationsEn::openDeviceSetup() const { return QStringLiteral("Open Device Setup"); }
QString AppLocalizationsEn::diagnosticsTitle() const { return QStringLiteral("Diagnostics"); }
QString AppLocalizationsEn::diagnosticsSubtitle() const { return QStringLiteral("For Quillory support."); }
QString AppLocalizationsEn::presentationSingleLaneGroup() const { return QStringLiteral("When scoring a single lane"); }
QString AppLocalizationsEn::presentationAskOnIpadSubtitle() const
{
    return QStringLiteral("On Apple devices, ask whether to use presentation mode when scoring opens.");
}
QString AppLocalizationsEn::presentationAlwaysStart() const
{
    return QStringLiteral("Always Start in Presentation Mode");
}
QString AppLocalizationsEn::presentationAlwaysStartSubtitle() const
{
    return QStringLiteral("Single-lane scoring opens full screen.");
}
QString AppLocalizationsEn::presentationTvOutputHelp() const { return QStringLiteral("TV Output Help"); }
QString AppLocalizationsEn::presentationTvOutputHelpSubtitle() const
{
    return QStringLiteral("Offer screen-mirroring help and send the score sheet to a connected TV.");
}
QString AppLocalizationsEn::scoreTextSizeTitle() const { return QStringLiteral("Score Text Size"); }
QString AppLocalizationsEn::scoreTextSizeSubtitle() const
{
    return QStringLiteral("Bowler names, frame marks, and totals in presentation mode.");
}
QString AppLocalizationsEn::scoreSheetPreviewBowler() const { return QStringLiteral("Maggie"); }
QString AppLocalizationsEn::tvThemeTitle() const { return QStringLiteral("TV Theme"); }
QString AppLocalizationsEn::tvThemeSubtitle() const { return QStringLiteral("How lane TVs look."); }
QString AppLocalizationsEn::tvThemeSaveFailed(const QString& error) const
{
    return QStringLiteral("Could not save the TV theme: ") + error;
}
QString AppLocalizationsEn::lanesWithNoMatch() const { return QStringLiteral("Lanes with no match"); }
QString AppLocalizationsEn::showWaitingScreen() const { return QStringLiteral("Show a Waiting Screen"); }
QString AppLocalizationsEn::showWaitingScreenSubtitle() const
{
    return QStringLiteral("Lane number and club logo until a match starts.");
}
QString AppLocalizationsEn::useBackgroundImage() const { return QStringLiteral("Use the Background Image"); }
QString AppLocalizationsEn::useBackgroundImageSubtitle() const
{
    return QStringLiteral("Off: show the club logo instead.");
}
QString AppLocalizationsEn::finishedMatches() const { return QStringLiteral("Finished matches"); }
QString AppLocalizationsEn::returnToWaiting() const { return QStringLiteral("Return to Waiting Automatically"); }
QString AppLocalizationsEn::returnToWaitingOnSubtitle() const
{
    return QStringLiteral("TVs show the final result, then go back to the waiting screen.");
}
QString AppLocalizationsEn::returnToWaitingOffSubtitle() const
{
    return QStringLiteral("TVs show the final result until you tap Close Match.");
}
QString AppLocalizationsEn::showFinalResultFor() const { return QStringLiteral("Show Final Result For"); }
QString AppLocalizationsEn::showFinalResultForSubtitle() const
{
    return QStringLiteral("Close Match on the dashboard ends it sooner.");
}
QString AppLocalizationsEn::holdMinutesLabel(int minutes) const
{
    return QString::number(minutes) + QStringLiteral(" min");
}
QString AppLocalizationsEn::playAdsOnTvs() const { return QStringLiteral("Play Ads on TVs"); }
QString AppLocalizationsEn::playAdsOnTvsSubtitle() const
{
    return QStringLiteral("Full-screen ads on lanes with no match.");
}
QString AppLocalizationsEn::manageAds() const { return QStringLiteral("Manage Ads"); }
QString AppLocalizationsEn::manageAdsSubtitle() const { return QStringLiteral("Ad folder, when to play, and each ad"); }
QString AppLocalizationsEn::adSecondsEach(int seconds) const
{
    return QString::number(seconds) + QStringLiteral(" s each");
}
QString AppLocalizationsEn::tvSettingsFooter() const
{
    return QStringLiteral("Changes save as you make them and reach TVs within a few seconds.");
}
QString AppLocalizationsEn::welcomeHeading() const { return QStringLiteral("Welcome to Velmora"); }
QString AppLocalizationsEn::welcomeTagline() const
{
    return QStringLiteral("A practical front-desk and scorekeeper tool for Texas 9-pin Bowling Clubs.");
}
QString AppLocalizationsEn::skipIntro() const { return QStringLiteral("Skip Intro"); }
QString AppLocalizationsEn::next() const { return QStringLiteral("Next"); }
QString AppLocalizationsEn::restoreBackup() const { return QStringLiteral("Restore Backup"); }
QString AppLocalizationsEn::addThisDevice() const { return QStringLiteral("Add This Device"); }
QString AppLocalizationsEn::createAClub() const { return QStringLiteral("Create a Club"); }
QString AppLocalizationsEn::welcomeIntroHeading() const
{
    return QStringLiteral("Built for league nights, lineup changes, and fast manual scoring.");
}
QString AppLocalizationsEn::welcomeIntroBody() const
{
    return QStringLiteral("Once setup your club will be able to manage leagues and bowlers locally, and move from setup to scorekeeping without clutter.");
}
QString AppLocalizationsEn::featureSingleClub() const { return QStringLiteral("Single club setup"); }
QString AppLocalizationsEn::featureLeagueRoster() const { return QStringLiteral("League + roster management"); }
QString AppLocalizationsEn::featureLiveScorekeeper() const { return QStringLiteral("Live scorekeeper workflow"); }
QString AppLocalizationsEn::featurePrintReady() const { return QStringLiteral("Print-ready scorecards"); }
QString AppLocalizationsEn::welcomeWorkflowHeading() const { return QStringLiteral("One app, two clean roles"); }
QString AppLocalizationsEn::welcomeWorkflowLine() const
{
    return QStringLiteral("Club officers manage the season. Scorekeepers stay focused on the lanes they own.");
}
QString AppLocalizationsEn::adminDeviceMode() const { return QStringLiteral("Admin Device"); }
QString AppLocalizationsEn::adminDeviceModeLine1() const
{
    return QStringLiteral("Configure the club, lane mode, leagues, teams, and bowlers.");
}
QString AppLocalizationsEn::adminDeviceModeLine2() const
{
    return QStringLiteral("Build season schedules, lane assignments, and matchup history.");
}
QString AppLocalizationsEn::adminDeviceModeLine3() const
{
    return QStringLiteral("Review standings, exports, backups, and club-wide setup.");
}
QString AppLocalizationsEn::scorerTabletMode() const { return QStringLiteral("Scorer Tablet"); }
QString AppLocalizationsEn::scorerTabletModeLine1() const
{
    return QStringLiteral("Limit the device to one lane or one lane pair.");
}
QString AppLocalizationsEn::scorerTabletModeLine2() const
{
    return QStringLiteral("Set lineups, mark absences, and keep score live.");
}
QString AppLocalizationsEn::scorerTabletModeLine3() const
{
    return QStringLiteral("Stay on operational screens while admins unlock setup only when needed.");
}
QString AppLocalizationsEn::frontDeskTitle() const { return QStringLiteral("Built for the front desk"); }
QString AppLocalizationsEn::frontDeskBody() const
{
    return QStringLiteral("The same scoring views can stay readable on tablets and projected displays while scorekeepers work through live frames.");
}
QString AppLocalizationsEn::welcomeStartHeading() const { return QStringLiteral("Start in three moves"); }
QString AppLocalizationsEn::welcomeStartLine() const
{
    return QStringLiteral("You can come back to setup anytime, but this is the cleanest way to get the club ready for league night.");
}
QString AppLocalizationsEn::stepConfigureClub() const { return QStringLiteral("Configure the Club"); }
QString AppLocalizationsEn::stepConfigureClubBody() const
{
    return QStringLiteral("Set lane count, club hours, and whether this club scores by lane pair or single lane.");
}
QString AppLocalizationsEn::stepBuildLeague() const { return QStringLiteral("Build the League"); }
QString AppLocalizationsEn::stepBuildLeagueBody() const
{
    return QStringLiteral("Create teams, assign bowlers, choose absentee rules, and generate the season schedule.");
}
QString AppLocalizationsEn::stepRunMatchNight() const { return QStringLiteral("Run Match Night"); }
QString AppLocalizationsEn::stepRunMatchNightBody() const
{
    return QStringLiteral("Pick lanes, confirm lineups, and keep live scoring moving without leaving the score sheet.");
}
QString AppLocalizationsEn::addingScorerTabletTitle() const { return QStringLiteral("Adding a scorer tablet?"); }
QString AppLocalizationsEn::addingScorerTabletBody() const
{
    return QStringLiteral("On the admin device, open Device Setup, add the device, and tap its QR icon. Then tap Add This Device here and scan the code (or type the code shown under it). This device then joins the club as a scorer tablet.");
}
QString AppLocalizationsEn::recommendedNextStepTitle() const { return QStringLiteral("Recommended next step"); }
QString AppLocalizationsEn::recommendedNextStepBody() const
{
    return QStringLiteral("New center? Tap Create a Club. This device then becomes the club's admin device.");
}
QString AppLocalizationsEn::lockedForScoringTitle() const
{
    return QStringLiteral("This device is locked for scoring");
}
QString AppLocalizationsEn::lockedForScoringBody() const
{
    return QStringLiteral("You can head to the scorekeeper home now. Admins can still unlock club setup later with the local PIN.");
}
QString AppLocalizationsEn::unreadableDataNotice() const
{
    return QStringLiteral("This device's saved data couldn't be unlocked, so the app started fresh. Nothing was deleted, but it can't be opened here. Use Restore Backup below to bring back your club.");
}
QString AppLocalizationsEn::deviceJoinedClub(const QString& deviceName, const QString& clubName) const
{
    return deviceName + QStringLiteral(" joined ") + clubName + QStringLiteral(".");
}
QString AppLocalizationsEn::theClub() const { return QStringLiteral("the club"); }
QString AppLocalizationsEn::backupRestoredFrom(const QString& fileName) const
{
    return QStringLiteral("Backup restored from ") + fileName + QStringLiteral(". A recovery backup was saved first.");
}
QString AppLocalizationsEn::couldNotRestoreBackup(const QString& error) const
{
    return QStringLiteral("Could not restore backup: ") + error;
}
QString AppLocalizationsEn::couldNotAddThisDevice(const QString& error) const
{
    return QStringLiteral("Could not add this device: ") + error;
}
QString AppLocalizationsEn::provisioningDialogTitle(const QString& deviceName) const { return QStringLiteral("Setup: ") + deviceName; }
QString AppLocalizationsEn::provisioningScanHint() const { return QStringLiteral("On the new device, tap Add This Device on the welcome screen and scan this code. No camera? Tap Enter Code Instead and type the IP address and join code below."); }
QString AppLocalizationsEn::provisioningPackageReceived() const { return QStringLiteral("Package received by device. Close and reopen for a new code."); }
QString AppLocalizationsEn::adminIpAddressLabel() const { return QStringLiteral("Admin IP Address"); }
QString AppLocalizationsEn::joinCodeUsed() const { return QStringLiteral("Used"); }
QString AppLocalizationsEn::noValueDash() const { return QStringLiteral("-"); }
QString AppLocalizationsEn::roleLabel() const { return QStringLiteral("Role"); }
QString AppLocalizationsEn::roleAdminDevice() const { return QStringLiteral("Admin Device"); }
QString AppLocalizationsEn::roleScorerTablet() const { return QStringLiteral("Scorer Tablet"); }
QString AppLocalizationsEn::scopeLabel() const { return QStringLiteral("Scope"); }
QString AppLocalizationsEn::close() const { return QStringLiteral("Close"); }
QString AppLocalizationsEn::deviceNotFound() const { return QStringLiteral("Device not found."); }
QString AppLocalizationsEn::connectionCardTitle() const { return QStringLiteral("Connection"); }
QString AppLocalizationsEn::sessionHostLabel() const { return QStringLiteral("Session Host"); }
QString AppLocalizationsEn::hostSyncLabel() const { return QStringLiteral("Host Sync"); }
QString AppLocalizationsEn::hostSyncNotConfigured() const { return QStringLiteral("Not configured"); }
QString AppLocalizationsEn::hostSyncConnected() const { return QStringLiteral("Connected"); }
QString AppLocalizationsEn::hostSyncDisconnected() const { return QStringLiteral("Disconnected"); }
QString AppLocalizationsEn::hostIpLabel() const { return QStringLiteral("Host IP"); }
QString AppLocalizationsEn::lastCheckInLabel() const { return QStringLiteral("Last Check-In"); }
QString AppLocalizationsEn::lastSyncLabel() const { return QStringLiteral("Last Sync"); }
QString AppLocalizationsEn::syncNow() const { return QStringLiteral("Sync Now"); }
QString AppLocalizationsEn::syncing() const { return QStringLiteral("Syncing..."); }
QString AppLocalizationsEn::rescanSetupQr() const { return QStringLiteral("Re-Scan Setup QR"); }
QString AppLocalizationsEn::rescanSetupQrPrompt() const { return QStringLiteral("This will re-provision this device from the admin tablet. Your local scores will be buffered and synced after reconnection. Use this if the host IP changed or this device lost its connection."); }
QString AppLocalizationsEn::scan() const { return QStringLiteral("Scan"); }
QString AppLocalizationsEn::deviceReprovisioned(const QString& deviceName) const { return deviceName + QStringLiteral(" re-provisioned successfully."); }
QString AppLocalizationsEn::tabletToolsTitle() const { return QStringLiteral("Tablet Tools"); }
QString AppLocalizationsEn::tabletToolsSubtitle() const { return QStringLiteral("Unlocked with the admin PIN. Club setup is done on the admin device."); }
QString AppLocalizationsEn::rulesButton() const { return QStringLiteral("Rules"); }
QString AppLocalizationsEn::thisDeviceTitle() const { return QStringLiteral("This Device"); }
QString AppLocalizationsEn::deviceIdLabel() const { return QStringLiteral("Device ID"); }
QString AppLocalizationsEn::modeLabel() const { return QStringLiteral("Mode"); }
QString AppLocalizationsEn::modeAdmin() const { return QStringLiteral("Admin"); }
QString AppLocalizationsEn::modeScorekeeper() const { return QStringLiteral("Scorekeeper"); }
QString AppLocalizationsEn::assignedScopeLabel() const { return QStringLiteral("Assigned Scope"); }
QString AppLocalizationsEn::networkTitle() const { return QStringLiteral("Network"); }
QString AppLocalizationsEn::ipAddressLabel() const { return QStringLiteral("IP Address"); }
QString AppLocalizationsEn::platformLabel() const { return QStringLiteral("Platform"); }
QString AppLocalizationsEn::deviceLabel() const { return QStringLiteral("Device"); }
QString AppLocalizationsEn::appCardTitle() const { return QStringLiteral("App"); }
QString AppLocalizationsEn::assignedLanesTitle() const { return QStringLiteral("Assigned Lanes"); }
QString AppLocalizationsEn::assignedLanePairSubtitle() const { return QStringLiteral("This device is limited to lineups and scoring for its assigned lane pair."); }
QString AppLocalizationsEn::assignedSingleLaneSubtitle() const { return QStringLiteral("This device is limited to matches on its assigned lanes."); }
QString AppLocalizationsEn::lanePairCardLabel(int pair) const { return QStringLiteral("Lane Pair ") + QString::number(pair); }
QString AppLocalizationsEn::laneCardLabel(int lane) const { return QStringLiteral("Lane ") + QString::number(lane); }
QString AppLocalizationsEn::lanesValue(const QString& lanes) const { return QStringLiteral("Lanes ") + lanes; }
QString AppLocalizationsEn::scorekeeperAccessEnabled() const { return QStringLiteral("Scorekeeper access enabled"); }
QString AppLocalizationsEn::liveMatchesTitle() const { return QStringLiteral("Live Matches"); }
QString AppLocalizationsEn::liveMatchesSubtitle() const { return QStringLiteral("Open any in-progress match assigned to this device."); }
QString AppLocalizationsEn::noLiveMatchesOnDevice() const { return QStringLiteral("No live matches are active on this device right now."); }
QString AppLocalizationsEn::teamsVersus(const QString& first, const QString& second) const { return first + QStringLiteral(" vs ") + second; }
QString AppLocalizationsEn::matchPlaceLine(const QString& league, const QString& lanes, const QString& date) const { return league + QStringLiteral(" | Lanes ") + lanes + QStringLiteral(" | ") + date; }
QString AppLocalizationsEn::continueMatch() const { return QStringLiteral("Continue"); }
QString AppLocalizationsEn::todaysLaneBoardTitle() const { return QStringLiteral("Today's Lane Board"); }
QString AppLocalizationsEn::todaysLaneBoardSubtitle() const { return QStringLiteral("Only lane assignments for this device are shown here."); }
QString AppLocalizationsEn::openLineup() const { return QStringLiteral("Open Lineup"); }
QString AppLocalizationsEn::deviceCardTitle() const { return QStringLiteral("Device"); }
// Device setup, device editor, device information, admin elsewhere.
QString AppLocalizationsEn::registeredDevices() const { return QStringLiteral("Registered Devices"); }
QString AppLocalizationsEn::addDevice() const { return QStringLiteral("Add Device"); }
QString AppLocalizationsEn::noRegisteredDevicesYet() const
{
    return QStringLiteral("No devices are registered yet. The current device will appear here after it checks in.");
}
QString AppLocalizationsEn::deviceVersionChip(const QString& version) const { return QStringLiteral("v") + version; }
QString AppLocalizationsEn::deviceVersionUnknownChip() const { return QStringLiteral("v?"); }
QString AppLocalizationsEn::deviceScopeWithOverlap(const QString& scope, const QString& overlap) const
{
    return scope + QStringLiteral(" · ") + overlap;
}
QString AppLocalizationsEn::selectDeviceToInspect() const
{
    return QStringLiteral("Select a registered device to inspect setup and display routing.");
}
QString AppLocalizationsEn::deviceStatusLine(const QString& presence, const QString& activity, const QString& role) const
{
    return presence + QStringLiteral(" | ") + activity + QStringLiteral(" | ") + role;
}
QString AppLocalizationsEn::deviceHeaderSubtitle(const QString& status, const QString& deviceCount) const
{
    return status + QStringLiteral(" · ") + deviceCount;
}
QString AppLocalizationsEn::activityProvisioning() const { return QStringLiteral("Provisioning"); }
QString AppLocalizationsEn::activityWelcome() const { return QStringLiteral("Welcome"); }
QString AppLocalizationsEn::activityDashboard() const { return QStringLiteral("Admin dashboard"); }
QString AppLocalizationsEn::activitySetup() const { return QStringLiteral("Setup"); }
QString AppLocalizationsEn::activityHistory() const { return QStringLiteral("History"); }
QString AppLocalizationsEn::activityRules() const { return QStringLiteral("Rules"); }
QString AppLocalizationsEn::activityScorekeeperHome() const { return QStringLiteral("Scorekeeper home"); }
QString AppLocalizationsEn::activityNewMatch() const { return QStringLiteral("New match"); }
QString AppLocalizationsEn::activityScoring() const { return QStringLiteral("Live scoring"); }
QString AppLocalizationsEn::notRefreshedYet() const { return QStringLiteral("Not refreshed yet"); }
QString AppLocalizationsEn::updatedJustNow() const { return QStringLiteral("Updated just now"); }
QString AppLocalizationsEn::updatedSecondsAgo(qint64 seconds) const
{
    return QStringLiteral("Updated ") + QString::number(seconds) + QStringLiteral("s ago");
}
QString AppLocalizationsEn::updatedMinutesAgo(qint64 minutes) const
{
    return QStringLiteral("Updated ") + QString::number(minutes) + QStringLiteral("m ago");
}
QString AppLocalizationsEn::updatedAtTime(int hour12, int minute, bool pm) const
{
    return QStringLiteral("Updated at ") + QString::number(hour12) + QLatin1Char(':') + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')) + (pm ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}
QString AppLocalizationsEn::noLaneSelected() const { return QStringLiteral("No lane selected"); }
QString AppLocalizationsEn::refreshAction() const { return QStringLiteral("Refresh"); }
QString AppLocalizationsEn::syncDeviceAction(const QString& deviceName) const
{
    return QStringLiteral("Sync ") + deviceName;
}
QString AppLocalizationsEn::syncAction() const { return QStringLiteral("Sync"); }
QString AppLocalizationsEn::openTvView() const { return QStringLiteral("Open TV View"); }
QString AppLocalizationsEn::openRemoteSubscriber() const { return QStringLiteral("Open Remote Subscriber"); }
QString AppLocalizationsEn::makeSessionHost() const { return QStringLiteral("Make Session Host"); }
QString AppLocalizationsEn::clearSessionHost() const { return QStringLiteral("Clear Session Host"); }
QString AppLocalizationsEn::selectDevice() const { return QStringLiteral("Select Device"); }
QString AppLocalizationsEn::setupQrCode() const { return QStringLiteral("Setup QR Code"); }
QString AppLocalizationsEn::editDevice() const { return QStringLiteral("Edit Device"); }
QString AppLocalizationsEn::removeDevice() const { return QStringLiteral("Remove Device"); }
QString AppLocalizationsEn::removeDeviceMessage(const QString& deviceName) const
{
    return QStringLiteral("Remove ") + deviceName + QStringLiteral(" from the registry? This does not wipe the other tablet, but it will need to be claimed again.");
}
QString AppLocalizationsEn::removeAction() const { return QStringLiteral("Remove"); }
QString AppLocalizationsEn::deviceRemoved(const QString& deviceName) const
{
    return deviceName + QStringLiteral(" removed.");
}
QString AppLocalizationsEn::couldNotRemoveDevice(const QString& deviceName, const QString& error) const
{
    return QStringLiteral("Could not remove ") + deviceName + QStringLiteral(": ") + error;
}
QString AppLocalizationsEn::noDevicesAddOne() const
{
    return QStringLiteral("No devices are registered yet. Add a device to begin setup.");
}
QString AppLocalizationsEn::adminDeviceKind() const { return QStringLiteral("Admin device"); }
QString AppLocalizationsEn::scorekeeperKioskKind() const { return QStringLiteral("Scorekeeper kiosk"); }
QString AppLocalizationsEn::activityLabel() const { return QStringLiteral("Activity"); }
QString AppLocalizationsEn::lastSeenLabel() const { return QStringLiteral("Last Seen"); }
QString AppLocalizationsEn::lastUpdateLabel() const { return QStringLiteral("Last Update"); }
QString AppLocalizationsEn::appVersionLabel() const { return QStringLiteral("App Version"); }
QString AppLocalizationsEn::appVersionNotReported() const { return QStringLiteral("Not reported (older app version)"); }
QString AppLocalizationsEn::sessionRoleLabel() const { return QStringLiteral("Session Role"); }
QString AppLocalizationsEn::activeMatchLabel() const { return QStringLiteral("Active Match"); }
QString AppLocalizationsEn::noneValue() const { return QStringLiteral("None"); }
QString AppLocalizationsEn::notesLabel() const { return QStringLiteral("Notes"); }
QString AppLocalizationsEn::noActiveLaneSession() const
{
    return QStringLiteral("No active lane session is available yet. Start live scoring to preview the display.");
}
QString AppLocalizationsEn::tvBrowserUrl() const { return QStringLiteral("TV Browser URL"); }
QString AppLocalizationsEn::tvBrowserUrlUnavailable() const { return QStringLiteral("Unavailable"); }
QString AppLocalizationsEn::tvBrowserUrlNote(int lane) const
{
    return QStringLiteral("Open the TV Browser URL in the television browser. This is the real LAN address for Lane ") + QString::number(lane) + QLatin1Char('.');
}
QString AppLocalizationsEn::tvBrowserUrlUnavailableNote() const
{
    return QStringLiteral("TV browser URL is unavailable on this device right now.");
}
QString AppLocalizationsEn::remoteSubscriberNote() const
{
    return QStringLiteral("Remote subscriber is optional. It only works when a display publisher is configured. The TV Browser URL above is the LAN page a non-HDMI TV should open.");
}
QString AppLocalizationsEn::openAction() const { return QStringLiteral("Open"); }
QString AppLocalizationsEn::copyAction() const { return QStringLiteral("Copy"); }
QString AppLocalizationsEn::tvBrowserUrlInvalid() const { return QStringLiteral("TV Browser URL is not valid."); }
QString AppLocalizationsEn::tvBrowserUrlOpenFailed() const { return QStringLiteral("Unable to open TV Browser URL."); }
QString AppLocalizationsEn::tvBrowserUrlCopied(int lane) const
{
    return QStringLiteral("TV Browser URL copied for Lane ") + QString::number(lane) + QLatin1Char('.');
}
QString AppLocalizationsEn::urlCopied() const { return QStringLiteral("URL copied."); }
QString AppLocalizationsEn::deviceSetupRefreshed() const { return QStringLiteral("Device setup refreshed."); }
QString AppLocalizationsEn::refreshFailed(const QString& error) const
{
    return QStringLiteral("Refresh failed: ") + error;
}
QString AppLocalizationsEn::deviceNameLabel() const { return QStringLiteral("Device Name"); }
QString AppLocalizationsEn::deviceNameRequired() const { return QStringLiteral("Device name required"); }
QString AppLocalizationsEn::deviceNotesHint() const
{
    return QStringLiteral("Optional deployment notes or location details");
}
QString AppLocalizationsEn::adminDeviceLaneNote() const
{
    return QStringLiteral("Admin devices are not assigned to a lane. To score matches on the admin device, turn on Score matches on this device in its Device Settings.");
}
QString AppLocalizationsEn::assignedLaneHeading() const { return QStringLiteral("Assigned Lane"); }
QString AppLocalizationsEn::assignedLanePairHeading() const { return QStringLiteral("Assigned Lane Pair"); }
QString AppLocalizationsEn::deviceAdded(const QString& deviceCount) const
{
    return QStringLiteral("Device added. ") + deviceCount + QLatin1Char('.');
}
QString AppLocalizationsEn::deviceUpdated(const QString& deviceName) const
{
    return deviceName + QStringLiteral(" updated.");
}
QString AppLocalizationsEn::deviceInformationTitle() const { return QStringLiteral("Device Information"); }
QString AppLocalizationsEn::editAction() const { return QStringLiteral("Edit"); }
QString AppLocalizationsEn::deviceInformationSubtitle() const
{
    return QStringLiteral("Whether this device runs the club or scores one lane.");
}
QString AppLocalizationsEn::noLaneScoresHere() const { return QStringLiteral("No lane. Scores matches here"); }
QString AppLocalizationsEn::noLane() const { return QStringLiteral("No lane"); }
QString AppLocalizationsEn::clubNetworkLabel() const { return QStringLiteral("Club Network"); }
QString AppLocalizationsEn::clubNetworkOff() const { return QStringLiteral("Off on this device"); }
QString AppLocalizationsEn::clubNetworkHosting(int online, int total) const
{
    return QStringLiteral("Hosting · ") + QString::number(online) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" tablets online");
}
QString AppLocalizationsEn::notAvailableValue() const { return QStringLiteral("Not Available"); }
QString AppLocalizationsEn::lockedTabletNote() const
{
    return QStringLiteral("This is a scorer tablet. Enter the admin PIN (lock button at the top) to change its settings.");
}
QString AppLocalizationsEn::diagnosticsForSupport() const { return QStringLiteral("Diagnostics, for support"); }
QString AppLocalizationsEn::adminIpChangeHint() const
{
    return QStringLiteral("Set when this tablet was added. Change it only if the admin device's IP address changes.");
}
QString AppLocalizationsEn::scoreMatchesOnThisDevice() const { return QStringLiteral("Score matches on this device"); }
QString AppLocalizationsEn::scoreMatchesOnSubtitle() const
{
    return QStringLiteral("Starting a match opens scoring here.");
}
QString AppLocalizationsEn::scoreMatchesOffSubtitle() const
{
    return QStringLiteral("Not assigned to a lane. Starting a match leaves it for that lane's scorer tablet.");
}
QString AppLocalizationsEn::assignedLanesHeading() const { return QStringLiteral("Assigned Lanes"); }
QString AppLocalizationsEn::assignedLanePairsHeading() const { return QStringLiteral("Assigned Lane Pairs"); }
QString AppLocalizationsEn::makeScorerTabletTitle() const { return QStringLiteral("Make this a scorer tablet?"); }
QString AppLocalizationsEn::makeScorerTabletMessage() const
{
    return QStringLiteral("This device will score only its assigned lanes. It stops hosting the club network, club setup moves to the admin device, and its settings open only with the admin PIN.");
}
QString AppLocalizationsEn::makeScorerTablet() const { return QStringLiteral("Make Scorer Tablet"); }
QString AppLocalizationsEn::makeAdminDeviceTitle() const { return QStringLiteral("Make this the admin device?"); }
QString AppLocalizationsEn::makeAdminDeviceMessage() const
{
    return QStringLiteral("This device will run the club. It hosts the club network for scorer tablets and opens club setup.");
}
QString AppLocalizationsEn::makeAdminDevice() const { return QStringLiteral("Make Admin Device"); }
QString AppLocalizationsEn::deviceSettingsUpdated() const { return QStringLiteral("Device settings updated."); }
QString AppLocalizationsEn::adminElsewhereTitle() const { return QStringLiteral("Scorer Tablet"); }
QString AppLocalizationsEn::adminElsewhereCardTitle() const
{
    return QStringLiteral("Run the admin device on Windows or Android");
}
QString AppLocalizationsEn::adminElsewhereCardSubtitle() const
{
    return QStringLiteral("On iPad and Mac, Velmora runs as a scorer tablet. The club's admin device runs on a Windows PC or an Android tablet.");
}
QString AppLocalizationsEn::adminElsewhereSteps() const
{
    return QStringLiteral("1. Export a backup of this club below and move it to the new admin device (Data & Recovery > Restore Backup).\n2. On the admin device, open Club > Device Setup and add this device as a scorer tablet.\n3. Tap Set Up as a Scorer Tablet here and scan its setup code.");
}
QString AppLocalizationsEn::exportBackupAction() const { return QStringLiteral("Export Backup"); }
QString AppLocalizationsEn::setUpAsScorerTablet() const { return QStringLiteral("Set Up as a Scorer Tablet"); }
QString AppLocalizationsEn::backupSavedAt(const QString& path) const { return QStringLiteral("Backup saved: ") + path; }
QString AppLocalizationsEn::couldNotExportBackup(const QString& error) const
{
    return QStringLiteral("Could not export a backup: ") + error;
}
QString AppLocalizationsEn::enterSetupCodeTitle() const { return QStringLiteral("Enter Setup Code"); }
QString AppLocalizationsEn::setupCodeInstructions() const
{
    return QStringLiteral("On the admin device, open Device Setup, select this device, and tap Setup QR Code. Type the Admin IP Address and Join Code shown under the QR code.");
}
QString AppLocalizationsEn::adminDeviceIpAddress() const { return QStringLiteral("Admin Device IP Address"); }
QString AppLocalizationsEn::adminDeviceIpHint() const { return QStringLiteral("192.168.1.20"); }
QString AppLocalizationsEn::adminDeviceIpInvalid() const
{
    return QStringLiteral("Enter the IP address shown on the admin device.");
}
QString AppLocalizationsEn::joinCode() const { return QStringLiteral("Join Code"); }
QString AppLocalizationsEn::joinCodeHint() const { return QStringLiteral("123 456"); }
QString AppLocalizationsEn::joinCodeInvalid() const { return QStringLiteral("Enter the 6-digit join code."); }
QString AppLocalizationsEn::connect() const { return QStringLiteral("Connect"); }
QString AppLocalizationsEn::setupCodeAlreadyUsed() const
{
    return QStringLiteral("This setup code has already been used. Show a new one on the admin device.");
}
QString AppLocalizationsEn::setupCodeTooManyTries() const
{
    return QStringLiteral("Too many wrong codes. Close and reopen the setup code on the admin device.");
}
QString AppLocalizationsEn::setupCodeNoMatch() const
{
    return QStringLiteral("That code did not match, or it has expired. Check the code on the admin device.");
}
QString AppLocalizationsEn::setupCodeUnreachable() const
{
    return QStringLiteral("Could not reach the admin device. Make sure both devices are on the same network and the setup code is still shown.");
}
QString AppLocalizationsEn::setupCodeConnectionFailed() const
{
    return QStringLiteral("Connection failed. Try again.");
}
QString AppLocalizationsEn::setupCodeTimedOut() const
{
    return QStringLiteral("Connection timed out. Make sure both devices are on the same network.");
}
QString AppLocalizationsEn::setupCodeAnswerTooLarge() const
{
    return QStringLiteral("The answer at that address is too large to be a setup package. Check the Admin IP Address.");
}
// ---- About, update action, what's new, document viewer, branding views ----

QString AppLocalizationsEn::brandingCouldNotLoadImage() const { return QStringLiteral("Could not load image"); }
QString AppLocalizationsEn::brandingNoImageSelected() const { return QStringLiteral("No image selected"); }
QString AppLocalizationsEn::brandingUploading() const { return QStringLiteral("Uploading..."); }
QString AppLocalizationsEn::brandingRemove() const { return QStringLiteral("Remove"); }
QString AppLocalizationsEn::brandingClubAppPreview() const { return QStringLiteral("Club App Preview"); }
QString AppLocalizationsEn::brandingUpcomingMatchEvent() const { return QStringLiteral("Upcoming Match / Event"); }
QString AppLocalizationsEn::brandingFeatured() const { return QStringLiteral("Featured"); }
QString AppLocalizationsEn::brandingPrimaryAction() const { return QStringLiteral("Primary Action"); }
QString AppLocalizationsEn::brandingSecondary() const { return QStringLiteral("Secondary"); }
QString AppLocalizationsEn::brandingClubTvDisplay() const { return QStringLiteral("CLUB TV DISPLAY"); }
QString AppLocalizationsEn::brandingWelcomeMembers() const { return QStringLiteral("Welcome Members"); }
QString AppLocalizationsEn::brandingTonightMainEvent() const { return QStringLiteral("Tonight: Main Event Starts at 8:00 PM"); }
QString AppLocalizationsEn::brandingLivePreview() const { return QStringLiteral("LIVE PREVIEW"); }
QString AppLocalizationsEn::brandingSelected() const { return QStringLiteral("Selected"); }
QString AppLocalizationsEn::brandingClubTv() const { return QStringLiteral("CLUB TV"); }
QString AppLocalizationsEn::brandingTonightsEvent() const { return QStringLiteral("Tonight's Event"); }
QString AppLocalizationsEn::brandingDoorsOpen() const { return QStringLiteral("Doors Open 8 PM"); }
QString AppLocalizationsEn::aboutWhatsNew() const { return QStringLiteral("What's New"); }
QString AppLocalizationsEn::aboutEndUserAgreement() const { return QStringLiteral("End User Agreement"); }
QString AppLocalizationsEn::aboutEndUserLicenseAgreementTitle() const { return QStringLiteral("End User License Agreement"); }
QString AppLocalizationsEn::aboutPrivacyPolicy() const { return QStringLiteral("Privacy Policy"); }
QString AppLocalizationsEn::aboutSetupGuide() const { return QStringLiteral("Setup Guide"); }
QString AppLocalizationsEn::aboutFeedback() const { return QStringLiteral("Feedback"); }
QString AppLocalizationsEn::aboutUnableToOpenLink() const { return QStringLiteral("Unable to open link"); }
QString AppLocalizationsEn::aboutClubNotConfiguredYet() const { return QStringLiteral("Club not configured yet"); }
QString AppLocalizationsEn::aboutContactLine(const QString& contact) const
{
    return QStringLiteral("Contact: ") + contact;
}
QString AppLocalizationsEn::aboutHoursOfOperation() const { return QStringLiteral("Hours of Operation"); }
QString AppLocalizationsEn::aboutHoursNotConfigured() const { return QStringLiteral("Hours of operation not configured"); }
QString AppLocalizationsEn::aboutLegalNotices() const { return QStringLiteral("Legal notices"); }
QString AppLocalizationsEn::updateChecking() const { return QStringLiteral("Checking..."); }
QString AppLocalizationsEn::updateCheckForUpdates() const { return QStringLiteral("Check for Updates"); }
QString AppLocalizationsEn::updateOpenDownload() const { return QStringLiteral("Open Download"); }
QString AppLocalizationsEn::updateAvailableTitle() const { return QStringLiteral("Update Available"); }
QString AppLocalizationsEn::updatePublished(const QString& publishedAt) const
{
    return QStringLiteral("Published: ") + publishedAt;
}
QString AppLocalizationsEn::updateLater() const { return QStringLiteral("Later"); }
QString AppLocalizationsEn::updateCouldNotOpenDownloadPage(const QString& error) const
{
    return QStringLiteral("Could not open download page: ") + error;
}
QString AppLocalizationsEn::whatsNewNoReleaseNotes() const { return QStringLiteral("No release notes are available."); }
QString AppLocalizationsEn::documentUnavailable() const { return QStringLiteral("This document is unavailable on this device."); }
QString AppLocalizationsEn::documentPrint() const { return QStringLiteral("Print"); }
QString AppLocalizationsEn::documentSave() const { return QStringLiteral("Save"); }
QString AppLocalizationsEn::documentSaved(const QString& path) const
{
    return QStringLiteral("Saved to ") + path;
}
QString AppLocalizationsEn::documentSaveFailed(const QString& error) const
{
    return QStringLiteral("Could not save the document: ") + error;
}
QString AppLocalizationsEn::documentPrintUnavailable() const { return QStringLiteral("Printing is not available on this device."); }

bool AppLocalizationsDelegate::isSupported(const QLocale& locale)
{
    return locale.language() == QLocale::English;
}

std::unique_ptr<AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale)
{
    return lookupAppLocalizations(locale);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale)
{
    if (locale.language() == QLocale::English)
        return std::make_unique<AppLocalizationsEn>();
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".")
            .arg(locale.name())
            .toStdString());
}

const AppLocalizations& AppL10n::l10n(const AppLocalizations* registered)
{
    if (registered)
        return *registered;
    static const AppLocalizationsEn fallback;
    return fallback;
}

} // namespace velmora
