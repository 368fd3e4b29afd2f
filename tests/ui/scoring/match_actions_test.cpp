/*
 * Drives the scoring sheet's footer with mouse clicks and checks what comes of it in the stored
 * match, the footer itself and the page stack. Each test builds a root around a club with one
 * match, opens the sheet and finds buttons by object name. A click's effects may arrive later
 * through the event loop, so the tests wait for a result before they read on. Where nothing should
 * happen there is no result to wait for, so they run the pending events first and then check that
 * the state is unchanged.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

#include "screens/scoring/history_match_detail_screen.h"
#include "screens/scoring/reorder_sheet.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"
#include "widgets/dialogs.h"
#include "widgets/reorderable_list.h"

#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Lists the buttons in the order `findChildren` returns them, and the expected lists depend on
// that order. `isHidden` is true only for a button hidden itself, so the result does not depend on
// whether the window around it is on screen.
QStringList footerItems(GameScoringScreen* sheet)
{
    QStringList names;
    for (QAbstractButton* item : sheet->footerBar()->findChildren<QAbstractButton*>())
        if (!item->isHidden())
            names << item->objectName();
    return names;
}

// Returns null when the footer has no such button, which lets a wait use the result as its
// condition. Unlike `footerItems`, it also finds a hidden button.
QAbstractButton* footerItem(GameScoringScreen* sheet, const QString& name)
{
    return sheet->footerBar()->findChild<QAbstractButton*>(name);
}

// A slot without a bowler is listed by its own id, so the list keeps one entry per slot and
// positions can be compared.
QStringList lineupIds(const LeagueMatch& match, const QString& teamId)
{
    QStringList ids;
    for (const MatchLineupSlot& slot : match.lineupSlotsForTeam(teamId))
        ids << slot.playerId.value_or(slot.id);
    return ids;
}

} // namespace

TEST(MatchActions, FooterFollowsTheMatch)
{
    const QString id = QStringLiteral("m2");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 2)}));
    GameScoringScreen* sheet = root.openSheet(id);
    EXPECT_EQ(footerItems(sheet),
              (QStringList{"reorder", "gameChip-0", "gameChip-1", "addGame", "finalizeMatch", "exitScoring"}));
    EXPECT_EQ(footerItem(sheet, QStringLiteral("finalizeMatch"))->text(), QStringLiteral("Finalize Match"));
    EXPECT_TRUE(footerItem(sheet, QStringLiteral("gameChip-0"))->isChecked());
    shootWindow(root, QStringLiteral("footer_two_games.png"));

    // 2 -> 3 games: "Add Game" goes, the shown game stays.
    QTest::mouseClick(footerItem(sheet, QStringLiteral("addGame")), Qt::LeftButton);
    // The stored match is checked first and the new chip after it, because the footer may follow
    // the store with a delay.
    ASSERT_EVENTUALLY(root.match(id).gameSets.size() == 3);
    ASSERT_EVENTUALLY(footerItem(sheet, QStringLiteral("gameChip-2")));
    EXPECT_FALSE(footerItems(sheet).contains(QStringLiteral("addGame")));
    EXPECT_EQ(sheet->selectedGameIndex(), 0);
    // A game chip shows its game.
    QTest::mouseClick(footerItem(sheet, QStringLiteral("gameChip-1")), Qt::LeftButton);
    ASSERT_EVENTUALLY(sheet->selectedGameIndex() == 1);
    // The chip is tested for null before it is read, since this condition runs repeatedly while
    // the footer may be changing.
    ASSERT_EVENTUALLY(footerItem(sheet, QStringLiteral("gameChip-1"))
                      && footerItem(sheet, QStringLiteral("gameChip-1"))->isChecked());

    // One ball anywhere: "Reorder" goes.
    recordBall(root.store(), id, kTeam2, 0, 0, QStringLiteral("9"), 2);
    ASSERT_EVENTUALLY(!footerItems(sheet).contains(QStringLiteral("reorder")));
    // An action that failed could show a notice, so an empty list backs up the checks above.
    EXPECT_TRUE(root.notices->shown().isEmpty());
}

TEST(MatchActions, CompletedMatchShowsFinalizedAndNoEditing)
{
    // The match is already completed before the sheet opens, so this covers the state on opening
    // and not the change made by finalizing.
    LeagueMatch done = liveMatch(QStringLiteral("m-done"), 2);
    done.status = MatchStatus::completed;
    done.completedAt = QStringLiteral("2026-03-03T21:00:00.000");
    ScoringRoot root(clubWith(matchClubSnapshot(), {done}));
    GameScoringScreen* sheet = root.openSheet(done.id);
    // Two games and no recorded ball would offer both "reorder" and "addGame" in a live match, as
    // the test above shows. Only the completed status removes them here, while the chips stay
    // usable for looking at the games.
    EXPECT_EQ(footerItems(sheet), (QStringList{"gameChip-0", "gameChip-1", "finalizeMatch", "exitScoring"}));
    QAbstractButton* finalize = footerItem(sheet, QStringLiteral("finalizeMatch"));
    EXPECT_EQ(finalize->text(), QStringLiteral("Match Finalized"));
    EXPECT_FALSE(finalize->isEnabled());
    EXPECT_FALSE(sheet->recapOpened()) << "opened finished: kept for review";
}

TEST(MatchActions, ReorderSheetSendsTheWholeLineup)
{
    const QString id = QStringLiteral("m1");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}));
    GameScoringScreen* sheet = root.openSheet(id);
    QTest::mouseClick(footerItem(sheet, QStringLiteral("reorder")), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.top<LineupReorderSheet>());
    LineupReorderSheet* reorder = root.top<LineupReorderSheet>();
    EXPECT_EQ(reorder->findChild<QLabel*>(QStringLiteral("reorderSheetTitle"))->text(),
              QStringLiteral("Reorder Lineup"));
    EXPECT_EQ(reorder->findChild<QLabel*>(QStringLiteral("reorderSheetHint"))->text(),
              QStringLiteral("Drag and drop to reorder. Lineup order locks once any scoring starts."));
    ASSERT_EQ(reorder->cards().size(), 2);
    TeamLineupReorderCard* card = reorder->cards()[0];
    ASSERT_TRUE(card->findChild<QWidget*>(QStringLiteral("reorder-team-1-P0101")));
    EXPECT_EQ(card->list()->row(0)->findChild<QLabel*>(QStringLiteral("reorderEntrySubtitle"))->text(),
              QStringLiteral("Slot 1"));
    shootWindow(root, QStringLiteral("reorder_sheet.png"));

    // The first of six to the end: 2, 3, 4, 5, 6, 1.
    ASSERT_TRUE(card->list()->moveRow(0, 5));
    const QStringList expected{bowlerId(1, 2), bowlerId(1, 3), bowlerId(1, 4),
                               bowlerId(1, 5), bowlerId(1, 6), bowlerId(1, 1)};
    // The new order reaches the store on the move itself, before "Done" is clicked further down.
    ASSERT_EVENTUALLY(lineupIds(root.match(id), kTeam1) == expected);
    // The row keeps its bowler's object name as it moves, while its subtitle follows the position
    // and changes from "Slot 1" to "Slot 6".
    EXPECT_EQ(card->list()->row(5)->objectName(), QStringLiteral("reorder-team-1-P0101"));
    EXPECT_EQ(card->list()->row(5)->findChild<QLabel*>(QStringLiteral("reorderEntrySubtitle"))->text(),
              QStringLiteral("Slot 6"));
    // The other team is untouched.
    EXPECT_EQ(lineupIds(root.match(id), kTeam2).first(), bowlerId(2, 1));

    ASSERT_TRUE(clickNamed(reorder, QStringLiteral("reorderSheetDone")));
    ASSERT_EVENTUALLY(root.overlay()->openCount() == 0);
    // The sheet shows the new order.
    ASSERT_EVENTUALLY(gridOf(sheet, kTeam1)->model().rows[0].name.name == QStringLiteral("First12"));
}

TEST(MatchActions, ExitPopsOrGoesHome)
{
    const QString id = QStringLiteral("m1");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}));
    // Kept so that the exit can be shown to return to this very page and not to a new one of the
    // same kind.
    QWidget* below = root.navigator()->currentPage();
    GameScoringScreen* sheet = root.openSheet(id);
    ASSERT_EQ(root.navigator()->depth(), 2);
    QTest::mouseClick(footerItem(sheet, QStringLiteral("exitScoring")), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.navigator()->depth() == 1);
    EXPECT_EQ(root.navigator()->currentPage(), below);

    // The sheet as the only page: home, nothing left below.
    auto* only = new GameScoringScreen(root.app->context(), id, 0);
    // With the sheet as the only page there is nothing to pop, so the exit has to take the home
    // route instead. The depth of 1 at the end shows that home replaced the sheet and was not put
    // on top of it.
    root.navigator()->replaceAll(only);
    ASSERT_EVENTUALLY(only->isVisible());
    QTest::mouseClick(footerItem(only, QStringLiteral("exitScoring")), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.navigator()->currentRouteName() == AppRoutes::home);
    EXPECT_EQ(root.navigator()->depth(), 1);
}

TEST(MatchActions, FinalizeOpensTheSummaryOnce)
{
    const QString id = QStringLiteral("m1");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}));
    QWidget* below = root.navigator()->currentPage();
    GameScoringScreen* sheet = root.openSheet(id);
    // The spy is attached before the first click, so its count covers the cancelled attempt, the
    // confirmed one and the extra store notice.
    QSignalSpy summary(sheet, &GameScoringScreen::summaryRequested);

    // Cancel keeps the match open.
    QTest::mouseClick(footerItem(sheet, QStringLiteral("finalizeMatch")), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    EXPECT_EQ(root.top<DialogPanel>()->titleLabel()->text(), QStringLiteral("Finalize Match?"));
    EXPECT_EQ(root.top<DialogPanel>()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("Finalize this match now? You can still review the scorecard afterward, but live "
                             "scoring will be locked."));
    shootWindow(root, QStringLiteral("finalize_question.png"));
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("cancelButton")));
    // Cancelling gives no result to wait for, so pending work runs first. A wrongly started
    // finalize then has a chance to show in the status.
    runPending();
    EXPECT_EQ(root.match(id).status, MatchStatus::inProgress);

    QTest::mouseClick(footerItem(sheet, QStringLiteral("finalizeMatch")), Qt::LeftButton);
    ASSERT_EVENTUALLY(root.top<DialogPanel>());
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(qobject_cast<HistoryMatchDetailScreen*>(root.navigator()->currentPage()));
    EXPECT_EQ(root.match(id).status, MatchStatus::completed);
    EXPECT_EQ(summary.size(), 1);
    // The summary took the sheet's place: back goes to the page below it.
    EXPECT_EQ(root.navigator()->depth(), 2);
    EXPECT_EQ(root.navigator()->pages().first(), below);
    // A second completion notice opens nothing more.
    emit root.store().changed();
    runPending();
    EXPECT_EQ(root.navigator()->depth(), 2);
    EXPECT_EQ(summary.size(), 1);
}
