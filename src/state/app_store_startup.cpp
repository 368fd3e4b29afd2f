// Construction, start-up, disposal and the load state of the store.
#include "state/app_store_private.h"

#include <QPromise>
#include <chrono>
#include <vector>

#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_package_info.h"
#include "data/platform/crash_reporting.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/transport/club_transport.h"
#include "models/record_support.h"
#include "state/store_errors.h"

namespace velmora {

namespace {

const QString& loadFailedMessage()
{
    static const QString text = QStringLiteral(
        "Saved data could not be loaded, so nothing is saved for now. Restore a backup or reset all data to go on.");
    return text;
}

// What the closing keeps alive until every service has closed.
struct ClosingServices {
    std::shared_ptr<AppRepository> repository;
    std::shared_ptr<SyncService> outbox;
    std::shared_ptr<TvDisplayServer> tvDisplayServer;
    std::shared_ptr<ClubTransport> transport;
    std::shared_ptr<ClubTransportBinding> binding;
};

// One started step of the closing; `tells` when its failure means something
// was not written.
struct ClosingStep {
    QString label;
    QCoro::Task<> task;
    bool tells = false;
};

// Waits for the steps in turn and logs each failure. The closing ends once
// the last step that tells has: a network or TV server slow to close keeps
// no window waiting. The first failure that tells is its text.
QCoro::Task<> finishClosing(std::shared_ptr<QPromise<std::optional<QString>>> closing,
                            std::shared_ptr<std::exception_ptr> closingError, std::vector<ClosingStep> steps)
{
    std::size_t telling = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].tells)
            telling = i + 1;
    std::optional<QString> failure;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i == telling) {
            closing->addResult(failure);
            closing->finish();
        }
        ClosingStep& step = steps[i];
        try {
            co_await std::move(step.task);
        } catch (...) {
            const QString error = currentErrorText();
            const QString label = QStringLiteral("dispose ") + step.label;
            AppStorePrivate::logFailure(label, error, QStringLiteral("AppStore.") + label);
            if (step.tells && !failure) {
                failure = error;
                *closingError = std::current_exception();
            }
        }
    }
    if (telling == steps.size()) {
        closing->addResult(failure);
        closing->finish();
    }
}

// What memory holds and the file does not yet, started before the services
// close so the database closes after it: remote changes still waiting for
// their coalesced save (the tablet that sent them may never send them
// again), a batch's deferred save, a save that failed; and change records
// only memory holds (a send was under way, or keeping them failed).
std::vector<ClosingStep> startWritesBeforeClose(AppStorePrivate& store)
{
    std::vector<ClosingStep> steps;
    if (store.m_loadFailure || store.m_installingSnapshot)
        return steps;
    const bool remoteWaiting = store.m_persistRequested || store.m_persistAfterBatch || store.m_persistPassWaiting;
    store.m_persistRequested = false;
    store.m_persistAfterBatch = false;
    store.m_persistPassWaiting = false;
    // A store that never loaded the club holds nothing to write over it.
    if (remoteWaiting || (store.m_initialized && !store.m_savedState))
        steps.push_back({QStringLiteral("save"), store.saveSnapshot(), true});
    if (const auto outbox = std::dynamic_pointer_cast<ChangeOutbox>(store.m_syncService)) {
        QList<SyncMutation> unkept;
        for (const SyncMutation& record : std::as_const(store.m_unsentMutations))
            if (!outbox->holds(record.id))
                unkept.append(record);
        if (!unkept.isEmpty())
            steps.push_back({QStringLiteral("outbox"), outbox->keep(std::move(unkept)), true});
    }
    return steps;
}

} // namespace

AppStore::AppStore(const AppEnvironment& environment, QObject* parent)
    : AppStore(createPersistenceServices(environment), AppStoreOptions::from(environment), parent)
{
}

AppStorePrivate::AppStorePrivate(AppStore* store, AppStoreOptions options) : q(store), m_options(std::move(options))
{
}

