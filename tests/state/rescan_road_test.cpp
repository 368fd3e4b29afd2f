// A tablet that lost its network mid-match keeps scoring, then scans its
// setup QR again. The balls it could not send survive the new package and
// reach the admin device and its TV page once the new link is up. Two
// stores with their real LAN transports, the admin's TV server, all on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/lan_logger.h"
#include "state/lan_road_fixture.h"
#include "task_test_support.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using namespace velmora::lantest;
using velmora::testing::runTask;

namespace {

QString firstBall(const LeagueMatch& match, int row)
{
    const auto& attempts = match.gameSets[0].teamScores[0].frames[0].attempts;
    return row < attempts.size() ? attempts[row].ball1Result : QString();
}

// The club linked, then the tablet loses its network mid-match and scores
// three balls it cannot send.
struct OfflineClub {
    QTemporaryDir folder;
    Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    Device admin;
    Device tablet;
    const QStringList marks{QStringLiteral("12"), QStringLiteral("9"), QStringLiteral("7")};

    void start()
    {
        ASSERT_TRUE(folder.isValid());
        const QString secret = DevicePairing::newSecret();
        admin = runTask(startDevice(true, ports, folder.path(), secret));
        tablet = runTask(startDevice(false, ports, folder.path(), secret));
        ASSERT_TRUE(waitUntil([&] { return tablet.transport->hostProven(); }, 20000));
        runTask(tablet.transport->close());
        ASSERT_FALSE(tablet.transport->isConnected());
        for (int row = 0; row < marks.size(); ++row) {
            const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(1, row + 1), *outcomeForMark(marks[row]));
            runTask(tablet.store->recordAttempt(ball, 0, 0, row, kMatchId, kTeam1));
        }
        // Nothing could leave: the three changes wait, in order.
        ASSERT_EQ(tablet.store->unsentMutations().size(), 3);
    }
    ~OfflineClub()
    {
        EXPECT_TRUE(endDevice(tablet));
        EXPECT_TRUE(endDevice(admin));
    }
};

} // namespace

TEST(RescanRoad, BallsScoredOfflineSurviveANewSetupPackage)
{
    OfflineClub club;
    ASSERT_NO_FATAL_FAILURE(club.start());
    Device& admin = club.admin;
    Device& tablet = club.tablet;
    const QStringList& marks = club.marks;

    // The tablet scans the admin's setup QR again. Its host address changes
    // (tests keep to 127.0.0.1, so to none: the admin device is then found
    // by its adverts), which starts a new link.
    const QString package = runTask(admin.store->buildProvisioningPackage(kTabletId));
    const std::optional<QString> setupBefore = tablet.store->lastSetupReceivedAt();
    runTask(tablet.store->importProvisioningPackage(package, std::nullopt));
    EXPECT_FALSE(tablet.store->deviceAccess().lanHostAddress.has_value());
    // The package's club is installed, the tablet's balls stay on its sheet.
    for (int row = 0; row < marks.size(); ++row)
        EXPECT_EQ(firstBall(tablet.store->matchRecords().at(kMatchId), row), marks[row]);

    // Over the new link they reach the admin device and its TV page.
    ASSERT_TRUE(waitUntil([&] { return firstBall(admin.store->matchRecords().at(kMatchId), 2) == marks[2]; }, 20000));
    for (int row = 0; row < marks.size(); ++row) {
        EXPECT_EQ(firstBall(admin.store->matchRecords().at(kMatchId), row), marks[row]);
        EXPECT_EQ(tvTurn(club.ports.tv, 0, row), marks[row] + QLatin1Char('|'));
    }
    EXPECT_TRUE(tablet.store->unsentMutations().isEmpty());
    // The host's first snapshot on the new link, built before it read the
    // balls, did not take them off the tablet: read once the greeting that
    // carries it (the snapshot, then the setup) is in, not before.
    ASSERT_TRUE(greeted(tablet, setupBefore));
    for (int row = 0; row < marks.size(); ++row)
        EXPECT_EQ(firstBall(tablet.store->matchRecords().at(kMatchId), row), marks[row]);
}

TEST(RescanRoad, ThePackagesBallsOfTheOtherLaneJoinTheTabletsOwnOnItsSheet)
{
    OfflineClub club;
    ASSERT_NO_FATAL_FAILURE(club.start());
    Device& admin = club.admin;
    Device& tablet = club.tablet;

    // Meanwhile the admin device scores the other lane of the pair.
    const BowlerAttempt other = buildFirstBallAttempt(bowlerId(2, 1), *outcomeForMark(QStringLiteral("5")));
    runTask(admin.store->recordAttempt(other, 0, 0, 0, kMatchId, kTeam2));
    const QString package = runTask(admin.store->buildProvisioningPackage(kTabletId));
    runTask(tablet.store->importProvisioningPackage(package, std::nullopt));

    // Both lanes' balls are on the tablet's sheet before any link is up.
    const LeagueMatch& sheet = tablet.store->matchRecords().at(kMatchId);
    for (int row = 0; row < club.marks.size(); ++row)
        EXPECT_EQ(firstBall(sheet, row), club.marks[row]);
    EXPECT_EQ(sheet.gameSets[0].teamScores[1].frames[0].attempts.value(0).ball1Result, QStringLiteral("5"));
}

TEST(RescanRoad, BallsOnLanesTheNewPackageTakesAwayAreRefusedByTheHost)
{
    OfflineClub club;
    ASSERT_NO_FATAL_FAILURE(club.start());
    Device& admin = club.admin;
    Device& tablet = club.tablet;
    LanLogCapture log;

    // Meanwhile the admin device gave the tablet lane pair 2.
    ClubDevice record = admin.store->deviceRecords().at(kTabletId);
    record.assignedLanePairs = {2};
    record.assignedLanes = {3, 4};
    runTask(admin.store->updatePlannedDevice(record));
    const QString package = runTask(admin.store->buildProvisioningPackage(kTabletId));
    runTask(tablet.store->importProvisioningPackage(package, std::nullopt));
    EXPECT_EQ(tablet.store->deviceAccess().assignedLanePairs, QList<int>{2});
    // The tablet shows the admin's copy of a match it no longer scores...
    EXPECT_EQ(firstBall(tablet.store->matchRecords().at(kMatchId), 0), QString());

    // ...and its late balls still go, for the host to judge: it refuses
    // them and says so.
    ASSERT_TRUE(
        waitUntil([&] { return log.contains(QStringLiteral("is on a lane this tablet is not assigned to")); }, 20000))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Ignored \"mutation\" from deviceId=\"device-tablet\"")));
    EXPECT_EQ(firstBall(admin.store->matchRecords().at(kMatchId), 0), QString());
    // The tablet counts its balls as sent once its own send ends, which may
    // be after the host has already judged them.
    EXPECT_TRUE(waitUntil([&] { return tablet.store->unsentMutations().isEmpty(); }, 20000));
}
