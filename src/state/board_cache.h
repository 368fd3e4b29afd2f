#pragma once
// Standings and boards computed from one state of the records, kept while
// those records stay the same. Screens ask for the boards on every refresh,
// and a walk over every turn of a large club takes longer than a frame.
//
// The cache holds copies of the records it was filled from. Records share
// their lists until written, so a match whose games were changed in any way
// no longer shares its game list with the copy here: comparing the list's
// storage tells a changed match apart without reading its games.
//
// A change of bowlers, rosters or captains keeps the walk over the matches:
// the lifetime boards are only named and ordered again, the league boards
// and standings made again.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "data/models/app_snapshot.h"
#include "models/stats_models.h"
#include "state/standings.h"

namespace velmora {

class BoardCache {
public:
    void sync(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams, const RecordMap<Player>& players);

    // The all-time boards, walked on the first ask after a change of matches
    // or teams and named with the bowlers of the last sync().
    const standings::LifetimeBoards& lifetime(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams,
                                              const RecordMap<Player>& players);

    // The positions in the store's matches (insertion order) of the matches
    // that name the bowler in a lineup or an attempt, newest first.
    const QList<qsizetype>& matchesNaming(const RecordMap<LeagueMatch>& matches, const QString& playerId);

    QHash<QString, LeagueLeaderboards> leagueBoards;
    // A league's rows with the team list they were made for.
    QHash<QString, std::pair<QList<Team>, QList<StandingRow>>> standings;

private:
    bool sameMatches(const RecordMap<LeagueMatch>& matches) const;

    bool m_filled = false;
    QList<LeagueMatch> m_matches; // in the store's insertion order
    RecordMap<Team> m_teams;
    RecordMap<Player> m_players;
    std::unique_ptr<standings::LifetimeBoards> m_lifetime;
    bool m_lifetimeNamed = false;
    QList<qsizetype> m_newestFirst;
    QHash<QString, QList<qsizetype>> m_matchesByPlayer;
};

} // namespace velmora
