// Change records that do not reach the peers wait in the outbox: they are
// sent again in order, survive a restart, and one the transport keeps
// refusing is set aside so the later ones go out.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "data/repositories/change_outbox.h"
#include "data/storage_test_support.h"
#include "state/file_store_fixture.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Builds a pending record with a chosen id, so tests can follow it by name. Scope and action are
// fixed to club and upsert, which is the text the log line about a set-aside change shows.
SyncMutation change(const QString& id, const QString& note = QStringLiteral("a note"))
{
    Json payload = Json::object();
    payload["note"] = note.toStdString();
    return SyncMutation::pending(id, QStringLiteral("club"), QStringLiteral("upsert"), QStringLiteral("club-1"),
                                 payload);
}

// Keeps the order of the list, since most checks here are about order as much as about content.
QStringList idsOf(const QList<SyncMutation>& records)
{
    QStringList ids;
    for (const SyncMutation& record : records)
        ids << record.id;
    return ids;
}

// A small club with a fixed device id, used to start both the fake-backed and the file-backed
// stores.
AppSnapshot namedClub()
{
    AppSnapshot snapshot;
    snapshot.club.name = QStringLiteral("Lakeside Lanes");
    snapshot.deviceAccess.deviceId = QStringLiteral("device-1-1");
    return snapshot;
}

// The fake outbox, keeping records as the real one does.
class KeepingOutbox : public FakeSyncService, public ChangeOutbox {
public:
    QList<SyncMutation> kept; // the outbox's rows, oldest first

    QCoro::Task<> clearQueue() override
    {
        // The base call follows, so that the fake's own handling of a clear still takes place.
        kept.clear();
        co_await FakeSyncService::clearQueue();
    }
    // Returns a copy: a caller walking through the result is not disturbed when records are
    // forgotten meanwhile.
    QCoro::Task<QList<SyncMutation>> keptChanges() override { co_return QList<SyncMutation>(kept); }
    QCoro::Task<> keep(QList<SyncMutation> records) override
    {
        // A record already held is skipped, so keeping it again neither doubles it nor resets its
        // count of tries. The check runs against the growing list and thus also catches an id that
        // occurs twice in one batch.
        for (SyncMutation& record : records)
            if (!holds(record.id))
                kept.append(std::move(record));
        co_return;
    }
    QCoro::Task<> noteFailedTry(QString id, qint64 attempts) override
    {
        // Sets the count to the given number instead of adding to it; an unknown id changes
        // nothing.
        for (SyncMutation& record : kept)
            if (record.id == id)
                record.attemptCount = attempts;
        co_return;
    }
    QCoro::Task<> forget(QString id) override
    {
        // Forgetting an id that is not there is harmless: nothing matches and the list stays as it
        // is.
        kept.removeIf([&](const SyncMutation& record) { return record.id == id; });
        co_return;
    }
    bool holds(const QString& id) const override
    {
        return std::any_of(kept.begin(), kept.end(), [&](const SyncMutation& record) { return record.id == id; });
    }
};

// Refuses the records named, whatever else it is told.
class RefusingTransport : public FakeClubTransport {
public:
    // Matched by exact id on each publish, so a record stays refused for as long as its id is in
    // the list.
    QStringList refusedIds;
    QCoro::Task<> publishMutation(SyncMutation mutation) override
    {
        if (refusedIds.contains(mutation.id)) {
            // The attempt is counted here because the throw keeps the call from reaching the base
            // class. Other ids go on to the base, which can still fail through
            // publishMutationError.
            ++mutationAttempts;
            throw StateError(QStringLiteral("refused ") + mutation.id);
        }
        co_await FakeClubTransport::publishMutation(std::move(mutation));
    }
};

// An initialized store over the fakes, with the two classes above in place of the plain outbox and
// transport. The tests keep access to both through the shared pointers. The store is declared last
// and so is destroyed first, before the things it works with.
struct OutboxStore {
    StoreFakes fakes;
    std::shared_ptr<KeepingOutbox> outbox = std::make_shared<KeepingOutbox>();
    std::shared_ptr<RefusingTransport> transport = std::make_shared<RefusingTransport>();
    std::unique_ptr<AppStore> store;
    OutboxStore()
    {
        fakes.repository->stored = namedClub();
        // Has to be set before services() is called, as that call puts together what the store
        // receives.
        fakes.transport = transport;
        AppPersistenceServices services = fakes.services();
        // The outbox is swapped in the finished services instead, before they are moved into the
        // store.
        services.syncService = outbox;
        AppStoreOptions options;
        options.testRun = true;
        store = std::make_unique<AppStore>(std::move(services), options);
        runTask(store->initialize());
    }
    // Goes in through the test access, so the test picks the id and no other store operation adds
    // records of its own.
    void commit(const QString& id) { runTask(AppStoreTestAccess::commit(*store, change(id))); }
};

