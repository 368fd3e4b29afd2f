#include "state/board_cache.h"

namespace velmora {

namespace {

// What the standings and boards read of a match; the games by their shared
// storage (see the header).
bool sameForBoards(const LeagueMatch& a, const LeagueMatch& b)
{
    return a.status == b.status && a.gameSets.constData() == b.gameSets.constData() &&
           a.gameSets.size() == b.gameSets.size() && a.id == b.id && a.date == b.date && a.leagueId == b.leagueId &&
           a.team1Id == b.team1Id && a.team2Id == b.team2Id;
}

} // namespace

bool BoardCache::sameRecords(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams,
                             const RecordMap<Player>& players) const
{
    if (!m_filled || qsizetype(matches.size()) != m_matches.size())
        return false;
    qsizetype i = 0;
    for (const auto& [id, match] : matches)
        if (!sameForBoards(match, m_matches[i++]))
            return false;
    return teams == m_teams && players == m_players;
}

void BoardCache::sync(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams,
                      const RecordMap<Player>& players)
{
    if (sameRecords(matches, teams, players))
        return;
    lifetimeBoards.reset();
    lifetimePinfall.reset();
    leagueBoards.clear();
    standings.clear();
    m_matches.clear();
    m_matches.reserve(qsizetype(matches.size()));
    for (const auto& [id, match] : matches)
        m_matches.append(match);
    m_teams = teams;
    m_players = players;
    m_filled = true;
}

} // namespace velmora
