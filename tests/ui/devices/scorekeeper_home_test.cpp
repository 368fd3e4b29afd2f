// The scorer tablet's home page: its lane cards, live matches and today's
// board, read from a tablet store under a fixed clock.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

#include "l10n/app_localizations.h"
#include "screens/devices/scorekeeper_device_screen.h"
#include "screens/devices/scorekeeper_home_screen.h"
#include "screens/scoring/new_match_screen.h"
#include "state/store_test_support.h"
#include "widgets/app_buttons.h"

#include "ui/devices/devices_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Thursday evening, league night.
const DateTime kNow = DateTime::local(2026, 3, 5, 19, 45);

// A club without leagues or matches, which is the empty evening several tests need. Pairs and
// lanes are passed separately and must agree, for example pair 2 with lanes 3 and 4.
AppSnapshot scorekeeperHomeTabletClub(LaneAssignmentMode mode, QList<int> pairs, QList<int> lanes)
{
    AppSnapshot club = clubSnapshot(QStringLiteral("Sunset Lanes"), DeviceMode::scorekeeper);
    // Twelve lanes make six pairs, so pairs 2, 3 and 5 used in this file all exist.
    club.club.numberOfLanes = 12;
    club.club.laneAssignmentMode = mode;
    club.deviceAccess.scorekeeperName = QStringLiteral("Lanes 3-4 Tablet");
    club.deviceAccess.assignedLanePairs = pairs;
    club.deviceAccess.assignedLanes = lanes;
    return club;
}

// Changes two objects: the team goes into the club, its id into the league. The league must be put
// into the club after its teams are added, because the club receives a copy.
void addTeam(AppSnapshot& club, League& league, const QString& id, const QString& name)
{
    Team team;
    team.id = id;
    team.name = name;
    team.leagueId = league.id;
    // Read before the id is appended, so numbering starts at 1: with no teams yet the size is 0
    // and the first team gets 0 + 1.
    team.teamNumber = int(league.teamIds.size()) + 1;
    team.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
    league.teamIds << id;
    club.teams.insert({id, team});
}

// A pairing for tonight, made by hand. Leaving a team empty gives a half-filled pairing, which the
// board must leave out.
LaneAssignment pairing(int pair, std::optional<QString> team1, std::optional<QString> team2)
{
    LaneAssignment assignment;
    // The date without its time, the same form as the key under which the pairing is stored in its
    // league.
    assignment.date = dateOnly(kNow);
    assignment.lanePair = pair;
    assignment.team1Id = std::move(team1);
    assignment.team2Id = std::move(team2);
    assignment.isManual = true;
    return assignment;
}

// Both teams must already be in the club, since their names are looked up here. The order of the
// two ids matters: a swapped pair counts as a different pairing on the board.
void addMatch(AppSnapshot& club, const QString& id, const QString& leagueId, int pair, const DateTime& date,
              const QString& team1, const QString& team2, MatchStatus status)
{
    LeagueMatch match;
    match.id = id;
    match.leagueId = leagueId;
    match.date = encodeDate(date);
    match.team1Id = team1;
    match.team2Id = team2;
    match.lanePair = pair;
    match.status = status;
    // The match carries its own copies of the names, in its own team order, so a reversed match
    // also has a reversed title.
    match.team1NameSnapshot = club.teams.at(team1).name;
    match.team2NameSnapshot = club.teams.at(team2).name;
    // One first game with index 0, enough for the scoring page to open on the match.
    match.gameSets << MatchGame::initial(0, team1, team2);
    club.matches.insert({id, match});
}

