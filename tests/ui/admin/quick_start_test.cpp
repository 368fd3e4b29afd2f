// "Start League Night": the league cards and their figures, the two starts
// with their questions and notices, and a start that fails.
#include <gtest/gtest.h>

#include <QLabel>

#include "models/date_time.h"
#include "screens/admin/quick_start_screen.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/dropdown_field.h"

#include "ui/scoring/new_match_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A Wednesday, the day before the Thursday league's ninth night.
const DateTime kQuickStartToday = DateTime::local(2026, 3, 4, 18, 0);
// Week 9 of a league that starts on January 8: 8 weeks, or 56 days, later is March 5. The clock in
// kQuickStartToday stands one day earlier, so a card showing this date must have taken it from the
// league's week and not from today.
const DateTime kThursday = DateTime::local(2026, 3, 5);

// Thursday league: three pairings on the 5th, team E already playing
// elsewhere; a pairing with an empty side. Monday league: one pairing.
ClubBuilder twoLeagues()
{
    ClubBuilder club;
    // Each league reference is written to before the next league is added, so the fixture does not
    // depend on a reference staying valid while the builder grows.
    League& thu = club.league(QStringLiteral("thu"), QStringLiteral("Thursday League"), DateTime::local(2026, 1, 8));
    thu.currentWeek = 9;
    League& mon = club.league(QStringLiteral("mon"), QStringLiteral("monday Mixers"), DateTime::local(2026, 1, 5));
    // Week 10 counted from January 5 is 63 days later, March 9, the date of this league's
    // assignment below. The two active leagues thus have different dates on the same page.
    mon.currentWeek = 10;
    mon.startTime = QStringLiteral("18:30");
    League& old = club.league(QStringLiteral("old"), QStringLiteral("Old League"), DateTime::local(2026, 1, 8));
    old.isActive = false;
    // Ids are the lower-case letters, names and roster prefixes the upper-case ones. Teams x, m1
    // and m2 get no roster call, and the Monday pairing is still expected to count as ready.
    for (const char* letter : {"a", "b", "c", "d", "e", "f", "g"}) {
        const QString id = QString::fromLatin1(letter);
        club.team(QStringLiteral("thu"), id, QStringLiteral("Team ") + id.toUpper());
        club.roster(id, id.toUpper(), 3);
    }
    club.team(QStringLiteral("thu"), QStringLiteral("x"), QStringLiteral("Team X"));
    club.team(QStringLiteral("mon"), QStringLiteral("m1"), QStringLiteral("Mixers One"));
    club.team(QStringLiteral("mon"), QStringLiteral("m2"), QStringLiteral("Mixers Two"));
    // The number after the date is the lane pair: pair 1 is shown as "Lane 1-2" and pair 2 as
    // "Lane 3-4".
    club.assignment(QStringLiteral("thu"), kThursday, 1, QStringLiteral("a"), QStringLiteral("b"));
    club.assignment(QStringLiteral("thu"), kThursday, 2, QStringLiteral("c"), QStringLiteral("d"));
    club.assignment(QStringLiteral("thu"), kThursday, 3, QStringLiteral("e"), QStringLiteral("f"));
    // With no opponent this pairing is left out of the figures altogether: four assignments on the
    // 5th give "Scheduled Matchups 3".
    club.assignment(QStringLiteral("thu"), kThursday, 4, QStringLiteral("g"), std::nullopt);
    // Monday the 9th is the Monday league's tenth night.
    club.assignment(QStringLiteral("mon"), DateTime::local(2026, 3, 9), 5, QStringLiteral("m1"), QStringLiteral("m2"));
    // This match has no league and is dated the 4th, not the 5th. It still turns the e-f pairing
    // into an already started one, so the figures depend on team e being in play and not on a
    // match of the same league and date.
    club.match(QStringLiteral("elsewhere"), std::nullopt, 6, kQuickStartToday, QStringLiteral("e"),
               QStringLiteral("x"));
    return club;
}

