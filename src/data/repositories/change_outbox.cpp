/*
 * Keeps sync change records in the local database and tracks their ids in m_heldIds, which
 * keptChanges rebuilds from the stored rows.
 */
#include "data/repositories/change_outbox.h"

#include <QStringList>

#include "data/persistence/local_database.h"

namespace velmora {

SqliteChangeOutbox::SqliteChangeOutbox(std::shared_ptr<LocalDatabase> database)
    : LocalOutboxSyncService(database), m_database(std::move(database))
{
}

QCoro::Task<> SqliteChangeOutbox::clearQueue()
{
    m_heldIds.clear();
    co_await LocalOutboxSyncService::clearQueue();
}

QCoro::Task<QList<SyncMutation>> SqliteChangeOutbox::keptChanges()
{
    QList<SyncMutation> kept = co_await m_database->keptSyncChanges();
    m_heldIds.clear();
    for (const SyncMutation& record : std::as_const(kept))
        m_heldIds.insert(record.id);
    co_return kept;
}

QCoro::Task<> SqliteChangeOutbox::keep(QList<SyncMutation> records)
{
    // The ids are copied first because the records are moved into the write; they are marked as
    // held only after it succeeds, so a failed write adds none.
    QStringList ids;
    for (const SyncMutation& record : std::as_const(records))
        ids.append(record.id);
    co_await m_database->keepSyncChanges(std::move(records));
    for (const QString& id : std::as_const(ids))
        m_heldIds.insert(id);
}

QCoro::Task<> SqliteChangeOutbox::noteFailedTry(QString id, qint64 attempts)
{
    co_await m_database->setSyncChangeAttempts(std::move(id), attempts);
}

QCoro::Task<> SqliteChangeOutbox::forget(QString id)
{
    // The id is given up before the row is removed, so it is no longer held while the removal
    // runs.
    m_heldIds.remove(id);
    co_await m_database->removeSyncChange(std::move(id));
}

} // namespace velmora
