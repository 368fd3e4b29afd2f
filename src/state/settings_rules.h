#pragma once
// What the club and settings saves store, worked out from the edited record
// and the stored one. Pure.
#include <QString>
#include <functional>

#include "models/club_models.h"
#include "models/settings_models.h"

namespace velmora::settings_rules {

// Ports are TCP ports: 1 .. 65535.
int clampPort(int port);

// The opening hours with every time that reads as one in "HH:mm" and any
// other text trimmed, day by day in the given order.
HoursOfOperation normalizedHours(const HoursOfOperation& hours);

// The given server port (clamped) differs from the stored club's.
bool clubServerPortChanged(const BowlingClub& stored, const BowlingClub& given);

// The club to store: the given one with its id kept (or `newClubId()` for
// the first save of the unnamed default club), phone in the US layout, 2 ..
// 24 lanes, hours normalised, and both ports taken from the settings.
BowlingClub clubForSave(const BowlingClub& given, const BowlingClub& stored, const ApplicationSettings& settings,
                        const std::function<QString()>& newClubId);

// The settings to store: ports clamped, font scale in 0.8 .. 2.0, the PIN
// trimmed (the default PIN when blank).
ApplicationSettings settingsForSave(ApplicationSettings given);

// What a settings save changes that needs more than the save.
struct SettingsChanges {
    bool tvDisplayPort = false;
    bool syncPort = false;
    bool idleLaneDisplays = false;

    bool anyPort() const { return tvDisplayPort || syncPort; }
    bool operator==(const SettingsChanges&) const = default;
};
SettingsChanges settingsChanges(const ApplicationSettings& stored, const ApplicationSettings& next);

} // namespace velmora::settings_rules
