#pragma once
// Match setup, lineups, the dashboard and the league-night quick start.
#include <QString>
#include <QStringList>

namespace velmora {

class MatchSetupTexts {
public:
    // Match setup, lineups, dashboard and league-night quick start.
    QString matchSetupTitle() const { return QStringLiteral("Match Setup"); }
    QString matchSetupScorerSubtitle() const
    {
        return QStringLiteral("This scorekeeper device can only start matches for its assigned lane scope.");
    }
    QString matchSetupAdminSubtitle() const
    {
        return QStringLiteral("Pick the league date and lane assignment first. If lane assignments exist, teams will "
                              "fill in automatically.");
    }
    QString matchTypeLabel() const { return QStringLiteral("Match Type"); }
    QString leagueMatchType() const { return QStringLiteral("League Match"); }
    QString openMatchType() const { return QStringLiteral("Open Match"); }
    QString matchDateLine(const QString& date) const { return QStringLiteral("Match Date: ") + date; }
    QString lanesLabel() const { return QStringLiteral("Lanes"); }
    QString laneTeamLabel(int lane) const
    {
        return QStringLiteral("Lane ") + QString::number(lane) + QStringLiteral(" Team");
    }
    QString startLiveScoring() const { return QStringLiteral("Start Live Scoring"); }
    QString noSelectableMatchDates() const
    {
        return QStringLiteral("No selectable match dates. Check club hours of operation.");
    }
    QString matchStartedOn(const QString& lanes) const
    {
        return QStringLiteral("Match started on ") + lanes + QStringLiteral(". Score it on that lane's scorer tablet.");
    }
    QString cannotStartMatchForLanes() const
    {
        return QStringLiteral("This device cannot start a match for that lane selection.");
    }
    QString leagueMatchAlreadyOnLanes(const QString& lanes) const
    {
        return QStringLiteral("This league already has a match on ") + lanes + QStringLiteral(" for that date.");
    }
    QString matchInProgressOn(const QString& lanes) const
    {
        return QStringLiteral("A match is already in progress on ") + lanes + QStringLiteral(".");
    }
    QString couldNotStartMatch() const { return QStringLiteral("Could not start the match: "); }
    QString lineupsTitle() const { return QStringLiteral("Lineups"); }
    QString lineupsSubtitle() const
    {
        return QStringLiteral(
            "Set all 6 lineup slots. Each slot must be a bowler or marked absent before the match can start.");
    }
    QString clubSubsAvailable() const { return QStringLiteral("Club substitutes are available in lineup dropdowns."); }
    QString lineupsRosterOnly() const { return QStringLiteral("Lineup dropdowns are limited to rostered bowlers."); }
    QString showClubSubs() const { return QStringLiteral("Show Club Subs"); }
    QString laneTeamTitle(int lane, const QString& team) const
    {
        return QStringLiteral("Lane ") + QString::number(lane) + QStringLiteral(" - ") + team;
    }
    QString lineupRosterHint() const
    {
        return QStringLiteral("Use the absent toggle for missing bowlers. Those slots auto-score with the league "
                              "absentee rule. Club substitutes do not change team rosters.");
    }
    QString lineupNoRosterHint() const
    {
        return QStringLiteral("No eligible rostered bowlers are available right now. Mark open slots absent or use a "
                              "club substitute to start.");
    }
    QString lineupNoRosterWarning() const
    {
        return QStringLiteral("This team has no eligible active bowlers in its roster. Mark all 6 slots absent or use "
                              "club substitutes to start.");
    }
    QString lineupShortRosterWarning(int bowlers, int remaining) const
    {
        return QStringLiteral("This team only has ") + QString::number(bowlers)
               + QStringLiteral(" eligible active bowler") + (bowlers == 1 ? QString() : QStringLiteral("s"))
               + QStringLiteral(". Mark the remaining ") + QString::number(remaining) + QStringLiteral(" slot")
               + (remaining == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" absent to start.");
    }
    QString lineupSlotLabel(int number) const { return QStringLiteral("Slot ") + QString::number(number); }
    QString openSlot() const { return QStringLiteral("Open Slot"); }
    QString absentLabel() const { return QStringLiteral("Absent"); }
    QString absenteeScorePreview(int score) const
    {
        return QStringLiteral("Absentee score: ") + QString::number(score);
    }
    QString selectBowler() const { return QStringLiteral("Select Bowler"); }
    QString tonightHeading(const QString& date) const { return QStringLiteral("TONIGHT · ") + date; }
    QString leagueWeekLine(int week, int total, const QString& startTime) const
    {
        return QStringLiteral("Week ") + QString::number(week) + QStringLiteral(" of ") + QString::number(total)
               + (startTime.trimmed().isEmpty() ? QString() : QStringLiteral(" · ") + startTime);
    }
    QString startTonightsMatches() const { return QStringLiteral("Start Tonight's Matches"); }
    QString notReadyToStart() const { return QStringLiteral("Not Ready to Start"); }
    QString noLeagueNightToday() const { return QStringLiteral("No league night today"); }
    QString openMatchWheneverLine() const
    {
        return QStringLiteral("Start an open or practice match whenever you need one.");
    }
    QString liveNowTitle() const { return QStringLiteral("Live Now"); }
    QString noMatchesLiveNow() const { return QStringLiteral("No matches are live right now."); }
    QString completedTitle() const { return QStringLiteral("Completed"); }
    QString finalResultsOnTvs() const { return QStringLiteral("Final results showing on the lane TVs."); }
    QString closeAll() const { return QStringLiteral("Close All"); }
    QString closeMatch() const { return QStringLiteral("Close Match"); }
    QString completedMatchLine(const QString& league, int first, int second) const
    {
        return league + QStringLiteral(" · Final ") + QString::number(first) + QStringLiteral(" – ")
               + QString::number(second);
    }
    QString closeThisMatchTitle() const { return QStringLiteral("Close this match?"); }
    QString closeAllFinishedTitle() const { return QStringLiteral("Close all finished matches?"); }
    QString keepShowing() const { return QStringLiteral("Keep Showing"); }
    QString everyLaneShowingFinal() const { return QStringLiteral("every lane showing a final result"); }
    QString closeOnTvsMessage(const QString& lanes) const
    {
        return QStringLiteral("The TVs on ") + lanes
               + QStringLiteral(" will go back to the waiting screen. Scores are already saved in Match History.");
    }
    QString finishSettingUp() const { return QStringLiteral("Finish Setting Up"); }
    QString stepsDone(int done, int total) const
    {
        return QString::number(done) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" done");
    }
    QString openStep() const { return QStringLiteral("Open"); }
    QString stepClubDetails() const { return QStringLiteral("Club details"); }
    QString stepChangeAdminPin(const QString& pin) const { return QStringLiteral("Change the admin PIN from ") + pin; }
    QString stepAddLeague() const { return QStringLiteral("Add a league"); }
    QString stepAddTeamsAndBowlers() const { return QStringLiteral("Add teams and bowlers"); }
    QString stepAddScorerTablets() const { return QStringLiteral("Add scorer tablets"); }
    QString stepScorePracticeGame() const { return QStringLiteral("Score a practice game"); }
    QString startAllMatchesTitle() const { return QStringLiteral("Start All Matches"); }
    QString startTonightQuestion(int count, const QString& league) const
    {
        return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" match")
               + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" for ") + league
               + QStringLiteral(" tonight?");
    }
    QString lanesMatchupLine(const QString& lanes, const QString& first, const QString& second) const
    {
        return QStringLiteral("Lanes ") + lanes + QStringLiteral(": ") + first + QStringLiteral(" vs ") + second;
    }
    QString lineupsAutoFilled() const
    {
        return QStringLiteral("Lineups will be auto-filled from each team roster. Missing slots are marked absent.");
    }
    QString startAction() const { return QStringLiteral("Start"); }
    QString noMatchupsReadyToday() const { return QStringLiteral("No scheduled matchups are ready for today."); }
    QString matchesStartedFor(int count, const QString& league) const
    {
        return QString::number(count) + QStringLiteral(" match") + (count == 1 ? QString() : QStringLiteral("es"))
               + QStringLiteral(" started for ") + league + QStringLiteral(".");
    }
    QString noNewMatchesStarted() const { return QStringLiteral("No new matches could be started."); }
    QString couldNotStartMatches() const { return QStringLiteral("Could not start the matches: "); }
    QString scheduledMatchStartupTitle() const { return QStringLiteral("Scheduled Match Startup"); }
    QString scheduledMatchStartupSubtitle() const
    {
        return QStringLiteral("Pick a scheduled date and start every matchup from that lane board in one action.");
    }
    QString scheduledMatchStartupText() const
    {
        return QStringLiteral(
            "Uses each league's saved schedule and lane assignments. Matchups that already started are skipped.");
    }
    QString startAllReadyLeagues() const { return QStringLiteral("Start All Ready Leagues"); }
    QString activeLeaguesTitle() const { return QStringLiteral("Active Leagues"); }
    QString noActiveLeagues() const
    {
        return QStringLiteral("No active leagues are available. Create a league and schedule first.");
    }
    QString operationalNotesTitle() const { return QStringLiteral("Operational Notes"); }
    QStringList operationalNotes() const
    {
        return {
            QStringLiteral("Week and date selection come from the saved league schedule."),
            QStringLiteral("Matchups with existing matches are not started again."),
            QStringLiteral("In-progress teams and occupied lanes are skipped automatically."),
            QStringLiteral("Lineups are filled from the current team rosters and missing slots are marked absent.")};
    }
    QString quickStartLeagueSubtitle(const QString& season, int week, int total, const QString& startTime) const
    {
        return season + QStringLiteral(" | Week ") + QString::number(week) + QStringLiteral(" of ")
               + QString::number(total) + QStringLiteral(" | ") + startTime;
    }
    QString noPlayableScheduledDates() const
    {
        return QStringLiteral("This league has no playable scheduled dates yet.");
    }
    QString scheduledDateLabel() const { return QStringLiteral("Scheduled Date"); }
    QString scheduledDateItem(const QString& date, std::optional<int> week) const
    {
        return date + (week ? QStringLiteral(" | Week ") + QString::number(*week) : QString());
    }
    QString scheduledMatchupsLabel() const { return QStringLiteral("Scheduled Matchups"); }
    QString readyToStartLabel() const { return QStringLiteral("Ready To Start"); }
    QString alreadyStartedLabel() const { return QStringLiteral("Already Started"); }
    QString noScheduledMatchups() const { return QStringLiteral("No scheduled head-to-head matchups were found."); }
    QString nothingReadyOnDate() const
    {
        return QStringLiteral("Nothing is ready on this date. Those matchups are already running, already completed, "
                              "blocked by lane access, or missing teams.");
    }
    QString laneMatchupTitle(const QString& lanes) const { return QStringLiteral("Lane ") + lanes; }
    QString startCountMatches(int count) const
    {
        return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" Match")
               + (count == 1 ? QString() : QStringLiteral("es"));
    }
    QString noMatchupsReadyToStart() const { return QStringLiteral("No scheduled matchups are ready to start."); }
    QString noLeaguesReady() const { return QStringLiteral("No leagues have ready scheduled matchups right now."); }
    QString startScheduledMatchesTitle() const { return QStringLiteral("Start Scheduled Matches"); }
    QString startOnDateQuestion(int count, const QString& league, const QString& date) const
    {
        return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" match")
               + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" for ") + league
               + QStringLiteral(" on ") + date + QStringLiteral("?");
    }
    QString laneMatchupLine(const QString& lanes, const QString& first, const QString& second) const
    {
        return QStringLiteral("Lane ") + lanes + QStringLiteral(": ") + first + QStringLiteral(" vs ") + second;
    }
    QString startAllQuestion(int count, int leagues) const
    {
        return QStringLiteral("Start ") + QString::number(count) + QStringLiteral(" scheduled match")
               + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" across ") + QString::number(leagues)
               + QStringLiteral(" league") + (leagues == 1 ? QString() : QStringLiteral("s")) + QStringLiteral("?");
    }
    QString readyBatchLine(const QString& league, const QString& date, int count) const
    {
        return league + QStringLiteral(" | ") + date + QStringLiteral(" | ") + QString::number(count)
               + QStringLiteral(" ready");
    }
    QString startAll() const { return QStringLiteral("Start All"); }
    QString matchesStarted(int count) const
    {
        return QString::number(count) + QStringLiteral(" match") + (count == 1 ? QString() : QStringLiteral("es"))
               + QStringLiteral(" started.");
    }
    // Why "Start Match" is disabled, one line under it.
    QString slotNeedsBowler() const { return QStringLiteral("Choose a bowler or mark this slot absent."); }
    QString startBlockedNoLanes() const { return QStringLiteral("This device has no lanes to start a match on."); }
    QString startBlockedNoLaneFree() const
    {
        return QStringLiteral("No lanes are free: a match is in progress on every lane this device can use.");
    }
    QString startBlockedNoPairing() const
    {
        return QStringLiteral("No team is assigned to the other lane of this pair on that date.");
    }
    QString startBlockedChooseTeams() const { return QStringLiteral("Choose a team for each lane."); }
    QString startBlockedNoTeamFree(bool oneChosen) const
    {
        return oneChosen ? QStringLiteral("No other team is free: the rest are already playing.")
                         : QStringLiteral("No team is free: every team is already playing.");
    }
    // Under the team selectors: the teams left out of them, and where they play.
    QString teamsPlayingOn(const QStringList& teams, const QString& lanes) const
    {
        return teams.join(QStringLiteral(" and ")) + QStringLiteral(" on ") + lanes;
    }
    QString teamsPlayingNote(const QStringList& matches) const
    {
        return QStringLiteral("Not listed, already playing: ") + matches.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    QString startBlockedSameTeam() const { return QStringLiteral("Choose two different teams."); }
    QString startBlockedTeamPlaying(const QString& team, const QString& lanes) const
    {
        return team + QStringLiteral(" is already playing on ") + lanes + QStringLiteral(".");
    }
    QString startBlockedSlotEmpty(const QString& team, int slot) const
    {
        return QStringLiteral("Slot ") + QString::number(slot) + QStringLiteral(" of ") + team
               + QStringLiteral(" has no bowler: choose one or mark it absent.");
    }
    // Why a league's quick start on the dashboard is not available.
    QString quickStartOpensLater(const QString& startTime) const
    {
        return QStringLiteral("Quick start opens an hour before the ") + startTime + QStringLiteral(" start.");
    }
    QString quickStartClosed(const QString& startTime) const
    {
        return QStringLiteral("Quick start closed 4 hours after the ") + startTime + QStringLiteral(" start.");
    }
    QString quickStartNothingScheduled() const { return QStringLiteral("No matchups are scheduled tonight."); }
    QString quickStartAllStarted() const { return QStringLiteral("All of tonight's matchups have started."); }
    QString quickStartWaiting() const
    {
        return QStringLiteral("The remaining matchups are waiting for a free lane or team.");
    }
    QString deviceInfoTitle() const { return QStringLiteral("Device Info"); }
};

} // namespace velmora
