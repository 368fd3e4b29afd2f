#pragma once
// A bowler's counters and match lists, a league's matches, and the match
// list for display in which copies of one match collapse to the best copy.
// Pure: every list keeps the order of its input (newest first).
#include <QList>
#include <QString>
#include <optional>

#include "data/models/app_snapshot.h"
#include "models/stats_models.h"
#include "state/match_days.h"

namespace velmora::playerstats {

// The league filter keeps that league's matches; a season filter (trimmed,
// blank means none) keeps only matches of existing leagues of that season.
bool matchMatchesFilters(const LeagueMatch& match, const std::optional<QString>& leagueId,
                         const std::optional<QString>& season, const RecordMap<League>& leagues);

// Whether the match names the bowler in a lineup or in an attempt.
bool namesPlayer(const LeagueMatch& match, const QString& playerId);

// Matches, team games and pins of the bowler's own attempts over the matches
// that pass the filters, of any status. Lineup places alone count nothing.
PlayerStats statsForPlayer(const QList<LeagueMatch>& matches, const QString& playerId,
                           const std::optional<QString>& leagueId, const std::optional<QString>& season,
                           const RecordMap<League>& leagues);

// The matches that pass the filters and name the bowler in a lineup or in an
// attempt.
QList<LeagueMatch> matchesForPlayer(const QList<LeagueMatch>& matches, const QString& playerId,
                                    const std::optional<QString>& leagueId, const std::optional<QString>& season,
                                    const RecordMap<League>& leagues);

QList<LeagueMatch> matchesForLeague(const QList<LeagueMatch>& matches, const QString& leagueId);

// The same over pointers into the store's matches (no copies).
PlayerStats statsForPlayer(const MatchRefs& matches, const QString& playerId, const std::optional<QString>& leagueId,
                           const std::optional<QString>& season, const RecordMap<League>& leagues);
QList<LeagueMatch> matchesForPlayer(const MatchRefs& matches, const QString& playerId,
                                    const std::optional<QString>& leagueId, const std::optional<QString>& season,
                                    const RecordMap<League>& leagues);
MatchRefs matchesForLeague(const MatchRefs& matches, const QString& leagueId);

// "match:<league>|<local day>|<lane pair>|<team>|<team>", the teams sorted:
// copies of one match share it whichever team order they hold.
QString displayMatchKey(const LeagueMatch& match);
// Both teams' game totals over all games.
int displayMatchPinfall(const LeagueMatch& match);
// Whether the candidate copy is shown instead of the kept one: the team
// order of its scheduled matchup, then status, completed games, pins, and
// the completion time (equal times: the larger id).
bool preferDisplayMatch(const LeagueMatch& candidate, const LeagueMatch& kept,
                        const RecordMap<LeagueMatchup>& matchups);
// One match per display key, newest first by date text.
QList<LeagueMatch> displayMatches(const QList<LeagueMatch>& matches, const RecordMap<LeagueMatchup>& matchups);
QList<LeagueMatch> displayMatches(const MatchRefs& matches, const RecordMap<LeagueMatchup>& matchups);
MatchRefs displayMatchRefs(const MatchRefs& matches, const RecordMap<LeagueMatchup>& matchups);

} // namespace velmora::playerstats
