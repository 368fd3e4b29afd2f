// League records as saved, bowler ids, membership order and bowler search:
// the pure rules as tables.
#include <gtest/gtest.h>

#include "state/league_rules.h"
#include "state/roster_rules.h"

using namespace velmora;

namespace {

// One row of the table test below. `given` bends a default league and an empty club before the
// save, and `expect` looks at the saved copy. A failure is traced back to its row through `label`.
struct SaveCase {
    const char* label;
    std::function<void(League&, BowlingClub&)> given;
    std::function<void(const League&)> expect;
};

} // namespace

TEST(LeagueRules, SavingRepairsRangesInsteadOfRefusing)
{
    const QList<SaveCase> cases = {
        {"declining scores clamped and cut to six",
         [](League& l, BowlingClub&) {
             // The mode decides how many scores survive. Here 15 is clamped to 12 and -3 to 0, and
             // the eight entries are cut to the first six, so the last 4 and the 9 drop out.
             l.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
             l.absenteeScores = {15, -3, 4, 4, 4, 4, 4, 9};
         },
         [](const League& l) {
             EXPECT_EQ(l.absenteeScores, (QList<int>{12, 0, 4, 4, 4, 4}));
         }},
        {"static mode keeps the first score only",
         [](League& l, BowlingClub&) {
             // The same eight scores as in the row above: the first one is clamped from 15 to 12,
             // and the other seven are dropped.
             l.absenteeScoreMode = AbsenteeScoreMode::staticScore;
             l.absenteeScores = {15, -3, 4, 4, 4, 4, 4, 9};
         },
         [](const League& l) { EXPECT_EQ(l.absenteeScores, QList<int>{12}); }},
        {"no scores become one zero", [](League& l, BowlingClub&) { l.absenteeScores.clear(); },
         [](const League& l) { EXPECT_EQ(l.absenteeScores, QList<int>{0}); }},
        {"time without a leading zero", [](League& l, BowlingClub&) { l.startTime = QStringLiteral(" 9:05 "); },
         [](const League& l) { EXPECT_EQ(l.startTime, QStringLiteral("09:05")); }},
        {"twelve-hour time", [](League& l, BowlingClub&) { l.startTime = QStringLiteral("7:30 PM"); },
         [](const League& l) { EXPECT_EQ(l.startTime, QStringLiteral("19:30")); }},
        {"text that is no time is trimmed", [](League& l, BowlingClub&) { l.startTime = QStringLiteral("  late "); },
         [](const League& l) { EXPECT_EQ(l.startTime, QStringLiteral("late")); }},
        {"week past the season",
         [](League& l, BowlingClub&) {
             // Week 20 of a 12-week season is pulled back to the last week, while the season
             // length stays as entered.
             l.currentWeek = 20;
             l.totalWeeks = 12;
         },
         [](const League& l) { EXPECT_EQ(l.currentWeek, 12); }},
        {"a season of no weeks",
         [](League& l, BowlingClub&) {
             // The week has to be limited by the repaired season length, not by the raw 0. The
             // season first becomes 1 week long, and week 5 then becomes 1.
             l.totalWeeks = 0;
             l.currentWeek = 5;
         },
         [](const League& l) {
             EXPECT_EQ(l.totalWeeks, 1);
             EXPECT_EQ(l.currentWeek, 1);
         }},
        {"teams within the lanes",
         [](League& l, BowlingClub& c) {
             // The upper limit comes from the club passed to the save and not from the league: 20
             // teams on 12 lanes are saved as 12.
             l.maxTeams = 20;
             c.numberOfLanes = 12;
         },
         [](const League& l) { EXPECT_EQ(l.maxTeams, 12); }},
        {"at least one team, even in a club without lanes",
         [](League& l, BowlingClub& c) {
             // With no lanes the upper limit would be 0, below the minimum of one team. The
             // minimum wins.
             l.maxTeams = 0;
             c.numberOfLanes = 0;
         },
         [](const League& l) { EXPECT_EQ(l.maxTeams, 1); }},
        {"games, lineup size and sequence",
         [](League& l, BowlingClub&) {
             // Values are moved to the nearest allowed one: 7 games become 3, a lineup size of 3
             // rises to 6, and a sequence of -4 restarts at 1.
             l.gamesPerNight = 7;
             l.requiredLineupSize = 3;
             l.teamNumberSequence = -4;
         },
         [](const League& l) {
             EXPECT_EQ(l.gamesPerNight, 3);
             EXPECT_EQ(l.requiredLineupSize, 6);
             EXPECT_EQ(l.teamNumberSequence, 1);
         }},
        {"blank club id takes the club's, names trimmed",
         [](League& l, BowlingClub& c) {
             // An empty club id is taken from the club given to the save, so a league made before
             // its club id was known still ends up linked.
             l.clubId.clear();
             c.id = QStringLiteral("club-9");
             l.name = QStringLiteral("  Monday Mixed ");
             l.season = QStringLiteral(" Fall ");
         },
         [](const League& l) {
             EXPECT_EQ(l.clubId, QStringLiteral("club-9"));
             EXPECT_EQ(l.name, QStringLiteral("Monday Mixed"));
             EXPECT_EQ(l.season, QStringLiteral("Fall"));
         }},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh league and club for each row keep one row's changes out of the next.
        League league;
        // The id must differ from the one passed to the save, so that the check after the save
        // proves that the argument replaces it in every row.
        league.id = QStringLiteral("old");
        BowlingClub club = BowlingClub::empty();
        c.given(league, club);
        const League saved = league_rules::normalizeForSave(league, QStringLiteral("league-7"), club);
        EXPECT_EQ(saved.id, QStringLiteral("league-7"));
        c.expect(saved);
    }
}

