#include "data/repositories/app_repository.h"

#include "data/persistence/local_database.h"
#include "models/record_support.h"

namespace velmora {

namespace {

// Only the change records of a change set, for the outbox.
SnapshotChanges outboxRecordsOf(const SnapshotChanges& changes)
{
    SnapshotChanges records;
    for (const SyncMutation& record : changes.outboxRecords())
        records.keepInOutbox(record);
    return records;
}

} // namespace

SqliteAppRepository::SqliteAppRepository(std::shared_ptr<LocalDatabase> database,
                                         std::shared_ptr<LegacyPreferences> preferences)
    : m_database(std::move(database)), m_preferences(std::move(preferences))
{
}

bool SqliteAppRepository::lastLoadSetAsideUnreadableData() const
{
    return m_database->lastLoadSetAsideUnreadable();
}

std::optional<StaleRows> SqliteAppRepository::lastLoadStaleRows() const
{
    return m_database->lastLoadStaleRows();
}

QCoro::Task<> SqliteAppRepository::saveSnapshot(AppSnapshot snapshot)
{
    // A whole snapshot holds every row handed in before it; the change
    // records for the outbox still go with it.
    m_pendingSnapshot = std::make_shared<const AppSnapshot>(std::move(snapshot));
    m_pendingChanges = outboxRecordsOf(m_pendingChanges);
    return enqueueSave(++m_requestedVersion);
}

QCoro::Task<> SqliteAppRepository::saveChanges(SnapshotChanges changes)
{
    m_pendingChanges.merge(std::move(changes));
    return enqueueSave(++m_requestedVersion);
}

QCoro::Task<> SqliteAppRepository::enqueueSave(qint64 version)
{
    // Each call is one link of the chain: it waits for the links before it
    // (whatever their outcome) and then drains.
    co_await m_saveChain.acquire();
    {
        TurnQueue::Turn turn(m_saveChain);
        // Saves issued in the same event-loop turn are coalesced into one.
        co_await yieldToEventLoop();
        co_await drainSnapshotSaves();
    }
    if (m_flushedVersion < version)
        throw StateError(QStringLiteral("Snapshot save completed without flushing version %1.").arg(version));
}

QCoro::Task<> SqliteAppRepository::drainSnapshotSaves()
{
    while (m_flushedVersion < m_requestedVersion) {
        const qint64 target = m_requestedVersion;
        std::shared_ptr<const AppSnapshot> snapshot = std::exchange(m_pendingSnapshot, nullptr);
        SnapshotChanges changes = std::exchange(m_pendingChanges, SnapshotChanges());
        try {
            if (snapshot)
                co_await m_database->saveSnapshot(snapshot);
            snapshot.reset();
            co_await m_database->saveSnapshotChanges(changes);
        } catch (...) {
            // Not written: handed back unless something newer replaced it, so
            // the next save writes it.
            // Its change records are not handed back: the command that made
            // them is told the save failed and sends none of them.
            changes.dropOutboxRecords();
            if (m_pendingSnapshot) {
                // A newer whole snapshot covers everything.
            } else {
                m_pendingSnapshot = std::move(snapshot);
                changes.merge(std::exchange(m_pendingChanges, SnapshotChanges()));
                m_pendingChanges = std::move(changes);
            }
            throw;
        }
        m_flushedVersion = target;
    }
}

QCoro::Task<AppSnapshot> SqliteAppRepository::loadSnapshot()
{
    std::optional<AppSnapshot> stored = co_await m_database->loadSnapshot();
    if (stored)
        co_return std::move(*stored);
    const QString key = QString::fromLatin1(legacyPreferenceKey);
    const std::optional<QString> legacy = m_preferences->read(key);
    if (!legacy || trimText(*legacy).isEmpty())
        co_return AppSnapshot::empty();
    const Json json = parseJsonText(*legacy);
    if (!json.is_object())
        throw JsonTypeError(QStringLiteral("the saved club state must be a JSON object"));
    // The legacy state reads its undated records with the database's clock,
    // as the database's own rows are.
    AppSnapshot snapshot = AppSnapshot::fromJson(json, m_database->clock());
    co_await m_database->saveSnapshot(snapshot);
    // Removed only once the database holds it.
    m_preferences->remove(key);
    co_return snapshot;
}

QCoro::Task<> SqliteAppRepository::close()
{
    {
        co_await m_saveChain.acquire();
        TurnQueue::Turn turn(m_saveChain);
    }
    co_await m_database->close();
}

} // namespace velmora
