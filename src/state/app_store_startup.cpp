// Construction, start-up, disposal and the load state of the store.
#include "state/app_store_private.h"

#include <chrono>

#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_package_info.h"
#include "data/platform/crash_reporting.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/repositories/outbox_sync_service.h"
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

void AppStore::dispose()
{
    if (d->m_disposed)
        return;
    d->m_disposed = true;
    if (d->m_finalResultTimer) {
        d->m_finalResultTimer->stop();
        d->m_finalResultTimer.reset();
    }
    // Started one after another; none is waited for. Each keeps its service
    // alive until it has finished.
    d->startDetached(d->m_appRepository, d->m_appRepository->close(), QStringLiteral("dispose repository"));
    d->startDetached(d->m_syncService, d->m_syncService->close(), QStringLiteral("dispose syncService"));
    d->m_displayPublisher->close();
    d->startDetached(d->m_tvDisplayServer, d->m_tvDisplayServer->close(), QStringLiteral("dispose tvDisplayServer"));
    d->startDetached(std::make_shared<std::pair<std::shared_ptr<ClubTransport>, std::shared_ptr<ClubTransportBinding>>>(
                         d->m_clubTransport, d->m_transportBinding),
                     d->m_clubTransport->close(), QStringLiteral("dispose clubTransport"));
    disconnect(this, &AppStore::changed, nullptr, nullptr);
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
