// A pair scorecard in a club without a session host has no owner, so two
// devices may score its two lanes at once. Each one's copy crosses the
// other's on the LAN; neither may take the other's balls out.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/lan_test_peers.h"
#include "data/storage_test_support.h"
#include "state/lan_road_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;
using namespace velmora::lantest;

namespace {

// "<ball1>|<ball2>" of every row of frame 0 of game 0 for a team.
QStringList frameMarks(const AppStore& store, int team)
{
    QStringList marks;
    const auto found = store.matchRecords().find(kMatchId);
    if (found == store.matchRecords().end())
        return marks;
    for (const BowlerAttempt& a : found->second.gameSets[0].teamScores[team - 1].frames[0].attempts)
        marks.append(a.ball1Result + QLatin1Char('|') + a.ball2Result);
    return marks;
}

} // namespace

TEST(PairScorecardSync, TwoDevicesScoringTheTwoLanesOfOnePairKeepEachOthersBalls)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    Device admin = runTask(startDevice(true, ports, folder.path(), secret));
    Device tablet = runTask(startDevice(false, ports, folder.path(), secret));
    ASSERT_TRUE(greeted(tablet));

    // Lane 1 on the tablet, lane 2 on the admin, each ball entered on both
    // before either has heard of the other's.
    const QStringList first{"3", "5", "7", "8", "9", "4"};
    QStringList want1, want2;
    for (int row = 0; row < kLineupSize; ++row) {
        const BowlerAttempt b1 = buildFirstBallAttempt(bowlerId(1, row + 1), *outcomeForMark(first[row]));
        const BowlerAttempt b2 = buildFirstBallAttempt(bowlerId(2, row + 1), *outcomeForMark(first[5 - row]));
        QCoro::Task<> onTablet = tablet.store->recordAttempt(b1, 0, 0, row, kMatchId, kTeam1);
        QCoro::Task<> onAdmin = admin.store->recordAttempt(b2, 0, 0, row, kMatchId, kTeam2);
        runTask(std::move(onTablet));
        runTask(std::move(onAdmin));
        want1.append(first[row] + QLatin1Char('|'));
        want2.append(first[5 - row] + QLatin1Char('|'));
    }
    // Both devices and their LAN run in one process: on a loaded machine the
    // copies cross for many seconds before they agree.
    for (const AppStore* store : {admin.store.get(), tablet.store.get()}) {
        const bool same =
            waitUntil([&] { return frameMarks(*store, 1) == want1 && frameMarks(*store, 2) == want2; }, kBusyWaitMs);
        EXPECT_TRUE(same) << (store == admin.store.get() ? "admin" : "tablet") << ": "
                          << frameMarks(*store, 1).join(',').toStdString() << " / "
                          << frameMarks(*store, 2).join(',').toStdString();
    }

    EXPECT_TRUE(endDevice(tablet));
    EXPECT_TRUE(endDevice(admin));
}
