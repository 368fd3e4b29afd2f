// Cleaning, matching and merging of imported bowler rows, as tables.
#include <gtest/gtest.h>

#include "models/record_support.h"
#include "state/bowler_import_rules.h"

using namespace velmora;
using namespace velmora::bowler_import;

namespace {

const DateTime kBowlerImportRulesToday = DateTime::local(2026, 3, 14, 18, 45);
const QString kTodayText = QStringLiteral("2026-03-14T00:00:00.000");

Player player(const QString& id, const QString& first, const QString& last, const QString& email = {},
              const QString& phoneText = {})
{
    Player p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.email = email;
    p.phone = phoneText;
    return p;
}

} // namespace

TEST(BowlerImportRules, SignupDates)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "2026-03-14T00:00:00.000"},           {"  ", "2026-03-14T00:00:00.000"},
        {"3/7/24", "2024-03-07T00:00:00.000"},     {"03/07/2024", "2024-03-07T00:00:00.000"},
        {"2/30/2024", "2024-03-01T00:00:00.000"},  {"2/31/2023", "2023-03-03T00:00:00.000"},
        {"12/31/99", "2099-12-31T00:00:00.000"},   {"13/1/2024", "2026-03-14T00:00:00.000"},
        {"1/32/2024", "2026-03-14T00:00:00.000"},  {"0/5/2024", "2026-03-14T00:00:00.000"},
        {"1/5/0", "2026-03-14T00:00:00.000"},      {"1/5/2024 noon", "2026-03-14T00:00:00.000"},
        {"2024-05-01", "2024-05-01T00:00:00.000"}, {" 2024-05-01T23:30:00Z ", "2024-05-01T00:00:00.000"},
        {"2024-02-30", "2026-03-14T00:00:00.000"}, {"last spring", "2026-03-14T00:00:00.000"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(signupDate(QString::fromUtf8(text), kBowlerImportRulesToday), QString::fromUtf8(expected)) << text;
}

TEST(BowlerImportRules, SexTexts)
{
    EXPECT_EQ(sex(QStringLiteral("F")), PlayerSex::female);
    EXPECT_EQ(sex(QStringLiteral(" Male ")), PlayerSex::male);
    EXPECT_EQ(sex(QStringLiteral("m")), PlayerSex::male);
    EXPECT_EQ(sex(QStringLiteral("female")), PlayerSex::female);
    EXPECT_FALSE(sex(QStringLiteral("woman")).has_value());
    EXPECT_FALSE(sex(QString()).has_value());
}

TEST(BowlerImportRules, TeamTextsFindTeamsByNameNumberOrBoth)
{
    Team pinPals;
    pinPals.name = QStringLiteral("Pin Pals");
    pinPals.teamNumber = 3;
    Team placeholder;
    placeholder.name = QStringLiteral("Team 3");
    placeholder.teamNumber = 7;

    for (const char* text : {"pin-pals", "3", "3 pin pals", "3 - Pin Pals", "  PIN   PALS!"})
        EXPECT_TRUE(teamMatchesKey(pinPals, lookupKey(QString::fromUtf8(text)))) << text;
    for (const char* text : {"pin", "4", "pals 3", ""})
        EXPECT_FALSE(teamMatchesKey(pinPals, lookupKey(QString::fromUtf8(text)))) << text;
    EXPECT_TRUE(teamMatchesKey(placeholder, lookupKey(QStringLiteral("team 3"))));
    EXPECT_TRUE(teamMatchesKey(placeholder, lookupKey(QStringLiteral("TEAM 3"))));
    EXPECT_EQ(lookupKey(QStringLiteral("  Ünïcode & Co. ")), QStringLiteral("n code co"));
}

TEST(BowlerImportRules, ExistingBowlersByEmailThenPhoneThenName)
{
    const QList<Player> club = {
        player(QStringLiteral("P0001"), QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral(" Ann@Mail.com "),
               QStringLiteral("555.123.4567")),
        player(QStringLiteral("P0002"), QStringLiteral("Bob"), QStringLiteral("Ray"), {},
               QStringLiteral("(555) 999-0000")),
        player(QStringLiteral("P0003"), QStringLiteral("mary  jo"), QStringLiteral("o'neil")),
    };
    const auto idOf = [&](const QString& email, const QString& first, const QString& last, const QString& ph) {
        const std::optional<Player> found = findExisting(club, email, first, last, ph);
        return found ? found->id : QStringLiteral("none");
    };
    EXPECT_EQ(idOf(QStringLiteral("ann@mail.com"), QStringLiteral("Zed"), QStringLiteral("Zed"), {}),
              QStringLiteral("P0001"));
    // The e-mail wins over a phone of another bowler.
    EXPECT_EQ(idOf(QStringLiteral("ann@mail.com"), {}, {}, phone(QStringLiteral("5559990000"))),
              QStringLiteral("P0001"));
    EXPECT_EQ(idOf(QStringLiteral("new@mail.com"), QStringLiteral("Zed"), QStringLiteral("Zed"),
                   phone(QStringLiteral("555-999-0000"))),
              QStringLiteral("P0002"));
    EXPECT_EQ(idOf({}, QStringLiteral("Mary Jo"), QStringLiteral("O'Neil"), {}), QStringLiteral("P0003"));
    EXPECT_EQ(idOf({}, QStringLiteral("Mary"), QStringLiteral("O'Neil"), {}), QStringLiteral("none"));
}

TEST(BowlerImportRules, FillingOnlyTheBlanks)
{
    Player stored = player(QStringLiteral("P0001"), QStringLiteral("Ann"), QStringLiteral("Lee"), {},
                           QStringLiteral("(555) 123-4567"));
    stored.isActive = false;
    stored.signupDate = QStringLiteral("2020-01-01T00:00:00.000");
    const RowFill row{QStringLiteral("Annie"), QStringLiteral("(555) 000-1111"), QStringLiteral("ann@mail.com"),
                      PlayerSex::female, kTodayText};

    const Filled filled = fillBlanks(stored, row);
    EXPECT_TRUE(filled.changed);
    EXPECT_TRUE(filled.player.isActive);
    EXPECT_EQ(filled.player.nickname, QStringLiteral("Annie"));
    EXPECT_EQ(filled.player.phone, QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(filled.player.email, QStringLiteral("ann@mail.com"));
    EXPECT_EQ(filled.player.sex, PlayerSex::female);
    EXPECT_EQ(filled.player.signupDate, QStringLiteral("2020-01-01T00:00:00.000"));
    EXPECT_EQ(filled.player.firstName, QStringLiteral("Ann"));

    // Nothing blank, nothing new: unchanged.
    EXPECT_FALSE(fillBlanks(filled.player, row).changed);
    EXPECT_FALSE(fillBlanks(filled.player, RowFill{}).changed);
}
