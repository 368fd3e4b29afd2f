// The commit every command ends in: notify first, save, then publish as best
// effort; record ids; change records kept until they reach the peers.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <vector>

#include "data/storage_test_support.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The id is repeated in the payload, and the tests follow a change by its id through saving,
// waiting and publishing.
SyncMutation storeCommitChange(const QString& id)
{
    Json payload = Json::object();
    payload["note"] = id.toStdString();
    return SyncMutation::pending(id, QStringLiteral("club"), QStringLiteral("upsert"), QStringLiteral("club-1"),
                                 payload);
}

// Members are destroyed in reverse order, so the store declared last goes before the fakes and the
// clock it was built on.
class StoreCommit : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSnapshot snapshot;
        snapshot.club.name = QStringLiteral("Lakeside Lanes");
        snapshot.deviceAccess.deviceId = QStringLiteral("device-1-1");
        // The snapshot has to be in the repository before initialize(), which loads it, and the
        // clock in the fakes before makeStore(). The lists are cleared last, so that saves and
        // device publishes made while starting do not count in the tests.
        fakes.repository->stored = snapshot;
        fakes.clock = clock;
        store = fakes.makeStore();
        runTask(store->initialize());
        fakes.repository->saves.clear();
        fakes.transport->publishedDevices.clear();
    }

    TestClock clock{DateTime::local(2026, 3, 5, 18, 0)};
    StoreFakes fakes;
    std::unique_ptr<AppStore> store;
};

TEST_F(StoreCommit, NotifiesBeforeItWaitsThenSavesAndPublishes)
{
    QSignalSpy changed(store.get(), &AppStore::changed);
    // A QCoro task runs at once up to its first real wait. Counting signals before runTask
    // therefore sees only what commit did synchronously; a notice sent after waiting for the save
    // could come too late for it.
    QCoro::Task<> running = AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-1")));
    EXPECT_EQ(changed.count(), 1) << "listeners hear of the change before the first wait";
    runTask(std::move(running));
    ASSERT_EQ(fakes.repository->saves.size(), 1);
    ASSERT_EQ(fakes.transport->publishedDevices.size(), 1);
    EXPECT_EQ(fakes.transport->publishedDevices[0].id, QStringLiteral("device-1-1"));
    ASSERT_EQ(fakes.transport->publishedMutations.size(), 1);
    EXPECT_EQ(fakes.transport->publishedMutations[0].id, QStringLiteral("sync-1"));
    EXPECT_TRUE(store->unsentMutations().isEmpty());
}

