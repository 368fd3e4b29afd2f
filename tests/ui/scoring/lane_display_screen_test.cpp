// The full-screen lane display: which board a route shows, where the stage
// sits in the window, Exit, and the board following the store.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "screens/scoring/lane_display_screen.h"
#include "state/store_test_support.h"
#include "widgets/app_buttons.h"
#include "widgets/score_sheet/lane_display_board.h"
#include "widgets/score_sheet/score_sheet_grid.h"

#include "ui/eventually.h"
#include "ui/golden.h"
#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A live match on lanes 3 and 4 (lane pair 2).
AppSnapshot clubWithLaneThree(bool live)
{
    AppSnapshot s = matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::admin, QStringLiteral("device-admin"),
                                      {1, 2}, {1, 2, 3, 4});
    // Without the live match the lanes have nothing to show and the board waits. Tests that insert
    // their own m1 also pass false, because a map insert leaves an existing key untouched and
    // their match would be lost.
    if (live)
        s.matches.insert(
            {QStringLiteral("m1"), liveMatch(QStringLiteral("m1"), 3, presentSlots(1), presentSlots(2), 2)});
    return s;
}

// Writes to the same folder as the history page's tests, so file names have to differ between the
// two.
QString laneDisplayScreenShotPath(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/lane_display");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Pushes the route and returns the screen on top, or null when the route is refused or something
// else is on top. The result of the visibility wait is dropped, so a screen that never shows is
// still returned and the caller's own checks have to catch it.
LaneDisplayScreen* openRoute(ScoringRoot& root, const QString& route)
{
    if (!root.navigator()->pushNamed(route))
        return nullptr;
    auto* screen = qobject_cast<LaneDisplayScreen*>(root.topContent());
    if (screen)
        (void)QTest::qWaitFor([&] { return screen->isVisible(); }, 5000);
    // Runs the event loop a little longer, so that work queued by showing the page is done before
    // the caller looks at it.
    QTest::qWait(20);
    return screen;
}

// Each text of the header band has a full line of the font it is drawn
// with, the lines do not overlap, and the band holds them all.
void expectBandFitsItsFonts(const LaneDisplayBoard& board)
{
    // Starts out invalid, so the first visible label is not compared with anything. The comparison
    // takes the labels to share one parent, as geometry() is relative to it.
    QRect previous;
    for (const QLabel* label : {board.laneLabel(), board.teamLabel(), board.metaLabel()}) {
        // isVisibleTo asks whether the label would show if the board did. Plain isVisible would be
        // false for labels of a board that is itself hidden, and the loop would then check
        // nothing.
        if (!label->isVisibleTo(&board))
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->height(), label->fontMetrics().height());
        EXPECT_FALSE(label->text().isEmpty()) << "elided to nothing";
        if (previous.isValid()) {
            // QRect's bottom() is the last row inside the rectangle, top + height - 1. The next
            // label may therefore begin at bottom() + 1, which means touching but not overlapping.
            EXPECT_GE(label->geometry().top(), previous.bottom() + 1);
        }
        previous = label->geometry();
        // The same counting applies to the parent: its last row is height - 1.
        EXPECT_LE(label->geometry().bottom(), label->parentWidget()->height() - 1);
    }
    if (board.gameLabel()->isVisibleTo(&board)) {
        EXPECT_GE(board.gameLabel()->height(), board.gameLabel()->fontMetrics().height());
    }
}

// Match m1 bowled for `games` games (Team 1's nines, Team 2's sevens, three
// frames a game) and finalized.
void bowlAndFinalize(ScoreSheetStore& store, int games)
{
    // Even rows go to Team 1 and odd ones to Team 2, and the frame is game + row / 2. In game 0
    // the frames are 0, 1 and 2; in game 1 they are 1, 2 and 3, so row 3 of game 1 is a 7 for Team
    // 2 in frame 2.
    for (int game = 0; game < games; ++game)
        for (int row = 0; row < 6; ++row)
            recordBall(*store, QStringLiteral("m1"), row % 2 ? kTeam2 : kTeam1, row, game + row / 2,
                       row % 2 ? QStringLiteral("7") : QStringLiteral("9"), game);
    // finalizeMatch is asynchronous. Waiting here means that callers can build a screen right away
    // and find the match completed.
    QCoro::waitFor(store->finalizeMatch(QStringLiteral("m1")));
}

} // namespace

