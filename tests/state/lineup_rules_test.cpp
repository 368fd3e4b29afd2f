// Absent positions filled as play reaches them, lineup copies and reorders.
#include <gtest/gtest.h>

#include "state/lineup_rules.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::lineups;

namespace {

MatchLineupSlot present(int position)
{
    return MatchLineupSlot::present(QString(), QStringLiteral("p%1").arg(position), position);
}
// Passing std::nullopt makes an absentee without a score, which the fill treats differently from a
// score of 0.
MatchLineupSlot absent(int position, std::optional<int> score = 9)
{
    return MatchLineupSlot::absent(position, score);
}
// A finished turn of 12 and 9, worth 21. A slot without a player id lends its own slot id, so the
// turn can still be matched to its slot.
BowlerAttempt turn(const MatchLineupSlot& slot)
{
    return attemptFromMarks("12", "9", slot.playerId.value_or(slot.id));
}

// Only the turns are put in. Completion and score stay as in an empty frame, so a test sees what
// the code under test sets itself.
ScoreFrame frameOf(QList<BowlerAttempt> attempts)
{
    ScoreFrame f = ScoreFrame::empty(0, LaneSide::odd);
    f.attempts = std::move(attempts);
    return f;
}

// Builds a match with one empty game. The team ids must be set before the lineups, because the
// copy function finds the side by comparing team ids.
LeagueMatch matchWith(const QList<MatchLineupSlot>& team1, const QList<MatchLineupSlot>& team2)
{
    LeagueMatch m;
    m.id = QStringLiteral("m");
    m.team1Id = QStringLiteral("A");
    m.team2Id = QStringLiteral("B");
    m = copyMatchWithLineupSlots(m, m.team1Id, team1);
    m = copyMatchWithLineupSlots(m, m.team2Id, team2);
    m.gameSets = {MatchGame::initial(0, m.team1Id, m.team2Id)};
    return m;
}

} // namespace

TEST(LineupRules, AbsentAndPlaceholderTurns)
{
    // An absentee has no player id, so the turn is keyed by the slot's "absent-slot-2". "ABS"
    // stands where the first mark would be, and the score is held both as text and as a number.
    EXPECT_EQ(absentAttempt(absent(2, 120)),
              (BowlerAttempt{"absent-slot-2", "ABS", "120", 120, 2, false, false, false, false}));
    // A placeholder is a pending turn keyed by the player id, or by the slot id when the slot has
    // no player.
    EXPECT_EQ(placeholderAttempt(present(1)), buildPendingAttempt("p1"));
    EXPECT_EQ(placeholderAttempt(absent(3)), buildPendingAttempt("absent-slot-3"));
}

TEST(LineupRules, FrameFill)
{
    // The three lineups cover a bowler before absentees, an absentee before a bowler, and an
    // absentee who has no score to fill in.
    const QList<MatchLineupSlot> presentFirst = {present(0), absent(1, 9), absent(2, 7)};
    const QList<MatchLineupSlot> absentFirst = {absent(0, 9), present(1)};
    const QList<MatchLineupSlot> noScore = {absent(0, std::nullopt), present(1)};

    EXPECT_FALSE(fillAbsentAttemptsForFrame(frameOf({}), presentFirst)) << "a present bowler stops the fill";
    EXPECT_FALSE(fillAbsentAttemptsForFrame(frameOf({}), noScore)) << "an absentee without a score is never filled";
    // The frame already has a turn for its single slot, so there is nothing to add and the result
    // is empty.
    EXPECT_FALSE(fillAbsentAttemptsForFrame(frameOf({turn(present(0))}), {present(0)}));

    // One call fills both trailing absentees, since no present bowler stands between them. Three
    // turns for three slots then complete the frame.
    const auto filled = fillAbsentAttemptsForFrame(frameOf({turn(presentFirst[0])}), presentFirst);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->attempts, (QList<BowlerAttempt>{turn(presentFirst[0]), absentAttempt(presentFirst[1]),
                                                      absentAttempt(presentFirst[2])}));
    EXPECT_TRUE(filled->isComplete);
    EXPECT_EQ(filled->frameScore, 0) << "scores are the recalculation's";

    // The fill starts at once with the absentee at position 0 and stops at the bowler in position
    // 1, so the frame stays open.
    const auto leading = fillAbsentAttemptsForFrame(frameOf({}), absentFirst);
    ASSERT_TRUE(leading);
    EXPECT_EQ(leading->attempts, QList<BowlerAttempt>{absentAttempt(absentFirst[0])});
    EXPECT_FALSE(leading->isComplete);

    // An empty turn at an absent position is replaced; a turn with a ball is not.
    const auto replaced = fillAbsentAttemptsForFrame(frameOf({placeholderAttempt(absentFirst[0])}), absentFirst);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->attempts[0], absentAttempt(absentFirst[0]));
    EXPECT_FALSE(fillAbsentAttemptsForFrame(frameOf({attemptFromMarks("9", "", "x")}), absentFirst));
}

