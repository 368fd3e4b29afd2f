/*
 * Checks how lane display state is read from JSON and written back: defaults for an empty object,
 * lenient conversion of scalars, the shapes that make a read throw, and an exact round trip. Most
 * cases parse a small literal with LaneDisplayState::fromJson and inspect the result, while the
 * round trip starts from the filled record that liveState() builds. The clock given to fromJson
 * supplies updatedAt when the input has none, so the defaults case pins it to a fixed moment. The
 * tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include "models/lane_display_models.h"
#include "models/record_support.h"

using namespace velmora;

namespace {

// Sets ownerDeviceId and sessionHostDeviceName but leaves ownerDeviceName and sessionHostDeviceId
// unset, so one round trip covers both filled and missing optionals.
LaneDisplayState liveState()
{
    BowlerAttempt ringer;
    ringer.bowlerId = QStringLiteral("p1");
    ringer.ball1Result = QStringLiteral("R9");
    ringer.ball2Result = QStringLiteral("9");
    ringer.totalScored = 18;
    ringer.ballsRecorded = 2;

    // The values are positional, in the order the keys are written: label, attempts, frame score,
    // total score, ringer tally, active, absent, absentee score.
    LaneDisplayRowState active{QStringLiteral("Anna"),
                               {ringer, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                               QStringLiteral("18"),
                               QStringLiteral("18"),
                               1,
                               true,
                               false};
    // The parenthesised 6 is a count: it gives six empty attempts, which are written as six nulls.
    LaneDisplayRowState absent{
        QStringLiteral("Ben"), QList<std::optional<BowlerAttempt>>(6), {}, {}, 0, false, true, 12};
    LaneDisplayState s;
    s.clubId = QStringLiteral("club-1");
    s.laneId = QStringLiteral("lane_3");
    s.laneNumber = 3;
    s.lanePair = 2;
    s.matchId = QStringLiteral("m-1");
    s.matchStatus = MatchStatus::completed;
    s.clubName = QStringLiteral("Kegel <Club>");
    s.leagueName = QStringLiteral("Monday (2026)");
    s.updatedAt = QStringLiteral("2026-03-05T19:04:09.120");
    s.ownerDeviceId = QStringLiteral("dev-1");
    s.sessionHostDeviceName = QStringLiteral("Admin PC");
    s.currentGameNumber = 2;
    s.totalGames = 3;
    s.team = LaneDisplayTeamState{QStringLiteral("t1"),
                                  QStringLiteral("Pin Pals"),
                                  18,
                                  240,
                                  1,
                                  QStringLiteral("Anna"),
                                  {QStringLiteral("Anna"), QStringLiteral("Ben")},
                                  {active, absent}};
    // The game's first frame list ends in an empty string and its second list is empty, so both
    // kinds of emptiness have to survive the round trip.
    s.finalResult =
        LaneDisplayFinalResult{QStringLiteral("Pin Pals"),
                               QStringLiteral("Rollers"),
                               240,
                               230,
                               QStringLiteral("Lanes 3-4"),
                               QStringLiteral("3/5/26"),
                               QStringLiteral("2026-03-05T21:04:09.120"),
                               {LaneDisplayFinalGame{1, {QStringLiteral("18"), QStringLiteral("")}, {}, 120, 115}}};
    return s;
}

} // namespace

TEST(LaneDisplayState, EmptyObjectReadsIdleDefaults)
{
    const WallClock clock([] { return DateTime::local(2026, 5, 1, 20, 15, 30, 250); });
    const LaneDisplayState s = LaneDisplayState::fromJson(Json::object(), clock);
    EXPECT_EQ(s.laneNumber, 1);
    EXPECT_EQ(s.lanePair, 1);
    EXPECT_EQ(s.currentGameNumber, 1);
    EXPECT_EQ(s.totalGames, 1);
    EXPECT_EQ(s.matchStatus, MatchStatus::planned);
    EXPECT_TRUE(s.clubId.isEmpty() && s.laneId.isEmpty() && s.matchId.isEmpty() && s.leagueName.isEmpty());
    EXPECT_EQ(s.ownerDeviceId, std::nullopt);
    EXPECT_EQ(s.sessionHostDeviceName, std::nullopt);
    EXPECT_EQ(s.updatedAt, QStringLiteral("2026-05-01T20:15:30.250"));
    EXPECT_EQ(s.team, std::nullopt);
    EXPECT_EQ(s.finalResult, std::nullopt);
    // Only an object gets defaults; an array at the top level throws.
    EXPECT_THROW(LaneDisplayState::fromJson(Json::array()), JsonTypeError);
}

TEST(LaneDisplayState, LenientFieldsAndFallbacks)
{
    const Json j = Json::parse(R"({
        "laneNumber": "7", "matchStatus": "finished", "ownerDeviceId": 5, "finalResult": [1],
        "team": {"lineupLabels": ["A", null, 3], "rows": [
            {"absenteeScore": "12", "isActive": "TRUE", "ringerTally": 2.9},
            {"absenteeScore": null, "attempts": [null, {"ball1Result": "S12"}]}]}})");
    const LaneDisplayState s = LaneDisplayState::fromJson(j);
    EXPECT_EQ(s.laneNumber, 7);
    // "finished" is not a known status, so the read falls back to planned instead of failing.
    EXPECT_EQ(s.matchStatus, MatchStatus::planned);
    EXPECT_EQ(s.ownerDeviceId, QStringLiteral("5"));
    // A finalResult of the wrong kind counts as absent, whereas a team of the wrong kind throws,
    // as the next test shows.
    EXPECT_EQ(s.finalResult, std::nullopt);
    ASSERT_TRUE(s.team);
    // The null becomes the text "null" rather than being dropped, so the later labels keep their
    // positions.
    EXPECT_EQ(s.team->lineupLabels, (QStringList{QStringLiteral("A"), QStringLiteral("null"), QStringLiteral("3")}));
    ASSERT_EQ(s.team->rows.size(), 2);
    EXPECT_EQ(s.team->rows[0].absenteeScore, 12);
    EXPECT_TRUE(s.team->rows[0].isActive);
    // Fractions are cut, not rounded: 2.9 reads as 2.
    EXPECT_EQ(s.team->rows[0].ringerTally, 2);
    EXPECT_EQ(s.team->rows[1].absenteeScore, std::nullopt);
    ASSERT_EQ(s.team->rows[1].attempts.size(), 2);
    // A null attempt stays as an empty entry, so the list index still matches the position in the
    // input.
    EXPECT_EQ(s.team->rows[1].attempts[0], std::nullopt);
    EXPECT_EQ(s.team->rows[1].attempts[1]->ball1Result, QStringLiteral("S12"));
}

TEST(LaneDisplayState, WrongKindsFailOrArePassedOver)
{
    // Each text puts a wrong kind at a different depth of team, or in the games of finalResult; an
    // error deep inside must reach the outer caller.
    const char* failing[] = {
        R"({"team": []})",
        R"({"team": {"rows": {}}})",
        R"({"team": {"rows": [1]}})",
        R"({"team": {"rows": [{"attempts": "x"}]}})",
        R"({"team": {"rows": [{"attempts": [null, 3]}]}})",
        R"({"finalResult": {"games": {}}})",
    };
    for (const char* text : failing)
        EXPECT_THROW(LaneDisplayState::fromJson(Json::parse(text)), JsonTypeError) << text;

    // Here the list itself is valid, so the stray 5 is skipped and three entries give two games.
    const LaneDisplayState s = LaneDisplayState::fromJson(
        Json::parse(R"({"finalResult": {"games": [{"gameNumber": 1}, 5, {"team1Frames": "x"}]}})"));
    ASSERT_TRUE(s.finalResult);
    ASSERT_EQ(s.finalResult->games.size(), 2);
    // This game was the third entry; it has no gameNumber, so it reads as 1, and its text in place
    // of a frame list reads as no frames.
    EXPECT_EQ(s.finalResult->games[1].gameNumber, 1);
    EXPECT_TRUE(s.finalResult->games[1].team1Frames.isEmpty());
}

TEST(LaneDisplayState, JsonRoundTripIsExact)
{
    const LaneDisplayState s = liveState();
    const Json j = s.toJson();
    const LaneDisplayState back = LaneDisplayState::fromJson(j);
    EXPECT_EQ(back, s);
    // Comparing the text as well as the records also pins key order and number formatting.
    EXPECT_EQ(back.toJson().dump(), j.dump());

    // Every key is written, in order, with null for what is missing.
    LaneDisplayState idle;
    idle.updatedAt = QStringLiteral("2026-05-01T20:00:00.000");
    EXPECT_EQ(idle.toJson().dump(),
              R"({"clubId":"","laneId":"","laneNumber":1,"lanePair":1,"matchId":"","matchStatus":"planned",)"
              R"("clubName":"","leagueName":"","updatedAt":"2026-05-01T20:00:00.000","ownerDeviceId":null,)"
              R"("ownerDeviceName":null,"sessionHostDeviceId":null,"sessionHostDeviceName":null,)"
              R"("currentGameNumber":1,"totalGames":1,"team":null,"finalResult":null})");
    const Json row = j["team"]["rows"][1];
    EXPECT_EQ(row.dump(), R"({"label":"Ben","attempts":[null,null,null,null,null,null],"frameScore":"",)"
                          R"("totalScore":"","ringerTally":0,"isActive":false,"isAbsent":true,"absenteeScore":12})");
}
