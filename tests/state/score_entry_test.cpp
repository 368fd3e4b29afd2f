// One scoring step on a match: turns and second balls, clearing, ending a
// frame, adding a game, finishing.
#include <gtest/gtest.h>

#include "models/errors.h"
#include "state/lineup_rules.h"
#include "state/score_entry.h"
#include "utils/scoring_utils.h"

using namespace velmora;
namespace se = velmora::score_entry;

namespace {

// Each test builds a match, passes it to the `score_entry` functions and reads the match that
// comes back. The input is taken as const and stays as it was, so several tests branch different
// outcomes from one base match. A step that is refused gives an empty result, while an unknown
// team id throws `StateError`. Only team A is scored, so the expected totals are sums of its turns
// plus 120 for each absent row that has been filled in.
const QString A = QStringLiteral("A");

// Team A: bowlers a0 .. a5, with the given positions absent (score 120);
// team B: b0 .. b5.
LeagueMatch sixBowlers(QList<int> absentPositions = {}, int games = 1)
{
    LeagueMatch m;
    m.id = QStringLiteral("m");
    m.team1Id = A;
    m.team2Id = QStringLiteral("B");
    QList<MatchLineupSlot> a, b;
    for (int i = 0; i < 6; ++i) {
        a.append(absentPositions.contains(i) ? MatchLineupSlot::absent(i, 120)
                                             : MatchLineupSlot::present("", QStringLiteral("a%1").arg(i), i));
        b.append(MatchLineupSlot::present("", QStringLiteral("b%1").arg(i), i));
    }
    // The slots are attached by team id, so both ids must be set on the match before this call.
    m = lineups::copyMatchWithLineupSlots(m, m.team1Id, a);
    m = lineups::copyMatchWithLineupSlots(m, m.team2Id, b);
    m.status = MatchStatus::inProgress;
    for (int g = 0; g < games; ++g)
        m.gameSets.append(MatchGame::initial(g, m.team1Id, m.team2Id));
    return m;
}

// Returns a reference into `m`, so the match must outlive it. Team A is team 1, whose score stands
// first in each game; the indexes are not checked.
const ScoreFrame& frameA(const LeagueMatch& m, int frame, int game = 0)
{
    return m.gameSets[game].teamScores[0].frames[frame];
}

BowlerAttempt first(const QString& bowler, const char* mark)
{
    // The outcome is dereferenced unchecked, so `mark` must be one that `outcomeForMark` knows.
    return buildFirstBallAttempt(bowler, *outcomeForMark(mark));
}
BowlerAttempt second(const QString& bowler, const char* mark)
{
    return buildSecondBallAttempt(bowler, *outcomeForMark(mark));
}

// Records a whole turn for position i of team A the way the score sheet does.
LeagueMatch scoreEntryTurn(const LeagueMatch& m, int frame, int i, const char* ball1, const char* ball2)
{
    // `i` gives both the bowler's id and the lineup index, so the position must be a present one:
    // a refused turn would leave nothing to dereference.
    const QString bowler = QStringLiteral("a%1").arg(i);
    const LeagueMatch one = *se::recordAttempt(m, first(bowler, ball1), frame, 0, i, A);
    // The second ball is recorded on `one`, not on `m`, so that it finds the first ball standing
    // and merges with it.
    return *se::recordAttempt(one, second(bowler, ball2), frame, 0, i, A);
}

} // namespace

TEST(ScoreEntry, SkippedRowsAreFilledUpToTheTurn)
{
    // Row 3 bowls first, so rows 0 to 2 have to be filled before it: the present bowlers as
    // pending, row 1 with its absent score.
    const LeagueMatch m = sixBowlers({1});
    const auto out = se::recordAttempt(m, first("a3", "9"), 0, 0, 3, A);
    ASSERT_TRUE(out);
    const QList<BowlerAttempt>& attempts = frameA(*out, 0).attempts;
    ASSERT_EQ(attempts.size(), 4);
    EXPECT_EQ(attempts[0], buildPendingAttempt("a0"));
    EXPECT_EQ(attempts[1], lineups::absentAttempt(MatchLineupSlot::absent(1, 120)));
    EXPECT_EQ(attempts[2], buildPendingAttempt("a2"));
    EXPECT_EQ(attempts[3], first("a3", "9"));
    // 120 for the absent row plus 9 for a3; the pending rows add nothing.
    EXPECT_EQ(frameA(*out, 0).frameScore, 129);
    EXPECT_FALSE(frameA(*out, 0).isComplete);
}