TEST(LineupRules, TeamFillMovesOnOnlyWhenAFrameCompletes)
{
    // [present, absent, absent]: once the bowler's turn is in, both absent
    // rows complete the frame; the next frame waits for the bowler.
    const QList<MatchLineupSlot> presentFirst = {present(0), absent(1, 9), absent(2, 7)};
    TeamGameScore score = TeamGameScore::empty(LaneSide::odd, "A");
    EXPECT_FALSE(fillAutoAbsentAttemptsForTeam(score, presentFirst));
    score.frames[0].attempts = {turn(presentFirst[0])};
    const auto filled = fillAutoAbsentAttemptsForTeam(score, presentFirst);
    ASSERT_TRUE(filled);
    EXPECT_TRUE(filled->frames[0].isComplete);
    // Unlike the fill of a single frame, the team fill recalculates the scores: 21 for the bowler
    // plus 9 and 7 for the absentees is 37.
    EXPECT_EQ(filled->frames[0].frameScore, 21 + 9 + 7);
    EXPECT_TRUE(filled->frames[1].attempts.isEmpty());
    EXPECT_FALSE(fillAutoAbsentAttemptsForTeam(*filled, presentFirst)) << "a second fill changes nothing";

    // [absent, present]: the next frame gets its first row as soon as this one completes.
    const QList<MatchLineupSlot> absentFirst = {absent(0, 9), present(1)};
    TeamGameScore other = TeamGameScore::empty(LaneSide::even, "B");
    // Both turns of frame 0 are in and recalculated before the fill, so the one thing left to add
    // is the absentee's row in frame 1. Frame 2 stays empty because frame 1 waits for its bowler.
    other.frames[0].attempts = {absentAttempt(absentFirst[0]), turn(absentFirst[1])};
    other.frames = recalculateFrames(other.frames, 2);
    const auto next = fillAutoAbsentAttemptsForTeam(other, absentFirst);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->frames[1].attempts, QList<BowlerAttempt>{absentAttempt(absentFirst[0])});
    EXPECT_TRUE(next->frames[2].attempts.isEmpty());

    // A lineup of absentees only is filled to the end of the game.
    const auto all =
        fillAutoAbsentAttemptsForTeam(TeamGameScore::empty(LaneSide::odd, "A"), {absent(0, 9), absent(1, 7)});
    ASSERT_TRUE(all);
    // Six frames of 9 + 7 give 96. With nobody present, nothing stops the fill before the last
    // frame.
    EXPECT_EQ(all->totalScore(), 6 * 16);
    for (const ScoreFrame& f : all->frames)
        EXPECT_TRUE(f.isComplete);
    EXPECT_FALSE(fillAutoAbsentAttemptsForTeam(*all, {absent(0, 9), absent(1, 7)}));
    // An empty lineup gives no result. It must not be taken for a lineup whose frames are all
    // complete.
    EXPECT_FALSE(fillAutoAbsentAttemptsForTeam(TeamGameScore::empty(LaneSide::odd, "A"), {}));
}

TEST(LineupRules, GameFillCoversBothTeamsAndDerivesCompletion)
{
    // One absentee a side fills the whole game in one call: 6 x 9 is 54 and 6 x 7 is 42. The game
    // is complete because both teams are.
    const LeagueMatch m = matchWith({absent(0, 9)}, {absent(0, 7)});
    // The match has a single game, so the indexes 1 and -1 lie outside its list and are answered
    // with an empty result.
    EXPECT_FALSE(applyAutoAbsentToMatch(m, 1));
    EXPECT_FALSE(applyAutoAbsentToMatch(m, -1));
    const auto filled = applyAutoAbsentToMatch(m, 0);
    ASSERT_TRUE(filled);
    EXPECT_TRUE(filled->gameSets[0].isComplete);
    EXPECT_EQ(filled->gameSets[0].teamScores[0].totalScore(), 54);
    EXPECT_EQ(filled->gameSets[0].teamScores[1].totalScore(), 42);
    EXPECT_FALSE(applyAutoAbsentToMatch(*filled, 0));

    // An empty result means that nothing changed, which lets a caller skip the save.
    const LeagueMatch nobodyAbsent = matchWith({present(0)}, {present(0)});
    EXPECT_FALSE(applyAutoAbsentToMatch(nobodyAbsent, 0));
}

TEST(LineupRules, RecordedAttempts)
{
    LeagueMatch m = matchWith({present(0), present(1)}, {present(0)});
    EXPECT_FALSE(matchHasAnyRecordedAttempts(m));
    m.gameSets[0].teamScores[0].frames[0].attempts = {placeholderAttempt(present(0))};
    EXPECT_FALSE(matchHasAnyRecordedAttempts(m)) << "placeholders do not count";
    // An absentee's turn counts even with a score of 0, a miss counts as a ball, and so does a
    // turn that holds a second ball only.
    for (const BowlerAttempt& recorded :
         {absentAttempt(absent(1, 0)), attemptFromMarks("-", "", "p0"), attemptFromMarks(" ", "7", "p0")}) {
        // The turn sits in frame 3 while frame 0 holds just a placeholder, so the search has to go
        // past the first frame.
        m.gameSets[0].teamScores[0].frames[3].attempts = {recorded};
        EXPECT_TRUE(matchHasAnyRecordedAttempts(m)) << recorded.ball1Result.toStdString();
    }
}

