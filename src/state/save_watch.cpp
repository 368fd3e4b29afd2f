#include "state/save_watch.h"

#include "state/app_store.h"
#include "state/store_errors.h"

namespace velmora {

void SaveWatch::noteFailure(const QString& error)
{
    const bool starts = !m_failure;
    m_failure = error;
    if (starts)
        emit failureChanged();
}

void SaveWatch::noteSuccess()
{
    if (!m_failure)
        return;
    m_failure.reset();
    emit failureChanged();
}

SaveWatch* SaveWatch::of(const AppStore& store)
{
    return store.findChild<SaveWatch*>(QString(), Qt::FindDirectChildrenOnly);
}

WatchedRepository::WatchedRepository(std::shared_ptr<AppRepository> inner, SaveWatch* watch)
    : m_inner(std::move(inner)), m_watch(watch)
{
}

QCoro::Task<AppSnapshot> WatchedRepository::loadSnapshot() { return m_inner->loadSnapshot(); }

QCoro::Task<> WatchedRepository::saveSnapshot(AppSnapshot snapshot)
{
    const std::shared_ptr<AppRepository> inner = m_inner;
    const QPointer<SaveWatch> watch = m_watch;
    try {
        co_await inner->saveSnapshot(std::move(snapshot));
    } catch (...) {
        if (watch)
            watch->noteFailure(currentErrorText());
        throw;
    }
    if (watch)
        watch->noteSuccess();
}

QCoro::Task<> WatchedRepository::saveChanges(SnapshotChanges changes)
{
    const std::shared_ptr<AppRepository> inner = m_inner;
    const QPointer<SaveWatch> watch = m_watch;
    try {
        co_await inner->saveChanges(std::move(changes));
    } catch (...) {
        if (watch)
            watch->noteFailure(currentErrorText());
        throw;
    }
    if (watch)
        watch->noteSuccess();
}

QCoro::Task<> WatchedRepository::close() { return m_inner->close(); }

bool WatchedRepository::lastLoadSetAsideUnreadableData() const { return m_inner->lastLoadSetAsideUnreadableData(); }

std::unique_ptr<AppStore> createWatchedStore(AppPersistenceServices services, AppStoreOptions options)
{
    auto* watch = new SaveWatch;
    services.appRepository = std::make_shared<WatchedRepository>(std::move(services.appRepository), watch);
    auto store = std::make_unique<AppStore>(std::move(services), std::move(options));
    watch->setParent(store.get());
    return store;
}

} // namespace velmora
