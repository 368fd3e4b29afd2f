#pragma once
// What the scorer tablet's device page shows, built from the store without
// widgets: its link to the admin device, its tools when unlocked and its
// identity; and the network rows of the computer's facts.
#include <QList>
#include <QString>
#include <optional>

#include "data/platform/device_info.h"

namespace velmora {

class AppStore;
class AppLocalizations;

struct DeviceRowView {
    QString label;
    QString value;
    bool operator==(const DeviceRowView&) const = default;
};

struct ScorekeeperDeviceView {
    // Session Host, Host Sync, then Host IP and Last Check-In when known.
    QList<DeviceRowView> connectionRows;
    // Set apart below them, once a setup arrived.
    std::optional<DeviceRowView> lastSync;
    // An unlocked scorer tablet's tools.
    bool showTabletTools = false;
    // Name, Device ID, Mode, Assigned Scope.
    QList<DeviceRowView> thisDeviceRows;
    bool operator==(const ScorekeeperDeviceView&) const = default;
};

ScorekeeperDeviceView buildScorekeeperDeviceView(const AppStore& store, const AppLocalizations& texts);

// IP Address, Platform and Device of this computer.
QList<DeviceRowView> networkRows(const RuntimeDeviceInfo& info, const AppLocalizations& texts);

} // namespace velmora
