#pragma once
// The one SQLite database of the application: the club snapshot as sealed
// entity rows, paired scorer tablets, the outbox of change records not yet
// sent and the legacy snapshot tables read once for migration.
//
// Every operation of the process runs through one serial queue, strictly one
// at a time in the order queued; its SQLite calls run on one database worker
// thread and callers co_await the result. An operation never queues another
// operation and waits for it: inner steps take the handle they were given.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/models/paired_device_record.h"
#include "data/persistence/snapshot_changes.h"
#include "data/persistence/snapshot_rows.h"
#include "data/security/record_key_store.h"
#include "data/sync/sync_models.h"

class QThreadPool;

namespace velmora {

struct AppSnapshot;
struct DecodedSnapshotRows;
enum class RowReading;
class SqliteConnection;
class RecordCipher;

// A wait for another program's lock on the database goes on for as long as it
// takes (until the program's end gives up on it); one that passes `delay`
// prints one warning naming the operation.
struct DatabaseLockWarning {
    std::chrono::milliseconds delay{10000};
    // None: standard output.
    std::function<void(const QString&)> print;
};

class LocalDatabase {
public:
    using Handle = std::shared_ptr<SqliteConnection>;
    static constexpr int schemaVersion = 4;

    // "velmora.db" in the application-support folder with the record key in
    // secure storage, or (a test run) ":memory:" with the key in memory.
    // Opens nothing. The clock stamps rows set aside and outbox attempts, and
    // gives records read without a date their time.
    explicit LocalDatabase(bool testRun, DatabaseLockWarning lockWarning = {}, WallClock clock = {});
    // An explicit file (or ":memory:") and key store.
    LocalDatabase(QString path, std::shared_ptr<RecordKeyStore> keyStore, DatabaseLockWarning lockWarning = {},
                  WallClock clock = {});
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase&) = delete;
    LocalDatabase& operator=(const LocalDatabase&) = delete;

    const WallClock& clock() const { return m_clock; }

    // The open handle; opens the database when needed. A failed open is
    // forgotten, so the next call tries again.
    QCoro::Task<Handle> open();
    // Waits for the operations queued so far, then closes; returns once the
    // file is closed, also when another close was already under way. A later
    // operation opens the database again.
    QCoro::Task<> close();

    // Outbox rows still to send ("pending" or "failed").
    QCoro::Task<int> pendingSyncCount();
    // A clear that fails is made again, in the same transaction, by the next
    // snapshot save or outbox keep: records of a state that was replaced
    // never come back after a restart.
    QCoro::Task<> clearSyncQueue();
    // Waiting change records with payloads sealed here, oldest first. Rows
    // left in clear by older installations, or that do not open, are deleted.
    QCoro::Task<QList<SyncMutation>> keptSyncChanges();
    // Adds records after the kept ones, payloads sealed; a kept id stays as it is.
    QCoro::Task<> keepSyncChanges(QList<SyncMutation> records);
    QCoro::Task<> setSyncChangeAttempts(QString id, qint64 attempts);
    QCoro::Task<> removeSyncChange(QString id);

