// Lane geometry and this device's lane access, as tables of cases.
#include <gtest/gtest.h>

#include "data/sync/lane_access.h"

using namespace velmora;

namespace {

// Checks the arithmetic between lanes and lane pairs and what a device may score with its
// assignments. The two helpers build a club and a scorekeeper tablet, and the tables pass them to
// the lanes functions. Whether the club assigns by pair or by single lane decides which of a
// tablet's two lists counts; the other is ignored or derived. The last test maps a team to its
// lane through the side it plays on.
BowlingClub laneAccessClub(int lanes, LaneAssignmentMode mode)
{
    BowlingClub c = BowlingClub::empty();
    c.numberOfLanes = lanes;
    c.laneAssignmentMode = mode;
    return c;
}

DeviceAccessConfig laneAccessTablet(QList<int> pairs, QList<int> lanes)
{
    DeviceAccessConfig access;
    access.mode = DeviceMode::scorekeeper;
    access.assignedLanePairs = pairs;
    access.assignedLanes = lanes;
    return access;
}

// Pair p covers lanes 2p-1 and 2p, so pair 4 is lanes 7 and 8. In a club of 7 lanes that pair
// keeps lane 7 alone, and with 6 lanes it has none. The list of pairs counts full pairs, so 7
// lanes give three and the odd last lane is in none of them.
TEST(LaneAccess, Geometry)
{
    EXPECT_EQ(lanes::allLanes(4), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(lanes::allLanePairs(12), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lanes::allLanePairs(7), (QList<int>{1, 2, 3}));
    EXPECT_EQ(lanes::lanesForPair(12, 4), (QList<int>{7, 8}));
    EXPECT_EQ(lanes::lanesForPair(7, 4), (QList<int>{7}));
    EXPECT_EQ(lanes::lanesForPair(6, 4), (QList<int>{}));
}

TEST(LaneAccess, WhatThisDeviceMayScore)
{
    struct Case {
        const char* name;
        BowlingClub club;
        DeviceAccessConfig access;
        QList<int> lanes;
        QList<int> pairs;
    };
    DeviceAccessConfig admin;
    // An assignment left on an admin device must not narrow what it may score.
    admin.assignedLanePairs = {2};
    // Results come back sorted and without duplicates. In single-lane mode the pairs follow from
    // the lanes: lanes 3 and 5 give pairs 2 and 3, whatever pairs are assigned. When no assigned
    // lane is left in the club, as with 7 and 9 of 4, the tablet falls back to lane 1.
    const Case cases[] = {
        {"admin scores every lane",
         laneAccessClub(6, LaneAssignmentMode::lanePair),
         admin,
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3}},
        {"pair tablet", laneAccessClub(12, LaneAssignmentMode::lanePair), laneAccessTablet({4}, {1}), {7, 8}, {4}},
        {"pair tablet, pairs unsorted",
         laneAccessClub(12, LaneAssignmentMode::lanePair),
         laneAccessTablet({5, 2, 5}, {}),
         {3, 4, 9, 10},
         {2, 5}},
        {"single-lane tablet",
         laneAccessClub(12, LaneAssignmentMode::singleLane),
         laneAccessTablet({1}, {5, 3, 5}),
         {3, 5},
         {2, 3}},
        {"single-lane tablet beyond a shrunk club",
         laneAccessClub(4, LaneAssignmentMode::singleLane),
         laneAccessTablet({4}, {7, 9}),
         {1},
         {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lanes::accessibleLanes(c.club, c.access), c.lanes) << c.name;
        EXPECT_EQ(lanes::accessibleLanePairs(c.club, c.access), c.pairs) << c.name;
    }
    EXPECT_TRUE(lanes::canAccessLanePair(laneAccessTablet({4}, {}), 4));
    EXPECT_FALSE(lanes::canAccessLanePair(laneAccessTablet({4}, {}), 3));
    // No club is passed here, so pair 9 is not held against a lane count.
    EXPECT_TRUE(lanes::canAccessLanePair(admin, 9));
}

// Normalising cuts a tablet down to one pair and makes both lists agree. By pair, {9, 4} in 12
// lanes drops 9, as there are six pairs, and gives pair 4 with lanes 7 and 8. By single lane, {9,
// 3} gives lane 3 and its pair 2.
TEST(LaneAccess, NormalisedScopeIsOnePairAndItsLanes)
{
    struct Case {
        const char* name;
        BowlingClub club;
        QList<int> pairs, lanes;
        QList<int> wantPairs, wantLanes;
    };
    const Case cases[] = {
        {"single-lane club of 4", laneAccessClub(4, LaneAssignmentMode::singleLane), {1}, {5, 3}, {2}, {3}},
        {"lane-pair club of 12", laneAccessClub(12, LaneAssignmentMode::lanePair), {9, 4}, {1, 2}, {4}, {7, 8}},
        {"nothing valid: pair 1", laneAccessClub(12, LaneAssignmentMode::lanePair), {0, 30}, {}, {1}, {1, 2}},
        {"nothing valid: lane 1", laneAccessClub(6, LaneAssignmentMode::singleLane), {3}, {}, {1}, {1}},
        {"odd club, last pair", laneAccessClub(7, LaneAssignmentMode::lanePair), {3}, {}, {3}, {5, 6}},
        {"single-lane club of 12", laneAccessClub(12, LaneAssignmentMode::singleLane), {5}, {9, 3}, {2}, {3}},
        {"lanes beyond the club: lane 1", laneAccessClub(12, LaneAssignmentMode::singleLane), {}, {99}, {1}, {1}},
    };
    for (const Case& c : cases) {
        const DeviceAccessConfig out = lanes::normalizeLaneScope(c.club, laneAccessTablet(c.pairs, c.lanes));
        EXPECT_EQ(out.assignedLanePairs, c.wantPairs) << c.name;
        EXPECT_EQ(out.assignedLanes, c.wantLanes) << c.name;
    }
}

// Pair 3 is lanes 5 and 6, odd side first. The side stored in the game's score decides: t1 is
// listed first in the swapped game but marked even, so it plays on 6.
TEST(LaneAccess, LaneOfATeam)
{
    LeagueMatch match;
    match.team1Id = QStringLiteral("t1");
    match.team2Id = QStringLiteral("t2");
    match.lanePair = 3;
    MatchGame swapped;
    swapped.teamScores = {TeamGameScore::empty(LaneSide::even, QStringLiteral("t1")),
                          TeamGameScore::empty(LaneSide::odd, QStringLiteral("t2"))};
    EXPECT_EQ(lanes::laneNumberForTeam(match, swapped, QStringLiteral("t2")), 5);
    EXPECT_EQ(lanes::laneNumberForTeam(match, swapped, QStringLiteral("t1")), 6);
    // Without team scores to read a side from, team 1 takes the odd lane and team 2 the even one.
    const MatchGame empty;
    EXPECT_EQ(lanes::laneNumberForTeam(match, empty, QStringLiteral("t1")), 5);
    EXPECT_EQ(lanes::laneNumberForTeam(match, empty, QStringLiteral("t2")), 6);
    EXPECT_EQ(lanes::laneNumberForTeam(match, MatchGame::initial(0, QStringLiteral("t1"), QStringLiteral("t2")),
                                       QStringLiteral("t1")),
              5);
}

} // namespace