QuickStartScreen* openPage(MatchRoot& root)
{
    root.navigator()->pushNamed(AppRoutes::quickStart);
    // Lets the event loop run so that the pushed page can come up before it is looked for. Callers
    // assert the returned pointer before they use it.
    QTest::qWait(10);
    return root.page<QuickStartScreen>();
}

QLabel* dialogMessage(const MatchRoot& root)
{
    // Null as long as no dialog is open, which lets the tests poll this call as a condition before
    // they read the text.
    return root.window->findChild<QLabel*>(QStringLiteral("dialogMessage"));
}

} // namespace

TEST(QuickStart, LeagueCardsCountScheduledReadyAndStarted)
{
    TestClock clock(kQuickStartToday);
    MatchRoot root(twoLeagues().snapshot, clock);
    ASSERT_TRUE(root.started);
    QuickStartScreen* page = openPage(root);
    ASSERT_TRUE(page);
    // Inactive leagues are left out; the same season sorts by name, ignoring case.
    QStringList titles;
    for (const QuickStartCardView& card : page->view().cards)
        titles << card.title;
    // Compared by case, "Thursday" would come before "monday", because capitals have the lower
    // codes. The inner parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(titles, (QStringList{"monday Mixers (2026)", "Thursday League (2026)"}));

    QuickStartLeagueCard* thursday = page->cardFor(QStringLiteral("thu"));
    ASSERT_TRUE(thursday);
    // Not a league day: the date of the league's current week.
    EXPECT_EQ(thursday->dateField()->value(), dateOnly(kThursday));
    // Labels are indexed from 0, so week 9 is entry 8.
    EXPECT_EQ(thursday->dateField()->itemLabels()[8], QStringLiteral("Mar 5, 2026 | Week 9"));
    // Ready and started add up to scheduled here: a-b and c-d are ready, e-f is started, 2 + 1 =
    // 3.
    EXPECT_EQ(thursday->figures(), (QStringList{"Scheduled Matchups 3", "Ready To Start 2", "Already Started 1"}));
    EXPECT_EQ(thursday->readyRows(), (QStringList{"Lane 1-2: Team A vs Team B", "Lane 3-4: Team C vs Team D"}));
    EXPECT_EQ(thursday->startButton()->text(), QStringLiteral("Start 2 Matches"));
    EXPECT_EQ(thursday->card()->subtitleLabel()->text(), QStringLiteral("2026 | Week 9 of 12 | 7:00 PM"));
    QuickStartLeagueCard* monday = page->cardFor(QStringLiteral("mon"));
    EXPECT_EQ(monday->startButton()->text(), QStringLiteral("Start 1 Match"));
    EXPECT_TRUE(page->startAllButton()->isEnabled());
    EXPECT_FALSE(page->activeLeaguesCard()->isVisible());
    shoot(root, "quick_start.png");

    // Another date: the card follows it (its pairings come from the rotation).
    ASSERT_TRUE(thursday->dateField()->choose(dateOnly(DateTime::local(2026, 3, 12))));
    EXPECT_EQ(thursday->dateField()->value(), dateOnly(DateTime::local(2026, 3, 12)));
    // Only a change is asserted. The new count depends on the rotation, which this test does not
    // pin down.
    EXPECT_NE(thursday->figures().first(), QStringLiteral("Scheduled Matchups 3"));
}

