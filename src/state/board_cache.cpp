#include "state/board_cache.h"

#include <algorithm>

#include "data/async/background_pool.h"
#include "state/match_days.h"
#include "state/player_stats.h"

namespace velmora {

namespace {

bool sameList(const auto& a, const auto& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// What the standings, boards and bowler match lists read of a match; lists
// by their shared storage (see the header).
bool sameForBoards(const LeagueMatch& a, const LeagueMatch& b)
{
    return a.status == b.status && sameList(a.gameSets, b.gameSets) && a.id == b.id && a.date == b.date
           && a.leagueId == b.leagueId && a.team1Id == b.team1Id && a.team2Id == b.team2Id
           && sameList(a.team1LineupSlots, b.team1LineupSlots) && sameList(a.team2LineupSlots, b.team2LineupSlots)
           && sameList(a.team1LineupIds, b.team1LineupIds) && sameList(a.team2LineupIds, b.team2LineupIds);
}

// The lifetime walk reads of a team only its name: a roster or captain
// change (a bowler renamed re-sorts the roster) keeps the walk.
bool sameTeamNames(const RecordMap<Team>& a, const RecordMap<Team>& b)
{
    if (a.size() != b.size())
        return false;
    auto other = b.begin();
    for (const auto& [id, team] : a) {
        if (id != other->first || team.name != other->second.name)
            return false;
        ++other;
    }
    return true;
}

} // namespace

BoardCache::MatchesChange BoardCache::takeLiveChanges(const RecordMap<LeagueMatch>& matches)
{
    if (!m_filled || qsizetype(matches.size()) != m_matches.size())
        return MatchesChange::other;
    QList<qsizetype> changed;
    qsizetype i = 0;
    for (const auto& [id, match] : matches) {
        const LeagueMatch& kept = m_matches[i];
        if (!sameForBoards(match, kept)) {
            // Only completed matches count on the boards and standings.
            if (match.id != kept.id || match.status == MatchStatus::completed || kept.status == MatchStatus::completed)
                return MatchesChange::other;
            changed.append(i);
        }
        ++i;
    }
    if (changed.isEmpty())
        return MatchesChange::none;
    for (const qsizetype at : std::as_const(changed)) {
        const LeagueMatch& now = (matches.begin() + at)->second;
        if (now.date != m_matches[at].date)
            m_newestFirst.clear();
        m_matches[at] = now;
    }
    // A lineup or a ball may name another bowler.
    m_matchesByPlayer.clear();
    return MatchesChange::liveOnly;
}

void BoardCache::sync(const RecordMap<LeagueMatch>& matches, const RecordMap<Team>& teams,
                      const RecordMap<Player>& players, const Generations& generations)
{
    if (m_lifetimeWalkDue && m_lifetimeWalk.isFinished())
        startLifetimeWalk();
    if (m_filled && generations == m_generations)
        return;
    if (generations.matches != m_generations.matches || generations.matchups != m_generations.matchups)
        m_displayOrder.reset();
    // Only the maps written since are compared.
    const bool matchesWritten = !m_filled || generations.matches != m_generations.matches;
    const bool teamsWritten = !m_filled || generations.teams != m_generations.teams;
    const bool playersWritten = !m_filled || generations.players != m_generations.players;
    m_generations = generations;
    const MatchesChange change = matchesWritten ? takeLiveChanges(matches) : MatchesChange::none;
    if (change != MatchesChange::other && (!teamsWritten || sameTeamNames(teams, m_teams))) {
        const bool sameTeams = !teamsWritten || teams == m_teams;
        const bool samePlayers = !playersWritten || players == m_players;
        if (sameTeams && samePlayers)
            return;
        // League boards and standings read rosters, captains and names; the
        // walk over the matches and the bowlers' match lists do not.
        leagueBoards.clear();
        if (!sameTeams)
            standings.clear();
        if (!samePlayers)
            m_lifetimeNamed = false;
        m_teams = teams;
        m_players = players;
        return;
    }
    leagueBoards.clear();
    standings.clear();
    m_lifetime.reset();
    m_lifetimeNamed = false;
    m_newestFirst.clear();
    m_matchesByPlayer.clear();
    m_matches.clear();
    m_matches.reserve(qsizetype(matches.size()));
    for (const auto& [id, match] : matches)
        m_matches.append(match);
    m_teams = teams;
    m_players = players;
    m_filled = true;
    ++m_fill;
    if (m_lifetimeWanted)
        startLifetimeWalk();
}

void BoardCache::prepareLifetime()
{
    m_lifetimeWanted = true;
    if (!m_lifetime && !(m_lifetimeWalk.isValid() && m_lifetimeWalkFill == m_fill))
        startLifetimeWalk();
}

void BoardCache::startLifetimeWalk()
{
    m_lifetimeWalkDue = false;
    if (m_lifetimeWalk.isValid() && !m_lifetimeWalk.isFinished()) {
        // One walk at a time: a burst of changes starts one more walk once
        // this one is done, not one for each change.
        if (m_lifetimeWalkFill != m_fill)
            m_lifetimeWalkDue = true;
        return;
    }
    m_lifetimeWalk = {};
    if (!m_filled || m_lifetime)
        return;
    // Copies: the lists share their storage with the store's records, which
    // copy their own on the next write, so the worker reads data no one
    // writes.
    m_lifetimeWalkFill = m_fill;
    m_lifetimeWalk = PoolWork<std::shared_ptr<standings::LifetimeBoards>>::start(
        backgroundThreadPool(),
        [matches = m_matches, teams = m_teams, players = m_players]() -> std::shared_ptr<standings::LifetimeBoards> {
            try {
                auto boards = std::make_shared<standings::LifetimeBoards>(newestFirst(matches), teams);
                boards->setPlayers(players);
                boards->boards();
                return boards;
            } catch (...) {
                // Walked again on the page's ask.
                return nullptr;
            }
        });
}

const standings::LifetimeBoards& BoardCache::lifetime()
{
    m_lifetimeWanted = true;
    if (!m_lifetime && m_lifetimeWalk.isValid() && m_lifetimeWalkFill == m_fill) {
        // Waits for the rest of a walk under way; one the pool has not
        // started yet runs here.
        m_lifetime = m_lifetimeWalk.take();
        m_lifetimeWalk = {};
        // Named with the bowlers it was started with; named again below,
        // which only moves the bowlers renamed since.
        m_lifetimeNamed = false;
    }
    if (!m_lifetime) {
        m_lifetime = std::make_shared<standings::LifetimeBoards>(newestFirst(m_matches), m_teams);
        m_lifetimeNamed = false;
    }
    if (!m_lifetimeNamed) {
        m_lifetime->setPlayers(m_players);
        m_lifetimeNamed = true;
    }
    return *m_lifetime;
}

const QList<qsizetype>& BoardCache::matchesNaming(const RecordMap<LeagueMatch>& matches, const QString& playerId)
{
    const auto kept = m_matchesByPlayer.constFind(playerId);
    if (kept != m_matchesByPlayer.constEnd())
        return kept.value();
    if (m_newestFirst.isEmpty() && !m_matches.isEmpty()) {
        m_newestFirst.resize(m_matches.size());
        for (qsizetype i = 0; i < m_newestFirst.size(); ++i)
            m_newestFirst[i] = i;
        std::stable_sort(m_newestFirst.begin(), m_newestFirst.end(),
                         [&](qsizetype a, qsizetype b) { return m_matches[a].date > m_matches[b].date; });
    }
    QList<qsizetype> naming;
    for (const qsizetype i : m_newestFirst)
        if (playerstats::namesPlayer((matches.begin() + i)->second, playerId))
            naming.append(i);
    return m_matchesByPlayer.insert(playerId, std::move(naming)).value();
}

const QList<qsizetype>& BoardCache::displayOrder(const RecordMap<LeagueMatch>& matches,
                                                 const RecordMap<LeagueMatchup>& matchups)
{
    if (m_displayOrder)
        return *m_displayOrder;
    const MatchRefs shown = playerstats::displayMatchRefs(newestFirst(matches), matchups);
    QHash<const LeagueMatch*, qsizetype> positions;
    positions.reserve(qsizetype(matches.size()));
    qsizetype i = 0;
    for (const auto& [id, match] : matches)
        positions.insert(&match, i++);
    QList<qsizetype> order;
    order.reserve(shown.size());
    for (const LeagueMatch* match : shown)
        order.append(positions.value(match));
    return m_displayOrder.emplace(std::move(order));
}

} // namespace velmora
