// The match setup page over a real store in test mode: what it opens on,
// lanes and teams it offers, the date picker, lineups and the start.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <optional>

#include "models/date_time.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/lineup_editor.h"
#include "screens/scoring/new_match_screen.h"
#include "screens/shell/route_navigation.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dropdown_field.h"

#include "ui/scoring/new_match_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Thursday evening; the Thursday league's ninth week.
const DateTime kNow = DateTime::local(2026, 3, 5, 19, 45);
// A Thursday, 56 days or eight full weeks before `kNow`, so that evening falls in week nine and on
// the league's own weekday.
const DateTime kSeasonStart = DateTime::local(2026, 1, 8);

// Two leagues ("Thursday League" sorts before "Tuesday Trios"), tonight's
// pairings on pairs 1 and 2, full rosters.
ClubBuilder leagueClub()
{
    ClubBuilder club;
    club.openOn();
    // Two days earlier is 6 January, a Tuesday, which gives this league its bowling day.
    club.league(QStringLiteral("tue"), QStringLiteral("Tuesday Trios"), kSeasonStart.addDays(-2));
    club.league(QStringLiteral("thu"), QStringLiteral("Thursday League"), kSeasonStart);
    // Gives teams a to d six bowlers each, with ids such as a-p1, enough to fill a lineup without
    // absent slots.
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
        club.team(QStringLiteral("thu"), id, QStringLiteral("Team ") + id.toUpper());
        club.roster(id, QStringLiteral("Bowler") + id.toUpper(), 6);
    }
    // This team has no bowlers. It is there so that the second league is not empty.
    club.team(QStringLiteral("tue"), QStringLiteral("t1"), QStringLiteral("Trio One"));
    club.assignment(QStringLiteral("thu"), kNow, 1, QStringLiteral("a"), QStringLiteral("b"));
    club.assignment(QStringLiteral("thu"), kNow, 2, QStringLiteral("c"), QStringLiteral("d"));
    return club;
}

// Opens the setup page through its route, as the application does. An empty request is pushed
// without arguments, so the page falls back on its own choices of league, date and lanes. The
// result is null when another page is on top, so tests assert it before use.
NewMatchScreen* openPage(MatchRoot& root, NewMatchRequest arguments = {})
{
    if (arguments == NewMatchRequest{})
        pushRoute(root.app->context(), AppRoutes::newMatch);
    else
        pushRoute(root.app->context(), AppRoutes::newMatch, arguments);
    QTest::qWait(10);
    return root.page<NewMatchScreen>();
}

} // namespace

// Covers the plain path from opening the page to a running match. Nothing is chosen at first, so
// the values checked come from the clock, the order of the leagues and the pairing stored for that
// evening.
TEST(NewMatch, OpensOnTheFirstLeagueAndTonightsPairingThenStartsScoringInPlace)
{
    TestClock clock(kNow);
    MatchRoot root(leagueClub().snapshot, clock);
    ASSERT_TRUE(root.started);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    const NewMatchSetup& setup = page->setup();
    EXPECT_EQ(setup.leagueId(), QStringLiteral("thu"));
    EXPECT_EQ(setup.matchDate(), kNow); // the time of day too
    EXPECT_EQ(setup.firstTeamId(), QStringLiteral("a"));
    EXPECT_EQ(setup.secondTeamId(), QStringLiteral("b"));
    EXPECT_EQ(page->leagueField()->itemLabels(), (QStringList{"Thursday League (2026)", "Tuesday Trios (2026)"}));
    EXPECT_EQ(page->dateLine()->text(), QStringLiteral("Match Date: Mar 5, 2026"));
    EXPECT_EQ(page->lanesField()->value(), QStringLiteral("1"));
    // Only the first two labels are compared. Pair 1 covers lanes 1-2 and pair 2 lanes 3-4, and
    // the builder's 12 lanes make six pairs.
    EXPECT_EQ(page->lanesField()->itemLabels().mid(0, 2), (QStringList{"1-2", "3-4"}));
    // Object names carry the current choice: the selector's label followed by the team id.
    // Checking the name therefore checks the selected team too.
    EXPECT_EQ(page->teamField(0)->objectName(), QStringLiteral("team-selector-Lane 1 Team-a"));
    EXPECT_EQ(page->teamField(1)->objectName(), QStringLiteral("team-selector-Lane 2 Team-b"));
    ASSERT_TRUE(page->lineupsCard()->isVisible());
    EXPECT_EQ(page->editor(0)->objectName(), QStringLiteral("lineup-editor-a"));
    EXPECT_EQ(page->editor(0)->titleLabel()->text(), QStringLiteral("Lane 1 - Team A"));
    EXPECT_EQ(page->editor(1)->titleLabel()->text(), QStringLiteral("Lane 2 - Team B"));
    EXPECT_EQ(page->startButton()->text(), QStringLiteral("Start Live Scoring"));
    EXPECT_TRUE(page->startButton()->isEnabled());
    shoot(root, "new_match_league.png");

    // Another pair brings its own pairing and lineups.
    ASSERT_TRUE(page->lanesField()->choose(QStringLiteral("2")));
    EXPECT_EQ(page->setup().firstTeamId(), QStringLiteral("c"));
    EXPECT_EQ(page->editor(0)->objectName(), QStringLiteral("lineup-editor-c"));
    // Reads as team c, slot 0, bowler c-p1, so the lineup was refilled from the new team's roster.
    EXPECT_EQ(page->editor(0)->slotField(0)->objectName(), QStringLiteral("lineup-c-slot-0-c-p1"));

    // Taken with the setup page open. An equal depth later means the score sheet took its place,
    // so going back does not return to a finished setup.
    const int depth = root.navigator()->depth();
    click(page->startButton());
    ASSERT_EVENTUALLY(root.page<GameScoringScreen>());
    EXPECT_EQ(root.navigator()->depth(), depth); // replaced, not pushed over
    const QList<LeagueMatch> matches = root.store().matches();
    ASSERT_EQ(matches.size(), 1);
    // The second pair was chosen above, so this shows that the choice on the page reached the
    // store and not the pair it opened with.
    EXPECT_EQ(matches[0].lanePair, 2);
    EXPECT_EQ(matches[0].leagueId, QStringLiteral("thu"));
    EXPECT_EQ(matches[0].team1LineupSlots.size(), 6);
    EXPECT_EQ(root.page<GameScoringScreen>()->matchId(), matches[0].id);
}

