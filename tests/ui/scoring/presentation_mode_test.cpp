// Presentation mode of the live score sheet: when it is offered, its grid
// metrics, the once-only questions and sheets, and the TV page address
// handed to the external display.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include "l10n/presentation_texts.h"
#include "models/settings_models.h"
#include "screens/scoring/presentation_layout.h"
#include "widgets/app_buttons.h"

#include "ui/golden.h"
#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A single-lane match on pair 2: team 2 on lane 3, team 1 on lane 4.
LeagueMatch laneThreeMatch(int lineup = 6)
{
    // Both line-ups are built by presentSlots with the same size, so the default gives six bowlers
    // a side; passing 12 yields the tall board used by the scrolling test.
    LeagueMatch m = liveMatch(QStringLiteral("m-single"), 2, presentSlots(1, lineup), presentSlots(2, lineup), 2,
                              ScorecardMode::single);
    m.scoringLaneNumber = 3;
    // Pair 2 is lanes 3 and 4, so the odd side is lane 3 and the even side lane 4. The even entry
    // comes first on purpose of the checks below: a sheet that just took the first entry would
    // show kTeam1, while the tests expect kTeam2 for lane 3.
    for (MatchGame& game : m.gameSets)
        game.teamScores = {TeamGameScore::empty(LaneSide::even, kTeam1), TeamGameScore::empty(LaneSide::odd, kTeam2)};
    return m;
}

// Settings and match go into the snapshot before any store or screen exists, so a sheet sees them
// from its first reading. The match is filed under its own id, the same id the tests later pass to
// open().
AppSnapshot clubWithSettings(const ApplicationSettings& settings, const LeagueMatch& match)
{
    AppSnapshot s = matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::admin, QStringLiteral("device-admin"),
                                      {1, 2}, {1, 2, 3, 4});
    s.applicationSettings = settings;
    s.matches.insert({match.id, match});
    return s;
}

// Turns the mirroring question off, so a test that opens a sheet does not start behind that
// dialog. The TV assist stays on unless told otherwise: quietSettings(true) still brings up the TV
// sheet in a single-lane match, and quietSettings(true, false) opens with no dialog at all.
ApplicationSettings quietSettings(bool presentByDefault, bool assist = true)
{
    ApplicationSettings settings;
    settings.promptForPresentationModeOnIos = false;
    settings.defaultPresentationModeEnabled = presentByDefault;
    settings.presentationTvOutputAssistEnabled = assist;
    return settings;
}

