// The match history page: leaders, the filtered match list painted without
// a widget per match, printing, deleting and opening a match.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "data/demo/demo_data.h"
#include "data/files/file_export_target_io.h"
#include "l10n/app_localizations.h"
#include "l10n/history_texts.h"
#include "screens/scoring/history_match_detail_screen.h"
#include "screens/scoring/history_screen.h"
#include "widgets/app_buttons.h"
#include "widgets/keyed_list_model.h"
#include "widgets/load_state_stack.h"

#include "ui/scoring/scoring_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The expected strings in the tests below are English, so the locale behind l10n(nullptr) has to
// be English too.
const HistoryTexts& texts()
{
    return AppL10n::l10n(nullptr).table<HistoryTexts>();
}

// The folder is shared with the lane display tests, so the names passed in carry a history_ prefix
// to stay apart. The result of mkpath is dropped: if the folder cannot be made, the save that
// follows returns false and the test's EXPECT_TRUE reports it.
QString shotPath(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/lane_display");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Turns a live match into one still to be played. Its date, 10 March 2026, lies a week after
// completedMatch's completion time, which puts it first in a newest-first list.
LeagueMatch plannedMatch(const QString& id)
{
    LeagueMatch m = liveMatch(id, 3, presentSlots(1), presentSlots(2), 2);
    m.status = MatchStatus::planned;
    m.date = QStringLiteral("2026-03-10T19:00:00.000");
    m.matchupId = QStringLiteral("matchup-league-1-2026-03-10-2");
    return m;
}

// Records no balls, so a match built here is expected to show a 0 - 0 series.
LeagueMatch completedMatch(const QString& id)
{
    LeagueMatch m = liveMatch(id, 3);
    m.status = MatchStatus::completed;
    m.completedAt = QStringLiteral("2026-03-03T21:00:00.000");
    return m;
}

// Built for an admin device with default settings. DemoClubLeadersFiltersAndOpening counts on the
// six completed matches this club holds.
AppSnapshot demoClub()
{
    DeviceAccessConfig access;
    access.deviceId = QStringLiteral("device-admin");
    access.mode = DeviceMode::admin;
    return buildDemoSnapshot(ApplicationSettings{}, access);
}

// The entries come out in rank order: ids start at 0, names at 1, and values fall from 100, so
// entries(3) is Bowler 1 with 100, Bowler 2 with 99 and Bowler 3 with 98.
QList<LeagueLeaderboardEntry> entries(int count)
{
    QList<LeagueLeaderboardEntry> list;
    for (int i = 0; i < count; ++i)
        list.append({.id = QString::number(i), .name = QStringLiteral("Bowler %1").arg(i + 1), .value = 100 - i});
    return list;
}

class FailingPrinter final : public PdfPrintService {
public:
    QCoro::Task<> printPdf(QByteArray, QString) override
    {
        // The co_return below is not reached, but it makes this function a coroutine. The
        // exception is therefore kept in the task and rethrown where the task is awaited; without
        // it the throw would leave the call itself.
        throw PrintPlatformError(QStringLiteral("no printer here"));
        co_return;
    }
};

// Match rows are painted and have no button widgets, so the tests click a point instead. The
// rectangle has to be in the coordinates of the widget passed in, which for the match list is its
// viewport.
void clickAt(QWidget* widget, const QRect& rect)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, rect.center());
}

} // namespace

