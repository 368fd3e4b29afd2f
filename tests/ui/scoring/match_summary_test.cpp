/*
 * Checks the recap of a match as plain data, as a sheet painted without a window, and as a history
 * page inside a real window. `scoreThreeGames` writes turns into the store,
 * `MatchSummaryView::from` turns the stored match into titles, rows and marbles, and the sheet and
 * page show that view. Tests that need scores share that one match, so 54, 0 and 12 recur in their
 * expectations. Layout is measured in window coordinates, and only after pending events have run,
 * because a resize or a store change reaches the widgets through the event loop.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>

#include "data/files/file_export_target_io.h"
#include "l10n/app_localizations.h"
#include "screens/scoring/history_match_detail_screen.h"
#include "widgets/app_buttons.h"

#include "ui/golden.h"
#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const AppLocalizations& matchSummaryTexts()
{
    return AppL10n::l10n();
}

// Three games: team 1 wins the first (54 to a bowled 0), the second is
// untouched (a tie at 0), team 2 wins the third (12 to 0).
void scoreThreeGames(AppStore& store, const QString& id)
{
    // Six bowlers with 9 each in the first frame give team 1 its 54. Team 2's turns are recorded
    // as two misses rather than left out, which makes its frame complete and worth 0 instead of
    // blank.
    for (int row = 0; row < 6; ++row) {
        recordTurn(store, id, kTeam1, row, 0, QStringLiteral("9"), QStringLiteral("Miss"));
        recordTurn(store, id, kTeam2, row, 0, QStringLiteral("Miss"), QStringLiteral("Miss"));
    }
    // The trailing 2 is a zero-based game index, so this turn lands in the third game. One
    // bowler's 12 is the whole score there, and game index 1 receives no turn.
    recordTurn(store, id, kTeam2, 0, 0, QStringLiteral("12"), QStringLiteral("Miss"), 2);
}

// Maps the widget's top left corner up to its top-level window and keeps its size. Widgets at
// different depths then share one coordinate system, so their rectangles can be compared with
// `contains`. The result goes stale as soon as something scrolls or is laid out again.
QRect summaryInWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The nearest scroll area around `widget` whose viewport holds it.
QAbstractScrollArea* summaryScrollerAround(const QWidget* widget)
{
    // Starts at the parent, so passing a scroll area finds the one around it and not the area
    // itself. The viewport test skips an area that holds the widget outside its scrolled part,
    // where scrolling would not move it.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(widget))
            return area;
    // A widget outside any scroll area gives null, which the caller has to check before using the
    // result.
    return nullptr;
}

// Stands in for a printer that fails on each job, to drive the path where the scorecard is saved
// instead of printed.
class MatchSummaryFailingPrinter final : public PdfPrintService {
public:
    QCoro::Task<> printPdf(QByteArray, QString) override
    {
        throw PrintPlatformError(QStringLiteral("no printer here"));
        // Never reached, but its presence makes the function a coroutine. The exception is
        // therefore stored in the returned task and appears when the task is awaited, as an
        // asynchronous print failure would, instead of escaping from the call itself.
        co_return;
    }
};

} // namespace

// Builds the view straight from the store with no widget involved, so a failure here points at the
// computed data and not at the layout. Row 0 of each game belongs to team 1 and row 1 to team 2.
TEST(MatchSummaryView, TeamsMarblesAndTables)
{
    const QString id = QStringLiteral("m3");
    ScoreSheetStore store(clubWith(matchClubSnapshot(), {liveMatch(id, 3, presentSlots(1), presentSlots(2), 2)}));
    scoreThreeGames(*store, id);
    const MatchSummaryView view = MatchSummaryView::from(*store, id, matchSummaryTexts());
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.team1.name, QStringLiteral("Pin Pals"));
    EXPECT_EQ(view.team2.name, QStringLiteral("Alley Cats"));
    // Series totals add up the games: 54 + 0 + 0 for team 1 and 0 + 0 + 12 for team 2.
    EXPECT_EQ(view.team1.seriesTotal, 54);
    EXPECT_EQ(view.team2.seriesTotal, 12);
    // One marble for each game in playing order. The two lists mirror each other: a win on one
    // side is a loss on the other, and the untouched game is a tie on both.
    EXPECT_EQ(view.team1.marbles, (QList<SeriesResult>{SeriesResult::win, SeriesResult::tie, SeriesResult::loss}));
    EXPECT_EQ(view.team2.marbles, (QList<SeriesResult>{SeriesResult::loss, SeriesResult::tie, SeriesResult::win}));
    EXPECT_EQ(view.detailLine, QStringLiteral("Tuesday Night (2026) \u2022 Mar 3, 2026 \u2022 Lanes 3-4"));

    // Fatal on a wrong count, because the lines below index the list directly.
    ASSERT_EQ(view.games.size(), 3);
    EXPECT_EQ(view.games[0].title, QStringLiteral("GAME 1"));
    EXPECT_EQ(view.games[0].gameIndex, 0);
    const RecapTableRow& winner = view.games[0].rows[0];
    const RecapTableRow& bowledZero = view.games[0].rows[1];
    // A cell holds the team's sum for a frame, here six nines in the first, and not one bowler's
    // score.
    EXPECT_EQ(winner.frames, (QStringList{"54", "", "", "", "", ""}));
    EXPECT_TRUE(winner.won);
    // A complete frame worth 0 shows "0"; frames nobody bowled stay blank.
    EXPECT_EQ(bowledZero.frames, (QStringList{"0", "", "", "", "", ""}));
    EXPECT_EQ(bowledZero.total, 0);
    EXPECT_FALSE(bowledZero.won);
    // The tie marks neither row.
    EXPECT_FALSE(view.games[1].rows[0].won || view.games[1].rows[1].won);
    // Six empty cells: a game without turns shows blanks and not zeros, although it counts as a 0
    // to 0 tie.
    EXPECT_EQ(view.games[1].rows[0].frames, QStringList(6, QString()));
    EXPECT_TRUE(view.games[2].rows[1].won);

    EXPECT_FALSE(MatchSummaryView::from(*store, QStringLiteral("nope"), matchSummaryTexts()).found);

    // A game that lacks a team's score: empty cells, 0, a loss unless both are 0.
    MatchGame lopsided = store->matchById(id)->gameSets[0];
    // `lopsided` is a copy, so the stored match stays as it was. With index 1 gone only team 1's
    // 54 is left, and team 2 counts as 0 against it.
    lopsided.teamScores.removeAt(1);
    EXPECT_EQ(gameResultForTeam(lopsided, kTeam2, kTeam1), SeriesResult::loss);
    // With both scores gone the comparison is 0 against 0, which is a tie.
    lopsided.teamScores.clear();
    EXPECT_EQ(gameResultForTeam(lopsided, kTeam2, kTeam1), SeriesResult::tie);
}

// Follows one page through its life: wide, too narrow, covered by the score sheet, uncovered
// again, and finally without its match. The steps depend on each other, since the same `summary`
// pointer is used throughout.
TEST(HistoryMatchDetailScreen, SheetScrollsAndTablesOpenTheirGame)
{
    const QString id = QStringLiteral("m3");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 3)}));
    scoreThreeGames(root.store(), id);
    auto* summary = root.show(new HistoryMatchDetailScreen(root.app->context(), id));
    ASSERT_EQ(summary->gameTables().size(), 3);
    EXPECT_EQ(summary->recapSheet()->width(), 760);
    EXPECT_EQ(summary->recapScroll()->horizontalScrollBar()->maximum(), 0) << "wide enough: centred";
    shootWindow(root, QStringLiteral("match_summary.png"));

    // Narrower than the narrowest sheet: it keeps that width and scrolls
    // sideways.
    root.window->resize(560, 900);
    // The scroll range changes only when the new size has been laid out, so this polls instead of
    // reading once after the resize.
    ASSERT_EVENTUALLY(summary->recapScroll()->horizontalScrollBar()->maximum() > 0);
    EXPECT_EQ(summary->recapSheet()->width(), MatchSummaryView::kMinSheetWidth);
    // The strip has to be at least as tall as the sheet, so that it scrolls sideways only and
    // leaves the vertical scrolling to the page around it.
    EXPECT_GE(summary->recapScroll()->height(), summary->recapSheet()->height());
    shootWindow(root, QStringLiteral("match_summary_560.png"));
    root.window->resize(1400, 1000);

    // Game 2's table opens the score sheet on game 2.
    QTest::mouseClick(summary->gameTables()[1], Qt::LeftButton);
    ASSERT_EVENTUALLY(qobject_cast<GameScoringScreen*>(root.navigator()->currentPage()));
    auto* sheet = qobject_cast<GameScoringScreen*>(root.navigator()->currentPage());
    // The index is zero-based, so 1 is game 2, the same index as the clicked table.
    EXPECT_EQ(sheet->selectedGameIndex(), 1);

    // A match deleted meanwhile: "Match not found.".
    root.navigator()->pop();
    // The score sheet was pushed over the summary, so popping it brings the same page object back.
    // Deleting the match now shows that an open page reacts to the store and does not keep its old
    // recap.
    QCoro::waitFor(root.store().deleteMatch(id));
    ASSERT_EVENTUALLY(summary->findChild<QLabel*>(QStringLiteral("matchNotFound"))
                      && summary->findChild<QLabel*>(QStringLiteral("matchNotFound"))->isVisible());
    // The message sits in the middle of the page, under an app bar whose
    // back arrow leaves it.
    auto* message = summary->findChild<QLabel*>(QStringLiteral("matchNotFound"));
    const QPoint middle = message->mapTo(summary, message->rect().center());
    EXPECT_NEAR(middle.x(), summary->width() / 2, 24);
    EXPECT_GT(middle.y(), summary->height() / 4);
    EXPECT_LT(middle.y(), summary->height() * 3 / 4);
    // The search can return more than one button with this object name, some of them hidden.
    // Keeping a visible one means the click goes to an arrow the user can see.
    QAbstractButton* back = nullptr;
    for (auto* button : summary->findChildren<QAbstractButton*>(QStringLiteral("appBarBack")))
        if (button->isVisible())
            back = button;
    ASSERT_TRUE(back) << "no way back from the page";
    shootWindow(root, QStringLiteral("match_not_found.png"));
    // Counted before the click, so the wait below can tell that exactly one page was left.
    const qsizetype pages = root.navigator()->pages().size();
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_EVENTUALLY(root.navigator()->pages().size() == pages - 1);
}

TEST(HistoryMatchDetailScreen, PrintShowsTheStoresMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString id = QStringLiteral("m1");
    // The folder's path is copied into the factory, which builds the store with the failing
    // printer and this folder in its environment. `folder` is declared before `root` and so is
    // destroyed after it, which keeps the directory in place while the store can still write
    // there.
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 1)}), [path = folder.path()] {
        AppEnvironment environment = AppEnvironment::fromProcess();
        environment.exports.printService = std::make_shared<MatchSummaryFailingPrinter>();
        // Sends the saved scorecard to the temporary folder, away from the real documents folder
        // of the machine running the test.
        environment.exports.documentsFolder = path;
        return std::make_unique<AppStore>(environment);
    });
    auto* summary = root.show(new HistoryMatchDetailScreen(root.app->context(), id));
    ASSERT_TRUE(summary->printButton());
    EXPECT_EQ(summary->printButton()->toolTip(), QStringLiteral("Print Scorecard"));
    QTest::mouseClick(summary->printButton(), Qt::LeftButton);
    // The notice comes only after the print attempt has failed and the file has been saved, so it
    // is awaited.
    ASSERT_EVENTUALLY(!root.notices->shown().isEmpty());
    const QString notice = root.notices->shown().first();
    // Compares only the beginning, since the notice goes on after the folder with the file's own
    // name, which this test leaves open.
    EXPECT_TRUE(notice.startsWith(
        QStringLiteral("Printing is unavailable on this device right now. Scorecard saved to ") + folder.path()))
        << notice.toStdString();
}

TEST(HistoryMatchDetailScreen, UnknownMatch)
{
    ScoringRoot root(clubWith(matchClubSnapshot(), {}));
    // No match has this id from the start, unlike the deletion case above, so the message has to
    // be there as soon as the page is shown.
    auto* summary = root.show(new HistoryMatchDetailScreen(root.app->context(), QStringLiteral("nope")));
    auto* label = summary->findChild<QLabel*>(QStringLiteral("matchNotFound"));
    ASSERT_TRUE(label && label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Match not found."));
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        root.window->resize(size);
        // Applies the resize to the layout first. Without it the label's centre would still be the
        // one for the previous size.
        runPending();
        const QPoint middle = label->mapTo(summary, label->rect().center());
        EXPECT_NEAR(middle.x(), summary->width() / 2, 24);
        shootWindow(root, QStringLiteral("match_not_found_%1x%2.png").arg(size.width()).arg(size.height()));
    }
}

TEST(HistoryMatchDetailScreen, GoldenRecap)
{
    const QString id = QStringLiteral("m3");
    ScoreSheetStore store(clubWith(matchClubSnapshot(), {liveMatch(id, 3)}));
    scoreThreeGames(*store, id);
    MatchRecapSheet sheet(matchSummaryTexts());
    sheet.setView(MatchSummaryView::from(*store, id, matchSummaryTexts()));
    // The height is asked for after `setView`, because the hint depends on the tables that the
    // view brings. The width is fixed, so the image does not depend on any window.
    const QSize size(MatchSummaryView::kSheetWidth, sheet.sizeHint().height());
    EXPECT_TRUE(
        golden::widgetMatchesGolden(&sheet, size, QStringLiteral("match_summary"), {.tolerance = 24, .budget = 400}));
}

// Down to a window 800 wide (an upright tablet) the recap fits its card: no
// sideways scroll, and every column's text whole, "Totals" and both teams'
// boxes included.
TEST(HistoryMatchDetailScreen, RecapFitsItsCardDownTo800Wide)
{
    const QString id = QStringLiteral("m3");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 3)}));
    ASSERT_TRUE(root.started);
    scoreThreeGames(root.store(), id);
    auto* summary = root.show(new HistoryMatchDetailScreen(root.app->context(), id));
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600), QSize(900, 1280), QSize(800, 1280)}) {
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(tag.toStdString());
        root.window->resize(size);
        runPending();
        shootWindow(root, QStringLiteral("match_summary_fit_%1.png").arg(tag));
        MatchRecapSheet* sheet = summary->recapSheet();
        QScrollArea* strip = summary->recapScroll();
        EXPECT_EQ(strip->horizontalScrollBar()->maximum(), 0) << "the recap scrolls sideways";
        // The card and the strip's viewport are checked separately: the sheet could lie inside its
        // card and still be clipped by the viewport.
        const QRect card = summaryInWindow(summary->findChild<QWidget*>(QStringLiteral("matchRecapCard")));
        EXPECT_TRUE(card.contains(summaryInWindow(sheet))) << "the sheet leaves its card";
        EXPECT_TRUE(summaryInWindow(strip->viewport()).contains(summaryInWindow(sheet))) << "the sheet is cut";
        // Each table's cells hold their texts whole.
        for (GameRecapTable* table : summary->gameTables()) {
            // The texts are measured in one font, the table's own at 14 pixels and bold, for the
            // header, names and numbers alike.
            QFont bold = table->font();
            bold.setPixelSize(14);
            bold.setWeight(QFont::Bold);
            const QFontMetricsF metrics(bold);
            // Room for text is the cell's width less 16 pixels, so a cell 60 wide leaves 44.
            // Column 0 holds the team name, 1 to 6 the frames and 7 the total.
            const auto roomOf = [&](int column) { return table->cellRect(0, column).width() - 16; };
            EXPECT_GE(roomOf(7), metrics.horizontalAdvance(QStringLiteral("Totals")));
            for (const RecapTableRow& row : table->game().rows) {
                EXPECT_GE(roomOf(0), metrics.horizontalAdvance(row.teamName));
                EXPECT_GE(roomOf(7), metrics.horizontalAdvance(QString::number(row.total)));
            }
            // The scored match never exceeds 54 in a frame, so a three-digit number is measured
            // instead of the real cells to cover higher frame scores.
            for (int frame = 1; frame <= 6; ++frame)
                EXPECT_GE(roomOf(frame), metrics.horizontalAdvance(QStringLiteral("999")));
        }
    }
}

// At the window sizes the club uses, the recap sheet keeps its natural height
// and every part of it is in view or scrolls into view: down the page, and
// sideways in its strip when the window is narrower than the narrowest sheet.
class MatchSummarySizes : public ::testing::TestWithParam<QSize> {};

// Runs once for each window size listed below. It first checks the sheet's own size, then the
// wheel, then scrolls to the header and to each table in turn.
TEST_P(MatchSummarySizes, TheWholeRecapIsInViewOrScrollsIntoView)
{
    const QSize size = GetParam();
    const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const QString id = QStringLiteral("m3");
    ScoringRoot root(clubWith(matchClubSnapshot(), {liveMatch(id, 3)}));
    ASSERT_TRUE(root.started);
    root.window->resize(size);
    scoreThreeGames(root.store(), id);
    auto* summary = root.show(new HistoryMatchDetailScreen(root.app->context(), id));
    MatchRecapSheet* sheet = summary->recapSheet();
    QScrollArea* strip = summary->recapScroll();
    ASSERT_TRUE(sheet && strip);
    ASSERT_EQ(summary->gameTables().size(), 3);
    // The strip is as high as the sheet (and its sideways bar when it shows).
    ASSERT_EVENTUALLY(strip->viewport()->height() >= sheet->sizeHint().height());
    runPending();
    shootWindow(root, QStringLiteral("match_summary_%1.png").arg(tag));
    // As wide as the strip lets it be, within the sheet's two widths.
    EXPECT_EQ(sheet->width(),
              std::clamp(strip->viewport()->width(), MatchSummaryView::kMinSheetWidth, MatchSummaryView::kSheetWidth));
    EXPECT_GE(sheet->height(), sheet->sizeHint().height()) << "the sheet is squeezed";
    // The viewport's width plus the largest scroll offset is the furthest right edge that can be
    // reached. A viewport of 500 with an offset of up to 60 shows a sheet of 560 completely.
    EXPECT_GE(strip->viewport()->width() + strip->horizontalScrollBar()->maximum(), sheet->width())
        << "part of the sheet cannot be scrolled to";

    // The strip is a scroll area itself, so the search begins above it and finds the page that
    // scrolls vertically.
    QAbstractScrollArea* page = summaryScrollerAround(strip);
    ASSERT_TRUE(page) << "the page does not scroll";
    // `ensureWidgetVisible` belongs to `QScrollArea`, not to its abstract base, hence the cast.
    auto* pageArea = qobject_cast<QScrollArea*>(page);
    ASSERT_TRUE(pageArea);
    EXPECT_TRUE(root.window->rect().contains(summaryInWindow(page->viewport()))) << "the page leaves the window";
    // The wheel over the sheet scrolls the page: most of the page is sheet.
    if (pageArea->verticalScrollBar()->maximum() > 0) {
        QWidget* over = summary->gameTables().first();
        const QPointF at = QRectF(over->rect()).center();
        // An angle delta of -120 is one notch of an ordinary mouse wheel turned towards the user,
        // which scrolls down.
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Marks the event as coming from the window system, as a real turn of the wheel would be.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // Going through the application matters: it hands an ignored wheel event on to the parent
        // widgets. The event starts at a table and has to pass the strip on its way to the page.
        qApp->notify(over, &wheel);
        EXPECT_GT(pageArea->verticalScrollBar()->value(), 0)
            << tag.toStdString() << ": the wheel over the sheet is lost";
        // Back to the top, so the parts below are visited from the same starting point at each
        // size.
        pageArea->verticalScrollBar()->setValue(0);
    }
    // The header row and the three tables. A header that is not found enters the list as null and
    // stops at the assertion in the loop.
    QList<QWidget*> parts{sheet->findChild<QWidget*>(QStringLiteral("recapHeaderRow"))};
    for (GameRecapTable* table : summary->gameTables())
        parts << table;
    for (QWidget* part : parts) {
        ASSERT_TRUE(part);
        // Zero margins ask for the least scrolling that shows the part, without spare room that
        // could hide an edge being cut.
        pageArea->ensureWidgetVisible(part, 0, 0);
        runPending();
        // Read after the scrolling, since a part's place in the window moves with the page.
        const QRect seen = summaryInWindow(part);
        const QRect pageView = summaryInWindow(page->viewport());
        const QRect stripView = summaryInWindow(strip->viewport());
        EXPECT_TRUE(seen.top() >= pageView.top() && seen.bottom() <= pageView.bottom())
            << tag.toStdString() << ": " << part->objectName().toStdString() << " at " << seen.y() << "+"
            << seen.height() << " does not scroll into the page " << pageView.y() << "+" << pageView.height();
        EXPECT_TRUE(seen.top() >= stripView.top() && seen.bottom() <= stripView.bottom())
            << tag.toStdString() << ": " << part->objectName().toStdString() << " is cut by its strip";
    }
    pageArea->verticalScrollBar()->setValue(pageArea->verticalScrollBar()->maximum());
    runPending();
    shootWindow(root, QStringLiteral("match_summary_%1_end.png").arg(tag));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MatchSummarySizes,
    ::testing::Values(QSize(1400, 1000), QSize(1280, 720), QSize(1024, 600), QSize(700, 900), QSize(560, 900)),
    [](const ::testing::TestParamInfo<QSize>& info) {
        // Gives names such as 560_900. Googletest wants these unique within the suite and made of
        // letters, digits and underscores only.
        return QStringLiteral("%1_%2").arg(info.param.width()).arg(info.param.height()).toStdString();
    });