TEST(QuickStart, StartingOneLeagueMovesItsMatchupsToAlreadyStarted)
{
    // On a league day the card opens on today.
    TestClock clock(DateTime::local(2026, 3, 5, 18, 0));
    MatchRoot root(twoLeagues().snapshot, clock);
    QuickStartScreen* page = openPage(root);
    ASSERT_TRUE(page);
    QuickStartLeagueCard* thursday = page->cardFor(QStringLiteral("thu"));
    EXPECT_EQ(thursday->dateField()->value(), dateOnly(kThursday));
    // The click only asks. Matches start after the confirm button below.
    click(thursday->startButton());
    ASSERT_EVENTUALLY(dialogMessage(root));
    // The question lists the two ready pairings only; e-f is scheduled but already started, so it
    // must not appear.
    EXPECT_EQ(dialogMessage(root)->text(), QStringLiteral("Start 2 matches for Thursday League (2026) on Mar 5, 2026?\n"
                                                          "Lane 1-2: Team A vs Team B\nLane 3-4: Team C vs Team D"));
    shoot(root, "quick_start_league_dialog.png");
    click(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("2 matches started for Thursday League (2026).")));
    // Checked without waiting, so the page has to be out of its busy state by the time the notice
    // is shown.
    EXPECT_FALSE(page->isBusy());
    // The two new matches move over: ready goes from 2 to 0, started from 1 to 3, and scheduled
    // stays at 3.
    ASSERT_EVENTUALLY_EQ(thursday->figures(),
                         (QStringList{"Scheduled Matchups 3", "Ready To Start 0", "Already Started 3"}));
    EXPECT_EQ(thursday->message(),
              QStringLiteral("Nothing is ready on this date. Those matchups are already running, already completed, "
                             "blocked by lane access, or missing teams."));
}

TEST(QuickStart, StartAllAsksForEveryReadyLeague)
{
    TestClock clock(kQuickStartToday);
    MatchRoot root(twoLeagues().snapshot, clock);
    QuickStartScreen* page = openPage(root);
    ASSERT_TRUE(page);
    click(page->startAllButton());
    ASSERT_EVENTUALLY(dialogMessage(root));
    // Each league counts on its own card's date, so one question covers two days: 1 match on the
    // 9th and 2 on the 5th make 3.
    EXPECT_EQ(dialogMessage(root)->text(), QStringLiteral("Start 3 scheduled matches across 2 leagues?\n"
                                                          "monday Mixers (2026) | Mar 9, 2026 | 1 ready\n"
                                                          "Thursday League (2026) | Mar 5, 2026 | 2 ready"));
    shoot(root, "quick_start_all_dialog.png");
    click(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("3 matches started.")));
    // Three started here plus the "elsewhere" match that the fixture put in.
    EXPECT_EQ(root.store().matches().size(), 4);

    // Nothing left: a notice and no question.
    click(page->startAllButton());
    // The button still reacts when no pairing is ready, unlike on a page without active leagues,
    // where it is disabled.
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("No leagues have ready scheduled matchups right now.")));
}

TEST(QuickStart, AFailingStartClearsBusy)
{
    TestClock clock(kQuickStartToday);
    // Declared before root because the store factory captures it by reference; locals are
    // destroyed in reverse order, so root goes first.
    StoreFakes fakes;
    fakes.clock = clock;
    MatchRoot root(twoLeagues().snapshot, {1280, 900}, [&fakes] { return fakes.makeStore(); });
    QuickStartScreen* page = openPage(root);
    ASSERT_TRUE(page);
    // Set after the page has opened, so the error meets the save of the start and not the setup.
    fakes.repository->saveError = QStringLiteral("disk full");
    click(page->cardFor(QStringLiteral("mon"))->startButton());
    ASSERT_EVENTUALLY(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    click(root.window->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.noticed(QStringLiteral("disk full")));
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(page->startAllButton()->isEnabled());
    // The other league's card is checked too, since a start must not leave controls outside its
    // own card disabled.
    EXPECT_TRUE(page->cardFor(QStringLiteral("thu"))->dateField()->isEnabled());
    fakes.repository->saveError.reset();
}

TEST(QuickStart, WithoutActiveLeaguesNothingCanStart)
{
    TestClock clock(kQuickStartToday);
    ClubBuilder club;
    // The league exists but is inactive, so the empty page comes from the flag and not from an
    // empty club.
    club.league(QStringLiteral("old"), QStringLiteral("Old League"), DateTime::local(2026, 1, 8)).isActive = false;
    MatchRoot root(club.snapshot, clock);
    QuickStartScreen* page = openPage(root);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->view().cards.isEmpty());
    EXPECT_FALSE(page->startAllButton()->isEnabled());
    // This card takes the place of the league cards; the first test expects it hidden when there
    // are some.
    EXPECT_TRUE(page->activeLeaguesCard()->isVisible());
    shoot(root, "quick_start_no_leagues.png");
}
