// A tablet that moves itself off a pair lets go of its live matches there,
// and the admin takes a tablet's release only while the match is on the
// tablet's lanes: the releases must reach the admin before the move, also
// when a send is under way and the tablet restarts before it ends.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>

#include "data/lan_test_support.h"
#include "state/file_store_fixture.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;
using velmora::lantest::waitUntil;

// Names of its own: a unity batch shares one translation unit.
namespace move_release_order_test {

const QString kTabletId = QStringLiteral("device-tablet");
const QString kAdminId = QStringLiteral("device-admin");
const QByteArray kKey(32, '\x0c');

// A tablet of pair 1 that owns the live match there.
AppSnapshot tabletOnPairOne(const LeagueMatch& owned)
{
    AppSnapshot s = withDevices(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, kTabletId),
                                {kTabletId, kAdminId});
    s.devices.at(kAdminId).mode = DeviceMode::admin;
    s.devices.at(kTabletId).assignedLanePairs = {1};
    s.devices.at(kTabletId).assignedLanes = {1, 2};
    LeagueMatch match = owned;
    match.ownerDeviceId = kTabletId;
    match.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    s.matches.insert({match.id, match});
    return s;
}

QStringList kindsOf(const QList<SyncMutation>& records)
{
    QStringList kinds;
    for (const SyncMutation& record : records)
        kinds << record.scope + QLatin1Char(' ') + record.action;
    return kinds;
}

TEST(MoveReleaseOrder, ReleasesAreKeptBeforeTheMoveWhileASendRunsAndGoOutFirstAfterARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    const LeagueMatch match = liveMatch(QStringLiteral("match-1"), 1);
    auto holding = std::make_shared<HoldingClubTransport>();
    auto tablet = std::make_unique<FileStore>(path, tabletOnPairOne(match), kKey, holding);

    // A ball goes out and its send does not end.
    holding->hold();
    QCoro::Task<> bowling = (*tablet)->recordAttempt(
        buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("7"))), 0, 0, 0, match.id, kTeam1);
    // However the test ends, that send ends, to nothing, before the
    // transport goes.
    const auto endSend = qScopeGuard([&] {
        holding->release();
        EXPECT_TRUE(waitUntil([&] { return bowling.isReady(); }));
    });
    ASSERT_TRUE(waitUntil([&] { return !(*tablet)->unsentMutations().isEmpty(); }));

    // Meanwhile the scorer moves the tablet to pair 2.
    DeviceAccessConfig moved = (*tablet)->deviceAccess();
    moved.assignedLanePairs = {2};
    moved.assignedLanes = {3, 4};
    runTask((*tablet)->saveDeviceAccess(moved));
    ASSERT_FALSE((*tablet)->matchRecords().at(match.id).ownerDeviceId);

    // The program ends before the send does, and starts again.
    (*tablet)->dispose();
    QFuture<std::optional<QString>> closing = (*tablet)->closed();
    ASSERT_TRUE(waitUntil([&] { return closing.isFinished(); }));
    tablet.reset();
    auto linked = std::make_shared<FakeClubTransport>();
    FileStore restarted(path, std::nullopt, kKey, linked);
    const QStringList kept = kindsOf(restarted->unsentMutations());
    const qsizetype release = kept.indexOf(QStringLiteral("match release-owner"));
    const qsizetype move = kept.indexOf(QStringLiteral("device update-access"));
    ASSERT_GE(release, 0) << kept.join(", ").toStdString();
    ASSERT_GE(move, 0) << kept.join(", ").toStdString();
    EXPECT_LT(release, move) << kept.join(", ").toStdString();

    // Once linked, the admin hears of them in that order.
    runTask(linked->binding->onReconnect());
    const QStringList sent = kindsOf(linked->publishedMutations);
    EXPECT_LT(sent.indexOf(QStringLiteral("match release-owner")), sent.indexOf(QStringLiteral("device update-access")))
        << sent.join(", ").toStdString();
    EXPECT_TRUE(restarted->unsentMutations().isEmpty());
}

} // namespace move_release_order_test