// Creates the folder on each call, because saving an image does not create missing directories;
// mkpath also succeeds when the folder is already there.
QString presentationModeShotPath(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/lane_display");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Stands in for the external display and writes each call as one line of text, so a test can
// compare the calls and their order. The log is shared with the test instead of owned here,
// because it must still be readable after the screen holding this object has been closed.
class RecordingDisplay final : public ExternalDisplayOutput {
public:
    explicit RecordingDisplay(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    QCoro::Task<> showTvDisplayUrl(QString url) override
    {
        m_log->append(QStringLiteral("show ") + url);
        // Nothing is awaited, so the entry is in the log as soon as the method is called;
        // co_return is what turns the body into a coroutine and supplies the returned task.
        co_return;
    }
    QCoro::Task<> clearTvDisplay() override
    {
        m_log->append(QStringLiteral("clear"));
        co_return;
    }

private:
    std::shared_ptr<QStringList> m_log;
};

struct PresentationRoot : ScoringRoot {
    PresentationRoot(const ApplicationSettings& settings, const LeagueMatch& match, QSize size)
        : ScoringRoot(clubWithSettings(settings, match))
    {
        // The size has to be settled before a sheet opens, because the presentation defaults
        // depend on whether the window is large enough at that moment. Processing events here
        // delivers the resize first.
        window->resize(size);
        QCoreApplication::processEvents();
    }
    // Hands over the recording display before the screen is shown, so even the first address lands
    // in the log. The short wait then runs the event loop, which lets work queued by the opening
    // take place before the test looks at the sheet.
    GameScoringScreen* open(const QString& id)
    {
        auto* screen = new GameScoringScreen(app->context(), id, 0);
        screen->setExternalDisplayOutput(std::make_shared<RecordingDisplay>(display));
        show(screen);
        QTest::qWait(20);
        return screen;
    }
    // Takes the first label with text as the title, so it holds for dialogs whose title comes
    // before their other labels. Without an open dialog the result is an empty string.
    QString topTitle() const
    {
        QWidget* top = topDialog();
        if (!top)
            return {};
        for (const QLabel* label : top->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                return label->text();
        return {};
    }
    // Each root has its own list, so the log starts empty in every test and a check for an empty
    // log means that no call was made.
    std::shared_ptr<QStringList> display = std::make_shared<QStringList>();
};

} // namespace

TEST(PresentationRules, LayoutNeedsALandscapeWindowOf1000By650)
{
    // Both limits are inclusive: 1000 by 650 passes, one pixel less on either side fails. 1000 by
    // 1000 meets both minimums and still fails, since the width must exceed the height.
    const QList<std::pair<QSizeF, bool>> cases = {{{1000, 650}, true},  {{999, 650}, false},   {{1000, 649}, false},
                                                  {{650, 1000}, false}, {{1000, 1000}, false}, {{1920, 1080}, true}};
    for (const auto& [size, available] : cases)
        EXPECT_EQ(presentation::layoutAvailable(size), available) << size.width() << "x" << size.height();
}

TEST(PresentationRules, BoardMetrics)
{
    // Widths and heights have separate factors. The name column is 220 unscaled, so 340.1 means
    // about 1.546; the widths add up as 340.1 + 6 × 111.3 + 2 × 136.0, which is 1280 after
    // rounding. Vertically 55.4 / 40 and 99.8 / 72 both give about 1.386, and 55.4 + 6 × 99.8
    // comes to 654, leaving 66 of the 720 outside the grid.
    const PresentationBoardMetrics m = presentation::boardMetrics(1280, 720, 6, 1.0);
    EXPECT_NEAR(m.grid.nameWidth, 340.1, 0.05);
    EXPECT_NEAR(m.grid.frameWidth, 111.3, 0.05);
    EXPECT_NEAR(m.grid.summaryWidth, 136.0, 0.05);
    EXPECT_NEAR(m.grid.headerHeight, 55.4, 0.05);
    EXPECT_NEAR(m.grid.rowHeight, 99.8, 0.05);
    EXPECT_NEAR(m.totalHeight, 654, 1e-9);
    EXPECT_DOUBLE_EQ(m.totalWidth, 1280);
    EXPECT_NEAR(m.grid.totalWidth(), 1280, 1e-9);
    EXPECT_FALSE(m.showAttemptTotals);

    // Twelve bowlers on a 650-high area: the rows keep 52, the head 32.
    const PresentationBoardMetrics tall = presentation::boardMetrics(1000, 650, 12, 1.0);
    // With both minimums in force the board is 12 × 52 + 32 = 656 high, more than the whole 650
    // area, so the total may exceed the height passed in and the caller has to scroll.
    EXPECT_EQ(tall.rowCount, 12);
    EXPECT_DOUBLE_EQ(tall.grid.rowHeight, 52);
    EXPECT_DOUBLE_EQ(tall.grid.headerHeight, 32);
    EXPECT_DOUBLE_EQ(tall.totalHeight, 12 * 52 + 32);

    // Nothing positive: the factors fall back to 1.
    const PresentationBoardMetrics none = presentation::boardMetrics(0, 0, 3, 1.0);
    // Three bowlers were asked for, yet six rows are counted: a short line-up is measured as if it
    // had six.
    EXPECT_EQ(none.rowCount, 6);
    EXPECT_DOUBLE_EQ(none.grid.nameWidth, 220);
    EXPECT_DOUBLE_EQ(none.grid.headerHeight, 40);
    EXPECT_DOUBLE_EQ(none.grid.rowHeight, 52);
}

TEST(PresentationRules, FontScaleActsOnTheRowsOnly)
{
    ScoreGridModel normal;
    normal.headers = ScoreGridModel::headerRow(QStringLiteral("Bowler"), QStringLiteral("Frame\nScore"),
                                               QStringLiteral("Total\nScore"), 1, true);
    ScoreGridRow row;
    // showTotal starts as true so that the later check proves presentationGrid switches it off,
    // rather than finding it off already.
    row.attempts = QList<ScoreSheetAttemptCell>(6, ScoreSheetAttemptCell{.showTotal = true});
    normal.rows = QList<ScoreGridRow>(6, row);
    for (qreal f : {1.0, 1.5}) {
        const PresentationBoardMetrics m = presentation::boardMetrics(1280, 720, 6, f);
        const ScoreGridModel grid = presentation::presentationGrid(normal, m);
        // The expected row scale: a row of about 99.8 gives 1.386 at font scale 1.0 and 2.079 at
        // 1.5. Names, attempts and totals must share it, or the text within one row would differ
        // in size.
        const qreal s = m.grid.rowHeight / 72 * f;
        EXPECT_DOUBLE_EQ(grid.rows[0].name.scale, s);
        EXPECT_DOUBLE_EQ(grid.rows[0].attempts[3].textScale, s);
        EXPECT_FALSE(grid.rows[0].attempts[3].showTotal);
        EXPECT_DOUBLE_EQ(grid.rows[5].total.fontScale, s);
        EXPECT_DOUBLE_EQ(grid.headers[0].fontScale, m.grid.headerHeight / 40) << "the head ignores the font scale";
        EXPECT_EQ(grid.metrics, m.grid);
    }
}

TEST(PresentationRules, OnceOnlyDecisions)
{
    ApplicationSettings settings;
    settings.defaultPresentationModeEnabled = true;
    settings.presentationTvOutputAssistEnabled = true;
    settings.promptForPresentationModeOnIos = false;
    PresentationState state;
    // A true result asks the caller to open the TV sheet. With the mirroring question disabled,
    // promptHandled is set as well, so the question counts as dealt with.
    EXPECT_TRUE(presentation::applyDefaults(state, settings, true));
    EXPECT_TRUE(state.presentationMode && state.defaultsApplied && state.promptHandled);
    // The last argument says whether the layout fits. When it does not, the mode is still switched
    // on, which lets the presentation appear once the window has grown.
    PresentationState small;
    EXPECT_FALSE(presentation::applyDefaults(small, settings, false)) << "no TV sheet while the window is too small";
    EXPECT_TRUE(small.presentationMode);

    settings.promptForPresentationModeOnIos = true;
    settings.defaultPresentationModeEnabled = false;
    // Each case needs a fresh state because the flags stay set once raised. The settings object,
    // by contrast, is carried on and altered from case to case.
    PresentationState asking;
    EXPECT_FALSE(presentation::applyDefaults(asking, settings, true));
    EXPECT_TRUE(presentation::wantsMirroringQuestion(asking, settings, true));
    EXPECT_FALSE(presentation::wantsMirroringQuestion(asking, settings, false)) << "pair sheets are never asked";
    // Asking also uses up the prompt: the first call returns true and marks it as given, so the
    // second returns false.
    EXPECT_TRUE(presentation::takeOutputOptionsPrompt(asking, settings));
    EXPECT_FALSE(presentation::takeOutputOptionsPrompt(asking, settings));
    settings.presentationTvOutputAssistEnabled = false;
    PresentationState noAssist;
    EXPECT_FALSE(presentation::takeOutputOptionsPrompt(noAssist, settings));
    // A refusal for lack of the assist does not use up the prompt; the flag stays clear, so the
    // state is the same as one that was never asked.
    EXPECT_FALSE(noAssist.outputOptionsPrompted);
}

TEST(PresentationMode, TurnOnOpensShowOnTvOnce)
{
    ApplicationSettings settings; // asks the mirroring question, assist on
    PresentationRoot root(settings, laneThreeMatch(), QSize(1280, 720));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
    EXPECT_FALSE(sheet->showsPresentation());
    ASSERT_EVENTUALLY(root.topDialog());
    EXPECT_EQ(root.topTitle(), QStringLiteral("Using Screen Mirroring?"));
    ASSERT_TRUE(clickNamed(root.topDialog(), QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(sheet->showsPresentation());
    // The question may still be on top for a moment. The cast gives null for any other dialog, so
    // the wait ends when the TV sheet itself is there, and the pointer is fetched after that.
    ASSERT_EVENTUALLY(qobject_cast<PresentationOutputSheet*>(root.topDialog()));
    auto* tvSheet = qobject_cast<PresentationOutputSheet*>(root.topDialog());
    QStringList texts;
    for (const QLabel* label : tvSheet->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Show on TV")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Mirror scorekeeper screen")));
    QTest::mouseClick(tvSheet->doneButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!root.topDialog());

    // Off and on again: no second sheet, no second question.
    PresentationLayout* layout = sheet->presentationLayout();
    // One switch sits in the presentation layout and the other in the normal one, so going off and
    // on again needs both. The layout pointer is used again afterwards, which relies on the screen
    // keeping the same layout object while it is hidden.
    QTest::mouseClick(layout->presentationSwitch(), Qt::LeftButton);
    EXPECT_FALSE(sheet->showsPresentation());
    ASSERT_TRUE(sheet->compactPresentationSwitch()->isVisible());
    QTest::mouseClick(sheet->compactPresentationSwitch(), Qt::LeftButton);
    EXPECT_TRUE(sheet->showsPresentation());
    // Queued work is run first; otherwise a dialog about to open would be missed and the check for
    // none would pass too early.
    runPending();
    EXPECT_FALSE(root.topDialog());

    // "TV" still opens the sheet on demand.
    ASSERT_TRUE(layout->tvButton()->isVisible());
    QTest::mouseClick(layout->tvButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(qobject_cast<PresentationOutputSheet*>(root.topDialog()));
}

TEST(PresentationMode, DefaultOnOpensPresentedAndKeepsItThroughASmallWindow)
{
    // The assist is left on here, so the TV sheet opens by itself and has to be dismissed before
    // the picture is taken and a cell is pressed.
    PresentationRoot root(quietSettings(true), laneThreeMatch(), QSize(1280, 720));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
    ASSERT_TRUE(sheet->showsPresentation());
    PresentationLayout* layout = sheet->presentationLayout();
    EXPECT_EQ(layout->header()->height(), 64);
    EXPECT_EQ(layout->titleLabel()->text(), QStringLiteral("Lane 3 • Alley Cats"));
    EXPECT_EQ(layout->subtitleLabel()->text(), QStringLiteral("Lakeside Lanes • Tuesday Night (2026)"));
    EXPECT_FALSE(layout->readOnlyLabel()->isVisible());
    EXPECT_EQ(layout->gameChips().size(), 2);
    // The metrics of the room the page frame leaves the layout.
    EXPECT_EQ(layout->grid()->model().metrics,
              presentation::boardMetrics(layout->width(), layout->height(), 6, 1.0).grid);
    EXPECT_EQ(layout->grid()->width(), layout->width());
    // Lane 3 is the odd side, which laneThreeMatch gives to kTeam2, although kTeam1 is first in
    // the score list.
    EXPECT_EQ(layout->grid()->model().teamId, kTeam2);
    ASSERT_EVENTUALLY(qobject_cast<PresentationOutputSheet*>(root.topDialog()));
    root.overlay()->dismissTop();
    ASSERT_EVENTUALLY(!root.topDialog());
    EXPECT_TRUE(root.window->grab().save(presentationModeShotPath(QStringLiteral("presentation_1280.png"))));

    // A tap on the big grid selects the cell as on the normal one.
    ASSERT_TRUE(pressCell(layout->grid(), cellKey(kTeam2, 2, 0)));
    ASSERT_EVENTUALLY(sheet->selectedTarget() && sheet->selectedTarget()->row == 2);
    // Closes what the cell press may have opened, so nothing lies over the sheet during the
    // resizing below.
    root.overlay()->dismissTop();

    // Too small: the normal layout, the mode kept; back when large again.
    root.window->resize(999, 650);
    // One pixel below the minimum width is enough to fall back. The mode flag survives, so the
    // exact minimum of 1000 by 650 brings the presentation back without another switch; the
    // compact switch is disabled meanwhile.
    ASSERT_EVENTUALLY(!sheet->showsPresentation());
    EXPECT_TRUE(sheet->presentationState().presentationMode);
    EXPECT_TRUE(sheet->presentationSpaceNote()->isVisible());
    EXPECT_FALSE(sheet->compactPresentationSwitch()->isEnabled());
    root.window->resize(1000, 650);
    ASSERT_EVENTUALLY(sheet->showsPresentation());
}

TEST(PresentationMode, SwitchingOnInASmallWindowOnlyTellsWhy)
{
    // 900 by 700 is landscape and high enough, so the width alone rules the layout out.
    PresentationRoot root(quietSettings(false), laneThreeMatch(), QSize(900, 700));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
    EXPECT_TRUE(sheet->presentationSpaceNote()->isVisible());
    EXPECT_EQ(sheet->presentationSpaceNote()->text(),
              QStringLiteral("Presentation mode needs landscape orientation and more screen space."));
    // Called directly because the compact switch is disabled in a window this small. The request
    // is refused, not remembered: the flag stays false, unlike a mode that was already on when the
    // window shrank.
    sheet->togglePresentationMode(true);
    EXPECT_FALSE(sheet->presentationState().presentationMode);
    EXPECT_FALSE(sheet->showsPresentation());
    // The count is asserted before first() is called, since first() must not be used on an empty
    // list.
    ASSERT_EQ(root.notices->shown().size(), 1);
    EXPECT_EQ(root.notices->shown().first(),
              QStringLiteral("Presentation mode needs landscape orientation and more screen space."));
}

TEST(PresentationMode, PairSheetsNeverPresent)
{
    // The window is large, the default is on and the assist is on, so the pair match is the one
    // thing left that can hold the presentation back.
    PresentationRoot root(quietSettings(true), liveMatch(QStringLiteral("m-pair"), 1), QSize(1280, 720));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-pair"));
    EXPECT_FALSE(sheet->showsPresentation());
    EXPECT_FALSE(sheet->compactPresentationSwitch()->isVisible());
    runPending();
    EXPECT_FALSE(root.topDialog());
    EXPECT_TRUE(root.display->isEmpty()) << "no TV address for a pair sheet";
}

TEST(PresentationMode, TheLanesTvAddressFollowsTheAssistSetting)
{
    {
        // Presentation is off here and the assist on: the address is sent to the display even
        // though the sheet itself is in its normal layout.
        PresentationRoot root(quietSettings(false, true), laneThreeMatch(), QSize(1280, 720));
        ASSERT_TRUE(root.started);
        GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
        ASSERT_EVENTUALLY(!root.display->isEmpty());
        // Comparing the whole list also proves that the address was sent once and not repeated.
        EXPECT_EQ(*root.display, QStringList{"show http://127.0.0.1:9090/tv/lane_3"});
        // kTeam1 bowls on the even side of pair 2, so choosing it moves the address from lane 3 to
        // lane 4 as a second entry.
        sheet->selectDisplayTeam(kTeam1);
        ASSERT_EVENTUALLY(root.display->size() == 2);
        EXPECT_EQ(root.display->last(), QStringLiteral("show http://127.0.0.1:9090/tv/lane_4"));
        // Leaving the sheet clears the display.
        root.navigator()->popPage(root.navigator()->pages().last());
        // Exactly three entries means a single clear after the two addresses. The log can still be
        // read because the root shares it with the display object.
        ASSERT_EVENTUALLY(root.display->size() == 3);
        EXPECT_EQ(root.display->last(), QStringLiteral("clear"));
    }
    // The opposite combination: presenting, but without the assist. The first root has been
    // destroyed at the end of its block, so its window and dialogs cannot affect this one.
    PresentationRoot root(quietSettings(true, false), laneThreeMatch(), QSize(1280, 720));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
    ASSERT_TRUE(sheet->showsPresentation());
    EXPECT_FALSE(sheet->presentationLayout()->tvButton()->isVisible());
    runPending();
    EXPECT_TRUE(root.display->isEmpty());
    EXPECT_FALSE(root.topDialog()) << "no TV help without the assist";
}

TEST(PresentationMode, FontScaleGrowsThePresentationGridOnly)
{
    ApplicationSettings settings = quietSettings(true, false);
    settings.scoreSheetFontScale = 1.5;
    PresentationRoot root(settings, laneThreeMatch(), QSize(1280, 720));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
    ASSERT_TRUE(sheet->showsPresentation());
    const ScoreGridModel& big = sheet->presentationLayout()->grid()->model();
    EXPECT_NEAR(big.rows[0].attempts[0].textScale, big.metrics.rowHeight / 72 * 1.5, 1e-9);
    ASSERT_FALSE(sheet->view().boards.isEmpty());
    // The board behind the normal layout keeps its text scale at 1.0 although the setting is 1.5,
    // which shows that the larger scale is applied to the presentation grid's own model.
    EXPECT_DOUBLE_EQ(sheet->view().boards.first().board.grid.rows[0].attempts[0].textScale, 1.0);
}

// The sheet skips a store change that leaves what it shows alone; the
// presentation settings are part of what it shows.
TEST(PresentationMode, SettingsChangedWhileTheSheetIsOpenReachIt)
{
    PresentationRoot root(quietSettings(true, false), laneThreeMatch(), QSize(1280, 720));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
    ASSERT_TRUE(sheet->showsPresentation());
    EXPECT_FALSE(sheet->presentationLayout()->tvButton()->isVisible());

    // Starts from the stored settings so that just the two fields below differ, and waits for the
    // save to finish before looking at the sheet.
    ApplicationSettings settings = root.store().settings();
    settings.scoreSheetFontScale = 1.5;
    settings.presentationTvOutputAssistEnabled = true;
    QCoro::waitFor(root.store().saveApplicationSettings(settings));
    // This has to be a reference into the grid's model, because the wait below reads it again on
    // each try and must see the scale change from the 1.0 factor to 1.5.
    const ScoreGridModel& big = sheet->presentationLayout()->grid()->model();
    ASSERT_EVENTUALLY(big.rows[0].attempts[0].textScale == big.metrics.rowHeight / 72 * 1.5);
    EXPECT_TRUE(sheet->presentationLayout()->tvButton()->isVisible());
    ASSERT_EVENTUALLY(!root.display->isEmpty());
    // The sheet opened without the assist, so the log was empty until the save; the single entry
    // comes from the changed setting and not from the opening.
    EXPECT_EQ(*root.display, QStringList{"show http://127.0.0.1:9090/tv/lane_3"});
}

TEST(PresentationMode, TwelveBowlersScrollInsideTheBoardArea)
{
    // The smallest window that still presents, combined with twice the usual line-up, gives the
    // least room per row.
    PresentationRoot root(quietSettings(true, false), laneThreeMatch(12), QSize(1000, 650));
    ASSERT_TRUE(root.started);
    GameScoringScreen* sheet = root.open(QStringLiteral("m-single"));
    ASSERT_TRUE(sheet->showsPresentation());
    PresentationLayout* layout = sheet->presentationLayout();
    EXPECT_DOUBLE_EQ(layout->grid()->model().metrics.rowHeight, 52);
    // 12 × 52 + 32 = 656 pixels: the grid keeps its full height instead of squeezing the rows, and
    // the scroll area shows part of it at a time.
    EXPECT_EQ(layout->grid()->height(), 12 * 52 + 32);
    EXPECT_GT(layout->grid()->height(), layout->boardArea()->viewport()->height());
}

TEST(GoldenPresentation, Layout1280x720)
{
    ScoreSheetStore store(clubWithSettings(quietSettings(true, false), laneThreeMatch()));
    // Recorded before the screen is built, so the picture holds one entered ball from the start.
    // The assist is off, which keeps the TV button and the TV sheet out of it.
    recordBall(*store, QStringLiteral("m-single"), kTeam2, 0, 0, QStringLiteral("9"));
    // The screen has no parent, so the test owns it. It is declared after the store and therefore
    // destroyed first, while the context it was given still exists.
    auto screen = std::make_unique<GameScoringScreen>(store.context(), QStringLiteral("m-single"), 0);
    const QImage image = golden::render(screen.get(), QSize(1280, 720));
    // Checked after rendering, as that is what gives the screen its 1280 by 720 size. Stopping
    // here avoids comparing a picture of the normal layout.
    ASSERT_TRUE(screen->showsPresentation());
    // Saved before the comparison, so the rendered picture is there to look at when the two do not
    // match.
    image.save(presentationModeShotPath(QStringLiteral("presentation_golden.png")));
    EXPECT_TRUE(
        golden::matchesGolden(image, QStringLiteral("presentation_1280x720"), {.tolerance = 24, .budget = 3000}));
}
