// A ball scored on a tablet right after it links to the admin device: the
// host's first snapshot was built before it read that ball, and installing
// it must not take the ball out of the tablet's own scorecard.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/lan_test_peers.h"
#include "state/lan_road_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;
using namespace velmora::lantest;

TEST(FirstSync, ABallScoredBeforeTheHostsFirstSnapshotArrivesStaysOnTheTablet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    RawHost host(ports.sync);
    Device tablet = runTask(startDevice(false, ports, folder.path(), secret));
    ASSERT_TRUE(host.accept());
    ASSERT_TRUE(host.acknowledge(secret, QStringLiteral("aesgcm1"), kClubId));
    ASSERT_TRUE(waitUntil([&] { return tablet.transport->hostProven(); }));
    // The host's club as it stood when it read the hello.
    AppSnapshot hostState = clubSnapshot(true, ports);

    const BowlerAttempt ball = buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("9")));
    runTask(tablet.store->recordAttempt(ball, 0, 0, 0, kMatchId, kTeam1));
    const auto firstBall = [&] {
        const LeagueMatch& match = tablet.store->matchRecords().at(kMatchId);
        const auto& attempts = match.gameSets[0].teamScores[0].frames[0].attempts;
        return attempts.isEmpty() ? QString() : attempts[0].ball1Result;
    };
    ASSERT_EQ(firstBall(), QStringLiteral("9"));
    std::optional<Json> sent;
    while ((sent = host.nextEnvelope()) && envelopeText(*sent, "type") != QLatin1String("mutation")) {
    }
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(envelopeText(field(*sent, "mutation"), "action"), "record-attempt");

    // The stale snapshot, with a second match so the test sees it applied.
    LeagueMatch other = hostState.matches.at(kMatchId);
    other.id = QStringLiteral("match-other");
    other.lanePair = 2;
    hostState.matches.insert({other.id, other});
    host.sendSealed(envelopeWith("snapshot", "snapshot", lan_records::snapshotToTransportJson(hostState)));
    ASSERT_TRUE(waitUntil([&] { return tablet.store->matchRecords().contains(other.id); }));
    EXPECT_EQ(firstBall(), QStringLiteral("9"));

    // Once the host shows the ball, its copies apply again.
    hostState.matches.insert_or_assign(kMatchId, tablet.store->matchRecords().at(kMatchId));
    host.sendSealed(envelopeWith("snapshot", "snapshot", lan_records::snapshotToTransportJson(hostState)));
    LeagueMatch renamed = hostState.matches.at(kMatchId);
    renamed.team1NameSnapshot = QStringLiteral("Pin Pals II");
    hostState.matches.insert_or_assign(kMatchId, renamed);
    host.sendSealed(envelopeWith("snapshot", "snapshot", lan_records::snapshotToTransportJson(hostState)));
    EXPECT_TRUE(waitUntil(
        [&] { return tablet.store->matchRecords().at(kMatchId).team1NameSnapshot == QLatin1String("Pin Pals II"); }));
    EXPECT_EQ(firstBall(), QStringLiteral("9"));

    EXPECT_TRUE(endDevice(tablet));
}
