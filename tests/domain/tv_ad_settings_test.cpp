/*
 * Checks the TV advert settings from stored JSON to the finished playlist. The first tests cover
 * reading, with its defaults, clamping and type errors, and the edits made through withItem and
 * copyWith, which return changed copies. The last ones combine settings, file facts and a fixed
 * time to give each file a status and to build the playlist. Stored items keep insertion order,
 * while the playlist is ordered by file name.
 */
#include <gtest/gtest.h>

#include "models/record_support.h"
#include "models/tv_ad_settings.h"

using namespace velmora;

namespace {

// Derives a file's facts from its name. The content type is missing only for an unsupported file,
// so a file that is too large still has one and differs by its problem alone.
TvAdFileInfo file(const QString& name, TvAdFileProblem problem = TvAdFileProblem::none)
{
    const bool supported = problem != TvAdFileProblem::unsupported;
    return {QStringLiteral("id_") + name, name, QStringLiteral("/ads/") + name,
            supported ? std::optional<QString>(QStringLiteral("image/png")) : std::nullopt, problem};
}

// Goes through the real reader, so the test items get its clamping and date checks: "seconds": 2
// arrives as 3.
TvAdItem item(const char* json)
{
    return TvAdItem::fromJson(Json::parse(json));
}

// Late in the evening on purpose: the rules compare calendar days, so an advert ending on
// 2026-05-01 still plays at 23:30.
const DateTime mayDay = DateTime::local(2026, 5, 1, 23, 30);

} // namespace

TEST(TvAdSettings, MissingOrEmptyReadsDefaults)
{
    for (const Json& j : {Json(nullptr), Json::object()}) {
        const TvAdSettings s = TvAdSettings::fromJson(j);
        EXPECT_EQ(s, TvAdSettings::defaults());
        EXPECT_FALSE(s.enabled);
        EXPECT_EQ(s.folderPath, std::nullopt);
        EXPECT_EQ(s.defaultSeconds, 10);
        EXPECT_TRUE(s.playOnIdleLanes && s.playBeforeMatchStarts && s.showLaneNumber);
        EXPECT_TRUE(s.items.empty());
    }
    EXPECT_THROW(TvAdSettings::fromJson(Json::array()), JsonTypeError);
}

TEST(TvAdSettings, DefaultSecondsRoundsAndClampsNumbersOnly)
{
    // Numbers are rounded first and then held within 3 to 120: 7.5 gives 8, 7.49 gives 7 and 500
    // gives 120. A string or boolean gives the default 10, not a bound. The huge negative number
    // shows that values far outside the int range must clamp as well.
    const std::pair<Json, int> cases[] = {
        {Json(1), 3},     {Json(500), 120}, {Json(7.5), 8},    {Json(7.49), 7},
        {Json("15"), 10}, {Json(true), 10}, {Json(-1e300), 3},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TvAdSettings::fromJson({{"defaultSeconds", value}}).defaultSeconds, expected) << value.dump();
}

TEST(TvAdSettings, FoldersItemsAndTypedFlags)
{
    // Four item entries go in and two survive: the blank key and the entry whose value is a number
    // are dropped. The null flag reads as its default, true.
    const TvAdSettings s = TvAdSettings::fromJson(Json::parse(R"({
        "enabled": true, "folderPath": "  D:\\Ads  ", "showLaneNumber": null,
        "items": {"b.png": {"seconds": 2}, "  ": {"seconds": 5}, "c.png": 4, " a.png ": {"enabled": false}}})"));
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.folderPath, QStringLiteral("D:\\Ads"));
    EXPECT_TRUE(s.showLaneNumber);
    ASSERT_EQ(s.items.size(), 2u);
    // Insertion order, not sorted order: " a.png " would sort before "b.png" because of its
    // leading space.
    EXPECT_EQ(s.items.begin()->first, QStringLiteral("b.png"));
    EXPECT_EQ(s.items.at(QStringLiteral("b.png")).seconds, 3);
    EXPECT_FALSE(s.items.at(QStringLiteral(" a.png ")).enabled); // stored under the untrimmed key
    EXPECT_EQ(TvAdSettings::fromJson({{"folderPath", "   "}}).folderPath, std::nullopt);

    // Flags are strict where numbers are lenient: null falls back to the default, but the text
    // "true" throws.
    for (const char* key : {"enabled", "playOnIdleLanes", "playBeforeMatchStarts", "showLaneNumber"})
        EXPECT_THROW(TvAdSettings::fromJson({{key, "true"}}), JsonTypeError) << key;
    EXPECT_THROW(TvAdSettings::fromJson({{"items", {{"a.png", {{"enabled", 1}}}}}}), JsonTypeError);
}

