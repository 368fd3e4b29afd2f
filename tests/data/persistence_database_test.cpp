// The database file, its schema and upgrades, the serial queue, the lock
// warning and the outbox queries.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <atomic>
#include <mutex>
#include <thread>

#include "data/persistence/local_database.h"
#include "data/persistence/sqlite_connection.h"
#include "storage_test_support.h"

using namespace velmora;
using velmora::testing::RawDb;
using velmora::testing::runTask;

namespace {

// Each test gets its own temporary directory, so no database file carries over from one test to
// the next. RawDb looks at the same file through a second connection, past LocalDatabase, to
// prepare it or to check what was really written.
class PersistenceDatabase : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("velmora.db"); }
    // Every call makes a new key store, so two databases made in one test share the file but not
    // the record keys.
    std::unique_ptr<LocalDatabase> makeDb(DatabaseLockWarning lockWarning = {})
    {
        return std::make_unique<LocalDatabase>(path(), std::make_shared<InMemoryRecordKeyStore>(),
                                               std::move(lockWarning));
    }
    static std::vector<std::string> tables(RawDb& raw)
    {
        std::vector<std::string> names;
        // Leaves out SQLite's own objects, such as the automatic indexes behind text primary keys,
        // and sorts the names so that a plain vector comparison works.
        for (const auto& row : raw.rows("SELECT name FROM sqlite_master WHERE type IN ('table','index') AND name "
                                        "NOT LIKE 'sqlite_%' ORDER BY name"))
            names.push_back(row[0]);
        return names;
    }
    QTemporaryDir dir;
};

TEST_F(PersistenceDatabase, FirstStartCreatesSchemaVersion4)
{
    auto db = makeDb();
    // The first query makes the database open its file and create the schema; the count is 0 as
    // the queue is new.
    EXPECT_EQ(runTask(db->pendingSyncCount()), 0);
    runTask(db->close());

    RawDb raw(path());
    EXPECT_EQ(raw.scalar("PRAGMA user_version"), "4");
    // WAL mode is stored in the file, so another connection sees it after the close.
    EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(tables(raw),
              (std::vector<std::string>{"app_entity", "app_snapshot", "app_snapshot_chunk",
                                        "idx_sync_queue_status_created_at", "paired_devices", "sync_queue"}));
}

// Each case starts with the same two tables and only the version number differs, which shows that
// the number alone decides which upgrade steps run.
TEST_F(PersistenceDatabase, OlderVersionsGainOnlyTheMissingTables)
{
    struct Case {
        int version;
        std::vector<std::string> expected;
    };
    // From version 1 the chunk table, paired_devices and app_entity are added; from 2 only the
    // last two; from 3 only app_entity. A table that the starting version should already hold is
    // not made up for, which is why version 2 ends without app_snapshot_chunk. The queue's index
    // is not added in any case.
    const std::vector<Case> cases{
        {1, {"app_entity", "app_snapshot", "app_snapshot_chunk", "paired_devices", "sync_queue"}},
        {2, {"app_entity", "app_snapshot", "paired_devices", "sync_queue"}},
        {3, {"app_entity", "app_snapshot", "sync_queue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The cases share one path, so the file of the case before must go first.
        QFile::remove(path());
        {
            // The block closes the raw connection before LocalDatabase opens the file.
            RawDb raw(path());
            raw.exec("CREATE TABLE app_snapshot (slot INTEGER PRIMARY KEY, schema_version INTEGER NOT NULL, "
                     "payload TEXT NOT NULL, updated_at TEXT NOT NULL)");
            raw.exec("CREATE TABLE sync_queue (id TEXT PRIMARY KEY, scope TEXT NOT NULL, action TEXT NOT NULL, "
                     "entity_id TEXT, payload TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, "
                     "attempt_count INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL)");
            raw.exec("INSERT INTO app_snapshot VALUES (1, 9, '{\"club\":{}}', 'then')");
            raw.exec("PRAGMA user_version = " + std::to_string(c.version));
        }
        auto db = makeDb();
        EXPECT_EQ(runTask(db->pendingSyncCount()), 0);
        runTask(db->close());
        RawDb raw(path());
        EXPECT_EQ(raw.scalar("PRAGMA user_version"), "4");
        EXPECT_EQ(tables(raw), c.expected);
        // The upgrade must keep the rows that were there.
        EXPECT_EQ(raw.scalar("SELECT payload FROM app_snapshot WHERE slot = 1"), "{\"club\":{}}");
    }
}

TEST_F(PersistenceDatabase, NewerVersionIsRefusedAndLeftUntouched)
{
    {
        RawDb raw(path());
        raw.exec("CREATE TABLE future (x)");
        // Any number above the current 4 would do.
        raw.exec("PRAGMA user_version = 7");
    }
    // Read after the raw connection has closed and before LocalDatabase touches the file, so it is
    // a fair copy to compare with.
    const QByteArray before = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto db = makeDb();
    // The second attempt shows that a refused open leaves nothing half open that a later call
    // could use.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            runTask(db->pendingSyncCount());
            FAIL() << "opened a newer database";
        } catch (const StateError& e) {
            EXPECT_NE(e.message().indexOf("newer version"), -1) << e.what();
        }
    }
    runTask(db->close());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Switching to WAL before checking the version could leave this file behind.
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
}

