#include "screens/devices/scorekeeper_device_view.h"

#include "l10n/app_localizations.h"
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
    QString hostSync = texts.hostSyncNotConfigured();
    if (store.isRemoteSyncConfigured())
        hostSync = store.isRemoteConnected() ? texts.hostSyncConnected() : texts.hostSyncDisconnected();
    view.connectionRows << DeviceRowView{texts.sessionHostLabel(), store.sessionHostLabel()}
                        << DeviceRowView{texts.hostSyncLabel(), hostSync};
    const std::optional<QString> host = store.connectedHostAddress();
    if (!blank(host))
        view.connectionRows << DeviceRowView{texts.hostIpLabel(), *host};
    const std::optional<ClubDevice> device = store.currentDevice();
    if (device && !blank(device->lastSeenAt))
        view.connectionRows << DeviceRowView{texts.lastCheckInLabel(), shownTime(*device->lastSeenAt)};
    if (!blank(store.lastSetupReceivedAt()))
        view.lastSync = DeviceRowView{texts.lastSyncLabel(), shownTime(*store.lastSetupReceivedAt())};

    const DeviceAccessConfig& access = store.deviceAccess();
    const bool scorerTablet = access.mode == DeviceMode::scorekeeper;
    view.showTabletTools = scorerTablet && store.canManageThisDevice();
    view.thisDeviceRows << DeviceRowView{texts.name(), access.scorekeeperName}
                        << DeviceRowView{texts.deviceIdLabel(), access.deviceId.trimmed().isEmpty()
                                                                    ? texts.diagnosticsNotProvisioned()
                                                                    : access.deviceId}
                        << DeviceRowView{texts.modeLabel(), scorerTablet ? texts.modeScorekeeper() : texts.modeAdmin()}
                        << DeviceRowView{texts.assignedScopeLabel(), store.assignedLaneScopeLabel(access)};
    return view;
}

QList<DeviceRowView> networkRows(const RuntimeDeviceInfo& info, const AppLocalizations& texts)
{
    const QString addresses = info.ipAddresses.join(QStringLiteral(", "));
    return {DeviceRowView{texts.ipAddressLabel(), addresses.isEmpty() ? texts.diagnosticsUnavailable() : addresses},
            DeviceRowView{texts.platformLabel(), info.platform},
            DeviceRowView{texts.deviceLabel(), info.deviceName}};
}

} // namespace velmora