AppStore::AppStore(AppPersistenceServices services, AppStoreOptions options, QObject* parent)
    : QObject(parent), d(std::make_unique<AppStorePrivate>(this, std::move(options)))
{
    d->m_tvServerEnabled = !d->m_options.testRun;
    d->m_tvAdLibrary =
        std::make_unique<TvAdLibrary>(std::chrono::seconds(10), d->m_options.tvAdDefaultFolder, d->m_options.clock);
    d->m_connectedClientId = std::make_unique<ObservableText>();
    d->m_closing = std::make_shared<QPromise<std::optional<QString>>>();
    d->m_closing->start();
    d->m_appRepository = std::move(services.appRepository);
    d->m_syncService = std::move(services.syncService);
    d->m_displayPublisher = std::move(services.displayPublisher);
    d->m_clubTransport = std::move(services.clubTransport);
    d->m_pairing = std::make_unique<DevicePairing>(std::move(services.pairedDeviceRepository),
                                                   std::move(services.provisioningSecretStore), d->m_options.clock);
    d->m_tvDisplayServer = d->buildTvDisplayServer();
}

AppStore::~AppStore()
{
    if (!d->m_disposed)
        dispose();
}

QCoro::Task<> AppStore::initialize()
{
    if (d->m_initialized)
        co_return;
    // Every step below is caught: start-up always ends initialised, so the
    // splash never waits for ever; what failed stays queryable.
    const StoreAlive alive(this);
    if (!d->m_options.testRun)
        d->m_appVersionLabel = AppPackageInfo::format(AppPackageInfo::of(d->m_options.build));

    AppSnapshot loaded = AppSnapshot::empty();
    bool loadOk = false;
    try {
        loaded = co_await d->m_appRepository->loadSnapshot();
        if (!alive)
            co_return;
        loadOk = true;
        // The start-up save then writes what the start-up changes and the
        // rows the load read in an older form, not the whole club again.
        if (const std::optional<StaleRows> stale = d->m_appRepository->lastLoadStaleRows())
            d->takeLoadedAsSaved(loaded, *stale);
        // A device with nothing saved yet listens on its build's ports.
        if (loaded == AppSnapshot::empty()) {
            if (d->m_options.build.syncPort > 0)
                loaded.applicationSettings.syncPort = d->m_options.build.syncPort;
            if (d->m_options.build.defaultTvDisplayPort > 0)
                loaded.applicationSettings.tvDisplayPort = d->m_options.build.defaultTvDisplayPort;
        }
    } catch (...) {
        if (!alive)
            co_return;
        const QString error = currentErrorText();
        d->recordStartupFailure(QStringLiteral("loadSnapshot"), error, true);
        d->enterLoadFailedState(error);
    }
    if (loadOk && d->m_appRepository->lastLoadSetAsideUnreadableData()) {
        d->m_savedDataSetAside = true;
        CrashReporting::recordError(
            StateError(QStringLiteral("Saved data could not be decrypted; started empty.")).text(), QString(),
            QStringLiteral("AppStore.initialize"));
    }

    // The in-memory steps. A failure here means the stored club is not what
    // memory holds, so it is treated like a failed load: start empty and
    // write nothing.
    try {
        d->applySnapshot(loaded);
    } catch (...) {
        const QString error = currentErrorText();
        d->recordStartupFailure(QStringLiteral("applySnapshot"), error, true);
        d->enterLoadFailedState(error);
    }
    try {
        d->m_tvDisplayServer = d->buildTvDisplayServer();
    } catch (...) {
        d->recordStartupFailure(QStringLiteral("buildTvDisplayServer"), currentErrorText(), true);
    }
    // This device's record is written before normalising, which forgets
    // owners and hosts that name no device: a match this device owns must not
    // lose its owner because the record did not exist yet.
    if (!isLoadFailed()) {
        try {
            d->m_currentActivity = d->bootstrapDeviceActivity();
            d->ensureCurrentDeviceIdentity();
            d->upsertCurrentDeviceRecord(true);
        } catch (...) {
            d->recordStartupFailure(QStringLiteral("deviceIdentity"), currentErrorText(), true);
        }
    }
    try {
        d->normalizeData();
    } catch (...) {
        const QString error = currentErrorText();
        d->recordStartupFailure(QStringLiteral("normalizeData"), error, true);
        d->enterLoadFailedState(error);
        try {
            d->normalizeData();
        } catch (...) {
            d->recordStartupFailure(QStringLiteral("normalizeData"), currentErrorText(), true);
        }
    }
    d->m_currentActivity = d->bootstrapDeviceActivity();
    // Without the stored club this device keeps no id, so a restore of its
    // own backup later is not taken for a foreign one.
    if (!isLoadFailed()) {
        try {
            d->ensureCurrentDeviceIdentity();
            d->upsertCurrentDeviceRecord(true);
        } catch (...) {
            d->recordStartupFailure(QStringLiteral("deviceIdentity"), currentErrorText(), true);
        }
    }

    if (loadOk && !isLoadFailed()) {
        try {
            co_await d->saveSnapshot();
        } catch (...) {
            if (!alive)
                co_return;
            d->recordStartupFailure(QStringLiteral("saveSnapshot"), currentErrorText(), false);
        }
        if (!alive)
            co_return;
    }
    try {
        co_await d->m_syncService->initialize();
        if (!alive)
            co_return;
        // Change records a previous run could not send go out once the link
        // is up; without the stored club they wait. An outbox that keeps no
        // records only holds what older installations left: it is cleared.
        if (d->m_syncService->pendingCount() > 0 && !isLoadFailed()) {
            if (const auto outbox = std::dynamic_pointer_cast<ChangeOutbox>(d->m_syncService)) {
                QList<SyncMutation> kept = co_await outbox->keptChanges();
                if (!alive)
                    co_return;
                kept.append(std::move(d->m_unsentMutations));
                d->m_unsentMutations = std::move(kept);
            } else {
                co_await d->m_syncService->clearQueue();
                if (!alive)
                    co_return;
            }
        }
    } catch (...) {
        if (!alive)
            co_return;
        d->recordStartupFailure(QStringLiteral("syncService"), currentErrorText(), true);
    }
    try {
        co_await d->m_displayPublisher->initialize();
    } catch (...) {
        if (!alive)
            co_return;
        d->recordStartupFailure(QStringLiteral("displayPublisher"), currentErrorText(), true);
    }
    if (!alive)
        co_return;
    if (d->m_tvServerEnabled) {
        try {
            std::shared_ptr<TvDisplayServer> server = d->m_tvDisplayServer;
            co_await server->initialize();
        } catch (...) {
            if (!alive)
                co_return;
            d->recordStartupFailure(QStringLiteral("tvDisplayServer"), currentErrorText(), false);
        }
        if (!alive)
            co_return;
    }
    try {
        ClubTransportBinding& binding = d->buildTransportBinding();
        co_await d->m_clubTransport->initialize(binding);
    } catch (...) {
        if (!alive)
            co_return;
        d->noteClubTransportStart(std::current_exception());
        d->recordStartupFailure(QStringLiteral("clubTransport"), currentErrorText(), true);
    }
    if (!alive)
        co_return;
    try {
        d->startFinalResultTimer();
    } catch (...) {
        d->recordStartupFailure(QStringLiteral("finalResultTimer"), currentErrorText(), true);
    }

    d->m_initialized = true;
    d->notifyListeners();
    if (!isLoadFailed())
        d->prepareBoards();

    try {
        co_await d->publishLaneDisplayStates();
    } catch (...) {
        if (!alive)
            co_return;
        d->recordStartupFailure(QStringLiteral("publishLaneDisplayStates"), currentErrorText(), true);
    }
    if (!alive)
        co_return;
    if (!isLoadFailed()) {
        try {
            AppSnapshot owned = d->buildSnapshot();
            co_await d->m_clubTransport->republishOwnedState(std::move(owned));
        } catch (...) {
            if (!alive)
                co_return;
            d->recordStartupFailure(QStringLiteral("republishOwnedState"), currentErrorText(), true);
        }
        if (!alive)
            co_return;
        // Kept records go once the link is up: now, or when the transport
        // reports it (handleRemoteReconnect), or before the next change.
        if (!d->m_unsentMutations.isEmpty() && d->m_remoteConnected)
            co_await d->publishPendingMutations(QStringLiteral("initialize publishMutation"));
    }
}

