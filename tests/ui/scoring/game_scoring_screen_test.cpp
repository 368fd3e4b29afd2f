/*
 * Tests the score sheet at two levels: the ScoreSheetView that from() computes from a store, a
 * match id and a ScoreSheetState, and the GameScoringScreen widget that shows it. Each test builds
 * a ScoreSheetStore from a club snapshot and its matches, where the device mode and lane
 * assignment decide what may be seen or edited. Screen tests open a sheet with showSheet(), then
 * change the store or click, and let events run before they look, because refreshes arrive later.
 * Bowler, frame and game indices count from 0, while the displayed texts count from 1.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include "l10n/app_localizations.h"
#include "l10n/score_sheet_texts.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/host_link_indicator.h"
#include "widgets/score_sheet/team_score_board.h"

#include "ui/scoring/score_sheet_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const AppLocalizations& gameScoringScreenTexts()
{
    return AppL10n::l10n();
}

// A single-lane match on pair 2 with team 2 bowling on lane 3 and team 1 on lane 4.
LeagueMatch gameScoringScreenLaneThreeMatch()
{
    // The 2 after the lineups is the lane pair, which covers lanes 3 and 4.
    LeagueMatch m =
        liveMatch(QStringLiteral("m-single"), 1, presentSlots(1), presentSlots(2), 2, ScorecardMode::single);
    m.scoringLaneNumber = 3;
    // Team 1 is listed first but sits on the even lane, so list order and lane order disagree. A
    // view that merely kept the list order would put the teams the wrong way round and fail the
    // tests below.
    m.gameSets[0].teamScores = {TeamGameScore::empty(LaneSide::even, kTeam1),
                                TeamGameScore::empty(LaneSide::odd, kTeam2)};
    return m;
}

} // namespace

// Covers which page a match leads to, then the texts of an ordinary sheet. The tablet is assigned
// to pair 1 with lanes 1 and 2, and the three matches differ in just what decides the page:
// playable, without games, and on pair 4.
TEST(ScoreSheetView, PagesFlagsAndTexts)
{
    LeagueMatch noGames = liveMatch(QStringLiteral("m-empty"), 1);
    noGames.gameSets.clear();
    LeagueMatch farPair = liveMatch(QStringLiteral("m-far"), 1, presentSlots(1), presentSlots(2), 4);
    ScoreSheetStore tablet(clubWith(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper,
                                                      QStringLiteral("device-tablet"), {1}, {1, 2}),
                                    {liveMatch(QStringLiteral("m1"), 2), noGames, farPair}));
    // The state defaults to an empty one, so the page checks need only an id.
    auto view = [&](const QString& id, ScoreSheetState state = {}) {
        return ScoreSheetView::from(*tablet, id, state, gameScoringScreenTexts());
    };
    EXPECT_EQ(view(QStringLiteral("nope")).page, ScoreSheetView::Page::notFound);
    // A match that exists but has no games has nothing to show, so it gets the same page as an
    // unknown id.
    EXPECT_EQ(view(QStringLiteral("m-empty")).page, ScoreSheetView::Page::notFound);
    // Pair 4 lies outside the tablet's pair 1, so the match is found but may not be opened.
    EXPECT_EQ(view(QStringLiteral("m-far")).page, ScoreSheetView::Page::restricted);

    const ScoreSheetView live = view(QStringLiteral("m1"), {.selectedGameIndex = 5});
    ASSERT_EQ(live.page, ScoreSheetView::Page::sheet);
    EXPECT_EQ(live.gameIndex, 1) << "clamped to the last game";
    EXPECT_FALSE(live.locked);
    EXPECT_FALSE(live.singleLaneMode);
    EXPECT_EQ(live.title, QStringLiteral("Lakeside Lanes | Tuesday Night (2026)"));
    EXPECT_EQ(live.subtitle, QStringLiteral("Lanes 1-2 \u2022 Local only"));
    EXPECT_EQ(live.orderedTeamIds, (QStringList{kTeam1, kTeam2}));
    ASSERT_EQ(live.boards.size(), 2);
    EXPECT_EQ(live.boards[0].board.bandTitle, QStringLiteral("Lane 1 \u2022 Pin Pals"));
    EXPECT_EQ(live.boards[1].board.bandTitle, QStringLiteral("Lane 2 \u2022 Alley Cats"));
    EXPECT_EQ(live.boards[0].board.activeFrameText, QStringLiteral("Active Frame 1"));
    EXPECT_EQ(live.activityDetail, QStringLiteral("m1"));
    // The next test sees this flag turn true once a ball is recorded in a match with an absent
    // bowler.
    EXPECT_FALSE(live.wantsAutoAbsent) << "nothing recorded yet";

    // The limit is two grid columns of 684 and the gap of 12 between them: 684 + 12 + 684 = 1380.
    EXPECT_FALSE(ScoreSheetView::boardsSideBySide(1379));
    EXPECT_TRUE(ScoreSheetView::boardsSideBySide(1380));
}

// Checks how the number of grid rows follows the lineup: eight slots give eight rows, while four
// bowlers are padded to six. The summary columns of the same rows run by frame and not by bowler,
// which is easy to mix up when changing the grid.
TEST(ScoreSheetView, GridRowsFollowTheLineup)
{
    // Team 1 has seven present bowlers and an absent one in slot 7 with an absentee score of 120.
    // Team 2 has four present bowlers.
    ScoreSheetStore store(clubWith(
        matchClubSnapshot(), {liveMatch(QStringLiteral("m8"), 1, presentSlots(1, 7) << MatchLineupSlot::absent(7, 120),
                                        presentSlots(2, 4))}));
    // One ball for the first bowler in frame 1: R9 is worth 9 points and counts as one ringer, as
    // the checks below show.
    recordBall(*store, QStringLiteral("m8"), kTeam1, 0, 0, QStringLiteral("R9"));
    const ScoreSheetView view = ScoreSheetView::from(*store, QStringLiteral("m8"), {}, gameScoringScreenTexts());
    ASSERT_EQ(view.boards.size(), 2);
    const ScoreGridModel& eight = view.boards[0].board.grid;
    ASSERT_EQ(eight.rows.size(), 8);
    EXPECT_EQ(eight.metrics.totalWidth(), 828);
    EXPECT_EQ(eight.totalHeight(), 616);
    // Row i of the summary columns shows frame i; only frame 1 is started.
    EXPECT_EQ(eight.rows[0].frameScore.value, QStringLiteral("9"));
    EXPECT_EQ(eight.rows[0].total.value, QStringLiteral("9"));
    EXPECT_TRUE(eight.rows[0].total.isHighlighted);
    // Rows 1 to 7 stand for frames 2 to 8 here, which nobody has started, so they must be blank
    // and not show 0.
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(eight.rows[i].frameScore.value.isEmpty() && eight.rows[i].total.value.isEmpty()) << i;
    EXPECT_EQ(eight.rows[0].name.ringerCount, 1);
    EXPECT_TRUE(eight.rows[7].name.isAbsent);
    EXPECT_EQ(eight.rows[7].name.absenteeScore, 120);
    // An absent bowler is never the one up, so the row must not be marked active.
    EXPECT_FALSE(eight.rows[7].name.isActive);
    // Ball 1 recorded: row 1 is still up in frame 1.
    EXPECT_TRUE(eight.rows[0].attempts[0].isSelected);
    EXPECT_EQ(eight.rows[0].attempts[0].attempt->ball1Result, QStringLiteral("R9"));
    // Row 1's summary cells hold frame 1 of the team, not the bowler's score.
    EXPECT_EQ(eight.headers[4].label, QStringLiteral("Team Frame\nScore"));
    EXPECT_EQ(eight.headers[8].label, QStringLiteral("Team Total\nScore"));

    const ScoreGridModel& four = view.boards[1].board.grid;
    // Rows 4 and 5 are fillers without a bowler. They must not react to taps, since there is
    // nobody to record a ball for.
    ASSERT_EQ(four.rows.size(), 6);
    for (int i : {4, 5}) {
        EXPECT_TRUE(four.rows[i].name.name.isEmpty());
        EXPECT_FALSE(four.rows[i].name.tappable);
        EXPECT_FALSE(four.rows[i].attempts[0].tappable);
        EXPECT_FALSE(four.rows[i].attempts[0].bowlerName.has_value());
    }
    EXPECT_TRUE(view.wantsAutoAbsent);
}

// The same match is viewed from a tablet bound to lane 3 and from an admin device. The tablet sees
// its own team only, while the admin gets both teams and chips to switch between them.
TEST(ScoreSheetView, SingleLaneVisibilityAndChips)
{
    const LeagueMatch m = gameScoringScreenLaneThreeMatch();
    ScoreSheetStore tablet(clubWith(matchClubSnapshot(LaneAssignmentMode::singleLane, DeviceMode::scorekeeper,
                                                      QStringLiteral("device-tablet"), {2}, {3}),
                                    {m}));
    const ScoreSheetView onTablet = ScoreSheetView::from(*tablet, m.id, {}, gameScoringScreenTexts());
    EXPECT_TRUE(onTablet.singleLaneMode);
    EXPECT_EQ(onTablet.visibleTeamIds, QStringList{kTeam2});
    // With one visible team there is nothing to switch to, so no chips are offered.
    EXPECT_TRUE(onTablet.chips.isEmpty());
    ASSERT_EQ(onTablet.boards.size(), 1);
    EXPECT_EQ(onTablet.boards[0].teamId, kTeam2);
    EXPECT_EQ(onTablet.subtitle, QStringLiteral("Alley Cats \u2022 Game 1"));

    ScoreSheetStore admin(clubWith(matchClubSnapshot(LaneAssignmentMode::singleLane), {m}));
    const ScoreSheetView onAdmin = ScoreSheetView::from(*admin, m.id, {}, gameScoringScreenTexts());
    // Team 2 comes first because it is on lane 3, although the game lists team 1 first.
    EXPECT_EQ(onAdmin.visibleTeamIds, (QStringList{kTeam2, kTeam1}));
    ASSERT_EQ(onAdmin.chips.size(), 2);
    EXPECT_EQ(onAdmin.chips[0].label, QStringLiteral("Lane 3 \u2022 Alley Cats"));
    EXPECT_EQ(onAdmin.chips[1].label, QStringLiteral("Lane 4 \u2022 Pin Pals"));
    EXPECT_TRUE(onAdmin.chips[0].selected);
    // The chosen team changes which board is shown and which chip is selected, but the chips keep
    // their lane order.
    const ScoreSheetView other =
        ScoreSheetView::from(*admin, m.id, {.selectedDisplayTeamId = kTeam1}, gameScoringScreenTexts());
    EXPECT_TRUE(other.chips[1].selected);
    EXPECT_EQ(other.boards[0].teamId, kTeam1);

    // Without a team score in the game: team 1 odd, team 2 even.
    LeagueMatch bare = m;
    // Clearing the scores removes the recorded lane sides, so the default applies and the order
    // flips: team 1 moves from lane 4 to lane 3.
    bare.gameSets[0].teamScores.clear();
    EXPECT_EQ(admin->laneNumberForTeam(bare, bare.gameSets[0], kTeam1), 3);
    EXPECT_EQ(ScoreSheetView::teamOrder(*admin, bare, bare.gameSets[0]), (QStringList{kTeam1, kTeam2}));
}

// The match belongs to device-other, which also hosts the session, while this store runs as
// device-tablet. Everything stays readable, but no control that edits the match may be active,
// first in the computed view and then on the screen itself.
TEST(ScoreSheetView, ReadOnlyWhenAnotherTabletOwnsTheMatch)
{
    AppSnapshot club = withDevices(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper,
                                                     QStringLiteral("device-tablet"), {1}, {1, 2}),
                                   {QStringLiteral("device-tablet"), QStringLiteral("device-other")});
    club.session.hostDeviceId = QStringLiteral("device-other");
    LeagueMatch m = liveMatch(QStringLiteral("m-owned"), 1);
    m.ownerDeviceId = QStringLiteral("device-other");
    ScoreSheetStore store(clubWith(club, {m}));
    const ScoreSheetView view = ScoreSheetView::from(*store, m.id, {}, gameScoringScreenTexts());
    EXPECT_TRUE(view.readOnly);
    EXPECT_TRUE(view.locked);
    EXPECT_EQ(view.readOnlyNotice, gameScoringScreenTexts().table<ScoreSheetTexts>().readOnlyScoringNotice());
    EXPECT_EQ(view.subtitle, QStringLiteral("Lanes 1-2 \u2022 device-other"));
    // A read-only viewer is not scoring, so it must not report activity on the match.
    EXPECT_FALSE(view.activityDetail.has_value());
    // Footer: "Finalize Match", disabled; nothing that edits the match.
    EXPECT_FALSE(view.footer.finalized);
    EXPECT_FALSE(view.footer.finalizeEnabled);
    EXPECT_FALSE(view.footer.showReorder || view.footer.showAddGame);
    // Goes through every cell of both boards, because a single tappable one would let this device
    // edit a match it does not own.
    for (const TeamBoardView& board : view.boards) {
        EXPECT_FALSE(board.board.endFrameEnabled);
        for (const ScoreGridRow& row : board.board.grid.rows) {
            EXPECT_FALSE(row.name.isActive || row.name.tappable);
            for (const ScoreSheetAttemptCell& cell : row.attempts)
                EXPECT_FALSE(cell.isSelected || cell.tappable);
        }
    }

    auto screen = showSheet(store, m.id, QSize(1200, 900));
    EXPECT_TRUE(screen->readOnlyNotice()->isVisible());
    EXPECT_EQ(screen->headerSubtitle()->property("text").toString().isEmpty(), false);
    EXPECT_FALSE(screen->boards()[0]->endFrameButton()->isEnabled());
    EXPECT_FALSE(screen->activityTracker()->detail().has_value());
    grabAndSave(screen.get(), QStringLiteral("sheet_read_only.png"));
}

// Opens the screen on an unknown match, on one outside the tablet's lanes and on one that is
// deleted while shown. The first two replace the whole sheet with a message, and the third has to
// make that change on a live screen.
TEST(GameScoringScreen, NotFoundAndRestrictedPages)
{
    LeagueMatch farPair = liveMatch(QStringLiteral("m-far"), 1, presentSlots(1), presentSlots(2), 4);
    ScoreSheetStore tablet(clubWith(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper,
                                                      QStringLiteral("device-tablet"), {1}, {1, 2}),
                                    {farPair, liveMatch(QStringLiteral("m1"), 1)}));
    auto missing = showSheet(tablet, QStringLiteral("nope"), QSize(900, 600));
    auto* notFound = missing->findChild<QLabel*>(QStringLiteral("matchNotFound"));
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->text(), QStringLiteral("Match not found."));
    EXPECT_TRUE(notFound->isVisible());
    grabAndSave(missing.get(), QStringLiteral("sheet_not_found.png"));

    auto restricted = showSheet(tablet, farPair.id, QSize(900, 600));
    auto* card = restricted->findChild<SectionCard*>(QStringLiteral("laneAccessRestricted"));
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Lane Access Restricted"));
    EXPECT_EQ(card->subtitleLabel()->text(),
              QStringLiteral("This scorekeeper device cannot open scoring for that lane scope."));
    EXPECT_EQ(restricted->findChild<QLabel*>(QStringLiteral("laneAccessRestrictedMessage"))->text(),
              QStringLiteral("Ask a club officer to unlock admin access or use the scorekeeper device assigned to that "
                             "lane or lane pair."));
    // The grid must not exist at all, since a merely hidden one would still carry the scores of a
    // lane this device may not open.
    EXPECT_FALSE(restricted->findChild<ScoreSheetGrid*>());
    grabAndSave(restricted.get(), QStringLiteral("sheet_lane_access_restricted.png"));

    // A match deleted while its sheet is open turns into the bare page.
    auto open = showSheet(tablet, QStringLiteral("m1"), QSize(1000, 700));
    // Proves that the sheet really was showing before the deletion, so that the page found
    // afterwards is a change.
    ASSERT_TRUE(gridOf(open.get(), kTeam1));
    QCoro::waitFor(tablet->deleteMatch(QStringLiteral("m1")));
    ASSERT_EVENTUALLY(open->findChild<QLabel*>(QStringLiteral("matchNotFound"))
                      && open->findChild<QLabel*>(QStringLiteral("matchNotFound"))->isVisible());
}

// Pins the width at which two boards go from stacked to side by side, and the size of the grids on
// both sides of it. The limit applies to the card's width and not the window's, so the test first
// measures the margins between them.
TEST(GameScoringScreen, PairLayoutBreakpointAndGridSize)
{
    ScoreSheetStore store(
        clubWith(matchClubSnapshot(),
                 {liveMatch(QStringLiteral("m8"), 2, presentSlots(1, 7) << MatchLineupSlot::absent(7, 120))}));
    recordBall(*store, QStringLiteral("m8"), kTeam1, 0, 0, QStringLiteral("R9"));
    auto screen = showSheet(store, QStringLiteral("m8"), QSize(1600, 1000));
    QWidget* card = screen->findChild<QWidget*>(QStringLiteral("scoreCard"));
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("appSurfaceScroll"));
    ASSERT_TRUE(card && scroll);
    // A change of arrangement lays the page out again some turns later:
    // wait until nothing moves any more.
    auto settleAt = [&](int width) {
        screen->resize(width, 1000);
        auto shape = [&] {
            return std::tuple(card->width(), card->height(), screen->boards()[1]->pos(),
                              scroll->verticalScrollBar()->isVisible());
        };
        // Four equal samples in a row, 20 ms apart, count as settled, and any change starts the
        // count again. The limit of 200 tries ends the wait after about four seconds if the layout
        // never comes to rest.
        for (int stable = 0, tries = 0; stable < 4 && tries < 200; ++tries) {
            const auto before = shape();
            QTest::qWait(20);
            stable = shape() == before ? stable + 1 : 0;
        }
    };
    // The card's width while no scroll bar shows decides; the bar only comes
    // with the taller, stacked arrangement.
    settleAt(1600);
    // The margins below are only valid without a scroll bar, which would take width from the card
    // and shift the measured limit.
    ASSERT_FALSE(scroll->verticalScrollBar()->isVisible());
    const int margins = screen->width() - card->width();
    // At exactly 1380 the boards stand side by side, whether the page came
    // from a stacked layout with its scroll bar or from a wider one.
    for (const int from : {1000, 1600}) {
        // Starting from 1000 and from 1600 reaches the limit from both arrangements, so a result
        // that depends on the previous layout shows up.
        settleAt(from);
        settleAt(1380 + margins);
        EXPECT_TRUE(screen->boardsSideBySide()) << "from " << from;
        EXPECT_EQ(card->width(), 1380) << "from " << from;
    }
    const QList<TeamScoreBoard*> boards = screen->boards();
    ASSERT_EQ(boards.size(), 2);
    EXPECT_EQ(boards[0]->y(), boards[1]->y());
    EXPECT_EQ(boards[0]->width(), boards[1]->width());
    // QRect::right() is the last column inside the rectangle, x + width - 1, so a further 1 is
    // taken off to get the true gap.
    EXPECT_EQ(boards[1]->x() - boards[0]->geometry().right() - 1, 12);
    // Each grid shrinks to its column: 684 wide gives 684 / 828 of 616.
    ScoreSheetGrid* eight = gridOf(screen.get(), kTeam1);
    EXPECT_EQ(eight->width(), boards[0]->width());
    // At 684 wide the factor is 684 / 828, about 0.826, which makes the height about 508.9. The
    // next check allows 1 for rounding to whole pixels.
    EXPECT_NEAR(eight->scaleFactor(), boards[0]->width() / 828.0, 1e-9);
    EXPECT_NEAR(eight->height(), 616 * eight->scaleFactor(), 1);
    grabAndSave(screen.get(), QStringLiteral("sheet_pair_1380.png"));

    // One pixel less than the limit must stack the boards, again from either starting width.
    for (const int from : {1000, 1600}) {
        settleAt(from);
        settleAt(1379 + margins);
        EXPECT_FALSE(screen->boardsSideBySide()) << "from " << from;
    }
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // The board and grid pointers were taken in the side-by-side layout, so this also relies on
    // the rearrangement moving the same widgets and not building new ones.
    EXPECT_GT(boards[1]->y(), boards[0]->geometry().bottom());
    // Wide enough: the grid keeps its own 828 x 616, pinned top-left.
    EXPECT_EQ(eight->size(), QSize(828, 616));
    EXPECT_EQ(eight->x(), 0);
    EXPECT_TRUE(boards[0]->bandIsOneRow());
    grabAndSave(screen.get(), QStringLiteral("sheet_pair_1379.png"));

    // A narrow tablet: the band's right-hand group drops below the titles.
    screen->resize(560, 900);
    ASSERT_EVENTUALLY(!boards[0]->bandIsOneRow());
    EXPECT_FALSE(boards[0]->bandIsOneRow());
    // The window is now narrower than the grid's own 828, so the grid has to shrink again.
    EXPECT_LT(eight->width(), 828);
    grabAndSave(screen.get(), QStringLiteral("sheet_pair_narrow.png"));
}

// Follows the selection through taps on cells and names, with a ball arriving from elsewhere in
// between. At most one team holds the chosen target, and the signal spy counts only the taps that
// really chose something.
TEST(GameScoringScreen, TapsSelectCellsAndOneTeamAtATime)
{
    ScoreSheetStore store(clubWith(matchClubSnapshot(), {liveMatch(QStringLiteral("m1"), 2)}));
    auto screen = showSheet(store, QStringLiteral("m1"), QSize(1500, 1100), 5);
    // The match has two games, so the sheet settles on index 1, the last one.
    EXPECT_EQ(screen->selectedGameIndex(), 1);
    QSignalSpy selected(screen.get(), &GameScoringScreen::targetSelected);
    ScoreSheetGrid* a = gridOf(screen.get(), kTeam1);
    ScoreSheetGrid* b = gridOf(screen.get(), kTeam2);
    ASSERT_TRUE(a && b);
    // Nothing chosen yet: both boards show their next cell.
    EXPECT_TRUE(cellByKey(a, QStringLiteral("attempt-team-1-0-0"))->state().selected);
    EXPECT_TRUE(cellByKey(b, QStringLiteral("attempt-team-2-0-0"))->state().selected);
    // The key ends in bowler and frame, both from 0, so 2-3 is the third bowler in the fourth
    // frame, which the accessible name gives as First13, frame 4.
    QAccessibleInterface* cell = cellByKey(a, QStringLiteral("attempt-team-1-2-3"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->role(), QAccessible::Button);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("First13, frame 4: not bowled yet"));

    // A later frame of a bowler who has not bowled it leads nowhere.
    ASSERT_TRUE(clickCell(a, QStringLiteral("attempt-team-1-2-3")));
    // A rejected tap must leave no trace: neither a signal nor a target.
    EXPECT_EQ(selected.size(), 0);
    EXPECT_FALSE(screen->selectedTarget().has_value());

    ASSERT_TRUE(clickCell(a, QStringLiteral("attempt-team-1-2-0")));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(screen->selectedTarget(), (ScoreEntryTarget{kTeam1, 2, 0, std::nullopt}));
    EXPECT_TRUE(cellByKey(a, QStringLiteral("attempt-team-1-2-0"))->state().selected);
    EXPECT_FALSE(cellByKey(a, QStringLiteral("attempt-team-1-0-0"))->state().selected);
    // Choosing an attempt marks the bowler's name too, so the whole row reads as active.
    EXPECT_TRUE(cellByKey(a, QStringLiteral("name-team-1-2"))->state().selected);
    // Team B shows no active row or cell until one of its own is chosen.
    for (int i = 0; i < b->cellCount(); ++i)
        EXPECT_FALSE(b->isSelected(b->cellAtIndex(i))) << i;

    // A ball from elsewhere repaints the same grid and keeps the choice.
    recordBall(*store, QStringLiteral("m1"), kTeam2, 0, 0, QStringLiteral("12"), 1);
    ASSERT_EVENTUALLY(b->model().rows[0].attempts[0].attempt.has_value());
    // The same pointer means that the grid was updated in place. A rebuilt grid would leave a and
    // b dangling for the rest of the test.
    EXPECT_EQ(gridOf(screen.get(), kTeam2), b);
    EXPECT_EQ(screen->selectedTarget(), (ScoreEntryTarget{kTeam1, 2, 0, std::nullopt}));
    EXPECT_EQ(cellByKey(b, QStringLiteral("attempt-team-2-0-0"))->text(QAccessible::Name),
              QStringLiteral("First21, frame 1: ball 1 12, ball 2 not bowled, 12 points"));

    // A tap on a bowler's name chooses the row in the frame being bowled;
    // the screen reader's press does what a tap does.
    QAccessibleInterface* name = cellByKey(b, QStringLiteral("name-team-2-4"));
    ASSERT_TRUE(name && name->actionInterface());
    name->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(screen->selectedTarget(), (ScoreEntryTarget{kTeam2, 4, 0, std::nullopt}));
    EXPECT_FALSE(a->isSelected({2, 1}));
    // Two choices so far, the cell on team 1 and the name on team 2; the ball from elsewhere added
    // none.
    EXPECT_EQ(selected.size(), 2);
    grabAndSave(screen.get(), QStringLiteral("sheet_selected.png"));
}

// Checks that a burst of store changes costs one refresh, and that a match finished while its
// sheet is open asks for the summary once. A sheet opened on a finished match must stay put
// instead.
TEST(GameScoringScreen, RefreshesAreCoalescedAndHandOverOnce)
{
    ScoreSheetStore store(clubWith(matchClubSnapshot(), {liveMatch(QStringLiteral("m1"), 1)}));
    auto screen = showSheet(store, QStringLiteral("m1"), QSize(1200, 900));
    EXPECT_EQ(screen->openedCompleted(), false);
    EXPECT_EQ(screen->activityTracker()->detail(), QStringLiteral("m1"));
    QSignalSpy summary(screen.get(), &GameScoringScreen::summaryRequested);
    int handled = 0;
    // The spy counts the signal and this handler counts its own calls, so a repeat on either path
    // is noticed.
    screen->setSummaryHandler([&handled](const QString& id) {
        EXPECT_EQ(id, QStringLiteral("m1"));
        ++handled;
    });
    // Taken after the sheet has opened, so the refreshes of opening it do not count.
    const int before = screen->refreshCount();
    emit store->changed();
    emit store->changed();
    emit store->changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->refreshCount(), before + 1);

    // Finished on another device: the summary is asked for once, after the frame.
    QCoro::waitFor(store->finalizeMatch(QStringLiteral("m1")));
    ASSERT_EVENTUALLY_EQ(summary.size(), 1);
    EXPECT_EQ(handled, 1);
    // A further change on the finished match runs the refresh again, which must not hand over a
    // second time.
    emit store->changed();
    runPending();
    EXPECT_EQ(summary.size(), 1);
    EXPECT_TRUE(screen->view().locked);
    EXPECT_FALSE(screen->activityTracker()->detail().has_value());

    // Opened on a finished match: kept for review, no summary.
    auto review = showSheet(store, QStringLiteral("m1"), QSize(1200, 900));
    // The same change that follows a hand-over above is sent here, but openedCompleted() is true
    // for this screen, so no request may come.
    QSignalSpy none(review.get(), &GameScoringScreen::summaryRequested);
    emit store->changed();
    runPending();
    EXPECT_EQ(review->openedCompleted(), true);
    EXPECT_EQ(none.size(), 0);
}

// An admin device sees both lanes of a single-lane match but one board at a time, with team 2 on
// lane 3 first. A click on the second chip must swap both the board and the subtitle.
TEST(GameScoringScreen, SingleLaneChipsSwitchTheBoard)
{
    ScoreSheetStore admin(
        clubWith(matchClubSnapshot(LaneAssignmentMode::singleLane), {gameScoringScreenLaneThreeMatch()}));
    auto screen = showSheet(admin, QStringLiteral("m-single"), QSize(1100, 900));
    const QList<QWidget*> chips = screen->laneChips();
    ASSERT_EQ(chips.size(), 2);
    ASSERT_EQ(screen->boards().size(), 1);
    EXPECT_TRUE(gridOf(screen.get(), kTeam2));
    grabAndSave(screen.get(), QStringLiteral("sheet_single_lane_chips.png"));
    // The selected chip's fill stays light on the dark header, so its dark
    // label reads.
    auto* selectedChip = qobject_cast<QAbstractButton*>(chips[0]);
    ASSERT_TRUE(selectedChip && selectedChip->isChecked());
    QWidget* header = screen->findChild<QWidget*>(QStringLiteral("scoreSheetHeader"));
    // mapTo() gives logical coordinates while pixel() takes those of the image, so the sampling
    // below relies on a device pixel ratio of 1.
    const QImage picture = header->grab().toImage();
    const QPoint corner = selectedChip->mapTo(header, QPoint(0, 0));
    // A patch of 5 x 4 pixels, 8 in from the chip's left edge and around its middle height, meant
    // to catch the fill and not the label.
    const QRect fill(corner.x() + 8, corner.y() + selectedChip->height() / 2 - 2, 5, 4);
    // The loop keeps the minimum, so despite its name this ends as the darkest grey in the patch.
    // Being above 160 therefore holds for every sampled pixel.
    int lightest = 255;
    for (int y = fill.top(); y <= fill.bottom(); ++y)
        for (int x = fill.left(); x <= fill.right(); ++x)
            lightest = std::min(lightest, qGray(picture.pixel(x, y)));
    EXPECT_GT(lightest, 160);
    // The chips are asked for again and not taken from the earlier list, so the click goes to the
    // one the screen holds now.
    QTest::mouseClick(screen->laneChips()[1], Qt::LeftButton);
    // Lets the refresh that follows the click run before the new board is looked up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(gridOf(screen.get(), kTeam1));
    EXPECT_EQ(screen->view().subtitle, QStringLiteral("Pin Pals \u2022 Game 1"));
}
