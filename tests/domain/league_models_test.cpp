/*
 * Checks the league, team, player, membership, matchup and lane assignment records. It covers what
 * an empty object reads as, which numbers are limited, how unknown enumeration names fall back,
 * which malformed lists throw, and the values derived from the fields, such as absentee scores and
 * bowler names. The last test writes records with toJson and reads them back with fromJson,
 * expecting equality. Where a default depends on the current time, leagueNight() provides a fixed
 * clock.
 */
#include <gtest/gtest.h>

#include "models/league_models.h"
#include "models/record_support.h"

using namespace velmora;

namespace {
// The time of day is deliberately not midnight, so a test can tell a default that keeps the time
// (createdAt) from one cut to the start of the day (startDate).
DateTime leagueNight()
{
    return DateTime::local(2026, 3, 5, 19, 4, 9, 120);
}
} // namespace

TEST(LeagueModels, EmptyObjectsGiveDefaults)
{
    const WallClock clock([] { return leagueNight(); });
    const League league = League::fromJson(Json::object(), clock);
    // Comparing whole records ties two paths together: a default changed in League::empty must be
    // changed in fromJson too, and the other way round.
    EXPECT_EQ(league, League::empty("club-1", leagueNight()));
    EXPECT_EQ(league.startDate, QStringLiteral("2026-03-05T00:00:00.000"));
    EXPECT_EQ(league.absenteeScores, QList<int>{0});
    EXPECT_TRUE(league.isActive);

    const Team team = Team::fromJson(Json::object(), clock);
    EXPECT_EQ(team.teamNumber, 1);
    EXPECT_EQ(team.createdAt, QStringLiteral("2026-03-05T19:04:09.120"));

    const Player player = Player::fromJson(Json::object(), clock);
    EXPECT_TRUE(player.isActive);
    EXPECT_EQ(player.signupDate, player.createdAt);
    EXPECT_EQ(player.sex, std::nullopt);
    // With no signupDate the stored createdAt is used, not the current time.
    EXPECT_EQ(Player::fromJson({{"createdAt", "2020-01-02T00:00:00.000"}}).signupDate,
              QStringLiteral("2020-01-02T00:00:00.000"));

    EXPECT_TRUE(TeamMembership::fromJson(Json::object()).isActive);

    const LeagueMatchup matchup = LeagueMatchup::fromJson(Json::object(), clock);
    EXPECT_EQ(matchup.weekNumber, 1);
    EXPECT_EQ(matchup.lanePair, 1);
    EXPECT_EQ(matchup.weekType, MatchupWeekType::regular);
    EXPECT_EQ(matchup.status, MatchupStatus::scheduled);
    EXPECT_EQ(matchup.date, QStringLiteral("2026-03-05T19:04:09.120"));
}

TEST(LeagueModels, LeagueNumbersAndEnumerations)
{
    struct Case {
        Json json;
        int games;
        int lineup;
    };
    // Out-of-range values are pulled to the nearest limit: 0 games become 1 and 7 become 3, a
    // lineup of 9 becomes 6 and 0 becomes 1. A missing lineup size reads as 6, and 2.9 games are
    // cut to 2.
    const Case cases[] = {
        {{{"gamesPerNight", 0}, {"requiredLineupSize", 9}}, 1, 6},
        {{{"gamesPerNight", 7}, {"requiredLineupSize", 0}}, 3, 1},
        {{{"gamesPerNight", "2"}}, 2, 6},
        {{{"gamesPerNight", 2.9}}, 2, 6},
    };
    for (const Case& c : cases) {
        const League l = League::fromJson(c.json);
        EXPECT_EQ(l.gamesPerNight, c.games) << c.json.dump();
        EXPECT_EQ(l.requiredLineupSize, c.lineup) << c.json.dump();
    }
    // Unlike the two fields above, these numbers are kept as given, even 0 weeks or day 9.
    const League wide = League::fromJson({{"maxTeams", 40},
                                          {"totalWeeks", 0},
                                          {"bowlingDay", 9},
                                          {"absenteeScoreMode", "decliningScore"},
                                          {"bowlingFrequency", "monthly"},
                                          {"absenteeScores", {"10", 8.7, "x"}}});
    EXPECT_EQ(wide.maxTeams, 40);
    EXPECT_EQ(wide.totalWeeks, 0);
    EXPECT_EQ(wide.bowlingDay, 9);
    EXPECT_EQ(wide.absenteeScoreMode, AbsenteeScoreMode::decliningScore);
    EXPECT_EQ(wide.bowlingFrequency, BowlingFrequency::weekly);
    // An unreadable entry becomes 0 and keeps its place, so the scores after it would not shift to
    // another order.
    EXPECT_EQ(wide.absenteeScores, (QList<int>{10, 8, 0}));
    // Enumeration names are case-sensitive: the capital D makes this an unknown name, which reads
    // as staticScore.
    EXPECT_EQ(League::fromJson({{"absenteeScoreMode", "DecliningScore"}}).absenteeScoreMode,
              AbsenteeScoreMode::staticScore);
    EXPECT_EQ(LeagueMatchup::fromJson({{"weekType", "bye"}, {"status", "done"}, {"scorecardModeAtStart", "x"}})
                  .scorecardModeAtStart,
              ScorecardMode::pair);
}

