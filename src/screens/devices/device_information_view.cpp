#include "screens/devices/device_information_view.h"

#include "l10n/app_localizations.h"
#include "l10n/device_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"

namespace velmora {

namespace {

QString clubNetworkText(const AppStore& store, bool admin, const AppLocalizations& texts)
{
    if (!store.isRemoteSyncConfigured())
        return texts.table<DeviceTexts>().clubNetworkOff();
    if (!admin)
        return store.isRemoteSyncConnected() ? texts.table<SettingsTexts>().networkConnectedToAdmin() : texts.table<SettingsTexts>().networkNotConnectedToAdmin();
    return texts.table<DeviceTexts>().clubNetworkHosting(store.onlineScorerTabletCount(), store.scorerTabletCount());
}

} // namespace

DeviceInformationView buildDeviceInformationView(const AppStore& store, const AppLocalizations& texts)
{
    const DeviceAccessConfig& access = store.deviceAccess();
    const bool admin = access.mode == DeviceMode::admin;
    DeviceInformationView view;
    view.canManage = store.canManageThisDevice();
    view.subtitle = view.canManage ? texts.table<DeviceTexts>().deviceInformationSubtitle() : texts.table<ShellTexts>().deviceSettingsLockedMessage();
    const QString scope = admin ? (access.adminScoresMatches ? texts.table<DeviceTexts>().noLaneScoresHere() : texts.table<DeviceTexts>().noLane())
                                : store.assignedLaneScopeLabel(access);
    view.rows = {{texts.table<TabletTexts>().roleLabel(), admin ? texts.table<TabletTexts>().roleAdminDevice() : texts.table<TabletTexts>().roleScorerTablet()},
                 {texts.table<DeviceTexts>().deviceNameLabel(), access.scorekeeperName},
                 {texts.table<TabletTexts>().assignedScopeLabel(), scope},
                 {texts.table<DeviceTexts>().clubNetworkLabel(), clubNetworkText(store, admin, texts)}};
    if (!admin) {
        const QString address = trimText(access.lanHostAddress.value_or(QString()));
        view.rows.append({texts.table<DeviceTexts>().adminDeviceIpAddress(), address.isEmpty() ? texts.table<DeviceTexts>().notAvailableValue() : address});
    }
    view.showLockedNote = !view.canManage;
    return view;
}

} // namespace velmora
