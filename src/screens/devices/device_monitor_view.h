#pragma once
// What the admin device's device setup page shows, built from the store
// without widgets: the rail of registered devices, the header of the chosen
// one with its actions, its details and the preview of its lane display.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/club_models.h"
#include "models/date_time.h"
#include "models/lane_display_models.h"
#include "screens/devices/scorekeeper_device_view.h"
#include "widgets/score_sheet/lane_display_board.h"

namespace velmora {

class AppStore;
class AppLocalizations;

struct DeviceCardView {
    QString deviceId;
    QString name;
    QString scope; // with the lane overlap note when there is one
    QString presence;
    bool presenceAlert = false; // this admin device hosts something that could not start
    QString role;
    QString version;
    bool selected = false;
    bool operator==(const DeviceCardView&) const = default;
};

struct HeaderActionView {
    QString label;
    bool enabled = false;
    bool operator==(const HeaderActionView&) const = default;
};

// The chosen device's name and kind over its rows.
struct DevicePanelView {
    QString name;
    QString kind;
    QList<DeviceRowView> rows;
    bool operator==(const DevicePanelView&) const = default;
};

struct DisplayPreviewView {
    LaneDisplayBoardInputs board;
    int laneNumber = 1;
    // The TV page's address; none shows "Unavailable".
    std::optional<QString> tvUrl;
    QString note;
    bool operator==(const DisplayPreviewView&) const = default;
};

struct DeviceMonitorView {
    QList<DeviceCardView> cards;
    std::optional<QString> selectedDeviceId;
    QString title;
    QString subtitle;
    QString refreshTag;
    QString laneTag;
    // The header's eight actions, in their order.
    HeaderActionView refresh, sync, openTv, remoteSubscriber, session, setupQr, edit, remove;
    // The session action clears the host rather than making one.
    bool sessionClears = false;
    // The lane "Open TV View" opens.
    std::optional<QString> tvLaneId;
    // None: no device to show.
    std::optional<DevicePanelView> panel;
    // None: no lane display to preview.
    std::optional<DisplayPreviewView> preview;
    // What this admin device could not start, told above the rail.
    QStringList networkProblems;
    bool operator==(const DeviceMonitorView&) const = default;
};

struct DeviceMonitorInputs {
    std::optional<QString> selectedDeviceId;
    std::optional<DateTime> lastRefreshedAt;
    bool refreshing = false;
    DateTime now;
};

DeviceMonitorView buildDeviceMonitorView(const AppStore& store, const AppLocalizations& texts,
                                         const DeviceMonitorInputs& inputs);

// The pieces of the page, each its own rule.
QString deviceActivityText(DeviceActivity activity, const AppLocalizations& texts);
QString lastRefreshLabel(const std::optional<DateTime>& refreshedAt, const DateTime& now,
                         const AppLocalizations& texts);
// The chosen device while it is registered; else this device's record; else
// the first device; none without devices.
std::optional<ClubDevice> selectedDeviceOf(const QList<ClubDevice>& devices, const std::optional<QString>& selectedId,
                                           const std::optional<ClubDevice>& currentDevice);
// The lane display that belongs to the device: the one it owns, else one on
// its lanes, else one on its pairs; the first for no device or one without
// lanes. `states` are sorted by lane number.
std::optional<LaneDisplayState> displayStateForDevice(const QList<LaneDisplayState>& states,
                                                      const std::optional<ClubDevice>& device);
QString laneLabelFor(const std::optional<LaneDisplayState>& state, const std::optional<ClubDevice>& device,
                     const AppLocalizations& texts);
// The device panel and the preview side by side from this width of the
// detail area on; stacked below it.
inline constexpr int kDeviceDetailSideBySideWidth = 1180;
inline bool deviceDetailSideBySide(int width)
{
    return width >= kDeviceDetailSideBySideWidth;
}

} // namespace velmora
