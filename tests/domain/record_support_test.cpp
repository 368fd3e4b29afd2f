/*
 * Checks the small readers that turn loosely typed JSON values into numbers, flags, enumerations,
 * lists, texts and dates. They differ in strictness: some use a fallback for a value they cannot
 * read, while the typed ones throw, and the tests mark that border. Further tests cover cloning,
 * the depth limit of the JSON reader and the wording of the error types.
 */
#include <gtest/gtest.h>

#include "models/record_support.h"

using namespace velmora;

TEST(RecordSupport, ReadIntCases)
{
    struct Case {
        Json value;
        qint64 fallback;
        qint64 expected;
    };
    // Text may have blanks around it, a sign and a hexadecimal prefix, so "-0X1f" gives -31. Text
    // with a fraction or an exponent is not an integer and gives the fallback, whereas real
    // numbers are cut towards zero: 12.9 to 12 and -3.7 to -3. A boolean is not taken as 1.
    const Case cases[] = {
        {Json("42"), -1, 42},     {Json("  42 "), -1, 42},    {Json("+7"), -1, 7},  {Json("0x10"), -1, 16},
        {Json("-0X1f"), -1, -31}, {Json("1.5"), -1, -1},      {Json(""), -1, -1},   {Json("1e3"), -1, -1},
        {Json("ten"), -1, -1},    {Json(12.9), -1, 12},       {Json(-3.7), -1, -3}, {Json(true), -1, -1},
        {Json(nullptr), -1, -1},  {Json::array({1}), -1, -1}, {Json(5), -1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readInt64(c.value, c.fallback), c.expected) << c.value.dump();
}

TEST(RecordSupport, ReadBoolCases)
{
    EXPECT_TRUE(readBool(Json("TRUE")));
    EXPECT_TRUE(readBool(Json("True"), false));
    // Any text other than "true" in some letter case is false, even with a fallback of true. The
    // text is not trimmed, so a leading blank is enough to make it false.
    EXPECT_FALSE(readBool(Json("yes"), true));
    EXPECT_FALSE(readBool(Json(" true"), true));
    // Values that are neither text nor boolean give the fallback; the number 1 does not count as
    // true.
    EXPECT_TRUE(readBool(Json(1), true));
    EXPECT_FALSE(readBool(Json(1), false));
    EXPECT_TRUE(readBool(Json(nullptr), true));
    // The strict reader takes the text "true" as false, and the typed reader throws on it. Null
    // still gives the typed reader's fallback.
    EXPECT_FALSE(readStrictBool(Json("true")));
    EXPECT_THROW(readTypedBool(Json("true"), false), JsonTypeError);
    EXPECT_TRUE(readTypedBool(Json(nullptr), true));
}

TEST(RecordSupport, EnumerationsAreExactAndFallBack)
{
    EXPECT_EQ(readEnum(Json("singleLane"), LaneAssignmentMode::lanePair), LaneAssignmentMode::singleLane);
    // Names must match in letter case too, so "LanePair" gives the fallback and not lanePair.
    EXPECT_EQ(readEnum(Json("LanePair"), LaneAssignmentMode::singleLane), LaneAssignmentMode::singleLane);
    EXPECT_EQ(readEnum(Json(1), MatchStatus::planned), MatchStatus::planned);
    // Null means no value here, although an enumerator is passed along.
    EXPECT_EQ(readOptionalEnum(Json(nullptr), ScorecardMode::pair), std::nullopt);
    EXPECT_EQ(enumName(DeviceActivity::scorekeeperHome), QStringLiteral("scorekeeperHome"));
}

TEST(RecordSupport, IntAndStringLists)
{
    // The result is sorted and free of duplicates. Its 1 does not occur in the input, so it has to
    // come from 0, "x" or -1: not all of these are simply dropped.
    const Json lanes = Json::array({3, "2", 0, 3, "x", -1});
    EXPECT_EQ(readIntList(lanes, {9}), (QList<int>{1, 2, 3}));
    // An empty list is a valid value and stays empty; only null brings in the fallback.
    EXPECT_EQ(readIntList(Json::array(), {9}), QList<int>{});
    EXPECT_EQ(readIntList(Json(nullptr), {9}), QList<int>{9});
    EXPECT_THROW(readIntList(Json("1,2"), {9}), JsonTypeError);
    EXPECT_EQ(readStringList(Json::array({"a", 5})), (QStringList{"a", "5"}));
    EXPECT_EQ(readStringList(Json("a")), QStringList{});
}

TEST(RecordSupport, TextRulesAndTrim)
{
    EXPECT_EQ(readText(Json(5), "d"), "5");
    EXPECT_EQ(readText(Json(nullptr), "d"), "d");
    // Trimming covers more than ASCII blanks: a byte order mark in front and a no-break space at
    // the end are removed as well.
    EXPECT_EQ(readTrimmedOptionalText(Json(QString::fromUtf8("\xEF\xBB\xBF  x \u00A0"))), QStringLiteral("x"));
    EXPECT_EQ(readTrimmedOptionalText(Json("   ")), std::nullopt);
    EXPECT_THROW(readTypedText(Json(3), ""), JsonTypeError);
    // Only ASCII letters are lowered, so B changes and Ä stays.
    EXPECT_EQ(asciiLower(QStringLiteral("ÄBc")), QStringLiteral("Äbc"));
}

TEST(RecordSupport, DeepCloneKeepsKindsAndDetaches)
{
    Json source = {{"a", 1}, {"b", 1.0}, {"c", Json::array({Json::object({{"d", true}})})}};
    Json copy = deepCloneMap(source);
    // Comparing the dumped texts also covers the order of the keys and the difference between 1
    // and 1.0, which a comparison by value could miss.
    EXPECT_EQ(copy.dump(), source.dump());
    // The change is made two levels down, where a shallow copy would still share its content with
    // the source.
    copy["c"][0]["d"] = false;
    EXPECT_TRUE(source["c"][0]["d"].get<bool>());
    EXPECT_TRUE(copy["b"].is_number_float());
}

TEST(DateTexts, EncodeParseAndDateOnly)
{
    const DateTime t = DateTime::local(2026, 3, 5, 19, 4, 9, 120);
    // Milliseconds are written with three digits. Microseconds add three more only if there are
    // some, so 120 ms and 7 µs become .120007. A Z marks UTC, and local times carry no mark.
    EXPECT_EQ(encodeDate(t), "2026-03-05T19:04:09.120");
    EXPECT_EQ(encodeDate(t.addMicroseconds(7)), "2026-03-05T19:04:09.120007");
    EXPECT_EQ(encodeDate(DateTime::utc(2026, 1, 2, 3, 4, 5)), "2026-01-02T03:04:05.000Z");
    EXPECT_EQ(parseDate(encodeDate(t.addMicroseconds(7))), t.addMicroseconds(7));
    EXPECT_EQ(dateOnly(DateTime::local(2026, 3, 5, 23, 59, 59)), dateOnly(DateTime::local(2026, 3, 5)));
    EXPECT_TRUE(dateOnly(t).endsWith("T00:00:00.000"));
    EXPECT_EQ(parseDate("2026-03-05"), DateTime::local(2026, 3, 5));
    EXPECT_EQ(parseDate("20260305T1904"), DateTime::local(2026, 3, 5, 19, 4));
    // A text with a zone keeps its instant but is returned as local time, hence the comparison by
    // epoch. With an offset, 14:00+02:00 is 12:00 UTC.
    EXPECT_EQ(parseDate("2026-03-05T12:00:00Z").microsecondsSinceEpoch(),
              DateTime::utc(2026, 3, 5, 12).microsecondsSinceEpoch());
    EXPECT_FALSE(parseDate("2026-03-05T12:00:00Z").isUtc());
    EXPECT_EQ(parseDate("2026-03-05T14:00+02:00").microsecondsSinceEpoch(),
              DateTime::utc(2026, 3, 5, 12).microsecondsSinceEpoch());
    EXPECT_THROW(parseDate("05/03/2026"), FormatException);
    // A day that the month does not have is refused and not carried over into March.
    EXPECT_THROW(parseDate("2026-02-30"), FormatException);
}

TEST(DateTexts, FarYearsAreUnreadableNotOverflowed)
{
    // The list holds years just past four digits and years far beyond, with both signs and with or
    // without a zone. Both readers must report them, one by throwing and the other with an empty
    // result.
    for (const char* text : {"300000-01-01", "300000-01-01T00:00:00Z", "-300000-01-01", "+300000-01-01T00:00+01:00",
                             "10000-01-01", "-10000-12-31T23:59:59.999999Z"}) {
        EXPECT_THROW(parseDate(QString::fromLatin1(text)), FormatException) << text;
        EXPECT_EQ(tryParseDate(QString::fromLatin1(text)), std::nullopt) << text;
    }
    // The last four-digit year is still readable, so the limit lies exactly between 9999 and
    // 10000.
    EXPECT_EQ(parseDate("9999-12-31"), DateTime::local(9999, 12, 31));
    EXPECT_EQ(parseDate("0001-01-01T00:00:00Z").microsecondsSinceEpoch(),
              DateTime::utc(1, 1, 1).microsecondsSinceEpoch());
}

TEST(JsonText, NestingPastTheLimitIsAFormatErrorBeforeAnyParse)
{
    const auto nested = [](int depth, const std::string& inner = "1") {
        return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
    };
    // The limit itself is allowed. The size is 1 because the outermost list holds just the next
    // one.
    EXPECT_EQ(parseJsonText(nested(maxJsonDepth)).size(), 1u);
    // Brackets inside texts, escaped quotes included, do not count.
    EXPECT_NO_THROW(parseJsonText(nested(maxJsonDepth, "\"x\\\"[[[[{{{{\"")));
    // Covers one level too many, extreme depth, braces that are never closed, and an object around
    // a list that alone would just fit: lists and objects count towards the same depth.
    for (const std::string& text :
         {nested(maxJsonDepth + 1), nested(100000), std::string(100000, '{'), "{\"a\":" + nested(maxJsonDepth) + "}"}) {
        try {
            parseJsonText(text);
            ADD_FAILURE() << "accepted depth " << text.size() / 2;
        } catch (const FormatException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("JSON nested deeper than 256 levels"));
        }
    }
    // Malformed text: the parser's words, without the library's tag.
    try {
        parseJsonText(std::string("{\"a\": "));
        ADD_FAILURE() << "accepted malformed text";
    } catch (const FormatException& e) {
        EXPECT_FALSE(e.message().startsWith(QLatin1Char('['))) << e.message().toStdString();
    }
}

TEST(Failures, TextForms)
{
    // what() puts the kind of error in front, while message() returns the bare text, which is the
    // one to show to users.
    EXPECT_STREQ(StateError("No match.").what(), "Bad state: No match.");
    EXPECT_STREQ(FormatException("Bad code").what(), "FormatException: Bad code");
    EXPECT_EQ(StateError("x").message(), "x");
}
