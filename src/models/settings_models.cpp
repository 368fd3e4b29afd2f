/*
 * Builds, copies and serialises the device settings record, and holds the process-wide default
 * admin PIN that new records start from. Reading mixes two policies: ports, font scale and hold
 * minutes fall back or are pulled into range, while a flag of the wrong kind throws JsonTypeError
 * and fails the whole read. The hold time passes through one rounding rule, both when read from
 * JSON and when changed through copyWith. A smaller presentation subset can be exported and merged
 * into another record, leaving the PIN, ports and result settings there untouched. Changes are
 * made on a copy, so a failed merge leaves the source record as it was.
 */
#include "models/settings_models.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "models/record_support.h"

namespace velmora {
namespace {

constexpr double kMinFontScale = 0.8;
constexpr double kMaxFontScale = 2.0;

double clampFontScale(double value)
{
    return std::clamp(value, kMinFontScale, kMaxFontScale);
}

// A port from a stored value: its text form parsed as a whole integer; a
// value that does not parse, or lies out of range, gives the default. So a
// real number (8080.0) gives the default too.
int readPort(const Json& value, int defaultPort)
{
    // A failed parse yields LLONG_MIN, which lies below 1, so the single range test below handles
    // bad text and bad numbers alike: "8080" gives 8080, while "abc", 0 and 70000 give the
    // default.
    const qint64 parsed = readInt64(Json(jsonValueText(value)), LLONG_MIN);
    return (parsed < 1 || parsed > 65535) ? defaultPort : int(parsed);
}

} // namespace

namespace {
// The function-local static is constructed on first use, so it exists even if a record is made
// during static initialisation. It is empty until setDefaultAdminPin runs, and records made
// earlier keep the empty PIN they copied.
QString& defaultPin()
{
    static QString pin;
    return pin;
}
} // namespace

void setDefaultAdminPin(const QString& pin)
{
    defaultPin() = pin;
}

QString ApplicationSettings::defaultAdminPin()
{
    return defaultPin();
}

// Rounds in steps of five and then limits the result: 12 gives 2.4 steps, so 10; 13 gives 2.6, so
// 15; 2 rounds to 0 and is raised to 5; 200 is cut to 60. The limits are tested while the value is
// still a double, so a huge qint64 never reaches the cast to int.
int ApplicationSettings::normalizeFinalResultHoldMinutes(qint64 minutes)
{
    const double steps = std::round(double(minutes) / 5.0); // std::round: halves away from zero
    const double value = steps * 5.0;
    return value < 5 ? 5 : (value > 60 ? 60 : int(value));
}

ApplicationSettings ApplicationSettings::copyWith(const Changes& c) const
{
    ApplicationSettings s = *this;
    if (c.adminPin)
        s.adminPin = *c.adminPin;
    if (c.tvDisplayPort)
        s.tvDisplayPort = *c.tvDisplayPort;
    if (c.syncPort)
        s.syncPort = *c.syncPort;
    if (c.promptForPresentationModeOnIos)
        s.promptForPresentationModeOnIos = *c.promptForPresentationModeOnIos;
    if (c.defaultPresentationModeEnabled)
        s.defaultPresentationModeEnabled = *c.defaultPresentationModeEnabled;
    if (c.presentationTvOutputAssistEnabled)
        s.presentationTvOutputAssistEnabled = *c.presentationTvOutputAssistEnabled;
    if (c.showIdleLaneDisplayStates)
        s.showIdleLaneDisplayStates = *c.showIdleLaneDisplayStates;
    if (c.preferBannerForIdleLaneDisplays)
        s.preferBannerForIdleLaneDisplays = *c.preferBannerForIdleLaneDisplays;
    if (c.scoreSheetFontScale)
        s.scoreSheetFontScale = *c.scoreSheetFontScale;
    if (c.autoCloseFinalResults)
        s.autoCloseFinalResults = *c.autoCloseFinalResults;
    // Rounded here so that a copy obeys the same rule as a record read from JSON: a change to 12
    // is stored as 10.
    if (c.finalResultHoldMinutes)
        s.finalResultHoldMinutes = normalizeFinalResultHoldMinutes(*c.finalResultHoldMinutes);
    return s;
}

Json ApplicationSettings::toJson() const
{
    Json out = Json::object();
    out["adminPin"] = adminPin;
    out["tvDisplayPort"] = tvDisplayPort;
    out["syncPort"] = syncPort;
    out["promptForPresentationModeOnIos"] = promptForPresentationModeOnIos;
    out["defaultPresentationModeEnabled"] = defaultPresentationModeEnabled;
    out["presentationTvOutputAssistEnabled"] = presentationTvOutputAssistEnabled;
    out["showIdleLaneDisplayStates"] = showIdleLaneDisplayStates;
    out["preferBannerForIdleLaneDisplays"] = preferBannerForIdleLaneDisplays;
    out["scoreSheetFontScale"] = double(scoreSheetFontScale);
    out["autoCloseFinalResults"] = autoCloseFinalResults;
    out["finalResultHoldMinutes"] = finalResultHoldMinutes;
    return out;
}

ApplicationSettings ApplicationSettings::fromJson(const Json& json, const QString& fallbackAdminPin,
                                                  int fallbackSyncPort, int fallbackTvDisplayPort)
{
    // A value that is neither an object nor null is not a settings record.
    if (!json.is_null())
        requireObject(json, "applicationSettings");
    ApplicationSettings s;

    // Numeric text such as "1.5" is not a JSON number and gives 1.0; a number such as 3.0 is
    // clamped to 2.0.
    const Json& scale = field(json, "scoreSheetFontScale");
    s.scoreSheetFontScale = scale.is_number() ? clampFontScale(scale.get<double>()) : 1.0;
    // NaN compares false with both bounds and so passes through the clamp unchanged; it has to be
    // caught afterwards.
    if (!std::isfinite(s.scoreSheetFontScale))
        s.scoreSheetFontScale = 1.0;

    // The caller's fallback is used only when the PIN is missing or null. A stored PIN that is
    // blank after trimming skips that fallback and takes defaultAdminPin(), as does a blank
    // fallback.
    const Json& pin = field(json, "adminPin");
    const QString pinText = trimText(pin.is_null() ? fallbackAdminPin : jsonValueText(pin));
    s.adminPin = pinText.isEmpty() ? defaultAdminPin() : pinText;

    // The fallback port goes through the same check as a stored one. A stored but invalid port
    // gives the fixed 9090, not the caller's fallback; syncPort works the same way with 9999.
    const Json& tv = field(json, "tvDisplayPort");
    s.tvDisplayPort = readPort(tv.is_null() ? Json(fallbackTvDisplayPort) : tv, 9090);
    const Json& sync = field(json, "syncPort");
    s.syncPort = readPort(sync.is_null() ? Json(fallbackSyncPort) : sync, 9999);

    s.promptForPresentationModeOnIos =
        readTypedBool(field(json, "promptForPresentationModeOnIos"), true, "promptForPresentationModeOnIos");
    s.defaultPresentationModeEnabled =
        readTypedBool(field(json, "defaultPresentationModeEnabled"), false, "defaultPresentationModeEnabled");
    s.presentationTvOutputAssistEnabled =
        readTypedBool(field(json, "presentationTvOutputAssistEnabled"), true, "presentationTvOutputAssistEnabled");
    s.showIdleLaneDisplayStates =
        readTypedBool(field(json, "showIdleLaneDisplayStates"), false, "showIdleLaneDisplayStates");
    s.preferBannerForIdleLaneDisplays =
        readTypedBool(field(json, "preferBannerForIdleLaneDisplays"), false, "preferBannerForIdleLaneDisplays");
    s.autoCloseFinalResults = readTypedBool(field(json, "autoCloseFinalResults"), true, "autoCloseFinalResults");

    const Json& hold = field(json, "finalResultHoldMinutes");
    if (hold.is_number_integer()) {
        s.finalResultHoldMinutes = normalizeFinalResultHoldMinutes(readInt64(hold));
    } else if (hold.is_number_float() && std::isfinite(hold.get<double>())) {
        // Converting a double outside the qint64 range is undefined behaviour, so the value is
        // limited before the cast. The limit is far above 60 and cannot change the result: 12.5
        // rounds to 13 and ends as 15.
        const double rounded = std::clamp(std::round(hold.get<double>()), -1e15, 1e15);
        s.finalResultHoldMinutes = normalizeFinalResultHoldMinutes(qint64(rounded));
    } else {
        s.finalResultHoldMinutes = 15;
    }
    return s;
}

Json ApplicationSettings::presentationJson() const
{
    Json out = Json::object();
    out["promptForPresentationModeOnIos"] = promptForPresentationModeOnIos;
    out["defaultPresentationModeEnabled"] = defaultPresentationModeEnabled;
    out["presentationTvOutputAssistEnabled"] = presentationTvOutputAssistEnabled;
    out["scoreSheetFontScale"] = double(scoreSheetFontScale);
    return out;
}

// A missing or null member keeps this record's value, unlike fromJson, which would put in a fixed
// default. Since field() gives null for a non-object, such input returns an unchanged copy.
ApplicationSettings ApplicationSettings::withPresentationFrom(const Json& json) const
{
    ApplicationSettings s = *this;
    s.promptForPresentationModeOnIos = readTypedBool(field(json, "promptForPresentationModeOnIos"),
                                                     promptForPresentationModeOnIos, "promptForPresentationModeOnIos");
    s.defaultPresentationModeEnabled = readTypedBool(field(json, "defaultPresentationModeEnabled"),
                                                     defaultPresentationModeEnabled, "defaultPresentationModeEnabled");
    s.presentationTvOutputAssistEnabled =
        readTypedBool(field(json, "presentationTvOutputAssistEnabled"), presentationTvOutputAssistEnabled,
                      "presentationTvOutputAssistEnabled");
    const Json& scale = field(json, "scoreSheetFontScale");
    // A scale that is not a finite number is ignored and the current one stays; a finite one
    // outside 0.8 to 2.0 is clamped.
    if (scale.is_number() && std::isfinite(scale.get<double>()))
        s.scoreSheetFontScale = clampFontScale(scale.get<double>());
    return s;
}

} // namespace velmora
