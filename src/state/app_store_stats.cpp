// Bowler statistics and match lists.
#include "state/app_store.h"

#include "state/player_stats.h"

namespace velmora {

PlayerStats AppStore::statsForPlayer(const QString& playerId, const std::optional<QString>& leagueId,
                                     const std::optional<QString>& season) const
{
    return playerstats::statsForPlayer(matches(), playerId, leagueId, season, m_leagues);
}

QList<LeagueMatch> AppStore::matchesForPlayer(const QString& playerId, const std::optional<QString>& leagueId,
                                              const std::optional<QString>& season) const
{
    return playerstats::matchesForPlayer(matches(), playerId, leagueId, season, m_leagues);
}

QList<LeagueMatch> AppStore::matchesForLeague(const QString& leagueId) const
{
    return playerstats::matchesForLeague(matches(), leagueId);
}

QList<LeagueMatch> AppStore::displayMatches(const std::optional<QList<LeagueMatch>>& source) const
{
    return playerstats::displayMatches(source ? *source : matches(), m_matchups);
}

bool AppStore::matchMatchesFilters(const LeagueMatch& match, const std::optional<QString>& leagueId,
                                   const std::optional<QString>& season) const
{
    return playerstats::matchMatchesFilters(match, leagueId, season, m_leagues);
}

QString AppStore::displayMatchKey(const LeagueMatch& match) const { return playerstats::displayMatchKey(match); }

bool AppStore::preferDisplayMatch(const LeagueMatch& candidate, const LeagueMatch& kept) const
{
    return playerstats::preferDisplayMatch(candidate, kept, m_matchups);
}

int AppStore::displayMatchPinfall(const LeagueMatch& match) const { return playerstats::displayMatchPinfall(match); }

} // namespace velmora
