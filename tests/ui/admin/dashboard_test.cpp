// The admin device's home page: its columns, the setup checklist, tonight's
// quick start window and start, the live list and the final results on the
// TVs with their close actions.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <functional>

#include "l10n/app_localizations.h"
#include "models/date_time.h"
#include "screens/admin/dashboard_screen.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/new_match_screen.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"

#include "ui/scoring/new_match_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Thursday; the league plays Thursdays at 19:00 from January 8.
const DateTime kEvening = DateTime::local(2026, 3, 5, 18, 30);

// Builds the club most tests start from: one active league with four teams and two matchups on
// kEvening. The tests take the snapshot from the returned builder. An empty startTime gives a
// league without a set hour, which the quick start test uses.
ClubBuilder leagueNight(const QString& startTime = QStringLiteral("19:00"))
{
    ClubBuilder club;
    League& league = club.league(QStringLiteral("thu"), QStringLiteral("Thursday League"), DateTime::local(2026, 1, 8));
    league.startTime = startTime;
    // January 8 is week 1, so eight weeks later, March 5, is week 9. The week line in the quick
    // start test relies on this number.
    league.currentWeek = 9;
    League& retired = club.league(QStringLiteral("old"), QStringLiteral("Old League"), DateTime::local(2026, 1, 8));
    // The inactive league has the same start date, yet the tests expect exactly one block for
    // tonight. Missing lane assignments do not hide a block, as the "no lane assignments" case
    // shows, so this flag is what sets the league apart.
    retired.isActive = false;
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
        club.team(QStringLiteral("thu"), id, QStringLiteral("Team ") + id.toUpper());
        club.roster(id, QStringLiteral("Bowler") + id.toUpper(), 4);
    }
    // The number is a lane pair, not a lane: pair n covers lanes 2n-1 and 2n. Pair 1 appears in
    // the start dialog as "Lanes 1-2" and pair 2 as "Lanes 3-4".
    club.assignment(QStringLiteral("thu"), kEvening, 1, QStringLiteral("a"), QStringLiteral("b"));
    club.assignment(QStringLiteral("thu"), kEvening, 2, QStringLiteral("c"), QStringLiteral("d"));
    return club;
}

// Navigates to the home route and returns the page found there. Callers assert the pointer before
// using it, so a failed navigation stops the test instead of crashing it.
DashboardScreen* dashboard(MatchRoot& root)
{
    root.navigator()->replaceAllNamed(AppRoutes::home);
    // qWait keeps the event loop running, so work queued by the navigation gets done before the
    // page is looked up.
    QTest::qWait(10);
    return root.page<DashboardScreen>();
}

// Flattens each step into "state label", so a single list comparison checks order, wording and
// state together. Done is tested first: a step flagged both done and next would read "done".
QStringList stepLabels(const DashboardView& view)
{
    QStringList out;
    for (const SetupStepView& step : view.steps)
        out << (step.done   ? QStringLiteral("done ")
                : step.next ? QStringLiteral("next ")
                            : QStringLiteral("open "))
                   + step.label;
    return out;
}

} // namespace

TEST(Dashboard, AFreshClubHasOneStepDoneAndThePinStepNext)
{
    TestClock clock(kEvening);
    ClubBuilder fresh;
    // Turned off so that the scorer tablet step stays open; the second half of the test turns it
    // on and expects that step to be done.
    fresh.snapshot.deviceAccess.adminScoresMatches = false;
    MatchRoot root(fresh.snapshot, clock);
    ASSERT_TRUE(root.started);
    DashboardScreen* page = dashboard(root);
    ASSERT_TRUE(page);
    EXPECT_EQ(stepLabels(page->view()),
              (QStringList{"done Club details", "next Change the admin PIN from 5827", "open Add a league",
                           "open Add teams and bowlers", "open Add scorer tablets", "open Score a practice game"}));
    EXPECT_EQ(page->checklistCard()->subtitleLabel()->text(), QStringLiteral("1 of 6 done"));
    // The bar counts steps, not percent: value 1 with maximum 6 matches "1 of 6 done".
    EXPECT_EQ(page->progressBar()->value(), 1);
    EXPECT_EQ(page->progressBar()->maximum(), 6);
    EXPECT_EQ(page->view().tonight.size(), 0);
    EXPECT_TRUE(page->view().live.isEmpty());
    EXPECT_FALSE(page->completedCard()->isVisible());
    shoot(root, "dashboard_fresh.png");

    // The demonstration club counts its PIN as changed; an admin that scores
    // its own matches needs no tablet.
    ClubBuilder demo = fresh;
    demo.snapshot.club.id = QStringLiteral("demo-club");
    demo.snapshot.deviceAccess.adminScoresMatches = true;
    // Replaces the data under the page that is already open, so the test waits for the page to
    // catch up. Club details, the PIN (index 1) and the tablets (index 4) make three done, and
    // "next" skips ahead to index 2, the league step.
    install(root.store(), demo.snapshot);
    ASSERT_EVENTUALLY_EQ(page->view().stepsDone, 3);
    EXPECT_TRUE(page->view().steps[1].done);
    EXPECT_TRUE(page->view().steps[4].done);
    EXPECT_TRUE(page->view().steps[2].next);
}