TEST(ScoreEntry, SecondBallMergesIntoTheStandingFirstBall)
{
    const LeagueMatch m = sixBowlers();
    const LeagueMatch missed = *se::recordAttempt(m, first("a0", "-"), 0, 0, 0, A);
    const LeagueMatch both = *se::recordAttempt(missed, second("a0", "5"), 0, 0, 0, A);
    EXPECT_EQ(frameA(both, 0).attempts, QList<BowlerAttempt>{attemptFromMarks("-", "5", "a0")});
    EXPECT_EQ(frameA(both, 0).attempts[0].totalScored, 5);
    // The missed first ball adds no pins but still counts as a ball.
    EXPECT_EQ(frameA(both, 0).attempts[0].ballsRecorded, 2);

    // The rack flags of both balls are kept.
    const LeagueMatch ringer = scoreEntryTurn(m, 0, 0, "R9", "3");
    EXPECT_EQ(frameA(ringer, 0).attempts[0], attemptFromMarks("R9", "3", "a0"));

    // Where nothing stands the second ball is a turn of its own.
    const LeagueMatch alone = *se::recordAttempt(m, second("a0", "5"), 0, 0, 0, A);
    EXPECT_EQ(frameA(alone, 0).attempts, QList<BowlerAttempt>{second("a0", "5")});

    // A first ball on a standing first ball corrects it.
    const LeagueMatch corrected = *se::recordAttempt(missed, first("a0", "12"), 0, 0, 0, A);
    EXPECT_EQ(frameA(corrected, 0).attempts, QList<BowlerAttempt>{first("a0", "12")});
}

TEST(ScoreEntry, ACompleteFrameNeverReopensOnRecording)
{
    LeagueMatch m = sixBowlers();
    for (int i = 0; i < 6; ++i)
        m = scoreEntryTurn(m, 0, i, "12", "9");
    ASSERT_TRUE(frameA(m, 0).isComplete);
    // Each turn is 12 + 9 = 21, so six make 126.
    EXPECT_EQ(frameA(m, 0).frameScore, 6 * 21);

    // A full correction replaces the turn; the frame stays complete.
    const LeagueMatch fixed = *se::recordAttempt(m, attemptFromMarks("-", "7", "a2"), 0, 0, 2, A);
    EXPECT_EQ(frameA(fixed, 0).attempts[2], attemptFromMarks("-", "7", "a2"));
    // Only a2's turn changes, from 21 to 7: 105 + 7 = 112.
    EXPECT_EQ(frameA(fixed, 0).frameScore, 5 * 21 + 7);
    EXPECT_TRUE(frameA(fixed, 0).isComplete);
    // Even a one-ball correction leaves it complete.
    const LeagueMatch oneBall = *se::recordAttempt(m, first("a2", "9"), 0, 0, 2, A);
    EXPECT_TRUE(frameA(oneBall, 0).isComplete);
    // Because frame 0 stays complete, scoring remains at frame 1 and does not jump back to the
    // corrected turn.
    EXPECT_EQ(currentFrameIndex(oneBall.gameSets[0].teamScores[0].frames, 6), 1);
}

