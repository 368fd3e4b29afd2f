#pragma once
// The club's branding choices and the fixed tables of application palettes
// and TV display themes they refer to.
#include <QList>
#include <QString>
#include <optional>

#include "models/json.h"

namespace velmora {

struct ClubBrandingSettings {
    std::optional<QString> clubIconUrl;      // data URL or uploaded image address
    std::optional<QString> backgroundPngUrl; // likewise
    QString tvDisplayThemeId = QStringLiteral("default_dark");
    QString appPaletteId = QStringLiteral("blue_gold");

    static ClubBrandingSettings defaults() { return {}; }

    // Images are cleared through the flags only: an empty image keeps the
    // current one.
    struct Changes {
        std::optional<QString> clubIconUrl{};
        std::optional<QString> backgroundPngUrl{};
        std::optional<QString> tvDisplayThemeId{};
        std::optional<QString> appPaletteId{};
        bool clearClubIcon = false;
        bool clearBackgroundPng = false;
    };
    ClubBrandingSettings copyWith(const Changes& changes) const;

    bool operator==(const ClubBrandingSettings&) const = default;
    Json toJson() const;
    // Each key must be text or null; another kind fails with JsonTypeError.
    static ClubBrandingSettings fromJson(const Json& json);
};

// Colours are 32-bit ARGB values.
struct AppPaletteOption {
    QString id;
    QString name;
    quint32 primary;
    quint32 onPrimary;
    quint32 accent;
    quint32 secondary;
    quint32 surface;
    quint32 surfaceVariant;
    quint32 shadow;

    bool operator==(const AppPaletteOption&) const = default;
};

struct TvDisplayThemeOption {
    QString id;
    QString name;
    quint32 background;
    quint32 text;
    quint32 accent;
    quint32 line;
    quint32 title;
    quint32 panel;

    bool operator==(const TvDisplayThemeOption&) const = default;
};

// The tables in the order the selectors list them.
const QList<AppPaletteOption>& appPaletteOptions();
const QList<TvDisplayThemeOption>& tvDisplayThemeOptions();

// Exact id match; the "blue_gold" palette when none matches.
const AppPaletteOption& getPaletteById(const std::optional<QString>& id);
// Exact id match; the "default_dark" theme when none matches.
const TvDisplayThemeOption& getTvThemeById(const std::optional<QString>& id);

} // namespace velmora
