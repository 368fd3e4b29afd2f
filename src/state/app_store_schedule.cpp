// Scheduled matchups and lane assignments: the assignments of a league
// night, the commands that change them, and the rebuilt matchup index.
#include "state/app_store_private.h"

#include "models/record_support.h"
#include "state/schedule_rules.h"

namespace velmora {

// ---- Commands ------------------------------------------------------------------

QCoro::Task<> AppStore::saveLaneAssignments(QList<LaneAssignment> assignments, DateTime date, QString leagueId)
{
    // Replaces the assignments of one night of a league. Nothing is changed or committed for an
    // unknown league.
    d->requireWritable();
    auto league = d->m_leagues.find(leagueId);
    if (league == d->m_leagues.end())
        co_return;
    // Assignments are kept per calendar day, so the time within date makes no difference.
    const QString day = dateOnly(date);
    League updated = league->second;
    // An empty list is kept as such: the night falls back to its computed round.
    updated.weeklyLaneAssignments = schedule::withSavedAssignments(updated.weeklyLaneAssignments, day, assignments);
    d->m_leagues.insert_or_assign(league->first, std::move(updated));
    // The league must already be stored, because the rebuild reads it from m_leagues and not from
    // the copy edited here.
    d->refreshScheduledMatchupsForLeague(leagueId);

    Json payload = Json::object();
    payload["date"] = day;
    // Counts the assignments in the list, so an empty list sends 0.
    payload["laneCount"] = int(assignments.size());
    co_await d->commit(d->buildMutation(ChangeAction::saveLaneAssignments, ChangeScope::league, leagueId, payload));
}

QCoro::Task<> AppStore::toggleHoliday(QString leagueId, DateTime date)
{
    d->requireWritable();
    auto league = d->m_leagues.find(leagueId);
    if (league == d->m_leagues.end())
        co_return;
    const QString day = dateOnly(date);
    League updated = league->second;
    // Works on the day alone, so two calls at different times of one day concern the same entry.
    updated.skipDates = schedule::toggledSkipDates(updated.skipDates, day);
    d->m_leagues.insert_or_assign(league->first, std::move(updated));
    d->refreshScheduledMatchupsForLeague(leagueId);

    Json payload = Json::object();
    payload["date"] = day;
    co_await d->commit(d->buildMutation(ChangeAction::toggleHoliday, ChangeScope::league, leagueId, payload));
}

QCoro::Task<> AppStore::advanceWeek(QString leagueId)
{
    d->requireWritable();
    auto league = d->m_leagues.find(leagueId);
    if (league == d->m_leagues.end())
        co_return;
    League updated = league->second;
    updated.currentWeek = schedule::advancedWeek(updated.currentWeek, updated.totalWeeks);
    // Read before the next line moves updated away; the payload needs the week afterwards. The
    // matchups are not rebuilt for a new week.
    const int week = updated.currentWeek;
    d->m_leagues.insert_or_assign(league->first, std::move(updated));

    Json payload = Json::object();
    payload["currentWeek"] = week;
    co_await d->commit(d->buildMutation(ChangeAction::advanceWeek, ChangeScope::league, leagueId, payload));
}

// ---- Rebuild -------------------------------------------------------------------

void AppStorePrivate::rebuildScheduledMatchups()
{
    // Matchups are derived from leagues, teams and matches and replaced as a whole. Anything
    // written straight into m_matchups is lost at the next rebuild, so a change belongs in those
    // three sources.
    schedule::MatchupRebuild rebuilt = schedule::rebuildMatchups(m_leagues, m_teams, m_matches);
    // Memory only: saved with the next snapshot, not stamped nor sent.
    for (const auto& [matchId, key] : rebuilt.matchupIdsGiven) {
        // An id that finds no stored match is skipped.
        if (LeagueMatch* stored = m_matches.edit(matchId))
            stored->matchupId = key;
    }
    m_matchups.replaceAll(std::move(rebuilt.matchups));
}

// The rebuild covers every league; a match without a league causes none.
void AppStorePrivate::refreshScheduledMatchupsForLeague(const std::optional<QString>& leagueId)
{
    // Here leagueId decides whether to rebuild, not what: an empty or unknown id leaves the index
    // as it is.
    if (leagueId && m_leagues.contains(*leagueId))
        rebuildScheduledMatchups();
}

// Built from date, lane pair and league alone, so scheduledMatchupIdForContext can form the id
// first and then look it up in m_matchups.
QString AppStorePrivate::scheduledMatchupId(const DateTime& date, int lanePair, const QString& leagueId)
{
    return schedule::scheduledMatchupId(date, lanePair, leagueId);
}

MatchupStatus AppStorePrivate::matchupStatusForMatch(const LeagueMatch& match)
{
    return schedule::matchupStatusForMatch(match);
}

// Searches the matches themselves, not the matchup index. The quick start relies on this to tell
// whether a night and pair already have a league match.
std::optional<LeagueMatch> AppStorePrivate::linkedMatchForScheduledMatchup(const DateTime& date, int lanePair,
                                                                           const QString& leagueId) const
{
    return schedule::linkedMatch(m_matches, date, lanePair, leagueId);
}

// ---- Queries -------------------------------------------------------------------

QList<LaneAssignment> AppStore::assignmentsForDate(const League& league, const DateTime& date) const
{
    // The teams are passed in order of team number, as teamsForLeague returns them.
    return schedule::assignmentsForDate(league, date, teamsForLeague(league.id));
}

std::optional<LaneAssignment> AppStore::assignmentForDateAndPair(const League& league, const DateTime& date,
                                                                 int lanePair) const
{
    // The night's list is worked out again on each call, and the first assignment on the pair is
    // returned.
    for (const LaneAssignment& assignment : assignmentsForDate(league, date))
        if (assignment.lanePair == lanePair)
            return assignment;
    return std::nullopt;
}

std::optional<LeagueMatch> AppStore::leagueMatchOnNight(const DateTime& date, int lanePair,
                                                        const QString& leagueId) const
{
    return d->linkedMatchForScheduledMatchup(date, lanePair, leagueId);
}

std::optional<LeagueMatchup> AppStore::matchupById(const QString& matchupId) const
{
    // Returns a copy, so changing it does not touch the index.
    auto it = d->m_matchups.find(matchupId);
    return it == d->m_matchups.end() ? std::nullopt : std::optional<LeagueMatchup>(it->second);
}

} // namespace velmora
