/*
 * Checks how ApplicationSettings is read from JSON, corrected, copied and written back. fromJson
 * takes the document plus a fallback PIN, sync port and TV port, in that order, and the tests
 * separate a missing value from one that is present but unusable. Numbers are limited or replaced,
 * while flags of the wrong type throw JsonTypeError. Presentation settings can also travel alone,
 * through presentationJson and withPresentationFrom.
 */
#include <gtest/gtest.h>

#include "models/errors.h"
#include "models/settings_models.h"

using namespace velmora;

TEST(SettingsModels, NoObjectTakesTheFallbacks)
{
    // A null document is read like an empty one. The fallback PIN is trimmed, and the sync port is
    // passed before the TV port, so two swapped arguments would still compile.
    const ApplicationSettings s = ApplicationSettings::fromJson(Json(nullptr), "  1234 ", 9100, 8080);
    ApplicationSettings expected;
    expected.adminPin = "1234";
    expected.syncPort = 9100;
    expected.tvDisplayPort = 8080;
    EXPECT_EQ(s, expected);
    // A blank fallback PIN gives way to the built-in one, which is why this result equals
    // defaults().
    EXPECT_EQ(ApplicationSettings::fromJson(Json::object(), "", 9999, 9090), ApplicationSettings::defaults());
    EXPECT_EQ(ApplicationSettings::defaults().adminPin, QStringLiteral("5827"));
}

TEST(SettingsModels, ReadingCases)
{
    struct Case {
        Json json;
        QString pin;
        int tvPort;
        int syncPort;
        double scale;
        int hold;
    };
    // An absent key takes the caller's fallback (7000 or 7001), but a port that is present and
    // unusable takes the built-in 9090 or 9999. The blank PIN follows the same rule. Ports may be
    // text, even hexadecimal ("0x2710" is 10000), but a real such as 8080.0 is refused. The font
    // scale is kept within 0.8 to 2.0, and text there gives 1.0.
    const Case cases[] = {
        {{{"adminPin", "   "}}, "5827", 7000, 7001, 1.0, 15},
        {{{"adminPin", " 4321 "}, {"tvDisplayPort", " 8080 "}}, "4321", 8080, 7001, 1.0, 15},
        {{{"adminPin", 4321}, {"tvDisplayPort", 8080}, {"syncPort", "0x2710"}}, "4321", 8080, 10000, 1.0, 15},
        {{{"tvDisplayPort", 0}, {"syncPort", 70000}}, "7777", 9090, 9999, 1.0, 15},
        {{{"tvDisplayPort", "tv"}, {"syncPort", 8080.0}}, "7777", 9090, 9999, 1.0, 15},
        {{{"scoreSheetFontScale", 3}}, "7777", 7000, 7001, 2.0, 15},
        {{{"scoreSheetFontScale", 0.5}}, "7777", 7000, 7001, 0.8, 15},
        {{{"scoreSheetFontScale", "1.5"}}, "7777", 7000, 7001, 1.0, 15},
        {{{"scoreSheetFontScale", 1.25}, {"finalResultHoldMinutes", 12.5}}, "7777", 7000, 7001, 1.25, 15},
        {{{"finalResultHoldMinutes", 22}}, "7777", 7000, 7001, 1.0, 20},
        {{{"finalResultHoldMinutes", 23}}, "7777", 7000, 7001, 1.0, 25},
        {{{"finalResultHoldMinutes", "30"}}, "7777", 7000, 7001, 1.0, 15},
        {{{"finalResultHoldMinutes", -40}}, "7777", 7000, 7001, 1.0, 5},
    };
    for (const Case& c : cases) {
        const ApplicationSettings s = ApplicationSettings::fromJson(c.json, "7777", 7001, 7000);
        EXPECT_EQ(s.adminPin, c.pin) << c.json.dump();
        EXPECT_EQ(s.tvDisplayPort, c.tvPort) << c.json.dump();
        EXPECT_EQ(s.syncPort, c.syncPort) << c.json.dump();
        EXPECT_DOUBLE_EQ(s.scoreSheetFontScale, c.scale) << c.json.dump();
        EXPECT_EQ(s.finalResultHoldMinutes, c.hold) << c.json.dump();
    }
}

