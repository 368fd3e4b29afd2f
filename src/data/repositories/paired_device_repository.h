#pragma once
// The admin device's records of paired scorer tablets.
#include <QHash>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/models/paired_device_record.h"

namespace velmora {

class LocalDatabase;

class PairedDeviceRepository {
public:
    virtual ~PairedDeviceRepository() = default;
    // Stores the record, replacing an earlier record of the device.
    virtual QCoro::Task<> upsert(PairedDeviceRecord record) = 0;
    // None when the device is not paired or its secret does not open.
    virtual QCoro::Task<std::optional<PairedDeviceRecord>> find(QString deviceId) = 0;
    // Drops the device's record; nothing when it has none.
    virtual QCoro::Task<> remove(QString deviceId) = 0;
    virtual QCoro::Task<> clear() = 0;
};

// Rows of paired_devices, secrets sealed.
class SqlitePairedDeviceRepository : public PairedDeviceRepository {
public:
    explicit SqlitePairedDeviceRepository(std::shared_ptr<LocalDatabase> database);
    QCoro::Task<> upsert(PairedDeviceRecord record) override;
    QCoro::Task<std::optional<PairedDeviceRecord>> find(QString deviceId) override;
    QCoro::Task<> remove(QString deviceId) override;
    QCoro::Task<> clear() override;

private:
    std::shared_ptr<LocalDatabase> m_database;
};

class InMemoryPairedDeviceRepository : public PairedDeviceRepository {
public:
    QCoro::Task<> upsert(PairedDeviceRecord record) override;
    QCoro::Task<std::optional<PairedDeviceRecord>> find(QString deviceId) override;
    QCoro::Task<> remove(QString deviceId) override;
    QCoro::Task<> clear() override;

private:
    QHash<QString, PairedDeviceRecord> m_records;
};

} // namespace velmora
