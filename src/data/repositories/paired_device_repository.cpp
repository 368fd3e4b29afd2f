/*
 * Keeps paired-device records keyed by device id, in the database or in a hash. The database
 * variant holds no state of its own and passes each call on, so errors from LocalDatabase reach
 * whoever awaits the task. The in-memory variant does its work without suspending.
 */
#include "data/repositories/paired_device_repository.h"

#include "data/persistence/local_database.h"

namespace velmora {

SqlitePairedDeviceRepository::SqlitePairedDeviceRepository(std::shared_ptr<LocalDatabase> database)
    : m_database(std::move(database))
{
}

QCoro::Task<> SqlitePairedDeviceRepository::upsert(PairedDeviceRecord record)
{
    co_await m_database->upsertPairedDevice(record.clubId, record.deviceId, record.pairedAt, record.secret);
}

QCoro::Task<std::optional<PairedDeviceRecord>> SqlitePairedDeviceRepository::find(QString deviceId)
{
    co_return co_await m_database->loadPairedDevice(deviceId);
}

QCoro::Task<> SqlitePairedDeviceRepository::remove(QString deviceId)
{
    co_await m_database->deletePairedDevice(deviceId);
}

QCoro::Task<> SqlitePairedDeviceRepository::clear()
{
    co_await m_database->clearPairedDevices();
}

QCoro::Task<> InMemoryPairedDeviceRepository::upsert(PairedDeviceRecord record)
{
    // QHash::insert replaces the value under an existing key, so pairing a device again leaves one
    // record, the latest.
    m_records.insert(record.deviceId, record);
    // Nothing is awaited here; the co_return is what makes the function a coroutine and gives it
    // its task.
    co_return;
}

QCoro::Task<std::optional<PairedDeviceRecord>> InMemoryPairedDeviceRepository::find(QString deviceId)
{
    const auto it = m_records.constFind(deviceId);
    if (it == m_records.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> InMemoryPairedDeviceRepository::remove(QString deviceId)
{
    m_records.remove(deviceId);
    co_return;
}

QCoro::Task<> InMemoryPairedDeviceRepository::clear()
{
    m_records.clear();
    co_return;
}

} // namespace velmora