// The teams name a league that is not in the club. They still have to be offered, with no team
// preselected because no pairing exists.
TEST(NewMatch, WithoutLeaguesEveryTeamIsOfferedAndTheSameTeamTwiceCannotStart)
{
    TestClock clock(kNow);
    ClubBuilder club;
    club.team(QStringLiteral("gone"), QStringLiteral("x"), QStringLiteral("Xylophones"));
    club.team(QStringLiteral("gone"), QStringLiteral("y"), QStringLiteral("Yodelers"));
    club.roster(QStringLiteral("x"), QStringLiteral("X"), 6);
    club.roster(QStringLiteral("y"), QStringLiteral("Y"), 6);
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->setup().matchType(), MatchType::league);
    EXPECT_TRUE(page->leagueField()->isVisible());
    EXPECT_TRUE(page->leagueField()->items().isEmpty());
    EXPECT_EQ(page->teamField(0)->itemLabels(), (QStringList{"Xylophones", "Yodelers"}));
    EXPECT_EQ(page->teamField(0)->objectName(), QStringLiteral("team-selector-Lane 1 Team-none"));
    EXPECT_FALSE(page->lineupsCard()->isVisible());
    EXPECT_FALSE(page->startButton()->isEnabled());

    ASSERT_TRUE(page->teamField(0)->choose(QStringLiteral("x")));
    // The same team on both lanes. It has six bowlers, so its lineup is complete.
    ASSERT_TRUE(page->teamField(1)->choose(QStringLiteral("x")));
    // Rules out an unfilled lineup as the reason for the disabled button, which leaves only the
    // repeated team.
    EXPECT_TRUE(lineupReady(page->setup().firstLineup()));
    EXPECT_FALSE(page->startButton()->isEnabled());
    ASSERT_TRUE(page->teamField(1)->choose(QStringLiteral("y")));
    EXPECT_TRUE(page->startButton()->isEnabled());
    shoot(root, "new_match_no_leagues.png");
}

// Checks the date search by itself first, then what the page does with its result: a notice when
// no day is open, otherwise a picker set to the day found.
TEST(NewMatch, ThePickerOpensOnTheNearestOpenDay)
{
    // Pure search: later days win ties, the range clamps, nothing open gives none.
    const auto monWed = [](QDate d) { return d.dayOfWeek() == 1 || d.dayOfWeek() == 3; };
    // 3 March 2026 is a Tuesday. Monday the 2nd and Wednesday the 4th are both one day away, and
    // the later one wins.
    EXPECT_EQ(nearestSelectableDate(kFirstMatchDate, QDate(2026, 3, 3), kLastMatchDate, monWed), QDate(2026, 3, 4));
    // From Friday the 6th, Wednesday the 4th is two days back and Monday the 9th three days ahead,
    // so the search also goes backwards.
    EXPECT_EQ(nearestSelectableDate(kFirstMatchDate, QDate(2026, 3, 6), kLastMatchDate, monWed), QDate(2026, 3, 4));
    // A date before the range starts from the range's first day. 1 January 2024 is a Monday and
    // can be selected as it is.
    EXPECT_EQ(nearestSelectableDate(kFirstMatchDate, QDate(2019, 5, 1), kLastMatchDate, monWed), QDate(2024, 1, 1));
    // A date past the range starts from its last day and steps back to 30 December 2099, a
    // Wednesday.
    EXPECT_EQ(nearestSelectableDate(kFirstMatchDate, QDate(2200, 5, 1), kLastMatchDate, monWed), QDate(2099, 12, 30));
    EXPECT_EQ(nearestSelectableDate(kFirstMatchDate, QDate(2026, 3, 3), kLastMatchDate, [](QDate) { return false; }),
              std::nullopt);

    // Blank hours: a notice and no picker.
    const DateTime tuesday = DateTime::local(2026, 3, 3, 18, 0);
    TestClock clock(tuesday);
    {
        // A builder without `openOn` has no opening hours, so no weekday can be selected. The
        // block ends this window before the second one is created.
        MatchRoot root(ClubBuilder().snapshot, clock);
        NewMatchScreen* page = openPage(root);
        ASSERT_TRUE(page);
        click(page->pickDateButton());
        ASSERT_EVENTUALLY(root.noticed(QStringLiteral("No selectable match dates. Check club hours of operation.")));
        // Checked after the notice has appeared, when the click has been handled. Earlier, a
        // missing picker would prove nothing.
        EXPECT_FALSE(root.window->findChild<DatePickerPanel*>());
    }

    // Open Mondays and Wednesdays, opened on a Tuesday: the Wednesday.
    ClubBuilder club;
    club.openOn({1, 3});
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    click(page->pickDateButton());
    ASSERT_EVENTUALLY(root.window->findChild<DatePickerPanel*>());
    DatePickerPanel* picker = root.window->findChild<DatePickerPanel*>();
    // The Tuesday on which the page was opened is itself closed, so the picker cannot simply start
    // on the current date.
    EXPECT_FALSE(picker->isSelectable(QDate(2026, 3, 3)));
    shoot(root, "new_match_date_picker.png");
    // Confirms without touching the calendar, so the resulting date is the one the picker opened
    // on.
    click(picker->confirmButton());
    ASSERT_EVENTUALLY_EQ(page->dateLine()->text(), QStringLiteral("Match Date: Mar 4, 2026"));
    // A picked date carries no time of day, unlike the date the page opens with, which keeps the
    // clock's time.
    EXPECT_EQ(page->setup().matchDate(), DateTime::local(2026, 3, 4));
}