TEST_F(StoreCommit, FailedSaveFailsTheCommandAndPublishesNothing)
{
    fakes.repository->saveError = QStringLiteral("disk full");
    QSignalSpy changed(store.get(), &AppStore::changed);
    EXPECT_THROW(runTask(AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-1")))), StateError);
    EXPECT_EQ(changed.count(), 1) << "the change was already shown";
    EXPECT_TRUE(fakes.transport->publishedDevices.isEmpty());
    EXPECT_TRUE(fakes.transport->publishedMutations.isEmpty());
    EXPECT_TRUE(store->unsentMutations().isEmpty()) << "a change that was never saved is never sent";

    fakes.repository->saveError.reset();
    runTask(AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-2"))));
    // Only sync-2 goes out. Had sync-1 been queued before its save failed, this commit would have
    // sent it too and the count would be two.
    ASSERT_EQ(fakes.transport->publishedMutations.size(), 1);
    EXPECT_EQ(fakes.transport->publishedMutations[0].id, QStringLiteral("sync-2"));
}

TEST_F(StoreCommit, FailedPublishIsLoggedKeptAndSentLaterInOrder)
{
    LogCapture log;
    fakes.transport->publishMutationError = QStringLiteral("host gone");
    runTask(AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-1"))));
    runTask(AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-2"))));
    EXPECT_TRUE(log.contains(QStringLiteral("AppStore._commit publishMutation failed: Bad state: host gone")));
    EXPECT_EQ(fakes.repository->saves.size(), 2) << "the commands themselves succeeded";
    // The device is published for both commits although each mutation fails: the two publishing
    // steps do not depend on each other.
    EXPECT_EQ(fakes.transport->publishedDevices.size(), 2);
    EXPECT_EQ(store->unsentMutations().size(), 2);

    fakes.transport->publishMutationError.reset();
    runTask(AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-3"))));
    QStringList sent;
    for (const SyncMutation& m : fakes.transport->publishedMutations)
        sent << m.id;
    // The third commit first sends what was waiting, oldest first, then its own change. Each id
    // appears once, so the failed attempts left no entry in this list and nothing is sent twice.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("sync-1"), QStringLiteral("sync-2"), QStringLiteral("sync-3")}));
    EXPECT_TRUE(store->unsentMutations().isEmpty());
}

TEST_F(StoreCommit, FailedDevicePublishDoesNotStopTheRest)
{
    LogCapture log;
    fakes.transport->publishDeviceError = QStringLiteral("no route");
    runTask(AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-1"))));
    EXPECT_TRUE(log.contains(QStringLiteral("AppStore._commit publishDevice failed: Bad state: no route")));
    EXPECT_EQ(fakes.transport->publishedMutations.size(), 1);
}

TEST_F(StoreCommit, WithoutOwnRecordOrMutationOnlyWhatThereIsGoesOut)
{
    AppSnapshot snapshot = AppStoreTestAccess::buildSnapshot(*store);
    // Without device records the store has none of its own to publish, but the mutation must still
    // go out.
    snapshot.devices.clear();
    AppStoreTestAccess::applySnapshot(*store, snapshot);
    runTask(AppStoreTestAccess::commit(*store, storeCommitChange(QStringLiteral("sync-1"))));
    EXPECT_TRUE(fakes.transport->publishedDevices.isEmpty());
    EXPECT_EQ(fakes.transport->publishedMutations.size(), 1);

    AppStoreTestAccess::applySnapshot(*store, fakes.repository->saves.first());
    // A commit without a mutation still saves, which makes the second save, and the count of
    // published mutations stays at one.
    runTask(AppStoreTestAccess::commit(*store));
    EXPECT_EQ(fakes.transport->publishedMutations.size(), 1);
    EXPECT_EQ(fakes.repository->saves.size(), 2);
}

// The rows a change set writes, as "kind/id" (upserts) and "-kind/id" (removals).
QStringList rowsOf(const SnapshotChanges& changes)
{
    const SnapshotRowChanges rows = changes.encode();
    QStringList out;
    for (const auto& [kind, texts] : rows.upserted)
        for (const auto& [id, text] : texts)
            out << kind + QLatin1Char('/') + id;
    for (auto it = rows.removed.constBegin(); it != rows.removed.constEnd(); ++it)
        for (const QString& id : it.value())
            out << QLatin1Char('-') + it.key() + QLatin1Char('/') + id;
    // Sorting makes the result independent of the order of the containers, so the expected rows of
    // a step must be listed in sorted order too: "-matches/m1" comes before "matches/m2".
    out.sort();
    return out;
}

TEST_F(StoreCommit, SavesHandOverOnlyWhatChangedSinceTheLastSave)
{
    const int wholeSaves = fakes.repository->wholeSaves;
    auto& matches = AppStoreTestAccess::matches(*store);
    LeagueMatch match;
    match.id = QStringLiteral("m1");
    match.status = MatchStatus::inProgress;
    LeagueMatch other = match;
    other.id = QStringLiteral("m2");

    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList rows;
    };
    // The steps build on each other: "one ball" changes the m2 added two entries earlier, and the
    // removal takes away the m1 added with it. Moving or dropping a step changes the rows expected
    // later.
    const std::vector<Step> steps{
        {"nothing changed", [] {}, {}},
        {"two matches added",
         [&] {
             matches["m1"] = match;
             matches["m2"] = other;
         },
         {"matches/m1", "matches/m2"}},
        {"one ball", [&] { matches["m2"].status = MatchStatus::completed; }, {"matches/m2"}},
        {"a match written as it was",
         [&] {
             // Writes an equal value over the old one and expects no row, so a change is judged by
             // content and not by the entry having been touched.
             const LeagueMatch same = matches.at(QStringLiteral("m2"));
             matches.insert_or_assign(QStringLiteral("m2"), same);
         },
         {}},
        {"a match removed", [&] { matches.erase(QStringLiteral("m1")); }, {"-matches/m1"}},
        {"the club renamed",
         [&] {
             // This installs a complete snapshot, yet only the root row may be written: the match
             // m2 is in it unchanged.
             AppSnapshot renamed = AppStoreTestAccess::buildSnapshot(*store);
             renamed.club.name = QStringLiteral("Riverside Lanes");
             AppStoreTestAccess::applySnapshot(*store, renamed);
         },
         {"_root/root"}},
    };
    for (const Step& step : steps) {
        step.change();
        runTask(AppStoreTestAccess::commit(*store));
        // Holds for the "nothing changed" step as well: the commit still calls the repository,
        // with an empty change set.
        ASSERT_FALSE(fakes.repository->changeSaves.isEmpty()) << step.what;
        EXPECT_EQ(rowsOf(fakes.repository->changeSaves.last()), step.rows) << step.what;
        // What the repository holds is what the store shows.
        EXPECT_EQ(*fakes.repository->stored, AppStoreTestAccess::buildSnapshot(*store)) << step.what;
    }
    EXPECT_EQ(fakes.repository->wholeSaves, wholeSaves);
}

TEST_F(StoreCommit, AfterAFailedSaveTheNextSaveIsWhole)
{
    fakes.repository->saveError = QStringLiteral("disk full");
    LeagueMatch match;
    match.id = QStringLiteral("m1");
    AppStoreTestAccess::matches(*store)[match.id] = match;
    EXPECT_THROW(runTask(AppStoreTestAccess::commit(*store)), StateError);
    fakes.repository->saveError.reset();
    // Read after the failed attempt, so the +1 below counts the second commit alone. If that
    // commit saved only the changes since the failed save, m1 would be missing from the repository
    // and the last comparison would catch it.
    const int wholeSaves = fakes.repository->wholeSaves;
    runTask(AppStoreTestAccess::commit(*store));
    EXPECT_EQ(fakes.repository->wholeSaves, wholeSaves + 1);
    EXPECT_EQ(*fakes.repository->stored, AppStoreTestAccess::buildSnapshot(*store));
}

TEST_F(StoreCommit, IdsInOneMicrosecondDifferAndTheCounterSurvivesARestart)
{
    // The last argument is one microsecond, so an id built from a time cut to milliseconds would
    // not match the expected text.
    clock.set(DateTime::local(2026, 3, 5, 19, 0, 0, 0, 1));
    const qint64 us = clock.now().microsecondsSinceEpoch();
    const qint64 counter = store->nextGeneratedId();
    const QString a = AppStoreTestAccess::createId(*store, QStringLiteral("match"));
    const QString b = AppStoreTestAccess::createId(*store, QStringLiteral("match"));
    EXPECT_EQ(a, QStringLiteral("match-%1-%2").arg(us).arg(counter));
    EXPECT_EQ(b, QStringLiteral("match-%1-%2").arg(us).arg(counter + 1));
    // Saves the counter along with the state. If it stood at 5, the two ids end in 5 and 6, and
    // the restarted store must go on with 7, at the same clock time and for another prefix.
    runTask(AppStoreTestAccess::commit(*store));

    StoreFakes again;
    again.clock = clock;
    // The stored snapshot is all that passes to the second store besides the clock, so the counter
    // can only have come from there.
    again.repository->stored = fakes.repository->stored;
    auto restarted = again.makeStore();
    runTask(restarted->initialize());
    EXPECT_EQ(AppStoreTestAccess::createId(*restarted, QStringLiteral("team")),
              QStringLiteral("team-%1-%2").arg(us).arg(counter + 2));
}

} // namespace
