#pragma once
// A league's standings and boards, and the club's all-time boards, computed
// from match records. Pure: only completed matches count, planned and live
// ones are passed over; the inputs are read, never changed.
#include <QList>
#include <QString>
#include <memory>

#include "data/models/app_snapshot.h"
#include "models/stats_models.h"
#include "state/match_days.h"

namespace velmora::standings {

// The best game total of the team's scores over the match's games; 0 for none.
int highestGameForTeam(const LeagueMatch& match, const QString& teamId);

// One row per team of `leagueTeams` (the league's teams by number), in
// standings order. The series alone decides a match; teams of a match that
// are not in `leagueTeams` get no row.
QList<StandingRow> leagueStandings(const QList<Team>& leagueTeams, const QList<LeagueMatch>& leagueMatches);

// The seven boards of a league, three entries each. `leagueMatches` newest
// first; `teams` and `players` name the entries.
LeagueLeaderboards leagueLeaderboards(const QList<LeagueMatch>& leagueMatches, const RecordMap<Team>& teams,
                                      const RecordMap<Player>& players);

// Every known bowler's pins over all completed matches, highest first.
QList<LeagueLeaderboardEntry> lifetimePinfallBoard(const QList<LeagueMatch>& matches, const RecordMap<Player>& players);

// The all-time bowler boards, not cut: a game entry per game bowled, a series
// entry per match, counts above 0 only.
PlayerLeaderboards lifetimePlayerBoards(const QList<LeagueMatch>& matches, const RecordMap<Team>& teams,
                                        const RecordMap<Player>& players);

// The bowler's places on the lifetime pinfall board and the four all-time
// boards (one walk for all five).
PlayerLifetimeStandings lifetimeStandingsFor(const QList<LeagueMatch>& matches, const RecordMap<Team>& teams,
                                             const RecordMap<Player>& players, const QString& playerId);

// The same over pointers into the store's matches (no copies).
QList<StandingRow> leagueStandings(const QList<Team>& leagueTeams, const MatchRefs& leagueMatches);
LeagueLeaderboards leagueLeaderboards(const MatchRefs& leagueMatches, const RecordMap<Team>& teams,
                                      const RecordMap<Player>& players);
QList<LeagueLeaderboardEntry> lifetimePinfallBoard(const MatchRefs& matches, const RecordMap<Player>& players);
PlayerLeaderboards lifetimePlayerBoards(const MatchRefs& matches, const RecordMap<Team>& teams,
                                        const RecordMap<Player>& players);
PlayerLifetimeStandings lifetimeStandingsFor(const MatchRefs& matches, const RecordMap<Team>& teams,
                                             const RecordMap<Player>& players, const QString& playerId);
// The all-time boards and the pinfall board from one walk.
std::pair<PlayerLeaderboards, QList<LeagueLeaderboardEntry>>
lifetimeBoardsAndPinfall(const MatchRefs& matches, const RecordMap<Team>& teams, const RecordMap<Player>& players);

// The all-time boards kept across changes of bowlers: the walk over the
// matches is made once for one state of the matches and teams; new names
// only reorder the entries (when a name met in the walk changed) and name
// them. Results equal lifetimeBoardsAndPinfall() and lifetimeStandingsFor().
class LifetimeBoards {
public:
    LifetimeBoards(const MatchRefs& matches, const RecordMap<Team>& teams);
    ~LifetimeBoards();
    LifetimeBoards(const LifetimeBoards&) = delete;
    LifetimeBoards& operator=(const LifetimeBoards&) = delete;

    // Must run before the first read and after every change of bowlers.
    void setPlayers(const RecordMap<Player>& players);

    const QList<LeagueLeaderboardEntry>& pinfall() const;
    // Built on the first ask after setPlayers().
    const PlayerLeaderboards& boards() const;
    PlayerLifetimeStandings standingsFor(const QString& playerId) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace velmora::standings