TEST(LaneDisplayView, RoutesPickTheBoardTheRemoteCardOrTheInvalidPage)
{
    ScoreSheetStore store(clubWithLaneThree(true));
    struct Case {
        QString laneId;
        LaneDisplayView::Content content;
        qint64 lane;
        bool team;
    };
    // The lane id is matched without regard to case or surrounding spaces. A lane without a match,
    // such as lane_7, is still a valid route and gets a board with no team; an id of another form
    // gives the invalid page and lane number 0.
    const QList<Case> cases = {
        {QStringLiteral("lane_3"), LaneDisplayView::Content::board, 3, true},
        {QStringLiteral("LANE_3"), LaneDisplayView::Content::board, 3, true},
        {QStringLiteral(" lane_3 "), LaneDisplayView::Content::board, 3, true},
        {QStringLiteral("lane_7"), LaneDisplayView::Content::board, 7, false},
        {QStringLiteral("court7"), LaneDisplayView::Content::invalidRoute, 0, false},
        {QStringLiteral(""), LaneDisplayView::Content::invalidRoute, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.laneId.toStdString());
        const LaneDisplayView view = LaneDisplayView::local(*store, c.laneId);
        EXPECT_EQ(view.content, c.content);
        EXPECT_EQ(view.laneNumber, c.lane);
        // The live match is on lanes 3 and 4, so a team is expected for lane 3 and not for lane 7.
        EXPECT_EQ(view.board.team.has_value(), c.team);
        // The board's inputs are checked for board routes alone, as the invalid page does not show
        // them.
        if (c.content == LaneDisplayView::Content::board) {
            EXPECT_TRUE(view.board.tvSize);
            EXPECT_EQ(view.board.laneNumber, c.lane);
            EXPECT_EQ(view.board.clubName, QStringLiteral("Lakeside Lanes"));
        }
    }
    const LaneDisplayView live = LaneDisplayView::local(*store, QStringLiteral("lane_3"));
    EXPECT_EQ(live.board.leagueName, QStringLiteral("Tuesday Night (2026)"));
    EXPECT_EQ(live.board.totalGames, 3);

    // The remote route never shows lane data, even when a state arrives.
    LaneDisplayState delivered;
    // The delivered state has a team in it, so the check that the board has none proves that the
    // state was set aside and not just empty.
    delivered.laneNumber = 2;
    delivered.team = LaneDisplayTeamState{};
    const LaneDisplayView remote = LaneDisplayView::remote(QStringLiteral("lane_2"), delivered);
    EXPECT_EQ(remote.content, LaneDisplayView::Content::remoteUnavailable);
    // The lane number is still filled in, because the card shown instead of the board names the
    // lane.
    EXPECT_EQ(remote.laneNumber, 2);
    EXPECT_FALSE(remote.board.team);
    // The lane id is checked on the remote route as well, and a bad one wins over the remote card.
    EXPECT_EQ(LaneDisplayView::remote(QStringLiteral("court7"), std::nullopt).content,
              LaneDisplayView::Content::invalidRoute);
}

TEST(LaneDisplayView, BrandingAndBannerComeFromTheStoreOnTheLocalRouteOnly)
{
    ClubBrandingSettings branding;
    branding.clubIconUrl = QStringLiteral("data:image/png;base64,AAAA");
    LaneDisplayView::Source source{.laneId = QStringLiteral("lane_2"),
                                   .fallbackClubName = QStringLiteral("Fallback"),
                                   .branding = branding,
                                   .preferBanner = true};
    LaneDisplayState state;
    state.laneNumber = 2;
    // Spaces rather than an empty string: a name made of blanks has to count as missing too.
    state.clubName = QStringLiteral("  ");
    source.state = state;
    const LaneDisplayView local = LaneDisplayView::from(source);
    EXPECT_EQ(local.board.branding, branding);
    EXPECT_TRUE(local.board.preferBanner);
    // A blank club name in the state gives way to the fallback.
    EXPECT_EQ(local.board.clubName, QStringLiteral("Fallback"));
    // source holds its own copy of the state, so the name is changed there and not in the local
    // variable.
    source.state->clubName = QStringLiteral("Lane Club");
    EXPECT_EQ(LaneDisplayView::from(source).board.clubName, QStringLiteral("Lane Club"));

    // The same source, still carrying its branding and preferBanner set to true, now goes through
    // the remote route. The board is shown because the remote is marked available, but with
    // default branding and no banner.
    source.remote = true;
    source.remoteAvailable = true;
    const LaneDisplayView remote = LaneDisplayView::from(source);
    EXPECT_EQ(remote.content, LaneDisplayView::Content::board);
    EXPECT_EQ(remote.board.branding, ClubBrandingSettings::defaults());
    EXPECT_FALSE(remote.board.preferBanner);
}