TEST(TvAdSettings, JsonRoundTripKeepsKeyOrder)
{
    TvAdSettings s = TvAdSettings::defaults().copyWith({.enabled = true, .folderPath = QStringLiteral("/srv/ads")});
    s = s.withItem(QStringLiteral("z.png"), item(R"({"advertiser":"Bakery","seconds":20})"));
    s = s.withItem(QStringLiteral("a.png"), item(R"({"startDate":"2026-05-01","enabled":false})"));
    const Json j = s.toJson();
    // z.png comes before a.png because it was added first. An item writes only the optional fields
    // it has, but its enabled flag is written in both cases.
    EXPECT_EQ(j.dump(), R"({"enabled":true,"folderPath":"/srv/ads","defaultSeconds":10,"playOnIdleLanes":true,)"
                        R"("playBeforeMatchStarts":true,"showLaneNumber":true,"items":{"z.png":{"advertiser":"Bakery",)"
                        R"("seconds":20,"enabled":true},"a.png":{"startDate":"2026-05-01","enabled":false}}})");
    EXPECT_EQ(TvAdSettings::fromJson(j), s);
    // An unset folder is written as null, unlike an item's unset fields, which are left out.
    EXPECT_EQ(TvAdSettings::defaults().toJson()["folderPath"], Json(nullptr));
}

TEST(TvAdItem, ReadingRules)
{
    EXPECT_EQ(item(R"({"seconds":2})").seconds, 3);
    EXPECT_EQ(item(R"({"seconds":"20"})").seconds, std::nullopt);
    // A date must have the form yyyy-mm-dd once trimmed, so one-digit months and an added time
    // both read as unset.
    EXPECT_EQ(item(R"({"startDate":"2026-3-1"})").startDate, std::nullopt);
    EXPECT_EQ(item(R"({"startDate":" 2026-03-01 "})").startDate, QStringLiteral("2026-03-01"));
    EXPECT_EQ(item(R"({"endDate":"2026-03-01T00:00"})").endDate, std::nullopt);
    // Only the form is checked, not the calendar, so month 13 and day 45 pass.
    EXPECT_EQ(item(R"({"endDate":"2026-13-45"})").endDate, QStringLiteral("2026-13-45"));
    EXPECT_EQ(item(R"({"advertiser":"  "})").advertiser, std::nullopt);
    // Trimming only decides whether the text is blank; a name that is kept keeps its spaces.
    EXPECT_EQ(item(R"({"advertiser":" Pub "})").advertiser, QStringLiteral(" Pub "));
    EXPECT_THROW(item(R"({"enabled":"false"})"), JsonTypeError);
}

TEST(TvAdItem, DefaultItemsAndBlankAdvertiser)
{
    EXPECT_TRUE(item(R"({"enabled":true})").isDefault());
    // Built directly, without the reader that would drop the blank name, so isDefault has to treat
    // blank as unset itself.
    EXPECT_TRUE(TvAdItem{.advertiser = QStringLiteral(" ")}.isDefault());
    EXPECT_FALSE(item(R"({"enabled":false})").isDefault());

    const TvAdSettings s = TvAdSettings::defaults()
                               .withItem(QStringLiteral("a.png"), item(R"({"seconds":5})"))
                               .withItem(QStringLiteral("b.png"), item(R"({"seconds":6})"));
    // Storing a default item removes the entry instead of keeping an empty one. The original s
    // still holds both files, which the replacement below relies on.
    const TvAdSettings cleared = s.withItem(QStringLiteral("a.png"), item(R"({"enabled":true})"));
    ASSERT_EQ(cleared.items.size(), 1u);
    EXPECT_EQ(cleared.items.begin()->first, QStringLiteral("b.png"));
    // An existing key keeps its place.
    const TvAdSettings replaced = s.withItem(QStringLiteral("a.png"), item(R"({"seconds":9})"));
    EXPECT_EQ(replaced.items.begin()->first, QStringLiteral("a.png"));
    EXPECT_EQ(replaced.itemFor(QStringLiteral("a.png")).seconds, 9);
    EXPECT_EQ(replaced.itemFor(QStringLiteral("none.png")), TvAdItem::defaults());

    EXPECT_EQ(TvAdItem{.advertiser = QStringLiteral("  ")}.toJson().dump(), R"({"enabled":true})");
}

TEST(TvAdItem, CopyWithClearingFlagsWin)
{
    const TvAdItem base = item(R"({"advertiser":"Pub","seconds":20,"startDate":"2026-01-01","endDate":"2026-02-01"})");
    // Seconds are given and cleared in the same call, and clearing wins. The advertiser is not
    // mentioned, so it carries over from base.
    const TvAdItem out = base.copyWith({.seconds = 30,
                                        .clearSeconds = true,
                                        .startDate = QStringLiteral("2027-01-01"),
                                        .clearEndDate = true,
                                        .enabled = false});
    EXPECT_EQ(out.seconds, std::nullopt);
    EXPECT_EQ(out.startDate, QStringLiteral("2027-01-01"));
    EXPECT_EQ(out.endDate, std::nullopt);
    EXPECT_EQ(out.advertiser, QStringLiteral("Pub"));
    EXPECT_FALSE(out.enabled);
    EXPECT_EQ(base.copyWith({.seconds = 1}).seconds, 1); // not clamped
}

