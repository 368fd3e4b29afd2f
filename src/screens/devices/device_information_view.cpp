/*
 * Turns the store's state into the texts of the device page, with no widgets involved. The role
 * decides most of it: the scope text, the wording for the network and whether an address row is
 * added. Whether the device may be managed decides the subtitle and the locked note.
 */
#include "screens/devices/device_information_view.h"

#include "l10n/app_localizations.h"
#include "l10n/device_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "state/device_names.h"

namespace velmora {

namespace {

// Sync that is not configured comes first and reads the same for both roles. After that a tablet
// reports its own link to the admin, while an admin reports how many of its scorer tablets are
// online.
QString clubNetworkText(const AppStore& store, bool admin, const AppLocalizations& texts)
{
    const auto& device = texts.table<DeviceTexts>();
    const auto& settings = texts.table<SettingsTexts>();
    if (!store.isRemoteSyncConfigured())
        return device.clubNetworkOff();
    if (!admin)
        return store.isRemoteSyncConnected() ? settings.networkConnectedToAdmin()
                                             : settings.networkNotConnectedToAdmin();
    return device.clubNetworkHosting(store.onlineScorerTabletCount(), store.scorerTabletCount());
}

} // namespace

DeviceInformationView buildDeviceInformationView(const AppStore& store, const AppLocalizations& texts)
{
    const auto& device = texts.table<DeviceTexts>();
    const auto& tablet = texts.table<TabletTexts>();
    const DeviceAccessConfig& access = store.deviceAccess();
    const bool admin = access.mode == DeviceMode::admin;
    DeviceInformationView view;
    view.canManage = store.canManageThisDevice();
    view.subtitle =
        view.canManage ? device.deviceInformationSubtitle() : texts.table<ShellTexts>().deviceSettingsLockedMessage();
    // An admin has no lane, so its scope text tells instead whether it scores matches itself.
    const QString scope = admin ? (access.adminScoresMatches ? device.noLaneScoresHere() : device.noLane())
                                : store.assignedLaneScopeLabel(access);
    view.rows = {{tablet.roleLabel(), admin ? tablet.roleAdminDevice() : tablet.roleScorerTablet()},
                 {device.deviceNameLabel(), device_names::shownName(access)},
                 {tablet.assignedScopeLabel(), scope},
                 {device.clubNetworkLabel(), clubNetworkText(store, admin, texts)}};
    if (!admin) {
        // A missing address and one made of spaces both end up empty here and show the "not
        // available" text.
        const QString address = trimText(access.lanHostAddress.value_or(QString()));
        view.rows.append({device.adminDeviceIpAddress(), address.isEmpty() ? device.notAvailableValue() : address});
    }
    view.showLockedNote = !view.canManage;
    return view;
}

} // namespace velmora
