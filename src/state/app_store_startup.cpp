// Construction, start-up, disposal and the load state of the store.
#include "state/app_store.h"

#include <QCoro/QCoroSignal>
#include <QFutureWatcher>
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

constexpr auto kVersionLabelWait = std::chrono::seconds(2);

const QString& loadFailedMessage()
{
    static const QString text = QStringLiteral(
        "Saved data could not be loaded, so nothing is saved for now. Restore a backup or reset all data to go on.");
    return text;
}

// The version label ("1.2.3+45"), or none when the package information is
// not there within the wait or fails.
QCoro::Task<std::optional<QString>> readVersionLabel()
{
    try {
        QFuture<AppPackageInfo> future = AppPackageInfo::current();
        if (!future.isFinished()) {
            QFutureWatcher<AppPackageInfo> watcher;
            watcher.setFuture(future);
            const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished,
                                                 std::chrono::duration_cast<std::chrono::milliseconds>(kVersionLabelWait));
            if (!finished.has_value())
                co_return std::nullopt;
        }
        const AppPackageInfo info = future.result();
        co_return info.version + QLatin1Char('+') + info.buildNumber;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

AppStore::AppStore(const AppEnvironment& environment, QObject* parent)
    : AppStore(createPersistenceServices(environment), AppStoreOptions::from(environment), parent)
{
}

AppStore::AppStore(AppPersistenceServices services, AppStoreOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    m_tvServerEnabled = !m_options.testRun;
    m_tvAdLibrary = std::make_unique<TvAdLibrary>(std::chrono::seconds(10), m_options.tvAdDefaultFolder);
    m_connectedClientId = std::make_unique<ObservableText>();
    m_appRepository = std::move(services.appRepository);
    m_syncService = std::move(services.syncService);
    m_displayPublisher = std::move(services.displayPublisher);
    m_clubTransport = std::move(services.clubTransport);
    m_pairing = std::make_unique<DevicePairing>(std::move(services.pairedDeviceRepository),
                                                std::move(services.provisioningSecretStore));
    m_tvDisplayServer = buildTvDisplayServer();
}

AppStore::~AppStore()
{
    if (!m_disposed)
        dispose();
}

QCoro::Task<> AppStore::initialize()
{
    if (m_initialized)
        co_return;
    // Every step below is caught: start-up always ends initialised, so the
    // splash never waits for ever; what failed stays queryable.
    if (!m_options.testRun)
        m_appVersionLabel = co_await readVersionLabel();

    AppSnapshot loaded = AppSnapshot::empty();
    bool loadOk = false;
    try {
        loaded = co_await m_appRepository->loadSnapshot();
        loadOk = true;
    } catch (...) {
        const QString error = currentErrorText();
        recordStartupFailure(QStringLiteral("loadSnapshot"), error, true);
        enterLoadFailedState(error);
    }
    if (loadOk && m_appRepository->lastLoadSetAsideUnreadableData()) {
        m_savedDataSetAside = true;
        CrashReporting::recordError(StateError(QStringLiteral("Saved data could not be decrypted; started empty.")).text(),
                                    QString(), QStringLiteral("AppStore.initialize"));
    }

    // The in-memory steps. A failure here means the stored club is not what
    // memory holds, so it is treated like a failed load: start empty and
    // write nothing.
    try {
        applySnapshot(loaded);
    } catch (...) {
        const QString error = currentErrorText();
        recordStartupFailure(QStringLiteral("applySnapshot"), error, true);
        enterLoadFailedState(error);
    }
    try {
        m_tvDisplayServer = buildTvDisplayServer();
    } catch (...) {
        recordStartupFailure(QStringLiteral("buildTvDisplayServer"), currentErrorText(), true);
    }
    // This device's record is written before normalising, which forgets
    // owners and hosts that name no device: a match this device owns must not
    // lose its owner because the record did not exist yet.
    if (!isLoadFailed()) {
        try {
            m_currentActivity = bootstrapDeviceActivity();
            ensureCurrentDeviceIdentity();
            upsertCurrentDeviceRecord(true);
        } catch (...) {
            recordStartupFailure(QStringLiteral("deviceIdentity"), currentErrorText(), true);
        }
    }
    try {
        normalizeData();
    } catch (...) {
        const QString error = currentErrorText();
        recordStartupFailure(QStringLiteral("normalizeData"), error, true);
        enterLoadFailedState(error);
        try {
            normalizeData();
        } catch (...) {
            recordStartupFailure(QStringLiteral("normalizeData"), currentErrorText(), true);
        }
    }
    m_currentActivity = bootstrapDeviceActivity();
    // Without the stored club this device keeps no id, so a restore of its
    // own backup later is not taken for a foreign one.
    if (!isLoadFailed()) {
        try {
            ensureCurrentDeviceIdentity();
            upsertCurrentDeviceRecord(true);
        } catch (...) {
            recordStartupFailure(QStringLiteral("deviceIdentity"), currentErrorText(), true);
        }
    }

    if (loadOk && !isLoadFailed()) {
        try {
            co_await saveSnapshot();
        } catch (...) {
            recordStartupFailure(QStringLiteral("saveSnapshot"), currentErrorText(), false);
        }
    }
    try {
        co_await m_syncService->initialize();
        // Change records a previous run could not send go out once the link
        // is up; without the stored club they wait. An outbox that keeps no
        // records only holds what older installations left: it is cleared.
        if (m_syncService->pendingCount() > 0 && !isLoadFailed()) {
            if (const auto outbox = std::dynamic_pointer_cast<ChangeOutbox>(m_syncService)) {
                QList<SyncMutation> kept = co_await outbox->keptChanges();
                kept.append(std::move(m_unsentMutations));
                m_unsentMutations = std::move(kept);
            } else {
                co_await m_syncService->clearQueue();
            }
        }
    } catch (...) {
        recordStartupFailure(QStringLiteral("syncService"), currentErrorText(), true);
    }
    try {
        co_await m_displayPublisher->initialize();
    } catch (...) {
        recordStartupFailure(QStringLiteral("displayPublisher"), currentErrorText(), true);
    }
    if (m_tvServerEnabled) {
        try {
            std::shared_ptr<TvDisplayServer> server = m_tvDisplayServer;
            co_await server->initialize();
        } catch (...) {
            recordStartupFailure(QStringLiteral("tvDisplayServer"), currentErrorText(), false);
        }
    }
    try {
        ClubTransportBinding& binding = buildTransportBinding();
        co_await m_clubTransport->initialize(binding);
    } catch (...) {
        recordStartupFailure(QStringLiteral("clubTransport"), currentErrorText(), true);
    }
    try {
        startFinalResultTimer();
    } catch (...) {
        recordStartupFailure(QStringLiteral("finalResultTimer"), currentErrorText(), true);
    }

    m_initialized = true;
    notifyListeners();

    try {
        co_await publishLaneDisplayStates();
    } catch (...) {
        recordStartupFailure(QStringLiteral("publishLaneDisplayStates"), currentErrorText(), true);
    }
    if (!isLoadFailed()) {
        try {
            AppSnapshot owned = buildSnapshot();
            co_await m_clubTransport->republishOwnedState(std::move(owned));
        } catch (...) {
            recordStartupFailure(QStringLiteral("republishOwnedState"), currentErrorText(), true);
        }
        // Kept records go once the link is up: now, or when the transport
        // reports it (handleRemoteReconnect), or before the next change.
        if (!m_unsentMutations.isEmpty() && m_remoteConnected)
            co_await publishPendingMutations(QStringLiteral("initialize publishMutation"));
    }
}

void AppStore::recordStartupFailure(const QString& step, const QString& error, bool report)
{
    const QString label = QStringLiteral("initialize ") + step;
    m_startupFailures.append(StoreStepFailure{label, error});
    logFailure(label, error, report ? QStringLiteral("AppStore.initialize") : QString());
}

void AppStore::enterLoadFailedState(const QString& error)
{
    m_loadFailure = error;
    applySnapshot(AppSnapshot::empty());
}

void AppStore::requireWritable() const
{
    if (m_loadFailure)
        throw StateError(loadFailedMessage());
}

void AppStore::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_finalResultTimer) {
        m_finalResultTimer->stop();
        m_finalResultTimer.reset();
    }
    // Started one after another; none is waited for. Each keeps its service
    // alive until it has finished.
    startDetached(m_appRepository, m_appRepository->close(), QStringLiteral("dispose repository"));
    startDetached(m_syncService, m_syncService->close(), QStringLiteral("dispose syncService"));
    m_displayPublisher->close();
    startDetached(m_tvDisplayServer, m_tvDisplayServer->close(), QStringLiteral("dispose tvDisplayServer"));
    startDetached(std::make_shared<std::pair<std::shared_ptr<ClubTransport>, std::shared_ptr<ClubTransportBinding>>>(
                      m_clubTransport, m_transportBinding),
                  m_clubTransport->close(), QStringLiteral("dispose clubTransport"));
    disconnect(this, &AppStore::changed, nullptr, nullptr);
}

Json AppStore::snapshot() const { return buildSnapshot().toJson(); }

bool AppStore::hasConfiguredClub() const { return !trimText(m_club.name).isEmpty(); }

QString AppStore::activeTransportClubId() const { return hasConfiguredClub() ? trimText(m_club.id) : QString(); }

QCoro::Task<QString> AppStore::tvAdFolder()
{
    std::optional<QString> folder = m_tvAdSettings.folderPath;
    QString resolved = co_await m_tvAdLibrary->resolveFolder(std::move(folder));
    co_return resolved;
}

DeviceActivity AppStore::bootstrapDeviceActivity() const
{
    if (hasConfiguredClub() && m_hasCompletedWelcome)
        return m_deviceAccess.mode == DeviceMode::scorekeeper ? DeviceActivity::scorekeeperHome
                                                              : DeviceActivity::dashboard;
    return DeviceActivity::welcome;
}

void AppStore::ensureCurrentDeviceIdentity()
{
    if (trimText(m_deviceAccess.deviceId).isEmpty())
        m_deviceAccess.deviceId = createId(QStringLiteral("device"));
}

void AppStore::notifyListeners()
{
    if (!m_disposed)
        emit changed();
}

} // namespace velmora