TEST(LeagueModels, MalformedLeagueListsFail)
{
    // From top to bottom: text instead of a list, a list instead of a map, text instead of one
    // date's list, and a number where an assignment object belongs.
    const Json bad[] = {
        {{"absenteeScores", "10"}},
        {{"weeklyLaneAssignments", Json::array()}},
        {{"weeklyLaneAssignments", {{"2024-03-04T00:00:00.000", "x"}}}},
        {{"weeklyLaneAssignments", {{"2024-03-04T00:00:00.000", {1}}}}},
    };
    for (const Json& json : bad)
        EXPECT_THROW(League::fromJson(json), JsonTypeError) << json.dump();
    // A null under a date is accepted: the date stays as a key with an empty list.
    const League ok = League::fromJson({{"weeklyLaneAssignments", {{"2024-03-04T00:00:00.000", nullptr}}}});
    EXPECT_TRUE(ok.weeklyLaneAssignments.at("2024-03-04T00:00:00.000").isEmpty());
}

TEST(LeagueModels, AbsenteeScores)
{
    League l;
    l.absenteeScores = {10, 8};
    // In static mode the first score applies whatever the order, so the 8 is not used.
    for (int order : {0, 1, 2, 5})
        EXPECT_EQ(l.absenteeScoreForOrder(order), 10) << order;
    l.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
    l.absenteeScores = {10, 8, 6};
    // Orders count from 1. Order 2 takes the second score, 8; order 4 is past the end and stays on
    // the last, 6; zero and negative orders take the first, 10.
    const std::pair<int, int> declining[] = {{1, 10}, {2, 8}, {3, 6}, {4, 6}, {0, 10}, {-3, 10}};
    for (const auto& [order, score] : declining)
        EXPECT_EQ(l.absenteeScoreForOrder(order), score) << order;
    // With no scores, both modes must give 0 rather than index into the empty list.
    l.absenteeScores.clear();
    EXPECT_EQ(l.absenteeScoreForOrder(2), 0);
    l.absenteeScoreMode = AbsenteeScoreMode::staticScore;
    EXPECT_EQ(l.absenteeScoreForOrder(2), 0);
}

