#pragma once
// Change records that could not reach the peers wait in the outbox, so a
// restart still sends them. An outbox that can keep them says so by being a
// ChangeOutbox as well as a SyncService.
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

#include "data/repositories/outbox_sync_service.h"
#include "data/sync/sync_models.h"

namespace velmora {

class ChangeOutbox {
public:
    virtual ~ChangeOutbox() = default;
    // The kept records, oldest first, each with its failed tries in
    // attemptCount; what cannot be read back is dropped.
    virtual QCoro::Task<QList<SyncMutation>> keptChanges() = 0;
    // Keeps records after those kept already.
    virtual QCoro::Task<> keep(QList<SyncMutation> records) = 0;
    virtual QCoro::Task<> noteFailedTry(QString id, qint64 attempts) = 0;
    // A record that was sent, or set aside.
    virtual QCoro::Task<> forget(QString id) = 0;
    // Whether the record is kept (as of the writes that completed).
    virtual bool holds(const QString& id) const = 0;
    // The database the records are kept in, when a save of the club's rows
    // there can keep them in its own transaction; none otherwise.
    virtual const LocalDatabase* keepingDatabase() const { return nullptr; }
    // A record such a save wrote.
    virtual void noteKept(const QString& id) { Q_UNUSED(id); }
};

// The outbox over sync_queue, keeping records with their payloads sealed.
// Rows that older installations left in clear are cleared, never sent.
class SqliteChangeOutbox : public LocalOutboxSyncService, public ChangeOutbox {
public:
    explicit SqliteChangeOutbox(std::shared_ptr<LocalDatabase> database);
    QCoro::Task<> clearQueue() override;
    QCoro::Task<QList<SyncMutation>> keptChanges() override;
    QCoro::Task<> keep(QList<SyncMutation> records) override;
    QCoro::Task<> noteFailedTry(QString id, qint64 attempts) override;
    QCoro::Task<> forget(QString id) override;
    bool holds(const QString& id) const override { return m_heldIds.contains(id); }
    const LocalDatabase* keepingDatabase() const override { return m_database.get(); }
    void noteKept(const QString& id) override { m_heldIds.insert(id); }

private:
    std::shared_ptr<LocalDatabase> m_database;
    QSet<QString> m_heldIds;
};

} // namespace velmora