TEST(LeagueRules, DisplayNameAddsOnlyAReadableSeason)
{
    League league;
    league.name = QStringLiteral("Tuesday Trios");
    league.season = QStringLiteral("2025");
    EXPECT_EQ(league_rules::displayName(league), QStringLiteral("Tuesday Trios (2025)"));
    // A season made of blanks counts as no season, so the name gets no empty parentheses.
    league.season = QStringLiteral("   ");
    EXPECT_EQ(league_rules::displayName(league), QStringLiteral("Tuesday Trios"));
}

TEST(RosterRules, BowlerIdsPadToFourDigitsAndGrowBeyond)
{
    // Four digits are a minimum width and not a limit: 42 is filled up to P0042, while 12345 keeps
    // all five digits.
    const QList<std::pair<qint64, QString>> cases = {{1, QStringLiteral("P0001")},
                                                     {42, QStringLiteral("P0042")},
                                                     {9999, QStringLiteral("P9999")},
                                                     {12345, QStringLiteral("P12345")}};
    for (const auto& [sequence, id] : cases)
        EXPECT_EQ(roster_rules::playerIdForSequence(sequence), id);
}

TEST(RosterRules, MembershipOrderTakesActiveThenLeagueThenNumberThenTime)
{
    using Key = roster_rules::MembershipOrderKey;
    // The keys hold the active flag, league name, team number and time, in the order in which they
    // are compared. Most pairs below are built so that a later field points the other way, which
    // shows that the earlier one decides.
    const Key activeSpring{true, QStringLiteral("Spring"), 1, QStringLiteral("2025-01-01")};
    // It precedes activeSpring by league name alone, although its number 9 and its later date
    // would both put it behind.
    const Key activeAutumn{true, QStringLiteral("Autumn"), 9, QStringLiteral("2025-06-01")};
    // Its league name, and its date too, would sort it before activeSpring, so the active flag
    // must be what puts it last.
    const Key endedAutumn{false, QStringLiteral("Autumn"), 1, QStringLiteral("2024-01-01")};
    const Key lowerCase{true, QStringLiteral("autumn"), 1, QStringLiteral("2024-01-01")};
    // The date is a year earlier than that of activeSpring, yet number 1 still goes before number
    // 2.
    const Key springTeam2{true, QStringLiteral("Spring"), 2, QStringLiteral("2024-01-01")};
    const Key springLater{true, QStringLiteral("Spring"), 1, QStringLiteral("2025-02-01")};
    EXPECT_TRUE(roster_rules::membershipOrderLess(activeSpring, endedAutumn));
    EXPECT_TRUE(roster_rules::membershipOrderLess(activeAutumn, activeSpring));
    // Code units: capitals before lower case.
    EXPECT_TRUE(roster_rules::membershipOrderLess(activeSpring, lowerCase));
    EXPECT_TRUE(roster_rules::membershipOrderLess(activeSpring, springTeam2));
    EXPECT_TRUE(roster_rules::membershipOrderLess(activeSpring, springLater));
    // A key is not less than itself. Sorting with std::sort needs such a strict order, and a "less
    // or equal" here would break it.
    EXPECT_FALSE(roster_rules::membershipOrderLess(activeSpring, activeSpring));
}

TEST(RosterRules, SummaryAndSearch)
{
    // The team name matters for exactly one active roster. With none the result is a fixed text,
    // and with two the count takes its place.
    EXPECT_EQ(roster_rules::rosterSummary(0, {}), QStringLiteral("Free Agent"));
    EXPECT_EQ(roster_rules::rosterSummary(1, QStringLiteral("Pin Pals")), QStringLiteral("Pin Pals"));
    EXPECT_EQ(roster_rules::rosterSummary(2, {}), QStringLiteral("2 active rosters"));

    Player p;
    p.id = QStringLiteral("P0042");
    p.firstName = QStringLiteral("Ada");
    p.lastName = QStringLiteral("Lovelace");
    p.email = QStringLiteral("ada@example.org");
    // An empty query matches, letter case is ignored for the id, "ada lovelace" runs across first
    // and last name, and "lace" is found inside a word.
    for (const char* query : {"", "p00", "ada lovelace", "example.org", "lace"})
        EXPECT_TRUE(roster_rules::playerMatchesQuery(p, QString::fromUtf8(query))) << query;
    // The query is not split into words that may come in any order: "lovelace ada" fails although
    // both names belong to the player.
    for (const char* query : {"grace", "lovelace ada"})
        EXPECT_FALSE(roster_rules::playerMatchesQuery(p, QString::fromUtf8(query))) << query;
}