// A failed record blocks those behind it. The first commit tries sync-1 once; the second tries
// sync-1 again, fails, and stops before sync-2. That gives 2 tries and 0 tries.
TEST(StoreOutbox, WhatFailsWaitsInTheOutboxWithItsTriesAndGoesOutInOrder)
{
    OutboxStore s;
    s.transport->publishMutationError = QStringLiteral("host gone");
    s.commit(QStringLiteral("sync-1"));
    s.commit(QStringLiteral("sync-2"));
    EXPECT_EQ(idsOf(s.outbox->kept), (QStringList{QStringLiteral("sync-1"), QStringLiteral("sync-2")}));
    EXPECT_EQ(s.outbox->kept[0].attemptCount, 2) << "tried on both commits";
    EXPECT_EQ(s.outbox->kept[1].attemptCount, 0) << "never tried: it waits behind the first";

    s.transport->publishMutationError.reset();
    // The reconnect callback is what starts the sending here; no further commit is made.
    runTask(s.transport->binding->onReconnect());
    EXPECT_EQ(idsOf(s.transport->publishedMutations),
              (QStringList{QStringLiteral("sync-1"), QStringLiteral("sync-2")}));
    // The stored rows and the store's own list of unsent records are separate, so both are
    // checked.
    EXPECT_TRUE(s.outbox->kept.isEmpty());
    EXPECT_TRUE(s.store->unsentMutations().isEmpty());
}

// Each commit tries the oldest record once. Four commits bring sync-1 to 4 tries with nothing
// sent; the fifth commit makes it 5, sync-1 is set aside, and the same pass goes on to send sync-2
// to sync-5.
TEST(StoreOutbox, ARecordRefusedAgainAndAgainIsSetAsideAndTheLaterOnesGoOut)
{
    OutboxStore s;
    LogCapture log;
    s.transport->refusedIds = {QStringLiteral("sync-1")};
    for (int i = 1; i <= 4; ++i)
        s.commit(QStringLiteral("sync-%1").arg(i));
    EXPECT_TRUE(s.transport->publishedMutations.isEmpty()) << "held behind the refused one, in order";
    EXPECT_EQ(s.store->unsentMutations().size(), 4);
    EXPECT_EQ(s.store->unsentMutations().first().attemptCount, 4);

    s.commit(QStringLiteral("sync-5"));
    EXPECT_TRUE(log.contains(QStringLiteral("set aside change sync-1 (club upsert) after 5 failed tries")));
    EXPECT_EQ(idsOf(s.transport->publishedMutations),
              (QStringList{QStringLiteral("sync-2"), QStringLiteral("sync-3"), QStringLiteral("sync-4"),
                           QStringLiteral("sync-5")}));
    // A set-aside record leaves the unsent list and the outbox alike, so it is not tried again
    // later.
    EXPECT_TRUE(s.store->unsentMutations().isEmpty());
    EXPECT_TRUE(s.outbox->kept.isEmpty());
}

// Resetting while a record waits has to empty both places. A row left in the outbox could come
// back at the next start, and one left in memory could go out with the next commit.
TEST(StoreOutbox, ANewStateEmptiesTheOutboxAndTheQueue)
{
    OutboxStore s;
    s.transport->publishMutationError = QStringLiteral("host gone");
    s.commit(QStringLiteral("sync-1"));
    ASSERT_EQ(s.outbox->kept.size(), 1);
    runTask(s.store->resetAll(false));
    EXPECT_TRUE(s.outbox->kept.isEmpty());
    EXPECT_TRUE(s.store->unsentMutations().isEmpty()) << "a change of the old club never reaches the new one";
}

// Looks into the file when a record is handed to it: what a kill at that
// moment would leave.
class PeekingTransport : public FakeClubTransport {
public:
    // Has to be set before the first record is sent, as each publish opens this file.
    QString path;
    QStringList keptWhenSent;
    QCoro::Task<> publishMutation(SyncMutation mutation) override
    {
        {
            // A connection of its own sees what is committed in the file, not what the store holds
            // in memory or in an open transaction. The block closes it before the record is passed
            // on.
            RawDb raw(path);
            // Waits up to 30 seconds for a lock held by the store's connection instead of failing
            // at once as busy.
            sqlite3_busy_timeout(raw.handle(), 30000);
            for (const auto& row : raw.rows("SELECT id FROM sync_queue ORDER BY rowid"))
                keptWhenSent << QString::fromStdString(row[0]);
        }
        co_await FakeClubTransport::publishMutation(std::move(mutation));
    }
};