// Two active leagues and an inactive one with pairings tonight; matches of
// today, yesterday, the other team order, finished, and on another pair.
AppSnapshot leagueNight()
{
    // This tablet has pair 2; what is placed on pair 3 below must stay off its page.
    AppSnapshot club = scorekeeperHomeTabletClub(LaneAssignmentMode::lanePair, {2}, {3, 4});
    League early;
    early.id = QStringLiteral("league-early");
    early.name = QStringLiteral("Early Birds");
    early.season = QStringLiteral("2026");
    // The early league has a start time and the owls have none. It supplies the 7:00 PM shown for
    // a match whose date carries no time.
    early.startTime = QStringLiteral("19:00");
    League owls;
    owls.id = QStringLiteral("league-owls");
    owls.name = QStringLiteral("Night Owls");
    League retired;
    retired.id = QStringLiteral("league-retired");
    retired.name = QStringLiteral("Old League");
    // An inactive league keeps its pairing for tonight, so the board has to filter by league and
    // not just by date and pair.
    retired.isActive = false;
    addTeam(club, early, QStringLiteral("e1"), QStringLiteral("Pin Pals"));
    addTeam(club, early, QStringLiteral("e2"), QStringLiteral("Alley Cats"));
    addTeam(club, early, QStringLiteral("e3"), QStringLiteral("Strike Force"));
    addTeam(club, early, QStringLiteral("e4"), QStringLiteral("Spare Parts"));
    addTeam(club, owls, QStringLiteral("o1"), QStringLiteral("Hot Shots"));
    addTeam(club, owls, QStringLiteral("o2"), QStringLiteral("Gutter Gang"));
    addTeam(club, owls, QStringLiteral("o3"), QStringLiteral("Ten Pins"));
    addTeam(club, retired, QStringLiteral("r1"), QStringLiteral("Old Timers"));
    addTeam(club, retired, QStringLiteral("r2"), QStringLiteral("Has Beens"));
    // The first pairing is on this tablet's pair, the second on pair 3.
    early.weeklyLaneAssignments[dateOnly(kNow)] = {pairing(2, QStringLiteral("e1"), QStringLiteral("e2")),
                                                   pairing(3, QStringLiteral("e3"), QStringLiteral("e4"))};
    // The second pairing has just one team, so there is nothing to play and the board skips it.
    owls.weeklyLaneAssignments[dateOnly(kNow)] = {pairing(2, QStringLiteral("o1"), QStringLiteral("o2")),
                                                  pairing(2, QStringLiteral("o3"), std::nullopt)};
    retired.weeklyLaneAssignments[dateOnly(kNow)] = {pairing(2, QStringLiteral("r1"), QStringLiteral("r2"))};
    // The club gets copies, so teams and lane assignments have to be complete by this point; later
    // changes to these variables would be lost.
    for (const League& league : {early, owls, retired})
        club.leagues.insert({league.id, league});

    // Match times count from 7 PM. On pair 2 the live ones are at 7:30 (owls), 7:10 (reversed) and
    // the day before, which gives the order the live list is checked for.
    const DateTime today = DateTime::local(2026, 3, 5, 19, 0);
    // Made for last week's night: its date has no time.
    addMatch(club, QStringLiteral("m-yesterday"), early.id, 2, today.addDays(-1).toLocal().startOfDay(),
             QStringLiteral("e1"), QStringLiteral("e2"), MatchStatus::inProgress);
    // The same two teams as tonight's early pairing, but e2 first. It blocks that pairing without
    // being the match to continue.
    addMatch(club, QStringLiteral("m-reversed"), early.id, 2, today.addMinutes(10), QStringLiteral("e2"),
             QStringLiteral("e1"), MatchStatus::inProgress);
    addMatch(club, QStringLiteral("m-owls"), owls.id, 2, today.addMinutes(30), QStringLiteral("o1"),
             QStringLiteral("o2"), MatchStatus::inProgress);
    // Finished and later than the live match of the same teams, so picking the latest match
    // without looking at its status would choose wrongly.
    addMatch(club, QStringLiteral("m-owls-done"), owls.id, 2, today.addMinutes(40), QStringLiteral("o1"),
             QStringLiteral("o2"), MatchStatus::completed);
    addMatch(club, QStringLiteral("m-other-pair"), early.id, 3, today.addMinutes(20), QStringLiteral("e3"),
             QStringLiteral("e4"), MatchStatus::inProgress);
    return club;
}

// Starts the app on a store that reads the given clock, then installs the club. The home page is
// the app's own, not pushed by the test, so it follows every later install().
struct TabletRoot : DeviceRoot {
    explicit TabletRoot(AppSnapshot club, WallClock clock = {}) : DeviceRoot(storeOnClock(std::move(clock)))
    {
        install(store(), std::move(club));
    }
    // Null while something other than the home page is on top. Tests wait for it after closing a
    // page, and ask again instead of keeping an old pointer.
    ScorekeeperHomeScreen* home() const { return qobject_cast<ScorekeeperHomeScreen*>(topContent()); }
};