TEST(HistoryView, FiltersAndCardTexts)
{
    AppSnapshot snapshot = clubWith(matchClubSnapshot(),
                                    {completedMatch(QStringLiteral("done")), plannedMatch(QStringLiteral("planned"))});
    // This match's league id is not in the club, which leads to the Independent Match text checked
    // further down.
    LeagueMatch orphan = completedMatch(QStringLiteral("orphan"));
    orphan.leagueId = QStringLiteral("league-gone");
    orphan.lanePair = 3;
    orphan.matchupId = QStringLiteral("matchup-league-gone-2026-03-03-3");
    snapshot.matches.insert({orphan.id, orphan});
    ScoreSheetStore store(snapshot);

    // Sorting makes the comparison independent of the view's order, which is checked separately
    // afterwards.
    auto ids = [&](HistoryFilter filter) {
        QStringList list;
        for (const HistoryMatchRow& row : HistoryView::from(*store, filter, texts()).matches)
            list << row.matchId;
        list.sort();
        return list;
    };
    EXPECT_EQ(ids(HistoryFilter::all), (QStringList{"done", "orphan", "planned"}));
    // A match that is merely planned already counts as in progress. The two narrower filters split
    // the three matches between them without overlap.
    EXPECT_EQ(ids(HistoryFilter::inProgress), QStringList{"planned"});
    EXPECT_EQ(ids(HistoryFilter::completed), (QStringList{"done", "orphan"}));

    const HistoryView all = HistoryView::from(*store, HistoryFilter::all, texts());
    // Newest date first.
    EXPECT_EQ(all.matches.first().matchId, QStringLiteral("planned"));
    // The three matches start from the same liveMatch teams and have no balls, so they share a
    // title and a series line; the league part is what differs.
    for (const HistoryMatchRow& row : all.matches) {
        SCOPED_TRACE(row.matchId.toStdString());
        EXPECT_EQ(row.title, QStringLiteral("Pin Pals vs Alley Cats"));
        EXPECT_EQ(row.seriesLine, QStringLiteral("Series: 0 - 0"));
        const QString league = row.matchId == QStringLiteral("orphan") ? QStringLiteral("Independent Match")
                                                                       : QStringLiteral("Tuesday Night (2026)");
        // The comparison stops after the bullet, so the rest of the line is left open here.
        EXPECT_TRUE(row.leagueLine.startsWith(league + QStringLiteral(" • "))) << row.leagueLine.toStdString();
    }
}

TEST(HistoryView, CardWidthsAndShownEntries)
{
    // With n columns a card gets (width - 12 * (n - 1)) / n. There are 4 columns from 1200, 3 from
    // 900, 2 from 600 and 1 below that, so 1200 gives (1200 - 36) / 4 = 291 while 1199 already
    // drops to three columns.
    const QList<std::pair<qreal, qreal>> widths = {{1600, (1600 - 36) / 4.0},
                                                   {1200, 291},
                                                   {1199, (1199 - 24) / 3.0},
                                                   {900, 292},
                                                   {899, (899 - 12) / 2.0},
                                                   {800, 394},
                                                   {600, 294},
                                                   {599, 599}};
    for (const auto& [w, card] : widths)
        EXPECT_DOUBLE_EQ(HistoryView::leaderboardCardWidth(w), card) << w;

    // The limit is 3 collapsed and 25 expanded. Both are upper limits, so a list of two comes back
    // whole.
    EXPECT_EQ(HistoryView::shownEntries(entries(30), false).size(), 3);
    EXPECT_EQ(HistoryView::shownEntries(entries(30), true).size(), 25);
    EXPECT_EQ(HistoryView::shownEntries(entries(2), true).size(), 2);
    // With three entries the collapsed card already shows everything, so the toggle starts at the
    // fourth.
    EXPECT_FALSE(HistoryView::hasToggle(entries(3)));
    EXPECT_TRUE(HistoryView::hasToggle(entries(4)));
}

TEST(HistoryLeaderboard, ToggleOnlyAboveThreeEntries)
{
    LeaderboardCard card(texts(), QStringLiteral("Pinfall"));
    card.resize(400, 400);
    // isVisible() is false for children of a hidden parent, so the card has to be shown before the
    // checks.
    card.show();
    card.setEntries({});
    EXPECT_TRUE(card.emptyLabel()->isVisible());
    EXPECT_EQ(card.emptyLabel()->text(), QStringLiteral("No data yet."));
    EXPECT_FALSE(card.toggleButton()->isVisible());

    card.setEntries(entries(3));
    EXPECT_FALSE(card.emptyLabel()->isVisible());
    EXPECT_FALSE(card.toggleButton()->isVisible());
    EXPECT_EQ(card.shownRows().size(), 3);
    // A row is its rank with a dot, the name and the value, each as text.
    EXPECT_EQ(card.shownRows().first(), (QStringList{"1.", "Bowler 1", "100"}));

    card.setEntries(entries(4));
    ASSERT_TRUE(card.toggleButton()->isVisible());
    EXPECT_EQ(card.toggleButton()->text(), QStringLiteral("Show Top 25"));
    EXPECT_EQ(card.shownRows().size(), 3);
    QTest::mouseClick(card.toggleButton(), Qt::LeftButton);
    // The button offered 25, but a list of four simply shows its four.
    EXPECT_EQ(card.shownRows().size(), 4);
    EXPECT_EQ(card.toggleButton()->text(), QStringLiteral("Show Top 3"));
    // The flag survives new lists from the store.
    card.setEntries(entries(30));
    EXPECT_EQ(card.shownRows().size(), 25);
    QTest::mouseClick(card.toggleButton(), Qt::LeftButton);
    EXPECT_EQ(card.shownRows().size(), 3);
}

