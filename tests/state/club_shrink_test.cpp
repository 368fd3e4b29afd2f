// A club that shrinks below a tablet's pair: the tablet falls back to pair 1,
// the admin's record of it says the same, the admin takes the tablet's next
// ball there, and the tablet's live match on the pair that is gone is let
// go. Two stores over their own SQLite files with their real LAN transports,
// linked on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "data/lan_logger.h"
#include "data/lan_test_support.h"
#include "programs/live_road_setup.h"
#include "state/lan_road_fixture.h"
#include "task_test_support.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using namespace velmora::lantest;
using velmora::testing::runTask;

namespace {

const QString kLostPairMatch = QStringLiteral("match-pair-3");

// The live road's club with the tablet on pair 3, where it owns a live
// match; the match on pair 1 has no owner.
AppSnapshot tabletOnPairThree(bool admin, const Ports& ports)
{
    AppSnapshot s = clubSnapshot(admin, ports);
    ClubDevice& tablet = s.devices.at(kTabletId);
    tablet.assignedLanePairs = {3};
    tablet.assignedLanes = {5, 6};
    if (!admin) {
        s.deviceAccess.assignedLanePairs = {3};
        s.deviceAccess.assignedLanes = {5, 6};
    }
    LeagueMatch owned = s.matches.at(kMatchId);
    owned.id = kLostPairMatch;
    owned.lanePair = 3;
    owned.ownerDeviceId = kTabletId;
    owned.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    s.matches.insert({owned.id, owned});
    return s;
}

std::optional<QString> ownerOf(const AppStore& store, const QString& matchId)
{
    const auto found = store.matchRecords().find(matchId);
    return found == store.matchRecords().end() ? std::nullopt : found->second.ownerDeviceId;
}

// The first ball of team 1's first bowler in game 1, "" when none.
QString firstBall(const AppStore& store, const QString& matchId)
{
    const auto found = store.matchRecords().find(matchId);
    if (found == store.matchRecords().end())
        return QString();
    for (const TeamGameScore& score : found->second.gameSets[0].teamScores)
        if (score.teamId == kTeam1 && !score.frames.isEmpty() && !score.frames[0].attempts.isEmpty())
            return score.frames[0].attempts[0].ball1Result;
    return QString();
}

void closeAll(std::initializer_list<Device*> devices)
{
    QList<QFuture<std::optional<QString>>> closings;
    for (Device* device : devices) {
        device->store->dispose();
        closings.append(device->store->closed());
    }
    EXPECT_TRUE(waitUntil(
        [&] { return std::all_of(closings.begin(), closings.end(), [](const auto& c) { return c.isFinished(); }); },
        kBusyWaitMs));
}

} // namespace

TEST(ClubShrink, ATabletOnARemovedPairScoresPairOneAndItsMatchThereIsLetGo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    const QHash<QString, QString> secrets{{kTabletId, DevicePairing::newSecret()}};
    Device admin = runTask(
        startClubDevice(tabletOnPairThree(true, ports), ports, folder.path(), QStringLiteral("admin.db"), secrets));
    Device tablet = runTask(
        startClubDevice(tabletOnPairThree(false, ports), ports, folder.path(), QStringLiteral("tablet.db"), secrets));
    ASSERT_TRUE(
        waitUntil([&] { return admin.transport->authenticatedDeviceIds() == QStringList{kTabletId}; }, kBusyWaitMs));
    ASSERT_TRUE(waitUntil([&] { return tablet.transport->hostProven(); }, kBusyWaitMs));
    LanLogCapture log;

    // The club now has two lane pairs.
    BowlingClub smaller = admin.store->club();
    smaller.numberOfLanes = 4;
    runTask(admin.store->saveClub(smaller));

    // One answer on every side: pair 1.
    const ClubDevice record = admin.store->deviceRecords().at(kTabletId);
    EXPECT_EQ(record.assignedLanePairs, QList<int>{1});
    EXPECT_EQ(record.assignedLanes, (QList<int>{1, 2}));
    EXPECT_EQ(admin.store->deviceLaneScopeLabel(record), QStringLiteral("Pair 1 (1-2)"));
    ASSERT_TRUE(
        waitUntil([&] { return tablet.store->deviceAccess().assignedLanePairs == QList<int>{1}; }, kBusyWaitMs));
    EXPECT_TRUE(tablet.store->canAccessLanePair(1));
    EXPECT_FALSE(tablet.store->canAccessLanePair(3));

    // The match on the pair that is gone is no one's any more.
    EXPECT_EQ(ownerOf(*admin.store, kLostPairMatch), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !ownerOf(*tablet.store, kLostPairMatch); }, kBusyWaitMs));

    // The tablet's next ball, on pair 1, is the club's.
    const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("7")));
    runTask(tablet.store->recordAttempt(ball, 0, 0, 0, kMatchId, kTeam1));
    ASSERT_EQ(firstBall(*tablet.store, kMatchId), QStringLiteral("7"));
    EXPECT_TRUE(waitUntil([&] { return firstBall(*admin.store, kMatchId) == QStringLiteral("7"); }, kBusyWaitMs))
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(firstBall(*tablet.store, kMatchId), QStringLiteral("7")) << "not taken back";
    EXPECT_FALSE(log.contains(QStringLiteral("is on a lane this tablet is not assigned to")))
        << log.lines().join('\n').toStdString();

    closeAll({&tablet, &admin});
}