TEST(Dashboard, TwoColumnsFrom900WhileAStepIsOpen)
{
    // The second argument stands for a finished checklist: with it set, even 1400 pixels give one
    // column. With a step open, 900 is the first width that gives two.
    EXPECT_FALSE(DashboardView::twoColumns(899, false));
    EXPECT_TRUE(DashboardView::twoColumns(900, false));
    EXPECT_FALSE(DashboardView::twoColumns(1400, true));

    TestClock clock(kEvening);
    MatchRoot root(leagueNight().snapshot, clock);
    DashboardScreen* page = dashboard(root);
    ASSERT_TRUE(page);
    // The width that counts is that of this card area, not of the window. Resizing it directly
    // allows an exact check at 899 and 900, and the answer is expected at once.
    QWidget* area = page->findChild<QWidget*>(QStringLiteral("dashboardCards"));
    ASSERT_TRUE(area);
    area->resize(899, 700);
    EXPECT_FALSE(page->isTwoColumns());
    area->resize(900, 700);
    EXPECT_TRUE(page->isTwoColumns());
    // Here the new width has to reach the card area through the window's layout, hence the waits.
    // Two columns are possible at all because this club still has an open setup step.
    root.window->resize(1280, 900);
    ASSERT_EVENTUALLY(page->isTwoColumns());
    shoot(root, "dashboard_two_columns.png");
    root.window->resize(760, 1100);
    ASSERT_EVENTUALLY(!page->isTwoColumns());
    shoot(root, "dashboard_one_column.png");
}

TEST(Dashboard, TheQuickStartWindowOfA1900League)
{
    TestClock clock(kEvening);
    MatchRoot root(leagueNight().snapshot, clock);
    struct Case {
        DateTime now;
        QString label;
        bool enabled;
    };
    // The cases bracket both ends of the window. 17:58 is 62 minutes before the start and closed;
    // 17:59:01 is 60 minutes 59 seconds before, 60 whole minutes, and already open. The far end is
    // exclusive: 22:59:59 is open, while 23:00, exactly four hours after the start, is closed.
    const QList<Case> cases{
        {DateTime::local(2026, 3, 5, 17, 58), QStringLiteral("Not Ready to Start"), false},
        {DateTime::local(2026, 3, 5, 17, 59, 1), QStringLiteral("Start Tonight's Matches"), true},
        {DateTime::local(2026, 3, 5, 22, 59, 59), QStringLiteral("Start Tonight's Matches"), true},
        {DateTime::local(2026, 3, 5, 23, 0), QStringLiteral("Not Ready to Start"), false},
    };
    for (const Case& c : cases) {
        clock.set(c.now);
        // The view is built straight from the store, without a page, so there is nothing to wait
        // for. Clock and argument get the same time to keep the two from disagreeing.
        const DashboardView view = buildDashboardView(root.store(), c.now, AppL10n::l10n());
        // Must be an ASSERT: the lines below index the first entry. The streamed time tells which
        // case failed.
        ASSERT_EQ(view.tonight.size(), 1) << c.now.time().toString().toStdString();
        EXPECT_EQ(view.tonight[0].buttonLabel, c.label);
        EXPECT_EQ(view.tonight[0].startEnabled, c.enabled);
        EXPECT_EQ(view.tonight[0].title, QStringLiteral("Thursday League (2026)"));
        EXPECT_EQ(view.tonight[0].weekLine, QStringLiteral("Week 9 of 12 · 7:00 PM"));
        EXPECT_EQ(view.tonightHeading, QStringLiteral("TONIGHT · Mar 5, 2026"));
    }
    // Without a start time the league can start all day; the next day is no league night.
    install(root.store(), leagueNight(QString()).snapshot);
    // Ten hours before 19:00, well outside the window of a league with a start time.
    clock.set(DateTime::local(2026, 3, 5, 9, 0));
    EXPECT_TRUE(buildDashboardView(root.store(), clock.now(), AppL10n::l10n()).tonight[0].startEnabled);
    // On Friday the block is absent altogether, not merely disabled, even at the league's usual
    // hour.
    clock.set(DateTime::local(2026, 3, 6, 19, 0));
    EXPECT_TRUE(buildDashboardView(root.store(), clock.now(), AppL10n::l10n()).tonight.isEmpty());
}