// The page scrolled to its end, where today's board is.
void scrollToBoard(QWidget* home)
{
    // Moves the scroll areas found in the page to their end, using the present range; after a
    // resize the layout must have settled first or that range is out of date.
    for (auto* area : home->findChildren<QAbstractScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

// Turns each board row into its title and what it offers: the id of a match to continue, else the
// note that says why not, else "lineup". A match id wins over a note.
QStringList titlesOf(const QList<AssignmentView>& items)
{
    QStringList out;
    for (const AssignmentView& item : items)
        out << item.title + QStringLiteral(" / ")
                   + (item.existingMatchId ? *item.existingMatchId
                                           : item.playedNote.value_or(QStringLiteral("lineup")));
    return out;
}

} // namespace

// Builds the view straight from the store, with no page involved. One tablet serves both cases, so
// the second also shows that nothing of the first is left over.
TEST(ScorekeeperHome, LaneCardsFollowTheClubsAssignmentMode)
{
    TestClock clock(kNow);
    struct Case {
        LaneAssignmentMode mode;
        QList<int> pairs;
        QList<int> lanes;
        LaneCardView card;
        QString subtitle;
    };
    const QList<Case> cases{
        {LaneAssignmentMode::lanePair,
         {2},
         {3, 4},
         {QStringLiteral("Lane Pair 2"), QStringLiteral("3-4")},
         QStringLiteral("This device is limited to lineups and scoring for its assigned lane pair.")},
        {LaneAssignmentMode::singleLane,
         {3},
         {5},
         {QStringLiteral("Lane 5"), QStringLiteral("Lanes 5-6")},
         QStringLiteral("This device is limited to matches on its assigned lanes.")}};
    // Begins on pair 1, which neither case uses, so a view that kept the starting lanes would fail
    // in the first case.
    TabletRoot tablet(scorekeeperHomeTabletClub(LaneAssignmentMode::lanePair, {1}, {1, 2}), clock);
    ASSERT_TRUE(tablet.started);
    for (const Case& c : cases) {
        install(tablet.store(), scorekeeperHomeTabletClub(c.mode, c.pairs, c.lanes));
        const ScorekeeperHomeView view = buildScorekeeperHomeView(tablet.store(), AppL10n::l10n(), kNow);
        // With whole pairs the card is headed by the pair and lists its lanes. With single lanes
        // it is headed by the lane and adds the pair's range: lane 5 lies in pair 3, which is
        // lanes 5-6.
        EXPECT_EQ(view.laneCards, QList<LaneCardView>{c.card});
        EXPECT_EQ(view.lanesSubtitle, c.subtitle);
        // The title is the device's name, taken as it stands. It still says lanes 3-4 when the
        // tablet has been given lane 5.
        EXPECT_EQ(view.title, QStringLiteral("Lanes 3-4 Tablet"));
        EXPECT_TRUE(view.liveMatches.isEmpty());
        EXPECT_TRUE(view.assignments.isEmpty());
        // Dated when "Start Match" is pressed, not when the page was built.
        EXPECT_EQ(view.startMatch, (NewMatchRequest{std::nullopt, std::nullopt, std::nullopt, c.pairs}));
    }
}

// Puts the whole crowded evening through the view at once; the single reasons for blocking a
// pairing are taken apart in a later test.
TEST(ScorekeeperHome, TodaysBoardCountsOnlyTodaysMatchOfTheSameTeamOrder)
{
    TestClock clock(kNow);
    TabletRoot tablet(leagueNight(), clock);
    ASSERT_TRUE(tablet.started);
    const ScorekeeperHomeView view = buildScorekeeperHomeView(tablet.store(), AppL10n::l10n(), kNow);

    // Yesterday's match and the reversed one play on, but neither is
    // tonight's pairing to continue; the reversed one holds the league's
    // night on the pair, so no lineup is offered either. The finished match
    // of the other league no longer counts, its live one does. Half-filled,
    // inactive and other-pair pairings are left out.
    EXPECT_EQ(titlesOf(view.assignments), (QStringList{QStringLiteral("Pin Pals vs Alley Cats / Already Started"),
                                                       QStringLiteral("Hot Shots vs Gutter Gang / m-owls")}));
    // The season stands in brackets after the league's name, and the pairing is dated without a
    // time because it has not been started.
    EXPECT_EQ(view.assignments[0].subtitle, QStringLiteral("Early Birds (2026) | Lanes 3-4 | Mar 5, 2026"));
    // The request is filled in even though the row shows a note: league, no date yet, pair 2, and
    // the pairs the tablet is limited to.
    EXPECT_EQ(view.assignments[0].lineup,
              (NewMatchRequest{QStringLiteral("league-early"), std::nullopt, 2, QList<int>{2}}));
    EXPECT_EQ(view.day, QDate(2026, 3, 5));

    QStringList live;
    for (const LiveMatchView& match : view.liveMatches)
        live << match.matchId;
    // Newest first, and yesterday's match is still included: the live list goes by status and
    // pair, not by day. The match on pair 3 is absent.
    EXPECT_EQ(live,
              (QStringList{QStringLiteral("m-owls"), QStringLiteral("m-reversed"), QStringLiteral("m-yesterday")}));
    // Named in the match's own team order, the reverse of tonight's pairing.
    EXPECT_EQ(view.liveMatches[1].title, QStringLiteral("Alley Cats vs Pin Pals"));
    // A date without its time shows the league's start time, never midnight.
    EXPECT_EQ(view.liveMatches[2].subtitle,
              QStringLiteral("Early Birds (2026) | Lanes 3-4 | Mar 4, 2026 \u2022 7:00 PM"));
    // This match has a time of its own, 7:00 plus ten minutes, which is shown instead of the
    // league's start time.
    EXPECT_EQ(view.liveMatches[1].subtitle,
              QStringLiteral("Early Birds (2026) | Lanes 3-4 | Mar 5, 2026 \u2022 7:10 PM"));
}

// Goes through the page's buttons and the three states of its board: pairings tonight, nothing
// tonight, and nothing tonight with the only pair busy. New clubs are installed under the running
// page, so it has to follow them.
TEST(ScorekeeperHome, ThePageOpensScoringLineupsAndTheDevicePage)
{
    TestClock clock(kNow);
    AppSnapshot club = leagueNight();
    // Leaves two live matches on pair 2, the owls' and yesterday's, which gives the two live rows
    // counted below.
    club.matches.erase(QStringLiteral("m-reversed"));
    TabletRoot tablet(club, clock);
    ASSERT_TRUE(tablet.started);
    ASSERT_EVENTUALLY(tablet.home());
    ScorekeeperHomeScreen* home = tablet.home();
    EXPECT_EQ(home->findChildren<QWidget*>(QStringLiteral("liveMatchRow")).size(), 2);
    EXPECT_EQ(home->findChildren<QWidget*>(QStringLiteral("assignmentRow")).size(), 2);
    // With pairings on the board a match begins from its row, so the general button is hidden.
    EXPECT_FALSE(home->startMatchButton()->isVisibleTo(home));
    shoot(tablet, "tablet_home_league_night.png");
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        tablet.window->resize(size);
        shoot(tablet,
              QStringLiteral("tablet_home_%1x%2.png").arg(size.width()).arg(size.height()).toLatin1().constData());
        scrollToBoard(home);
        shoot(
            tablet,
            QStringLiteral("tablet_home_board_%1x%2.png").arg(size.width()).arg(size.height()).toLatin1().constData());
    }
    // Back to the starting size before the clicks, so the buttons are laid out as on a full window
    // again.
    tablet.window->resize(1280, 800);

    struct Case {
        const char* button;
        int index;
        QString page;
    };
    // Pair 2 holds live matches, so tonight's early pairing there cannot start.
    EXPECT_TRUE(home->findChildren<AppButton*>(QStringLiteral("openLineupButton")).isEmpty());
    // The order matters. The lineup case removes the live matches, so "continue" has to be tried
    // before it, while there is still a live match to open.
    for (const Case& c : {Case{"continueButton", 0, QStringLiteral("gameScoringScreen")},
                          Case{"deviceInfoButton", 0, QStringLiteral("scorekeeperDeviceScreen")},
                          Case{"openLineupButton", 0, QStringLiteral("newMatchScreen")}}) {
        SCOPED_TRACE(c.button);
        // Compared as a std::string, because comparing two char pointers would compare addresses
        // and not the text.
        if (c.button == std::string("openLineupButton")) {
            // With the pair free again the pairing offers its lineup.
            for (const QString& id : {QStringLiteral("m-yesterday"), QStringLiteral("m-owls")})
                club.matches.erase(id);
            // The finished owls match stays in the club: a completed match does not hold the pair.
            install(tablet.store(), club);
            ASSERT_EVENTUALLY(
                tablet.home()
                && !tablet.home()->findChildren<AppButton*>(QStringLiteral("openLineupButton")).isEmpty());
        }
        // Searched for again in each round, since the rows may have been made anew after the last
        // page was closed or the club replaced.
        const auto buttons = tablet.home()->findChildren<AppButton*>(QString::fromLatin1(c.button));
        ASSERT_GT(buttons.size(), c.index);
        click(buttons[c.index]);
        // Home is depth 1, so 2 means exactly one page was opened by the click.
        ASSERT_EVENTUALLY(tablet.app->navigator()->depth() == 2);
        QWidget* top = tablet.app->navigator()->currentPage();
        // The name may sit on the page itself or on a widget inside it, depending on how the page
        // is wrapped.
        EXPECT_TRUE(top->objectName() == c.page || top->findChild<QWidget*>(c.page)) << top->objectName().toStdString();
        ASSERT_TRUE(tablet.app->navigator()->pop());
        ASSERT_EVENTUALLY(tablet.home());
    }

    // Nothing tonight: the empty text and "Start Match".
    install(tablet.store(), scorekeeperHomeTabletClub(LaneAssignmentMode::lanePair, {2}, {3, 4}));
    ASSERT_EVENTUALLY(tablet.home() && tablet.home()->startMatchButton()->isVisibleTo(tablet.home()));
    EXPECT_TRUE(tablet.home()->findChild<QWidget*>(QStringLiteral("noLiveMatches"))->isVisibleTo(tablet.home()));
    shoot(tablet, "tablet_home_empty.png");
    // Pair 2 is free in this club, so there is nothing for the note to explain.
    EXPECT_FALSE(tablet.home()->startMatchNote()->isVisibleTo(tablet.home()));
    click(tablet.home()->startMatchButton());
    ASSERT_EVENTUALLY(tablet.app->navigator()->depth() == 2);
    ASSERT_TRUE(tablet.app->navigator()->pop());

    // Its only pair busy: "Start Match" is not offered, and the line says why.
    AppSnapshot busy = scorekeeperHomeTabletClub(LaneAssignmentMode::lanePair, {2}, {3, 4});
    League open;
    open.id = QStringLiteral("league-open");
    open.name = QStringLiteral("Open Play");
    // The teams go in before the league is copied into the club, and both before the match, which
    // looks up the teams' names.
    addTeam(busy, open, QStringLiteral("x1"), QStringLiteral("Walk Ins"));
    addTeam(busy, open, QStringLiteral("x2"), QStringLiteral("Drop Ins"));
    busy.leagues.insert({open.id, open});
    // A live match on pair 2, the one pair this tablet has, and no pairing for tonight: the board
    // stays empty but nothing can start.
    addMatch(busy, QStringLiteral("m-busy"), open.id, 2, kNow, QStringLiteral("x1"), QStringLiteral("x2"),
             MatchStatus::inProgress);
    install(tablet.store(), busy);
    // The button is disabled here, not hidden as it is when the board has pairings.
    ASSERT_EVENTUALLY(tablet.home() && !tablet.home()->startMatchButton()->isEnabled());
    EXPECT_TRUE(tablet.home()->startMatchNote()->isVisibleTo(tablet.home()));
    EXPECT_EQ(tablet.home()->startMatchNote()->text(),
              QStringLiteral("No lanes are free: a match is in progress on every lane this device can use."));
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        tablet.window->resize(size);
        // The scroll range changes with the window size, so the layout gets time to settle before
        // the page is scrolled to its end.
        QTest::qWait(20);
        scrollToBoard(tablet.home());
        shoot(tablet,
              QStringLiteral("tablet_home_busy_%1x%2.png").arg(size.width()).arg(size.height()).toLatin1().constData());
    }
}

