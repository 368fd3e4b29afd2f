/*
 * Wraps a store's repository so that the outcome of each save reaches a SaveWatch, which signals
 * when a spell of failures starts, changes its reason or ends. Loads and other calls pass straight
 * through.
 */
#include "state/save_watch.h"

#include "state/app_store.h"
#include "state/store_errors.h"

namespace velmora {

void SaveWatch::noteFailure(std::exception_ptr error)
{
    // Holding only stops a new spell from starting; within a running one a failure still updates
    // the reason.
    if (m_failuresHeld && !m_failure)
        return;
    const std::optional<QString> before = m_failure;
    try {
        // The error is rethrown because currentErrorText reads the exception being handled, so
        // `error` must not be null.
        std::rethrow_exception(error);
    } catch (...) {
        m_failure = currentErrorText();
    }
    m_failureError = std::move(error);
    if (!before)
        emit failureChanged();
    else if (*before != *m_failure)
        emit failureReasonChanged();
}

void SaveWatch::noteSuccess()
{
    if (!m_failure)
        return;
    // Both fields are cleared before the signal, so a slot already sees the good state.
    m_failure.reset();
    m_failureError = nullptr;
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

QCoro::Task<AppSnapshot> WatchedRepository::loadSnapshot()
{
    return m_inner->loadSnapshot();
}

namespace {

// Awaits a save and tells the watch how it went; `inner` stays alive until
// the save is done.
QCoro::Task<> watchedSave([[maybe_unused]] std::shared_ptr<AppRepository> inner, QPointer<SaveWatch> watch,
                          QCoro::Task<> saving)
{
    try {
        co_await std::move(saving);
    } catch (...) {
        // The watch dies with the store while a save may still be running, hence the test. The
        // error is passed on, so the caller sees the failure too.
        if (watch)
            watch->noteFailure(std::current_exception());
        throw;
    }
    if (watch)
        watch->noteSuccess();
}

} // namespace

QCoro::Task<> WatchedRepository::saveSnapshot(AppSnapshot snapshot)
{
    return watchedSave(m_inner, m_watch, m_inner->saveSnapshot(std::move(snapshot)));
}

QCoro::Task<> WatchedRepository::saveChanges(SnapshotChanges changes)
{
    return watchedSave(m_inner, m_watch, m_inner->saveChanges(std::move(changes)));
}

QCoro::Task<> WatchedRepository::close()
{
    return m_inner->close();
}

bool WatchedRepository::lastLoadSetAsideUnreadableData() const
{
    return m_inner->lastLoadSetAsideUnreadableData();
}

std::optional<StaleRows> WatchedRepository::lastLoadStaleRows() const
{
    return m_inner->lastLoadStaleRows();
}

const LocalDatabase* WatchedRepository::database() const
{
    return m_inner->database();
}

std::unique_ptr<AppStore> createWatchedStore(AppPersistenceServices services, AppStoreOptions options)
{
    auto* watch = new SaveWatch;
    services.appRepository = std::make_shared<WatchedRepository>(std::move(services.appRepository), watch);
    auto store = std::make_unique<AppStore>(std::move(services), std::move(options));
    // The repository needs the watch before the store exists, so ownership is handed over only
    // now. Being a direct child is also what lets `of` find it.
    watch->setParent(store.get());
    return store;
}

} // namespace velmora
