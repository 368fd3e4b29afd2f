// What the store does with changes from the club's other devices, through
// the binding it hands the transport: merges, replacements, coalesced saves,
// presence and connection, and the resend of what could not go out.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <qcoro/qcorotimer.h>

#include "data/lan_test_support.h"
#include "state/match_store_fixture.h"
#include "utils/match_merge.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;
using Access = MatchWritesTestAccess;
using velmora::lantest::waitUntil;

namespace {

BowlerAttempt turn(const QString& bowler, const char* ball1, const char* ball2)
{
    return attemptFromMarks(ball1, ball2, bowler);
}

LeagueMatch withTurn(LeagueMatch m, int teamIndex, const BowlerAttempt& attempt)
{
    ScoreFrame& frame = m.gameSets[0].teamScores[teamIndex].frames[0];
    frame.attempts.append(attempt);
    m.gameSets[0].teamScores[teamIndex].frames = recalculateFrames(m.gameSets[0].teamScores[teamIndex].frames, 6);
    return m;
}

void settle(int ms)
{
    runTask([](int wait) -> QCoro::Task<> { co_await QCoro::sleepFor(std::chrono::milliseconds(wait)); }(ms));
}

} // namespace

TEST(RemoteChanges, FiftyChangesInOneBatchCostOneSave)
{
    MatchStore store(matchClubSnapshot());
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    QSignalSpy changed(store.store.get(), &AppStore::changed);
    const auto savesDone = [&] { runTask(AppStoreTestAccess::remoteSavesDone(*store.store)); };

    binding.beginRemoteBatch();
    binding.beginRemoteBatch();
    for (int i = 0; i < 50; ++i)
        runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-%1").arg(i), 1)));
    runTask(binding.endRemoteBatch());
    savesDone();
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty()) << "only the outermost end saves";
    EXPECT_EQ(changed.count(), 0) << "nothing is shown before the batch ends";
    runTask(binding.endRemoteBatch());
    savesDone();
    ASSERT_EQ(store.fakes.repository->saves.size(), 1);
    EXPECT_EQ(store.fakes.repository->saves[0].matches.size(), 50);
    EXPECT_GE(changed.count(), 1);
    runTask(binding.endRemoteBatch()); // at rest: nothing
    savesDone();
    EXPECT_EQ(store.fakes.repository->saves.size(), 1);
}

TEST(RemoteChanges, AppliesReturnAtOnceAndABurstIsSavedByOneLoop)
{
    MatchStore store(matchClubSnapshot());
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    const auto savesDone = [&] { runTask(AppStoreTestAccess::remoteSavesDone(*store.store)); };
    const QList<AppSnapshot>& saves = store.fakes.repository->saves;

    // The transport waits for each apply before the peer's next line, so an
    // apply must not wait for the delayed save pass.
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-1"), 1)));
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-2"), 1)));
    runTask(binding.applySession(ClubSession{QStringLiteral("device-admin"), std::nullopt, std::nullopt}));
    EXPECT_EQ(store->matchRecords().size(), 2) << "shown at once";
    EXPECT_TRUE(saves.isEmpty()) << "saved later";
    savesDone();
    // The first pass saves the first change; what came during it, one more.
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves.last().matches.size(), 2);
    EXPECT_EQ(saves.last().session.hostDeviceId, QStringLiteral("device-admin"));

    // A failed save is logged; the next change starts a new loop and saves all.
    store.fakes.repository->saveError = QStringLiteral("disk full");
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-3"), 1)));
    savesDone();
    EXPECT_EQ(saves.size(), 2);
    store.fakes.repository->saveError.reset();
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-4"), 1)));
    savesDone();
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves.last().matches.size(), 4);
}