// A match in progress takes away both its lanes and its teams from the choices. Two extra teams
// play it, so tonight's pairings of teams a to d stay available.
TEST(NewMatch, LaneChoicesLeaveOutBusyPairs)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.team(QStringLiteral("thu"), QStringLiteral("e"), QStringLiteral("Team E"));
    club.team(QStringLiteral("thu"), QStringLiteral("f"), QStringLiteral("Team F"));
    club.match(QStringLiteral("live"), QStringLiteral("thu"), 1, kNow, QStringLiteral("e"), QStringLiteral("f"));
    {
        MatchRoot root(club.snapshot, clock);
        // Pair 1 is busy: the first free pair is taken, with its odd lane.
        NewMatchScreen* page = openPage(root, {QStringLiteral("thu"), kNow, 1, std::nullopt});
        ASSERT_TRUE(page);
        // The request asked for pair 1, which is taken, so the page moves to pair 2. Its lanes are
        // 3 and 4, and the odd one is selected.
        EXPECT_EQ(page->setup().lanePair(), 2);
        EXPECT_EQ(page->setup().lane(), 3);
        EXPECT_EQ(page->lanesField()->itemLabels().first(), QStringLiteral("3-4"));
        // Teams of the live match are not offered.
        EXPECT_FALSE(page->teamField(0)->itemLabels().contains(QStringLiteral("Team E")));
        EXPECT_TRUE(page->teamField(0)->itemLabels().contains(QStringLiteral("Team A")));
    }

    // One pair in the club, and it is busy: nothing to choose, the pair stays.
    club.snapshot.club.numberOfLanes = 2;
    // Two lanes make a single pair, and the live match occupies it.
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->lanesField()->items().isEmpty());
    EXPECT_FALSE(page->lanesField()->value().has_value());
    // The setup keeps its pair number although the field has no value, so the number alone does
    // not mean that the pair is free.
    EXPECT_EQ(page->setup().lanePair(), 1);
}

// Goes through three openings on a tablet assigned to pair 2: its own pair, a pair it has no right
// to, and its own pair after tonight's match has been played. The last two are refused at the
// start, each with its own notice.
TEST(NewMatch, AScorerTabletWithOnePairCannotChangeIt)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.snapshot.deviceAccess.mode = DeviceMode::scorekeeper;
    club.snapshot.deviceAccess.assignedLanePairs = {2};
    // Pair 2 is lanes 3 and 4. The two lists describe the same assignment and have to agree.
    club.snapshot.deviceAccess.assignedLanes = {3, 4};
    {
        MatchRoot root(club.snapshot, clock);
        // The last argument limits the choice to the listed pairs. With just one there is nothing
        // to change, so the field is disabled.
        NewMatchScreen* page = openPage(root, {QStringLiteral("thu"), kNow, 2, QList<int>{2}});
        ASSERT_TRUE(page);
        EXPECT_EQ(page->lanesField()->itemLabels(), QStringList{QStringLiteral("3-4")});
        EXPECT_FALSE(page->lanesField()->isEnabled());
        EXPECT_EQ(page->setup().firstTeamId(), QStringLiteral("c"));
        EXPECT_EQ(page->startButton()->text(), QStringLiteral("Start Live Scoring"));
        shoot(root, "new_match_tablet.png");
    }

    // A pair the tablet may not score is refused by the store: the notice, the choices stay.
    MatchRoot other(club.snapshot, clock);
    // The request offers pair 1 although the tablet is assigned pair 2. The page accepts this and
    // fills in the teams, so it is the store's own check that is exercised.
    NewMatchScreen* refused = openPage(other, {QStringLiteral("thu"), kNow, 1, QList<int>{1}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->setup().firstTeamId(), QStringLiteral("a"));
    click(refused->startButton());
    ASSERT_EVENTUALLY(other.noticed(QStringLiteral("This device cannot start a match for that lane selection.")));
    // The refusal leaves nothing behind: no match, the same page on top, and a button that can be
    // pressed again.
    EXPECT_TRUE(other.store().matches().isEmpty());
    EXPECT_EQ(other.page<NewMatchScreen>(), refused);
    EXPECT_TRUE(refused->startButton()->isEnabled());

    // Tonight's league match on the pair is already played: the notice says
    // so instead of blaming the lanes.
    club.match(QStringLiteral("m-played"), QStringLiteral("thu"), 2, kNow.addSeconds(-7200), QStringLiteral("c"),
               QStringLiteral("d"), MatchStatus::completed);
    // The played match was added to the builder after the earlier windows were created, so a new
    // one is needed to see it. It began at 17:45 on the same date and is completed, so it does not
    // keep the lanes busy.
    MatchRoot played(club.snapshot, clock);
    NewMatchScreen* again = openPage(played, {QStringLiteral("thu"), kNow, 2, QList<int>{2}});
    ASSERT_TRUE(again);
    click(again->startButton());
    ASSERT_EVENTUALLY(played.noticed(QStringLiteral("This league already has a match on Lanes 3-4 for that date.")));
    // The one match is the completed one that was installed, so the refused start added none.
    EXPECT_EQ(played.store().matches().size(), 1);
}