TEST(SettingsModels, FlagsAreStrictlyTyped)
{
    EXPECT_THROW(ApplicationSettings::fromJson({{"showIdleLaneDisplayStates", "true"}}, "", 1, 1), JsonTypeError);
    // An array at the root throws, unlike the null root, which counts as having no settings.
    EXPECT_THROW(ApplicationSettings::fromJson(Json::array(), "", 1, 1), JsonTypeError);
    const ApplicationSettings s = ApplicationSettings::fromJson(
        {{"autoCloseFinalResults", false}, {"promptForPresentationModeOnIos", nullptr}}, "", 1, 1);
    // A null flag counts as absent and keeps its default of true, whereas the text "true" above is
    // an error.
    EXPECT_FALSE(s.autoCloseFinalResults);
    EXPECT_TRUE(s.promptForPresentationModeOnIos);
}

TEST(SettingsModels, HoldMinutesNormalise)
{
    // Minutes go to the nearest multiple of 5 and are then held within 5 to 60: 7 gives 5, 8 gives
    // 10, and 63 would round to 65 but stops at 60.
    const std::pair<qint64, int> cases[] = {{7, 5}, {8, 10}, {13, 15}, {62, 60}, {63, 60}, {0, 5}, {-12, 5}, {45, 45}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ApplicationSettings::normalizeFinalResultHoldMinutes(in), out) << in;
    const ApplicationSettings s =
        ApplicationSettings::defaults().copyWith({.tvDisplayPort = 70000, .finalResultHoldMinutes = 61});
    EXPECT_EQ(s.finalResultHoldMinutes, 60);
    EXPECT_EQ(s.tvDisplayPort, 70000); // copyWith does not check ports
}

TEST(SettingsModels, PresentationSubset)
{
    ApplicationSettings s;
    s.adminPin = "1111";
    s.defaultPresentationModeEnabled = true;
    const Json subset = s.presentationJson();
    // Comparing the dumped text fixes the key order and the "1.0" form as well as the values, and
    // shows that the PIN is not included.
    EXPECT_EQ(subset.dump(), R"({"promptForPresentationModeOnIos":true,"defaultPresentationModeEnabled":true,)"
                             R"("presentationTvOutputAssistEnabled":true,"scoreSheetFontScale":1.0})");

    EXPECT_EQ(s.withPresentationFrom(Json::object()), s);
    // Only presentation keys are taken from the source, so its adminPin is ignored and the
    // receiver's own is kept. Keys that are missing leave the current values alone.
    const ApplicationSettings scaled = s.withPresentationFrom({{"scoreSheetFontScale", 1.5}, {"adminPin", "0000"}});
    ApplicationSettings expected = s;
    expected.scoreSheetFontScale = 1.5;
    EXPECT_EQ(scaled, expected);
    EXPECT_EQ(s.withPresentationFrom({{"scoreSheetFontScale", 9}}).scoreSheetFontScale, 2.0);
    EXPECT_THROW(s.withPresentationFrom({{"defaultPresentationModeEnabled", 1}}), JsonTypeError);
}

TEST(SettingsModels, RoundTripWritesTheScaleAsReal)
{
    ApplicationSettings s;
    s.adminPin = "2468";
    s.tvDisplayPort = 8088;
    s.showIdleLaneDisplayStates = true;
    s.scoreSheetFontScale = 1.3;
    s.finalResultHoldMinutes = 35;
    // The PIN and TV port fallbacks differ from the values in s, so if toJson dropped either key
    // the comparison would fail.
    EXPECT_EQ(ApplicationSettings::fromJson(s.toJson(), "", 1, 1), s);
    // The scale must be written as 1.0 and not 1, which comparing settings values alone would not
    // reveal.
    EXPECT_NE(ApplicationSettings::defaults().toJson().dump().find("\"scoreSheetFontScale\":1.0"), std::string::npos);
}
