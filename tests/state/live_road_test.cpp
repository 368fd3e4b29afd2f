// The main road of the club with real parts: a ball scored on a scorer
// tablet (its own process, its own store) reaches the admin device's store
// over the encrypted LAN link and shows on the admin's TV page over HTTP;
// a ball the admin scores reaches the tablet's store.
#include <gtest/gtest.h>

#include <QProcess>

#include "child_folder.h"
#include "state/lan_road_fixture.h"
#include "state/road_tablet_process.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;
using namespace velmora::lantest;

namespace {

using TabletProcess = velmora::testing::RoadTabletProcess;

} // namespace

TEST(LiveRoad, ABallTravelsFromTabletToTheTvAndBack)
{
    velmora::testing::ChildFolder folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    const QString secret = DevicePairing::newSecret();

    Device admin = runTask(startDevice(true, ports, folder.path(), secret));
    ASSERT_TRUE(admin.transport->isHost());
    ASSERT_TRUE(admin.store->isTvDisplayServerAvailable())
        << admin.store->tvDisplayAvailabilityMessage()->toStdString();

    TabletProcess tablet;
    tablet.start(ports, folder, secret);
    ASSERT_TRUE(tablet.waitForLine(QStringLiteral("started"), 20000)) << tablet.lines.join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return tablet.ask(QStringLiteral("linked")) == QLatin1String("linked yes"); }, 20000));
    EXPECT_EQ(admin.transport->authenticatedDeviceIds(), QStringList{kTabletId});

    // Before the ball the lane shows the live match with an empty row.
    EXPECT_EQ(tvTurn(ports.tv, 0, 0), QString());
    const Json before = Json::parse(httpGetBody(ports.tv, "/api/lane/lane_1").toStdString());
    EXPECT_EQ(before["matchId"], Json(kMatchId));
    EXPECT_EQ(before["team"]["teamName"], Json("Pin Pals"));

    // The tablet's first ball of bowler 1 in frame 1 reaches the admin's TV.
    ASSERT_EQ(tablet.ask(QStringLiteral("ball 0 0 0 12 1")), QStringLiteral("done"));
    ASSERT_TRUE(waitUntil([&] { return tvTurn(ports.tv, 0, 0) == QLatin1String("12|"); }, 10000))
        << tvTurn(ports.tv, 0, 0).toStdString();
    // It reached the admin's store and was saved there.
    const LeagueMatch& atAdmin = admin.store->matchRecords().at(kMatchId);
    EXPECT_EQ(atAdmin.gameSets[0].teamScores[0].frames[0].attempts[0].ball1Result, QStringLiteral("12"));

    // The admin scores the second ball of that turn; the tablet's store has it.
    const BowlerAttempt second = buildSecondBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("9")));
    runTask(admin.store->recordAttempt(second, 0, 0, 0, kMatchId, kTeam1));
    EXPECT_EQ(tvTurn(ports.tv, 0, 0), QStringLiteral("12|9"));
    ASSERT_TRUE(
        waitUntil([&] { return tablet.ask(QStringLiteral("show 0 1 0 0")) == QLatin1String("attempt 12|9|2"); }, 10000))
        << tablet.lines.join('\n').toStdString();

    tablet.finish();
    EXPECT_EQ(tablet.process.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(endDevice(admin));
}