// An administrator's device that does not score has no score sheet to open. Starting therefore
// creates the match, points to the lane's tablet and closes the page.
TEST(NewMatch, AnAdminThatDoesNotScoreSendsTheMatchToTheLaneAndCloses)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.snapshot.deviceAccess.adminScoresMatches = false;
    // Adds a second device in scorekeeper mode, to which the notice can send the user.
    club.scorerTablet(QStringLiteral("tablet-1"));
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->startButton()->text(), QStringLiteral("Start Match"));
    // Recorded with the page open: one less afterwards means that the page closed and nothing took
    // its place.
    const int depth = root.navigator()->depth();
    click(page->startButton());
    ASSERT_EVENTUALLY(
        root.noticed(QStringLiteral("Match started on Lanes 1-2. Score it on that lane's scorer tablet.")));
    ASSERT_EVENTUALLY_EQ(root.navigator()->depth(), depth - 1);
    EXPECT_EQ(root.store().matches().size(), 1);
}

// Presses start three times before the first one has finished. The guard has to be on the page,
// since for an open match the store would accept the same teams again.
TEST(NewMatch, ADoublePressCreatesOneMatch)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.snapshot.deviceAccess.adminScoresMatches = false;
    club.scorerTablet(QStringLiteral("tablet-1"));
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    // An open match: the store itself would take a second one.
    ASSERT_TRUE(page->matchTypeField()->choose(QStringLiteral("open")));
    EXPECT_FALSE(page->leagueField()->isVisible());
    // An open match uses no league pairing, so both teams are chosen by hand.
    ASSERT_TRUE(page->teamField(0)->choose(QStringLiteral("a")));
    ASSERT_TRUE(page->teamField(1)->choose(QStringLiteral("b")));
    ASSERT_TRUE(page->startButton()->isEnabled());
    // The event loop does not run between this call and the next checks, so they see the page
    // while its start is still under way.
    page->start();
    EXPECT_TRUE(page->isStarting());
    EXPECT_FALSE(page->startButton()->isEnabled());
    page->start();
    // Sent directly and not through `click`, which would fail on the disabled button before
    // pressing it.
    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(
        root.noticed(QStringLiteral("Match started on Lanes 1-2. Score it on that lane's scorer tablet.")));
    // Gives a second start, had one slipped through, time to reach the store before the matches
    // are counted.
    runPending();
    EXPECT_EQ(root.store().matches().size(), 1);
    EXPECT_EQ(root.store().matches()[0].gameType, MatchType::open);
}

// Covers a lineup with too few bowlers, absent slots and their scores, and a substitute who
// remains chosen after substitutes are switched off.
TEST(NewMatch, LineupEditsAndTheClubSubsSwitch)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    // On no team, which is what makes this bowler a substitute in the lists.
    club.player(QStringLiteral("sub"), QStringLiteral("Sally"), QStringLiteral("Spare"));
    club.snapshot.leagues.at(QStringLiteral("thu")).absenteeScores = {140};
    // Team B is two bowlers short.
    club.snapshot.memberships.erase(QStringLiteral("membership-b-p5-b"));
    club.snapshot.memberships.erase(QStringLiteral("membership-b-p6-b"));
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    LineupEditorWidget* second = page->editor(1);
    // Six slots less four bowlers leaves two to be marked absent. The message gives both numbers.
    EXPECT_EQ(
        second->warningLabel()->text(),
        QStringLiteral("This team only has 4 eligible active bowlers. Mark the remaining 2 slots absent to start."));
    EXPECT_FALSE(page->startButton()->isEnabled());

    // Switch indexes are zero-based, so 4 and 5 are the last two slots, the ones that the short
    // roster left open.
    click(second->absentSwitch(4));
    click(second->absentSwitch(5));
    EXPECT_TRUE(page->startButton()->isEnabled());
    DropdownField* absent = second->slotField(5);
    EXPECT_EQ(absent->objectName(), QStringLiteral("lineup-b-slot-5-absent"));
    EXPECT_FALSE(absent->isEnabled());
    // Slot index 5 is the second absent slot after index 4, hence order 2. The expected score
    // comes from the league's own rule, so the test does not repeat how a single listed value of
    // 140 applies to later absentees.
    const int expected = root.store().leagueById(QStringLiteral("thu"))->absenteeScoreForOrder(2);
    EXPECT_EQ(absent->helperLabel()->text(), QStringLiteral("Absentee score: %1").arg(expected));

    // The substitute is offered with his mark until the switch goes off.
    EXPECT_TRUE(second->slotField(0)->itemLabels().contains(QStringLiteral("Sally Spare (Substitute)")));
    ASSERT_TRUE(second->slotField(0)->choose(QStringLiteral("sub")));
    EXPECT_EQ(page->editor(1)->slotField(0)->objectName(), QStringLiteral("lineup-b-slot-0-sub"));
    // Switching substitutes off removes her from the other slots' lists but not from slot 0, where
    // she is already chosen. Otherwise that field would hold a value missing from its own list.
    click(page->clubSubsSwitch());
    EXPECT_FALSE(page->setup().showClubSubs());
    EXPECT_FALSE(page->editor(1)->slotField(1)->itemLabels().contains(QStringLiteral("Sally Spare (Substitute)")));
    EXPECT_TRUE(page->editor(1)->slotField(0)->itemLabels().contains(QStringLiteral("Sally Spare (Substitute)")));
    shoot(root, "new_match_lineups.png");
}

