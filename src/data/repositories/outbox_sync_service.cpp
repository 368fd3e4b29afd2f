/*
 * Keeps a count of the rows in the database's sync queue: initialize loads it, clearQueue empties
 * the table and zeroes it, and rows changed elsewhere do not move it.
 */
#include "data/repositories/outbox_sync_service.h"

#include "data/persistence/local_database.h"

namespace velmora {

LocalOutboxSyncService::LocalOutboxSyncService(std::shared_ptr<LocalDatabase> database)
    : m_database(std::move(database))
{
}

QCoro::Task<> LocalOutboxSyncService::initialize()
{
    m_pendingCount = co_await m_database->pendingSyncCount();
}

QCoro::Task<> LocalOutboxSyncService::clearQueue()
{
    co_await m_database->clearSyncQueue();
    // Reached only once the delete has completed; if that throws, the old count stays.
    m_pendingCount = 0;
}

QCoro::Task<> LocalOutboxSyncService::close()
{
    co_return;
}

} // namespace velmora
