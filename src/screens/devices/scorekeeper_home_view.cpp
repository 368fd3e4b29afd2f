/*
 * Turns the store's state at one moment into the plain values of the scorer tablet's home page.
 * buildScorekeeperHomeView goes through lanes, live matches and today's league pairings, and
 * decides for each pairing whether it can be continued, is blocked with a note or may open its
 * lineup. The view keeps the day but no time of day, so requests leave here undated and
 * datedRequest stamps them when a button is pressed.
 */
#include "screens/devices/scorekeeper_home_view.h"

#include <algorithm>

#include "data/sync/lane_access.h"
#include "l10n/app_localizations.h"
#include "l10n/match_setup_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"

namespace velmora {

namespace {

// Compares calendar days in local time, not a span of hours: 23:30 and 00:10 are forty minutes
// apart and still two days. A text that does not parse belongs to no day.
bool sameLocalDay(const QString& dateText, const DateTime& now)
{
    const std::optional<DateTime> date = tryParseDate(dateText);
    return date && date->toLocal().date() == now.toLocal().date();
}

// A match made for a league night holds the night's date without a time
// (local midnight): its time is the league's start time, not "12:00 AM".
QString shownDateTime(const QString& dateText, const std::optional<League>& league)
{
    const std::optional<DateTime> date = tryParseDate(dateText);
    // An unreadable date is shown as it is stored rather than dropped.
    if (!date)
        return dateText;
    const DateTime local = date->toLocal();
    if (local.time() != QTime(0, 0))
        return formatDateTime(local);
    QString shown = formatShortDate(local);
    // Without a league, or with a start time that does not parse, the short date stands alone.
    if (league && parseTimeString(league->startTime))
        shown += QStringLiteral(" \u2022 ") + formatStoredTime(league->startTime);
    return shown;
}

} // namespace

// Returns the first hit, so the order of `matches` decides between several. A match with the two
// teams swapped is no hit; the caller then asks leagueMatchOnNight, which is given only the night,
// pair and league.
std::optional<LeagueMatch> findExistingMatch(const QList<LeagueMatch>& matches, const QString& leagueId,
                                             const LaneAssignment& assignment, const DateTime& now)
{
    for (const LeagueMatch& match : matches) {
        if (match.leagueId == leagueId && match.lanePair == assignment.lanePair && assignment.team1Id == match.team1Id
            && assignment.team2Id == match.team2Id && match.status != MatchStatus::completed
            && sameLocalDay(match.date, now))
            return match;
    }
    return std::nullopt;
}

ScorekeeperHomeView buildScorekeeperHomeView(const AppStore& store, const AppLocalizations& texts, const DateTime& now)
{
    const auto& tabletTexts = texts.table<TabletTexts>();
    const auto& setupTexts = texts.table<MatchSetupTexts>();
    ScorekeeperHomeView view;
    view.day = now.toLocal().date();
    view.title = store.deviceAccess().scorekeeperName;

    const bool singleLane = store.club().laneAssignmentMode == LaneAssignmentMode::singleLane;
    view.lanesSubtitle = singleLane ? tabletTexts.assignedSingleLaneSubtitle() : tabletTexts.assignedLanePairSubtitle();
    if (singleLane) {
        for (int lane : store.accessibleLanes())
            view.laneCards << LaneCardView{tabletTexts.laneCardLabel(lane),
                                           tabletTexts.lanesValue(formatLanePair(lanes::pairOfLane(lane)))};
    } else {
        for (int pair : store.accessibleLanePairs())
            view.laneCards << LaneCardView{tabletTexts.lanePairCardLabel(pair), formatLanePair(pair)};
    }

    // Fetched once for both uses below. The live list has no date filter, so an unfinished match
    // of an earlier day is still listed, though findExistingMatch does not offer it for today's
    // pairing.
    const QList<LeagueMatch> matches = store.accessibleMatches();
    for (const LeagueMatch& match : matches) {
        if (match.status == MatchStatus::completed)
            continue;
        view.liveMatches << LiveMatchView{
            match.id,
            tabletTexts.teamsVersus(store.matchTeamName(match, match.team1Id),
                                    store.matchTeamName(match, match.team2Id)),
            tabletTexts.matchPlaceLine(store.matchLeagueName(match), formatLanePair(match.lanePair),
                                       shownDateTime(match.date, store.leagueById(match.leagueId)))};
    }

    // A pairing whose lanes or teams are taken by a live match cannot start
    // here: it shows why instead of a lineup the match setup could not start.
    const QSet<int> busyPairs = store.lanePairsInActiveMatches();
    const QSet<QString> busyTeams = store.teamsInActiveMatches();
    for (const League& league : store.leagues()) {
        if (!league.isActive)
            continue;
        // Pairings without both teams are skipped here, and the busy team check below relies on it
        // when it dereferences the two ids.
        for (const LaneAssignment& assignment : store.assignmentsForDate(league, now)) {
            if (!store.canAccessLanePair(assignment.lanePair) || !assignment.team1Id || !assignment.team2Id)
                continue;
            AssignmentView item;
            item.key = league.id + QLatin1Char('|') + QString::number(assignment.lanePair);
            item.title =
                tabletTexts.teamsVersus(store.teamName(assignment.team1Id), store.teamName(assignment.team2Id));
            item.subtitle = tabletTexts.matchPlaceLine(store.leagueDisplayName(league),
                                                       formatLanePair(assignment.lanePair), formatShortDate(now));
            // The order matters: a match under way on this pair can itself make the pair busy, so
            // testing busyPairs first would show a note where Continue belongs. Then come the
            // league's own match of the night, the lanes and last the teams.
            if (const std::optional<LeagueMatch> existing = findExistingMatch(matches, league.id, assignment, now))
                item.existingMatchId = existing->id;
            else if (const std::optional<LeagueMatch> played =
                         store.leagueMatchOnNight(now, assignment.lanePair, league.id))
                item.playedNote = played->status == MatchStatus::completed ? setupTexts.completedTitle()
                                                                           : setupTexts.alreadyStartedLabel();
            else if (busyPairs.contains(assignment.lanePair))
                item.playedNote = tabletTexts.lanesInUse();
            else if (busyTeams.contains(*assignment.team1Id) || busyTeams.contains(*assignment.team2Id))
                item.playedNote = tabletTexts.teamAlreadyPlaying();
            // Filled for every pairing, even one with a match or note, though the row uses it only
            // when it has neither.
            item.lineup =
                NewMatchRequest{league.id, std::nullopt, assignment.lanePair, QList<int>{assignment.lanePair}};
            view.assignments << item;
        }
    }
    view.startMatch = NewMatchRequest{std::nullopt, std::nullopt, std::nullopt, store.accessibleLanePairs()};
    // "Start Match" only while one of the tablet's lanes is free.
    const bool single = store.club().laneAssignmentMode == LaneAssignmentMode::singleLane;
    // Both lists must count in the same unit, lanes with lanes or pairs with pairs. In single lane
    // mode with own lanes 5 and 6 and lane 5 busy, lane 6 is free and the button is enabled; with
    // both busy it is not.
    const QList<int> own = single ? store.accessibleLanes() : store.accessibleLanePairs();
    const QSet<int> busy = single ? store.lanesInActiveMatches() : busyPairs;
    view.startMatchEnabled = std::any_of(own.begin(), own.end(), [&](int lane) { return !busy.contains(lane); });
    // any_of is false for an empty list too, so a tablet without lanes also ends up here and gets
    // its own note.
    if (!view.startMatchEnabled)
        view.startMatchNote = own.isEmpty() ? setupTexts.startBlockedNoLanes() : setupTexts.startBlockedNoLaneFree();
    return view;
}

// Changes its own copy, so the request held in the view stays undated and still equals the one of
// the next build.
NewMatchRequest datedRequest(NewMatchRequest request, const DateTime& pressed)
{
    request.date = pressed;
    return request;
}

} // namespace velmora
