// The club record, the application settings, the club branding and the TV
// advertising settings as the user edits them.
#include "state/app_store.h"

#include <utility>

#include "models/errors.h"
#include "state/lane_access.h"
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
    requireWritable();
    const bool portChanged = settings_rules::clubServerPortChanged(m_club, club);
    if (portChanged && hasActiveLiveSession())
        throw StateError(kClubPortsRefusal);

    m_club = settings_rules::clubForSave(club, m_club, m_settings, [] { return DevicePairing::newClubId(); });
    if (hasConfiguredClub())
        m_hasCompletedWelcome = true;
    m_deviceAccess = lanes::normalizeLaneScope(m_club, m_deviceAccess);
    m_deviceAccess.tvDisplayPort = m_club.tvDisplayPort;
    upsertCurrentDeviceRecord();

    SyncMutation mutation = buildMutation(ChangeAction::upsert, ChangeScope::club, m_club.id);
    co_await commit(std::move(mutation));

    if (!portChanged)
        co_return;
    // The club is saved: a server or network that does not come back is
    // logged, never reported as a failed save.
    co_await restartServicesAfterSave(QStringLiteral("saveClub"), true, true);
    notifyListeners();
}

QCoro::Task<> AppStore::saveApplicationSettings(ApplicationSettings settings)
{
    requireWritable();
    const ApplicationSettings next = settings_rules::settingsForSave(std::move(settings));
    const settings_rules::SettingsChanges changes = settings_rules::settingsChanges(m_settings, next);
    if (changes.anyPort() && hasActiveLiveSession())
        throw StateError(kSettingsPortsRefusal);

    const ApplicationSettings previous = m_settings;
    const BowlingClub previousClub = m_club;
    const DeviceAccessConfig previousAccess = m_deviceAccess;
    m_settings = next;
    m_deviceAccess.adminPin = m_settings.adminPin;
    m_deviceAccess.tvDisplayPort = m_settings.tvDisplayPort;
    m_club.tvDisplayPort = m_settings.tvDisplayPort;
    m_club.serverPort = m_settings.syncPort;

    SyncMutation mutation = buildMutation(ChangeAction::updateSettings, ChangeScope::app, m_deviceAccess.deviceId,
                                          m_settings.toJson());
    // A save that did not reach the database leaves memory as it was, so
    // nothing shows or is sent later that the disk does not hold.
    try {
        co_await commit(std::move(mutation));
    } catch (...) {
        m_settings = previous;
        m_club = previousClub;
        m_deviceAccess = previousAccess;
        notifyListeners();
        throw;
    }

    if (changes.tvDisplayPort)
        co_await restartServicesAfterSave(QStringLiteral("saveApplicationSettings"), true, false);
    if (changes.tvDisplayPort || changes.idleLaneDisplays) {
        std::function<QCoro::Task<>()> publish = [this]() { return publishLaneDisplayStates(); };
        co_await runBestEffort(QStringLiteral("saveApplicationSettings publishLaneDisplayStates"), std::move(publish));
    }
    if (changes.syncPort)
        co_await restartServicesAfterSave(QStringLiteral("saveApplicationSettings"), false, true);
}

QCoro::Task<> AppStore::saveClubBrandingSettings(ClubBrandingSettings branding)
{
    requireWritable();
    ClubBrandingSettings previous = std::exchange(m_branding, std::move(branding));
    try {
        co_await commit();
    } catch (...) {
        m_branding = std::move(previous);
        notifyListeners();
        throw;
    }
}

QCoro::Task<> AppStore::saveTvAdSettings(TvAdSettings settings)
{
    requireWritable();
    if (settings.folderPath.value_or(QString()) != m_tvAdSettings.folderPath.value_or(QString()))
        m_tvAdLibrary->invalidateScan();
    TvAdSettings previous = std::exchange(m_tvAdSettings, std::move(settings));
    try {
        co_await commit();
    } catch (...) {
        m_tvAdSettings = std::move(previous);
        notifyListeners();
        throw;
    }
}

QCoro::Task<> AppStore::restartServicesAfterSave(QString label, bool tvDisplayServer, bool clubTransport)
{
    if (tvDisplayServer) {
        try {
            co_await restartTvDisplayServer();
        } catch (...) {
            logFailure(label + QStringLiteral(" restart tvDisplayServer"), currentErrorText(),
                       QStringLiteral("AppStore.") + label);
        }
    }
    if (clubTransport) {
        try {
            std::shared_ptr<ClubTransport> transport = m_clubTransport;
            ClubTransportBinding& binding = buildTransportBinding();
            co_await transport->restart(binding);
        } catch (...) {
            logFailure(label + QStringLiteral(" restart clubTransport"), currentErrorText(),
                       QStringLiteral("AppStore.") + label);
        }
    }
}

} // namespace velmora
