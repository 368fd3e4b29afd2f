/*
 * Checks the scoring rules for a nine-pin match, from a single ball up to a whole series. The
 * tests climb in layers: marks become outcomes, outcomes become a BowlerAttempt, attempts fill
 * ScoreFrames, and frames feed the running totals, the series total and the ringer counts. Small
 * builders in the unnamed namespace supply turns of known value, so the expected sums can be
 * worked out by hand. Each test builds its own data and depends on no other test having run.
 */
#include <gtest/gtest.h>

#include <climits>

#include "match_fixtures.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A finished turn worth 10 points (9 + 1). The frame sums further down are built on that figure,
// so changing these marks changes 20, 60 and 59 there.
BowlerAttempt complete(const QString& bowler = "p")
{
    return attemptFromMarks("9", "1", bowler);
}
// A turn with ball 1 thrown and ball 2 still open, worth 9 points. It adds to a frame's score but
// does not count towards finishing the frame.
BowlerAttempt oneBall(const QString& bowler = "p")
{
    return attemptFromMarks("9", "", bowler);
}

// Sets only the attempts and the completion flag. The scores stay as ScoreFrame::empty left them,
// so any total seen after recalculateFrames was computed by that call and not carried in from
// here.
ScoreFrame frameWith(int index, QList<BowlerAttempt> attempts, bool isComplete = false)
{
    ScoreFrame f = ScoreFrame::empty(index, LaneSide::odd);
    f.attempts = std::move(attempts);
    f.isComplete = isComplete;
    return f;
}

} // namespace

TEST(Scoring, OutcomeTableAndCounts)
{
    // The last three flags follow the tail of ScoreOutcome, with mark placed before them because
    // it is read through mark() and is not part of the aggregate. Swapping two flags here would
    // still compile.
    struct Row {
        ScoreOutcomeType type;
        const char* label;
        int points;
        const char* mark;
        bool clears, redOnly, full;
    };
    // The row order matters, since rows are compared by index with the list from outcomesForBall.
    // Note the pairs: a 9 clears the rack while a 12 leaves only the red pin, but Ringer 9 leaves
    // the red and Ringer 12 clears.
    const Row fixed[] = {
        {ScoreOutcomeType::ringer12, "Ringer 12", 12, "R12", true, false, true},
        {ScoreOutcomeType::ringer9, "Ringer 9", 9, "R9", false, true, true},
        {ScoreOutcomeType::split12, "Split 12", 12, "S12", true, false, false},
        {ScoreOutcomeType::split9, "Split 9", 9, "S9", true, false, false},
        {ScoreOutcomeType::twelve, "12", 12, "12", false, true, false},
        {ScoreOutcomeType::nine, "9", 9, "9", true, false, false},
        {ScoreOutcomeType::miss, "Miss", 0, "-", false, false, false},
    };
    // Both arguments must be true before the plain counts are offered; with either one false only
    // the seven fixed outcomes come back.
    for (auto [last, second] : {std::pair{false, false}, {true, false}, {false, true}})
        EXPECT_EQ(outcomesForBall(last, second).size(), 7);

    QList<ScoreOutcome> all = outcomesForBall(true, true);
    ASSERT_EQ(all.size(), 15);
    for (int i = 0; i < 7; ++i) {
        const Row& r = fixed[i];
        EXPECT_EQ(all[i], (ScoreOutcome{r.type, r.label, r.points, r.clears, r.redOnly, r.full})) << r.label;
        EXPECT_EQ(all[i].mark(), QString::fromLatin1(r.mark));
    }
    // Counts sit straight after the seven fixed outcomes, so count n is at index 6 + n: 1 is at 7
    // and 8 is at 14. There is no count of 9 because that mark belongs to the nine outcome.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(all[6 + n], (ScoreOutcome{ScoreOutcomeType::count, QString::number(n), n, false, false, false}));
        EXPECT_EQ(all[6 + n].mark(), QString::number(n));
    }

    // Altering the returned list must not reach later calls. After the edit and the removal, a new
    // call still gives 12 points for the first entry and 15 entries in total.
    all[0].points = 99;
    all.removeLast();
    EXPECT_EQ(outcomesForBall(true, true)[0].points, 12);
    EXPECT_EQ(outcomesForBall(true, true).size(), 15);
}

