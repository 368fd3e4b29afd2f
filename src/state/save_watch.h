#pragma once
// Saves as the store's repository reports them, so the window can say when
// nothing is being saved: a spell of failures starts with the first save
// that fails after a good one and ends with the next save that succeeds.
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include "data/app_persistence_services.h"
#include "data/repositories/app_repository.h"

namespace velmora {

class AppStore;
struct AppStoreOptions;

class SaveWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The error of the last save while saves fail, as text and as the
    // failure itself; none once one succeeds.
    const std::optional<QString>& failure() const { return m_failure; }
    const std::exception_ptr& failureError() const { return m_failureError; }
    void noteFailure(std::exception_ptr error);
    void noteSuccess();
    // While held, a failed save starts no spell: its command tells the
    // failure itself and leaves nothing unsaved.
    void holdFailures(bool held) { m_failuresHeld = held; }

    // The watch of a store made by createWatchedStore (none for others).
    static SaveWatch* of(const AppStore& store);

signals:
    // Once when a spell of failures starts, once when it ends.
    void failureChanged();
    // A later save of the spell failed for another reason.
    void failureReasonChanged();

private:
    std::optional<QString> m_failure;
    std::exception_ptr m_failureError;
    bool m_failuresHeld = false;
};

// A repository that reports every save to a watch.
class WatchedRepository : public AppRepository {
public:
    WatchedRepository(std::shared_ptr<AppRepository> inner, SaveWatch* watch);
    QCoro::Task<AppSnapshot> loadSnapshot() override;
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override;
    QCoro::Task<> saveChanges(SnapshotChanges changes) override;
    QCoro::Task<> close() override;
    bool lastLoadSetAsideUnreadableData() const override;
    std::optional<StaleRows> lastLoadStaleRows() const override;
    const LocalDatabase* database() const override;

private:
    std::shared_ptr<AppRepository> m_inner;
    // The store owns the watch; the repository may outlive it.
    QPointer<SaveWatch> m_watch;
};

// A store over the services whose saves a SaveWatch, the store's child,
// watches.
std::unique_ptr<AppStore> createWatchedStore(AppPersistenceServices services, AppStoreOptions options);

} // namespace velmora