TEST(HistoryLeaderboard, CardsWrapByWidth)
{
    LeadersWrap wrap;
    for (const QString& title : {QStringLiteral("Pinfall"), QStringLiteral("Ringers"), QStringLiteral("Splits")}) {
        auto* card = new LeaderboardCard(texts(), title);
        card->setEntries(entries(3));
        wrap.addCard(card);
    }
    // The height is asked for at the same width, because it depends on how many rows the cards
    // wrap into.
    wrap.resize(800, wrap.heightForWidth(800));
    wrap.show();
    // Pending layout and resize events have to run before positions are read.
    QCoreApplication::processEvents();
    const QList<LeaderboardCard*>& cards = wrap.cards();
    for (LeaderboardCard* card : cards)
        EXPECT_EQ(card->width(), 394);
    // Two cards of 394 and the gap of 12 fill 800 exactly, so the third card starts a new row at
    // the left edge.
    EXPECT_EQ(cards[0]->y(), cards[1]->y());
    EXPECT_EQ(cards[1]->x(), 394 + 12);
    EXPECT_GT(cards[2]->y(), cards[0]->y());
    EXPECT_EQ(cards[2]->x(), 0);

    // 1400 has room for four columns, so the three cards fit in one row. They still take a quarter
    // each, (1400 - 36) / 4 = 341, and the fourth place stays empty.
    wrap.resize(1400, wrap.heightForWidth(1400));
    QCoreApplication::processEvents();
    EXPECT_EQ(cards[2]->y(), cards[0]->y());
    EXPECT_EQ(cards[0]->width(), (1400 - 36) / 4);
}

TEST(HistoryScreen, EmptyClubShowsChipsAndEmptyStates)
{
    ScoringRoot root(matchClubSnapshot());
    ASSERT_TRUE(root.started);
    auto* history = root.show(new HistoryScreen(root.app->context()));
    // The pointer is tested first, so a missing chip fails the assertion instead of crashing the
    // test.
    for (HistoryFilter filter : {HistoryFilter::all, HistoryFilter::inProgress, HistoryFilter::completed})
        ASSERT_TRUE(history->filterChip(filter) && history->filterChip(filter)->isVisible());
    EXPECT_TRUE(history->filterChip(HistoryFilter::all)->isChecked());
    EXPECT_EQ(history->matchStack()->state(), LoadStateStack::State::empty);
    for (LeaderboardCard* card : history->leaderboards())
        EXPECT_TRUE(card->emptyLabel()->isVisible()) << card->title().toStdString();
    // The picture is not compared with a reference; this line fails when the file cannot be
    // written.
    EXPECT_TRUE(root.window->grab().save(shotPath(QStringLiteral("history_empty.png"))));
}

TEST(HistoryScreen, DemoClubLeadersFiltersAndOpening)
{
    AppSnapshot snapshot = demoClub();
    LeagueMatch planned = plannedMatch(QStringLiteral("planned"));
    // The match borrows a league and two teams that exist in the demo club. Its matchup id still
    // names league-1, so it is cleared rather than left pointing at another league.
    planned.leagueId = snapshot.leagues.begin()->first;
    planned.team1Id = snapshot.matches.begin()->second.team1Id;
    planned.team2Id = snapshot.matches.begin()->second.team2Id;
    planned.matchupId.reset();
    snapshot.matches.insert({planned.id, planned});
    ScoringRoot root(snapshot);
    ASSERT_TRUE(root.started);
    auto* history = root.show(new HistoryScreen(root.app->context()));
    // Six demo matches and the planned one make seven. The next check allows a few direct
    // children, since a scrolling list has a viewport of its own, but fewer than one per match.
    EXPECT_EQ(history->matchList()->model()->rowCount(), 7);
    // No widget per match.
    EXPECT_TRUE(history->matchList()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() < 7);
    LeaderboardCard* pinfall = history->leaderboards().first();
    EXPECT_EQ(pinfall->title(), QStringLiteral("Pinfall"));
    // Three rows together with a visible toggle mean that the demo club has more than three
    // Pinfall entries.
    EXPECT_EQ(pinfall->shownRows().size(), 3);
    EXPECT_TRUE(pinfall->toggleButton()->isVisible());
    EXPECT_TRUE(root.window->grab().save(shotPath(QStringLiteral("history_demo.png"))));

    QTest::mouseClick(history->filterChip(HistoryFilter::inProgress), Qt::LeftButton);
    EXPECT_EQ(history->filter(), HistoryFilter::inProgress);
    ASSERT_EQ(history->view().matches.size(), 1);
    EXPECT_EQ(history->view().matches.first().matchId, QStringLiteral("planned"));
    // Tapping the selected chip keeps it selected.
    QTest::mouseClick(history->filterChip(HistoryFilter::inProgress), Qt::LeftButton);
    EXPECT_TRUE(history->filterChip(HistoryFilter::inProgress)->isChecked());
    QTest::mouseClick(history->filterChip(HistoryFilter::completed), Qt::LeftButton);
    EXPECT_EQ(history->view().matches.size(), 6);
    EXPECT_FALSE(history->filterChip(HistoryFilter::inProgress)->isChecked());

    // The id is copied before the click, so it can be compared with what the opened page shows.
    const QString first = history->view().matches.first().matchId;
    clickAt(history->matchList()->viewport(), history->actionRect(first, HistoryScreen::RowAction::open));
    // The page may arrive after the click has returned, so the top page is polled. The cast gives
    // null until a detail screen is there.
    ASSERT_EVENTUALLY(qobject_cast<HistoryMatchDetailScreen*>(root.navigator()->pages().last()));
    EXPECT_EQ(qobject_cast<HistoryMatchDetailScreen*>(root.navigator()->pages().last())->view().matchId, first);
}

