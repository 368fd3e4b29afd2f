// Lane scopes of devices, shared lanes and lane texts.
#include "state/lane_labels.h"

#include <algorithm>

#include "data/sync/lane_access.h"

namespace velmora::lanes {

namespace {

QString joined(const QList<int>& values, const QString& separator)
{
    QStringList parts;
    parts.reserve(values.size());
    for (int value : values)
        parts.append(QString::number(value));
    return parts.join(separator);
}

// The lane numbers come from lanesForPair, which is given the club's lane count: pair 2 on lanes 3
// and 4 reads "Pair 2 (3-4)".
QString pairLabel(const BowlingClub& club, int pair)
{
    return QStringLiteral("Pair ") + QString::number(pair) + QStringLiteral(" (")
           + joined(lanesForPair(club.numberOfLanes, pair), QStringLiteral("-")) + QLatin1Char(')');
}

} // namespace

// The club's mode alone decides which list counts. The other list is ignored even when it is
// filled, so assignments left from the other mode have no effect.
QList<int> lanesForScope(const BowlingClub& club, const QList<int>& lanePairs, const QList<int>& lanes)
{
    if (club.laneAssignmentMode == LaneAssignmentMode::singleLane)
        return distinctSorted(lanes);
    QList<int> covered;
    for (int pair : lanePairs)
        covered.append(lanesForPair(club.numberOfLanes, pair));
    return distinctSorted(covered);
}

QList<SharedLanes> scorerDevicesSharingLanes(const BowlingClub& club, const QList<ClubDevice>& devices,
                                             const QString& deviceId, const QList<int>& lanePairs,
                                             const QList<int>& lanes)
{
    const QList<int> scope = lanesForScope(club, lanePairs, lanes);
    QList<SharedLanes> sharing;
    for (const ClubDevice& other : devices) {
        // The device is skipped by id, since it would otherwise share every lane of its own scope
        // with itself. Devices in other modes are not compared at all.
        if (other.id == deviceId || other.mode != DeviceMode::scorekeeper)
            continue;
        QList<int> shared;
        // The other tablet's scope is resolved under the same club mode, and its lanes are then
        // kept where they meet ours. With lanes 3-4 here and pairs 2 and 3 (lanes 3 to 6) there,
        // the shared list is 3, 4.
        for (int lane : lanesForScope(club, other.assignedLanePairs, other.assignedLanes))
            if (scope.contains(lane))
                shared.append(lane);
        if (!shared.isEmpty())
            sharing.append({other, shared});
    }
    // Stable, so tablets whose names differ only in case keep the order of the device list.
    std::stable_sort(sharing.begin(), sharing.end(), [](const SharedLanes& a, const SharedLanes& b) {
        return a.device.name.toLower() < b.device.name.toLower();
    });
    return sharing;
}

QString laneNumbersLabel(const QList<int>& lanes)
{
    if (lanes.size() == 1)
        return QStringLiteral("lane ") + QString::number(lanes.first());
    // Only two neighbouring lanes in ascending order become a range. Three in a row are listed: 3,
    // 4, 5 gives "lanes 3, 4, 5".
    if (lanes.size() == 2 && lanes[1] == lanes[0] + 1)
        return QStringLiteral("lanes ") + QString::number(lanes[0]) + QLatin1Char('-') + QString::number(lanes[1]);
    return QStringLiteral("lanes ") + joined(lanes, QStringLiteral(", "));
}

std::optional<QString> deviceLaneOverlapNote(const BowlingClub& club, const QList<ClubDevice>& devices,
                                             const ClubDevice& device)
{
    if (device.mode != DeviceMode::scorekeeper)
        return std::nullopt;
    // Passing the device's own id keeps the record in the list from being reported as sharing with
    // itself.
    const QList<SharedLanes> sharing =
        scorerDevicesSharingLanes(club, devices, device.id, device.assignedLanePairs, device.assignedLanes);
    if (sharing.isEmpty())
        return std::nullopt;
    QStringList notes;
    for (const SharedLanes& entry : sharing)
        notes.append(QStringLiteral("Shares ") + laneNumbersLabel(entry.lanes) + QStringLiteral(" with ")
                     + entry.device.name);
    return notes.join(QStringLiteral("; "));
}

QString scorerLaneScopeLabel(const BowlingClub& club, const QList<int>& lanePairs, const QList<int>& lanes)
{
    if (club.laneAssignmentMode == LaneAssignmentMode::singleLane) {
        const QList<int> valid = distinctSortedWithin(lanes, 1, club.numberOfLanes);
        // The fallback is text only: for an empty list this reads "Lane 1", while lanesForScope
        // covers no lane.
        if (valid.isEmpty())
            return QStringLiteral("Lane 1");
        if (valid.size() == 1)
            return QStringLiteral("Lane ") + QString::number(valid.first());
        return QStringLiteral("Lanes ") + joined(valid, QStringLiteral(", "));
    }
    // Pairs are numbered from 1, so the number of pairs is also the highest valid pair.
    const QList<int> pairs = distinctSortedWithin(lanePairs, 1, allLanePairs(club.numberOfLanes).size());
    if (pairs.isEmpty())
        return pairLabel(club, 1);
    QStringList labels;
    for (int pair : pairs)
        labels.append(pairLabel(club, pair));
    return labels.join(QStringLiteral(", "));
}

QString deviceLaneScopeLabel(const BowlingClub& club, const ClubDevice& device)
{
    // An admin device's own assignments are not read; only the wording follows the club's mode.
    if (device.mode == DeviceMode::admin)
        return club.laneAssignmentMode == LaneAssignmentMode::singleLane ? QStringLiteral("All configured lanes")
                                                                         : QStringLiteral("All configured lane pairs");
    return scorerLaneScopeLabel(club, device.assignedLanePairs, device.assignedLanes);
}

} // namespace velmora::lanes
