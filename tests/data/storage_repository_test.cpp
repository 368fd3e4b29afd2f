// The snapshot repository's coalesced saves and start-up load, and the outbox.
#include <gtest/gtest.h>

#include "data/persistence/local_database.h"
#include "data/persistence/sqlite_connection.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/outbox_sync_service.h"
#include "models/record_support.h"
#include "storage_club_fixture.h"
#include "storage_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Runs the repository against a real database file in a temporary directory, with the key store
// and the legacy preferences held in memory. A test saves or loads through the repository, then
// judges the result by the write count, the flushed version and a second database instance that
// reads the same file. The key store is shared by both instances, so the second one can open what
// the first one sealed. Tests that need a new start close the repository first and then replace
// both it and the database.
class StorageRepository : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("velmora.db"); }
    void SetUp() override
    {
        database = std::make_shared<LocalDatabase>(path(), keys);
        repository = std::make_unique<SqliteAppRepository>(database, preferences);
    }
    void TearDown() override { runTask(repository->close()); }
    // Versions differ in this one number alone, so comparing a loaded snapshot with version(n)
    // tells which save reached the disk.
    AppSnapshot version(int n)
    {
        AppSnapshot s = makeClub(2, 4);
        s.nextGeneratedId = n;
        return s;
    }
    // Reads through a separate instance, so the answer comes from the file and not from anything
    // the repository under test holds in memory.
    std::optional<AppSnapshot> storedSnapshot()
    {
        LocalDatabase other(path(), keys);
        auto loaded = runTask(other.loadSnapshot());
        runTask(other.close());
        return loaded;
    }

    // Declared first and so destroyed last, after the database and repository that use files in
    // it.
    QTemporaryDir dir;
    std::shared_ptr<InMemoryRecordKeyStore> keys = std::make_shared<InMemoryRecordKeyStore>();
    std::shared_ptr<InMemoryLegacyPreferences> preferences = std::make_shared<InMemoryLegacyPreferences>();
    std::shared_ptr<LocalDatabase> database;
    std::unique_ptr<SqliteAppRepository> repository;
};

TEST_F(StorageRepository, QuickSavesCoalesceIntoOneWriteOfTheNewest)
{
    // Three saves before the first write starts: one write, of the third.
    auto a = repository->saveSnapshot(version(1));
    auto b = repository->saveSnapshot(version(2));
    auto c = repository->saveSnapshot(version(3));
    // Waiting for the first call is enough to see the single write, which already carried version
    // 3.
    runTask(std::move(a));
    EXPECT_EQ(database->snapshotWriteCount(), 1);
    runTask(std::move(b));
    runTask(std::move(c));
    EXPECT_EQ(database->snapshotWriteCount(), 1);
    EXPECT_EQ(storedSnapshot(), std::optional<AppSnapshot>(version(3)));

    // Saves issued while a write runs are covered by one more write of the newest.
    auto d = repository->saveSnapshot(version(4));
    QCoreApplication::processEvents(); // the write of 4 starts
    auto e = repository->saveSnapshot(version(5));
    auto f = repository->saveSnapshot(version(6));
    runTask(std::move(d));
    runTask(std::move(e));
    runTask(std::move(f));
    // The total is one write for saves 1 to 3, one for save 4 and one shared by saves 5 and 6.
    EXPECT_EQ(database->snapshotWriteCount(), 3);
    EXPECT_EQ(repository->flushedVersion(), 6);
    EXPECT_EQ(storedSnapshot(), std::optional<AppSnapshot>(version(6)));
}

