#pragma once
// The admin device's registry and monitor of the club's devices: every
// registered device as a card, the chosen one's presence, activity, scope
// and session role, a preview of its lane display with the TV page's
// address, and the device actions (sync, TV view, session host, setup code,
// edit, remove).
#include <QHash>
#include <QPointer>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/servers/provisioning_server.h"
#include "screens/devices/device_monitor_view.h"
#include "screens/shell/view_screen.h"

class QLabel;
class QTimer;

namespace velmora {

class AppButton;
class AppIconButton;
class DeviceStripCard;
class DeviceTexts;
class FlowLayout;
class HeaderTag;
class LaneDisplayBoard;
class NetworkProblemNotice;
class ResponsiveRow;
class UrlRoutePill;

// The header's actions, in the order shown.
enum class DeviceMonitorAction { refresh, sync, openTv, remoteSubscriber, session, setupQr, edit, remove };

class DeviceMonitorScreen : public ViewScreen<DeviceMonitorView, DeviceTexts> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshPause{150};
    static constexpr std::chrono::seconds kRefreshInterval{30};

    // The setup code's server listens on the store's build's provisioning
    // port, or where `provisioning` says.
    explicit DeviceMonitorScreen(const ViewContext& context, QWidget* parent = nullptr);
    DeviceMonitorScreen(const ViewContext& context, ProvisioningServerOptions provisioning, QWidget* parent = nullptr);

    bool isRefreshing() const { return m_refreshing; }
    const std::optional<DateTime>& lastRefreshedAt() const { return m_lastRefreshedAt; }
    QTimer* refreshTimer() const { return m_refreshTimer; }

    AppButton* addDeviceButton() const { return m_addDevice; }
    NetworkProblemNotice* networkNotice() const { return m_networkNotice; }
    QList<DeviceStripCard*> cards() const;
    DeviceStripCard* cardFor(const QString& deviceId) const { return m_cards.value(deviceId); }
    // The header's actions in their order.
    QList<AppIconButton*> actions() const { return m_actions; }
    AppIconButton* action(DeviceMonitorAction action) const { return m_actions.value(int(action)); }
    ResponsiveRow* detailRow() const { return m_detail; }
    LaneDisplayBoard* previewBoard() const { return m_board; }
    UrlRoutePill* urlPill() const { return m_urlPill; }

    // Selects a device as tapping its card does.
    void selectDevice(const QString& deviceId);

private:
    DeviceMonitorView build() override;
    void apply(const DeviceMonitorView* old, const DeviceMonitorView& view) override;
    void showCards(const QList<DeviceCardView>& cards);
    void showPanel(const std::optional<DevicePanelView>& panel);
    void showPreview(const std::optional<DisplayPreviewView>& preview);
    void layoutDetail();
    // Starts a refresh unless one runs.
    void startRefresh(bool feedback, bool silent);
    QCoro::Task<> refreshNow(bool feedback);
    QCoro::Task<> showCreateDialog();
    QCoro::Task<> showEditDialog(ClubDevice device);
    QCoro::Task<> confirmDelete(ClubDevice device);
    QCoro::Task<> syncDevice(QString deviceId);
    std::optional<ClubDevice> selectedDevice() const;
    void onAction(DeviceMonitorAction action);

    ProvisioningServerOptions m_provisioning;
    std::optional<QString> m_selectedDeviceId;
    bool m_refreshing = false;
    std::optional<DateTime> m_lastRefreshedAt;
    QTimer* m_refreshTimer;

    AppButton* m_addDevice;
    NetworkProblemNotice* m_networkNotice;
    QWidget* m_cardBox;
    FlowLayout* m_cardFlow;
    QHash<QString, DeviceStripCard*> m_cards;
    QLabel* m_noDevices;
    QLabel* m_title;
    QLabel* m_subtitle;
    HeaderTag* m_refreshTag;
    HeaderTag* m_laneTag;
    QList<AppIconButton*> m_actions;
    QWidget* m_detailHost;
    ResponsiveRow* m_detail;
    QWidget* m_devicePanel;
    QLabel* m_panelEmpty;
    QLabel* m_panelName;
    QLabel* m_panelKind;
    QWidget* m_panelRows;
    LaneDisplayBoard* m_board;
    QLabel* m_previewEmpty;
    QWidget* m_previewContent;
    UrlRoutePill* m_urlPill;
    QLabel* m_previewNote;
};

} // namespace velmora
