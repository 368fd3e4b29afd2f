// League-night quick start: busy lanes and teams, startable assignments, the
// automatic lineups and the start of the night's matches.
#include "state/app_store_private.h"

#include "models/errors.h"
#include "state/quick_start_rules.h"
#include "utils/date_utils.h"
#include "utils/schedule_utils.h"

namespace velmora {

namespace {

// A league whose start date cannot be read has no league nights.
QList<DateTime> playableDatesOf(const League& league)
{
    // The catch below takes FormatException alone, so any other exception still reaches the
    // caller. isQuickStartAvailable reads the resulting empty list as no league night today.
    try {
        return buildPlayableLeagueDates(league);
    } catch (const FormatException&) {
        return {};
    }
}

} // namespace

// Starts the night's matches one after the other and returns how many were created. League and
// date are taken by value because the coroutine still reads them after it has been suspended.
QCoro::Task<int> AppStore::quickStartLeagueMatches(League league, DateTime date)
{
    d->requireWritable();
    // Taken once; each started match adds its teams and pair.
    QSet<QString> busyTeams = teamsInActiveMatches();
    QSet<int> busyLanePairs = lanePairsInActiveMatches();
    const int baseScore = quickstart::baseAbsenteeScore(league);
    int started = 0;
    const QList<LaneAssignment> assignments = assignmentsForDate(league, date);
    // Lets the loop find out after each co_await whether the store still exists. Without it, the
    // code after a suspension could touch d of a destroyed store.
    const StoreAlive alive(this);
    for (const LaneAssignment& assignment : assignments) {
        // Tested against the sets as they stand now, including teams and pairs added by earlier
        // rounds of this loop.
        if (!d->isLaneAssignmentStartable(assignment, busyLanePairs, busyTeams, date, league))
            continue;
        // The dereferences rely on the check above having refused an assignment that lacks a team.
        const QString team1Id = *assignment.team1Id;
        const QString team2Id = *assignment.team2Id;
        QList<MatchLineupSlot> team1Slots = d->buildAutoLineup(league, playersForTeam(team1Id), baseScore);
        QList<MatchLineupSlot> team2Slots = d->buildAutoLineup(league, playersForTeam(team2Id), baseScore);
        QCoro::Task<std::optional<LeagueMatch>> creating =
            createMatch(date, assignment.lanePair, league.id, MatchType::league, team1Id, std::move(team1Slots),
                        team2Id, std::move(team2Slots));
        const std::optional<LeagueMatch> created = co_await std::move(creating);
        if (!alive)
            co_return started;
        // A match that was not created is not counted, and its teams and pair stay free for later
        // assignments.
        if (!created)
            continue;
        busyTeams.insert(team1Id);
        busyTeams.insert(team2Id);
        busyLanePairs.insert(assignment.lanePair);
        ++started;
    }
    // Reached even when nothing was started, but not when the store has gone during the loop.
    d->notifyListeners();
    co_return started;
}

// Here the busy sets stay fixed during the loop, unlike in quickStartLeagueMatches. If two
// assignments share a team, the first does not rule out the second, so the list can be longer than
// the number of matches a start creates.
QList<LaneAssignment> AppStore::startableAssignmentsForDate(const League& league, const DateTime& date) const
{
    const QSet<QString> busyTeams = teamsInActiveMatches();
    const QSet<int> busyLanePairs = lanePairsInActiveMatches();
    QList<LaneAssignment> startable;
    for (const LaneAssignment& assignment : assignmentsForDate(league, date))
        if (d->isLaneAssignmentStartable(assignment, busyLanePairs, busyTeams, date, league))
            startable.append(assignment);
    return startable;
}

// Filters by lane access alone; busy teams, busy lanes and existing matches play no part.
QList<LaneAssignment> AppStore::accessibleAssignmentsForDate(const League& league, const DateTime& date) const
{
    QList<LaneAssignment> accessible;
    for (const LaneAssignment& assignment : assignmentsForDate(league, date))
        if (canAccessLanePair(assignment.lanePair))
            accessible.append(assignment);
    return accessible;
}

bool AppStore::isQuickStartAvailable(const League& league) const
{
    // Read once, so that the date, the time window and the assignments are judged at the same
    // moment.
    const DateTime current = now();
    const QList<DateTime> dates = playableDatesOf(league);
    const bool leagueNight =
        std::any_of(dates.begin(), dates.end(), [&](const DateTime& date) { return sameDate(date, current); });
    // The start time is parsed only on a league night, because the first condition cuts the test
    // short.
    if (!leagueNight || !quickstart::isWithinQuickStartWindow(parseTimeString(league.startTime), current))
        return false;
    return !startableAssignmentsForDate(league, current).isEmpty();
}

std::optional<DateTime> AppStore::recommendedQuickStartDateForLeague(const League& league) const
{
    return quickstart::recommendedDate(playableDatesOf(league), league.currentWeek, now());
}

// Worked out from the stored matches on every call, so there is no separate busy state to keep in
// step.
QSet<int> AppStore::lanePairsInActiveMatches() const
{
    return quickstart::lanePairsInLiveMatches(refsOf(d->m_matches));
}

QSet<QString> AppStore::teamsInActiveMatches() const
{
    return quickstart::teamsInLiveMatches(refsOf(d->m_matches));
}

QSet<int> AppStore::lanesInActiveMatches() const
{
    return quickstart::lanesOfPairs(lanePairsInActiveMatches());
}

// Adds what the rule cannot know by itself: lane access, asked of the public store, and whether
// this league already has a match linked to that night and pair.
bool AppStorePrivate::isLaneAssignmentStartable(const LaneAssignment& assignment, const QSet<int>& busyLanePairs,
                                                const QSet<QString>& busyTeams, const DateTime& date,
                                                const League& league) const
{
    return quickstart::isLaneAssignmentStartable(
        assignment, busyLanePairs, busyTeams, [this](int pair) { return q->canAccessLanePair(pair); },
        [&](int pair) { return hasExistingLeagueMatchForDateAndPair(date, pair, league.id); });
}

QList<MatchLineupSlot> AppStorePrivate::buildAutoLineup(const League& league, const QList<Player>& bowlers,
                                                        int baseAbsenteeScore) const
{
    return quickstart::buildAutoLineup(league, bowlers, baseAbsenteeScore);
}

std::optional<QString> AppStorePrivate::scheduledMatchupIdForContext(const DateTime& date, int lanePair,
                                                                     const std::optional<QString>& leagueId) const
{
    if (!leagueId)
        return std::nullopt;
    // The id can be computed for any date and pair, so it counts as scheduled only if the matchup
    // index holds it.
    const QString id = scheduledMatchupId(date, lanePair, *leagueId);
    return m_matchups.contains(id) ? std::optional<QString>(id) : std::nullopt;
}

bool AppStorePrivate::hasExistingLeagueMatchForDateAndPair(const DateTime& date, int lanePair,
                                                           const QString& leagueId) const
{
    return linkedMatchForScheduledMatchup(date, lanePair, leagueId).has_value();
}

} // namespace velmora