TEST(RemoteChanges, ReconnectRepublishesAndSendsWhatFailedInItsOrder)
{
    MatchStore store(matchClubSnapshot());
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1));
    store.fakes.transport->publishMutationError = QStringLiteral("host gone");
    runTask(store->recordAttempt(turn(bowlerId(1, 1), "12", "9"), 0, 0, 0, id, kTeam1));
    runTask(store->recordAttempt(turn(bowlerId(1, 2), "-", "7"), 0, 0, 1, id, kTeam1));
    ASSERT_EQ(store->unsentMutations().size(), 2);
    const QString first = store->unsentMutations()[0].id;
    const QString second = store->unsentMutations()[1].id;

    store.fakes.transport->publishMutationError.reset();
    const qsizetype republished = store.fakes.transport->republished.size();
    runTask(store.fakes.transport->binding->onReconnect());
    EXPECT_EQ(store.fakes.transport->republished.size(), republished + 1);
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 2);
    EXPECT_EQ(store.fakes.transport->publishedMutations[0].id, first);
    EXPECT_EQ(store.fakes.transport->publishedMutations[1].id, second);
    EXPECT_TRUE(store->unsentMutations().isEmpty());
}

TEST(RemoteChanges, TabletsTakeTheAdminsPresentationSettings)
{
    Json settings = Json::object();
    settings["scoreSheetFontScale"] = 5.0;
    settings["defaultPresentationModeEnabled"] = true;
    const SyncMutation record = SyncMutation::pending("sync-1", "app", "update-settings", "device-admin", settings);

    MatchStore admin(matchClubSnapshot());
    runTask(admin.fakes.transport->binding->applyMutation(record));
    EXPECT_FALSE(admin->settings().defaultPresentationModeEnabled) << "only scorer tablets follow";

    MatchStore tablet(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, "device-b"));
    runTask(tablet.fakes.transport->binding->applyMutation(record));
    EXPECT_TRUE(tablet->settings().defaultPresentationModeEnabled);
    EXPECT_EQ(tablet->settings().scoreSheetFontScale, 2.0);
}

TEST(RemoteChanges, ALeagueDeletedElsewhereGoesWithItsTeamsAndMatches)
{
    MatchStore store(matchClubSnapshot());
    store.start(liveMatch(QStringLiteral("match-1"), 1));
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    const qsizetype saves = store.fakes.repository->saves.size();

    // Nothing to remove: no save.
    for (const std::optional<QString>& id : {std::optional<QString>(), std::optional<QString>(QStringLiteral("  ")),
                                             std::optional<QString>(QStringLiteral("league-unknown"))})
        runTask(binding.applyMutation(SyncMutation::pending("sync-x", "league", "delete", id, Json::object())));
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    EXPECT_EQ(store.fakes.repository->saves.size(), saves);
    ASSERT_EQ(store->matchRecords().size(), 1);

    runTask(binding.applyMutation(
        SyncMutation::pending("sync-1", "league", "delete", QStringLiteral(" %1 ").arg(kLeagueId), Json::object())));
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    ASSERT_EQ(store.fakes.repository->saves.size(), saves + 1);
    const AppSnapshot& saved = store.fakes.repository->saves.last();
    EXPECT_TRUE(saved.leagues.empty());
    EXPECT_TRUE(saved.teams.empty());
    EXPECT_TRUE(saved.matches.empty());
    EXPECT_TRUE(store->matchRecords().empty());
}

TEST(RemoteChanges, OwnMatchKeepsItsOwnerWhenThisDeviceHasNoRecordYet)
{
    AppSnapshot snapshot = matchClubSnapshot();
    LeagueMatch own = liveMatch(QStringLiteral("match-own"), 1);
    own.ownerDeviceId = QStringLiteral("device-admin");
    own.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    LeagueMatch orphan = own;
    orphan.id = QStringLiteral("match-orphan");
    orphan.ownerDeviceId = QStringLiteral("device-gone");
    snapshot.matches.insert({own.id, own});
    snapshot.matches.insert({orphan.id, orphan});
    ASSERT_TRUE(snapshot.devices.empty());
    MatchStore store(snapshot);
    EXPECT_EQ(store.match(own.id).ownerDeviceId, QStringLiteral("device-admin"));
    EXPECT_EQ(store.match(own.id).ownerClaimedAt, own.ownerClaimedAt);
    EXPECT_FALSE(store.match(orphan.id).ownerDeviceId);
    EXPECT_TRUE(store->deviceRecords().contains(QStringLiteral("device-admin")));
}