TEST(TvAdSettings, CopyWithClampsAndClearsFolder)
{
    const TvAdSettings s = TvAdSettings::defaults();
    // Unlike an item's copyWith, this one applies the limits of 3 and 120.
    EXPECT_EQ(s.copyWith({.defaultSeconds = 200}).defaultSeconds, 120);
    EXPECT_EQ(s.copyWith({.defaultSeconds = 0}).defaultSeconds, 3);
    EXPECT_EQ(s.copyWith({.folderPath = QStringLiteral("/x"), .clearFolderPath = true}).folderPath, std::nullopt);
    // copyWith stores the path as given, whereas reading from JSON trims it. hasCustomFolder
    // therefore has to see through a path of spaces.
    EXPECT_EQ(s.copyWith({.folderPath = QStringLiteral(" /x ")}).folderPath, QStringLiteral(" /x "));
    EXPECT_TRUE(s.copyWith({.folderPath = QStringLiteral("/x")}).hasCustomFolder());
    EXPECT_FALSE(s.copyWith({.folderPath = QStringLiteral("  ")}).hasCustomFolder());
}

TEST(TvAdRules, DateKeyAndStatus)
{
    EXPECT_EQ(tvAdDateKey(mayDay), QStringLiteral("2026-05-01"));
    // Padding the year to four digits keeps the keys equally long, so comparing them as text
    // follows date order.
    EXPECT_EQ(tvAdDateKey(DateTime::local(987, 1, 2)), QStringLiteral("0987-01-02"));

    TvAdSettings s;
    s = s.withItem(QStringLiteral("start.png"), item(R"({"startDate":"2026-05-01"})"));
    s = s.withItem(QStringLiteral("ended.png"), item(R"({"endDate":"2026-04-30"})"));
    s = s.withItem(QStringLiteral("later.png"), item(R"({"startDate":"2026-05-02"})"));
    s = s.withItem(QStringLiteral("today.png"), item(R"({"endDate":"2026-05-01"})"));
    s = s.withItem(QStringLiteral("off.png"), item(R"({"enabled":false})"));
    // Switched off and too large at once: the file's problem takes precedence, so the expected
    // status is tooLarge.
    s = s.withItem(QStringLiteral("big.png"), item(R"({"enabled":false})"));
    // Both date limits include their own day: start.png begins and today.png ends on 2026-05-01,
    // and both play. plain.png has no stored item and plays by default.
    const std::pair<TvAdFileInfo, TvAdStatus> cases[] = {
        {file(QStringLiteral("start.png")), TvAdStatus::playing},
        {file(QStringLiteral("today.png")), TvAdStatus::playing},
        {file(QStringLiteral("plain.png")), TvAdStatus::playing},
        {file(QStringLiteral("ended.png")), TvAdStatus::ended},
        {file(QStringLiteral("later.png")), TvAdStatus::scheduled},
        {file(QStringLiteral("off.png")), TvAdStatus::off},
        {file(QStringLiteral("big.png"), TvAdFileProblem::tooLarge), TvAdStatus::tooLarge},
        {file(QStringLiteral("notes.txt"), TvAdFileProblem::unsupported), TvAdStatus::unsupported},
    };
    for (const auto& [f, expected] : cases)
        EXPECT_EQ(tvAdStatusFor(f, s, mayDay), expected) << f.fileName.toStdString();
}

TEST(TvAdRules, PlaylistIsNameOrderedAndHoldsExactlyThePlayingFiles)
{
    TvAdSettings s = TvAdSettings::defaults().copyWith({.defaultSeconds = 12});
    s = s.withItem(QStringLiteral("b.png"), item(R"({"seconds":30})"));
    s = s.withItem(QStringLiteral("c.png"), item(R"({"endDate":"2026-04-30"})"));
    s = s.withItem(QStringLiteral("d.png"), item(R"({"enabled":false})"));
    TvAdFileInfo noType = file(QStringLiteral("e.png"));
    // No problem is recorded for this file, yet without a content type it must stay out of the
    // playlist.
    noType.contentType.reset();
    const QList<TvAdFileInfo> files = {file(QStringLiteral("b.png")),
                                       file(QStringLiteral("A.png")),
                                       file(QStringLiteral("c.png")),
                                       file(QStringLiteral("d.png")),
                                       noType,
                                       file(QStringLiteral("f.png"), TvAdFileProblem::tooLarge)};
    // A.png has no item and takes the default 12 seconds; b.png uses its own 30. Left out are
    // c.png (ended), d.png (off), e.png (no type) and f.png (too large). The input lists b.png
    // first, so the result shows the sorting.
    const Json playlist = buildTvAdPlaylist(s, files, mayDay);
    EXPECT_EQ(playlist.dump(), R"([{"id":"id_A.png","url":"/ads/id_A.png","seconds":12},)"
                               R"({"id":"id_b.png","url":"/ads/id_b.png","seconds":30}])");
    EXPECT_EQ(buildTvAdPlaylist(s, {}, mayDay), Json::array());
}
