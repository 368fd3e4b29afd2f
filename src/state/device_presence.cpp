// Presence windows, last-seen texts and the device list order.
#include "state/device_presence.h"

#include <algorithm>

#include "models/record_support.h"
#include "state/device_names.h"
#include "utils/date_utils.h"

namespace velmora::presence {

namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;

// Seconds from the last check-in to `time`; none when there is none that reads.
std::optional<qint64> ageSeconds(const ClubDevice& device, const DateTime& time)
{
    if (!device.hasReportedIn())
        return std::nullopt;
    const std::optional<DateTime> seen = tryParseDate(*device.lastSeenAt);
    if (!seen)
        return std::nullopt;
    // The division drops the fraction, so 120.9 seconds count as 120 and still fall in the online
    // window. A check-in later than `time` gives a negative age, which passes as fresh in every
    // window test.
    return seen->microsecondsTo(time) / kMicrosPerSecond;
}

} // namespace

DevicePresenceStatus presenceStatus(const ClubDevice& device, std::optional<bool> onlineFlag, const DateTime& time)
{
    const std::optional<qint64> age = ageSeconds(device, time);
    if (!age)
        return DevicePresenceStatus::pendingSetup;
    // The order of the tests matters. A flag of false wins even over a check-in one second old. A
    // flag of true stretches the online window to 900 seconds, so an age of 300 is online with it
    // and stale without a flag.
    if (onlineFlag == false)
        return DevicePresenceStatus::offline;
    if (onlineFlag == true && *age <= kStaleWindowSeconds)
        return DevicePresenceStatus::online;
    if (*age <= kOnlineWindowSeconds)
        return DevicePresenceStatus::online;
    if (*age <= kStaleWindowSeconds)
        return DevicePresenceStatus::stale;
    return DevicePresenceStatus::offline;
}

QString presenceLabel(DevicePresenceStatus status)
{
    switch (status) {
    case DevicePresenceStatus::pendingSetup: return QStringLiteral("Pending setup");
    case DevicePresenceStatus::online: return QStringLiteral("Online");
    case DevicePresenceStatus::stale: return QStringLiteral("Stale");
    case DevicePresenceStatus::offline: break;
    }
    // Offline shares this return with any value outside the enum. Leaving out a default case lets
    // a compiler warn when a new status is not handled.
    return QStringLiteral("Offline");
}

QString lastSeenLabel(const ClubDevice& device, const DateTime& time)
{
    const std::optional<qint64> age = ageSeconds(device, time);
    if (!age)
        return QStringLiteral("Awaiting first check-in");
    if (*age < 60)
        return QStringLiteral("Just now");
    if (*age < 3600)
        return QString::number(*age / 60) + QStringLiteral("m ago");
    // ageSeconds has already found and read this same text, so lastSeenAt is set and parses here.
    if (*age >= 86400)
        return formatDateTime(parseDate(*device.lastSeenAt));
    // Units are rounded down: 3599 seconds show as "59m ago" and 7199 as "1h ago".
    return QString::number(*age / 3600) + QStringLiteral("h ago");
}

int activityRank(DeviceActivity activity)
{
    switch (activity) {
    case DeviceActivity::scoring: return 0;
    case DeviceActivity::newMatch: return 1;
    case DeviceActivity::scorekeeperHome: return 2;
    case DeviceActivity::setup: return 3;
    case DeviceActivity::dashboard: return 4;
    case DeviceActivity::history: return 5;
    case DeviceActivity::rules: return 6;
    case DeviceActivity::welcome: return 7;
    case DeviceActivity::provisioning: break;
    }
    return 8;
}

int presenceRank(DevicePresenceStatus status)
{
    switch (status) {
    case DevicePresenceStatus::online: return 0;
    case DevicePresenceStatus::stale: return 1;
    case DevicePresenceStatus::pendingSetup: return 2;
    case DevicePresenceStatus::offline: break;
    }
    return 3;
}

QList<ClubDevice> orderedDevices(QList<ClubDevice> devices, const QString& ownDeviceId,
                                 const std::function<DevicePresenceStatus(const ClubDevice&)>& statusOf)
{
    struct Keyed {
        int own;
        int presence;
        int activity;
        QString name;
        ClubDevice device;
    };
    QList<Keyed> keyed;
    keyed.reserve(devices.size());
    for (ClubDevice& device : devices) {
        // The keys are worked out once for each device, so the sort never calls statusOf. The
        // braces are evaluated left to right, so the move must stay last: the keys before it still
        // read the device.
        keyed.append({device.id == ownDeviceId ? 0 : 1, presenceRank(statusOf(device)), activityRank(device.activity),
                      device_names::shownName(device).toLower(), std::move(device)});
    }
    // A key decides only when those before it tie, so this device stays first even when it is
    // offline and others are online.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.own != b.own)
            return a.own < b.own;
        if (a.presence != b.presence)
            return a.presence < b.presence;
        if (a.activity != b.activity)
            return a.activity < b.activity;
        return a.name < b.name;
    });
    QList<ClubDevice> ordered;
    ordered.reserve(keyed.size());
    for (Keyed& entry : keyed)
        ordered.append(std::move(entry.device));
    return ordered;
}

} // namespace velmora::presence
