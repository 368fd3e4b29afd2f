// Bowler statistics and match lists.
#include "state/app_store_private.h"

#include "models/record_support.h"
#include "state/board_cache.h"
#include "state/player_stats.h"

namespace velmora {

namespace {

// The store's matches that name the bowler, newest first, kept in the board
// cache while the matches stay the same.
MatchRefs namingRefs(BoardCache& cache, const RecordMap<LeagueMatch>& matches, const QString& playerId)
{
    // The list points into the given map instead of copying records, so use it up before the map
    // is written again.
    MatchRefs refs;
    // The cache answers with positions in the map's own order, not pointers: position 2 means the
    // third record of matches. This holds only for the map the positions were worked out from.
    const QList<qsizetype>& positions = cache.matchesNaming(matches, playerId);
    refs.reserve(positions.size());
    for (const qsizetype i : positions)
        refs.append(&(matches.begin() + i)->second);
    return refs;
}

} // namespace

PlayerStats AppStore::statsForPlayer(const QString& playerId, const std::optional<QString>& leagueId,
                                     const std::optional<QString>& season) const
{
    // Only the bowler's own matches are handed on; league and season are filtered further down,
    // with the leagues passed along for it.
    return playerstats::statsForPlayer(namingRefs(d->boardCache(), d->m_matches, playerId), playerId, leagueId, season,
                                       d->m_leagues);
}

QList<LeagueMatch> AppStore::matchesForPlayer(const QString& playerId, const std::optional<QString>& leagueId,
                                              const std::optional<QString>& season) const
{
    QList<LeagueMatch> list;
    // Filtering keeps the order of namingRefs(), so the answer is newest first too. The records
    // are copied, so the caller may keep the list across later writes.
    for (const LeagueMatch* match : namingRefs(d->boardCache(), d->m_matches, playerId))
        if (playerstats::matchMatchesFilters(*match, leagueId, season, d->m_leagues))
            list.append(*match);
    return list;
}

QList<LeagueMatch> AppStore::matchesForLeague(const QString& leagueId) const
{
    QList<LeagueMatch> list;
    // Unlike the bowler's list, this goes through all matches on each call and not through the
    // board cache.
    for (const LeagueMatch* match : playerstats::matchesForLeague(newestFirst(d->m_matches), leagueId))
        list.append(*match);
    return list;
}

QString AppStore::matchLeagueName(const LeagueMatch& match) const
{
    // The name stored with the match wins over the league's present name. A missing snapshot and
    // one of blanks, such as "  ", both trim to empty and fall back to the league.
    const QString snapshot = trimText(match.leagueNameSnapshot.value_or(QString()));
    return snapshot.isEmpty() ? leagueName(match.leagueId) : snapshot;
}

QList<LeagueMatch> AppStore::displayMatches(const std::optional<QList<LeagueMatch>>& source) const
{
    // A given list is used even when it is empty; only nullopt means the store's own matches.
    if (source)
        return playerstats::displayMatches(*source, d->m_matchups);
    QList<LeagueMatch> list;
    for (const LeagueMatch* match : displayMatchRefs())
        list.append(*match);
    return list;
}

MatchRefs AppStore::displayMatchRefs() const
{
    // The order comes from the cache as positions, which are turned into pointers into m_matches
    // below. The same rule holds as for namingRefs(): no write to the map while they are in use.
    const QList<qsizetype>& order = d->boardCache().displayOrder(d->m_matches, d->m_matchups);
    MatchRefs refs;
    refs.reserve(order.size());
    auto first = d->m_matches.begin();
    for (const qsizetype i : order)
        refs.append(&(first + i)->second);
    return refs;
}

bool AppStorePrivate::matchMatchesFilters(const LeagueMatch& match, const std::optional<QString>& leagueId,
                                          const std::optional<QString>& season) const
{
    return playerstats::matchMatchesFilters(match, leagueId, season, m_leagues);
}

// Copies of one match from several devices share this key; closeMatchOnTvs() relies on it to close
// them together.
QString AppStorePrivate::displayMatchKey(const LeagueMatch& match) const
{
    return playerstats::displayMatchKey(match);
}

bool AppStorePrivate::preferDisplayMatch(const LeagueMatch& candidate, const LeagueMatch& kept) const
{
    return playerstats::preferDisplayMatch(candidate, kept, m_matchups);
}

int AppStorePrivate::displayMatchPinfall(const LeagueMatch& match) const
{
    return playerstats::displayMatchPinfall(match);
}

} // namespace velmora