TEST_F(PersistenceDatabase, QueueRunsInOrderAndAFailureStaysWithItsCaller)
{
    auto db = makeDb();
    std::vector<std::string> events;
    // The name and the flag are captured by value, since step() returns while its operation may
    // still be waiting.
    auto step = [&](std::string name, bool fail) {
        return db->withDatabase<int>(QString::fromStdString(name),
                                     [&events, name, fail](LocalDatabase::Handle h) -> QCoro::Task<int> {
                                         events.push_back("start " + name);
                                         auto query = [h]() { h->exec("SELECT 1"); };
                                         // Suspends the first operation midway. Without the serial
                                         // queue, "start second" could slip in before "end first".
                                         co_await LocalDatabase::onDatabaseThread(std::move(query));
                                         events.push_back("end " + name);
                                         if (fail)
                                             throw StateError(QString::fromStdString(name) + " broke");
                                         co_return 7;
                                     });
    };
    // Both are queued before either is waited for, so the order of the events comes from the queue
    // and not from this test.
    auto first = step("first", true);
    auto second = step("second", false);
    try {
        runTask(std::move(first));
        FAIL();
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "first broke");
    }
    // The first operation's error reached its own caller only; the next one still runs and returns
    // its value.
    EXPECT_EQ(runTask(std::move(second)), 7);
    EXPECT_EQ(events, (std::vector<std::string>{"start first", "end first", "start second", "end second"}));
}

TEST_F(PersistenceDatabase, PendingCountCountsPendingAndFailedOnly)
{
    auto db = makeDb();
    // Opens the database so that sync_queue exists before the raw inserts.
    runTask(db->pendingSyncCount());
    {
        RawDb raw(path());
        int n = 0;
        for (const char* status : {"pending", "failed", "syncing", "synced", "pending"})
            raw.exec("INSERT INTO sync_queue (id, scope, action, payload, created_at, updated_at, status) "
                     "VALUES ('m"
                     + std::to_string(++n) + "', 'match', 'create', '{}', 't', 't', '" + status + "')");
    }
    // Two pending and one failed make 3; syncing and synced do not count.
    EXPECT_EQ(runTask(db->pendingSyncCount()), 3);
    runTask(db->clearSyncQueue());
    EXPECT_EQ(runTask(db->pendingSyncCount()), 0);
    runTask(db->close());
    RawDb raw(path());
    // Clearing removes all five rows, not just the three that were counted.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM sync_queue"), "0");
}

