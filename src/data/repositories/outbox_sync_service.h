#pragma once
// The outbox over sync_queue. Nothing writes change records into it any more
// (changes travel over the club transport); the service counts and clears
// what older installations left behind.
#include <memory>
#include <qcoro/qcorotask.h>

namespace velmora {

class LocalDatabase;

class SyncService {
public:
    virtual ~SyncService() = default;
    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<> clearQueue() = 0;
    virtual QCoro::Task<> close() = 0;
    // Rows still to send, as of initialize (0 after clearQueue).
    virtual int pendingCount() const = 0;
};

class LocalOutboxSyncService : public SyncService {
public:
    explicit LocalOutboxSyncService(std::shared_ptr<LocalDatabase> database);
    QCoro::Task<> initialize() override;
    QCoro::Task<> clearQueue() override;
    QCoro::Task<> close() override;
    int pendingCount() const override { return m_pendingCount; }

private:
    std::shared_ptr<LocalDatabase> m_database;
    int m_pendingCount = 0;
};

} // namespace velmora
