/*
 * Checks how club branding settings are read from JSON, written back and copied, and how theme and
 * palette ids are looked up. Settings keep an id as they found it; the lookups turn an unknown one
 * into the default entry.
 */
#include <gtest/gtest.h>

#include "models/branding_models.h"
#include "models/errors.h"

using namespace velmora;

TEST(BrandingModels, ReadingAndTypedKeys)
{
    const ClubBrandingSettings empty = ClubBrandingSettings::fromJson(Json::object());
    EXPECT_EQ(empty, ClubBrandingSettings::defaults());
    EXPECT_EQ(empty.clubIconUrl, std::nullopt);
    EXPECT_EQ(empty.tvDisplayThemeId, QStringLiteral("default_dark"));
    EXPECT_EQ(empty.appPaletteId, QStringLiteral("blue_gold"));
    // An explicit null counts as a missing key, whereas a value of the wrong type throws, as the
    // loop below shows.
    EXPECT_EQ(ClubBrandingSettings::fromJson({{"appPaletteId", nullptr}}).appPaletteId, QStringLiteral("blue_gold"));

    for (const char* key : {"clubIconUrl", "backgroundPngUrl", "tvDisplayThemeId", "appPaletteId"})
        EXPECT_THROW(ClubBrandingSettings::fromJson({{key, 3}}), JsonTypeError) << key;

    ClubBrandingSettings b;
    b.clubIconUrl = "data:image/png;base64,AAAA";
    b.appPaletteId = "Classic"; // kept as read
    const ClubBrandingSettings back = ClubBrandingSettings::fromJson(b.toJson());
    EXPECT_EQ(back, b);
    // Ids are case-sensitive: "Classic" survives the round trip but matches no palette, so the
    // lookup gives the default.
    EXPECT_EQ(getPaletteById(back.appPaletteId).id, QStringLiteral("blue_gold"));
    // An unset address is written as null.
    EXPECT_TRUE(b.toJson()["backgroundPngUrl"].is_null());
}

TEST(BrandingModels, CopyWithClearsOnlyThroughFlags)
{
    ClubBrandingSettings b;
    b.clubIconUrl = "logo";
    b.backgroundPngUrl = "bg";
    // The clear flag wins over a value given in the same call.
    EXPECT_EQ(b.copyWith({.clubIconUrl = QStringLiteral("new"), .clearClubIcon = true}).clubIconUrl, std::nullopt);
    const ClubBrandingSettings bg = b.copyWith({.backgroundPngUrl = QStringLiteral("bg2")});
    EXPECT_EQ(bg.backgroundPngUrl, QStringLiteral("bg2"));
    EXPECT_EQ(bg.clubIconUrl, QStringLiteral("logo"));
    // Fields left out of the argument keep their value, so an empty argument yields an equal copy.
    EXPECT_EQ(b.copyWith({}), b);
    EXPECT_EQ(b.copyWith({.clearBackgroundPng = true}).backgroundPngUrl, std::nullopt);
    EXPECT_EQ(b.copyWith({.tvDisplayThemeId = QStringLiteral("mono")}).tvDisplayThemeId, QStringLiteral("mono"));
}

TEST(BrandingModels, TableLookups)
{
    EXPECT_EQ(getTvThemeById(std::nullopt).id, QStringLiteral("default_dark"));
    EXPECT_EQ(getTvThemeById(QStringLiteral("club_night")).accent, 0xFFE94560u);
    // "Mono" differs from the stored "mono" in case and falls back.
    EXPECT_EQ(getTvThemeById(QStringLiteral("Mono")).id, QStringLiteral("default_dark"));
    EXPECT_EQ(getPaletteById(QStringLiteral("classic")).name, QStringLiteral("Classic Lane"));
    EXPECT_EQ(getPaletteById(QStringLiteral("red_black")).secondary, 0xFFFF5252u);
    EXPECT_EQ(appPaletteOptions().size(), 5);
    EXPECT_EQ(tvDisplayThemeOptions().last().id, QStringLiteral("mono"));
}
