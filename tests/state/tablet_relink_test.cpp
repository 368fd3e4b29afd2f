// A tablet killed, or one whose handshakes time out on a busy admin, links
// again while the admin still holds its earlier link. The admin must keep
// one link per tablet: every earlier one would get each relay too, and a
// tablet retrying its handshake would multiply the admin's work until the
// night stalls.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "data/lan_test_peers.h"
#include "state/lan_road_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;
using namespace velmora::lantest;

namespace {

// Whole lines received so far (sealed or not); the rest stays buffered.
int linesIn(RawTablet& peer)
{
    spin(1);
    return int(peer.buffer.count('\n'));
}

} // namespace

TEST(TabletRelink, TheAdminKeepsOnlyATabletsNewestLinkAndRelaysDownItAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    Device admin = runTask(startDevice(true, ports, folder.path(), secret));

    // The tablet's links as a killed-and-restarted tablet retrying its
    // handshake leaves them: each one open on the admin's side, never read.
    std::vector<std::unique_ptr<RawTablet>> given;
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto link = std::make_unique<RawTablet>(ports.sync);
        ASSERT_TRUE(link->connected);
        ASSERT_TRUE(link->handshake(kTabletId, secret, QDateTime::currentSecsSinceEpoch(), kClubId))
            << "attempt " << attempt;
        ASSERT_TRUE(link->nextOfType("snapshot", 10000).has_value()) << "attempt " << attempt;
        given.push_back(std::move(link));
    }
    auto current = std::make_unique<RawTablet>(ports.sync);
    ASSERT_TRUE(current->handshake(kTabletId, secret, QDateTime::currentSecsSinceEpoch(), kClubId));
    ASSERT_TRUE(current->nextOfType("snapshot", 10000).has_value());

    for (auto& link : given)
        EXPECT_TRUE(link->closedByPeer());
    EXPECT_EQ(admin.transport->authenticatedDeviceIds(), QStringList{kTabletId});

    // Balls scored on the admin reach the tablet's link once each, and none
    // goes down an earlier one.
    std::vector<int> before;
    for (auto& link : given)
        before.push_back(linesIn(*link));
    const QStringList marks{"3", "7", "9"};
    for (int row = 0; row < marks.size(); ++row) {
        const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(1, row + 1), *outcomeForMark(marks[row]));
        runTask(admin.store->recordAttempt(ball, 0, 0, row, kMatchId, kTeam1));
    }
    int changes = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            while (current->buffer.contains('\n')) {
                const auto envelope = current->nextEnvelope(10);
                if (envelope && envelopeText(*envelope, "type") == QLatin1String("mutation"))
                    ++changes;
            }
            return changes >= marks.size();
        },
        10000));
    spin(300);
    for (size_t i = 0; i < given.size(); ++i)
        EXPECT_EQ(linesIn(*given[i]), before[i]) << "earlier link " << i;

    EXPECT_TRUE(endDevice(admin));
}