// Takes the reasons for offering or refusing a pairing one at a time, first in the view and then
// on the page. Each case differs from a free pair by at most one match.
TEST(ScorekeeperHome, TheBoardOffersOnlyWhatTheStoreWouldStart)
{
    TestClock clock(kNow);
    // Tonight's early pairing on pair 2 (Pin Pals vs Alley Cats) with one
    // match of its league on the pair, or none.
    struct Case {
        // Plain text for the trace. It is also compared further down to pick the case that gets a
        // picture.
        const char* name;
        // Empty means that no match of the pairing's own two teams is added.
        std::optional<MatchStatus> status;
        // Puts e2 first. Reversed order still counts as played or started, but a live reversed
        // match gives a note instead of a match to continue.
        bool reversed;
        // Counted back from tonight at 6 PM: 1 gives March 4, which must not use up tonight's
        // pairing.
        int daysAgo;
        // What titlesOf() puts after the slash: "lineup", a note, or the id of the live match.
        QString shown;
        // A live match of other teams on the pair, or of Pin Pals elsewhere.
        std::optional<std::pair<int, QString>> elsewhere = std::nullopt;
    };
    // In the last two cases the pairing has no match of its own. Either its lanes are taken by
    // other teams on pair 2, or the lanes are free but Pin Pals play on pair 5.
    const QList<Case> cases{
        {"none", std::nullopt, false, 0, QStringLiteral("lineup")},
        {"played tonight", MatchStatus::completed, false, 0, QStringLiteral("Completed")},
        {"played reversed", MatchStatus::completed, true, 0, QStringLiteral("Completed")},
        {"live reversed", MatchStatus::inProgress, true, 0, QStringLiteral("Already Started")},
        {"live", MatchStatus::inProgress, false, 0, QStringLiteral("m-early")},
        {"played yesterday", MatchStatus::completed, false, 1, QStringLiteral("lineup")},
        {"pair busy with another league", std::nullopt, false, 0, QStringLiteral("Lanes In Use"),
         std::pair{2, QStringLiteral("o1")}},
        {"a team playing elsewhere", std::nullopt, false, 0, QStringLiteral("Team Already Playing"),
         std::pair{5, QStringLiteral("e1")}},
    };
    TabletRoot tablet(scorekeeperHomeTabletClub(LaneAssignmentMode::lanePair, {2}, {3, 4}), clock);
    ASSERT_TRUE(tablet.started);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so a match added for one cannot block the next.
        AppSnapshot club = leagueNight();
        // Clears pair 2 of its live matches and removes the finished one too. The match on pair 3
        // stays, and it must not affect this pairing.
        for (const QString& id : {QStringLiteral("m-yesterday"), QStringLiteral("m-reversed"), QStringLiteral("m-owls"),
                                  QStringLiteral("m-owls-done")})
            club.matches.erase(id);
        // At most one match is added here, on pair 2, with the same two teams as tonight's
        // pairing.
        if (c.status)
            addMatch(club, QStringLiteral("m-early"), QStringLiteral("league-early"), 2,
                     DateTime::local(2026, 3, 5, 18, 0).addDays(-c.daysAgo),
                     QString::fromLatin1(c.reversed ? "e2" : "e1"), QString::fromLatin1(c.reversed ? "e1" : "e2"),
                     *c.status);
        if (c.elsewhere) {
            // The first team decides the rest: "o1" gives the owls' league and opponent o2, "e1"
            // the early league and opponent e3.
            const QString first = c.elsewhere->second;
            const QString league =
                first.startsWith(QLatin1Char('o')) ? QStringLiteral("league-owls") : QStringLiteral("league-early");
            const QString second = first == QStringLiteral("o1") ? QStringLiteral("o2") : QStringLiteral("e3");
            addMatch(club, QStringLiteral("m-elsewhere"), league, c.elsewhere->first,
                     DateTime::local(2026, 3, 5, 19, 0), first, second, MatchStatus::inProgress);
        }
        install(tablet.store(), club);
        const ScorekeeperHomeView view = buildScorekeeperHomeView(tablet.store(), AppL10n::l10n(), kNow);
        // An empty board would make first() invalid, so this stops the test before it is used.
        ASSERT_FALSE(view.assignments.isEmpty());
        EXPECT_EQ(titlesOf(view.assignments).first(), QStringLiteral("Pin Pals vs Alley Cats / ") + c.shown);

        // The page shows the same: a note in place of a button it may not use.
        ASSERT_EVENTUALLY(tablet.home() && tablet.home()->view() == view);
        // A row the list adds is shown on a later pass of the event loop.
        const auto pairingRow = [&]() -> QWidget* {
            // Hidden rows are passed over, because the list may still hold one that is no longer
            // shown. The title picks out the early pairing from the owls' row.
            for (QWidget* shown : tablet.home()->findChildren<QWidget*>(QStringLiteral("assignmentRow")))
                if (shown->isVisibleTo(tablet.home())
                    && shown->findChild<QLabel*>(QStringLiteral("rowTitle"))->text()
                           == QStringLiteral("Pin Pals vs Alley Cats"))
                    return shown;
            return nullptr;
        };
        ASSERT_EVENTUALLY(pairingRow());
        // Looked up once more after the wait, since the wait tests the result without handing it
        // on.
        QWidget* row = pairingRow();
        const bool noted = view.assignments.first().playedNote.has_value();
        // The note is there exactly when the view has one, so the page cannot drop a reason or
        // make one up.
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("playedNote")) != nullptr, noted);
        // The "live" case has neither a note nor this button: its row leads to the running match
        // instead.
        EXPECT_EQ(row->findChild<AppButton*>(QStringLiteral("openLineupButton")) != nullptr, c.shown == "lineup");
        if (c.name == std::string("played tonight"))
            shoot(tablet, "tablet_home_played.png");
    }
}