TEST(Dashboard, StartingTonightsMatchesAsksThenStartsThem)
{
    TestClock clock(kEvening);
    MatchRoot root(leagueNight().snapshot, clock);
    DashboardScreen* page = dashboard(root);
    ASSERT_TRUE(page);
    AppButton* start = page->findChild<AppButton*>(QStringLiteral("quickStartButton"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->text(), QStringLiteral("Start Tonight's Matches"));
    click(start);
    // The dialog is looked up from the window, not from the page, and it appears after the click
    // has been processed, so the test waits for it.
    ASSERT_EVENTUALLY(root.window->findChild<QLabel*>(QStringLiteral("dialogMessage")));
    EXPECT_EQ(root.window->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("Start 2 matches for Thursday League (2026) tonight?\n"
                             "Lanes 1-2: Team A vs Team B\nLanes 3-4: Team C vs Team D\n"
                             "Lineups will be auto-filled from each team roster. Missing slots are marked absent."));
    shoot(root, "dashboard_start_all_matches.png");
    click(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    // The notice is the sign that the start has finished; the match count and the cleared busy
    // flag are checked after it without further waiting.
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("2 matches started for Thursday League (2026).")));
    EXPECT_EQ(root.store().matches().size(), 2);
    EXPECT_FALSE(page->isQuickStarting());
    // Both are planned and so live; nothing is left to start.
    ASSERT_EVENTUALLY_EQ(page->view().live.size(), 2);
    // Comparing just the first five characters keeps the check independent of which of the two
    // matches is listed first.
    EXPECT_EQ(page->view().live[0].lanes.left(5), QStringLiteral("Lanes"));
    // The clock still says 18:30, inside the window. The button is off because both matchups have
    // started, not because of the time.
    EXPECT_EQ(page->view().tonight[0].buttonLabel, QStringLiteral("Not Ready to Start"));
    shoot(root, "dashboard_live.png");

    // A live row opens its score sheet.
    QWidget* row = page->findChild<QWidget*>(QStringLiteral("dashboardMatch-") + page->view().live[0].matchId);
    ASSERT_TRUE(row);
    // The point is in the row's own coordinates. Without one, mouseClick would hit the centre of
    // the widget.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EVENTUALLY(root.page<GameScoringScreen>());
}

TEST(Dashboard, AFailingQuickStartIsShownAndFreesTheButton)
{
    TestClock clock(kEvening);
    // The store factory below captures fakes by reference, so fakes is declared before the root
    // and is destroyed after it.
    StoreFakes fakes;
    fakes.clock = clock;
    MatchRoot root(leagueNight().snapshot, {1280, 900}, [&fakes] { return fakes.makeStore(); });
    DashboardScreen* page = dashboard(root);
    ASSERT_TRUE(page);
    // Set after the page is up, so that the quick start's save is the one to fail and not the
    // setup before it.
    fakes.repository->saveError = QStringLiteral("disk full");
    click(page->findChild<AppButton*>(QStringLiteral("quickStartButton")));
    ASSERT_EVENTUALLY(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    click(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("disk full")));
    // The busy flag must be cleared on failure too, or the button would stay blocked after one
    // failed save.
    EXPECT_FALSE(page->isQuickStarting());
    fakes.repository->saveError.reset();
}