// A user toggles "Absent" down the rows with the pointer: no toggle moves
// the rows, and the short-roster warning asks only for what is still open.
TEST(NewMatch, AbsentTogglesLeaveTheRowsInPlace)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.snapshot.memberships.erase(QStringLiteral("membership-b-p5-b"));
    club.snapshot.memberships.erase(QStringLiteral("membership-b-p6-b"));
    // Tall enough to show all six rows without scrolling, since the clicks below use fixed window
    // positions. The assertion on the last row checks this.
    MatchRoot root(club.snapshot, clock, QSize(1280, 2400));
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    LineupEditorWidget* editor = page->editor(1);
    QWidget* window = root.window.get();
    // Centre of a row's switch in window coordinates, the form in which `clickAt` needs it.
    auto switchCentre = [&](int i) {
        return editor->absentSwitch(i)->mapTo(window, editor->absentSwitch(i)->rect().center());
    };
    auto fieldTop = [&](int i) { return editor->slotField(i)->mapTo(window, QPoint(0, 0)); };
    // Stores two points for each slot, the switch and then the field. Slot i therefore has its
    // switch at index 2 * i and its field at 2 * i + 1: slot 4 is found at 8 and 9.
    auto rows = [&] {
        QList<QPoint> at;
        for (int i = 0; i < kLineupSlotCount; ++i)
            at << switchCentre(i) << fieldTop(i);
        return at;
    };
    // Reduces the second lineup to one word for each slot: "absent", the bowler's id, or "open"
    // when neither is set.
    auto lineupShape = [&] {
        QStringList shape;
        for (const LineupSlotDraft& slot : page->setup().secondLineup())
            shape << (slot.absent ? QStringLiteral("absent") : slot.playerId.value_or(QStringLiteral("open")));
        return shape;
    };
    // The steps below build on this start: four bowlers placed and two slots open.
    ASSERT_EQ(lineupShape(), (QStringList{"b-p1", "b-p2", "b-p3", "b-p4", "open", "open"}));
    ASSERT_TRUE(editor->warningLabel()->isVisible());
    // The rows' places are read once the page's nested layouts have settled.
    runPending();
    const QList<QPoint> before = rows();
    ASSERT_TRUE(window->rect().contains(before.last()));

    // Clicks where the pointer is: whatever the window has there gets them.
    auto clickAt = [&](QPoint at) {
        // Goes to the native window and not to a widget, so Qt decides what lies under the point.
        // A row that had moved would let the click land on something else.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        runPending();
    };
    // One click and what it should leave behind. An empty `warning` means that the lineup is
    // complete and the match can start.
    struct Step {
        int slot;
        QStringList shape;
        std::optional<QString> warning;
    };
    // The third step clicks slot 4 again and switches it back on. No fifth bowler exists, so it
    // becomes open while slot 5 stays absent, and the warning asks for one slot and not two.
    const QList<Step> steps{
        {4,
         {"b-p1", "b-p2", "b-p3", "b-p4", "absent", "open"},
         QStringLiteral("This team only has 4 eligible active bowlers. Mark the remaining 1 slot absent to start.")},
        {5, {"b-p1", "b-p2", "b-p3", "b-p4", "absent", "absent"}, std::nullopt},
        {4,
         {"b-p1", "b-p2", "b-p3", "b-p4", "open", "absent"},
         QStringLiteral("This team only has 4 eligible active bowlers. Mark the remaining 1 slot absent to start.")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.slot);
        // Uses the positions measured before the first toggle, as a pointer that stays where it
        // was would.
        clickAt(before[2 * step.slot]);
        ASSERT_EVENTUALLY(lineupShape() == step.shape);
        // Compares both points of each row with the first measurement, so a shift is caught
        // whether or not the warning is showing.
        EXPECT_EQ(rows(), before) << "the rows moved";
        EXPECT_EQ(editor->warningLabel()->isVisible(), step.warning.has_value());
        if (step.warning) {
            EXPECT_EQ(editor->warningLabel()->text(), *step.warning);
        }
        // The start is possible exactly when no warning is expected.
        EXPECT_EQ(page->startButton()->isEnabled(), !step.warning.has_value());
    }
    shoot(root, "new_match_absent_toggles.png");
}

