#pragma once
// The data a scorer tablet is set up from: the provisioning package the
// admin device builds for one planned device, and the setup message it sends
// a linked tablet after a full sync. Pure.
#include <QList>
#include <QString>
#include <optional>

#include "data/models/app_snapshot.h"
#include "models/provisioning_package.h"

namespace velmora::provisioning {

// The device with its lanes reduced to one pair and its lanes for the club.
ClubDevice normalizedProvisionedDevice(const BowlingClub& club, const ClubDevice& device);

// The access configuration a planned device starts with: its id, mode, name
// and lanes, the admin PIN (the default PIN when blank), the club's TV
// display port and the admin device's address (none when blank).
DeviceAccessConfig provisionedDeviceAccessFor(const BowlingClub& club, const ClubDevice& device,
                                              const QString& adminPin,
                                              const std::optional<QString>& hostAddress = std::nullopt);

// The package for `target` (already normalised) from the admin device's
// state: its snapshot holds the whole club with the target's access and
// record, and default TV-ad settings (the ad folder never travels).
DeviceProvisioningPackage buildPackage(const AppSnapshot& live, const ClubDevice& target,
                                       const DeviceAccessConfig& access, const QString& secret,
                                       const QString& generatedAt);

// The state a tablet installs from a package: the package's snapshot with
// the schema raised to the current one at least, the welcome done when the
// package says so or the club has a name, the new access configuration, the
// target's record and default TV-ad settings.
AppSnapshot snapshotForImport(const AppSnapshot& packaged, const ClubDevice& target, const DeviceAccessConfig& access);

// The setup message: {"snapshot", "adminPin", "deviceScopes"}. The snapshot
// carries the club's set-up only: no devices, matches, own access or ads.
Json setupSyncJson(const AppSnapshot& live, const QString& adminPin);

// One device's scope in a setup message. Lists keep their readable items
// above 0 in order; an item that is no whole number counts as 0.
struct DeviceScope {
    QString name;
    QList<int> assignedLanePairs;
    QList<int> assignedLanes;
    bool operator==(const DeviceScope&) const = default;
};
std::optional<DeviceScope> deviceScopeFor(const Json& setup, const QString& deviceId);

// The access with the scope taken in; a blank name or an empty list keeps
// what was there.
DeviceAccessConfig withDeviceScope(DeviceAccessConfig access, const DeviceScope& scope);

// "Synced: 2 leagues, 1 bowler, 0 live matches."
QString syncNowResultText(qsizetype leagues, qsizetype bowlers, qsizetype liveMatches);

} // namespace velmora::provisioning