TEST(LineupRules, CopiesAndReorders)
{
    const QList<MatchLineupSlot> lineup = {present(0), absent(1, 9), present(2)};
    const LeagueMatch m = matchWith(lineup, {present(0)});
    // The id list is derived from the slots in the same copy: the player id for a bowler, the slot
    // id for an absentee.
    EXPECT_EQ(m.team1LineupIds, (QStringList{"p0", "absent-slot-1", "p2"}));
    EXPECT_EQ(m.team2LineupIds, QStringList{"p0"});
    const LeagueMatch other = copyMatchWithLineupSlots(m, QStringLiteral("anyone"), {present(5)});
    EXPECT_EQ(other.team2LineupIds, QStringList{"p5"}) << "an unknown team id names team 2";
    EXPECT_EQ(other.team1LineupSlots, lineup);

    // The slots keep their old position numbers 2, 1, 0. The order of the list, and not the
    // position field, is what the reorder follows.
    const QList<MatchLineupSlot> reversed = {lineup[2], lineup[1], lineup[0]};
    MatchGame game = m.gameSets[0];
    ScoreFrame& played = game.teamScores[0].frames[0];
    played.attempts = {turn(lineup[0]), absentAttempt(lineup[1]), turn(lineup[2])};
    // The sum 21 + 9 + 21 does not depend on the order of the turns, so a reorder can leave the
    // stored score alone.
    played.frameScore = 51;
    game.teamScores[0].frames[1].attempts = {turn(lineup[0])};
    // "stranger" matches no slot and so has no place in the new order. The frame is left as it
    // was, and the turn is not dropped.
    game.teamScores[0].frames[2].attempts = {turn(lineup[0]), attemptFromMarks("9", "", "stranger")};
    const auto reordered = reorderGameAttemptsForTeam(game, reversed, QStringLiteral("A"));
    ASSERT_TRUE(reordered);
    const QList<ScoreFrame>& frames = reordered->teamScores[0].frames;
    EXPECT_EQ(frames[0].attempts, (QList<BowlerAttempt>{turn(lineup[2]), absentAttempt(lineup[1]), turn(lineup[0])}));
    EXPECT_EQ(frames[0].frameScore, 51) << "not recalculated";
    EXPECT_EQ(frames[1].attempts, game.teamScores[0].frames[1].attempts) << "one turn: same order";
    EXPECT_EQ(frames[2].attempts, game.teamScores[0].frames[2].attempts) << "a turn of no slot leaves the frame";
    EXPECT_EQ(reordered->teamScores[1], game.teamScores[1]);
    EXPECT_FALSE(reorderGameAttemptsForTeam(game, lineup, QStringLiteral("A"))) << "same order";
    // Team B has no turns in this game, so there is nothing to move and the result is empty.
    EXPECT_FALSE(reorderGameAttemptsForTeam(game, reversed, QStringLiteral("B")));

    // Only the bowlers and their order are compared: 12 and 9 equals a miss as long as both belong
    // to p0. A different number of turns makes the lists unequal.
    EXPECT_TRUE(listEqualsBowlerAttempts({turn(lineup[0])}, {attemptFromMarks("-", "", "p0")}));
    EXPECT_FALSE(listEqualsBowlerAttempts({turn(lineup[0])}, {turn(lineup[0]), turn(lineup[2])}));
}

TEST(LineupRules, SlotChangesAndReplacementExclusions)
{
    const MatchLineupSlot bowler = MatchLineupSlot::present("Ann", "p1", 3);
    // Slot id and position survive the change, the player id is removed, and the given name goes
    // into the label.
    const MatchLineupSlot marked = markedAbsent(bowler, "Ann B.", 7);
    EXPECT_EQ(marked, (MatchLineupSlot{bowler.id, 3, "Ann B. (Absent)", std::nullopt, true, 7}));
    // A blank name gives the plain label "Absent" with no suffix.
    EXPECT_EQ(markedAbsent(MatchLineupSlot::absent(2, std::nullopt), "  ", 0).label, QStringLiteral("Absent"));
    // Filling the slot undoes the absence: the score is cleared and the new player entered, while
    // the slot keeps its id and position.
    EXPECT_EQ(filledWith(marked, "p9", "Zed"),
              (MatchLineupSlot{bowler.id, 3, "Zed", QStringLiteral("p9"), false, std::nullopt}));

    // Bowlers of both teams are excluded, as nobody can hold two places in one match. For slot 1
    // of team A that leaves out p1, who holds it, and the absentee adds no id.
    const LeagueMatch m = matchWith({present(0), present(1), absent(2)}, {MatchLineupSlot::present("", "q0", 0)});
    EXPECT_EQ(replacementExclusions(m, QStringLiteral("A"), 1), (QSet<QString>{"p0", "q0"}))
        << "the bowler who holds that very slot stays a candidate";
    EXPECT_EQ(replacementExclusions(m, QStringLiteral("B"), 0), (QSet<QString>{"p0", "p1"}));
}
