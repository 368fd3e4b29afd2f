#pragma once
// Standings and boards computed from one state of the records, kept while
// those records stay the same. Screens ask for the boards on every refresh,
// and a walk over every turn of a large club takes longer than a frame.
//
// The cache holds copies of the records it was filled from. Records share
// their lists until written, so a match whose games were changed in any way
// no longer shares its game list with the copy here: comparing the list's
// storage tells a changed match apart without reading its games.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "data/models/app_snapshot.h"
#include "models/stats_models.h"

namespace velmora {

class BoardCache {
public:
    // Forgets every result unless the records are the ones last seen.
    void sync(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams, const RecordMap<Player>& players);

    std::optional<PlayerLeaderboards> lifetimeBoards;
    std::optional<QList<LeagueLeaderboardEntry>> lifetimePinfall;
    QHash<QString, LeagueLeaderboards> leagueBoards;
    // A league's rows with the team list they were made for.
    QHash<QString, std::pair<QList<Team>, QList<StandingRow>>> standings;

private:
    bool sameRecords(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams,
                     const RecordMap<Player>& players) const;

    bool m_filled = false;
    QList<LeagueMatch> m_matches; // in the store's insertion order
    RecordMap<Team> m_teams;
    RecordMap<Player> m_players;
};

} // namespace velmora
