/*
 * Checks the match records from the whole match down to a single attempt: defaults, lenient
 * scalars, wrong kinds that must throw, lineup fallbacks, the maker functions and totals.
 * fullMatch() builds on the shared fixtures to give a densely filled match, which goes through
 * toJson and fromJson as a whole and piece by piece. Key order matters throughout, so many checks
 * compare the dumped text and not just the records. The last test holds toJsonText() to the same
 * text as dumping the JSON tree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "match_fixtures.h"
#include "models/match_models.h"
#include "models/record_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

// A match with every optional field set, turns in two games and revisions in
// an order that is not sorted.
LeagueMatch fullMatch()
{
    LeagueMatch m = twoTeamMatch(2);
    m = withTurn(m, 0, "A", 0, 0, "R12", "");
    m = withTurn(m, 0, "B", 0, 0, "S9", "3");
    m = withTurn(m, 1, "A", 2, 1, "ABS", "120");
    m.gameType = MatchType::open;
    m.completedAt = "2026-03-05T21:00:00.000";
    m.ownerDeviceId = "d1";
    // The fraction has six digits where the other times have three, so a writer that normalised
    // times would break the round trip.
    m.ownerClaimedAt = "2026-03-05T19:00:00.000001";
    m.scoringLaneNumber = 3;
    m.displayClosedAt = "2026-03-05T21:20:00.000";
    // Set after the withTurn() calls, because those recalculate the frames of the score they
    // touch.
    m.gameSets[0].teamScores[0].frames[5].isComplete = true;
    m.syncRevisions.insert({"match", {2, "d1"}});
    m.syncRevisions.insert({"game0:A", {1, "d2"}});
    m.syncRevisions.insert({"lineup:B", {7, ""}});
    return m;
}

// Needs toJson, fromJson and equality on T. It parses the dumped text instead of passing the tree
// along, so escaping is covered as well as field mapping.
template<typename T>
void expectRoundTrip(const T& record)
{
    const Json written = record.toJson();
    const T read = T::fromJson(Json::parse(written.dump()));
    EXPECT_EQ(read, record) << written.dump();
    EXPECT_EQ(read.toJson().dump(), written.dump());
}

} // namespace

TEST(MatchRecords, EmptyObjectReadsDefaults)
{
    const DateTime fixed = DateTime::local(2026, 3, 5, 19, 4, 9, 120);
    const LeagueMatch m = LeagueMatch::fromJson(Json::object(), WallClock([fixed] { return fixed; }));

    EXPECT_EQ(m.date, QStringLiteral("2026-03-05T19:04:09.120"));
    // Only the date comes from the clock; the other fields must equal those of a
    // default-constructed match.
    LeagueMatch expected;
    expected.date = m.date;
    EXPECT_EQ(m, expected);
    EXPECT_EQ(m.lanePair, 1);
    EXPECT_EQ(m.gameType, MatchType::league);
    EXPECT_EQ(m.status, MatchStatus::planned);
    EXPECT_EQ(m.scorecardModeAtStart, ScorecardMode::pair);

    const Json j = m.toJson();
    EXPECT_EQ(j.size(), 23u);
    // Revisions are the one key left out when empty; a missing optional such as ownerDeviceId is
    // still written, as null.
    EXPECT_FALSE(j.contains("syncRevisions"));
    EXPECT_TRUE(j["ownerDeviceId"].is_null());
    EXPECT_EQ(j.begin().key(), "id");
    EXPECT_EQ((--j.end()).key(), "displayClosedAt");
}

TEST(MatchRecords, BallsRecordedReadsFromStoredOrInferredCount)
{
    struct Case {
        const char* json;
        int expected;
    };
    // A stored count wins and is limited to 0 to 2: 5 reads as 2, and -1 as 0 even beside a mark.
    // Without a usable count, a non-blank mark, a positive total or a set flag means 2, otherwise
    // 0. "x" is not a number, so the last row falls back to the total of "7" and gives 2.
    const Case cases[] = {
        {R"({"ball1Result":"R9","totalScored":9})", 2},
        {R"({})", 0},
        {R"({"ball2Result":" 3 "})", 2},
        {R"({"ball1Result":"   "})", 0},
        {R"({"clearedRack":true})", 2},
        {R"({"leftRedOnly":"TRUE"})", 2},
        {R"({"totalScored":-4})", 0},
        {R"({"ballsRecorded":5})", 2},
        {R"({"ballsRecorded":-1,"ball1Result":"R9"})", 0},
        {R"({"ballsRecorded":"1"})", 1},
        {R"({"ballsRecorded":"x","totalScored":"7"})", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BowlerAttempt::fromJson(parse(c.json)).ballsRecorded, c.expected) << c.json;
}

TEST(MatchRecords, ScalarsReadLeniently)
{
    const MatchLineupSlot noScore = MatchLineupSlot::fromJson(parse(R"({"id":5,"playerId":null})"));
    EXPECT_EQ(noScore.absenteeScore, std::nullopt);
    EXPECT_EQ(noScore.playerId, std::nullopt);
    EXPECT_EQ(noScore.id, QStringLiteral("5"));
    // Text that is no number reads as 0, while a missing score above stays empty: the two must not
    // be confused.
    EXPECT_EQ(MatchLineupSlot::fromJson(parse(R"({"absenteeScore":"x"})")).absenteeScore, 0);
    EXPECT_EQ(MatchLineupSlot::fromJson(parse(R"({"absenteeScore":"120"})")).absenteeScore, 120);

    EXPECT_EQ(ScoreFrame::fromJson(parse(R"({"laneSide":"even"})")).laneSide, LaneSide::even);
    // Lane side names are case-sensitive, and an unknown one falls back to odd.
    EXPECT_EQ(ScoreFrame::fromJson(parse(R"({"laneSide":"EVEN"})")).laneSide, LaneSide::odd);

    const LeagueMatch m = LeagueMatch::fromJson(parse(
        R"({"status":"completed","gameType":"OPEN","lanePair":"x","scoringLaneNumber":"4",
            "team1Id":7,"matchupId":false,"team1LineupIds":["p1",2],"team2LineupIds":"p1",
            "scorecardModeAtStart":"single","date":20260305})"));
    EXPECT_EQ(m.status, MatchStatus::completed);
    EXPECT_EQ(m.gameType, MatchType::league);
    EXPECT_EQ(m.lanePair, 1);
    EXPECT_EQ(m.scoringLaneNumber, 4);
    // Scalars in text fields are turned into text rather than refused, so 7 becomes "7" and false
    // becomes "false".
    EXPECT_EQ(m.team1Id, QStringLiteral("7"));
    EXPECT_EQ(m.matchupId, QStringLiteral("false"));
    EXPECT_EQ(m.team1LineupIds, (QStringList{"p1", "2"}));
    // A single text is not taken as a one-entry list. Id lists of the wrong kind read as empty,
    // unlike lineup slots, which throw in the next test.
    EXPECT_TRUE(m.team2LineupIds.isEmpty());
    EXPECT_EQ(m.scorecardModeAtStart, ScorecardMode::single);
    EXPECT_EQ(m.date, QStringLiteral("20260305"));
    EXPECT_EQ(LeagueMatch::fromJson(parse(R"({"status":"Completed"})")).status, MatchStatus::planned);
}

TEST(MatchRecords, WrongKindsWhereRecordsAreRequiredFailTheRead)
{
    // The wrong kind sits at a different level in most texts; in the fourth it is an attempt four
    // lists down, and the error must pass through each outer reader instead of being replaced by a
    // default.
    const char* failing[] = {
        R"({"gameSets":[null]})",
        R"({"gameSets":{}})",
        R"({"gameSets":[{"teamScores":[{"frames":"x"}]}]})",
        R"({"gameSets":[{"teamScores":[{"frames":[{"attempts":[1]}]}]}]})",
        R"({"gameSets":[{"teamScores":"none"}]})",
        R"({"team1LineupSlots":"a"})",
        R"({"team2LineupSlots":[[]]})",
    };
    for (const char* text : failing)
        EXPECT_THROW(LeagueMatch::fromJson(parse(text)), JsonTypeError) << text;
    EXPECT_THROW(LeagueMatch::fromJson(Json::array()), JsonTypeError);
    EXPECT_THROW(BowlerAttempt::fromJson(Json("x")), JsonTypeError);
    // Lists that are null read as empty.
    EXPECT_NO_THROW(LeagueMatch::fromJson(parse(R"({"gameSets":null,"team1LineupSlots":null})")));
}

TEST(MatchRecords, SyncRevisionsKeepObjectEntriesInOrder)
{
    // Entries that are not objects ("bad" and "x") are dropped without an error, the text "3"
    // reads as 3, and a missing "by" reads as empty.
    const LeagueMatch m = LeagueMatch::fromJson(
        parse(R"({"syncRevisions":{"match":{"rev":"3"},"bad":5,"game0:A":{"rev":2,"by":"d2"},"x":null}})"));
    ASSERT_EQ(m.syncRevisions.size(), 2u);
    EXPECT_EQ(m.syncRevisions.begin()->first, QStringLiteral("match"));
    EXPECT_EQ(m.syncRevisions.at("match"), (MatchPartRevision{3, ""}));
    EXPECT_EQ(m.syncRevisions.at("game0:A"), (MatchPartRevision{2, "d2"}));
    // A list in place of the map gives no revisions instead of throwing.
    EXPECT_TRUE(LeagueMatch::fromJson(parse(R"({"syncRevisions":[{"rev":1}]})")).syncRevisions.empty());

    const Json j = m.toJson();
    // When there are revisions, their key comes last, after displayClosedAt.
    EXPECT_EQ((--j.end()).key(), "syncRevisions");
    EXPECT_EQ(j["syncRevisions"].dump(), R"({"match":{"rev":3,"by":""},"game0:A":{"rev":2,"by":"d2"}})");
}

TEST(MatchRecords, LineupSlotsFallBackToIds)
{
    LeagueMatch m;
    m.team1Id = "A";
    m.team2Id = "B";
    m.team1LineupIds = {"p1", "p2"};
    m.team2LineupIds = {"q1"};

    // No slots are set yet, so they are built from the ids: position from the index, an empty
    // label, and an id joining both, such as slot-1-p2.
    const QList<MatchLineupSlot> built = m.lineupSlotsForTeam("A");
    ASSERT_EQ(built.size(), 2);
    EXPECT_EQ(built[0], MatchLineupSlot::present("", "p1", 0));
    EXPECT_EQ(built[0].id, QStringLiteral("slot-0-p1"));
    EXPECT_EQ(built[1].id, QStringLiteral("slot-1-p2"));
    EXPECT_EQ(built[1].position, 1);
    EXPECT_EQ(built[1].label, QString());
    // Any id other than team 1's selects team 2.
    EXPECT_EQ(m.lineupForTeam("nobody"), QStringList{"q1"});

    m.team1LineupSlots = {MatchLineupSlot::present("Pat", "p7", 0), MatchLineupSlot::absent(1, 110)};
    EXPECT_EQ(m.lineupSlotsForTeam("A"), m.team1LineupSlots);
    // Stored slots now take precedence over p1 and p2. An absent slot has no player, so its own
    // slot id stands in and the lineup keeps its length.
    EXPECT_EQ(m.lineupForTeam("A"), (QStringList{"p7", "absent-slot-1"}));
}

TEST(MatchRecords, MakersAndTotals)
{
    const MatchGame g = MatchGame::initial(2, "A", "B");
    EXPECT_EQ(g.index, 2);
    EXPECT_FALSE(g.isComplete);
    ASSERT_EQ(g.teamScores.size(), 2);
    EXPECT_EQ(g.teamScores[0].teamId, QStringLiteral("A"));
    EXPECT_EQ(g.teamScores[1].teamId, QStringLiteral("B"));
    // Team 1 starts on the odd lane and team 2 on the even one, each with six empty frames.
    for (int t = 0; t < 2; ++t) {
        ASSERT_EQ(g.teamScores[t].frames.size(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(g.teamScores[t].frames[i], ScoreFrame::empty(i, t == 0 ? LaneSide::odd : LaneSide::even));
    }

    const MatchLineupSlot absent = MatchLineupSlot::absent(3, 95);
    EXPECT_EQ(absent.id, QStringLiteral("absent-slot-3"));
    EXPECT_EQ(absent.label, QStringLiteral("Absent"));
    EXPECT_TRUE(absent.isAbsent);
    EXPECT_EQ(absent.playerId, std::nullopt);
    EXPECT_EQ(absent.absenteeScore, 95);

    // The total is the running total of the last frame, not a sum: 12, 21 and 33 give 33, not 66.
    // With no frames it is 0.
    TeamGameScore s{"A", {}};
    EXPECT_EQ(s.totalScore(), 0);
    for (int total : {12, 21, 33}) {
        ScoreFrame f;
        f.runningTotal = total;
        s.frames.append(f);
    }
    EXPECT_EQ(s.totalScore(), 33);
}

TEST(MatchRecords, CompletingBallTwoKeepsBallOne)
{
    BowlerAttempt first;
    first.bowlerId = "p1";
    first.ball1Result = "R9";
    first.totalScored = 9;
    first.ballsRecorded = 1;
    first.rackWasFullOnBall1 = true;
    first.leftRedOnly = true;

    // Fields not named here keep their value, which is how the first ball's mark and rack flag
    // survive.
    const BowlerAttempt done = first.copyWith({.ball2Result = "3",
                                               .totalScored = 12,
                                               .rackWasFullOnBall2 = false,
                                               .clearedRack = false,
                                               .leftRedOnly = true});
    EXPECT_EQ(done.bowlerId, QStringLiteral("p1"));
    EXPECT_EQ(done.ball1Result, QStringLiteral("R9"));
    EXPECT_TRUE(done.rackWasFullOnBall1);
    EXPECT_EQ(done.ball2Result, QStringLiteral("3"));
    EXPECT_EQ(done.totalScored, 12);
    // ballsRecorded started at 1 and was not among the changes, yet the copy has 2: adding the
    // second ball completes the turn.
    EXPECT_EQ(done.ballsRecorded, 2);
}

TEST(MatchRecords, EveryRecordRoundTripsToEqualRecordAndText)
{
    const LeagueMatch m = fullMatch();
    expectRoundTrip(m);
    expectRoundTrip(m.team1LineupSlots[0]);
    expectRoundTrip(m.team1LineupSlots[1]);
    expectRoundTrip(m.gameSets[0]);
    expectRoundTrip(m.gameSets[0].teamScores[1]);
    expectRoundTrip(m.gameSets[0].teamScores[1].frames[0]);
    expectRoundTrip(m.gameSets[0].teamScores[1].frames[0].attempts[0]);
    expectRoundTrip(MatchPartRevision{4, "d2"});

    const LeagueMatch read = LeagueMatch::fromJson(m.toJson());
    QStringList keys;
    for (const auto& entry : read.syncRevisions)
        keys.append(entry.first);
    // The keys are compared as a list, so a reader that sorted them would fail.
    EXPECT_EQ(keys, (QStringList{"match", "game0:A", "lineup:B"}));
}

// The direct writer must give the tree's text byte for byte: rows and LAN
// lines written either way are compared and relayed as text.
TEST(MatchRecords, DirectTextIsTheTreeText)
{
    // Covers characters JSON must escape, control characters with and without a short escape, the
    // slash and DEL, and text of two, three and four UTF-8 bytes.
    const QString awkward = QString::fromUtf8("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f é ☃ 🎳");
    QString loneSurrogate = QStringLiteral("x");
    // Half of a surrogate pair is not valid Unicode and cannot come from UTF-8 text, so it is
    // appended by hand. The test only demands that both writers treat it alike.
    loneSurrogate.append(QChar(0xD800));
    const struct {
        const char* name;
        std::function<void(LeagueMatch&)> change;
    } cases[] = {
        {"full match", [](LeagueMatch&) {}},
        {"bare record", [](LeagueMatch& m) { m = LeagueMatch(); }},
        {"no revisions, no optionals",
         [](LeagueMatch& m) {
             m.syncRevisions.clear();
             m.matchupId.reset();
             m.leagueId.reset();
             m.scoringLaneNumber.reset();
         }},
        {"escapes and non-ASCII in every kind of text",
         [&](LeagueMatch& m) {
             m.id = awkward;
             m.team1NameSnapshot = awkward;
             m.leagueNameSnapshot = awkward;
             m.team1LineupIds = {awkward, QString()};
             m.team1LineupSlots[0].label = awkward;
             // The attempt exists because fullMatch() records a turn for team A in the first
             // frame.
             m.gameSets[0].teamScores[0].frames[0].attempts[0].ball1Result = awkward;
             // The awkward text is also used as a key, since keys need the same escaping as
             // values.
             m.syncRevisions.insert({awkward, {3, awkward}});
         }},
        {"lone surrogate", [&](LeagueMatch& m) { m.team2NameSnapshot = loneSurrogate; }},
        {"negative and large numbers",
         [](LeagueMatch& m) {
             m.lanePair = -7;
             m.scoringLaneNumber = std::numeric_limits<int>::max();
             // The smallest int has no positive counterpart, so a writer that negates before
             // printing digits would go wrong here.
             m.team2LineupSlots[0].absenteeScore = std::numeric_limits<int>::min();
             m.gameSets[1].teamScores[1].frames[2].runningTotal = -1;
         }},
    };
    for (const auto& c : cases) {
        // Each case changes its own fresh match, so no change carries over into the next one.
        LeagueMatch m = fullMatch();
        c.change(m);
        EXPECT_EQ(m.toJsonText(), m.toJson().dump()) << c.name;
    }
}