TEST(Dashboard, FinalResultsOnTheTvsAndClosingThem)
{
    TestClock clock(kEvening);
    ClubBuilder club = leagueNight();
    // 3660 seconds are 61 minutes, so with the clock at 18:30 the value passed on is 17:29:00.
    const DateTime finished = kEvening.addSeconds(-3660); // completed a minute ago
    LeagueMatch& first = club.match(QStringLiteral("done-1"), QStringLiteral("thu"), 3, finished, QStringLiteral("a"),
                                    QStringLiteral("b"), MatchStatus::completed);
    Q_UNUSED(first);
    MatchRoot root(club.snapshot, clock);
    DashboardScreen* page = dashboard(root);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->view().finalResults.size(), 1);
    EXPECT_EQ(page->view().finalResults[0].subtitle, QStringLiteral("Thursday League (2026) · Final 0 – 0"));
    EXPECT_TRUE(page->completedCard()->isVisible());
    // A single result is closed through its own action; the button for closing them together is
    // expected from two results on.
    EXPECT_FALSE(page->closeAllButton()->isVisible());

    // Thirty seconds later than the first match, which is what puts "done-2" at the top: the
    // results are listed newest first.
    club.match(QStringLiteral("done-2"), QStringLiteral("thu"), 4, finished.addSeconds(30), QStringLiteral("c"),
               QStringLiteral("d"), MatchStatus::completed);
    install(root.store(), club.snapshot);
    ASSERT_EVENTUALLY_EQ(page->view().finalResults.size(), 2);
    EXPECT_EQ(page->view().finalResults[0].matchId, QStringLiteral("done-2"));
    EXPECT_TRUE(page->closeAllButton()->isVisible());
    shoot(root, "dashboard_completed.png");

    // One match: its own question; "Keep Showing" keeps it.
    page->closeOnTvs(QStringLiteral("done-1"));
    ASSERT_EVENTUALLY(root.window->findChild<QLabel*>(QStringLiteral("dialogMessage")));
    EXPECT_EQ(root.window->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("Close this match?"));
    // The match was put on pair 3, which the message names as lanes 5-6.
    EXPECT_EQ(root.window->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("Team A vs Team B\n\nThe TVs on lanes 5-6 will go back to the waiting screen. Scores are "
                             "already saved in Match History."));
    shoot(root, "dashboard_close_match.png");
    click(root.window->findChild<AppButton*>(QStringLiteral("cancelButton")));
    // Waits until the dialog is really gone, so that the lookups for the next dialog cannot find
    // this one.
    ASSERT_EVENTUALLY(!root.window->findChild<QLabel*>(QStringLiteral("dialogMessage")));
    EXPECT_EQ(page->view().finalResults.size(), 2);

    // All of them.
    click(page->closeAllButton());
    // The null check comes first because the condition is tried repeatedly before the dialog
    // exists. Matching the title too makes sure it is the question about all matches.
    ASSERT_EVENTUALLY(root.window->findChild<QLabel*>(QStringLiteral("dialogTitle"))
                      && root.window->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text()
                             == QStringLiteral("Close all finished matches?"));
    EXPECT_TRUE(root.window->findChild<QLabel*>(QStringLiteral("dialogMessage"))
                    ->text()
                    .startsWith(QStringLiteral("The TVs on every lane showing a final result will")));
    shoot(root, "dashboard_close_all.png");
    click(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(page->view().finalResults.isEmpty());
    EXPECT_FALSE(page->completedCard()->isVisible());
}