// In this mode a scorer picks one lane and sees one team. The team on the other lane is still part
// of the match, so the page has to complete its lineup unseen.
TEST(NewMatch, SingleLaneLayoutShowsOneTeamAndReadiesTheOther)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.snapshot.club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    // Team B (the even lane's team) has three bowlers.
    for (int i = 4; i <= 6; ++i)
        club.snapshot.memberships.erase(QStringLiteral("membership-b-p%1-b").arg(i));
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    // Single lanes are offered here instead of pairs such as 1-2.
    EXPECT_EQ(page->lanesField()->itemLabels().mid(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(page->teamField(1)->isVisible());
    EXPECT_EQ(page->teamField(0)->label(), QStringLiteral("Lane 1 Team"));
    EXPECT_EQ(page->editor(0)->objectName(), QStringLiteral("lineup-editor-a"));
    EXPECT_FALSE(page->editor(1)->isVisible());
    // The second lineup has no visible editor in which slots could be marked, so its three missing
    // bowlers are already absent. In the layout with two lanes such slots stay open until the user
    // decides.
    QStringList hidden;
    for (const LineupSlotDraft& slot : page->setup().secondLineup())
        hidden << (slot.absent ? QStringLiteral("absent") : slot.playerId.value_or(QStringLiteral("open")));
    EXPECT_EQ(hidden, (QStringList{"b-p1", "b-p2", "b-p3", "absent", "absent", "absent"}));
    EXPECT_TRUE(page->startButton()->isEnabled());
    shoot(root, "new_match_single_lane.png");

    // Lane 5 has no pairing tonight: its hidden team goes, so no start.
    ASSERT_TRUE(page->lanesField()->choose(QStringLiteral("6")));
    // Lane 6 is the even lane of pair 3, which covers lanes 5 and 6. The one visible field takes
    // the label of the chosen lane.
    EXPECT_EQ(page->teamField(0)->label(), QStringLiteral("Lane 6 Team"));
    EXPECT_EQ(page->setup().lanePair(), 3);
    // The teams of pair 1 must not be carried over to a pair without a pairing tonight.
    EXPECT_FALSE(page->setup().firstTeamId().has_value());
    EXPECT_FALSE(page->startButton()->isEnabled());

    // Back to lane 1 and start: the match scores lane 1.
    ASSERT_TRUE(page->lanesField()->choose(QStringLiteral("1")));
    // Team A comes back with its bowlers, not with the cleared side's absent slots.
    EXPECT_EQ(page->setup().firstLineup().first().playerId, QStringLiteral("a-p1"));
    ASSERT_TRUE(page->startButton()->isEnabled());
    click(page->startButton());
    ASSERT_EVENTUALLY(root.page<GameScoringScreen>());
    ASSERT_EQ(root.store().matches().size(), 1);
    // The stored match remembers which lane is scored and not just the pair.
    EXPECT_EQ(root.store().matches()[0].scoringLaneNumber, 1);
}

// Each thing that keeps "Start" disabled is named in one line under it.
TEST(NewMatch, ALineUnderTheStartSaysWhatHoldsItBack)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.team(QStringLiteral("thu"), QStringLiteral("e"), QStringLiteral("Team E"));
    club.team(QStringLiteral("thu"), QStringLiteral("f"), QStringLiteral("Team F"));
    club.team(QStringLiteral("thu"), QStringLiteral("g"), QStringLiteral("Team G"));
    // Four bowlers for six slots, so choosing this team later gives two open slots to report.
    club.roster(QStringLiteral("g"), QStringLiteral("BowlerG"), 4);
    club.match(QStringLiteral("live"), QStringLiteral("thu"), 1, kNow, QStringLiteral("e"), QStringLiteral("f"));
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    // Compares the reason in the view with the label's text, and ties visibility and the button to
    // it: a reason shows the line and disables the start, an empty one does the opposite.
    const auto expectReason = [&](const QString& reason) {
        EXPECT_EQ(page->view().startReason, reason);
        EXPECT_EQ(page->startReasonLabel()->text(), reason);
        EXPECT_EQ(page->startReasonLabel()->isVisible(), !reason.isEmpty());
        EXPECT_EQ(page->startButton()->isEnabled(), reason.isEmpty());
    };
    // Pair 1 is busy, so tonight's pair 2 with full lineups: nothing to say.
    EXPECT_EQ(page->setup().lanePair(), 2);
    expectReason(QString());

    {
        SCOPED_TRACE("the same team twice");
        // The first lane already has team c from tonight's pairing on pair 2.
        ASSERT_TRUE(page->teamField(1)->choose(QStringLiteral("c")));
        expectReason(QStringLiteral("Choose two different teams."));
    }
    {
        SCOPED_TRACE("a slot without a bowler");
        // The second lane still has team c, so choosing g settles the repeated team and brings up
        // the next obstacle.
        ASSERT_TRUE(page->teamField(0)->choose(QStringLiteral("g")));
        expectReason(QStringLiteral("Slot 5 of Team G has no bowler: choose one or mark it absent."));
        // Index 4 is the slot called 5 in the message. The reason names one open slot at a time,
        // so it moves on to slot 6 after this.
        click(page->editor(0)->absentSwitch(4));
        expectReason(QStringLiteral("Slot 6 of Team G has no bowler: choose one or mark it absent."));
        click(page->editor(0)->absentSwitch(5));
        expectReason(QString());
    }
    {
        SCOPED_TRACE("a team that started playing meanwhile");
        // A copy, so the added match stays out of `club`. It puts team c on pair 5, which is lanes
        // 9-10.
        ClubBuilder later = club;
        later.match(QStringLiteral("later"), QStringLiteral("thu"), 5, kNow, QStringLiteral("c"), QStringLiteral("a"));
        // Replaces the store's contents under the open page, as a change made elsewhere would. The
        // reason has to change without any action on the page.
        install(root.store(), later.snapshot);
        ASSERT_EVENTUALLY_EQ(page->view().startReason, QStringLiteral("Team C is already playing on Lanes 9-10."));
        expectReason(QStringLiteral("Team C is already playing on Lanes 9-10."));
    }
    {
        SCOPED_TRACE("an open match before its teams are chosen");
        ASSERT_TRUE(page->matchTypeField()->choose(QStringLiteral("open")));
        // Switching to an open match drops the teams chosen so far, so the reason is a missing
        // team and no longer the busy one.
        expectReason(QStringLiteral("Choose a team for each lane."));
    }
}

