#include "screens/devices/scorekeeper_device_view.h"

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/tablet_texts.h"
#include "models/record_support.h"
#include "state/app_store.h"
#include "utils/date_utils.h"

namespace velmora {

namespace {

QString shownTime(const QString& stored)
{
    const std::optional<DateTime> time = tryParseDate(stored);
    return time ? formatDateTime(*time) : stored;
}

bool blank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

} // namespace

ScorekeeperDeviceView buildScorekeeperDeviceView(const AppStore& store, const AppLocalizations& texts)
{
    ScorekeeperDeviceView view;
    QString hostSync = texts.table<TabletTexts>().hostSyncNotConfigured();
    if (store.isRemoteSyncConfigured())
        hostSync = store.isRemoteConnected() ? texts.table<TabletTexts>().hostSyncConnected() : texts.table<TabletTexts>().hostSyncDisconnected();
    view.connectionRows << DeviceRowView{texts.table<TabletTexts>().sessionHostLabel(), store.sessionHostLabel()}
                        << DeviceRowView{texts.table<TabletTexts>().hostSyncLabel(), hostSync};
    const std::optional<QString> host = store.connectedHostAddress();
    if (!blank(host))
        view.connectionRows << DeviceRowView{texts.table<TabletTexts>().hostIpLabel(), *host};
    const std::optional<ClubDevice> device = store.currentDevice();
    if (device && !blank(device->lastSeenAt))
        view.connectionRows << DeviceRowView{texts.table<TabletTexts>().lastCheckInLabel(), shownTime(*device->lastSeenAt)};
    if (!blank(store.lastSetupReceivedAt()))
        view.lastSync = DeviceRowView{texts.table<TabletTexts>().lastSyncLabel(), shownTime(*store.lastSetupReceivedAt())};

    const DeviceAccessConfig& access = store.deviceAccess();
    const bool scorerTablet = access.mode == DeviceMode::scorekeeper;
    view.showTabletTools = scorerTablet && store.canManageThisDevice();
    view.thisDeviceRows << DeviceRowView{texts.table<CommonTexts>().name(), access.scorekeeperName}
                        << DeviceRowView{texts.table<TabletTexts>().deviceIdLabel(), access.deviceId.trimmed().isEmpty()
                                                                    ? texts.table<SettingsTexts>().diagnosticsNotProvisioned()
                                                                    : access.deviceId}
                        << DeviceRowView{texts.table<TabletTexts>().modeLabel(), scorerTablet ? texts.table<TabletTexts>().modeScorekeeper() : texts.table<TabletTexts>().modeAdmin()}
                        << DeviceRowView{texts.table<TabletTexts>().assignedScopeLabel(), store.assignedLaneScopeLabel(access)};
    return view;
}

QList<DeviceRowView> networkRows(const RuntimeDeviceInfo& info, const AppLocalizations& texts)
{
    const QString addresses = info.ipAddresses.join(QStringLiteral(", "));
    return {DeviceRowView{texts.table<TabletTexts>().ipAddressLabel(), addresses.isEmpty() ? texts.table<SettingsTexts>().diagnosticsUnavailable() : addresses},
            DeviceRowView{texts.table<TabletTexts>().platformLabel(), info.platform},
            DeviceRowView{texts.table<TabletTexts>().deviceLabel(), info.deviceName}};
}

} // namespace velmora
