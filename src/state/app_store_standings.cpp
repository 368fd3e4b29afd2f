// Standings and leaderboards: queries over the completed matches, walked from
// pointers into the store's own records and kept in the board cache until a
// match, team or bowler changes.
#include "state/app_store.h"

#include "state/board_cache.h"
#include "state/player_stats.h"
#include "state/standings.h"

namespace velmora {

BoardCache& AppStore::boardCache() const
{
    if (!m_boardCache)
        m_boardCache = std::make_shared<BoardCache>();
    m_boardCache->sync(m_matches, m_teams, m_players);
    return *m_boardCache;
}

QList<StandingRow> AppStore::standingsForLeague(const QString& leagueId) const
{
    BoardCache& cache = boardCache();
    QList<Team> teams = teamsForLeague(leagueId);
    const auto kept = cache.standings.constFind(leagueId);
    if (kept != cache.standings.constEnd() && kept->first == teams)
        return kept->second;
    QList<StandingRow> rows =
        standings::leagueStandings(teams, playerstats::matchesForLeague(newestFirst(m_matches), leagueId));
    cache.standings.insert(leagueId, {std::move(teams), rows});
    return rows;
}

LeagueLeaderboards AppStore::leagueLeaderboardsForLeague(const QString& leagueId) const
{
    BoardCache& cache = boardCache();
    const auto kept = cache.leagueBoards.constFind(leagueId);
    if (kept != cache.leagueBoards.constEnd())
        return kept.value();
    LeagueLeaderboards boards = standings::leagueLeaderboards(
        playerstats::matchesForLeague(newestFirst(m_matches), leagueId), m_teams, m_players);
    cache.leagueBoards.insert(leagueId, boards);
    return boards;
}

namespace {

// Both lifetime results come from one walk.
void fillLifetime(BoardCache& cache, const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams,
                  const RecordMap<Player>& players)
{
    if (cache.lifetimeBoards && cache.lifetimePinfall)
        return;
    auto [boards, pinfall] = standings::lifetimeBoardsAndPinfall(newestFirst(matches), teams, players);
    cache.lifetimeBoards = std::move(boards);
    cache.lifetimePinfall = std::move(pinfall);
}

} // namespace

QList<LeagueLeaderboardEntry> AppStore::lifetimePinfallLeaderboards() const
{
    BoardCache& cache = boardCache();
    fillLifetime(cache, m_matches, m_teams, m_players);
    return *cache.lifetimePinfall;
}

PlayerLeaderboards AppStore::lifetimePlayerLeaderboards() const
{
    BoardCache& cache = boardCache();
    fillLifetime(cache, m_matches, m_teams, m_players);
    return *cache.lifetimeBoards;
}

PlayerLifetimeStandings AppStore::lifetimeStandingsForPlayer(const QString& playerId) const
{
    const QList<LeagueLeaderboardEntry> pinfall = lifetimePinfallLeaderboards();
    const PlayerLeaderboards boards = lifetimePlayerLeaderboards();
    return PlayerLifetimeStandings{lifetimeStandingOn(pinfall, playerId), lifetimeStandingOn(boards.bowlerGames, playerId),
                                   lifetimeStandingOn(boards.bowlerSeries, playerId),
                                   lifetimeStandingOn(boards.ringers, playerId),
                                   lifetimeStandingOn(boards.splits, playerId)};
}

} // namespace velmora