TEST_F(PersistenceDatabase, CloseWaitsForQueuedWorkAndLaterWorkReopens)
{
    auto db = makeDb();
    bool slowDone = false;
    auto slow = db->withDatabase<void>(QStringLiteral("slow"), [&slowDone](LocalDatabase::Handle h) -> QCoro::Task<> {
        auto insert = [h]() {
            h->exec("INSERT INTO sync_queue (id, scope, action, payload, created_at, updated_at, status) "
                    "VALUES ('a', 's', 'x', '{}', 't', 't', 'pending')");
            // Keeps the operation busy for a while, so that close() is called while it is still at
            // work.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
        co_await LocalDatabase::onDatabaseThread(std::move(insert));
        slowDone = true;
    });
    runTask(db->close());
    // The flag is set after the database work has returned, so close() waited for the whole
    // operation and not only for its SQL.
    EXPECT_TRUE(slowDone);
    runTask(std::move(slow));
    // This call opens the file again, and the one row shows that the slow insert was kept.
    EXPECT_EQ(runTask(db->pendingSyncCount()), 1);

    // A close that finds another under way returns once the file is closed:
    // the log is folded into the file and gone.
    ASSERT_TRUE(QFile::exists(path() + QStringLiteral("-wal")));
    // Started but not waited for, so the next close finds this one under way.
    auto first = db->close();
    runTask(db->close());
    // Checked before the first task is waited for: the second close alone must guarantee that the
    // file is closed.
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
    runTask(std::move(first));
}

TEST_F(PersistenceDatabase, LockWaitPrintsWarningNamingTheOperation)
{
    // Guards the printed texts, as the warning may come from a thread other than the test's.
    std::mutex mutex;
    QStringList printed;
    const DatabaseLockWarning warning{.delay = std::chrono::milliseconds(40), .print = [&](const QString& text) {
                                          std::lock_guard lock(mutex);
                                          printed << text;
                                      }};
    // Polls for up to 500 times 10 ms, about 5 s, and handles events in between. The inner block
    // frees the mutex before the sleep, or the printer could not add its text.
    auto waitForWarning = [&]() {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(mutex);
                if (!printed.isEmpty())
                    return true;
            }
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };

    // Nothing queued: a direct open that waits names no operation.
    {
        RawDb raw(path());
        // The exclusive lock, held by the open transaction, keeps the database from opening until
        // the COMMIT below.
        raw.exec("CREATE TABLE holder (x); BEGIN EXCLUSIVE; INSERT INTO holder VALUES (1);");
        auto db = makeDb(warning);
        auto opening = db->open();
        ASSERT_TRUE(waitForWarning());
        raw.exec("COMMIT");
        runTask(std::move(opening));
        runTask(db->close());
    }
    {
        std::lock_guard lock(mutex);
        // Exactly one warning for one wait; the 40 ms delay appears in it as 0:00:00.040000.
        ASSERT_EQ(printed.size(), 1);
        EXPECT_TRUE(printed[0].startsWith("Warning database has been locked for 0:00:00.040000. Current "
                                          "LocalDatabase operation: unknown\n"))
            << printed[0].toStdString();
        printed.clear();
    }

    // A queued write waits behind another writer.
    auto db = makeDb(warning);
    // Opens the file beforehand, so that the only thing left to wait is the queued write.
    runTask(db->pendingSyncCount());
    RawDb raw(path());
    // Takes the write lock only. In WAL mode a reader would not wait for it, so the operation
    // below has to be a write.
    raw.exec("BEGIN IMMEDIATE; DELETE FROM sync_queue;");
    auto saving = db->withDatabase<void>(QStringLiteral("saveSnapshot"), [](LocalDatabase::Handle h) -> QCoro::Task<> {
        auto write = [h]() { h->exec("DELETE FROM paired_devices"); };
        co_await LocalDatabase::onDatabaseThread(std::move(write));
    });
    ASSERT_TRUE(waitForWarning());
    raw.exec("COMMIT");
    runTask(std::move(saving));
    runTask(db->close());
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(printed.size(), 1);
        EXPECT_TRUE(printed[0].startsWith("Warning database has been locked for 0:00:00.040000. Current "
                                          "LocalDatabase operation: saveSnapshot\n"));
        // The first line takes 99 characters with its line break, so more than 120 means that
        // further text follows.
        EXPECT_GT(printed[0].size(), 120); // the caller's stack follows
    }
}

TEST_F(PersistenceDatabase, DelayTextAndTestRunDefaults)
{
    EXPECT_EQ(LocalDatabase::formatDelay(std::chrono::seconds(10)), "0:00:10.000000");
    // 3723000042 microseconds are 3723 s and 42 microseconds: 3600 s give the hour, 120 s the two
    // minutes and 3 s remain. Hours are not padded, and the fraction has six digits.
    EXPECT_EQ(LocalDatabase::formatDelay(std::chrono::microseconds(3723000042LL)), "1:02:03.000042");

    // A test run: a private in-memory database and key.
    LocalDatabase db(true);
    EXPECT_NE(dynamic_cast<InMemoryRecordKeyStore*>(&db.recordKeyStore()), nullptr);
    runTask(db.upsertPairedDevice("c1", "d1", "2026-01-01T10:00:00.000", "s"));
    EXPECT_EQ(runTask(db.loadPairedDevice("d1"))->secret, "s");
    runTask(db.close());
    LocalDatabase again(true);
    // The second database does not find d1, so two test-run databases share no data, even within
    // one process.
    EXPECT_FALSE(runTask(again.loadPairedDevice("d1")).has_value());
    runTask(again.close());
}

} // namespace
