/*
 * Keeps the app's local SQLite file: opening and upgrading it, the record key, the outbox of sync
 * changes and the paired devices. An operation goes through withDatabase, gets the shared
 * connection and hands its SQL as a job to the single database thread, while member state such as
 * the cached key is touched outside those jobs. Outbox payloads and device secrets are sealed with
 * the record key before they are written and opened after they are read. A process-wide record of
 * the current operation lets the lock warning say who was at work when a lock wait grew long.
 */
#include "data/persistence/local_database.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <execinfo.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>

#include "data/async/background_pool.h"
#include "data/persistence/sqlite_connection.h"
#include "data/security/record_cipher.h"
#include "models/record_support.h"

namespace velmora {

// --- Process-wide queue state ---------------------------------------------------

namespace detail {

// Return addresses of the code that asked for an operation, held through shared pointers so that
// the operation scope and a printing warning can both keep them.
struct CallerStack {
    std::vector<void*> frames;
};

namespace {
// What the process is working on now. The label and stack are read and replaced together under the
// mutex, so a warning never pairs one operation's label with another's stack.
struct OperationState {
    std::mutex mutex;
    std::optional<QString> label;
    std::shared_ptr<const CallerStack> stack;
};
OperationState& operationState()
{
    static OperationState state;
    return state;
}
// Starts at 1 and is atomic, so numbers are unique across threads and across database objects.
std::atomic<qint64> nextOperationNumber{1};
} // namespace

// One queue for the whole process, not one for each LocalDatabase, so close() also waits for the
// turns of other instances.
TurnQueue& globalOperationQueue()
{
    static TurnQueue queue;
    return queue;
}

std::shared_ptr<const CallerStack> captureCallerStack()
{
    // Raw return addresses only: cheap to take, turned into text only when
    // the lock warning prints.
    auto stack = std::make_shared<CallerStack>();
    // At most 24 frames are kept; backtrace fills the array and returns how many it found, and the
    // second resize cuts off the unused slots.
    stack->frames.resize(24);
    const int depth = backtrace(stack->frames.data(), int(stack->frames.size()));
    stack->frames.resize(std::size_t(std::max(depth, 0)));
    return stack;
}

qint64 takeOperationNumber()
{
    // Returns the value from before the addition, so the first caller gets 1.
    return nextOperationNumber.fetch_add(1);
}

// Saves the label and stack it finds and puts its own in place. The destructor restores the saved
// pair, so nested scopes must end in the reverse order of their creation, as local objects do.
CurrentOperationScope::CurrentOperationScope(const QString& label, std::shared_ptr<const CallerStack> stack)
{
    OperationState& state = operationState();
    std::lock_guard lock(state.mutex);
    m_previousLabel = state.label;
    m_previousStack = state.stack;
    state.label = label;
    state.stack = std::move(stack);
}

CurrentOperationScope::~CurrentOperationScope()
{
    OperationState& state = operationState();
    std::lock_guard lock(state.mutex);
    state.label = m_previousLabel;
    state.stack = m_previousStack;
}

} // namespace detail

// --- Lock warning -----------------------------------------------------------------

namespace {

// Keeps two warnings from mixing their lines. It is separate from the operation state's mutex, so
// slow printing does not hold up an operation that starts or ends.
std::mutex printerMutex;

void printToStandardOutput(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// Gives one line for each frame, numbered from #0, or a fixed text when there are no frames or
// their symbols cannot be had.
QString stackText(const std::shared_ptr<const detail::CallerStack>& stack)
{
    if (!stack || stack->frames.empty())
        return QStringLiteral("stack unavailable");
    char** symbols = backtrace_symbols(stack->frames.data(), int(stack->frames.size()));
    if (!symbols)
        return QStringLiteral("stack unavailable");
    QStringList lines;
    for (std::size_t i = 0; i < stack->frames.size(); ++i)
        lines << QStringLiteral("#%1 %2").arg(i).arg(QString::fromLocal8Bit(symbols[i]));
    // backtrace_symbols returns one allocated block that holds the array and its strings, so only
    // the array is freed, and only after the strings were copied into lines.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

void printLockWarning(const DatabaseLockWarning& warning)
{
    QString label;
    std::shared_ptr<const detail::CallerStack> stack;
    {
        // The lock covers only the copying. The shared pointer keeps the frames alive after it is
        // released, even if the operation ends while the text is being built.
        auto& state = detail::operationState();
        std::lock_guard lock(state.mutex);
        label = state.label.value_or(QStringLiteral("unknown"));
        stack = state.stack;
    }
    const QString text =
        QStringLiteral("Warning database has been locked for ") + LocalDatabase::formatDelay(warning.delay)
        + QStringLiteral(". Current LocalDatabase operation: ") + label + QLatin1Char('\n') + stackText(stack);
    std::lock_guard lock(printerMutex);
    // A custom printer runs with printerMutex held, so it must not cause another lock warning on
    // the same thread.
    if (warning.print)
        warning.print(text);
    else
        printToStandardOutput(text);
}

// Waits for the database lock for as long as it takes; a wait that passes the
// warning delay prints the warning once and goes on waiting. Once the
// program's end has waited its time, the wait gives up ("database is
// locked"): another program's lock must not keep this one alive.
int waitForLock(void* context, int count)
{
    // Returning 0 tells SQLite to stop retrying and report the busy error; any other value makes
    // it try the lock again.
    if (endStoppedWaitingForLocks())
        return 0;
    const auto& warning = *static_cast<const DatabaseLockWarning*>(context);
    // The start time and the flag outlive a single call, because SQLite calls this handler anew
    // for every retry of the same wait.
    thread_local std::chrono::steady_clock::time_point started;
    thread_local bool warned = false;
    const auto now = std::chrono::steady_clock::now();
    // SQLite counts the earlier calls for the same lock, so 0 marks a new wait: the clock restarts
    // and the warning may be printed again.
    if (count == 0) {
        started = now;
        warned = false;
    }
    if (!warned && now - started >= warning.delay) {
        warned = true;
        printLockWarning(warning);
    }
    // The first 20 calls sleep 1 ms each, so a short lock costs little delay; from then on 10 ms
    // each keeps a long wait from using much processor time.
    std::this_thread::sleep_for(count < 20 ? std::chrono::milliseconds(1) : std::chrono::milliseconds(10));
    return 1;
}

} // namespace

// Formats as h:mm:ss.micros. 3,725,000,042 microseconds give 1 hour, 62 % 60 = 2 minutes, 3725 %
// 60 = 5 seconds and 42 microseconds: "1:02:05.000042". Hours are neither padded nor wrapped at
// 24.
QString LocalDatabase::formatDelay(std::chrono::microseconds delay)
{
    const qint64 us = delay.count();
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = (us / 60'000'000LL) % 60;
    const qint64 seconds = (us / 1'000'000LL) % 60;
    const qint64 micros = us % 1'000'000LL;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

// --- Database thread ------------------------------------------------------------------

QThreadPool* databaseThreadPool()
{
    // One thread that never expires: every SQLite call of the process runs
    // on it, in the order queued.
    static QThreadPool* pool = []() {
        auto* p = new QThreadPool();
        // One thread is what keeps the jobs in order and stops two of them from using a connection
        // at once; a higher number would break both.
        p->setMaxThreadCount(1);
        // A negative timeout means the idle thread is never ended and replaced, so thread-local
        // state such as that of waitForLock stays with it.
        p->setExpiryTimeout(-1);
        endWithTheApplication(p);
        return p;
    }();
    return pool;
}

// --- Construction, open and close -------------------------------------------------

struct PendingOpen {
    // Shared by the open() call that does the work and those that wait for it. The promise only
    // signals the end; the outcome is in handle or error, which must be set before it finishes.
    QPromise<void> promise;
    QFuture<void> future;
    LocalDatabase::Handle handle;
    // Kept here and not in the promise, so each waiting caller tests and rethrows it itself.
    std::exception_ptr error;
};

// Gives velmora.db in the platform's application data folder. The folder need not exist yet:
// openOnDatabaseThread creates it.
QString LocalDatabase::resolveDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        throw StateError(QStringLiteral("The application-support folder could not be found."));
    return QDir::toNativeSeparators(folder) + QDir::separator() + QStringLiteral("velmora.db");
}

// A test run gets a database in memory and a key store in memory, so it leaves nothing on disk.
// Otherwise the path stays empty here, and openDatabase looks it up when the file is first needed.
LocalDatabase::LocalDatabase(bool testRun, DatabaseLockWarning lockWarning, WallClock clock)
    : LocalDatabase(testRun ? QStringLiteral(":memory:") : QString(),
                    testRun ? std::shared_ptr<RecordKeyStore>(std::make_shared<InMemoryRecordKeyStore>())
                            : std::shared_ptr<RecordKeyStore>(std::make_shared<SecureRecordKeyStore>()),
                    std::move(lockWarning), std::move(clock))
{
}

LocalDatabase::LocalDatabase(QString path, std::shared_ptr<RecordKeyStore> keyStore, DatabaseLockWarning lockWarning,
                             WallClock clock)
    : m_path(std::move(path)), m_recordKeyStore(std::move(keyStore)),
      m_lockWarning(std::make_shared<const DatabaseLockWarning>(std::move(lockWarning))), m_clock(std::move(clock))
{
}

LocalDatabase::~LocalDatabase() = default;

// Ties a sealed secret to its table and device: "tablet-7" gives "paired_devices|tablet-7".
// Sealing and opening must pass the same bytes, so changing the prefix would affect rows already
// stored.
QByteArray LocalDatabase::pairedSecretBinding(const QString& deviceId)
{
    return QByteArrayLiteral("paired_devices|") + deviceId.toUtf8();
}

// The outbox counterpart, built from the change's id; insertSyncChange seals with it and
// keptSyncChanges opens with it.
QByteArray LocalDatabase::syncChangeBinding(const QString& id)
{
    return QByteArrayLiteral("sync_queue|") + id.toUtf8();
}

namespace {

// This and the next two functions serve both new files and upgrades, so their table definitions
// cannot drift apart between the two. The key allows one payload for each chunk number within a
// slot.
void createSnapshotChunkTable(SqliteConnection& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS app_snapshot_chunk (slot INTEGER NOT NULL, chunk_index INTEGER NOT NULL, "
            "payload TEXT NOT NULL, PRIMARY KEY (slot, chunk_index))");
}
void createPairedDevicesTable(SqliteConnection& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS paired_devices (device_id TEXT PRIMARY KEY, club_id TEXT NOT NULL, "
            "secret TEXT NOT NULL, paired_at TEXT NOT NULL)");
}
// The unique pair lets two kinds use the same id. AUTOINCREMENT never hands out a seq again, even
// after rows are deleted.
void createEntityTable(SqliteConnection& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS app_entity (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
            "id TEXT NOT NULL, payload TEXT NOT NULL, UNIQUE (kind, id))");
}

// Builds the full current layout for a file at version 0. Tables made directly here belong to the
// first version; those made through the helpers came with later ones, and upgradeSchema adds them
// to older files.
void createSchema(SqliteConnection& db)
{
    db.exec("CREATE TABLE app_snapshot (slot INTEGER PRIMARY KEY, schema_version INTEGER NOT NULL, "
            "payload TEXT NOT NULL, updated_at TEXT NOT NULL)");
    createSnapshotChunkTable(db);
    db.exec("CREATE TABLE sync_queue (id TEXT PRIMARY KEY, scope TEXT NOT NULL, action TEXT NOT NULL, "
            "entity_id TEXT, payload TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, "
            "attempt_count INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL)");
    db.exec("CREATE INDEX idx_sync_queue_status_created_at ON sync_queue (status, created_at)");
    createPairedDevicesTable(db);
    createEntityTable(db);
}

// The steps are cumulative and run from old to new. A file at version 2 skips the chunk table and
// gets paired_devices and app_entity; one at version 3 gets app_entity only. A new step must test
// against its own version number.
void upgradeSchema(SqliteConnection& db, int storedVersion)
{
    if (storedVersion < 2)
        createSnapshotChunkTable(db);
    if (storedVersion < 3)
        createPairedDevicesTable(db);
    if (storedVersion < 4)
        createEntityTable(db);
}

// Runs on the database thread and returns a connection that is ready for use: folder made, busy
// handler set, version checked, settings applied and tables up to date. A throw at any step
// releases the handle, and with it the connection.
LocalDatabase::Handle openOnDatabaseThread(const QString& path, std::shared_ptr<const DatabaseLockWarning> warning)
{
    const bool inMemory = path == QLatin1String(":memory:");
    if (!inMemory) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            throw StateError(QStringLiteral("The database folder could not be created: ") + folder);
    }
    // The connection keeps the warning's settings alive for its busy handler.
    const DatabaseLockWarning* context = warning.get();
    // The deleter owns a reference to the warning settings, so the raw pointer given to the busy
    // handler lives as long as the connection does.
    LocalDatabase::Handle db(new SqliteConnection(path),
                             [keep = std::move(warning)](SqliteConnection* connection) { delete connection; });
    // Set before the first read, so that even reading the version waits for another program's lock
    // instead of failing at once.
    sqlite3_busy_handler(db->handle(), &waitForLock, const_cast<DatabaseLockWarning*>(context));
    const int stored = db->userVersion();
    // A newer layout is left exactly as it is: relabelling it would let this
    // version write rows a newer one no longer understands.
    if (stored > LocalDatabase::schemaVersion)
        throw StateError(QStringLiteral("The local database was written by a newer version of Velmora (database "
                                        "version %1; this version reads up to %2). Update the app on this device.")
                             .arg(stored)
                             .arg(LocalDatabase::schemaVersion));
    // A database in memory has no file to keep a write-ahead log beside. SQLite does not change
    // into or out of this mode within a transaction, so it is set before the one below.
    if (!inMemory)
        db->exec("PRAGMA journal_mode = WAL");
    db->exec("PRAGMA synchronous = FULL");
    if (stored != LocalDatabase::schemaVersion) {
        // Tables and version number are committed together. If a step throws or the program stops
        // before the commit, the file keeps its old version and the next open starts the upgrade
        // again.
        SqliteTransaction transaction(*db, SqliteTransaction::Kind::exclusive);
        if (stored == 0)
            createSchema(*db);
        else
            upgradeSchema(*db, stored);
        db->exec("PRAGMA user_version = 4");
        transaction.commit();
    }
    return db;
}

} // namespace

QCoro::Task<LocalDatabase::Handle> LocalDatabase::openDatabase()
{
    QString path = m_path;
    if (path.isEmpty())
        path = resolveDatabasePath();
    // The job holds copies of the path and of the shared warning settings and does not use this
    // object from the database thread.
    auto job = [path, warning = m_lockWarning]() { return openOnDatabaseThread(path, warning); };
    co_return co_await onDatabaseThread(std::move(job));
}

// Returns the open connection, waits for an opening already under way, or starts one. Callers that
// arrive together thus share one connection, and if the opening fails they all get the same error.
QCoro::Task<LocalDatabase::Handle> LocalDatabase::open()
{
    if (m_database)
        co_return Handle(m_database); // a copy: co_return moves from lvalues
    if (m_openingDatabase) {
        // A copy of the pointer, because the member is reset while this caller is suspended.
        auto pending = m_openingDatabase;
        co_await pending->future;
        if (pending->error)
            std::rethrow_exception(pending->error);
        co_return Handle(pending->handle);
    }
    auto pending = std::make_shared<PendingOpen>();
    pending->future = pending->promise.future();
    pending->promise.start();
    // Set before the first suspension; a second caller arriving during the wait finds it and does
    // not open the file again.
    m_openingDatabase = pending;
    try {
        pending->handle = co_await openDatabase();
    } catch (...) {
        // Held back for now, so that the state is cleaned up and the waiting callers are released
        // before it is thrown.
        pending->error = std::current_exception();
    }
    // close() may have cleared the member during the wait. The connection is then not kept as the
    // current one, though this call and its waiters still receive it. After a failure the member
    // is cleared too, so the next call tries afresh.
    if (m_openingDatabase == pending) {
        m_openingDatabase.reset();
        if (!pending->error)
            m_database = pending->handle;
    }
    // Comes after handle, error and members are settled, since waiting callers read them once they
    // resume.
    pending->promise.finish();
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return Handle(pending->handle);
}

QCoro::Task<> LocalDatabase::close()
{
    // Wait for everything queued so far (its failures are its callers'), and
    // keep the turn until the file is closed: a second close, or the next
    // operation, then finds the checkpoint written and the file released.
    TurnQueue& queue = detail::globalOperationQueue();
    co_await queue.acquire();
    TurnQueue::Turn turn(queue);
    // The members are emptied before the file is closed, so a later open() builds a new connection
    // and cannot return the closing one.
    Handle handle = std::move(m_database);
    m_database.reset();
    m_openingDatabase.reset();
    if (handle) {
        // Closes the connection explicitly on the database thread; merely dropping this handle
        // would leave it open while another copy exists. With no open connection, close() only
        // waits for its turn.
        auto job = [handle]() { handle->close(); };
        co_await onDatabaseThread(std::move(job));
    }
}

// --- Record key ---------------------------------------------------------------------

namespace {
// Tells whether any of the three tables holds a value starting with "R1.", the mark of a sealed
// one. LIMIT 1 applies to the whole union, so one match is enough.
bool hasEncryptedValues(SqliteConnection& db)
{
    SqliteStatement statement(db.handle(), "SELECT 1 FROM app_entity WHERE payload LIKE ? UNION ALL "
                                           "SELECT 1 FROM paired_devices WHERE secret LIKE ? UNION ALL "
                                           "SELECT 1 FROM sync_queue WHERE payload LIKE ? LIMIT 1");
    statement.bindText(1, QByteArrayLiteral("R1.%"))
        .bindText(2, QByteArrayLiteral("R1.%"))
        .bindText(3, QByteArrayLiteral("R1.%"));
    return statement.step();
}
} // namespace

// Returns the key that seals stored values: from memory, else from the key store, else a new one.
// A new key is made only when nothing in the database is sealed, because it could not open what an
// earlier key had sealed.
QCoro::Task<QByteArray> LocalDatabase::requireRecordKey(Handle handle)
{
    if (m_recordKey)
        co_return QByteArray(*m_recordKey); // a copy: co_return moves from lvalues
    const std::optional<QByteArray> stored = co_await m_recordKeyStore->read();
    if (stored) {
        // A key of the wrong length is an error and is not replaced, which leaves the stored key
        // and the sealed rows as they are.
        if (stored->size() != RecordCipher::keyLength)
            throw RecordCryptoException(QStringLiteral("stored record key has wrong length"));
        m_recordKey = *stored;
        co_return *stored;
    }
    auto check = [handle]() { return hasEncryptedValues(*handle); };
    const bool sealedValuesExist = co_await onDatabaseThread(std::move(check));
    // Sealed values without their key: the caller decides what that means. loadPairedDevice
    // reports no device, while the outbox methods let the error through.
    if (sealedValuesExist)
        throw RecordKeyLost();
    const QByteArray key = RecordCipher::newKey();
    // Stored before it is cached or returned. If the write throws, no key is remembered and
    // nothing has been sealed with a key that would be gone after a restart.
    co_await m_recordKeyStore->write(key);
    m_recordKey = key;
    co_return key;
}

// --- Outbox -----------------------------------------------------------------------------

QCoro::Task<int> LocalDatabase::pendingSyncCount()
{
    return withDatabase<int>(QStringLiteral("pendingSyncCount"), [](Handle handle) -> QCoro::Task<int> {
        auto count = [handle]() {
            // Counts the same two statuses that keptSyncChanges reads; rows with another status
            // are left out.
            SqliteStatement statement(handle->handle(),
                                      "SELECT COUNT(*) AS pending_count FROM sync_queue WHERE status IN (?, ?)");
            statement.bindText(1, QByteArrayLiteral("pending")).bindText(2, QByteArrayLiteral("failed"));
            if (!statement.step())
                return 0;
            return int(statement.lenientInt(0).value_or(0));
        };
        co_return co_await onDatabaseThread(std::move(count));
    });
}

// Empties the outbox. If that fails the caller gets the error, and the wish to clear is remembered
// so that the next keepSyncChanges deletes the old rows before adding its own.
QCoro::Task<> LocalDatabase::clearSyncQueue()
{
    return withDatabase<void>(QStringLiteral("clearSyncQueue"), [this](Handle handle) -> QCoro::Task<> {
        auto clear = [handle]() { handle->exec("DELETE FROM sync_queue"); };
        try {
            co_await onDatabaseThread(std::move(clear));
        } catch (...) {
            m_syncQueueClearPending = true;
            throw;
        }
        m_syncQueueClearPending = false;
    });
}

namespace {
// Carries a row from the reading job to the opening job; the payload stays in its stored form
// until the key is at hand.
struct SyncQueueRow {
    SyncMutation record; // payload still empty
    QByteArray payload;  // as stored
};
} // namespace

// Reads the outbox in two jobs, since the key has to be fetched between them: first the raw rows,
// then opening them. Rows that cannot be opened are deleted and the others returned, oldest first.
QCoro::Task<QList<SyncMutation>> LocalDatabase::keptSyncChanges()
{
    using Result = QList<SyncMutation>;
    return withDatabase<Result>(QStringLiteral("keptSyncChanges"), [this](Handle handle) -> QCoro::Task<Result> {
        auto read = [handle]() {
            std::vector<SyncQueueRow> rows;
            // Ordering by rowid gives the order of insertion, which created_at could not guarantee
            // for changes with equal times.
            SqliteStatement statement(handle->handle(),
                                      "SELECT id, scope, action, entity_id, payload, created_at, updated_at, "
                                      "attempt_count FROM sync_queue WHERE status IN (?, ?) ORDER BY rowid");
            statement.bindText(1, QByteArrayLiteral("pending")).bindText(2, QByteArrayLiteral("failed"));
            while (statement.step()) {
                SyncQueueRow row;
                row.record.id = statement.text(0);
                row.record.scope = statement.text(1);
                row.record.action = statement.text(2);
                // A NULL column stays an unset entityId, distinct from an empty text;
                // insertSyncChange writes it back as NULL.
                if (!statement.isNull(3))
                    row.record.entityId = statement.text(3);
                row.payload = statement.textBytes(4);
                row.record.createdAt = statement.text(5);
                row.record.updatedAt = statement.text(6);
                row.record.attemptCount = statement.lenientInt(7).value_or(0);
                rows.push_back(std::move(row));
            }
            return rows;
        };
        std::vector<SyncQueueRow> rows = co_await onDatabaseThread(std::move(read));
        const bool anySealed = std::any_of(
            rows.begin(), rows.end(), [](const SyncQueueRow& row) { return RecordCipher::isEncrypted(row.payload); });
        // With no sealed row there is nothing to return, so the key is not asked for, and none is
        // created. Rows found unsealed are removed, and the delete empties the whole table
        // whatever the status.
        if (rows.empty() || !anySealed) {
            if (!rows.empty()) {
                auto clear = [handle]() { handle->exec("DELETE FROM sync_queue"); };
                co_await onDatabaseThread(std::move(clear));
            }
            co_return Result{};
        }
        const QByteArray key = co_await requireRecordKey(handle);
        // Mutable, because the records are moved out of the captured rows.
        auto open = [handle, key, rows = std::move(rows)]() mutable {
            const RecordCipher cipher(key);
            Result kept;
            QStringList dropped;
            for (SyncQueueRow& row : rows) {
                // The try is inside the loop, so one bad row costs only itself. Of three rows
                // whose second fails to open, the first and third are returned and the second is
                // deleted.
                try {
                    if (!RecordCipher::isEncrypted(row.payload))
                        throw RecordCryptoException(QStringLiteral("not sealed"));
                    // The binding uses the row's own id, so it matches the one used when sealing
                    // only if the id is unchanged.
                    Json payload = parseJsonText(cipher.open(row.payload, syncChangeBinding(row.record.id)));
                    if (!payload.is_object())
                        throw RecordCryptoException(QStringLiteral("payload is not an object"));
                    row.record.payload = std::move(payload);
                    kept.append(std::move(row.record));
                } catch (const std::exception&) {
                    dropped.append(row.record.id);
                }
            }
            if (!dropped.isEmpty()) {
                // All dropped rows go in one transaction, and a read that drops none does not
                // write at all.
                SqliteTransaction transaction(*handle);
                for (const QString& id : dropped)
                    handle->run("DELETE FROM sync_queue WHERE id = ?", {sqlText(id)});
                transaction.commit();
            }
            return kept;
        };
        Result kept = co_await onDatabaseThread(std::move(open));
        co_return kept;
    });
}

// Seals the payload and adds the row as pending. An id already in the outbox is ignored, so the
// stored row keeps its payload and attempt count. The caller supplies the transaction.
void LocalDatabase::insertSyncChange(SqliteConnection& db, const RecordCipher& cipher, const SyncMutation& record)
{
    const QByteArray sealed =
        cipher.seal(QByteArray::fromStdString(record.payload.dump()), syncChangeBinding(record.id));
    db.run("INSERT OR IGNORE INTO sync_queue (id, scope, action, entity_id, payload, created_at, "
           "updated_at, attempt_count, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {sqlText(record.id), sqlText(record.scope), sqlText(record.action),
            record.entityId ? sqlText(*record.entityId) : SqlValue(), SqlValue(sealed), sqlText(record.createdAt),
            sqlText(record.updatedAt), SqlValue(record.attemptCount), SqlValue(QByteArrayLiteral("pending"))});
}

// Adds the changes in list order, all or none. The key is fetched first, so when it is missing or
// unusable the table is not touched.
QCoro::Task<> LocalDatabase::keepSyncChanges(QList<SyncMutation> records)
{
    return withDatabase<void>(QStringLiteral("keepSyncChanges"),
                              [this, records = std::move(records)](Handle handle) -> QCoro::Task<> {
                                  const QByteArray key = co_await requireRecordKey(handle);
                                  // The flag is copied into the job here, so the database thread
                                  // does not read the member.
                                  auto write = [handle, key, records, clearFirst = m_syncQueueClearPending]() {
                                      const RecordCipher cipher(key);
                                      // Covers the postponed clearing as well: if an insert fails,
                                      // the old rows are still there and the clearing stays due.
                                      SqliteTransaction transaction(*handle);
                                      if (clearFirst)
                                          handle->exec("DELETE FROM sync_queue");
                                      for (const SyncMutation& record : records)
                                          insertSyncChange(*handle, cipher, record);
                                      transaction.commit();
                                  };
                                  co_await onDatabaseThread(std::move(write));
                                  // Reached only after the commit; a throw above leaves the flag
                                  // as it was for the next call.
                                  m_syncQueueClearPending = false;
                              });
}

// Sets the count to the given number and does not add to it. The row's updated_at becomes the
// clock's time, and an id no longer in the outbox changes nothing.
QCoro::Task<> LocalDatabase::setSyncChangeAttempts(QString id, qint64 attempts)
{
    return withDatabase<void>(
        QStringLiteral("setSyncChangeAttempts"), [clock = m_clock, id, attempts](Handle handle) -> QCoro::Task<> {
            const QString stamp = encodeDate(clock.now());
            auto write = [handle, id, attempts, stamp]() {
                handle->run("UPDATE sync_queue SET attempt_count = ?, updated_at = ? WHERE id = ?",
                            {SqlValue(attempts), sqlText(stamp), sqlText(id)});
            };
            co_await onDatabaseThread(std::move(write));
        });
}

// An id that is not there deletes no row and is not an error, so removing twice is harmless.
QCoro::Task<> LocalDatabase::removeSyncChange(QString id)
{
    return withDatabase<void>(QStringLiteral("removeSyncChange"), [id](Handle handle) -> QCoro::Task<> {
        auto write = [handle, id]() { handle->run("DELETE FROM sync_queue WHERE id = ?", {sqlText(id)}); };
        co_await onDatabaseThread(std::move(write));
    });
}

// --- Paired devices -------------------------------------------------------------------

QCoro::Task<> LocalDatabase::upsertPairedDevice(QString clubId, QString deviceId, QString pairedAt, QString secret)
{
    return withDatabase<void>(
        QStringLiteral("upsertPairedDevice"),
        [this, clubId, deviceId, pairedAt, secret](Handle handle) -> QCoro::Task<> {
            const QByteArray key = co_await requireRecordKey(handle);
            // Sealed before the job is queued, so the clear secret does not reach the SQL or the
            // database thread.
            const QByteArray sealed = RecordCipher(key).seal(secret.toUtf8(), pairedSecretBinding(deviceId));
            auto write = [handle, clubId, deviceId, pairedAt, sealed]() {
                // A device paired again replaces its row, including club and pairing time, so
                // there is at most one row for each device.
                handle->run("INSERT OR REPLACE INTO paired_devices (device_id, club_id, secret, paired_at) "
                            "VALUES (?, ?, ?, ?)",
                            {sqlText(deviceId), sqlText(clubId), SqlValue(sealed), sqlText(pairedAt)});
            };
            co_await onDatabaseThread(std::move(write));
        });
}

// Returns the device with its secret opened, or nothing when the row is missing, the key is lost
// or malformed, or the secret does not open. Database errors still reach the caller.
QCoro::Task<std::optional<PairedDeviceRecord>> LocalDatabase::loadPairedDevice(QString deviceId)
{
    using Result = std::optional<PairedDeviceRecord>;
    return withDatabase<Result>(
        QStringLiteral("loadPairedDevice"), [this, deviceId](Handle handle) -> QCoro::Task<Result> {
            auto read = [handle, deviceId]() -> Result {
                SqliteStatement statement(handle->handle(), "SELECT device_id, club_id, secret, paired_at FROM "
                                                            "paired_devices WHERE device_id = ? LIMIT 1");
                statement.bindText(1, deviceId);
                if (!statement.step())
                    return std::nullopt;
                // The secret is still in its sealed form here; it is replaced by the clear text
                // further down.
                return PairedDeviceRecord{statement.text(0), statement.text(1), statement.text(2), statement.text(3)};
            };
            const Result row = co_await onDatabaseThread(std::move(read));
            if (!row)
                co_return std::nullopt;
            // Asked for only once a row was found, so looking up an unknown device never creates a
            // key.
            QByteArray key;
            try {
                key = co_await requireRecordKey(handle);
            } catch (const RecordKeyLost&) {
                co_return std::nullopt;
            } catch (const RecordCryptoException&) {
                co_return std::nullopt;
            }
            try {
                PairedDeviceRecord record = *row;
                record.secret =
                    QString::fromUtf8(RecordCipher(key).open(row->secret.toUtf8(), pairedSecretBinding(row->deviceId)));
                co_return record;
            } catch (const RecordCryptoException&) {
                co_return std::nullopt;
            }
        });
}

// Removes one pairing; an unknown device id leaves the table unchanged and raises no error.
QCoro::Task<> LocalDatabase::deletePairedDevice(QString deviceId)
{
    return withDatabase<void>(QStringLiteral("deletePairedDevice"), [deviceId](Handle handle) -> QCoro::Task<> {
        auto write = [handle, deviceId]() {
            handle->run("DELETE FROM paired_devices WHERE device_id = ?", {sqlText(deviceId)});
        };
        co_await onDatabaseThread(std::move(write));
    });
}

// Removes the pairings of every club. The table and the record key stay, since outbox rows may
// still be sealed with that key.
QCoro::Task<> LocalDatabase::clearPairedDevices()
{
    return withDatabase<void>(QStringLiteral("clearPairedDevices"), [](Handle handle) -> QCoro::Task<> {
        auto clear = [handle]() { handle->exec("DELETE FROM paired_devices"); };
        co_await onDatabaseThread(std::move(clear));
    });
}

} // namespace velmora