TEST(ScoreEntry, RefusedTurns)
{
    const LeagueMatch m = sixBowlers({2});
    // Each case differs from the valid position 0, 0, 0 in one index only, so that index alone
    // explains the refusal.
    struct Case {
        const char* name;
        int frame, game, lineup;
    };
    const Case cases[] = {
        {"absent row", 0, 0, 2},
        {"lineup index past the lineup", 0, 0, 6},
        {"negative lineup index", 0, 0, -1},
        {"frame past the frames", 6, 0, 0},
        {"no such game", 0, 1, 0},
        {"negative game", 0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(se::recordAttempt(m, first("a0", "9"), c.frame, c.game, c.lineup, A)) << c.name;
        EXPECT_FALSE(se::clearAttemptBall(m, 1, c.frame, c.game, c.lineup, A)) << c.name;
    }
    // The indexes are valid here, which leaves the team id as the only thing wrong.
    EXPECT_THROW(se::recordAttempt(m, first("a0", "9"), 0, 0, 0, QStringLiteral("Z")), StateError);
    EXPECT_THROW(se::endFrame(m, 0, QStringLiteral("Z")), StateError);
    // The match has one game, so index 1 is out of range. The empty result, where the unknown team
    // would throw, shows that the game is checked before the team.
    EXPECT_FALSE(se::endFrame(m, 1, QStringLiteral("Z"))) << "a game index out of range is refused first";
}

TEST(ScoreEntry, ClearingBalls)
{
    const LeagueMatch m = sixBowlers();
    LeagueMatch full = m;
    for (int i = 0; i < 6; ++i)
        full = scoreEntryTurn(full, 0, i, "12", "9");

    // Balls come off in reverse order: 2 first, then 1.
    EXPECT_FALSE(se::clearAttemptBall(full, 1, 0, 0, 3, A)) << "ball 1 stays while ball 2 is set";
    EXPECT_FALSE(se::clearAttemptBall(full, 3, 0, 0, 3, A));
    EXPECT_FALSE(se::clearAttemptBall(m, 1, 0, 0, 0, A)) << "nothing stands there";

    const LeagueMatch noBall2 = *se::clearAttemptBall(full, 2, 0, 0, 3, A);
    EXPECT_EQ(frameA(noBall2, 0).attempts[3], attemptFromMarks("12", "", "a3"));
    // Clearing a ball reopens a complete frame, unlike recording a one-ball correction over the
    // turn.
    EXPECT_FALSE(frameA(noBall2, 0).isComplete);
    // Five full turns and a3's first ball: 105 + 12 = 117.
    EXPECT_EQ(frameA(noBall2, 0).frameScore, 5 * 21 + 12);
    EXPECT_FALSE(se::clearAttemptBall(noBall2, 2, 0, 0, 3, A)) << "no ball 2 to clear";

    const LeagueMatch noBalls = *se::clearAttemptBall(noBall2, 1, 0, 0, 3, A);
    // The row stays as a pending turn instead of being removed, so the rows after it keep their
    // lineup positions.
    EXPECT_EQ(frameA(noBalls, 0).attempts[3], buildPendingAttempt("a3"));
    EXPECT_FALSE(frameA(noBalls, 0).isComplete);
    EXPECT_EQ(frameA(noBalls, 0).frameScore, 5 * 21);
}

TEST(ScoreEntry, EndingAFrame)
{
    LeagueMatch m = sixBowlers({5});
    m = scoreEntryTurn(m, 0, 0, "12", "9");
    m = scoreEntryTurn(m, 0, 1, "-", "7");
    const auto ended = se::endFrame(m, 0, A);
    ASSERT_TRUE(ended);
    // The caller names no frame; `endFrame` picks the current one and reports which it ended.
    EXPECT_EQ(ended->frameIndex, 0);
    EXPECT_TRUE(frameA(ended->match, 0).isComplete);
    EXPECT_EQ(frameA(ended->match, 0).attempts.size(), 2) << "missing rows stay missing";
    // 21 + 7 = 28. Row 5 is absent, but its 120 is not counted because ending the frame does not
    // fill in rows.
    EXPECT_EQ(frameA(ended->match, 0).frameScore, 28);
    EXPECT_FALSE(ended->match.gameSets[0].isComplete);
    EXPECT_EQ(currentFrameIndex(ended->match.gameSets[0].teamScores[0].frames, 6), 1);

    // The next turn goes to the next frame; clearing a ball reopens an ended frame.
    const LeagueMatch reopened = *se::clearAttemptBall(ended->match, 2, 0, 0, 1, A);
    EXPECT_FALSE(frameA(reopened, 0).isComplete);

    // With every frame complete the last frame is ended again.
    LeagueMatch done = m;
    // `m` still has frame 0 open, so each pass ends the next open frame and six passes close 0 to
    // 5.
    for (int f = 0; f < 6; ++f)
        done = se::endFrame(done, 0, A)->match;
    const auto again = se::endFrame(done, 0, A);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->frameIndex, 5);
}

TEST(ScoreEntry, GamesAndFinish)
{
    // A new game's leading absent rows are filled at once.
    const LeagueMatch m = sixBowlers({0, 1});
    const LeagueMatch two = *se::addGame(m);
    ASSERT_EQ(two.gameSets.size(), 2);
    EXPECT_EQ(two.gameSets[1].index, 1);
    // Filling stops at row 2, the first present bowler, which leaves two rows of 120 and a frame
    // score of 240.
    EXPECT_EQ(frameA(two, 0, 1).attempts.size(), 2);
    EXPECT_EQ(frameA(two, 0, 1).frameScore, 240);
    EXPECT_TRUE(frameA(two, 0, 0).attempts.isEmpty()) << "other games are left alone";
    const LeagueMatch three = *se::addGame(two);
    EXPECT_FALSE(se::addGame(three)) << "at most three games";

    const LeagueMatch done = se::finalized(m, QStringLiteral("2026-03-05T21:00:00.000"));
    EXPECT_EQ(done.status, MatchStatus::completed);
    EXPECT_EQ(done.completedAt, QStringLiteral("2026-03-05T21:00:00.000"));
    // The only game of `m` has no turns yet, and finishing neither refuses it nor alters it.
    EXPECT_EQ(done.gameSets, m.gameSets) << "games need not be complete";
}
