// Standings and leaderboards: queries over the completed matches, walked from
// pointers into the store's own records and kept in the board cache (see there
// what each change forgets).
#include "state/app_store_private.h"

#include "state/board_cache.h"
#include "state/player_stats.h"
#include "state/standings.h"

namespace velmora {

BoardCache& AppStorePrivate::boardCache() const
{
    if (!m_boardCache)
        m_boardCache = std::make_shared<BoardCache>();
    // Synced on each request, before the cache is handed out, with the generation numbers showing
    // whether records have changed. Fetch the cache anew for each query; do not keep the reference
    // across a change.
    m_boardCache->sync(m_matches, m_teams, m_players,
                       {m_matches.generation(), m_teams.generation(), m_players.generation(), m_matchups.generation()});
    return *m_boardCache;
}

void AppStorePrivate::prepareBoards() const
{
    // initialize calls this near its end, unless the load failed, to do the lifetime work ahead of
    // the first query.
    boardCache().prepareLifetime();
}

QList<StandingRow> AppStore::standingsForLeague(const QString& leagueId) const
{
    BoardCache& cache = d->boardCache();
    QList<Team> teams = teamsForLeague(leagueId);
    const auto kept = cache.standings.constFind(leagueId);
    // Kept rows count only for an equal team list, order included; otherwise they are computed
    // again.
    if (kept != cache.standings.constEnd() && kept->first == teams)
        return kept->second;
    QList<StandingRow> rows =
        standings::leagueStandings(teams, playerstats::matchesForLeague(newestFirst(d->m_matches), leagueId));
    // teams is moved only now, after the computation has read it.
    cache.standings.insert(leagueId, {std::move(teams), rows});
    return rows;
}

LeagueLeaderboards AppStore::leagueLeaderboardsForLeague(const QString& leagueId) const
{
    BoardCache& cache = d->boardCache();
    const auto kept = cache.leagueBoards.constFind(leagueId);
    // Presence decides, not content, so a league whose boards came out empty is not computed again
    // on each call.
    if (kept != cache.leagueBoards.constEnd())
        return kept.value();
    LeagueLeaderboards boards = standings::leagueLeaderboards(
        playerstats::matchesForLeague(newestFirst(d->m_matches), leagueId), d->m_teams, d->m_players);
    cache.leagueBoards.insert(leagueId, boards);
    return boards;
}

QList<LeagueLeaderboardEntry> AppStore::lifetimePinfallLeaderboards() const
{
    return d->boardCache().lifetime().pinfall();
}

PlayerLeaderboards AppStore::lifetimePlayerLeaderboards() const
{
    return d->boardCache().lifetime().boards();
}

PlayerLifetimeStandings AppStore::lifetimeStandingsForPlayer(const QString& playerId) const
{
    return d->boardCache().lifetime().standingsFor(playerId);
}

} // namespace velmora
