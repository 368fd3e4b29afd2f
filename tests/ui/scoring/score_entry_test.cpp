/*
 * Checks how a press on a score sheet cell becomes a recorded ball, first through the selection
 * functions alone and then through clicks on the widgets. In the first part a cell or row gives a
 * target, resolve() joins the target with the match, and the result feeds both the pad's view and
 * the attempt to record. The second part opens a sheet in a ScoringRoot, presses cells and
 * buttons, and reads the match back to see what was stored. Rows, frames and games are indexes
 * from zero, while titles and bowler numbers count from one. The widgets react with a delay, so
 * each click is followed by a wait before the next step.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "l10n/app_localizations.h"
#include "screens/scoring/score_entry.h"
#include "widgets/app_buttons.h"
#include "widgets/dialogs.h"
#include "widgets/score_sheet/team_score_board.h"

#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const AppLocalizations& scoreEntryTexts()
{
    return AppL10n::l10n();
}

// The order is kept, so comparing the result with a list also checks the order in which the pad
// offers its outcomes.
QStringList labelsOf(const QList<ScoreOutcome>& outcomes)
{
    QStringList labels;
    for (const ScoreOutcome& outcome : outcomes)
        labels << outcome.label;
    return labels;
}

// What the pad offers for a ball that is not the last of the frame. The click tests build button
// names from the same labels, as in "outcome-Ringer 12".
const QStringList kSeven{"Ringer 12", "Ringer 9", "Split 12", "Split 9", "12", "9", "Miss"};

// The seven outcomes followed by "1" to "8", 15 in all, which is the button count expected for the
// last ball of a frame. The loop stops at 8 because "9" is already among the seven.
QStringList withCounts()
{
    QStringList all = kSeven;
    for (int n = 1; n <= 8; ++n)
        all << QString::number(n);
    return all;
}

// A team-1 lineup whose sixth place is an open slot without a bowler.
QList<MatchLineupSlot> withOpenSlot()
{
    // The five present bowlers fill positions 0 to 4, so the open slot takes position 5 and
    // completes a lineup of six. Its playerId is left unset, which is what makes it record
    // nothing.
    QList<MatchLineupSlot> lineup = presentSlots(1, 5);
    MatchLineupSlot open;
    open.id = QStringLiteral("open-slot-5");
    open.position = 5;
    open.label = QStringLiteral("Open");
    lineup << open;
    return lineup;
}

} // namespace

// The selection rules against matches in several states; the pad's view is
// what the user would be offered.
TEST(ScoreEntryRules, TargetsResolveAndPadOffers)
{
    const QString id = QStringLiteral("m1");
    ScoreSheetStore store(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}));
    // Frame 1 complete for team 1; in frame 2 row 0 has ball 1 only.
    for (int row = 0; row < 6; ++row)
        recordTurn(*store, id, kTeam1, row, 0, QStringLiteral("9"), QStringLiteral("Miss"));
    // Row 0 now has one ball in frame index 1 and the other rows have none, so the same match
    // serves the ball 1, ball 2 and both-balls cases below.
    recordBall(*store, id, kTeam1, 0, 1, QStringLiteral("12"));
    // This is a copy, so turns recorded later do not show in it until it is read from the store
    // again.
    LeagueMatch m = *store->matchById(id);

    // Index 1 is the frame titled "Frame 2": all six rows have a full turn in index 0, which moves
    // the team on.
    EXPECT_EQ(scoreentry::currentFrame(m, 0, kTeam1), 1);
    // Frame 5 is neither current nor bowled by the bowler: nothing.
    EXPECT_FALSE(scoreentry::cellTarget(m, 0, kTeam1, 2, 4).has_value());
    EXPECT_FALSE(scoreentry::cellTarget(m, 0, kTeam1, 6, 1).has_value()) << "past the lineup";
    EXPECT_FALSE(scoreentry::rowTarget(m, 0, kTeam1, 6).has_value());
    // A row names no frame, so the target takes the frame being bowled. The empty last field means
    // that no ball has been chosen for correction.
    EXPECT_EQ(scoreentry::rowTarget(m, 0, kTeam1, 3), (ScoreEntryTarget{kTeam1, 3, 1, std::nullopt}));
    // A frame the bowler already has a turn in opens.
    EXPECT_EQ(scoreentry::cellTarget(m, 0, kTeam1, 2, 0), (ScoreEntryTarget{kTeam1, 2, 0, std::nullopt}));

    // The match is captured by reference, so when m is read again further down this lambda
    // resolves against the new state without being rebuilt.
    auto resolve = [&](const ScoreEntryTarget& target) { return scoreentry::resolve(*store, m, 0, target); };
    // One ball in, the others of the frame not done: ball 2 without counts.
    const auto second = resolve({kTeam1, 0, 1, std::nullopt});
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isSecondBall);
    EXPECT_FALSE(second->isLastBall);
    const ScorePadView pad = ScorePadView::from(*second, scoreEntryTexts());
    // Row 0 is shown as bowler 11 and frame index 1 as Frame 2; Ball 2 follows from the one ball
    // already recorded.
    EXPECT_EQ(pad.title, QStringLiteral("First11 - Frame 2 - Ball 2"));
    EXPECT_EQ(pad.teamName, QStringLiteral("Pin Pals"));
    EXPECT_EQ(labelsOf(pad.outcomes), kSeven);
    EXPECT_TRUE(pad.clearBall1Enabled);
    EXPECT_FALSE(pad.clearBall2Enabled);
    // A bowler without a ball: ball 1.
    const auto first = resolve({kTeam1, 1, 1, std::nullopt});
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isSecondBall);
    EXPECT_EQ(ScorePadView::from(*first, scoreEntryTexts()).title, QStringLiteral("First12 - Frame 2 - Ball 1"));
    // Gone frames, rows and games resolve to nothing.
    EXPECT_FALSE(resolve({kTeam1, 0, 6, std::nullopt}));
    // The lineup has rows 0 to 5, so row 7 does not exist. Just above, frame 6 fails in the same
    // way, because a game's frames end at index 5.
    EXPECT_FALSE(resolve({kTeam1, 7, 0, std::nullopt}));
    EXPECT_FALSE(scoreentry::resolve(*store, m, 3, ScoreEntryTarget{kTeam1, 0, 0, std::nullopt}));

    // Both balls in: the question first; a ball-2 correction has no counts.
    const auto both = resolve({kTeam1, 2, 0, std::nullopt});
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->needsBallChoice());
    // The last field carries the answer to the question. It decides the ball even though both are
    // recorded, so needsBallChoice() matters only while the field is empty.
    const auto ball2 = resolve({kTeam1, 2, 0, 2});
    EXPECT_TRUE(ball2->isSecondBall);
    EXPECT_FALSE(ball2->isLastBall);
    EXPECT_EQ(labelsOf(ScorePadView::from(*ball2, scoreEntryTexts()).outcomes), kSeven);
    // Correcting ball 1 keeps the old second mark.
    const auto ball1 = resolve({kTeam1, 2, 0, 1});
    EXPECT_FALSE(ball1->isSecondBall);
    // The frame held "9" and "Miss". Replacing ball 1 with "Ringer 12" gives the marks "R12" and
    // "-", and row 2 belongs to bowler 3.
    const std::optional<BowlerAttempt> corrected =
        scoreentry::attemptFor(*ball1, outcomeLabelled(QStringLiteral("Ringer 12")));
    ASSERT_TRUE(corrected);
    EXPECT_EQ(*corrected, attemptFromMarks(QStringLiteral("R12"), QStringLiteral("-"), bowlerId(1, 3)));

    // Every other present bowler done: the counts are offered too.
    for (int row = 1; row < 6; ++row)
        recordTurn(*store, id, kTeam1, row, 1, QStringLiteral("9"), QStringLiteral("Miss"));
    // Without this fresh copy, resolve() would still see rows 1 to 5 without a turn in this frame
    // and would not report the last ball.
    m = *store->matchById(id);
    const auto last = resolve({kTeam1, 0, 1, std::nullopt});
    EXPECT_TRUE(last->isLastBall);
    EXPECT_EQ(labelsOf(ScorePadView::from(*last, scoreEntryTexts()).outcomes), withCounts());
    // A count is a valid second ball only here, so the attempt must equal the one the second-ball
    // builder makes from the same label.
    EXPECT_EQ(*scoreentry::attemptFor(*last, outcomeLabelled(QStringLiteral("3"))),
              buildSecondBallAttempt(bowlerId(1, 1), outcomeLabelled(QStringLiteral("3"))));
}

TEST(ScoreEntryRules, AbsentAndOpenSlots)
{
    const QString id = QStringLiteral("m-abs");
    QList<MatchLineupSlot> team1 = presentSlots(1, 5) << MatchLineupSlot::absent(5, 120);
    ScoreSheetStore store(clubWith(matchClubSnapshot(),
                                   {liveMatch(id, 1, team1), liveMatch(QStringLiteral("m-open"), 1, withOpenSlot())}));
    // The store fills the absent row once the others are done.
    for (int row = 0; row < 5; ++row)
        recordTurn(*store, id, kTeam1, row, 0, QStringLiteral("9"), QStringLiteral("Miss"));
    const LeagueMatch m = *store->matchById(id);
    // Only five turns were recorded, yet the team is already in frame index 1, because the absent
    // row no longer holds the frame open.
    ASSERT_EQ(scoreentry::currentFrame(m, 0, kTeam1), 1);
    // Any cell of the absent bowler targets the frame being bowled.
    const auto target = scoreentry::cellTarget(m, 0, kTeam1, 5, 4);
    // The press was on frame index 4 but the target says 1. The same cell column gave nothing for
    // a present bowler in the test above, since only an absent row is redirected to the current
    // frame.
    EXPECT_EQ(target, (ScoreEntryTarget{kTeam1, 5, 1, std::nullopt}));
    const auto absent = scoreentry::resolve(*store, m, 0, target);
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->isAbsent);
    EXPECT_FALSE(absent->isSecondBall);
    const ScorePadView pad = ScorePadView::from(*absent, scoreEntryTexts());
    EXPECT_TRUE(pad.absent);
    EXPECT_EQ(pad.title, store->lineupSlotLabel(m, kTeam1, 5) + QStringLiteral(" - Replace Before Frame 2"));
    EXPECT_TRUE(pad.outcomes.isEmpty());

    // An open slot without a bowler records nothing.
    const LeagueMatch open = *store->matchById(QStringLiteral("m-open"));
    const auto slot = scoreentry::resolve(*store, open, 0, ScoreEntryTarget{kTeam1, 5, 0, std::nullopt});
    // The slot still resolves, so a pad can open for it. The missing player only stops
    // attemptFor(), and callers must be ready for its empty result.
    ASSERT_TRUE(slot);
    EXPECT_FALSE(slot->playerId.has_value());
    EXPECT_FALSE(scoreentry::attemptFor(*slot, outcomeLabelled(QStringLiteral("9"))).has_value());

    // End Frame counts the spots without a complete turn.
    EXPECT_EQ(scoreentry::endFrameCheck(m, 0, kTeam1).openSpots, 6) << "frame 2 is untouched";
    // Nothing has been bowled in this match, so its first frame has five present bowlers and the
    // open slot to count, which makes six. The absent row counts in the same way in the match
    // above.
    EXPECT_EQ(scoreentry::endFrameCheck(open, 0, kTeam1).openSpots, 6);
}

// Frame 1 of both lanes clicked through as a scorer would: the store's
// attempts are the oracle.
TEST(ScorePad, ClickThroughFrameOneOnBothLanes)
{
    const QString id = QStringLiteral("m1");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.openSheet(id);
    // Both lists are indexed by row. Together they use all seven outcomes, and the final "3" is a
    // count, which is only offered because row 5 bowls the team's last ball.
    const QStringList firsts{"Ringer 12", "9", "Split 9", "12", "Miss", "Ringer 9"};
    const QStringList seconds{"12", "Miss", "9", "Split 12", "9", "3"};
    bool shotPad = false;
    for (const QString& team : {kTeam1, kTeam2}) {
        ScoreSheetGrid* grid = gridOf(sheet, team);
        ASSERT_TRUE(grid);
        for (int row = 0; row < 6; ++row) {
            for (int ball = 1; ball <= 2; ++ball) {
                // The same cell is pressed for both balls. With one ball stored the pad goes
                // straight to ball 2, and no question appears because the frame is not yet
                // complete.
                ASSERT_TRUE(pressCell(grid, cellKey(team, row, 0))) << row;
                ASSERT_EVENTUALLY(root.pad());
                ScorePad* pad = root.pad();
                const QString expected = QStringLiteral(" - Frame 1 - Ball ") + QString::number(ball);
                EXPECT_TRUE(pad->titleLabel()->text().endsWith(expected)) << pad->titleLabel()->text().toStdString();
                // Counts only for the frame's very last ball.
                const bool last = row == 5 && ball == 2;
                EXPECT_EQ(pad->outcomeButtons().size(), last ? 15 : 7) << team.toStdString() << row << ball;
                if (!shotPad && team == kTeam2 && row == 5 && ball == 2) {
                    shootWindow(root, QStringLiteral("score_pad_last_ball.png"));
                    shotPad = true;
                }
                const QString label = (ball == 1 ? firsts : seconds)[row];
                ASSERT_TRUE(clickNamed(pad, QStringLiteral("outcome-") + label)) << label.toStdString();
                // The pad must be gone before the next press, or the wait for a pad at the top of
                // the loop could be met by the old one.
                ASSERT_EVENTUALLY(!root.pad());
                // The highlight stays on the cell just scored.
                ASSERT_EVENTUALLY(sheet->selectedTarget() == (ScoreEntryTarget{team, row, 0, std::nullopt}));
            }
        }
    }
    const LeagueMatch m = root.match(id);
    for (const QString& team : {kTeam1, kTeam2}) {
        for (int row = 0; row < 6; ++row) {
            const BowlerAttempt* attempt = attemptAt(m, team, row, 0);
            ASSERT_TRUE(attempt) << row;
            EXPECT_EQ(attempt->ballsRecorded, 2);
            // The store keeps marks and not labels, for example "R12" for "Ringer 12", so the
            // expected label is converted before comparing.
            EXPECT_EQ(attempt->ball1Result, outcomeLabelled(firsts[row]).mark()) << row;
            EXPECT_EQ(attempt->bowlerId, bowlerId(team == kTeam1 ? 1 : 2, row + 1));
        }
        EXPECT_EQ(attemptAt(m, team, 5, 0)->ball2Result, QStringLiteral("3"));
    }
    EXPECT_TRUE(root.notices->shown().isEmpty()) << "scoring shows no notices";
}

TEST(ScorePad, CorrectionsClearingAndTheQuestion)
{
    const QString id = QStringLiteral("m1");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}));
    // A full turn is stored before the sheet opens, so the very first press finds both balls in
    // and must ask which one is meant.
    recordTurn(root.store(), id, kTeam1, 0, 0, QStringLiteral("9"), QStringLiteral("12"));
    GameScoringScreen* sheet = root.openSheet(id);
    ScoreSheetGrid* grid = gridOf(sheet, kTeam1);

    // Both balls in: which one? Cancel ends it.
    ASSERT_TRUE(pressCell(grid, cellKey(kTeam1, 0, 0)));
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    EXPECT_EQ(root.top<DialogPanel>()->titleLabel()->text(), QStringLiteral("Correct which ball?"));
    EXPECT_EQ(root.top<DialogPanel>()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("Choose the ball you want to correct for this frame."));
    shootWindow(root, QStringLiteral("correct_which_ball.png"));
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("cancelButton")));
    // Pending work is run before looking, so a pad that Cancel opened with a delay would still be
    // caught.
    runPending();
    EXPECT_FALSE(root.pad());

    // Ball 1 corrected: the second mark stays.
    ASSERT_TRUE(pressCell(grid, cellKey(kTeam1, 0, 0)));
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("ball1Button")));
    ASSERT_EVENTUALLY(root.pad());
    EXPECT_EQ(root.pad()->titleLabel()->text(), QStringLiteral("First11 - Frame 1 - Ball 1"));
    // The choice is part of the selected target only while the correction is open. After the
    // outcome is recorded the target is expected to be empty in that field again.
    EXPECT_EQ(sheet->selectedTarget()->ballChoice, 1);
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("outcome-Ringer 12")));
    ASSERT_EVENTUALLY(attemptAt(root.match(id), kTeam1, 0, 0)->ball1Result == QStringLiteral("R12"));
    EXPECT_EQ(*attemptAt(root.match(id), kTeam1, 0, 0),
              attemptFromMarks(QStringLiteral("R12"), QStringLiteral("12"), bowlerId(1, 1)));
    ASSERT_EVENTUALLY(sheet->selectedTarget() == (ScoreEntryTarget{kTeam1, 0, 0, std::nullopt}));

    // Ball 2 corrected: no counts, although every other bowler is pending.
    ASSERT_TRUE(pressCell(grid, cellKey(kTeam1, 0, 0)));
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("ball2Button")));
    ASSERT_EVENTUALLY(root.pad());
    EXPECT_EQ(root.pad()->outcomeButtons().size(), 7);

    // Clear Ball 1 with ball 2 in: refused, the pad stays.
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("clearBall1")));
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    EXPECT_EQ(root.top<DialogPanel>()->titleLabel()->text(), QStringLiteral("Cannot clear Ball 1"));
    EXPECT_EQ(root.top<DialogPanel>()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("Ball 2 is already recorded. Clear Ball 2 first."));
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("okButton")));
    // The refusal closes only its own dialog, so the user is back at the pad and can clear ball 2
    // from there.
    ASSERT_EVENTUALLY(root.pad());
    EXPECT_EQ(attemptAt(root.match(id), kTeam1, 0, 0)->ballsRecorded, 2) << "nothing changed";

    // Clear Ball 2, then Ball 1.
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("clearBall2")));
    ASSERT_EVENTUALLY(!root.pad());
    ASSERT_EVENTUALLY(attemptAt(root.match(id), kTeam1, 0, 0)->ball2Result.isEmpty());
    ASSERT_TRUE(pressCell(grid, cellKey(kTeam1, 0, 0)));
    // With ball 2 cleared one ball is left, so the press leads directly to the pad for ball 2 and
    // not to the question.
    ASSERT_EVENTUALLY(root.pad());
    EXPECT_TRUE(root.pad()->titleLabel()->text().endsWith(QStringLiteral("Ball 2")));
    EXPECT_FALSE(root.pad()->findChild<QAbstractButton*>(QStringLiteral("clearBall2"))->isEnabled());
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("clearBall1")));
    ASSERT_EVENTUALLY(!root.pad());
    // An attempt that has been removed and one kept with an empty first ball both count as
    // cleared. The pointer is tested first, so a missing attempt is not dereferenced.
    ASSERT_EVENTUALLY(!attemptAt(root.match(id), kTeam1, 0, 0)
                      || attemptAt(root.match(id), kTeam1, 0, 0)->ball1Result.isEmpty());

    // Frame 5 of a bowler while frame 1 is being bowled: nothing opens.
    ASSERT_TRUE(pressCell(grid, cellKey(kTeam1, 2, 4)));
    runPending();
    // The press gives no target, so neither a pad nor a dialog may be open after the pending work
    // has run.
    EXPECT_EQ(root.overlay()->openCount(), 0);
    EXPECT_TRUE(root.notices->shown().isEmpty());
}

TEST(ScorePad, AbsenceAndReplacement)
{
    const QString id = QStringLiteral("m1");
    AppSnapshot club = clubWith(matchClubSnapshot(), {liveMatch(id, 1)});
    ScoringRoot root(club);
    GameScoringScreen* sheet = root.openSheet(id);
    ScoreSheetGrid* grid = gridOf(sheet, kTeam1);

    // Mark Absent from the pad.
    ASSERT_TRUE(pressCell(grid, cellKey(kTeam1, 1, 0)));
    ASSERT_EVENTUALLY(root.pad());
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("markAbsent")));
    ASSERT_EVENTUALLY(root.match(id).team1LineupSlots[1].isAbsent);

    // Any cell of the absent bowler: the replacement pad for the frame being bowled.
    ASSERT_TRUE(pressCell(grid, cellKey(kTeam1, 1, 3)));
    ASSERT_EVENTUALLY(root.pad());
    EXPECT_TRUE(root.pad()->view().absent);
    // The press was on frame index 3, but nothing has been bowled yet, so the replacement applies
    // from Frame 1.
    EXPECT_TRUE(root.pad()->titleLabel()->text().endsWith(QStringLiteral(" - Replace Before Frame 1")));
    EXPECT_TRUE(root.pad()->outcomeButtons().isEmpty());
    shootWindow(root, QStringLiteral("score_pad_absent.png"));
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("replaceAbsentBowler")));
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    DialogPanel* list = root.top<DialogPanel>();
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("Replace Absent Bowler"));
    // Read before the choice is made, because the swap changes who is available. The button
    // "choice0" stands for the first entry of this list.
    const QList<Player> candidates = root.store().availableReplacementPlayersForMatch(root.match(id), kTeam1, 1);
    ASSERT_FALSE(candidates.isEmpty());
    shootWindow(root, QStringLiteral("replace_absent_list.png"));
    ASSERT_TRUE(clickNamed(list, QStringLiteral("choice0")));
    // Choosing a bowler has to close the list and the pad beneath it, so the overlay count must
    // fall to zero.
    ASSERT_EVENTUALLY(!root.pad() && root.overlay()->openCount() == 0);
    ASSERT_EVENTUALLY(root.match(id).team1LineupSlots[1].playerId == candidates[0].id);
    EXPECT_FALSE(root.match(id).team1LineupSlots[1].isAbsent);
}

TEST(ScorePad, NoReplacementCandidatesGiveTheNotice)
{
    const QString id = QStringLiteral("m1");
    QList<MatchLineupSlot> team1 = presentSlots(1, 5) << MatchLineupSlot::absent(5, 120);
    AppSnapshot club = clubWith(matchClubSnapshot(), {liveMatch(id, 1, team1)});
    // Team 1's two bowlers outside the lineup are inactive: nobody is left.
    for (int n : {6, 7})
        club.players.at(bowlerId(1, n)).isActive = false;
    // Built only after the two bowlers have been made inactive, so that the store starts without
    // any candidate for the absent slot.
    ScoringRoot root(club);
    ASSERT_TRUE(root.store().availableReplacementPlayersForMatch(root.match(id), kTeam1, 5).isEmpty());
    GameScoringScreen* sheet = root.openSheet(id);
    ASSERT_TRUE(pressCell(gridOf(sheet, kTeam1), cellKey(kTeam1, 5, 0)));
    ASSERT_EVENTUALLY(root.pad());
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("replaceAbsentBowler")));
    ASSERT_EVENTUALLY(
        root.notices->contains(QStringLiteral("No eligible replacement bowlers are available for that slot.")));
    ASSERT_EVENTUALLY(!root.pad());
}

TEST(ScorePad, OpenSlotRecordsNothing)
{
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(QStringLiteral("m-open"), 1, withOpenSlot())}));
    GameScoringScreen* sheet = root.openSheet(QStringLiteral("m-open"));
    // This copy is taken before the press and compared with the game sets at the end, so a change
    // anywhere in them would fail the test and not only one in the pressed cell.
    const LeagueMatch before = root.match(QStringLiteral("m-open"));
    ASSERT_TRUE(pressCell(gridOf(sheet, kTeam1), cellKey(kTeam1, 5, 0)));
    ASSERT_EVENTUALLY(root.pad());
    ASSERT_TRUE(clickNamed(root.pad(), QStringLiteral("outcome-9")));
    ASSERT_EVENTUALLY(!root.pad());
    // The pad closes whether or not anything was recorded, so a late write gets its chance to run
    // before the comparison.
    runPending();
    EXPECT_EQ(root.match(QStringLiteral("m-open")).gameSets, before.gameSets);
}

TEST(ScorePad, EndFrameAsksOnlyWithOpenSpots)
{
    const QString id = QStringLiteral("m1");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}));
    for (int row = 0; row < 5; ++row)
        recordTurn(root.store(), id, kTeam1, row, 0, QStringLiteral("9"), QStringLiteral("Miss"));
    GameScoringScreen* sheet = root.openSheet(id);
    TeamScoreBoard* board = sheet->boards()[0];
    // The test relies on the order of the boards: index 0 is checked to be team 1, and index 1 is
    // used for team 2 further down.
    ASSERT_EQ(board->property("teamId").toString(), kTeam1);

    // 5 of 6: the question; Cancel keeps the frame.
    QTest::mouseClick(board->endFrameButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    EXPECT_EQ(root.top<DialogPanel>()->titleLabel()->text(), QStringLiteral("End Frame Early?"));
    EXPECT_EQ(root.top<DialogPanel>()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("This team still has 1 open lineup spot(s) in Frame 1. End the frame anyway?"));
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("cancelButton")));
    runPending();
    // Cancel leaves the team in frame index 0. The same button then asks again, and confirming
    // moves it to index 1 although row 5 has no turn.
    EXPECT_EQ(scoreentry::currentFrame(root.match(id), 0, kTeam1), 0);
    QTest::mouseClick(board->endFrameButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(scoreentry::currentFrame(root.match(id), 0, kTeam1) == 1);

    // Every spot of the frame done (the last frame: the frame being bowled
    // stays there): ended without a question.
    for (int frame = 0; frame < 6; ++frame)
        for (int row = 0; row < 6; ++row)
            recordTurn(root.store(), id, kTeam2, row, frame, QStringLiteral("9"), QStringLiteral("Miss"));
    ASSERT_EQ(scoreentry::endFrameCheck(root.match(id), 0, kTeam2).openSpots, 0);
    QTest::mouseClick(sheet->boards()[1]->endFrameButton(), Qt::LeftButton);
    runPending();
    EXPECT_EQ(root.overlay()->openCount(), 0);
    // Index 5 is the last frame, so there is no later one to move to and the team stays there even
    // with every spot complete.
    EXPECT_EQ(scoreentry::currentFrame(root.match(id), 0, kTeam2), 5);
}
