// The snapshot operations of LocalDatabase: sealed entity rows, changed-row
// writes, legacy migration and the set-aside of rows that do not open.
#include <QDebug>

#include "data/models/app_snapshot.h"
#include "data/persistence/local_database.h"
#include "data/persistence/snapshot_changes.h"
#include "data/persistence/snapshot_row_decoder.h"
#include "data/persistence/sqlite_connection.h"
#include "data/security/record_cipher.h"
#include "models/record_support.h"

namespace velmora {

namespace {

using RowsPtr = std::shared_ptr<const SnapshotRows>;
using MutableRowsPtr = std::shared_ptr<SnapshotRows>;

// Legacy snapshot text longer than this is read in pieces of this many characters.
constexpr qint64 legacyPieceLength = 262144;

// Seals every given row with a binding made from its own kind and id, so whoever opens a value
// must supply the same pair. The result has the same kinds and ids as the input; only the texts
// are replaced.
SnapshotRows sealRows(const SnapshotRows& rows, const QByteArray& key)
{
    const RecordCipher cipher(key);
    SnapshotRows sealed;
    for (const auto& [kind, kindRows] : rows) {
        RowTexts& out = sealed[kind];
        out.reserve(kindRows.size());
        for (const auto& [id, text] : kindRows)
            out.emplace(id, cipher.seal(text, rowBinding(kind, id)));
    }
    return sealed;
}

// With `clearSyncQueue` the outbox is emptied in the same transaction (a
// clear that failed before).
void writeRowChanges(SqliteConnection& db, const SnapshotRows& rows, const SnapshotRows& previous,
                     const SnapshotRows& sealed, bool clearSyncQueue)
{
    // The outbox clear, the removals and the writes share one transaction, and commit is reached
    // only after all of them. Example: previous holds rows a and b, rows holds b and c. Then a is
    // deleted, b is compared and written if its text differs, and c is inserted.
    SqliteTransaction transaction(db);
    if (clearSyncQueue)
        db.exec("DELETE FROM sync_queue");
    {
        SqliteStatement remove(db.handle(), "DELETE FROM app_entity WHERE kind = ? AND id = ?");
        for (const auto& [kind, previousRows] : previous) {
            const auto current = rows.find(kind);
            for (const auto& [id, text] : previousRows) {
                // A row stays when its kind and id are still present. A kind missing from the new
                // rows altogether loses all its previous rows.
                if (current != rows.end() && current->second.contains(id))
                    continue;
                remove.bindText(1, kind).bindText(2, id).run();
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so each pass resets before the next bind.
                remove.reset();
            }
        }
    }
    // An update leaves seq alone, and seq is the order in which rows are read back. INSERT OR
    // REPLACE would drop the old row and add a new one, so it serves only for rows that are not
    // there yet.
    SqliteStatement update(db.handle(), "UPDATE app_entity SET payload = ? WHERE kind = ? AND id = ?");
    SqliteStatement insert(db.handle(), "INSERT OR REPLACE INTO app_entity (kind, id, payload) VALUES (?, ?, ?)");
    for (const auto& [kind, kindRows] : rows) {
        const auto previousKind = previous.find(kind);
        const auto sealedKind = sealed.find(kind);
        for (const auto& [id, text] : kindRows) {
            bool existed = false;
            if (previousKind != previous.end()) {
                const auto previousRow = previousKind->second.find(id);
                if (previousRow != previousKind->second.end()) {
                    // The comparison is between plaintexts, the new one and the one last written
                    // or read. An equal text needs no sealed value and is not looked up in the
                    // sealed rows.
                    if (sameText(previousRow->second, text))
                        continue;
                    existed = true;
                }
            }
            const QByteArray* value = nullptr;
            if (sealedKind != sealed.end()) {
                const auto sealedRow = sealedKind->second.find(id);
                if (sealedRow != sealedKind->second.end())
                    value = &sealedRow->second;
            }
            // The caller seals only the rows that changedSnapshotRows picks, so that choice and
            // the comparison above must agree. A row that differs here but was not sealed stops
            // the save before the commit instead of being stored in clear.
            if (!value)
                throw StateError(QStringLiteral("No encrypted value for ") + kind + QLatin1Char('/') + id);
            if (existed) {
                const int changed = update.bindText(1, *value).bindText(2, kind).bindText(3, id).run();
                update.reset();
                // No row updated means the table no longer has a row the cache still lists; it is
                // then inserted as if new.
                if (changed > 0)
                    continue;
            }
            insert.bindText(1, kind).bindText(2, id).bindText(3, *value).run();
            insert.reset();
        }
    }
    transaction.commit();
}

// Writes every sealed row over whatever is stored under the same kind and id. Stored rows that are
// not among the given ones stay, so this is no replacement of the whole table.
void insertAllRows(SqliteConnection& db, const SnapshotRows& sealed, bool dropLegacyBlob)
{
    SqliteTransaction transaction(db);
    {
        SqliteStatement insert(db.handle(), "INSERT OR REPLACE INTO app_entity (kind, id, payload) VALUES (?, ?, ?)");
        for (const auto& [kind, kindRows] : sealed)
            for (const auto& [id, value] : kindRows) {
                insert.bindText(1, kind).bindText(2, id).bindText(3, value).run();
                insert.reset();
            }
    }
    // The legacy text goes in the same transaction that stores the rows made from it. If an insert
    // fails, the legacy tables keep their content and the next load can migrate again.
    if (dropLegacyBlob) {
        db.exec("DELETE FROM app_snapshot_chunk");
        db.exec("DELETE FROM app_snapshot");
    }
    transaction.commit();
}

// Joins the pieces as bytes in index order, before anything is decoded. None means there are no
// pieces at all; pieces that are all empty give an empty text instead, and then the single-row
// table is not consulted.
std::optional<QByteArray> loadChunkedSnapshotPayload(SqliteConnection& db)
{
    SqliteStatement statement(db.handle(),
                              "SELECT payload FROM app_snapshot_chunk WHERE slot = ? ORDER BY chunk_index ASC");
    statement.bindInt(1, 1);
    std::optional<QByteArray> text;
    while (statement.step()) {
        if (!text)
            text.emplace();
        text->append(statement.textBytes(0));
    }
    return text;
}

// Asks for the length first and then reads the payload whole or in pieces. None means there is no
// row in the slot, or that the row was gone while its pieces were being read.
std::optional<QByteArray> loadLegacySnapshotPayload(SqliteConnection& db)
{
    qint64 length = 0;
    {
        SqliteStatement statement(db.handle(),
                                  "SELECT length(payload) AS payload_length FROM app_snapshot WHERE slot = ? LIMIT 1");
        statement.bindInt(1, 1);
        if (!statement.step())
            return std::nullopt;
        // The length of a NULL payload is NULL, which becomes 0 here and leads to the whole read
        // below.
        length = statement.lenientInt(0).value_or(0);
    }
    if (length > legacyPieceLength) {
        // Lengths and offsets count characters, as length() and substr() do.
        QByteArray text;
        SqliteStatement piece(db.handle(), "SELECT substr(payload, ?, ?) AS payload FROM app_snapshot WHERE slot = "
                                           "? LIMIT 1");
        // substr() counts from 1, hence offset + 1. With 600000 characters the offsets are 0,
        // 262144 and 524288, and the last piece brings the remaining 75712. A payload of exactly
        // 262144 characters does not come here but is read whole.
        for (qint64 offset = 0; offset < length; offset += legacyPieceLength) {
            piece.bindInt(1, offset + 1).bindInt(2, legacyPieceLength).bindInt(3, 1);
            if (!piece.step())
                return std::nullopt;
            text.append(piece.textBytes(0));
            piece.reset();
        }
        return text;
    }
    SqliteStatement statement(db.handle(), "SELECT payload FROM app_snapshot WHERE slot = ? LIMIT 1");
    statement.bindInt(1, 1);
    if (!statement.step())
        return std::nullopt;
    // A stored NULL counts as an empty object, not as nothing stored, so it is still decoded and
    // migrated.
    return statement.isNull(0) ? QByteArray("{}") : statement.textBytes(0);
}

// The snapshot handed to the caller, together with the rows encoded from it that are stored and
// cached.
struct DecodedLegacy {
    AppSnapshot snapshot;
    SnapshotRows rows;
};

// The rows are encoded from the decoded snapshot, not cut out of the old JSON, so they have the
// form encodeSnapshotRows gives. A throw here happens before anything is written, and the legacy
// tables stay as they are.
DecodedLegacy decodeLegacy(const QByteArray& text, const WallClock& clock)
{
    const Json json = parseJsonText(text);
    // Texts such as "[]" or "null" are valid JSON and pass the caller's check for blank text, but
    // are refused here.
    if (!json.is_object())
        throw JsonTypeError(QStringLiteral("the saved club state must be a JSON object"));
    AppSnapshot snapshot = AppSnapshot::fromJson(json, clock);
    SnapshotRows rows = encodeSnapshotRows(snapshot);
    return DecodedLegacy{std::move(snapshot), std::move(rows)};
}

// noquote() prints the message as it is; QDebug would otherwise put quotes around a QString and
// escape characters in it.
void logSetAside(const QString& text)
{
    qDebug().noquote() << text;
}

} // namespace

// --- Save -------------------------------------------------------------------------------

struct LocalDatabase::EncodedRows {
    // Plaintext rows. They are read by the sealing and writing steps and moved into the row cache
    // once the write has succeeded.
    SnapshotRows rows;
    RowAliases aliases;
};

// Moves the snapshot into shared ownership, so the background encoding can read it without another
// copy.
QCoro::Task<> LocalDatabase::saveSnapshot(AppSnapshot snapshot)
{
    co_await saveSnapshot(std::make_shared<const AppSnapshot>(std::move(snapshot)));
}

// Encodes in the background first and only then queues the database part. A long encoding
// therefore does not hold up other operations, and the save takes its place in the queue when the
// encoding is done, not when it is called.
QCoro::Task<> LocalDatabase::saveSnapshot(std::shared_ptr<const AppSnapshot> snapshot)
{
    if (!m_encoder)
        m_encoder = std::make_shared<SnapshotRowEncoder>();
    // The worker gets its own reference to the encoder, which stays valid even if this object goes
    // away during the encoding.
    auto encoder = m_encoder;
    auto encode = [encoder, snapshot]() {
        auto out = std::make_shared<EncodedRows>();
        out->rows = encoder->encode(*snapshot, &out->aliases);
        return out;
    };
    const std::shared_ptr<EncodedRows> encoded = co_await runInBackground(std::move(encode));
    auto save = [this, encoded](Handle handle) -> QCoro::Task<> { co_await saveRowsWith(std::move(handle), encoded); };
    co_await withDatabase<void>(QStringLiteral("saveSnapshot"), std::move(save));
}

QCoro::Task<std::shared_ptr<DecodedSnapshotRows>> LocalDatabase::readAndDecodeRows(Handle handle, QByteArray key,
                                                                                   RowReading reading)
{
    // Rows are decoded on the workers while the database thread reads on.
    auto readAndDecode = [handle, key, reading, clock = m_clock]() {
        SqliteStatement statement(handle->handle(), "SELECT kind, id, payload FROM app_entity ORDER BY seq ASC");
        // Supplies one stored row per call and returns false at the end. It refers to the
        // statement above, so it may only be called while this function runs on the database
        // thread.
        auto next = [&statement](QString& kind, QString& id, QByteArray& value) {
            if (!statement.step())
                return false;
            kind = statement.text(0);
            id = statement.text(1);
            value = statement.textBytes(2);
            return true;
        };
        return std::make_shared<DecodedSnapshotRows>(decodeRowsAsRead(next, key, reading, clock));
    };
    co_return co_await onDatabaseThread(std::move(readAndDecode));
}

QCoro::Task<> LocalDatabase::requireRowCache(Handle handle, const QByteArray& key, bool withAliases)
{
    // An empty cache also counts as known: it says that nothing is stored. Only a null pointer
    // leads to reading the table.
    if (m_rowCache)
        co_return;
    // Nothing loaded or saved through this instance yet: learn the stored rows.
    const std::shared_ptr<DecodedSnapshotRows> opened =
        co_await readAndDecodeRows(handle, key, withAliases ? RowReading::records : RowReading::openOnly);
    // A save never sets rows aside. If a stored row does not open, the save fails with the first
    // failure and the rows stay; moving them is left to loadSnapshot. The cache remains null, so
    // the next save reads the table again.
    if (!opened->failed.empty())
        throw RecordCryptoException(opened->firstFailure);
    m_rowCache = std::make_shared<SnapshotRows>(std::move(opened->plain));
    m_rowAliases = std::move(opened->aliases);
}

// Seals the changed rows in the background, writes them on the database thread, and only then
// replaces cache and aliases. If any step throws, the cache still describes what the table holds,
// and the next save compares against that.
QCoro::Task<> LocalDatabase::saveRowsWith(Handle handle, std::shared_ptr<EncodedRows> encoded)
{
    const QByteArray key = co_await requireRecordKey(handle);
    // Aliases are not needed here: a whole save replaces them with those of its own encoding.
    co_await requireRowCache(handle, key, false);
    RowsPtr previous = m_rowCache;
    // This pointer leads to the rows inside the encoded struct but shares ownership of the whole
    // struct, so no copy of the rows is made.
    RowsPtr rows(encoded, &encoded->rows);
    auto seal = [rows, previous, key]() {
        return std::make_shared<const SnapshotRows>(sealRows(changedSnapshotRows(*rows, *previous), key));
    };
    const RowsPtr sealed = co_await runInBackground(std::move(seal));
    auto write = [handle, rows, previous, sealed, clearFirst = m_syncQueueClearPending]() {
        writeRowChanges(*handle, *rows, *previous, *sealed, clearFirst);
    };
    co_await onDatabaseThread(std::move(write));
    // Reset only after the commit. If the write throws, the flag stays set and the next save
    // clears the outbox again.
    m_syncQueueClearPending = false;
    // The workers are done with the rows; they become the cache.
    m_rowCache = std::make_shared<SnapshotRows>(std::move(encoded->rows));
    m_rowAliases = std::move(encoded->aliases);
    // Counts a save whose rows were all unchanged too, since its transaction has run.
    ++m_snapshotWriteCount;
}

namespace {

// One row write of a change set: the sealed value, and whether the row is
// already stored (update) or new (insert).
struct RowWrite {
    QString kind;
    QString id;
    // The plaintext goes along because the cache takes it over after the commit; the table only
    // gets the sealed value.
    QByteArray text;
    QByteArray sealed;
    bool stored = false;
};

// Built completely before the first write. The deletes are carried out before the writes, in the
// table and later in the cache.
struct ChangePlan {
    std::vector<RowWrite> writes;
    std::vector<StoredRowRef> deletes;
};

// What a change set writes against the rows as stored: unchanged rows are
// skipped, and a record's other rows (repeats of its id) go.
ChangePlan planChanges(const SnapshotRowChanges& changes, const SnapshotRows& cache, const RowAliases& aliases,
                       const QByteArray& key)
{
    ChangePlan plan;
    auto dropAliases = [&](const QString& kind, const QString& id) {
        const auto kindAliases = aliases.constFind(kind);
        if (kindAliases == aliases.constEnd())
            return;
        // One record id can have several alias entries, and equal keys stand next to each other.
        // If record a is also stored in rows x and y, both x and y are listed for deletion.
        for (auto it = kindAliases->constFind(id); it != kindAliases->constEnd() && it.key() == id; ++it)
            plan.deletes.push_back(StoredRowRef{kind, it.value()});
    };
    for (auto it = changes.removed.constBegin(); it != changes.removed.constEnd(); ++it) {
        const auto kindRows = cache.find(it.key());
        for (const QString& id : it.value()) {
            // Only a row known to be stored is listed, while the aliases are looked up in either
            // case: a record may exist solely under another row id.
            if (kindRows != cache.end() && kindRows->second.contains(id))
                plan.deletes.push_back(StoredRowRef{it.key(), id});
            dropAliases(it.key(), id);
        }
    }
    const RecordCipher cipher(key);
    for (const auto& [kind, rows] : changes.upserted) {
        const auto kindRows = cache.find(kind);
        for (const auto& [id, text] : rows) {
            // This comes before the comparison, so an upserted record loses its repeated rows even
            // when its own row is unchanged and not written.
            dropAliases(kind, id);
            const QByteArray* previous = nullptr;
            if (kindRows != cache.end()) {
                const auto row = kindRows->second.find(id);
                if (row != kindRows->second.end())
                    previous = &row->second;
            }
            if (previous && sameText(*previous, text))
                continue;
            plan.writes.push_back(
                RowWrite{kind, id, text, cipher.seal(text, rowBinding(kind, id)), previous != nullptr});
        }
    }
    return plan;
}

void writePlan(SqliteConnection& db, const ChangePlan& plan, bool clearSyncQueue,
               const QList<SyncMutation>& outbox = {}, const QByteArray& key = {})
{
    SqliteTransaction transaction(db);
    // The clear has to come before the new outbox records are inserted; the other way round it
    // would delete them as well.
    if (clearSyncQueue)
        db.exec("DELETE FROM sync_queue");
    // The outbox records commit together with the rows they belong to, so a restart finds both or
    // neither. The key is needed only here, which is why it may be left empty when there are no
    // records.
    if (!outbox.isEmpty()) {
        const RecordCipher cipher(key);
        for (const SyncMutation& record : outbox)
            LocalDatabase::insertSyncChange(db, cipher, record);
    }
    {
        SqliteStatement remove(db.handle(), "DELETE FROM app_entity WHERE kind = ? AND id = ?");
        for (const StoredRowRef& row : plan.deletes) {
            remove.bindText(1, row.kind).bindText(2, row.id).run();
            remove.reset();
        }
    }
    SqliteStatement update(db.handle(), "UPDATE app_entity SET payload = ? WHERE kind = ? AND id = ?");
    SqliteStatement insert(db.handle(), "INSERT OR REPLACE INTO app_entity (kind, id, payload) VALUES (?, ?, ?)");
    for (const RowWrite& row : plan.writes) {
        // A row may be listed both for deletion and as stored. The delete has then already removed
        // it, the update changes 0 rows, and the insert puts it back with the new value.
        if (row.stored) {
            const int changed = update.bindText(1, row.sealed).bindText(2, row.kind).bindText(3, row.id).run();
            update.reset();
            if (changed > 0)
                continue;
        }
        insert.bindText(1, row.kind).bindText(2, row.id).bindText(3, row.sealed).run();
        insert.reset();
    }
    transaction.commit();
}

} // namespace

QCoro::Task<> LocalDatabase::saveSnapshotChanges(SnapshotChanges changes)
{
    // An empty change set does not even enter the queue. While a failed outbox clear is waiting it
    // goes through all the same, because this save is a chance to repeat the clear.
    if (changes.isEmpty() && !m_syncQueueClearPending)
        co_return;
    auto shared = std::make_shared<const SnapshotChanges>(std::move(changes));
    auto save = [this, shared](Handle handle) -> QCoro::Task<> { co_await saveChangesWith(std::move(handle), shared); };
    co_await withDatabase<void>(QStringLiteral("saveSnapshot"), std::move(save));
}

QCoro::Task<> LocalDatabase::saveChangesWith(Handle handle, std::shared_ptr<const SnapshotChanges> changes)
{
    const QByteArray key = co_await requireRecordKey(handle);
    // Here the aliases are needed: without them the plan could not find the repeated rows of a
    // changed or removed record.
    co_await requireRowCache(handle, key, true);
    // The cache and aliases are only changed by queued operations, and this
    // one waits for its worker: it reads them undisturbed. The worker holds
    // them itself (the aliases are shared, not copied), so nothing it reads
    // goes with this object should the program end while it runs.
    std::shared_ptr<const SnapshotRows> cache = m_rowCache;
    // Planned and written in one trip to the database thread: a change set
    // is small, and each hand-over between threads costs a wake-up.
    auto planAndWrite = [handle, changes, cache, aliases = m_rowAliases, key, clearFirst = m_syncQueueClearPending]() {
        // The plan is returned so that the cache can be brought up to date from exactly what was
        // written.
        auto planned = std::make_shared<const ChangePlan>(planChanges(changes->encode(), *cache, aliases, key));
        writePlan(*handle, *planned, clearFirst, changes->outboxRecords(), key);
        return planned;
    };
    const std::shared_ptr<const ChangePlan> planned = co_await onDatabaseThread(std::move(planAndWrite));
    m_syncQueueClearPending = false;

    // This is the same map the worker has just read. It is changed in place only now that the
    // worker has finished and the transaction is committed; after a throw it stays untouched.
    SnapshotRows& rows = *m_rowCache;
    for (const StoredRowRef& row : planned->deletes) {
        auto kindRows = rows.find(row.kind);
        if (kindRows != rows.end())
            kindRows.value().erase(row.id);
        const auto kindAliases = m_rowAliases.find(row.kind);
        if (kindAliases == m_rowAliases.end())
            continue;
        // Drops the alias entries that point to the deleted row. erase() already returns the
        // following entry, so the iterator is advanced only when an entry is kept.
        for (auto alias = kindAliases->begin(); alias != kindAliases->end();)
            alias = alias.value() == row.id ? kindAliases->erase(alias) : std::next(alias);
    }
    for (const RowWrite& row : planned->writes)
        rows[row.kind].insert_or_assign(row.id, row.text);
    ++m_snapshotWriteCount;
}

// --- Load -------------------------------------------------------------------------------

QCoro::Task<std::optional<AppSnapshot>> LocalDatabase::loadSnapshot()
{
    auto load = [this](Handle handle) -> QCoro::Task<std::optional<AppSnapshot>> {
        co_return co_await loadSnapshotWith(std::move(handle));
    };
    return withDatabase<std::optional<AppSnapshot>>(QStringLiteral("loadSnapshot"), std::move(load));
}

// Tries the sealed rows first and the legacy text only when app_entity is empty. Each path leaves
// a non-null cache when it succeeds, so a following save need not read the table again.
QCoro::Task<std::optional<AppSnapshot>> LocalDatabase::loadSnapshotWith(Handle handle)
{
    // Both results are reset before anything can fail, so they never describe an earlier load.
    m_lastLoadSetAsideUnreadable = false;
    m_lastLoadStale.reset();
    auto anyRows = [handle]() {
        SqliteStatement statement(handle->handle(), "SELECT EXISTS (SELECT 1 FROM app_entity)");
        return statement.step() && statement.lenientInt(0).value_or(0) != 0;
    };
    const bool hasRows = co_await onDatabaseThread(std::move(anyRows));
    if (hasRows) {
        QByteArray key;
        // C++ does not allow co_await inside a catch block, so the handlers only note the failure
        // and the set-aside runs after them. Exceptions of other types pass through, and the rows
        // stay where they are.
        bool keyUnusable = false;
        try {
            key = co_await requireRecordKey(handle);
        } catch (const RecordKeyLost&) {
            keyUnusable = true;
        } catch (const RecordCryptoException&) {
            keyUnusable = true;
        }
        if (keyUnusable) {
            // Without the key that sealed them, no row can ever open here.
            co_await setAsideUnreadableRows(handle);
            co_return std::nullopt;
        }

        const std::shared_ptr<DecodedSnapshotRows> openedPtr =
            co_await readAndDecodeRows(handle, key, RowReading::records);
        DecodedSnapshotRows& opened = *openedPtr;
        auto plain = std::make_shared<SnapshotRows>(std::move(opened.plain));

        if (!opened.failed.empty()) {
            // The key is still stored: only the rows that fail are moved aside,
            // so everything readable stays and the key that may open the
            // others is kept.
            const QString setAsideAt = encodeDate(m_clock.now().toUtc());
            const std::vector<StoredRowRef> failed = opened.failed;
            auto moveAside = [handle, failed, setAsideAt]() {
                // Copy and delete share one transaction, so a row ends up in one table or the
                // other. The copy has to run first because it reads the payload from app_entity.
                SqliteTransaction transaction(*handle);
                handle->exec("CREATE TABLE IF NOT EXISTS app_entity_unreadable (kind TEXT NOT NULL, id TEXT NOT "
                             "NULL, payload TEXT NOT NULL, set_aside_at TEXT NOT NULL)");
                SqliteStatement copy(handle->handle(),
                                     "INSERT INTO app_entity_unreadable (kind, id, payload, set_aside_at) SELECT "
                                     "kind, id, payload, ? FROM app_entity WHERE kind = ? AND id = ?");
                SqliteStatement remove(handle->handle(), "DELETE FROM app_entity WHERE kind = ? AND id = ?");
                for (const StoredRowRef& row : failed) {
                    copy.bindText(1, setAsideAt).bindText(2, row.kind).bindText(3, row.id).run();
                    copy.reset();
                    remove.bindText(1, row.kind).bindText(2, row.id).run();
                    remove.reset();
                }
                transaction.commit();
            };
            co_await onDatabaseThread(std::move(moveAside));
            m_lastLoadSetAsideUnreadable = true;
            logSetAside(QStringLiteral("LocalDatabase: %1 saved records could not be decrypted on this device; "
                                       "moved them to app_entity_unreadable.")
                            .arg(failed.size()));
            if (!opened.snapshot) {
                m_rowCache = std::make_shared<SnapshotRows>();
                m_rowAliases.clear();
                co_return std::nullopt;
            }
        }
        // If a row was stored in clear, all opened rows are sealed and written again. Rows set
        // aside above are not among them and do not come back. The legacy tables are not touched.
        if (opened.hadUnsealed)
            co_await rewriteAllRows(handle, plain, false);
        co_await sealLegacyPairedSecrets(handle);
        m_rowCache = plain;
        m_rowAliases = std::move(opened.aliases);
        if (opened.snapshot && !opened.hasUnreadRows)
            m_lastLoadStale = std::move(opened.stale);
        std::optional<AppSnapshot> snapshot = std::move(opened.snapshot);
        co_return snapshot;
    }

    auto readLegacy = [handle]() {
        std::optional<QByteArray> text = loadChunkedSnapshotPayload(*handle);
        // The chunked text wins when both forms exist.
        return text ? text : loadLegacySnapshotPayload(*handle);
    };
    std::optional<QByteArray> legacy = co_await onDatabaseThread(std::move(readLegacy));
    // Missing and blank text both mean nothing is stored, and nothing is written then.
    if (!legacy || trimText(QString::fromUtf8(*legacy)).isEmpty()) {
        m_rowCache = std::make_shared<SnapshotRows>();
        m_rowAliases.clear();
        co_return std::nullopt;
    }
    auto text = std::make_shared<const QByteArray>(std::move(*legacy));
    auto decode = [text, clock = m_clock]() { return std::make_shared<DecodedLegacy>(decodeLegacy(*text, clock)); };
    const std::shared_ptr<DecodedLegacy> decodedPtr = co_await runInBackground(std::move(decode));
    DecodedLegacy& decoded = *decodedPtr;
    auto rows = std::make_shared<SnapshotRows>(std::move(decoded.rows));
    co_await rewriteAllRows(handle, rows, true);
    co_await sealLegacyPairedSecrets(handle);
    m_rowCache = rows;
    // Records read into a snapshot are keyed by id: no row repeats one.
    m_rowAliases.clear();
    co_return std::move(decoded.snapshot);
}

// Does not touch the cache; the callers set it after this has succeeded.
QCoro::Task<> LocalDatabase::rewriteAllRows(Handle handle, RowsPtr rows, bool dropLegacyBlob)
{
    const QByteArray key = co_await requireRecordKey(handle);
    auto seal = [rows, key]() { return std::make_shared<const SnapshotRows>(sealRows(*rows, key)); };
    const RowsPtr sealed = co_await runInBackground(std::move(seal));
    auto write = [handle, sealed, dropLegacyBlob]() { insertAllRows(*handle, *sealed, dropLegacyBlob); };
    co_await onDatabaseThread(std::move(write));
}

// Moves all rows aside and starts over with a new key. The order matters: the stored key is
// overwritten only after the transaction has committed, so a failed move leaves both the rows and
// the key store as they were.
QCoro::Task<> LocalDatabase::setAsideUnreadableRows(Handle handle)
{
    const QString setAsideAt = encodeDate(m_clock.now().toUtc());
    auto moveAside = [handle, setAsideAt]() {
        SqliteTransaction transaction(*handle);
        handle->exec("CREATE TABLE IF NOT EXISTS app_entity_unreadable (kind TEXT NOT NULL, id TEXT NOT NULL, "
                     "payload TEXT NOT NULL, set_aside_at TEXT NOT NULL)");
        handle->run("INSERT INTO app_entity_unreadable (kind, id, payload, set_aside_at) SELECT kind, id, payload, ? "
                    "FROM app_entity ORDER BY seq",
                    {sqlText(setAsideAt)});
        handle->exec("DELETE FROM app_entity");
        // The secrets of paired devices are sealed with the same record key and could not be
        // opened either, so the pairings go too.
        handle->exec("DELETE FROM paired_devices");
        transaction.commit();
    };
    co_await onDatabaseThread(std::move(moveAside));
    const QByteArray key = RecordCipher::newKey();
    co_await m_recordKeyStore->write(key);
    // Taken over only once the key store has accepted the key; otherwise rows could be sealed with
    // a key that is lost at the next start.
    m_recordKey = key;
    m_rowCache = std::make_shared<SnapshotRows>();
    m_rowAliases.clear();
    m_lastLoadSetAsideUnreadable = true;
    logSetAside(QStringLiteral("LocalDatabase: saved records could not be decrypted on this device; moved them to "
                               "app_entity_unreadable and started empty."));
}

QCoro::Task<> LocalDatabase::sealLegacyPairedSecrets(Handle handle)
{
    using Clear = std::vector<std::pair<QString, QByteArray>>;
    auto readClear = [handle]() {
        Clear rows;
        // In a LIKE pattern the dot is an ordinary character and % stands for any rest, so this
        // selects secrets that do not begin with R1. and are therefore still in clear. A NULL
        // secret is not selected, as the comparison gives NULL.
        SqliteStatement statement(handle->handle(),
                                  "SELECT device_id, secret FROM paired_devices WHERE secret NOT LIKE ?");
        statement.bindText(1, QByteArrayLiteral("R1.%"));
        while (statement.step())
            rows.emplace_back(statement.text(0), statement.textBytes(1));
        return rows;
    };
    const Clear clear = co_await onDatabaseThread(std::move(readClear));
    // With nothing to seal the key is not asked for.
    if (clear.empty())
        co_return;
    const QByteArray key = co_await requireRecordKey(handle);
    const RecordCipher cipher(key);
    Clear sealed;
    for (const auto& [deviceId, secret] : clear)
        sealed.emplace_back(deviceId, cipher.seal(secret, pairedSecretBinding(deviceId)));
    auto write = [handle, sealed]() {
        // Each update stands alone. If the loop stops halfway, the secrets already sealed no
        // longer match the query above, and the next load that gets this far seals the rest.
        for (const auto& [deviceId, value] : sealed)
            handle->run("UPDATE paired_devices SET secret = ? WHERE device_id = ?",
                        {SqlValue(value), sqlText(deviceId)});
    };
    co_await onDatabaseThread(std::move(write));
}

} // namespace velmora