TEST(LaneDisplayStage, MarginsAndScaleFollowThePageSize)
{
    struct Case {
        QSizeF page;
        qreal h, v, scale;
    };
    // The side margin is 40 from a width of 1500, 30 from 1100 and 20 below; the top and bottom
    // margin is 32 from a height of 900 and 18 below. The smaller ratio sets the scale: 1920x1080
    // leaves 1840 by 1016, and 1016 / 810 = 1.254 is less than 1840 / 1440 = 1.278. An empty page
    // gives 0, not a negative scale.
    const QList<Case> cases = {
        {{1920, 1080}, 40, 32, 1016.0 / 810}, {{1500, 900}, 40, 32, 1420.0 / 1440},
        {{1499, 899}, 30, 18, 1439.0 / 1440}, {{1100, 2000}, 30, 32, 1040.0 / LaneDisplayStage::narrowWidth},
        {{1099, 600}, 20, 18, 564.0 / 810},   {{0, 0}, 20, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.page.width()).arg(c.page.height()).toStdString());
        const LaneDisplayStage stage = LaneDisplayStage::fit(c.page);
        EXPECT_EQ(stage.horizontalMargin, c.h);
        EXPECT_EQ(stage.verticalMargin, c.v);
        EXPECT_NEAR(stage.scale, c.scale, 1e-9);
        // Without a corner button the stage is centred both ways, including on the empty page.
        EXPECT_NEAR(stage.rect.center().x(), c.page.width() / 2, 1e-9);
        EXPECT_NEAR(stage.rect.center().y(), c.page.height() / 2, 1e-9);
    }
    EXPECT_NEAR(LaneDisplayStage::fit({1920, 1080}).scale, 1.254, 0.001);
    // Upright, the stage fills the room's height; narrowed to the TV sheet
    // where it stays 810 high, else at its own width.
    const LaneDisplayStage upright = LaneDisplayStage::fit({800, 1280});
    // The margins are 20 and 32, which leaves 760 by 1216. The scale follows from the width, 760 /
    // narrowWidth, and the stage's own height is then made as large as 1216 needs at that scale.
    EXPECT_NEAR(upright.size.width(), LaneDisplayStage::narrowWidth, 1e-9);
    EXPECT_NEAR(upright.rect.height(), 1280 - 2 * 32, 1e-6);
    EXPECT_NEAR(upright.rect.width(), 800 - 2 * 20, 1e-6);
    // Here 984 by 564 is left. The width sets the scale, 984 / 1440 = 0.683, and at that scale 564
    // is about 825 stage units, a little more than 810. The stage keeps its full width and gains
    // the few units in height.
    const LaneDisplayStage tablet = LaneDisplayStage::fit({1024, 600});
    EXPECT_NEAR(tablet.size.width(), LaneDisplayStage::width, 1e-9);
    EXPECT_NEAR(tablet.rect.height(), 600 - 2 * 18, 1e-6);
    EXPECT_EQ(LaneDisplayStage::fit({1920, 1080}).size, QSizeF(LaneDisplayStage::width, LaneDisplayStage::height));
    // A button in the top-right corner pushes the stage below it.
    const LaneDisplayStage clear = LaneDisplayStage::fit({1920, 1080}, QRectF(1800, 12, 108, 54));
    EXPECT_NEAR(clear.rect.top(), 74, 1e-9);
    // The button ends at 12 + 54 = 66 and the stage starts 8 below it, at 74. The height left is
    // 1080 - 32 - 74 = 974, so the scale drops from 1.254 to about 1.202. Only the vertical
    // position moves; the centre stays at 960 across.
    EXPECT_NEAR(clear.scale, (1080.0 - 32 - 74) / 810, 1e-9);
    EXPECT_NEAR(clear.rect.center().x(), 960, 1e-9);
}

TEST(LaneDisplayScreen, LocalRouteShowsTheWaitingSheetAndExitPops)
{
    ScoringRoot root(clubWithLaneThree(false));
    ASSERT_TRUE(root.started);
    // The size is set before the route opens, so the first layout is already the one for a TV.
    root.window->resize(1920, 1080);
    LaneDisplayScreen* screen = openRoute(root, QStringLiteral("/display/lane_3"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->view().content, LaneDisplayView::Content::board);
    EXPECT_EQ(screen->board()->shown(), LaneDisplayBoard::Shown::waiting);
    EXPECT_EQ(screen->board()->inputs().laneNumber, 3);
    EXPECT_TRUE(screen->exitButton()->isVisible());
    EXPECT_EQ(screen->exitButton()->text(), QStringLiteral("Exit"));
    EXPECT_FALSE(screen->invalidLabel()->isVisible());
    // Exit sits 12 from the top-right corner; the stage fills the margins
    // below it, never under the button.
    EXPECT_EQ(screen->exitButton()->geometry().right(), screen->width() - 13);
    // The right edge is checked as width - 13 because QRect's right() is the last pixel inside, x
    // + width - 1. The top has no such offset, so the same gap of 12 is plain 12.
    EXPECT_EQ(screen->exitButton()->geometry().top(), 12);
    EXPECT_EQ(screen->width(), 1920);
    // 1920x1080 comes last on purpose of the checks after the loop, which expect the window at
    // that size again.
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600), QSize(800, 1280), QSize(1920, 1080)}) {
        root.window->resize(size);
        QTest::qWait(50);
        const QRectF stage = screen->stage().rect;
        EXPECT_FALSE(stage.intersects(QRectF(screen->exitButton()->geometry())))
            << size.width() << "x" << size.height();
        // The board is laid out at the stage's unscaled size. The scale is applied when it is
        // drawn, so the widget's own size differs from the rectangle it covers in the window.
        EXPECT_EQ(screen->board()->size(), screen->stage().size.toSize());
        EXPECT_TRUE(root.window->grab().save(
            laneDisplayScreenShotPath(QStringLiteral("waiting_%1x%2.png").arg(size.width()).arg(size.height()))));
    }
    // A bare 1920x1080 page would give 1.254. The room kept clear for Exit costs some of that, and
    // this bound limits how much.
    EXPECT_GT(screen->stage().scale, 1.19);
    EXPECT_TRUE(root.window->grab().save(laneDisplayScreenShotPath(QStringLiteral("waiting_1920.png"))));

    // Read before the click, because Exit pops the page and the screen pointer must not be used
    // after that.
    const int depth = root.navigator()->depth();
    QTest::mouseClick(screen->exitButton(), Qt::LeftButton);
    EXPECT_EQ(root.navigator()->depth(), depth - 1);
}

