/*
 * Turns edited club and settings records into the ones to store, and tells which settings changes
 * matter beyond the save. Settings should pass through settingsForSave() before clubForSave() sees
 * them, because the club takes over their ports without clamping. No state is kept between calls.
 */
#include "state/settings_rules.h"

#include <algorithm>

#include "models/record_support.h"
#include "utils/date_utils.h"
#include "utils/input_formatters.h"

namespace velmora::settings_rules {

namespace {

constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;
constexpr int kMinLanes = 2;
constexpr int kMaxLanes = 24;
constexpr double kMinFontScale = 0.8;
constexpr double kMaxFontScale = 2.0;
const QString kUnnamedClubId = QStringLiteral("club-1");

} // namespace

int clampPort(int port)
{
    return clampInt(port, kMinPort, kMaxPort);
}

HoursOfOperation normalizedHours(const HoursOfOperation& hours)
{
    HoursOfOperation result;
    for (const auto& [day, times] : hours)
        result.insert({day, DailyHours{normalizeTime(times.open), normalizeTime(times.close)}});
    return result;
}

bool clubServerPortChanged(const BowlingClub& stored, const BowlingClub& given)
{
    // Only the given port is clamped: 70000 against a stored 65535 is no change, while a stored
    // port outside the range differs from whatever is given.
    return clampPort(given.serverPort) != stored.serverPort;
}

BowlingClub clubForSave(const BowlingClub& given, const BowlingClub& stored, const ApplicationSettings& settings,
                        const std::function<QString()>& newClubId)
{
    BowlingClub club = given;
    // The placeholder id of a club never saved must not become a real
    // club's id: every club network would share it.
    const bool keepId = !trimText(stored.name).isEmpty() || trimText(given.id) != kUnnamedClubId;
    // newClubId() is called only when the id is replaced. The comparison above trims, but a kept
    // id is stored exactly as given.
    club.id = keepId ? given.id : newClubId();
    club.phone = formatUsPhoneNumber(given.phone);
    club.numberOfLanes = clampInt(given.numberOfLanes, kMinLanes, kMaxLanes);
    club.hoursOfOperation = normalizedHours(given.hoursOfOperation);
    // Whatever ports the given club holds are overwritten, so club and settings cannot disagree
    // after a save.
    club.tvDisplayPort = settings.tvDisplayPort;
    club.serverPort = settings.syncPort;
    return club;
}

ApplicationSettings settingsForSave(ApplicationSettings given)
{
    given.tvDisplayPort = clampPort(given.tvDisplayPort);
    given.syncPort = clampPort(given.syncPort);
    given.scoreSheetFontScale = std::clamp(given.scoreSheetFontScale, kMinFontScale, kMaxFontScale);
    // A PIN of spaces alone counts as blank.
    const QString pin = trimText(given.adminPin);
    given.adminPin = pin.isEmpty() ? ApplicationSettings::defaultAdminPin() : pin;
    return given;
}

SettingsChanges settingsChanges(const ApplicationSettings& stored, const ApplicationSettings& next)
{
    SettingsChanges changes;
    changes.tvDisplayPort = next.tvDisplayPort != stored.tvDisplayPort;
    changes.syncPort = next.syncPort != stored.syncPort;
    // Either of the two idle display options is enough to set the flag.
    changes.idleLaneDisplays = next.showIdleLaneDisplayStates != stored.showIdleLaneDisplayStates
                               || next.preferBannerForIdleLaneDisplays != stored.preferBannerForIdleLaneDisplays;
    return changes;
}

} // namespace velmora::settings_rules