TEST(HistoryScreen, DeleteAsksFirst)
{
    ScoringRoot root(clubWith(matchClubSnapshot(), {completedMatch(QStringLiteral("m1"))}));
    ASSERT_TRUE(root.started);
    auto* history = root.show(new HistoryScreen(root.app->context()));
    // Taken once and used in both rounds, which works because cancelling leaves the single row
    // where it was.
    const QRect remove = history->actionRect(QStringLiteral("m1"), HistoryScreen::RowAction::remove);
    ASSERT_FALSE(remove.isEmpty());

    // Cancel has to come first, as confirming removes the match that the other round needs.
    for (const QString& answer : {QStringLiteral("cancelButton"), QStringLiteral("confirmButton")}) {
        SCOPED_TRACE(answer.toStdString());
        clickAt(history->matchList()->viewport(), remove);
        ASSERT_EVENTUALLY(root.topDialog());
        QWidget* dialog = root.topDialog();
        QStringList labels;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Delete match?")));
        EXPECT_TRUE(labels.contains(QStringLiteral("This removes the match from local history.")));
        ASSERT_TRUE(clickNamed(dialog, answer));
        ASSERT_EVENTUALLY(!root.topDialog());
        // Gives a deletion started in spite of Cancel the chance to run, so that the checks below
        // would catch it.
        runPending();
        if (answer == QStringLiteral("cancelButton")) {
            EXPECT_TRUE(root.store().matchById(QStringLiteral("m1")));
            EXPECT_EQ(history->matchList()->model()->rowCount(), 1);
        }
    }
    // The removal and the list's refresh may finish after the dialog has closed, so both are
    // waited for.
    ASSERT_EVENTUALLY(!root.store().matchById(QStringLiteral("m1")));
    ASSERT_EVENTUALLY(history->matchStack()->state() == LoadStateStack::State::empty);
    EXPECT_TRUE(root.notices->shown().isEmpty());
}

TEST(HistoryScreen, PrintShowsTheStoresMessage)
{
    // Declared before root and so destroyed after it: the folder outlives the app that writes into
    // it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This factory builds the store from the process environment and replaces two things, the
    // print service and the documents folder. The path is captured by value, so the lambda does
    // not depend on a temporary string.
    ScoringRoot root(clubWith(matchClubSnapshot(), {completedMatch(QStringLiteral("m1"))}), [path = folder.path()] {
        AppEnvironment environment = AppEnvironment::fromProcess();
        environment.exports.printService = std::make_shared<FailingPrinter>();
        environment.exports.documentsFolder = path;
        return std::make_unique<AppStore>(environment);
    });
    ASSERT_TRUE(root.started);
    auto* history = root.show(new HistoryScreen(root.app->context()));
    clickAt(history->matchList()->viewport(),
            history->actionRect(QStringLiteral("m1"), HistoryScreen::RowAction::print));
    ASSERT_EVENTUALLY(!root.notices->shown().isEmpty());
    // The comparison ends at the folder, which leaves the name of the saved scorecard open.
    EXPECT_TRUE(root.notices->shown().first().startsWith(
        QStringLiteral("Printing is unavailable on this device right now. Scorecard saved to ") + folder.path()))
        << root.notices->shown().first().toStdString();
    // Printing opened nothing else.
    EXPECT_EQ(root.navigator()->pages().last(), history);
}