TEST(LaneDisplayScreen, ExitOnTheOnlyPageGoesHomeWithAnEmptyHistory)
{
    ScoringRoot root(clubWithLaneThree(false));
    ASSERT_TRUE(root.started);
    // Replacing the whole stack leaves the lane display as the single page, so Exit has nothing
    // below it to return to.
    ASSERT_TRUE(root.navigator()->replaceAllNamed(QStringLiteral("/display/lane_3")));
    ASSERT_EVENTUALLY(qobject_cast<LaneDisplayScreen*>(root.topContent()));
    auto* screen = qobject_cast<LaneDisplayScreen*>(root.topContent());
    ASSERT_TRUE(screen);
    // A precondition for the rest: with a second page underneath, Exit would pop and the route
    // check would prove nothing about going home.
    ASSERT_EQ(root.navigator()->depth(), 1);
    QTest::mouseClick(screen->exitButton(), Qt::LeftButton);
    // The depth is still 1, so home has replaced the lane display and was not pushed on top of it.
    EXPECT_EQ(root.navigator()->depth(), 1);
    EXPECT_EQ(root.navigator()->currentRouteName(), QStringLiteral("/"));
}

TEST(LaneDisplayScreen, InvalidAndRemoteRoutes)
{
    ScoringRoot root(clubWithLaneThree(false));
    ASSERT_TRUE(root.started);
    // A lane id of the wrong form does not make the navigator refuse the route; the screen opens
    // and shows the message itself.
    LaneDisplayScreen* invalid = openRoute(root, QStringLiteral("/display/court7"));
    ASSERT_TRUE(invalid);
    EXPECT_TRUE(invalid->invalidLabel()->isVisible());
    EXPECT_EQ(invalid->invalidLabel()->text(), QStringLiteral("Invalid lane display route."));
    EXPECT_EQ(invalid->invalidLabel()->font().pixelSize(), 24);
    // The invalid page shows neither the Exit button nor the dark backdrop, unlike the remote card
    // below, which keeps Exit.
    EXPECT_FALSE(invalid->exitButton()->isVisible());
    EXPECT_FALSE(invalid->backdrop()->isVisible());
    EXPECT_TRUE(root.window->grab().save(laneDisplayScreenShotPath(QStringLiteral("invalid.png"))));

    // Opened on top of the invalid page in the same window. openRoute returns the top screen, so
    // the two pointers refer to different pages.
    LaneDisplayScreen* remote = openRoute(root, QStringLiteral("/display-remote/club-1/lane_2"));
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->view().content, LaneDisplayView::Content::remoteUnavailable);
    EXPECT_TRUE(remote->exitButton()->isVisible());
    const QList<QLabel*> labels = remote->remoteCard()->findChildren<QLabel*>();
    // The card's texts are gathered and searched, which keeps the check independent of the order
    // and number of its labels.
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Remote Subscriber Not Configured")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Lane 2 can display locally on this device, but the remote subscriber "
                                              "route only works when a display publisher is configured.")));
    EXPECT_TRUE(root.window->grab().save(laneDisplayScreenShotPath(QStringLiteral("remote.png"))));
}