TEST(Scoring, MarksAndAliases)
{
    // type and score are separate expectations because the two lookups differ: "10" names no
    // outcome yet scores 10, and "-3" scores -3. A null type means that outcomeForMark returns
    // nothing.
    struct Case {
        const char* mark;
        std::optional<ScoreOutcomeType> type;
        int score;
    };
    // Matching ignores case and outer spaces, and a bare "Ringer" or "Split" means the 9. The
    // inner space is required in the long form, so "RINGER12" is not recognised and scores 0.
    const Case cases[] = {
        {" r12 ", ScoreOutcomeType::ringer12, 12},
        {"RINGER 12", ScoreOutcomeType::ringer12, 12},
        {"Ringer", ScoreOutcomeType::ringer9, 9},
        {"ringer 9", ScoreOutcomeType::ringer9, 9},
        {"R9", ScoreOutcomeType::ringer9, 9},
        {"split 12", ScoreOutcomeType::split12, 12},
        {"S12", ScoreOutcomeType::split12, 12},
        {"Split", ScoreOutcomeType::split9, 9},
        {"SPLIT 9", ScoreOutcomeType::split9, 9},
        {"s9", ScoreOutcomeType::split9, 9},
        {"12", ScoreOutcomeType::twelve, 12},
        {"9", ScoreOutcomeType::nine, 9},
        {"-", ScoreOutcomeType::miss, 0},
        {"m", ScoreOutcomeType::miss, 0},
        {" M ", ScoreOutcomeType::miss, 0},
        {"5", ScoreOutcomeType::count, 5},
        {"", std::nullopt, 0},
        {"ABS", std::nullopt, 0},
        {"0", std::nullopt, 0},
        {"10", std::nullopt, 10},
        {"-3", std::nullopt, -3},
        {"x", std::nullopt, 0},
        {"15", std::nullopt, 15},
        {" 120 ", std::nullopt, 120},
        {"RINGER12", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto outcome = outcomeForMark(c.mark);
        // Wrapping the type in an optional lets a missing outcome be compared like any other
        // value, without dereferencing an empty result.
        EXPECT_EQ(outcome ? std::optional(outcome->type) : std::nullopt, c.type) << c.mark;
        EXPECT_EQ(scoreForMark(c.mark), c.score) << c.mark;
    }
    EXPECT_EQ(outcomeForMark("5")->points, 5);
}

TEST(Scoring, AttemptsFromMarks)
{
    // balls is the number of the last ball that has a mark, not how many marks there are: an empty
    // ball 1 followed by "S9" gives 2. The stored marks are trimmed but keep their case, so "  m "
    // becomes "m".
    struct Case {
        const char* ball1;
        const char* ball2;
        const char* stored1;
        const char* stored2;
        int total, balls;
        bool full1, full2, cleared, redOnly;
    };
    // cleared and redOnly are gathered over both balls. For "12" then "9" the first ball leaves
    // the red and the second clears, so both are true and the total is 21. The full flags stay
    // separate for each ball.
    const Case cases[] = {
        {"R12", "", "R12", "", 12, 1, true, false, true, false},
        {"12", "9", "12", "9", 21, 2, false, false, true, true},
        {"", "S9", "", "S9", 9, 2, false, false, true, false},
        {"  m ", "7", "m", "7", 7, 2, false, false, false, false},
        {"ABS", "15", "ABS", "15", 15, 2, false, false, false, false},
        {"R9", "R12", "R9", "R12", 21, 2, true, true, true, true},
        {"", "", "", "", 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const BowlerAttempt a = attemptFromMarks(c.ball1, c.ball2, "p1");
        const BowlerAttempt expected{"p1",    c.stored1, c.stored2, c.total,  c.balls,
                                     c.full1, c.full2,   c.cleared, c.redOnly};
        EXPECT_EQ(a, expected) << c.ball1 << " / " << c.ball2;
    }
    // An absentee turn rebuilt from its marks is the same turn.
    EXPECT_EQ(buildAbsenteeAttempt("absent-slot-1", 120), attemptFromMarks("ABS", "120", "absent-slot-1"));
    // Hostile totals saturate instead of overflowing.
    EXPECT_EQ(attemptFromMarks("2147483647", "9", "p").totalScored, INT_MAX);
}

TEST(Scoring, BuildingATurnBallByBall)
{
    const BowlerAttempt first = buildFirstBallAttempt("p1", *outcomeForMark("R9"));
    EXPECT_EQ(first, (BowlerAttempt{"p1", "R9", "", 9, 1, true, false, false, true}));

    // Index 9 is count 3, because counts start at index 7. The label is asserted next so that a
    // reordered list stops the test here rather than giving confusing failures below.
    const ScoreOutcome three = outcomesForBall(true, true)[9];
    ASSERT_EQ(three.label, QStringLiteral("3"));
    // The second-ball attempt holds ball 2 alone: ball 1 is blank and the total is 3, not the sum
    // of the turn. Whoever joins the halves has to add the totals and merge the flags.
    const BowlerAttempt second = buildSecondBallAttempt("p1", three);
    EXPECT_EQ(second, (BowlerAttempt{"p1", "", "3", 3, 2, false, false, false, false}));

    // The store completes ball 2 this way.
    const BowlerAttempt done = first.copyWith({.ball2Result = second.ball2Result,
                                               .totalScored = first.totalScored + second.totalScored,
                                               .rackWasFullOnBall2 = second.rackWasFullOnBall2,
                                               .clearedRack = first.clearedRack || second.clearedRack,
                                               .leftRedOnly = first.leftRedOnly || second.leftRedOnly});
    // 9 from the ringer plus 3 from the count. leftRedOnly comes from ball 1 and survives the
    // merge, although ball 2 did not set it.
    EXPECT_EQ(done.totalScored, 12);
    EXPECT_TRUE(done.leftRedOnly);
    EXPECT_FALSE(done.clearedRack);
    EXPECT_TRUE(done.rackWasFullOnBall1);
    EXPECT_FALSE(done.rackWasFullOnBall2);
    EXPECT_EQ(done, attemptFromMarks("R9", "3", "p1"));
}

TEST(Scoring, EmptyAndCompleteTurns)
{
    BowlerAttempt pending = buildPendingAttempt("p1");
    EXPECT_EQ(pending, (BowlerAttempt{"p1", "", "", 0, 0, false, false, false, false}));
    EXPECT_TRUE(isEmptyAttempt(pending));
    // Emptiness depends on the balls recorded, not on the rack flag: setting the flag leaves the
    // turn empty, while a ball count of 1 ends that.
    pending.rackWasFullOnBall1 = true;
    EXPECT_TRUE(isEmptyAttempt(pending));
    pending.ballsRecorded = 1;
    EXPECT_FALSE(isEmptyAttempt(pending));
    // A miss is a thrown ball, so a turn with 0 points is still not empty.
    EXPECT_FALSE(isEmptyAttempt(attemptFromMarks("-", "", "p1")));

    EXPECT_FALSE(isAttemptComplete(oneBall()));
    EXPECT_TRUE(isAttemptComplete(complete()));
    // Only the two finished turns count; the one-ball turn and the pending one are passed over
    // wherever they stand in the list.
    EXPECT_EQ(completedAttemptCount({complete(), oneBall(), buildPendingAttempt("p"), complete()}), 2);
}

TEST(Scoring, RecalculateFramesSumsAndCompletes)
{
    // The running total carries through frames that score nothing: 21, 21 + 0, 21 + 12 = 33, 33 +
    // 9 = 42, then 42 to the end.
    const TeamGameScore score = scoreWithFrameTotals("A", LaneSide::odd, {21, 0, 12, 9, 0, 0});
    QList<int> running;
    for (const ScoreFrame& f : score.frames)
        running.append(f.runningTotal);
    EXPECT_EQ(running, (QList<int>{21, 21, 33, 42, 42, 42}));
    EXPECT_EQ(score.frames[2].frameScore, 12);
    EXPECT_EQ(score.totalScore(), 42);

    // With a lineup of six, frame 0 has two turns but is already flagged, frame 1 has six finished
    // turns, frame 2 has six turns with one unfinished, and frame 3 is empty. Each reaches its
    // completion state by a different route.
    const QList<ScoreFrame> input = {
        frameWith(0, {complete(), complete()}, /*isComplete=*/true),
        frameWith(1, {complete(), complete(), complete(), complete(), complete(), complete()}),
        frameWith(2, {complete(), oneBall(), complete(), complete(), complete(), complete()}),
        frameWith(3, {}),
    };
    const QList<ScoreFrame> out = recalculateFrames(input, 6);
    EXPECT_TRUE(out[0].isComplete); // ended by hand
    EXPECT_TRUE(out[1].isComplete);
    EXPECT_FALSE(out[2].isComplete);
    EXPECT_FALSE(out[3].isComplete);
    EXPECT_EQ(out[0].runningTotal, 20);
    // Five finished turns and a single 9 make 59, so points from an open turn are included in the
    // totals before the frame is complete.
    EXPECT_EQ(out[2].runningTotal, 20 + 60 + 59);
    EXPECT_EQ(out[3].frameScore, 0);
    EXPECT_EQ(input[1].frameScore, 0); // input untouched

    // With a lineup of 0 no turns are needed, so even the empty frame comes out complete.
    for (const ScoreFrame& f : recalculateFrames(input, 0))
        EXPECT_TRUE(f.isComplete);

    // The limit applies at both levels: two INT_MAX turns are capped within frame 0, and adding
    // frame 1 to the running total is capped again.
    BowlerAttempt huge = complete();
    huge.totalScored = INT_MAX;
    const QList<ScoreFrame> saturatedFrames = recalculateFrames({frameWith(0, {huge, huge}), frameWith(1, {huge})}, 2);
    EXPECT_EQ(saturatedFrames[0].frameScore, INT_MAX);
    EXPECT_EQ(saturatedFrames[1].runningTotal, INT_MAX);
}

TEST(Scoring, CurrentFrameAndNextBowler)
{
    const QList<BowlerAttempt> six(6, complete());
    QList<ScoreFrame> frames;
    for (int i = 0; i < 6; ++i)
        frames.append(frameWith(i, {}));
    frames[0].isComplete = true;
    frames[1].attempts = {complete(), complete(), complete()};
    // Frame 0 is skipped by its flag. Frame 1 has three of six turns, so it is the first one still
    // open.
    EXPECT_EQ(currentFrameIndex(frames, 6), 1);
    frames[1].attempts = six; // all turns in, not yet flagged complete
    EXPECT_EQ(currentFrameIndex(frames, 6), 2);
    for (ScoreFrame& f : frames)
        f.isComplete = true;
    // Once every frame is complete the last index is returned, not one past the end. Only an empty
    // list gives -1, so a caller must check for that before indexing.
    EXPECT_EQ(currentFrameIndex(frames, 6), 5);
    EXPECT_EQ(currentFrameIndex({}, 6), -1);

    struct Case {
        QList<BowlerAttempt> attempts;
        int lineupSize;
        int expected;
    };
    // The first unfinished turn gives the next position, so a one-ball or pending turn keeps its
    // bowler up. A full lineup stays on its last index (6 gives 5, 2 gives 1), and a lineup of 0
    // gives 0.
    const Case cases[] = {
        {{complete(), complete(), oneBall()}, 6, 2},
        {{complete(), buildPendingAttempt("p")}, 6, 1},
        {{}, 6, 0},
        {six, 6, 5},
        {{complete(), complete()}, 2, 1},
        {{}, 0, 0},
        {{complete()}, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextLineupIndex(c.attempts, c.lineupSize), c.expected) << c.attempts.size() << "/" << c.lineupSize;
}

TEST(Scoring, SeriesTotal)
{
    LeagueMatch m = twoTeamMatch(0);
    // Scores are found by team id, not by position: A comes second in the middle game. Only the
    // first A score in a game counts, so the series is 150 + 160 = 310 and the 500 is left out. A
    // game without the team adds nothing.
    m.gameSets = {
        MatchGame{0,
                  {scoreWithFrameTotals("A", LaneSide::odd, {150}), scoreWithFrameTotals("B", LaneSide::even, {99})}},
        MatchGame{1,
                  {scoreWithFrameTotals("B", LaneSide::even, {1}), scoreWithFrameTotals("A", LaneSide::odd, {160}),
                   scoreWithFrameTotals("A", LaneSide::odd, {500})}},
        MatchGame{2, {scoreWithFrameTotals("B", LaneSide::even, {7})}}};
    EXPECT_EQ(seriesTotal(m, "A"), 310);
    EXPECT_EQ(seriesTotal(m, "B"), 107);
    EXPECT_EQ(seriesTotal(m, "C"), 0);
    EXPECT_EQ(seriesTotal(LeagueMatch{}, "A"), 0);
}

TEST(Scoring, RingerAndSplitCounts)
{
    const char* ringers[] = {"R9", "r12", " Ringer ", "RINGER 9", "ringer 12"};
    const char* splits[] = {"S9", "s12", "Split", "SPLIT 9", " split 12 "};
    for (const char* mark : ringers) {
        EXPECT_TRUE(isRingerMark(mark)) << mark;
        EXPECT_FALSE(isSplitMark(mark)) << mark;
    }
    for (const char* mark : splits) {
        EXPECT_TRUE(isSplitMark(mark)) << mark;
        EXPECT_FALSE(isRingerMark(mark)) << mark;
    }
    // Bare numbers are neither ringers nor splits, and the short form allows no inner space, so "R
    // 12" fails although "ringer 12" passes.
    for (const char* mark : {"12", "9", "-", "", "R", "R 12"})
        EXPECT_FALSE(isRingerMark(mark) || isSplitMark(mark)) << mark;

    TeamGameScore score = TeamGameScore::empty(LaneSide::odd, "A");
    // Both balls of a turn count. p1 has two ringers here and one in frame 3, making 3, while p3
    // gets 1 from a second ball. p2 threw only a split and must have no entry at all, rather than
    // an entry of zero.
    score.frames[0].attempts = {attemptFromMarks("R12", "R9", "p1"), attemptFromMarks("S12", "", "p2")};
    score.frames[3].attempts = {attemptFromMarks("RINGER", "", "p1"), attemptFromMarks("9", "R9", "p3")};
    const BowlerCountMap counts = ringerCountsByBowler(score);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.begin()->first, QStringLiteral("p1"));
    EXPECT_EQ(counts.at("p1"), 3);
    EXPECT_EQ(counts.at("p3"), 1);
    EXPECT_FALSE(counts.contains("p2"));

    LeagueMatch m = twoTeamMatch(0);
    TeamGameScore second = TeamGameScore::empty(LaneSide::odd, "A");
    second.frames[1].attempts = {attemptFromMarks("-", "", "p2"), attemptFromMarks("R12", "", "p4"),
                                 attemptFromMarks("R12", "", "p1")};
    // The middle game has no score for A and is skipped. The last adds one ringer to p1 (3 + 1 =
    // 4) and brings in p4, while p2's miss adds no entry.
    m.gameSets = {MatchGame{0, {score}}, MatchGame{1, {TeamGameScore::empty(LaneSide::even, "B")}},
                  MatchGame{2, {second}}};
    const BowlerCountMap total = matchRingerCountsByBowler(m, "A");
    QStringList order;
    for (const auto& [bowler, count] : total)
        order.append(bowler + "=" + QString::number(count));
    EXPECT_EQ(order, (QStringList{"p1=4", "p3=1", "p4=1"}));
    EXPECT_TRUE(matchRingerCountsByBowler(m, "B").empty());
}