    // The snapshot as sealed rows; only changed rows are written. The whole
    // club is encoded and compared with the rows last written.
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot);
    QCoro::Task<> saveSnapshot(std::shared_ptr<const AppSnapshot> snapshot);
    // Only the rows of a change set: their records encoded, compared with
    // the rows last written and written when they differ. Queued like
    // saveSnapshot ("saveSnapshot"); an empty change set writes nothing.
    QCoro::Task<> saveSnapshotChanges(SnapshotChanges changes);
    // None: nothing stored, or the stored rows could not be opened on this
    // device and were set aside (lastLoadSetAsideUnreadable tells).
    QCoro::Task<std::optional<AppSnapshot>> loadSnapshot();
    bool lastLoadSetAsideUnreadable() const { return m_lastLoadSetAsideUnreadable; }
    // The records the last load read in another form than a save writes
    // them. None when it cannot tell (nothing read from the rows, a legacy
    // import, rows of other kinds): then only a save of the whole snapshot
    // leaves the rows as a save writes them.
    const std::optional<StaleRows>& lastLoadStaleRows() const { return m_lastLoadStale; }
    // Snapshot writes that reached the database (for diagnostics and tests).
    int snapshotWriteCount() const { return m_snapshotWriteCount; }

    QCoro::Task<> upsertPairedDevice(QString clubId, QString deviceId, QString pairedAt, QString secret);
    QCoro::Task<std::optional<PairedDeviceRecord>> loadPairedDevice(QString deviceId);
    QCoro::Task<> deletePairedDevice(QString deviceId);
    QCoro::Task<> clearPairedDevices();

    const QString& path() const { return m_path; }
    RecordKeyStore& recordKeyStore() { return *m_recordKeyStore; }

    // The application-support folder joined with "velmora.db".
    static QString resolveDatabasePath();
    static QByteArray pairedSecretBinding(const QString& deviceId);
    static QByteArray syncChangeBinding(const QString& id);
    // One change record into sync_queue, sealed; inside the caller's
    // transaction, on the database thread.
    static void insertSyncChange(SqliteConnection& db, const RecordCipher& cipher, const SyncMutation& record);

    // Runs op with the open handle as one queued operation labelled `label`.
    template<typename T>
    QCoro::Task<T> withDatabase(QString label, std::function<QCoro::Task<T>(Handle)> op);
    // Runs fn with the connection on the database thread.
    template<typename F>
    static auto onDatabaseThread(F fn);

    // "0:00:10.000000" for 10 seconds.
    static QString formatDelay(std::chrono::microseconds delay);

private:
    template<typename T>
    QCoro::Task<T> serialize(QString label, std::function<QCoro::Task<T>()> action);
    QCoro::Task<Handle> openDatabase();
    QCoro::Task<QByteArray> requireRecordKey(Handle handle);

    QCoro::Task<std::optional<AppSnapshot>> loadSnapshotWith(Handle handle);
    struct EncodedRows;
    QCoro::Task<> saveRowsWith(Handle handle, std::shared_ptr<EncodedRows> encoded);
    QCoro::Task<> saveChangesWith(Handle handle, std::shared_ptr<const SnapshotChanges> changes);
    QCoro::Task<> requireRowCache(Handle handle, const QByteArray& key, bool withAliases);
    // Every stored row, opened and decoded on the workers as it is read.
    QCoro::Task<std::shared_ptr<DecodedSnapshotRows>> readAndDecodeRows(Handle handle, QByteArray key,
                                                                        RowReading reading);
    QCoro::Task<> rewriteAllRows(Handle handle, std::shared_ptr<const SnapshotRows> rows, bool dropLegacyBlob);
    QCoro::Task<> setAsideUnreadableRows(Handle handle);
    QCoro::Task<> sealLegacyPairedSecrets(Handle handle);

    QString m_path;
    std::shared_ptr<RecordKeyStore> m_recordKeyStore;
    // Shared with the open connection's busy handler, which may outlive us.
    std::shared_ptr<const DatabaseLockWarning> m_lockWarning;
    WallClock m_clock;
    std::optional<QByteArray> m_recordKey;
    bool m_lastLoadSetAsideUnreadable = false;
    std::optional<StaleRows> m_lastLoadStale;
    int m_snapshotWriteCount = 0;
    bool m_syncQueueClearPending = false;
    Handle m_database;
    std::shared_ptr<struct PendingOpen> m_openingDatabase;
    // The plaintext rows as last written or read (none before the first load
    // or save), and the rows among them stored under another id than their
    // record's.
    std::shared_ptr<SnapshotRows> m_rowCache;
    RowAliases m_rowAliases;
    std::shared_ptr<SnapshotRowEncoder> m_encoder;
};

// The single database worker thread of the process.
QThreadPool* databaseThreadPool();

} // namespace velmora

#include "data/persistence/local_database_impl.h"
