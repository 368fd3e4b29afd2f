#pragma once
// The index of scheduled matchups: one entry per league night and lane pair
// from the season calendar and its lane assignments, joined with the league
// matches actually played. Pure functions over records.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "data/models/app_snapshot.h"
#include "models/date_time.h"

namespace velmora::schedule {

// "matchup-<league>-<yyyy-MM-dd>-<pair>", the day taken in local time.
QString scheduledMatchupId(const DateTime& date, int lanePair, const QString& leagueId);
MatchupStatus matchupStatusForMatch(const LeagueMatch& match);
// Whether two copies of a match agree on every field the matchup index reads.
bool sameMatchupFields(const LeagueMatch& a, const LeagueMatch& b);

// The league's teams by team number (equal numbers keep stored order).
QList<Team> leagueTeams(const RecordMap<Team>& teams, const QString& leagueId);

// The assignments saved for the date when that list is not empty, else the
// computed round of the date's week; empty when neither exists. A league
// whose start date does not parse has no computed rounds.
QList<LaneAssignment> assignmentsForDate(const League& league, const DateTime& date, const QList<Team>& teamsOfLeague);

// The playable nights of the league; none when its start date does not parse.
QList<DateTime> playableDates(const League& league);

// The league match that plays the night and lane pair: first by the
// scheduled matchup id, else by the same calendar day and lane pair.
std::optional<LeagueMatch> linkedMatch(const RecordMap<LeagueMatch>& matches, const DateTime& date, int lanePair,
                                       const QString& leagueId);

struct MatchupRebuild {
    RecordMap<LeagueMatchup> matchups;
    // League matches that had no matchup id, by match id, with the key
    // they are to carry.
    QList<std::pair<QString, QString>> matchupIdsGiven;
};

// The whole index from scratch: the nights of every league first, then
// every league match (the last match of a key wins).
MatchupRebuild rebuildMatchups(const RecordMap<League>& leagues, const RecordMap<Team>& teams,
                               const RecordMap<LeagueMatch>& matches);

// Holidays with the day added, or removed when present; sorted, no repeats.
QStringList toggledSkipDates(const QStringList& skipDates, const QString& day);

// The saved assignments with the day's list replaced in place (or appended),
// each entry filed under the day and marked as entered by hand.
WeeklyLaneAssignments withSavedAssignments(const WeeklyLaneAssignments& saved, const QString& day,
                                           const QList<LaneAssignment>& assignments);

// One step on, within 1 .. totalWeeks.
int advancedWeek(int currentWeek, int totalWeeks);

} // namespace velmora::schedule