// Teams already playing are left out of the selectors; the page names them
// with their lanes, and with none left to choose says so instead of asking
// for a team. On the admin device and on a tablet alike.
TEST(NewMatch, TeamsLeftOutAsPlayingAreNamedWithTheirLanes)
{
    TestClock clock(kNow);
    ClubBuilder club;
    club.openOn();
    club.league(QStringLiteral("thu"), QStringLiteral("Thursday League"), kSeasonStart);
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
        club.team(QStringLiteral("thu"), id, QStringLiteral("Team ") + id.toUpper());
        club.roster(id, QStringLiteral("Bowler") + id.toUpper(), 6);
    }
    // The first match is on pair 2 and the second on pair 1. The expected note lists lanes 1-2
    // first, so it follows the lanes and not the match ids.
    club.match(QStringLiteral("m1"), QStringLiteral("thu"), 2, kNow, QStringLiteral("c"), QStringLiteral("d"));
    club.match(QStringLiteral("m2"), QStringLiteral("thu"), 1, kNow, QStringLiteral("a"), QStringLiteral("b"));
    const QString note =
        QStringLiteral("Not listed, already playing: Team A and Team B on Lanes 1-2; Team C and Team D on Lanes 3-4.");
    // Copied before team e is added further down, so both devices in the loop see a club with no
    // free team.
    AppSnapshot tablet = club.snapshot;
    tablet.deviceAccess.mode = DeviceMode::scorekeeper;
    tablet.deviceAccess.assignedLanePairs = {3};
    tablet.deviceAccess.assignedLanes = {5, 6};
    // Pairs each device with the request it opens the page with: the administrator's has no
    // arguments, the tablet's names its own pair 3.
    for (const auto& [device, arguments] :
         {std::pair{club.snapshot, NewMatchRequest{}},
          std::pair{tablet, NewMatchRequest{QStringLiteral("thu"), kNow, 3, QList<int>{3}}}}) {
        SCOPED_TRACE(device.deviceAccess.mode == DeviceMode::admin ? "admin device" : "scorer tablet");
        for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
            MatchRoot root(device, clock, size);
            NewMatchScreen* page = openPage(root, arguments);
            ASSERT_TRUE(page);
            // Pairs 1 and 2 are busy, so the administrator's page arrives at the first free pair,
            // the same one that the tablet asks for.
            EXPECT_EQ(page->setup().lanePair(), 3);
            EXPECT_TRUE(page->teamField(0)->items().isEmpty());
            EXPECT_TRUE(page->teamField(1)->items().isEmpty());
            EXPECT_EQ(page->teamsPlayingNote()->text(), note);
            EXPECT_TRUE(page->teamsPlayingNote()->isVisible());
            EXPECT_EQ(page->startReasonLabel()->text(),
                      QStringLiteral("No team is free: every team is already playing."));
            EXPECT_FALSE(page->startButton()->isEnabled());
            // Scrolled to the selectors and the line under them, as the user reads it.
            if (auto* area = page->findChild<QScrollArea*>())
                area->ensureWidgetVisible(page->teamsPlayingNote(), 0, 200);
            // The temporary byte array lives until the end of the whole statement, so the pointer
            // from `constData` stays valid during the call.
            shoot(root, QStringLiteral("new_match_teams_playing_%1_%2x%3.png")
                            .arg(device.deviceAccess.mode == DeviceMode::admin ? "admin" : "tablet")
                            .arg(size.width())
                            .arg(size.height())
                            .toLatin1()
                            .constData());
        }
    }

    // One team is free (an open match, so no pairing chooses for the page):
    // chosen for one lane, nothing is left for the other.
    club.team(QStringLiteral("thu"), QStringLiteral("e"), QStringLiteral("Team E"));
    // A new window for the club that now has a free team. The earlier ones took their snapshots
    // before it was added.
    MatchRoot root(club.snapshot, clock);
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->matchTypeField()->choose(QStringLiteral("open")));
    EXPECT_EQ(page->teamField(0)->itemLabels(), QStringList{QStringLiteral("Team E")});
    EXPECT_EQ(page->startReasonLabel()->text(), QStringLiteral("Choose a team for each lane."));
    ASSERT_TRUE(page->teamField(0)->choose(QStringLiteral("e")));
    EXPECT_EQ(page->teamsPlayingNote()->text(), note);
    // Team e cannot be offered to the second lane as well, so the reason says that nobody else is
    // free and does not ask for a choice that cannot be made.
    EXPECT_EQ(page->startReasonLabel()->text(), QStringLiteral("No other team is free: the rest are already playing."));
    // A match ends: its teams are offered again and the note lets them go.
    QCoro::waitFor(root.store().finalizeMatch(QStringLiteral("m2")));
    ASSERT_EVENTUALLY_EQ(page->teamsPlayingNote()->text(),
                         QStringLiteral("Not listed, already playing: Team C and Team D on Lanes 3-4."));
    EXPECT_EQ(page->startReasonLabel()->text(), QStringLiteral("Choose a team for each lane."));
}