TEST_F(StorageRepository, FailedWriteFailsItsCallAndTheNextSaveWritesTheNewest)
{
    runTask(repository->saveSnapshot(version(1)));
    {
        RawDb raw(path());
        // The trigger refuses updates and not inserts, which is why version 1 is saved first:
        // version 2 then has to change a row that exists.
        raw.exec("CREATE TRIGGER refuse BEFORE UPDATE ON app_entity BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }
    EXPECT_THROW(runTask(repository->saveSnapshot(version(2))), SqliteError);
    // Two saves were asked for but the second failed, so the flushed version stays at the first.
    EXPECT_EQ(repository->flushedVersion(), 1);
    {
        RawDb raw(path());
        raw.exec("DROP TRIGGER refuse");
    }
    runTask(repository->saveSnapshot(version(3)));
    EXPECT_EQ(storedSnapshot(), std::optional<AppSnapshot>(version(3)));
}

TEST_F(StorageRepository, LoadFallsBackOnTheLegacyPreferenceOnceThenOnEmpty)
{
    // Nothing anywhere: the empty snapshot, nothing written.
    EXPECT_EQ(runTask(repository->loadSnapshot()), AppSnapshot::empty());
    EXPECT_EQ(database->snapshotWriteCount(), 0);

    const AppSnapshot legacy = version(9);
    preferences->entries().insert("velmora.app_state", QString::fromStdString(legacy.toJson().dump()));
    EXPECT_EQ(runTask(repository->loadSnapshot()), legacy);
    // The preference is gone once its snapshot is in the database, so the next load can only be
    // answered from the rows.
    EXPECT_FALSE(preferences->entries().contains("velmora.app_state"));
    EXPECT_EQ(storedSnapshot(), std::optional<AppSnapshot>(legacy));
    EXPECT_EQ(runTask(repository->loadSnapshot()), legacy);
}

TEST_F(StorageRepository, LegacyRecordsWithoutADateTakeTheDatabasesClock)
{
    const DateTime fixed = DateTime::local(2024, 3, 1, 10, 30);
    // SetUp built the database without a fixed clock, so it is closed and built again with one
    // before anything is loaded.
    runTask(repository->close());
    database =
        std::make_shared<LocalDatabase>(path(), keys, DatabaseLockWarning{}, WallClock([fixed] { return fixed; }));
    repository = std::make_unique<SqliteAppRepository>(database, preferences);

    Json legacy = version(9).toJson();
    ASSERT_FALSE(legacy["teams"].empty());
    // Only the first team loses its date; the load has to fill it from the clock passed above.
    legacy["teams"][0].erase("createdAt");
    const QString teamId = QString::fromStdString(legacy["teams"][0]["id"].get<std::string>());
    preferences->entries().insert("velmora.app_state", QString::fromStdString(legacy.dump()));
    const AppSnapshot loaded = runTask(repository->loadSnapshot());
    EXPECT_EQ(loaded.teams.at(teamId).createdAt, encodeDate(fixed));
}

TEST_F(StorageRepository, BrokenLegacyPreferenceFailsTheLoadAndStays)
{
    // The text breaks off after the club key, so parsing fails before anything could be migrated.
    preferences->entries().insert("velmora.app_state", "{\"club\": ");
    EXPECT_THROW(runTask(repository->loadSnapshot()), FormatException);
    EXPECT_TRUE(preferences->entries().contains("velmora.app_state"));
}

TEST_F(StorageRepository, SetAsideLoadAnswersEmptyAndSaysSo)
{
    runTask(repository->saveSnapshot(version(1)));
    runTask(repository->close());
    // The rows remain on disk but their key is lost, and the new instance below has to find that
    // out by itself.
    keys->forget();
    database = std::make_shared<LocalDatabase>(path(), keys);
    repository = std::make_unique<SqliteAppRepository>(database, preferences);
    EXPECT_EQ(runTask(repository->loadSnapshot()), AppSnapshot::empty());
    EXPECT_TRUE(repository->lastLoadSetAsideUnreadableData());
    runTask(repository->saveSnapshot(version(2)));
    EXPECT_EQ(runTask(repository->loadSnapshot()), version(2));
    // The flag describes the latest load, so a good load on the same repository resets it.
    EXPECT_FALSE(repository->lastLoadSetAsideUnreadableData());
}

TEST_F(StorageRepository, CloseWaitsForThePendingSave)
{
    auto saving = repository->saveSnapshot(version(7));
    runTask(repository->close());
    // Checked before the save's own task is awaited: close alone has to bring the write about.
    EXPECT_EQ(database->snapshotWriteCount(), 1);
    runTask(std::move(saving));
    EXPECT_EQ(storedSnapshot(), std::optional<AppSnapshot>(version(7)));
}

TEST_F(StorageRepository, OutboxCountsWaitingRowsAndClears)
{
    LocalOutboxSyncService outbox(database);
    runTask(outbox.initialize());
    EXPECT_EQ(outbox.pendingCount(), 0);
    {
        RawDb raw(path());
        // Each status doubles as the row's id. Of the three rows, pending and failed count as
        // waiting and synced does not, which gives 2.
        for (const char* status : {"pending", "failed", "synced"})
            raw.exec(std::string("INSERT INTO sync_queue (id, scope, action, payload, created_at, updated_at, "
                                 "status) VALUES ('")
                     + status + "', 'match', 'create', '{}', 't', 't', '" + status + "')");
    }
    // The rows were inserted behind the service's back, so it is initialized again to count them.
    runTask(outbox.initialize());
    EXPECT_EQ(outbox.pendingCount(), 2);
    runTask(outbox.clearQueue());
    EXPECT_EQ(outbox.pendingCount(), 0);
    RawDb raw(path());
    // Clearing removes the synced row too, although it was never part of the count.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM sync_queue"), "0");
}

} // namespace
