// Lane access of this device: the store's members over lane_access.h.
#include "state/app_store_private.h"

#include "data/sync/lane_access.h"

namespace velmora {

QList<int> AppStore::allLanes() const
{
    // The lane count is read from the club at each call, so a changed number of lanes shows at
    // once.
    return lanes::allLanes(d->m_club.numberOfLanes);
}

QList<int> AppStore::allLanePairs() const
{
    return lanes::allLanePairs(d->m_club.numberOfLanes);
}

QList<int> AppStore::lanesForPair(int pair) const
{
    return lanes::lanesForPair(d->m_club.numberOfLanes, pair);
}

QList<int> AppStore::accessibleLanes() const
{
    return lanes::accessibleLanes(d->m_club, d->m_deviceAccess);
}

QList<int> AppStore::accessibleLanePairs() const
{
    return lanes::accessibleLanePairs(d->m_club, d->m_deviceAccess);
}

bool AppStore::canAccessLanePair(int pair) const
{
    // prepareMatchForWrite() and matchStartRefusal() both ask this, so it decides on new matches
    // and on writes to existing ones.
    return lanes::canAccessLanePair(d->m_deviceAccess, pair);
}

int AppStore::laneNumberForTeam(const LeagueMatch& match, const MatchGame& game, const QString& teamId) const
{
    return lanes::laneNumberForTeam(match, game, teamId);
}

// Here the pairs come first, in normalizeAssignedLanes() the lanes do. Both are QList<int>, so a
// call with the two swapped still compiles.
QList<int> AppStorePrivate::normalizeAssignedLanePairs(const QList<int>& pairs, const QList<int>& assignedLanes) const
{
    return lanes::normalizeAssignedLanePairs(m_club, pairs, assignedLanes);
}

QList<int> AppStorePrivate::normalizeAssignedLanes(const QList<int>& lanes, const QList<int>& pairs) const
{
    return lanes::normalizeAssignedLanes(m_club, lanes, pairs);
}

} // namespace velmora