void AppStorePrivate::recordStartupFailure(const QString& step, const QString& error, bool report)
{
    const QString label = QStringLiteral("initialize ") + step;
    m_startupFailures.append(StoreStepFailure{label, error});
    logFailure(label, error, report ? QStringLiteral("AppStore.initialize") : QString());
}

void AppStorePrivate::enterLoadFailedState(const QString& error)
{
    m_loadFailure = error;
    m_savedState.reset();
    applySnapshot(AppSnapshot::empty());
}

void AppStorePrivate::requireWritable() const
{
    if (m_loadFailure)
        throw StateError(loadFailedMessage());
}

QCoro::Task<> AppStore::saveBeforeClose()
{
    const StoreAlive alive(this);
    // A pass may end with more to write: a change that came in meanwhile, or
    // an earlier save that failed under it. A few passes at most; dispose()
    // writes what still comes after them.
    for (int pass = 0; pass < 3 && alive && !d->m_disposed; ++pass) {
        std::vector<ClosingStep> steps = startWritesBeforeClose(*d);
        if (steps.empty())
            co_return;
        std::exception_ptr failure;
        for (ClosingStep& step : steps) {
            try {
                co_await std::move(step.task);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }
}

void AppStore::dispose()
{
    if (d->m_disposed)
        return;
    std::vector<ClosingStep> steps = startWritesBeforeClose(*d);
    d->m_disposed = true;
    d->m_persistWaker.reset();
    if (d->m_finalResultTimer) {
        d->m_finalResultTimer->stop();
        d->m_finalResultTimer.reset();
    }
    // Started one after another, each before the next; the closing waits
    // for them in that order without the store, which may be gone by then.
    auto services = std::make_shared<ClosingServices>();
    services->repository = d->m_appRepository;
    services->outbox = d->m_syncService;
    services->tvDisplayServer = d->m_tvDisplayServer;
    services->transport = d->m_clubTransport;
    services->binding = d->m_transportBinding;
    steps.push_back({QStringLiteral("repository"), d->m_appRepository->close(), true});
    steps.push_back({QStringLiteral("syncService"), d->m_syncService->close(), false});
    d->m_displayPublisher->close();
    steps.push_back({QStringLiteral("tvDisplayServer"), d->m_tvDisplayServer->close(), false});
    steps.push_back({QStringLiteral("clubTransport"), d->m_clubTransport->close(), false});
    d->startDetached(services, finishClosing(d->m_closing, d->m_closingError, std::move(steps)),
                     QStringLiteral("dispose"));
    disconnect(this, &AppStore::changed, nullptr, nullptr);
}

QFuture<std::optional<QString>> AppStore::closed() const
{
    return d->m_closing->future();
}

std::exception_ptr AppStore::closingError() const
{
    return *d->m_closingError;
}

Json AppStore::snapshot() const
{
    return d->buildSnapshot().toJson();
}

bool AppStore::isInitialized() const
{
    return d->m_initialized;
}
bool AppStore::isDisposed() const
{
    return d->m_disposed;
}
bool AppStore::savedDataSetAside() const
{
    return d->m_savedDataSetAside;
}
const std::optional<QString>& AppStore::appVersionLabel() const
{
    return d->m_appVersionLabel;
}
const ExportTargets& AppStore::exportTargets() const
{
    return d->m_options.exports;
}
const std::function<bool(const QUrl&)>& AppStore::addressOpener() const
{
    return d->m_options.openAddress;
}
bool AppStore::isLoadFailed() const
{
    return d->m_loadFailure.has_value();
}
const std::optional<QString>& AppStore::loadFailureText() const
{
    return d->m_loadFailure;
}
const QList<StoreStepFailure>& AppStore::startupFailures() const
{
    return d->m_startupFailures;
}

bool AppStore::hasConfiguredClub() const
{
    return !trimText(d->m_club.name).isEmpty();
}

QString AppStorePrivate::activeTransportClubId() const
{
    return q->hasConfiguredClub() ? trimText(m_club.id) : QString();
}

QCoro::Task<QString> AppStore::tvAdFolder()
{
    std::optional<QString> folder = d->m_tvAdSettings.folderPath;
    QString resolved = co_await d->m_tvAdLibrary->resolveFolder(std::move(folder));
    co_return resolved;
}

DeviceActivity AppStorePrivate::bootstrapDeviceActivity() const
{
    if (q->hasConfiguredClub() && m_hasCompletedWelcome)
        return m_deviceAccess.mode == DeviceMode::scorekeeper ? DeviceActivity::scorekeeperHome
                                                              : DeviceActivity::dashboard;
    return DeviceActivity::welcome;
}

void AppStorePrivate::ensureCurrentDeviceIdentity()
{
    if (trimText(m_deviceAccess.deviceId).isEmpty())
        m_deviceAccess.deviceId = createId(QStringLiteral("device"));
}

void AppStorePrivate::notifyListeners()
{
    if (!m_disposed)
        emit q->changed();
}

} // namespace velmora