TEST(LaneDisplayScreen, ARecordedBallChangesTheBoardOnTheNextRefresh)
{
    ScoringRoot root(clubWithLaneThree(true));
    ASSERT_TRUE(root.started);
    root.window->resize(1600, 900);
    // The upper-case id goes through the navigator here, so the lenient matching is also covered
    // for a real route.
    LaneDisplayScreen* screen = openRoute(root, QStringLiteral("/display/LANE_3"));
    ASSERT_TRUE(screen);
    // Makes sure the board is live beforehand; otherwise a change from waiting to live could pass
    // for the recorded ball.
    ASSERT_EQ(screen->board()->shown(), LaneDisplayBoard::Shown::live);
    // Held by value, since the board's inputs are what changes when the ball is recorded.
    const LaneDisplayBoardInputs before = screen->board()->inputs();
    recordBall(root.store(), QStringLiteral("m1"), kTeam1, 0, 0, QStringLiteral("9"));
    ASSERT_EVENTUALLY(screen->board()->inputs() != before);
    // The asserts here and on the attempts guard the dereference, and first(), which must not be
    // called on an empty list.
    ASSERT_TRUE(screen->board()->inputs().team);
    const LaneDisplayRowState& row = screen->board()->inputs().team->rows.first();
    ASSERT_FALSE(row.attempts.isEmpty());
    // The ball went to row 0, frame 0 of Team 1, so it has to turn up as the first attempt of the
    // first row.
    EXPECT_TRUE(row.attempts.first().has_value());
    EXPECT_TRUE(root.window->grab().save(laneDisplayScreenShotPath(QStringLiteral("live_1600.png"))));
}

TEST(GoldenLaneDisplay, StageWaitingLiveAndFinal)
{
    // A fixed clock keeps anything that depends on the current time the same from run to run. It
    // stands five minutes after the finished match's completion time.
    TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
    // Lane pair 3 is lanes 5 and 6, just as pair 2 is lanes 3 and 4. That puts the finished match
    // on lane_5, clear of the live one.
    LeagueMatch finished = liveMatch(QStringLiteral("m2"), 1, presentSlots(1), presentSlots(2), 3);
    finished.status = MatchStatus::completed;
    finished.completedAt = QStringLiteral("2026-03-03T20:00:00.000");
    AppSnapshot snapshot = clubWithLaneThree(true);
    snapshot.matches.insert({finished.id, finished});
    ScoreSheetStore store(snapshot, clock);
    recordBall(*store, QStringLiteral("m1"), kTeam1, 0, 0, QStringLiteral("9"));
    recordBall(*store, QStringLiteral("m1"), kTeam1, 1, 0, QStringLiteral("12"));

    struct Case {
        QString laneId;
        LaneDisplayBoard::Shown shown;
        QString name;
    };
    // One store serves the three boards: lane 9 has no match and waits, lane 3 has the live match,
    // and lane 5 has the completed one.
    for (const Case& c :
         {Case{QStringLiteral("lane_9"), LaneDisplayBoard::Shown::waiting, QStringLiteral("lane_display_waiting")},
          Case{QStringLiteral("lane_3"), LaneDisplayBoard::Shown::live, QStringLiteral("lane_display_live")},
          Case{QStringLiteral("lane_5"), LaneDisplayBoard::Shown::finalResult, QStringLiteral("lane_display_final")}}) {
        SCOPED_TRACE(c.name.toStdString());
        // The screen is built straight from the store's context, without a navigator or a window
        // around it.
        LaneDisplayScreen screen(store.context(), c.laneId, std::nullopt);
        const QImage image = golden::render(&screen, QSize(1920, 1080));
        EXPECT_EQ(screen.board()->shown(), c.shown);
        if (c.shown != LaneDisplayBoard::Shown::finalResult)
            expectBandFitsItsFonts(*screen.board());
        // Saved before the comparison, so the picture is on disk when the comparison fails.
        image.save(laneDisplayScreenShotPath(c.name + QStringLiteral(".png")));
        EXPECT_TRUE(golden::matchesGolden(image, c.name, {.tolerance = 24, .budget = 4000}));
    }
}

