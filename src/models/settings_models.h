#pragma once
// The settings the user edits on a device.
#include <QString>
#include <optional>

#include "models/json.h"

namespace velmora {

// The build's default admin PIN, handed in by the composition root before the
// first record is made: the domain never reads the build configuration.
void setDefaultAdminPin(const QString& pin);

struct ApplicationSettings {
    QString adminPin = defaultAdminPin();
    int tvDisplayPort = 9090;
    int syncPort = 9999;
    bool promptForPresentationModeOnIos = true;
    bool defaultPresentationModeEnabled = false;
    bool presentationTvOutputAssistEnabled = true;
    bool showIdleLaneDisplayStates = false;
    bool preferBannerForIdleLaneDisplays = false;
    double scoreSheetFontScale = 1.0;
    bool autoCloseFinalResults = true;
    int finalResultHoldMinutes = 15;

    // The PIN a device takes when none is set (see setDefaultAdminPin).
    static QString defaultAdminPin();
    static ApplicationSettings defaults() { return {}; }

    // Fields to replace; a field left empty keeps its value.
    struct Changes {
        std::optional<QString> adminPin{};
        std::optional<int> tvDisplayPort{};
        std::optional<int> syncPort{};
        std::optional<bool> promptForPresentationModeOnIos{};
        std::optional<bool> defaultPresentationModeEnabled{};
        std::optional<bool> presentationTvOutputAssistEnabled{};
        std::optional<bool> showIdleLaneDisplayStates{};
        std::optional<bool> preferBannerForIdleLaneDisplays{};
        std::optional<double> scoreSheetFontScale{};
        std::optional<bool> autoCloseFinalResults{};
        std::optional<int> finalResultHoldMinutes{};
    };
    // The hold minutes pass through normalizeFinalResultHoldMinutes; nothing
    // else is checked.
    ApplicationSettings copyWith(const Changes& changes) const;

    // To the nearest multiple of 5 (halves away from zero), within 5..60.
    static int normalizeFinalResultHoldMinutes(qint64 minutes);

    bool operator==(const ApplicationSettings&) const = default;
    Json toJson() const;
    // `json` may be null (no settings stored): the fallbacks then supply the
    // PIN and the ports.
    static ApplicationSettings fromJson(const Json& json, const QString& fallbackAdminPin, int fallbackSyncPort,
                                        int fallbackTvDisplayPort);

    // The subset the admin device hands to its scorer tablets.
    Json presentationJson() const;
    // These settings with the presentation subset taken from `json`; a flag
    // of the wrong kind fails with JsonTypeError.
    ApplicationSettings withPresentationFrom(const Json& json) const;
};

} // namespace velmora
