/*
 * Works out which lanes and pairs a device may score, and reduces an assignment to one lane or
 * pair that fits the club. In both, the club's lane assignment mode chooses the list that counts:
 * assignedLanes in a single-lane club, assignedLanePairs otherwise. The accessible functions keep
 * every usable entry, while the normalize functions pick one and fall back to 1. laneNumberForTeam
 * answers from the match instead. No state is kept between calls.
 */
#include "data/sync/lane_access.h"

#include <algorithm>

namespace velmora::lanes {

namespace {

// The club's lane and pair counts for validating an assignment, kept within
// 2..24 lanes and 1..12 pairs whatever the club says.
int clampedLaneCount(int numberOfLanes)
{
    return std::clamp(numberOfLanes, 2, 24);
}

int clampedPairCount(int numberOfLanes)
{
    // Integer division drops a last lane without a partner: 9 lanes make 4 pairs. A club of 1 lane
    // still gets 1 pair, and 40 lanes stop at 12.
    return std::clamp(numberOfLanes / 2, 1, 12);
}

bool isScorerTablet(const DeviceAccessConfig& access)
{
    return access.mode == DeviceMode::scorekeeper;
}

} // namespace

int pairOfLane(int lane)
{
    // Integer division brings both lanes together: lane 5 gives 4 / 2 + 1 = 3, and lane 6 gives 5
    // / 2 + 1 = 3.
    return (lane - 1) / 2 + 1;
}

QList<int> distinctSortedWithin(const QList<int>& values, int low, int high)
{
    QList<int> out;
    for (int v : values)
        if (v >= low && v <= high && !out.contains(v))
            out.append(v);
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> distinctSorted(const QList<int>& values)
{
    QList<int> out;
    for (int v : values)
        if (!out.contains(v))
            out.append(v);
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> allLanes(int numberOfLanes)
{
    QList<int> out;
    for (int lane = 1; lane <= numberOfLanes; ++lane)
        out.append(lane);
    return out;
}

QList<int> allLanePairs(int numberOfLanes)
{
    QList<int> out;
    for (int pair = 1; pair <= numberOfLanes / 2; ++pair)
        out.append(pair);
    return out;
}

QList<int> lanesForPair(int numberOfLanes, int pair)
{
    QList<int> out;
    // With 7 lanes, pair 4 gives lane 7 alone, because lane 8 is outside the club.
    for (int lane : {2 * pair - 1, 2 * pair})
        if (lane >= 1 && lane <= numberOfLanes)
            out.append(lane);
    return out;
}

QList<int> accessibleLanePairs(const BowlingClub& club, const DeviceAccessConfig& access)
{
    if (!isScorerTablet(access))
        return allLanePairs(club.numberOfLanes);
    if (club.laneAssignmentMode == LaneAssignmentMode::singleLane) {
        QList<int> pairs;
        for (int lane : access.assignedLanes)
            pairs.append(pairOfLane(lane));
        // Two lanes of one pair collapse here: in a club of 8 lanes, lanes 7, 3 and 4 become pairs
        // 4, 2, 2 and then 2, 4.
        pairs = distinctSortedWithin(pairs, 1, club.numberOfLanes / 2);
        return pairs.isEmpty() ? QList<int>{1} : pairs;
    }
    return distinctSorted(access.assignedLanePairs);
}

QList<int> accessibleLanes(const BowlingClub& club, const DeviceAccessConfig& access)
{
    if (!isScorerTablet(access))
        return allLanes(club.numberOfLanes);
    if (club.laneAssignmentMode == LaneAssignmentMode::singleLane) {
        const QList<int> lanes = distinctSortedWithin(access.assignedLanes, 1, club.numberOfLanes);
        return lanes.isEmpty() ? QList<int>{1} : lanes;
    }
    QList<int> lanes;
    // lanesForPair drops lanes beyond the club, so pairs 2 and 5 with 8 lanes leave lanes 3 and 4.
    for (int pair : accessibleLanePairs(club, access))
        lanes.append(lanesForPair(club.numberOfLanes, pair));
    return distinctSorted(lanes);
}

bool canAccessLanePair(const DeviceAccessConfig& access, int pair)
{
    return !isScorerTablet(access) || access.assignedLanePairs.contains(pair);
}

DeviceAccessConfig laneAccessOf(const ClubDevice& device)
{
    DeviceAccessConfig access;
    access.deviceId = device.id;
    access.mode = device.mode;
    access.assignedLanePairs = device.assignedLanePairs;
    access.assignedLanes = device.assignedLanes;
    return access;
}

QList<int> normalizeAssignedLanePairs(const BowlingClub& club, const QList<int>& pairs, const QList<int>& assignedLanes)
{
    if (club.laneAssignmentMode == LaneAssignmentMode::singleLane) {
        const QList<int> lanes = distinctSortedWithin(assignedLanes, 1, clampedLaneCount(club.numberOfLanes));
        // The list is sorted, so the lowest valid lane wins whatever the order of assignment: 6
        // and 3 give lane 3, hence pair 2.
        return {pairOfLane(lanes.isEmpty() ? 1 : lanes.first())};
    }
    const QList<int> valid = distinctSortedWithin(pairs, 1, clampedPairCount(club.numberOfLanes));
    return {valid.isEmpty() ? 1 : valid.first()};
}

QList<int> normalizeAssignedLanes(const BowlingClub& club, const QList<int>& lanes, const QList<int>& pairs)
{
    if (club.laneAssignmentMode == LaneAssignmentMode::singleLane) {
        const QList<int> valid = distinctSortedWithin(lanes, 1, clampedLaneCount(club.numberOfLanes));
        return {valid.isEmpty() ? 1 : valid.first()};
    }
    // The pair list holds exactly one entry, so first() has a value; the assigned lanes are not
    // passed because they count only in a single-lane club.
    return lanesForPair(club.numberOfLanes, normalizeAssignedLanePairs(club, pairs).first());
}

DeviceAccessConfig normalizeLaneScope(const BowlingClub& club, DeviceAccessConfig access)
{
    const QList<int> pairs = normalizeAssignedLanePairs(club, access.assignedLanePairs, access.assignedLanes);
    const QList<int> lanes = normalizeAssignedLanes(club, access.assignedLanes, access.assignedLanePairs);
    access.assignedLanePairs = pairs;
    access.assignedLanes = lanes;
    return access;
}

DeviceAccessConfig deviceLaneScope(const BowlingClub& club, const ClubDevice& device)
{
    return normalizeLaneScope(club, laneAccessOf(device));
}

int laneNumberForTeam(const LeagueMatch& match, const MatchGame& game, const QString& teamId)
{
    // Lane pair 3 gives odd lane 5, and the even lane is the one after it, 6.
    const int oddLane = 2 * match.lanePair - 1;
    for (const TeamGameScore& score : game.teamScores) {
        if (score.teamId != teamId)
            continue;
        if (!score.frames.isEmpty())
            return score.frames.first().laneSide == LaneSide::odd ? oddLane : oddLane + 1;
        // An entry without frames says nothing about the side, so the team's place in the match
        // decides below.
        break;
    }
    return teamId == match.team1Id ? oddLane : oddLane + 1;
}

} // namespace velmora::lanes