TEST(LeagueModels, BowlerNamesAndLegacyKeys)
{
    Player p;
    p.firstName = "Robert";
    p.lastName = "Tanner";
    // The nickname is trimmed and then stands in for the first name; a blank one, as below, counts
    // as none.
    p.nickname = "  Bud ";
    EXPECT_EQ(p.name(), QStringLiteral("Bud Tanner"));
    p.nickname = "  ";
    EXPECT_EQ(p.name(), QStringLiteral("Robert Tanner"));
    // An empty last name must not leave a trailing space.
    p.lastName = "";
    EXPECT_EQ(p.name(), QStringLiteral("Robert"));

    // The older keys gender and goesBy fill sex and nickname. Case and surrounding spaces are
    // ignored, but an abbreviation such as "F" is not accepted.
    const Player legacy = Player::fromJson({{"gender", "Female "}, {"goesBy", "Dot"}});
    EXPECT_EQ(legacy.sex, PlayerSex::female);
    EXPECT_EQ(legacy.nickname, QStringLiteral("Dot"));
    EXPECT_EQ(Player::fromJson({{"gender", "F"}}).sex, std::nullopt);
    // When both keys are present, sex wins over gender.
    EXPECT_EQ(Player::fromJson({{"sex", "MALE"}, {"gender", "female"}}).sex, PlayerSex::male);

    p.signupDate = "2019-06-01T00:00:00.000";
    EXPECT_EQ(p.memberSinceYear(), QStringLiteral("2019"));
    // The year is taken only from text in the stored date format; anything else throws instead of
    // yielding a wrong year.
    p.signupDate = "06/01/2019";
    EXPECT_THROW(p.memberSinceYear(), FormatException);

    Team t;
    t.teamNumber = 3;
    t.name = "Pin Pals";
    EXPECT_EQ(t.displayName(), QStringLiteral("3 - Pin Pals"));
}

TEST(LeagueModels, RoundTrips)
{
    League l = League::empty("club-9", DateTime::local(2024, 3, 4));
    l.id = "L1";
    l.name = "Tuesday Mixed";
    l.teamIds = {"T1", "T2"};
    l.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
    l.absenteeScores = {9, 7};
    l.bowlingFrequency = BowlingFrequency::biweekly;
    l.skipDates = {"2024-03-11T00:00:00.000"};
    const LaneAssignment a{"2024-03-18T00:00:00.000", 2, QStringLiteral("T1"), std::nullopt, true};
    // Keys in non-sorted order must come back in the same order.
    l.weeklyLaneAssignments.insert_or_assign("2024-03-18T00:00:00.000", QList<LaneAssignment>{a});
    l.weeklyLaneAssignments.insert_or_assign("2024-03-04T00:00:00.000", QList<LaneAssignment>{});
    l.copiedFromLeagueId = "L0";
    const League back = League::fromJson(l.toJson());
    EXPECT_EQ(back, l);
    // The later date was inserted first, so a container that sorted its keys would fail here.
    EXPECT_EQ(back.weeklyLaneAssignments.begin()->first, QStringLiteral("2024-03-18T00:00:00.000"));

    const Team t{"T1", "Pin Pals", "L1", 3, {"P0001"}, QStringLiteral("P0001"), "2024-01-01T00:00:00.000"};
    EXPECT_EQ(Team::fromJson(t.toJson()), t);

    Player p;
    p.id = "P0001";
    p.firstName = "Ann";
    p.sex = PlayerSex::female;
    p.teamId = "T1";
    p.createdAt = "2024-01-01T00:00:00.000";
    p.signupDate = "2023-09-01T00:00:00.000";
    EXPECT_EQ(Player::fromJson(p.toJson()), p);

    const TeamMembership m{
        "M1", "P0001", "T1", "L1", false, "2024-01-01T00:00:00.000", QStringLiteral("2024-02-01T00:00:00.000")};
    EXPECT_EQ(TeamMembership::fromJson(m.toJson()), m);

    LeagueMatchup mu;
    mu.id = "L1_2024-03-18_2";
    mu.date = "2024-03-18T00:00:00.000";
    mu.weekType = MatchupWeekType::championship;
    mu.status = MatchupStatus::completed;
    mu.scorecardModeAtStart = ScorecardMode::single;
    mu.scoringLaneNumber = 3;
    mu.team1NameSnapshot = "Pin Pals";
    const Json json = mu.toJson();
    // Pins the number of written keys; a field added to the record's JSON must be counted here as
    // well.
    EXPECT_EQ(json.size(), 14u);
    EXPECT_EQ(LeagueMatchup::fromJson(json), mu);
    EXPECT_EQ(LaneAssignment::fromJson(a.toJson()), a);

    const LaneAssignment computed{"d1", 2, QStringLiteral("T1"), QStringLiteral("T2"), false};
    // Copying to another date also sets the last flag, although the source had it false, so the
    // copy counts as a manual assignment.
    const LaneAssignment manual = computed.copyWith("d2");
    EXPECT_EQ(manual, (LaneAssignment{"d2", 2, QStringLiteral("T1"), QStringLiteral("T2"), true}));
}
