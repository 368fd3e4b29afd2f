// The club record, the application settings, the club branding and the TV
// advertising settings as the user edits them.
#include "state/app_store_private.h"

#include <QPointer>
#include <utility>

#include "data/sync/lane_access.h"
#include "models/errors.h"
#include "state/settings_rules.h"
#include "state/store_errors.h"

namespace velmora {

namespace {

const QString kClubPortsRefusal =
    QStringLiteral("Finish the current hosted session before changing the TV or server ports.");
const QString kSettingsPortsRefusal =
    QStringLiteral("Finish the current hosted session before changing the display or sync ports.");

} // namespace

QCoro::Task<> AppStore::saveClub(BowlingClub club)
{
    d->requireWritable();
    const bool portChanged = settings_rules::clubServerPortChanged(d->m_club, club);
    if (portChanged && hasActiveLiveSession())
        throw StateError(kClubPortsRefusal);

    d->m_club = settings_rules::clubForSave(club, d->m_club, d->m_settings, [] { return DevicePairing::newClubId(); });
    if (hasConfiguredClub())
        d->m_hasCompletedWelcome = true;
    d->m_deviceAccess = lanes::normalizeLaneScope(d->m_club, d->m_deviceAccess);
    d->m_deviceAccess.tvDisplayPort = d->m_club.tvDisplayPort;
    d->upsertCurrentDeviceRecord();

    // The club goes first; tablets left on lanes it no longer has follow it.
    QList<SyncMutation> records{d->buildMutation(ChangeAction::upsert, ChangeScope::club, d->m_club.id)};
    records.append(d->fitDeviceLanesToClub());
    const StoreAlive alive(this);
    co_await d->commitRecords(std::move(records));

    // A store closed while the save was under way is not touched again.
    if (!portChanged || !alive)
        co_return;
    // The club is saved: a server or network that does not come back is
    // logged, never reported as a failed save.
    co_await d->restartServicesAfterSave(QStringLiteral("saveClub"), true, true);
    if (!alive)
        co_return;
    d->notifyListeners();
}

QCoro::Task<> AppStore::saveApplicationSettings(ApplicationSettings settings)
{
    d->requireWritable();
    const ApplicationSettings next = settings_rules::settingsForSave(std::move(settings));
    const settings_rules::SettingsChanges changes = settings_rules::settingsChanges(d->m_settings, next);
    if (changes.anyPort() && hasActiveLiveSession())
        throw StateError(kSettingsPortsRefusal);

    const ApplicationSettings previous = d->m_settings;
    const BowlingClub previousClub = d->m_club;
    const DeviceAccessConfig previousAccess = d->m_deviceAccess;
    d->m_settings = next;
    d->m_deviceAccess.adminPin = d->m_settings.adminPin;
    d->m_deviceAccess.tvDisplayPort = d->m_settings.tvDisplayPort;
    d->m_club.tvDisplayPort = d->m_settings.tvDisplayPort;
    d->m_club.serverPort = d->m_settings.syncPort;

    SyncMutation mutation = d->buildMutation(ChangeAction::updateSettings, ChangeScope::app, d->m_deviceAccess.deviceId,
                                             d->m_settings.toJson());
    // A save that did not reach the database leaves memory as it was, so
    // nothing shows or is sent later that the disk does not hold. A store
    // closed while the save was under way is not touched again.
    const StoreAlive alive(this);
    try {
        co_await d->commit(std::move(mutation));
    } catch (...) {
        if (alive) {
            d->m_settings = previous;
            d->m_club = previousClub;
            d->m_deviceAccess = previousAccess;
            d->notifyListeners();
        }
        throw;
    }
    if (!alive)
        co_return;

    const bool tvPortHeld = d->m_tvServerEnabled && d->m_tvDisplayServer && d->m_tvDisplayServer->portInUse();
    if (changes.tvDisplayPort || tvPortHeld)
        co_await d->restartServicesAfterSave(QStringLiteral("saveApplicationSettings"), true, false);
    if (!alive)
        co_return;
    if (changes.tvDisplayPort || tvPortHeld || changes.idleLaneDisplays) {
        std::function<QCoro::Task<>()> publish = [this]() { return d->publishLaneDisplayStates(); };
        co_await d->runBestEffort(QStringLiteral("saveApplicationSettings publishLaneDisplayStates"),
                                  std::move(publish));
    }
    if (!alive)
        co_return;
    // A save also tries again a host that could not listen, as after the
    // other program let its port go.
    if (changes.syncPort || d->m_syncListenFailure)
        co_await d->restartServicesAfterSave(QStringLiteral("saveApplicationSettings"), false, true);
}

QCoro::Task<> AppStore::saveClubBrandingSettings(ClubBrandingSettings branding)
{
    d->requireWritable();
    ClubBrandingSettings previous = std::exchange(d->m_branding, std::move(branding));
    const StoreAlive alive(this);
    try {
        co_await d->commit();
    } catch (...) {
        if (alive) {
            d->m_branding = std::move(previous);
            d->notifyListeners();
        }
        throw;
    }
}

QCoro::Task<> AppStore::saveTvAdSettings(TvAdSettings settings)
{
    d->requireWritable();
    if (settings.folderPath.value_or(QString()) != d->m_tvAdSettings.folderPath.value_or(QString()))
        d->m_tvAdLibrary->invalidateScan();
    TvAdSettings previous = std::exchange(d->m_tvAdSettings, std::move(settings));
    const StoreAlive alive(this);
    try {
        co_await d->commit();
    } catch (...) {
        if (alive) {
            d->m_tvAdSettings = std::move(previous);
            d->notifyListeners();
        }
        throw;
    }
}

QCoro::Task<> AppStorePrivate::restartServicesAfterSave(QString label, bool tvDisplayServer, bool clubTransport)
{
    const StoreAlive alive(q);
    if (tvDisplayServer) {
        try {
            const std::optional<int> heldBefore = m_tvDisplayServer->portInUse();
            co_await restartTvDisplayServer();
            if (!alive)
                co_return;
            if (m_tvDisplayServer->portInUse() != heldBefore)
                notifyListeners(); // whether it listens now shows at once
        } catch (...) {
            logFailure(label + QStringLiteral(" restart tvDisplayServer"), currentErrorText(),
                       QStringLiteral("AppStore.") + label);
        }
    }
    if (clubTransport && alive) {
        try {
            std::shared_ptr<ClubTransport> transport = m_clubTransport;
            ClubTransportBinding& binding = buildTransportBinding();
            co_await transport->restart(binding);
            if (!alive)
                co_return;
            noteClubTransportStart(nullptr);
        } catch (...) {
            if (!alive)
                co_return;
            noteClubTransportStart(std::current_exception());
            logFailure(label + QStringLiteral(" restart clubTransport"), currentErrorText(),
                       QStringLiteral("AppStore.") + label);
        }
    }
}

void AppStorePrivate::noteClubTransportStart(std::exception_ptr failure)
{
    std::optional<ListenFailure> now;
    if (failure) {
        ListenFailure listen;
        listen.port = m_settings.syncPort;
        try {
            std::rethrow_exception(failure);
        } catch (const PortInUseError& e) {
            listen.port = e.port();
            listen.portInUse = true;
            listen.error = e.message();
        } catch (const VelmoraError& e) {
            listen.error = e.message();
        } catch (...) {
            listen.error = currentErrorText();
        }
        now = std::move(listen);
    }
    if (now == m_syncListenFailure)
        return;
    m_syncListenFailure = std::move(now);
    // Start-up tells its listeners once, at its end.
    if (m_initialized)
        notifyListeners();
}

} // namespace velmora