// Each send notes all rows on disk at that moment. The expected list, sync-1 then sync-2,
// therefore proves two things: each record was saved before it went out, and sync-1 was gone by
// the time sync-2 was sent. Otherwise the list would read sync-1, sync-1, sync-2.
TEST(StoreOutbox, ARecordIsOnDiskWithItsSaveBeforeItGoesOutAndLeavesOnceSent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    auto peeking = std::make_shared<PeekingTransport>();
    peeking->path = path;
    FileStore store(path, namedClub(), QByteArray(32, '\x07'), peeking);
    runTask(AppStoreTestAccess::commit(*store.store, change(QStringLiteral("sync-1"))));
    runTask(AppStoreTestAccess::commit(*store.store, change(QStringLiteral("sync-2"))));
    EXPECT_EQ(peeking->keptWhenSent, (QStringList{QStringLiteral("sync-1"), QStringLiteral("sync-2")}));
    EXPECT_EQ(idsOf(peeking->publishedMutations), (QStringList{QStringLiteral("sync-1"), QStringLiteral("sync-2")}));
    // The count is read from the database itself, so the last record has left the disk too.
    EXPECT_EQ(runTask(store.database->pendingSyncCount()), 0);
}

TEST(StoreOutbox, UnsentRecordsSurviveARestartSealedAndGoOutAfterIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    // Both stores get the same key, since the second has to read what the first sealed.
    const QByteArray key(32, '\x07');
    {
        auto refusing = std::make_shared<FakeClubTransport>();
        refusing->publishMutationError = QStringLiteral("host gone");
        FileStore first(path, namedClub(), key, refusing);
        // The note is a text that can be searched for in the raw row and compared again after the
        // restart.
        runTask(
            AppStoreTestAccess::commit(*first.store, change(QStringLiteral("sync-1"), QStringLiteral("lane 7 ball"))));
        runTask(AppStoreTestAccess::commit(*first.store, change(QStringLiteral("sync-2"))));
        ASSERT_EQ(first.store->unsentMutations().size(), 2);
    }
    {
        // Opened after the first store is gone, so the rows are what a restart would find.
        RawDb raw(path);
        sqlite3_busy_timeout(raw.handle(), 30000);
        const auto rows = raw.rows("SELECT id, payload, attempt_count FROM sync_queue ORDER BY rowid");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0], "sync-1");
        // A find result of 0 means the payload starts with this prefix; the next check makes sure
        // that the note is not readable in it.
        EXPECT_EQ(rows[0][1].rfind("R1.", 0), 0u) << "the payload is sealed like every stored record";
        EXPECT_EQ(rows[0][1].find("lane 7"), std::string::npos);
        // The count of tries is stored as well, so a restart does not give a refused record a
        // fresh start. It compares as text because the raw rows come back as strings.
        EXPECT_EQ(rows[0][2], "2");
        // A row an older installation left in clear is cleared, never sent.
        raw.exec("INSERT INTO sync_queue (id, scope, action, entity_id, payload, created_at, updated_at, "
                 "attempt_count, status) VALUES ('old-1', 'club', 'upsert', 'club-1', '{}', 't', 't', 0, 'pending')");
    }
    auto working = std::make_shared<FakeClubTransport>();
    FileStore second(path, std::nullopt, key, working);
    // Loading brings the records back but does not send them. The count is 2, not 3, so the clear
    // row was not taken up.
    EXPECT_EQ(second.store->unsentMutations().size(), 2) << "waiting for the link";
    runTask(working->binding->onConnectionChanged(true));
    runTask(working->binding->onReconnect());
    // Stops the test on a mismatch, because the next line reads the first element.
    ASSERT_EQ(idsOf(working->publishedMutations), (QStringList{QStringLiteral("sync-1"), QStringLiteral("sync-2")}));
    EXPECT_EQ(working->publishedMutations[0].payload.value("note", std::string()), "lane 7 ball");
    EXPECT_TRUE(second.store->unsentMutations().isEmpty());
    // Zero covers the clear row too: it was removed, not just passed over.
    EXPECT_EQ(runTask(second.database->pendingSyncCount()), 0);
}

} // namespace
