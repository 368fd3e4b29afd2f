// Standings and leaderboards: queries over the completed matches, computed
// afresh on every call.
#include "state/app_store.h"

#include "state/standings.h"

namespace velmora {

LeagueLeaderboards AppStore::leagueLeaderboardsForLeague(const QString& leagueId) const
{
    return standings::leagueLeaderboards(matchesForLeague(leagueId), m_teams, m_players);
}

QList<LeagueLeaderboardEntry> AppStore::lifetimePinfallLeaderboards() const
{
    return standings::lifetimePinfallBoard(matches(), m_players);
}

PlayerLeaderboards AppStore::lifetimePlayerLeaderboards() const
{
    return standings::lifetimePlayerBoards(matches(), m_teams, m_players);
}

PlayerLifetimeStandings AppStore::lifetimeStandingsForPlayer(const QString& playerId) const
{
    return standings::lifetimeStandingsFor(matches(), m_teams, m_players, playerId);
}

} // namespace velmora