// The live stage as a window first shows it, with nothing changed since: the
// picture in the window's backing store, not a fresh render.
TEST(GoldenLaneDisplay, LiveStageOnFirstShow)
{
    ScoreSheetStore store(clubWithLaneThree(true));
    recordBall(*store, QStringLiteral("m1"), kTeam1, 0, 0, QStringLiteral("R9"));
    LaneDisplayScreen screen(store.context(), QStringLiteral("lane_3"), std::nullopt);
    screen.resize(1920, 1080);
    screen.show();
    // Nothing is in the backing store until the window has been exposed and painted, so a grab
    // before this point could be blank.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    ASSERT_EQ(screen.board()->shown(), LaneDisplayBoard::Shown::live);
    QTest::qWait(50);
    expectBandFitsItsFonts(*screen.board());
    // Grabs the window by its id instead of calling grab() on the widget, which would render it
    // afresh and hide a fault of the first painting. The conversion gives the picture a known
    // pixel format.
    const QImage image = screen.screen()->grabWindow(screen.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    // The grab is in device pixels, so this stops the test where the display scales windows,
    // before a comparison of unlike sizes.
    ASSERT_EQ(image.size(), QSize(1920, 1080));
    image.save(laneDisplayScreenShotPath(QStringLiteral("lane_display_live_first_show.png")));
    EXPECT_TRUE(golden::matchesGolden(image, QStringLiteral("lane_display_live_first_show"),
                                      {.tolerance = 24, .budget = 4000}));
}

// A ball repaints only the cells it changed, drawn scaled through a layer:
// what the window then shows is what a whole repaint draws, and the ball
// is in it. On a TV's stage and on an upright tablet's tall one, whose rows
// grow to heights that fall between device pixels.
TEST(LaneDisplayStage, ABallsRepaintJoinsTheRestOfThePicture)
{
    for (const QSize window : {QSize(1920, 1080), QSize(800, 1280)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(window.width()).arg(window.height()).toStdString());
        // A fresh store per window size, so both rounds begin with the same single ball.
        ScoreSheetStore store(clubWithLaneThree(true));
        recordBall(*store, QStringLiteral("m1"), kTeam1, 0, 0, QStringLiteral("R9"));
        LaneDisplayScreen screen(store.context(), QStringLiteral("lane_3"), std::nullopt);
        screen.resize(window);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        runPending();
        // Reads back what the window currently shows and does not cause a repaint. RGB32 has no
        // alpha, so the comparisons concern visible colour alone.
        auto shown = [&] {
            return screen.screen()->grabWindow(screen.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Kept until the end of the round, where it shows that the five balls really changed the
        // picture.
        const QImage before = shown();
        // The balls jump between rows and frames, so the repainted areas lie in different places
        // and meet different neighbours.
        for (const auto& [row, frame, mark] :
             {std::tuple{1, 0, QStringLiteral("12")}, std::tuple{2, 0, QStringLiteral("7")},
              std::tuple{0, 4, QStringLiteral("12")}, std::tuple{3, 1, QStringLiteral("R9")},
              std::tuple{5, 2, QStringLiteral("9")}}) {
            SCOPED_TRACE(row);
            // Has to be taken before the ball is recorded, as the wait below ends when the window
            // no longer matches it.
            const QImage previous = shown();
            recordBall(*store, QStringLiteral("m1"), kTeam1, row, frame, mark);
            ASSERT_EVENTUALLY(shown() != previous);
            // The first difference may appear before the painting is complete, so the remaining
            // events run before the partial picture is taken.
            runPending();
            const QImage partial = shown();
            // repaint() redraws the whole screen at once. Comparing it with the picture taken just
            // before, at a tolerance of 0, exposes a seam of a single pixel around the cells drawn
            // on their own.
            screen.repaint();
            const golden::Comparison whole = golden::compare(partial, shown(), 0);
            ASSERT_TRUE(whole.sameSize);
            EXPECT_EQ(whole.differing, 0) << "largest difference " << whole.largestDelta;
            // The difference picture is written when there is one, named after the window size and
            // the row.
            if (whole.differing > 0)
                whole.difference.save(laneDisplayScreenShotPath(
                    QStringLiteral("seam_%1x%2_row%3.png").arg(window.width()).arg(window.height()).arg(row)));
        }
        // Guards the exact comparisons above: a window that never showed the balls would match its
        // own repaint as well.
        EXPECT_GT(golden::compare(shown(), before, 24).differing, 0);
    }
}

// After Finalize the final board takes the stage: on an upright tablet's
// tall stage it reaches the stage's foot instead of filling its top half.
TEST(LaneDisplayScreen, AnUprightStageIsFilledByTheFinalBoard)
{
    TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
    ScoreSheetStore store(clubWithLaneThree(true), clock);
    bowlAndFinalize(store, 2);
    LaneDisplayScreen screen(store.context(), QStringLiteral("lane_3"), std::nullopt);
    screen.resize(800, 1280);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    runPending();
    ASSERT_EQ(screen.board()->shown(), LaneDisplayBoard::Shown::finalResult);
    // Shows that the stage is taller than a TV's; otherwise the fill check below would have
    // nothing extra to fill.
    ASSERT_GT(screen.stage().size.height(), LaneDisplayStage::height);
    const QImage image = screen.screen()->grabWindow(screen.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    image.save(laneDisplayScreenShotPath(QStringLiteral("final_800x1280.png")));
    // The card is white on the dark backdrop: follow a column just inside
    // its left edge up from the stage's foot to the card's last light pixel.
    const QRectF stage = screen.stage().rect;
    // 16 stage units in from the left, turned into window pixels by the scale so that the column
    // stays inside the card at whatever size the stage is drawn.
    const int x = int(stage.left() + 16 * screen.stage().scale);
    // Starts at the stage's top, so if no light pixel is found the share comes out as about 0 and
    // the check fails.
    int bottom = int(stage.top());
    // Goes upwards from the foot and stops at the first light pixel, so darker text or lines
    // higher up in the card do not matter.
    for (int y = int(stage.bottom()) - 1; y > int(stage.top()); --y)
        if (qGray(image.pixel(x, y)) > 160) {
            bottom = y;
            break;
        }
    const qreal share = (bottom - stage.top()) / stage.height();
    EXPECT_GE(share, 0.95) << "the final board ends at " << share << " of the stage";
    const LaneDisplayFinalBoard* board = screen.board()->finalBoard();
    // The board fills the height by growing, within kMaxTextGrowth, while its drawScale stays at
    // 1.
    EXPECT_GT(board->growth(), 1.3);
    EXPECT_LE(board->growth(), LaneDisplayBoard::kMaxTextGrowth);
    EXPECT_EQ(board->drawScale(), 1);

    // A TV's 16:9 stage keeps the board as it is.
    for (const QSize window : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 600)}) {
        // The same screen is resized, so the growth also has to go back to 1 after it has been
        // larger.
        screen.resize(window);
        runPending();
        // The growth at 1024x600 is left unchecked, because that stage is slightly taller than
        // 16:9. It is still photographed.
        if (window != QSize(1024, 600)) {
            EXPECT_EQ(board->growth(), 1) << window.width();
        }
        EXPECT_TRUE(screen.grab().save(
            laneDisplayScreenShotPath(QStringLiteral("final_%1x%2.png").arg(window.width()).arg(window.height()))));
    }
}

// On an upright tablet's tall stage the final board's texts grow, but a
// name or score that the grown size would cut shrinks back first, down to
// its size on a TV's stage; only a name too long even at that size is cut.
TEST(LaneDisplayScreen, AnUprightFinalBoardShowsWholeNamesAndScores)
{
    const QString longName = QStringLiteral("The Thursday Evening Seniors Social Bowling Association");
    struct Case {
        int games;
        QString team1, team2;
    };
    // One game and three games with names that fit when shrunk, then a name too long to fit at a
    // TV's size.
    for (const Case& c : {Case{1, QStringLiteral("Lucky Strikes"), QStringLiteral("Timber Rollers")},
                          Case{3, QStringLiteral("Lucky Strikes"), QStringLiteral("Timber Rollers")},
                          Case{1, QStringLiteral("Pin Pals"), longName}}) {
        SCOPED_TRACE(c.games);
        SCOPED_TRACE(c.team2.toStdString());
        TestClock clock(DateTime::local(2026, 3, 3, 20, 5));
        // Built without the live match, since the test inserts its own m1 below.
        AppSnapshot snapshot = clubWithLaneThree(false);
        LeagueMatch match = liveMatch(QStringLiteral("m1"), c.games, presentSlots(1), presentSlots(2), 2);
        // The names are set on the match and on the teams, so the board shows them whichever of
        // the two it reads.
        match.team1NameSnapshot = c.team1;
        match.team2NameSnapshot = c.team2;
        snapshot.teams.at(kTeam1).name = c.team1;
        snapshot.teams.at(kTeam2).name = c.team2;
        snapshot.matches.insert({match.id, match});
        ScoreSheetStore store(snapshot, clock);
        bowlAndFinalize(store, c.games);
        LaneDisplayScreen screen(store.context(), QStringLiteral("lane_3"), std::nullopt);
        screen.resize(800, 1280);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        runPending();
        ASSERT_EQ(screen.board()->shown(), LaneDisplayBoard::Shown::finalResult);
        const LaneDisplayFinalBoard* board = screen.board()->finalBoard();
        // The texts must really have grown here, or whole names would say nothing about shrinking
        // back.
        ASSERT_GT(board->growth(), 1.3);
        EXPECT_TRUE(screen.grab().save(laneDisplayScreenShotPath(
            QStringLiteral("final_800x1280_%1_games_%2.png").arg(c.games).arg(c.team2.size()))));

        // Counts the short names. Two team blocks and two names per game give 4 for one game and 8
        // for three. With the long name, its 1 + games appearances are skipped by the continue,
        // which leaves 4 - 2 = 2 for Pin Pals.
        int names = 0;
        for (const LaneDisplayFinalBoard::DrawnText& text : board->drawnTexts()) {
            SCOPED_TRACE(text.text.toStdString());
            // text holds the full string and shown what was painted. A cut name has to end in an
            // ellipsis, U+2026, and be at one of the two TV sizes, which proves that shrinking was
            // tried before cutting.
            if (text.text == longName) {
                // Cut, but only at the size a TV's stage draws it.
                EXPECT_NE(text.shown, text.text);
                EXPECT_TRUE(text.shown.endsWith(QChar(0x2026)));
                EXPECT_TRUE(text.size == 20 || text.size == 28) << text.size;
                continue;
            }
            EXPECT_EQ(text.shown, text.text);
            // The comparison yields a bool, so a match adds 1 and other texts, such as scores, add
            // 0.
            names += text.text == c.team1 || text.text == c.team2;
        }
        // Each name in both team blocks and in every game's table.
        EXPECT_EQ(names, 2 + 2 * c.games - (c.team2 == longName ? 1 + c.games : 0));
    }
}

// An upright tablet's tall stage: the live sheet's rows take the height the
// stage has, so the board is not a band at the top of it, and their names,
// marks and scores grow with them. A TV's 16:9 stage keeps the TV sheet.
TEST(LaneDisplayScreen, AnUprightStageIsFilledByTheLiveSheet)
{
    ScoringRoot root(clubWithLaneThree(true));
    ASSERT_TRUE(root.started);
    // Recorded before the route opens, so the sheet has marks and scores from its first layout.
    for (const auto& [row, frame, mark] :
         {std::tuple{0, 0, QStringLiteral("R9")}, std::tuple{0, 1, QStringLiteral("12")},
          std::tuple{1, 0, QStringLiteral("7")}})
        recordBall(root.app->store(), QStringLiteral("m1"), kTeam1, row, frame, mark);
    LaneDisplayScreen* screen = openRoute(root, QStringLiteral("/display/lane_3"));
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->board()->shown(), LaneDisplayBoard::Shown::live);
    const LaneDisplayBoard* board = screen->board();
    // The model is stored by value, because the grid's own model changes with the next window size
    // and the TV's figures are needed for comparison afterwards.
    struct Shown {
        qreal sheetShare; // of the board's height, down to the sheet's bottom
        ScoreGridModel model;
    };
    // Resizes the window, waits for the layout to settle, takes a picture and returns the
    // measurements. The wait needs both the window's new size and a board that matches the stage,
    // as the board may follow later than the window.
    auto showAt = [&](QSize window, const char* shot) {
        root.window->resize(window);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return root.window->size() == window && board->size() == screen->stage().size.toSize(); }, 5000));
        runPending();
        const ScoreSheetGrid* grid = board->grid();
        // mapTo gives the sheet's bottom in the board's own units. Divided by the board's height
        // it is a share that does not depend on the scale the stage is drawn at.
        const qreal bottom = grid->mapTo(board, QPoint(0, grid->height())).y();
        EXPECT_TRUE(root.window->grab().save(laneDisplayScreenShotPath(QString::fromLatin1(shot))));
        return Shown{bottom / board->height(), grid->model()};
    };

    const Shown tv = showAt(QSize(1920, 1080), "live_1920x1080.png");
    const Shown upright = showAt(QSize(800, 1280), "live_800x1280.png");
    EXPECT_GT(screen->stage().size.height(), LaneDisplayStage::height);
    EXPECT_GE(upright.sheetShare, 0.9) << "the rows stop short of the stage's foot";
    // Both models need a row before first() is called on them below.
    ASSERT_FALSE(upright.model.rows.isEmpty());
    ASSERT_FALSE(tv.model.rows.isEmpty());
    // The names and scores are drawn larger than on the TV's stage.
    const ScoreGridRow& big = upright.model.rows.first();
    const ScoreGridRow& normal = tv.model.rows.first();
    // nameStyle may be absent, so it is checked before the sizes behind it are read.
    ASSERT_TRUE(big.name.nameStyle && normal.name.nameStyle);
    EXPECT_GE(*big.name.nameStyle->size, *normal.name.nameStyle->size * 1.4);
    EXPECT_GE(big.total.fontScale, normal.total.fontScale * 1.4);
    // The rows more than double while the text is only required to reach 1.4 times its size, so
    // the two do not have to grow in step.
    EXPECT_GT(upright.model.metrics.rowHeight, tv.model.metrics.rowHeight * 2);
    // The TV's own sizes: the rows and the names as the TV sheet has them.
    EXPECT_EQ(*normal.name.nameStyle->size, 26);
    // The TV's total is at scale 1, which makes the 1.4 above a true factor over the TV sheet.
    EXPECT_EQ(normal.total.fontScale, 1);

    // A small landscape window's stage is a little taller than 16:9: its
    // rows take the little room there is, the text hardly grows.
    const Shown small = showAt(QSize(1024, 600), "live_1024x600.png");
    EXPECT_GE(small.sheetShare, 0.9);
    ASSERT_FALSE(small.model.rows.isEmpty());
    // 26 is the TV's name size, so the names have to stay under 28.6.
    EXPECT_LT(*small.model.rows.first().name.nameStyle->size, 26 * 1.1);
    // The return value is not needed: the size wait and the saved picture inside showAt are the
    // checks for this window.
    showAt(QSize(1280, 720), "live_1280x720.png");
}
