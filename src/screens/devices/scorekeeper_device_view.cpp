/*
 * Turns store state and device facts into label and value rows, without touching widgets.
 * buildScorekeeperDeviceView reads the store for the connection, last sync and identity rows,
 * while networkRows formats separately loaded facts. Values that may be missing either drop their
 * row or get a substitute text.
 */
#include "screens/devices/scorekeeper_device_view.h"

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "utils/date_utils.h"

namespace velmora {

namespace {

// Text that does not parse as a date is shown exactly as stored, so an unexpected format still
// gives the user something.
QString shownTime(const QString& stored)
{
    const std::optional<DateTime> time = tryParseDate(stored);
    return time ? formatDateTime(*time) : stored;
}

// Treats whitespace like a missing value, so no row appears with a label and nothing beside it.
bool blank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

} // namespace

ScorekeeperDeviceView buildScorekeeperDeviceView(const AppStore& store, const AppLocalizations& texts)
{
    const auto& tablet = texts.table<TabletTexts>();
    ScorekeeperDeviceView view;
    // Starts as "not configured" and is refined only when remote sync is set up, so a connection
    // state is never claimed without it.
    QString hostSync = tablet.hostSyncNotConfigured();
    if (store.isRemoteSyncConfigured())
        hostSync = store.isRemoteConnected() ? tablet.hostSyncConnected() : tablet.hostSyncDisconnected();
    view.connectionRows << DeviceRowView{tablet.sessionHostLabel(), store.sessionHostLabel()}
                        << DeviceRowView{tablet.hostSyncLabel(), hostSync};
    const std::optional<QString> host = store.connectedHostAddress();
    if (!blank(host))
        view.connectionRows << DeviceRowView{tablet.hostIpLabel(), *host};
    const std::optional<ClubDevice> device = store.currentDevice();
    if (device && !blank(device->lastSeenAt))
        view.connectionRows << DeviceRowView{tablet.lastCheckInLabel(), shownTime(*device->lastSeenAt)};
    if (!blank(store.lastSetupReceivedAt()))
        view.lastSync = DeviceRowView{tablet.lastSyncLabel(), shownTime(*store.lastSetupReceivedAt())};

    const DeviceAccessConfig& access = store.deviceAccess();
    const bool scorerTablet = access.mode == DeviceMode::scorekeeper;
    // Both conditions must hold: in admin mode the tools stay hidden even if the store allows
    // managing the device.
    view.showTabletTools = scorerTablet && store.canManageThisDevice();
    view.thisDeviceRows << DeviceRowView{texts.table<CommonTexts>().name(), device_names::shownName(access)}
                        << DeviceRowView{tablet.deviceIdLabel(),
                                         access.deviceId.trimmed().isEmpty()
                                             ? texts.table<SettingsTexts>().diagnosticsNotProvisioned()
                                             : access.deviceId}
                        << DeviceRowView{tablet.modeLabel(),
                                         scorerTablet ? tablet.modeScorekeeper() : tablet.modeAdmin()}
                        << DeviceRowView{tablet.assignedScopeLabel(), store.assignedLaneScopeLabel(access)};
    return view;
}

QList<DeviceRowView> networkRows(const RuntimeDeviceInfo& info, const AppLocalizations& texts)
{
    const auto& tablet = texts.table<TabletTexts>();
    // Two addresses join as "a, b". An empty list joins to an empty string, which is what selects
    // the "unavailable" text below.
    const QString addresses = info.ipAddresses.join(QStringLiteral(", "));
    return {DeviceRowView{tablet.ipAddressLabel(),
                          addresses.isEmpty() ? texts.table<SettingsTexts>().diagnosticsUnavailable() : addresses},
            DeviceRowView{tablet.platformLabel(), info.platform}, DeviceRowView{tablet.deviceLabel(), info.deviceName}};
}

} // namespace velmora
