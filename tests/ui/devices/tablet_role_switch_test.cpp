// A scorer tablet that makes itself an admin device in its own settings
// changes only itself: the admin device still judges every change it sends
// by its proven device id and the lanes its record holds. Two stores, each
// with its real LAN transport, linked on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "state/lan_road_fixture.h"
#include "task_test_support.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using namespace velmora::lantest;
using velmora::testing::runTask;

namespace {

int attemptsRecorded(const LeagueMatch& match)
{
    int count = 0;
    for (const MatchGame& game : match.gameSets)
        for (const TeamGameScore& score : game.teamScores)
            for (const ScoreFrame& frame : score.frames)
                for (const BowlerAttempt& attempt : frame.attempts)
                    count += attempt.ball1Result.isEmpty() ? 0 : 1;
    return count;
}

} // namespace

TEST(TabletRoleSwitch, ATabletThatMakesItselfAdminStillWritesOnlyItsOwnLanes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    // Both devices also hold a match on lane pair 2 that the admin device scores.
    std::optional<LeagueMatch> other;
    const auto withPair2 = [&](bool admin) {
        AppSnapshot s = clubSnapshot(admin, ports);
        LeagueMatch match = s.matches.at(kMatchId);
        match.id = QStringLiteral("match-pair-2");
        match.lanePair = 2;
        match.ownerDeviceId.reset();
        s.matches.insert({match.id, match});
        other = match;
        return s;
    };
    Device admin = runTask(
        startClubDevice(withPair2(true), ports, folder.path(), QStringLiteral("admin.db"), {{kTabletId, secret}}));
    Device tablet = runTask(
        startClubDevice(withPair2(false), ports, folder.path(), QStringLiteral("tablet.db"), {{kTabletId, secret}}));
    ASSERT_TRUE(greeted(tablet));
    ASSERT_TRUE(
        waitUntil([&] { return admin.transport->authenticatedDeviceIds() == QStringList{kTabletId}; }, kBusyWaitMs));
    ASSERT_TRUE(tablet.store->matchRecords().count(other->id) == 1);
    const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("12")));

    // As a tablet of pair 1 it cannot even score pair 2 locally.
    runTask(tablet.store->recordAttempt(ball, 0, 0, 0, other->id, kTeam1));
    EXPECT_EQ(attemptsRecorded(tablet.store->matchRecords().at(other->id)), 0);

    // Its own settings make it an admin device: locally it now may. The
    // host's refusal may come back before the write's task ends here, so
    // what the tablet held is read from the refusal, not from its copy.
    DeviceAccessConfig access = tablet.store->deviceAccess();
    access.mode = DeviceMode::admin;
    runTask(tablet.store->saveDeviceAccess(access));
    ASSERT_TRUE(tablet.store->isAdminSession());
    runTask(tablet.store->recordAttempt(ball, 0, 0, 0, other->id, kTeam1));

    // A ball on its own pair, sent after it on the same link, arrives...
    runTask(tablet.store->recordAttempt(ball, 0, 0, 0, kMatchId, kTeam1));
    ASSERT_TRUE(
        waitUntil([&] { return attemptsRecorded(admin.store->matchRecords().at(kMatchId)) == 1; }, kBusyWaitMs));
    // ...and the ball on pair 2 is refused: the host read the lanes of the
    // tablet's record, not the mode it declared. The refusal counts the ball
    // the tablet had written, and leaves it the host's copy.
    ASSERT_TRUE(waitUntil([&] { return tablet.store->matchRefusal(other->id).has_value(); }, kBusyWaitMs));
    const match_ownership::Refusal refusal = *tablet.store->matchRefusal(other->id);
    EXPECT_EQ(refusal.what, match_ownership::Refusal::What::balls);
    EXPECT_EQ(refusal.balls, 1);
    EXPECT_EQ(refusal.why, match_refusals::Cause::lanes);
    EXPECT_EQ(refusal.lanePair, 2);
    EXPECT_EQ(attemptsRecorded(tablet.store->matchRecords().at(other->id)), 0);
    EXPECT_EQ(attemptsRecorded(admin.store->matchRecords().at(other->id)), 0);
    EXPECT_EQ(admin.store->deviceRecords().at(kTabletId).assignedLanePairs, QList<int>{1});
    EXPECT_EQ(attemptsRecorded(tablet.store->matchRecords().at(kMatchId)), 1) << "its own ball stays";

    EXPECT_TRUE(endDevice(tablet));
    EXPECT_TRUE(endDevice(admin));
}