// A click is a press and a release on the same widget. If a store change in between rebuilt the
// row, the release would reach nothing, so the test holds the button down while a change arrives.
TEST(ScorekeeperHome, AStoreChangeBetweenPressAndReleaseKeepsTheRowAndTheClick)
{
    // The clock moves on a second at every read, as a real one does.
    auto at = std::make_shared<DateTime>(kNow);
    // Reading the clock moves it on, so two views built from the same store see different times. A
    // page that took that for a change would rebuild its rows on any store signal.
    const WallClock ticking([at] {
        *at = at->addSeconds(1);
        return *at;
    });
    // Pair 2 free for tonight's pairing (a planned match holds no lanes), and
    // that match listed live.
    AppSnapshot club = leagueNight();
    // Removes the live matches of the early league's pair, so the early pairing can offer its
    // lineup.
    for (const QString& id : {QStringLiteral("m-reversed"), QStringLiteral("m-yesterday")})
        club.matches.erase(id);
    club.matches.at(QStringLiteral("m-owls")).status = MatchStatus::planned;
    TabletRoot tablet(club, ticking);
    ASSERT_TRUE(tablet.started);
    ASSERT_EVENTUALLY(tablet.home());
    ScorekeeperHomeScreen* home = tablet.home();
    // A QPointer becomes null when its widget is destroyed, which is how a rebuilt row shows up
    // below.
    QPointer<AppButton> lineup = home->findChild<AppButton*>(QStringLiteral("openLineupButton"));
    ASSERT_TRUE(lineup);
    // value(0) gives a null pointer for an empty list, where indexing would not be allowed.
    QPointer<QWidget> liveRow = home->findChildren<QWidget*>(QStringLiteral("liveMatchRow")).value(0);
    ASSERT_TRUE(liveRow);

    int changes = 0;
    QObject::connect(&tablet.store(), &AppStore::changed, home, [&changes] { ++changes; });
    QTest::mousePress(lineup, Qt::LeftButton);
    // A change the page does not show arrives while the button is held.
    ApplicationSettings settings = tablet.store().settings();
    // The setting is flipped, so it differs from the stored value whatever that was, and saving it
    // is a real change.
    settings.showIdleLaneDisplayStates = !settings.showIdleLaneDisplayStates;
    QCoro::waitFor(tablet.store().saveApplicationSettings(settings));
    // Without this the test could pass simply because no change was ever signalled.
    ASSERT_GT(changes, 0);
    QCoreApplication::processEvents();
    // Deletions asked for with deleteLater() are not carried out by the processEvents() call
    // above, so they are delivered here. Otherwise a discarded button would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(lineup);
    EXPECT_TRUE(lineup->isVisibleTo(home));
    // Still pressed, so the release below completes the same click and not a new one.
    EXPECT_TRUE(lineup->isDown());
    EXPECT_TRUE(liveRow);

    // This read moves the clock on too, so a date taken after the release is strictly later, while
    // one fixed when the page was built would be earlier.
    const DateTime beforeRelease = ticking.now();
    QTest::mouseRelease(lineup, Qt::LeftButton);
    ASSERT_EVENTUALLY(tablet.app->navigator()->depth() == 2);
    auto* page = currentPage<NewMatchScreen>(tablet);
    ASSERT_TRUE(page);
    // Dated when the button was let go, on the pairing's league and pair.
    EXPECT_GT(page->setup().matchDate(), beforeRelease);
    // The button found first belongs to the early league's pairing. Its league and pair must reach
    // the setup unchanged.
    EXPECT_EQ(page->setup().leagueId(), QStringLiteral("league-early"));
    EXPECT_EQ(page->setup().lanePair(), 2);
}

