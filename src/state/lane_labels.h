#pragma once
// The lanes a device covers, which scorer tablets share lanes, and the texts
// that describe a device's lanes. Pure: the club and the records are passed in.
#include <QList>
#include <QString>
#include <optional>

#include "models/club_models.h"

namespace velmora::lanes {

// The lanes a set of assignments covers: in a single-lane club the given
// lanes, in a lane-pair club both lanes of each pair; no repeats, sorted.
QList<int> lanesForScope(const BowlingClub& club, const QList<int>& lanePairs, const QList<int>& lanes);

struct SharedLanes {
    ClubDevice device;
    QList<int> lanes;
};
// The scorer tablets, other than `deviceId`, whose lanes meet the given
// scope, with the lanes they share; sorted by name ignoring case.
QList<SharedLanes> scorerDevicesSharingLanes(const BowlingClub& club, const QList<ClubDevice>& devices,
                                             const QString& deviceId, const QList<int>& lanePairs,
                                             const QList<int>& lanes);

// "lane 3", "lanes 3-4", "lanes 3, 5"
QString laneNumbersLabel(const QList<int>& lanes);

// "Shares lanes 3-4 with Tablet B; Shares lane 5 with Tablet C"; none for an
// admin device or a tablet that shares nothing.
std::optional<QString> deviceLaneOverlapNote(const BowlingClub& club, const QList<ClubDevice>& devices,
                                             const ClubDevice& device);

// A tablet's scope as a title: "Lane 3", "Lanes 3, 5", "Pair 2 (3-4)".
QString scorerLaneScopeLabel(const BowlingClub& club, const QList<int>& lanePairs, const QList<int>& lanes);
// Admin devices cover everything: "All configured lanes" / "All configured lane pairs".
QString deviceLaneScopeLabel(const BowlingClub& club, const ClubDevice& device);

} // namespace velmora::lanes