// A tablet's lineup for a matchup whose pair is busy: both lineups are full,
// yet nothing may start there, and the page says why.
TEST(NewMatch, ATabletWhosePairIsBusyCannotStartThere)
{
    TestClock clock(kNow);
    ClubBuilder club = leagueClub();
    club.snapshot.deviceAccess.mode = DeviceMode::scorekeeper;
    club.snapshot.deviceAccess.assignedLanePairs = {1};
    club.snapshot.deviceAccess.assignedLanes = {1, 2};
    club.team(QStringLiteral("thu"), QStringLiteral("e"), QStringLiteral("Team E"));
    club.team(QStringLiteral("thu"), QStringLiteral("f"), QStringLiteral("Team F"));
    // An open match between other teams on the tablet's only pair. Teams a and b stay free, so the
    // lanes are the only obstacle.
    club.match(QStringLiteral("live"), std::nullopt, 1, kNow, QStringLiteral("e"), QStringLiteral("f"));
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        MatchRoot root(club.snapshot, clock, size);
        NewMatchScreen* page = openPage(root, {QStringLiteral("thu"), kNow, 1, QList<int>{1}});
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->lanesField()->items().isEmpty());
        // Both lineups are complete, which rules out an unfilled slot as the cause of the disabled
        // start.
        EXPECT_TRUE(lineupReady(page->setup().firstLineup()));
        EXPECT_TRUE(lineupReady(page->setup().secondLineup()));
        EXPECT_FALSE(page->startButton()->isEnabled());
        EXPECT_EQ(page->startReasonLabel()->text(),
                  QStringLiteral("No lanes are free: a match is in progress on every lane this device can use."));
        // Started anyway (a key press, a stale click): nothing is created.
        page->start();
        // Runs the event loop for a moment, so a match created by the direct call would be in the
        // store when it is counted. The one expected is the live match.
        QTest::qWait(20);
        EXPECT_EQ(root.store().matches().size(), 1);
        // The same sentence stands under the lanes field, so a user at the top of the page sees it
        // without scrolling to the button.
        EXPECT_EQ(page->lanesField()->helperLabel()->text(), page->startReasonLabel()->text());
        EXPECT_TRUE(page->lanesField()->helperLabel()->isVisible());
        shoot(root, QStringLiteral("new_match_busy_pair_top_%1x%2.png")
                        .arg(size.width())
                        .arg(size.height())
                        .toLatin1()
                        .constData());
        // Scrolled down to the start, as the user reads it.
        if (auto* area = page->findChild<QAbstractScrollArea*>())
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        shoot(root, QStringLiteral("new_match_busy_pair_%1x%2.png")
                        .arg(size.width())
                        .arg(size.height())
                        .toLatin1()
                        .constData());
    }
}

// An absent slot remembers its bowler so that a mistaken toggle can be undone, but it does not
// take him back from another slot.
TEST(NewMatch, SwitchingAbsentOffBringsTheBowlerBackOrAsksForOne)
{
    TestClock clock(kNow);
    MatchRoot root(leagueClub().snapshot, clock, QSize(1024, 600));
    NewMatchScreen* page = openPage(root);
    ASSERT_TRUE(page);
    LineupEditorWidget* editor = page->editor(0);
    ASSERT_EQ(editor->slotField(2)->value(), QStringLiteral("a-p3"));

    click(editor->absentSwitch(2));
    EXPECT_EQ(page->editor(0)->slotField(2)->objectName(), QStringLiteral("lineup-a-slot-2-absent"));
    click(editor->absentSwitch(2));
    // The slot has its former bowler again without a new choice, and the lineup is complete.
    EXPECT_EQ(page->editor(0)->slotField(2)->value(), QStringLiteral("a-p3"));
    EXPECT_TRUE(page->startButton()->isEnabled());

    // Taken by another slot meanwhile: the slot stays empty and says what it needs.
    click(editor->absentSwitch(2));
    // Bowler a-p3 is free while slot index 2 is absent, so slot 5 can take him in place of a-p6.
    ASSERT_TRUE(editor->slotField(5)->choose(QStringLiteral("a-p3")));
    click(editor->absentSwitch(2));
    // Bowler a-p6 is without a slot now, yet the reopened slot stays empty: the page asks for a
    // choice and does not fill in somebody else.
    DropdownField* reopened = page->editor(0)->slotField(2);
    EXPECT_FALSE(reopened->value().has_value());
    EXPECT_TRUE(reopened->helperLabel()->isVisible());
    EXPECT_EQ(reopened->helperLabel()->text(), QStringLiteral("Choose a bowler or mark this slot absent."));
    EXPECT_FALSE(page->startButton()->isEnabled());
    // The message counts slots from 1, so index 2 is slot 3.
    EXPECT_EQ(page->startReasonLabel()->text(),
              QStringLiteral("Slot 3 of Team A has no bowler: choose one or mark it absent."));
    if (auto* area = page->findChild<QAbstractScrollArea*>()) {
        const QPoint at = reopened->mapTo(area->viewport(), QPoint(0, 0));
        // Moves the field to 200 pixels below the top of the viewport. With the field at 500 the
        // bar advances by 300. A value outside the bar's range is limited by Qt.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + at.y() - 200);
    }
    shoot(root, "new_match_slot_asks_1024x600.png");
}