// A disabled quick start says why under it; the "New Match" button follows
// the league blocks either way.
TEST(Dashboard, ADisabledQuickStartSaysWhy)
{
    TestClock clock(kEvening);
    // An empty change leaves the club from leagueNight as it is. An empty reason stands for an
    // enabled button, so the table needs no separate flag.
    struct Case {
        const char* name;
        DateTime now;
        std::function<void(ClubBuilder&)> change;
        QString reason;
    };
    const auto noAssignments = [](ClubBuilder& club) {
        // Without teams the league has no round-robin pairing either.
        League& league = club.snapshot.leagues.at(QStringLiteral("thu"));
        league.weeklyLaneAssignments.clear();
        // The ids are read from the league's own list, so the teams have to be erased before that
        // list is cleared.
        for (const QString& id : league.teamIds)
            club.snapshot.teams.erase(id);
        league.teamIds.clear();
    };
    // One match is live and the other completed; both count as started.
    const auto bothStarted = [](ClubBuilder& club) {
        club.match(QStringLiteral("m1"), QStringLiteral("thu"), 1, kEvening, QStringLiteral("a"), QStringLiteral("b"));
        club.match(QStringLiteral("m2"), QStringLiteral("thu"), 2, kEvening, QStringLiteral("c"), QStringLiteral("d"),
                   MatchStatus::completed);
    };
    // Both started from the league page before the quick start window.
    const auto bothLive = [](ClubBuilder& club) {
        club.match(QStringLiteral("m1"), QStringLiteral("thu"), 1, kEvening, QStringLiteral("a"), QStringLiteral("b"));
        club.match(QStringLiteral("m2"), QStringLiteral("thu"), 2, kEvening, QStringLiteral("c"), QStringLiteral("d"));
    };
    // Pair 2 is free, but its matchup needs Team C, which is busy on pair 5. The open match
    // belongs to no league, so this shows that a team is held up by matches outside the league as
    // well.
    const auto oneStartedOneWaiting = [](ClubBuilder& club) {
        club.match(QStringLiteral("m1"), QStringLiteral("thu"), 1, kEvening, QStringLiteral("a"), QStringLiteral("b"));
        // Team C bowls an open match on pair 5.
        club.match(QStringLiteral("m-open"), std::nullopt, 5, kEvening, QStringLiteral("c"), QStringLiteral("a"));
    };
    // The table also fixes which reason wins. When both matchups have started, that is reported
    // even at 17:30 or 23:10, outside the window. When one is still waiting, the closed window is
    // reported first, and the free lane or team is mentioned only inside it.
    const QList<Case> cases{
        {"ready", kEvening, {}, QString()},
        {"too early",
         DateTime::local(2026, 3, 5, 17, 58),
         {},
         QStringLiteral("Quick start opens an hour before the 7:00 PM start.")},
        {"too late",
         DateTime::local(2026, 3, 5, 23, 0),
         {},
         QStringLiteral("Quick start closed 4 hours after the 7:00 PM start.")},
        {"no lane assignments", kEvening, noAssignments, QStringLiteral("No matchups are scheduled tonight.")},
        {"all started", kEvening, bothStarted, QStringLiteral("All of tonight's matchups have started.")},
        {"all started before the window", DateTime::local(2026, 3, 5, 17, 30), bothLive,
         QStringLiteral("All of tonight's matchups have started.")},
        {"all started after the window", DateTime::local(2026, 3, 5, 23, 10), bothLive,
         QStringLiteral("All of tonight's matchups have started.")},
        {"one started before the window", DateTime::local(2026, 3, 5, 17, 30), oneStartedOneWaiting,
         QStringLiteral("Quick start opens an hour before the 7:00 PM start.")},
        {"the rest waits", kEvening, oneStartedOneWaiting,
         QStringLiteral("The remaining matchups are waiting for a free lane or team.")},
    };
    // One root and one page serve all cases, so each case also checks that the page moves on
    // correctly from the state of the case before.
    MatchRoot root(leagueNight().snapshot, clock);
    DashboardScreen* page = dashboard(root);
    ASSERT_TRUE(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh club per case keeps the changes of one case out of the next.
        ClubBuilder club = leagueNight();
        // Calling an empty std::function throws, and several cases have none.
        if (c.change)
            c.change(club);
        // The clock is set before the install, so a refresh set off by the new data already sees
        // this case's time.
        clock.set(c.now);
        install(root.store(), club.snapshot);
        const DashboardView view = buildDashboardView(root.store(), c.now, AppL10n::l10n());
        ASSERT_EQ(view.tonight.size(), 1);
        EXPECT_EQ(view.tonight[0].reason, c.reason);
        // A block has a reason exactly when its button is disabled; neither may occur without the
        // other.
        EXPECT_EQ(view.tonight[0].startEnabled, c.reason.isEmpty());

        // The page: the line under the button, and "New Match" after the block.
        ASSERT_EVENTUALLY(page->view() == view);
        // A widget a layout takes in is shown on a later pass of the loop, and
        // a refresh still queued may build the rows again: each wait looks the
        // widget up afresh instead of holding one that may be gone.
        auto shown = [&](const char* name) {
            QWidget* widget = page->findChild<QWidget*>(QLatin1String(name));
            return widget && widget->isVisible();
        };
        // When the start is possible the label must not exist at all; being hidden would not be
        // enough.
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("quickStartReason")));
        } else {
            ASSERT_EVENTUALLY(shown("quickStartReason"));
            EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("quickStartReason"))->text(), c.reason);
        }
        ASSERT_EVENTUALLY(shown("newMatchButton"));
    }
    // The last case is still installed, so these pictures show a disabled button with its reason.
    // The first file name becomes "dashboard_not_ready_1280x720.png".
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        root.window->resize(size);
        shoot(root, QStringLiteral("dashboard_not_ready_%1x%2.png")
                        .arg(size.width())
                        .arg(size.height())
                        .toLatin1()
                        .constData());
    }
    // Clicked while quick start is disabled, which shows that a new match can be opened
    // regardless.
    click(page->findChild<AppButton*>(QStringLiteral("newMatchButton")));
    ASSERT_EVENTUALLY(root.page<NewMatchScreen>());
}
