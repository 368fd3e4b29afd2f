#pragma once
// What this device's information page shows, built from the store without
// widgets: its role, name, lanes, link to the club network and, on a scorer
// tablet, the admin device's address.
#include <QList>
#include <QString>

#include "screens/devices/scorekeeper_device_view.h"

namespace velmora {

class AppStore;
class AppLocalizations;

struct DeviceInformationView {
    // An admin device, or a scorer tablet unlocked with the admin PIN.
    bool canManage = false;
    QString subtitle;
    // Role, Device Name, Assigned Scope, Club Network and, on a scorer
    // tablet, Admin Device IP Address.
    QList<DeviceRowView> rows;
    // The locked tablet's note under the rows.
    bool showLockedNote = false;
    bool operator==(const DeviceInformationView&) const = default;
};

DeviceInformationView buildDeviceInformationView(const AppStore& store, const AppLocalizations& texts);

} // namespace velmora
