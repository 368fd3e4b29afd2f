// An outbox clear that fails on a disk error is made again by the next save
// or keep, in its transaction: the change records of a state that was
// replaced never come back after a restart.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/failing_vfs.h"
#include "data/models/app_snapshot.h"
#include "data/persistence/local_database.h"
#include "data/persistence/sqlite_connection.h"
#include "storage_test_support.h"

using namespace velmora;
using velmora::testing::FailingVfs;
using velmora::testing::runTask;

namespace {

QStringList keptIds(const QString& path, const QByteArray& key)
{
    LocalDatabase reader(path, std::make_shared<InMemoryRecordKeyStore>(key));
    QStringList ids;
    for (const SyncMutation& record : runTask(reader.keptSyncChanges()))
        ids.append(record.id);
    runTask(reader.close());
    return ids;
}

SyncMutation changeRecord(const QString& id)
{
    Json payload = Json::object();
    payload["n"] = id.toStdString();
    return SyncMutation::pending(id, QStringLiteral("club"), QStringLiteral("upsert"), std::nullopt, payload);
}

TEST(StorageOutboxClear, AFailedClearIsMadeAgainByTheNextWrite)
{
    FailingVfs vfs;
    QTemporaryDir dir;
    const QByteArray key(32, '\x0b');
    // The next write is a whole save, a change set, an empty change set or a keep.
    for (int next = 0; next < 4; ++next) {
        SCOPED_TRACE(next);
        const QString path = dir.filePath(QStringLiteral("velmora-%1.db").arg(next));
        vfs.watch(path.toStdString());
        LocalDatabase db(path, std::make_shared<InMemoryRecordKeyStore>(key));
        AppSnapshot club = AppSnapshot::empty();
        club.club.name = QStringLiteral("Lakeside Lanes");
        runTask(db.saveSnapshot(club));
        runTask(db.keepSyncChanges({changeRecord(QStringLiteral("old-1")), changeRecord(QStringLiteral("old-2"))}));

        vfs.arm(1, SQLITE_IOERR, false);
        EXPECT_THROW(runTask(db.clearSyncQueue()), SqliteError);
        vfs.lift();
        EXPECT_EQ(keptIds(path, key), (QStringList{QStringLiteral("old-1"), QStringLiteral("old-2")}))
            << "nothing is cleared before the next write";

        club.club.name = QStringLiteral("Riverside Lanes");
        if (next == 0) {
            runTask(db.saveSnapshot(club));
        } else if (next == 1) {
            SnapshotChanges changes;
            changes.setRoot(club);
            runTask(db.saveSnapshotChanges(std::move(changes)));
        } else if (next == 2) {
            runTask(db.saveSnapshotChanges(SnapshotChanges()));
        } else {
            runTask(db.keepSyncChanges({changeRecord(QStringLiteral("new-1"))}));
        }
        EXPECT_EQ(keptIds(path, key), next == 3 ? QStringList{QStringLiteral("new-1")} : QStringList());
        // Once made, the clear is not made again.
        runTask(db.keepSyncChanges({changeRecord(QStringLiteral("new-2"))}));
        runTask(db.saveSnapshot(club));
        EXPECT_TRUE(keptIds(path, key).contains(QStringLiteral("new-2")));
        runTask(db.close());
    }
}

} // namespace