// A paired tablet with a league but nothing on its lanes tonight, locked and
// unlocked with the admin PIN: the empty board offers "Start Match", which
// opens the match setup limited to the tablet's pairs; a lane card only
// shows the pair.
TEST(ScorekeeperHome, NothingTonightOffersStartMatchLockedOrUnlocked)
{
    TestClock clock(kNow);
    AppSnapshot club = scorekeeperHomeTabletClub(LaneAssignmentMode::lanePair, {2}, {3, 4});
    League league;
    league.id = QStringLiteral("league-early");
    league.name = QStringLiteral("Early Birds");
    addTeam(club, league, QStringLiteral("e1"), QStringLiteral("Pin Pals"));
    addTeam(club, league, QStringLiteral("e2"), QStringLiteral("Alley Cats"));
    // Tonight's pairing is on another tablet's pair.
    league.weeklyLaneAssignments[dateOnly(kNow)] = {pairing(3, QStringLiteral("e1"), QStringLiteral("e2"))};
    // Copied into the club after the teams and the pairing are set, since later changes to the
    // variable would not arrive there.
    club.leagues.insert({league.id, league});
    TabletRoot tablet(club, clock);
    ASSERT_TRUE(tablet.started);
    ASSERT_EVENTUALLY(tablet.home());

    // Locked comes first and the unlock is not undone, so the order of the two values matters.
    for (const bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked ? "unlocked" : "locked");
        if (unlocked) {
            // The PIN is read from the store's own settings, so it fits whatever the club was made
            // with.
            ASSERT_TRUE(tablet.store().unlockAdmin(tablet.store().settings().adminPin));
        }
        ASSERT_EVENTUALLY(tablet.home() && tablet.store().isKioskUnlocked() == unlocked);
        // Asked for in each round, because a page was opened over home and closed again in the
        // round before.
        ScorekeeperHomeScreen* home = tablet.home();
        EXPECT_TRUE(home->view().assignments.isEmpty());
        auto* noAssignments = home->findChild<QWidget*>(QStringLiteral("noAssignments"));
        ASSERT_TRUE(noAssignments);
        for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
            tablet.window->resize(size);
            // The window may take the new size a little later, and the positions measured below
            // have to belong to it.
            ASSERT_EVENTUALLY(tablet.window->size() == size);
            runPending();
            EXPECT_TRUE(noAssignments->isVisibleTo(home));
            EXPECT_TRUE(home->startMatchButton()->isVisibleTo(home));
            EXPECT_TRUE(home->startMatchButton()->isEnabled());
            // Under the text, inside its box.
            const QRect box(noAssignments->mapTo(home, QPoint()), noAssignments->size());
            // Both rectangles are mapped to the home page's coordinates. The two widgets may have
            // different parents, so their own positions could not be compared directly.
            const QRect button(home->startMatchButton()->mapTo(home, QPoint()), home->startMatchButton()->size());
            EXPECT_TRUE(box.contains(button));
            shoot(tablet, QStringLiteral("tablet_home_nothing_tonight_%1_%2x%3.png")
                              .arg(QLatin1String(unlocked ? "unlocked" : "locked"))
                              .arg(size.width())
                              .arg(size.height())
                              .toLatin1()
                              .constData());
        }

        // The lane card is no button: a tap there leaves the page as it is.
        auto* card = home->findChild<QWidget*>(QStringLiteral("laneCard"));
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton);
        runPending();
        // Depth 1 is home alone, so the tap on the card opened nothing.
        EXPECT_EQ(tablet.app->navigator()->depth(), 1);

        click(home->startMatchButton());
        ASSERT_EVENTUALLY(currentPage<NewMatchScreen>(tablet));
        // A reference into the page, so it has to be used before the page is closed below.
        const NewMatchSetup& setup = currentPage<NewMatchScreen>(tablet)->setup();
        // Of the club's six pairs the setup offers just the tablet's own, and unlocking does not
        // widen the choice.
        EXPECT_EQ(setup.pairChoices(tablet.store()), QList<int>{2});
        // Only the day is compared; the request itself carries no date, so the setup takes it from
        // the clock.
        EXPECT_EQ(setup.matchDate().toLocal().date(), kNow.toLocal().date());
        ASSERT_TRUE(tablet.app->navigator()->pop());
        ASSERT_EVENTUALLY(tablet.home());
    }
}
