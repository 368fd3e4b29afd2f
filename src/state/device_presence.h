#pragma once
// How fresh a device's check-in is, the texts the device screens show for
// it, and the order of the device list. Pure: the time and the transport's
// online flag are passed in.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "models/club_models.h"
#include "models/date_time.h"
#include "models/enums.h"

namespace velmora::presence {

// A device seen within this long counts as online without a transport flag.
inline constexpr qint64 kOnlineWindowSeconds = 120;
// Beyond this a device is offline, even with a transport flag of true.
inline constexpr qint64 kStaleWindowSeconds = 900;

// `onlineFlag` is what the transport last reported for the device (none for
// this device's own record, and for devices it has said nothing about).
// A last-seen time that does not read as a date counts as no check-in.
DevicePresenceStatus presenceStatus(const ClubDevice& device, std::optional<bool> onlineFlag, const DateTime& time);

// "Pending setup", "Online", "Stale", "Offline"
QString presenceLabel(DevicePresenceStatus status);

// "Just now", "12m ago", "5h ago", or the date and time from a day on.
QString lastSeenLabel(const ClubDevice& device, const DateTime& time);

// Busiest first: scoring before a new match before the home page ... before
// provisioning. Lower ranks sort first.
int activityRank(DeviceActivity activity);
// online, stale, pendingSetup, offline.
int presenceRank(DevicePresenceStatus status);

// This device's own record first, then by presence, activity and name
// (ignoring case). Stable for records equal on every key.
QList<ClubDevice> orderedDevices(QList<ClubDevice> devices, const QString& ownDeviceId,
                                 const std::function<DevicePresenceStatus(const ClubDevice&)>& statusOf);

} // namespace velmora::presence
