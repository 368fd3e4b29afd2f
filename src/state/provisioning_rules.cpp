/*
 * Prepares the data a tablet is set up from, by two routes. On the package route the lanes are
 * normalised, an access configuration is derived from them, and buildPackage puts both into a copy
 * of the live state, which snapshotForImport later turns into the state to install. On the sync
 * route setupSyncJson strips that copy of device data and sends name and lanes per device beside
 * it; deviceScopeFor picks out one device's entry and withDeviceScope lays it over the existing
 * access. The functions work on copies, so the caller's state stays as it was.
 */
#include "state/provisioning_rules.h"

#include <algorithm>

#include "data/sync/lane_access.h"
#include "models/record_support.h"

namespace velmora::provisioning {

namespace {

// Anything but an array gives an empty list, which withDeviceScope takes as "keep the old lanes".
// The ok flag drops text that is no number, and the test above 0 drops zero and negatives: 3, 0,
// -1, 4 becomes 3, 4.
QList<int> scopeList(const Json& value)
{
    QList<int> list;
    if (!value.is_array())
        return list;
    for (const Json& item : value) {
        bool ok = false;
        const int number = jsonValueText(item).toInt(&ok);
        if (ok && number > 0)
            list.append(number);
    }
    return list;
}

// Only a count of exactly 1 takes the singular, so 0 reads "0 leagues".
QString counted(qsizetype count, const char* one, const char* many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

} // namespace

// Both calls read the lists of the device passed in, not of the half-changed copy, so the result
// of the first cannot influence the second.
ClubDevice normalizedProvisionedDevice(const BowlingClub& club, const ClubDevice& device)
{
    ClubDevice normalized = device;
    normalized.assignedLanePairs =
        lanes::normalizeAssignedLanePairs(club, device.assignedLanePairs, device.assignedLanes);
    normalized.assignedLanes = lanes::normalizeAssignedLanes(club, device.assignedLanes, device.assignedLanePairs);
    return normalized;
}

DeviceAccessConfig provisionedDeviceAccessFor(const BowlingClub& club, const ClubDevice& device,
                                              const QString& adminPin, const std::optional<QString>& hostAddress)
{
    const ClubDevice normalized = normalizedProvisionedDevice(club, device);
    // Starting from the defaults gives a value to the settings not assigned below. The lanes come
    // from the normalised copy, so a caller may pass a device whose lanes are still raw.
    DeviceAccessConfig access = DeviceAccessConfig::defaults();
    access.deviceId = device.id;
    access.mode = device.mode;
    access.scorekeeperName = device.name;
    access.assignedLanePairs = normalized.assignedLanePairs;
    access.assignedLanes = normalized.assignedLanes;
    const QString pin = trimText(adminPin);
    access.adminPin = pin.isEmpty() ? DeviceAccessConfig::defaultAdminPin() : pin;
    access.tvDisplayPort = club.tvDisplayPort;
    const QString host = hostAddress ? trimText(*hostAddress) : QString();
    access.lanHostAddress = host.isEmpty() ? std::nullopt : std::optional<QString>(host);
    return access;
}

DeviceProvisioningPackage buildPackage(const AppSnapshot& live, const ClubDevice& target,
                                       const DeviceAccessConfig& access, const QString& secret,
                                       const QString& generatedAt)
{
    AppSnapshot snapshot = live;
    snapshot.schemaVersion = AppSnapshot::currentSchemaVersion;
    snapshot.hasCompletedWelcome = true;
    snapshot.deviceAccess = access;
    // The target may be new or already known: its record is added or replaces the old one, and the
    // other devices stay in the snapshot. The same target and access also go into the package
    // itself, so the two places agree.
    snapshot.devices.insert_or_assign(target.id, target);
    snapshot.tvAdSettings = TvAdSettings::defaults();

    DeviceProvisioningPackage package;
    package.formatVersion = 2;
    package.generatedAt = generatedAt;
    package.clubId = live.club.id;
    package.clubName = live.club.name;
    package.targetDeviceId = target.id;
    package.targetDevice = target;
    package.deviceAccess = access;
    package.snapshot = snapshot.toJson();
    package.provisioningSecret = secret;
    return package;
}

AppSnapshot snapshotForImport(const AppSnapshot& packaged, const ClubDevice& target, const DeviceAccessConfig& access)
{
    AppSnapshot snapshot = packaged;
    // Taking the larger number never lowers a schema: if the current one were 7, a packaged 5
    // would become 7 and a packaged 9 would stay 9.
    snapshot.schemaVersion = std::max(packaged.schemaVersion, AppSnapshot::currentSchemaVersion);
    snapshot.hasCompletedWelcome = packaged.hasCompletedWelcome || !trimText(packaged.club.name).isEmpty();
    snapshot.deviceAccess = access;
    snapshot.devices.insert_or_assign(target.id, target);
    snapshot.tvAdSettings = TvAdSettings::defaults();
    return snapshot;
}

Json setupSyncJson(const AppSnapshot& live, const QString& adminPin)
{
    AppSnapshot setup = live;
    setup.schemaVersion = AppSnapshot::currentSchemaVersion;
    setup.hasCompletedWelcome = true;
    setup.deviceAccess = DeviceAccessConfig::defaults();
    setup.devices.clear();
    setup.matches.clear();
    setup.tvAdSettings = TvAdSettings::defaults();

    Json scopes = Json::object();
    // Walks the live devices because the copy's list has been cleared above. The map key becomes
    // the entry's name, which is what deviceScopeFor looks up.
    for (const auto& [id, device] : live.devices) {
        Json scope = Json::object();
        scope["name"] = device.name;
        scope["assignedLanePairs"] = intListJson(device.assignedLanePairs);
        scope["assignedLanes"] = intListJson(device.assignedLanes);
        scopes[id.toStdString()] = std::move(scope);
    }
    Json message = Json::object();
    message["snapshot"] = setup.toJson();
    message["adminPin"] = adminPin;
    message["deviceScopes"] = std::move(scopes);
    return message;
}

// None means the message holds no entry for the device. An entry with unreadable lists still gives
// a scope, with those lists empty, so a caller can tell the two cases apart.
std::optional<DeviceScope> deviceScopeFor(const Json& setup, const QString& deviceId)
{
    const Json& scopes = field(setup, "deviceScopes");
    if (!scopes.is_object())
        return std::nullopt;
    const Json& entry = field(scopes, deviceId.toStdString());
    if (!entry.is_object())
        return std::nullopt;
    DeviceScope scope;
    scope.assignedLanePairs = scopeList(field(entry, "assignedLanePairs"));
    scope.assignedLanes = scopeList(field(entry, "assignedLanes"));
    scope.name = trimText(jsonValueText(field(entry, "name")));
    return scope;
}

// Name, pairs and lanes are judged separately, so a scope may replace one and leave the others. It
// follows that a scope cannot empty a lane list.
DeviceAccessConfig withDeviceScope(DeviceAccessConfig access, const DeviceScope& scope)
{
    if (!scope.name.isEmpty())
        access.scorekeeperName = scope.name;
    if (!scope.assignedLanePairs.isEmpty())
        access.assignedLanePairs = scope.assignedLanePairs;
    if (!scope.assignedLanes.isEmpty())
        access.assignedLanes = scope.assignedLanes;
    return access;
}

QString syncNowResultText(qsizetype leagues, qsizetype bowlers, qsizetype liveMatches)
{
    return QStringLiteral("Synced: ") + counted(leagues, "league", "leagues") + QStringLiteral(", ")
           + counted(bowlers, "bowler", "bowlers") + QStringLiteral(", ")
           + counted(liveMatches, "live match", "live matches") + QLatin1Char('.');
}

} // namespace velmora::provisioning
