#include "screens/devices/device_information_view.h"

#include "l10n/app_localizations.h"
#include "models/record_support.h"
#include "state/app_store.h"

namespace velmora {

namespace {

QString clubNetworkText(const AppStore& store, bool admin, const AppLocalizations& texts)
{
    if (!store.isRemoteSyncConfigured())
        return texts.clubNetworkOff();
    if (!admin)
        return store.isRemoteSyncConnected() ? texts.networkConnectedToAdmin() : texts.networkNotConnectedToAdmin();
    return texts.clubNetworkHosting(store.onlineScorerTabletCount(), store.scorerTabletCount());
}

} // namespace

DeviceInformationView buildDeviceInformationView(const AppStore& store, const AppLocalizations& texts)
{
    const DeviceAccessConfig& access = store.deviceAccess();
    const bool admin = access.mode == DeviceMode::admin;
    DeviceInformationView view;
    view.canManage = store.canManageThisDevice();
    view.subtitle = view.canManage ? texts.deviceInformationSubtitle() : texts.deviceSettingsLockedMessage();
    const QString scope = admin ? (access.adminScoresMatches ? texts.noLaneScoresHere() : texts.noLane())
                                : store.assignedLaneScopeLabel(access);
    view.rows = {{texts.roleLabel(), admin ? texts.roleAdminDevice() : texts.roleScorerTablet()},
                 {texts.deviceNameLabel(), access.scorekeeperName},
                 {texts.assignedScopeLabel(), scope},
                 {texts.clubNetworkLabel(), clubNetworkText(store, admin, texts)}};
    if (!admin) {
        const QString address = trimText(access.lanHostAddress.value_or(QString()));
        view.rows.append({texts.adminDeviceIpAddress(), address.isEmpty() ? texts.notAvailableValue() : address});
    }
    view.showLockedNote = !view.canManage;
    return view;
}

} // namespace velmora
