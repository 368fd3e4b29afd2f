#pragma once
// Lane geometry and which lanes a device may score. Lane pair p covers lanes
// 2p - 1 and 2p; the admin device may score every lane, a scorer tablet its
// assigned lanes (single-lane club) or both lanes of its pairs. Pure.
#include <QList>
#include <QString>

#include "models/club_models.h"
#include "models/match_models.h"

namespace velmora::lanes {

// The pair a lane belongs to: lanes 5 and 6 are pair 3.
int pairOfLane(int lane);
// The values without repeats, ascending; the second keeps only those within
// low..high.
QList<int> distinctSorted(const QList<int>& values);
QList<int> distinctSortedWithin(const QList<int>& values, int low, int high);

// [1 .. n]
QList<int> allLanes(int numberOfLanes);
// [1 .. n / 2]
QList<int> allLanePairs(int numberOfLanes);
// The lanes 2p - 1 and 2p that lie within the club, in that order.
QList<int> lanesForPair(int numberOfLanes, int pair);

QList<int> accessibleLanes(const BowlingClub& club, const DeviceAccessConfig& access);
QList<int> accessibleLanePairs(const BowlingClub& club, const DeviceAccessConfig& access);
bool canAccessLanePair(const DeviceAccessConfig& access, int pair);

// The lane access the club's record of a device gives it (its mode and
// assigned lanes), for judging another device's writes by the same rules.
DeviceAccessConfig laneAccessOf(const ClubDevice& device);

// Exactly one pair: the first valid one (single-lane club: the pair of the
// first valid lane), 1 when none is valid. Lanes count as valid within the
// club and never beyond 24, pairs within the club and never beyond 12.
QList<int> normalizeAssignedLanePairs(const BowlingClub& club, const QList<int>& pairs,
                                      const QList<int>& assignedLanes = {});
// One lane (single-lane club) or the lanes of the one normalised pair.
QList<int> normalizeAssignedLanes(const BowlingClub& club, const QList<int>& lanes, const QList<int>& pairs);
// The access with its lane scope reduced to one pair and its lanes: the one
// rule for a device's own access, whoever sets it (its settings, the admin's
// record of it, a load, a new club).
DeviceAccessConfig normalizeLaneScope(const BowlingClub& club, DeviceAccessConfig access);
// The lanes the club's record of a device gives it, by that same rule: what
// the tablet scores, what the admin's record of it says and what the host
// lets it write agree, also once the club has fewer lanes than the record
// names.
DeviceAccessConfig deviceLaneScope(const BowlingClub& club, const ClubDevice& device);

// The lane a team bowls a game on: the lane side of its first frame, else
// team 1 on the odd lane and any other team on the even lane.
int laneNumberForTeam(const LeagueMatch& match, const MatchGame& game, const QString& teamId);

} // namespace velmora::lanes
