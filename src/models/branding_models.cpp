/*
 * Copies, saves and loads a club's branding choices, and resolves the stored palette and theme ids
 * to their colours. The settings carry ids as plain text and don't check them against the tables;
 * an unknown id is caught only at lookup, where it falls back to a default entry. A renamed id
 * therefore turns saved choices into that default.
 */
#include "models/branding_models.h"

#include "models/record_support.h"

namespace velmora {

ClubBrandingSettings ClubBrandingSettings::copyWith(const Changes& c) const
{
    ClubBrandingSettings b = *this;
    // The flag is tested first, so a change that both clears the icon and brings a new one ends
    // with no icon. The background follows the same order.
    if (c.clearClubIcon)
        b.clubIconUrl.reset();
    else if (c.clubIconUrl)
        b.clubIconUrl = c.clubIconUrl;
    if (c.clearBackgroundPng)
        b.backgroundPngUrl.reset();
    else if (c.backgroundPngUrl)
        b.backgroundPngUrl = c.backgroundPngUrl;
    if (c.tvDisplayThemeId)
        b.tvDisplayThemeId = *c.tvDisplayThemeId;
    if (c.appPaletteId)
        b.appPaletteId = *c.appPaletteId;
    return b;
}

Json ClubBrandingSettings::toJson() const
{
    Json out = Json::object();
    out["clubIconUrl"] = optionalTextJson(clubIconUrl);
    out["backgroundPngUrl"] = optionalTextJson(backgroundPngUrl);
    out["tvDisplayThemeId"] = tvDisplayThemeId;
    out["appPaletteId"] = appPaletteId;
    return out;
}

ClubBrandingSettings ClubBrandingSettings::fromJson(const Json& json)
{
    const Json& obj = requireObject(json, "ClubBrandingSettings");
    ClubBrandingSettings b;
    b.clubIconUrl = readTypedOptionalText(field(obj, "clubIconUrl"), "clubIconUrl");
    b.backgroundPngUrl = readTypedOptionalText(field(obj, "backgroundPngUrl"), "backgroundPngUrl");
    // The fallback ids here repeat the member defaults in the struct; keep the two in step, or
    // loaded settings and new ones start out different.
    b.tvDisplayThemeId =
        readTypedText(field(obj, "tvDisplayThemeId"), QStringLiteral("default_dark"), "tvDisplayThemeId");
    b.appPaletteId = readTypedText(field(obj, "appPaletteId"), QStringLiteral("blue_gold"), "appPaletteId");
    return b;
}

const QList<AppPaletteOption>& appPaletteOptions()
{
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // The colours fill the struct in field order and share one type, so a swapped pair still
    // compiles.
    static const QList<AppPaletteOption> palettes{
        {"classic", "Classic Lane", 0xFF1E1813, 0xFFFFFFFF, 0xFFC9862F, 0xFFA43722, 0xFFF7EFDF, 0xFFF8F3EA, 0xFF3F3328},
        {"blue_gold", "Blue", 0xFF012A52, 0xFFFFFFFF, 0xFF2196F3, 0xFF42A5F5, 0xFFF5F7FA, 0xFFEDF2FA, 0xFF163A5C},
        {"green_white", "Green", 0xFF063209, 0xFFFFFFFF, 0xFF4CAF50, 0xFF66BB6A, 0xFFF1F8E9, 0xFFE8F5E9, 0xFF18361A},
        {"red_black", "Red", 0xFF510202, 0xFFFFFFFF, 0xFFF44336, 0xFFFF5252, 0xFFFBE9E7, 0xFFFCECE8, 0xFF3C1010},
        {"mono", "Monochrome", 0xFF1A1A1A, 0xFFFFFFFF, 0xFF4A4A4A, 0xFF6E6E6E, 0xFFF5F5F5, 0xFFEEEEEE, 0xFF2A2A2A},
    };
    return palettes;
}

const QList<TvDisplayThemeOption>& tvDisplayThemeOptions()
{
    static const QList<TvDisplayThemeOption> themes{
        {"default_dark", "Dark Display", 0xFF101010, 0xFFFFFFFF, 0xFFFFC107, 0xFF5D4936, 0xFFFFC107, 0xFF18120D},
        {"light_clean", "Light Clean", 0xFFFFFFFF, 0xFF000000, 0xFF1976D2, 0xFFB7C4D6, 0xFF1976D2, 0xFFF4F7FB},
        {"club_night", "Club Night", 0xFF1A1A2E, 0xFFF5F5F5, 0xFFE94560, 0xFF6C6C8E, 0xFFE94560, 0xFF22243B},
        {"mono", "Monochrome", 0xFF1A1A1A, 0xFFE0E0E0, 0xFFFFFFFF, 0xFF7A7A7A, 0xFFFFFFFF, 0xFF262626},
    };
    return themes;
}

const AppPaletteOption& getPaletteById(const std::optional<QString>& id)
{
    const auto& palettes = appPaletteOptions();
    if (id) {
        for (const AppPaletteOption& p : palettes)
            if (p.id == *id)
                return p;
    }
    // Picked by position, not by id: a row inserted above blue_gold would silently change the
    // fallback. An absent id skips the search and lands here too.
    return palettes.at(1); // blue_gold
}

const TvDisplayThemeOption& getTvThemeById(const std::optional<QString>& id)
{
    const auto& themes = tvDisplayThemeOptions();
    if (id) {
        for (const TvDisplayThemeOption& t : themes)
            if (t.id == *id)
                return t;
    }
    // Relies on default_dark staying the first row. The palette id red_black, for example, matches
    // no theme and ends here.
    return themes.at(0); // default_dark
}

} // namespace velmora
