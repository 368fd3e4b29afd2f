/*
 * Assembles a club in memory and runs the application on it. `ClubBuilder` writes into one public
 * `AppSnapshot`, so its calls have an order: leagues before their teams and lane assignments,
 * teams before the bowlers and matches that refer to them. `MatchRoot` starts the application,
 * waits for it and then installs the finished snapshot in its store. Later changes to the builder
 * do not reach a running store until the test installs the snapshot again. The free functions at
 * the end press buttons and save screenshots for the tests.
 */
#pragma once
// Clubs for the match setup, dashboard and quick start pages: leagues,
// teams, bowlers with their memberships, lane assignments and matches put
// together by a test, and a main window over a real store in test mode
// that holds such a club.
#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include "models/record_support.h"
#include "screens/shell/app_routes.h"
#include "state/store_test_support.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"

#include "ui/eventually.h"
#include "ui/notice_log.h"
#include "ui/root_fixture.h"
#include "ui/store_drain.h"

namespace velmora::testing {

// The references returned by its methods point into `snapshot`, so editing through them changes
// the club. Using an id again replaces the earlier record as a whole.
struct ClubBuilder {
    AppSnapshot snapshot;

    explicit ClubBuilder(DeviceMode mode = DeviceMode::admin)
    {
        snapshot = AppSnapshot::empty();
        snapshot.hasCompletedWelcome = true;
        snapshot.club.name = QStringLiteral("Lakeside Lanes");
        snapshot.club.numberOfLanes = 12;
        snapshot.deviceAccess.mode = mode;
        snapshot.deviceAccess.deviceId = QStringLiteral("device-this");
        // The admin device scores its own matches unless a test says otherwise.
        snapshot.deviceAccess.adminScoresMatches = true;
    }

    // The weekday is taken from the start date, so a start on Thursday 8 January 2026 makes a
    // league that bowls on Thursdays. Replacing an existing league also drops the teams and lane
    // assignments it had gathered.
    League& league(const QString& id, const QString& name, const DateTime& start, int weeks = 12)
    {
        League league;
        league.id = id;
        league.name = name;
        league.season = QStringLiteral("2026");
        league.startDate = dateOnly(start);
        league.bowlingDay = start.weekday();
        league.totalWeeks = weeks;
        league.startTime = QStringLiteral("19:00");
        snapshot.leagues.insert_or_assign(id, league);
        return snapshot.leagues.at(id);
    }

    // A league id that is not in the snapshot is accepted: the team keeps the id but joins no
    // league list and gets no number. Tests use this for teams whose league is gone.
    Team& team(const QString& leagueId, const QString& id, const QString& name)
    {
        Team team;
        team.id = id;
        team.name = name;
        team.leagueId = leagueId;
        team.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
        if (snapshot.leagues.contains(leagueId)) {
            League& league = snapshot.leagues.at(leagueId);
            league.teamIds << id;
            // Taken after the append, so the first team of a league is number 1. Add each team
            // once, as a repeated call appends its id to the list again.
            team.teamNumber = int(league.teamIds.size());
        }
        snapshot.teams.insert_or_assign(id, team);
        return snapshot.teams.at(id);
    }

    // A bowler, on the given teams (active memberships).
    Player& player(const QString& id, const QString& first, const QString& last, const QStringList& teamIds = {})
    {
        Player player;
        player.id = id;
        player.firstName = first;
        player.lastName = last;
        player.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
        player.signupDate = QStringLiteral("2026-01-01T00:00:00.000");
        snapshot.players.insert_or_assign(id, player);
        for (const QString& teamId : teamIds) {
            TeamMembership m;
            // The key is built from both ids: bowler b-p5 on team b gets "membership-b-p5-b".
            // Tests erase memberships by this key, so its form must stay as it is.
            m.id = QStringLiteral("membership-") + id + QLatin1Char('-') + teamId;
            m.playerId = id;
            m.teamId = teamId;
            // The team has to exist by now, because its league is looked up here.
            m.leagueId = snapshot.teams.at(teamId).leagueId;
            m.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
            snapshot.memberships.insert_or_assign(m.id, m);
        }
        return snapshot.players.at(id);
    }

    // `count` bowlers "<prefix> 1" .. on a team.
    void roster(const QString& teamId, const QString& prefix, int count)
    {
        // Counts from 1, so `roster("a", "BowlerA", 6)` adds a-p1 to a-p6, with last names "Bowler
        // 1" to "Bowler 6". A count of 0 adds nobody.
        for (int i = 1; i <= count; ++i)
            player(teamId + QStringLiteral("-p") + QString::number(i), prefix, QStringLiteral("Bowler %1").arg(i),
                   {teamId});
    }

    // The league must already exist. Either team may be left empty for a pair that is only half
    // assigned.
    void assignment(const QString& leagueId, const DateTime& day, int pair, std::optional<QString> team1,
                    std::optional<QString> team2)
    {
        LaneAssignment a;
        a.date = dateOnly(day);
        a.lanePair = pair;
        a.team1Id = std::move(team1);
        a.team2Id = std::move(team2);
        a.isManual = true;
        // The day's list is created on first use and then extended, so several calls for one
        // evening each add a pairing.
        snapshot.leagues.at(leagueId).weeklyLaneAssignments[a.date].append(a);
    }

    LeagueMatch& match(const QString& id, std::optional<QString> leagueId, int pair, const DateTime& date,
                       const QString& team1, const QString& team2, MatchStatus status = MatchStatus::inProgress)
    {
        LeagueMatch match;
        match.id = id;
        match.leagueId = std::move(leagueId);
        match.date = encodeDate(date);
        match.team1Id = team1;
        match.team2Id = team2;
        match.lanePair = pair;
        match.status = status;
        // Reads the field and not the parameter, which has been moved from by now. A match without
        // a league becomes an open one.
        match.gameType = match.leagueId ? MatchType::league : MatchType::open;
        // A team missing from the snapshot is shown by its id.
        match.team1NameSnapshot = snapshot.teams.contains(team1) ? snapshot.teams.at(team1).name : team1;
        match.team2NameSnapshot = snapshot.teams.contains(team2) ? snapshot.teams.at(team2).name : team2;
        match.gameSets << MatchGame::initial(0, team1, team2);
        // All six slots on both sides are absent, so a match can be added without rosters for its
        // teams.
        for (int i = 0; i < 6; ++i) {
            match.team1LineupSlots << MatchLineupSlot::absent(i, 0);
            match.team2LineupSlots << MatchLineupSlot::absent(i, 0);
        }
        // A completed match ends one hour after it began: a start at 17:45 gives 18:45.
        if (status == MatchStatus::completed)
            match.completedAt = encodeDate(date.addSeconds(3600));
        snapshot.matches.insert_or_assign(id, match);
        return snapshot.matches.at(id);
    }

    // Open every day from 10:00 to 23:00, or only on the given weekdays.
    void openOn(const QList<int>& weekdays = {1, 2, 3, 4, 5, 6, 7})
    {
        // Each weekday gets an entry. Days left out keep default hours without times, so
        // `openOn({1, 3})` opens Mondays and Wednesdays and overwrites earlier hours on the other
        // five. Day 1 is index 0 in the list of names.
        for (int day = 1; day <= 7; ++day) {
            DailyHours hours;
            if (weekdays.contains(day)) {
                hours.open = QStringLiteral("10:00");
                hours.close = QStringLiteral("23:00");
            }
            snapshot.club.hoursOfOperation.insert_or_assign(clubDayNames().at(day - 1), hours);
        }
    }

    // A scorer tablet of the club besides this device.
    void scorerTablet(const QString& id)
    {
        ClubDevice device;
        device.id = id;
        device.name = QStringLiteral("Tablet ") + id;
        device.mode = DeviceMode::scorekeeper;
        snapshot.devices.insert_or_assign(id, device);
    }
};

// A main window over a real store in test mode holding the club.
struct MatchRoot : RootFixture {
    // The club goes in only after the start has been waited for. The outcome is kept in `started`
    // for the test to assert, since googletest's fatal assertions cannot be used in a constructor.
    explicit MatchRoot(const AppSnapshot& club, QSize size = {1280, 900},
                       std::function<std::unique_ptr<AppStore>()> createStore = {})
        : RootFixture(true, std::move(createStore))
    {
        window->resize(size);
        release();
        started = waitStarted();
        install(app->store(), club);
        notices = std::make_unique<NoticeLog>(app->notices());
    }
    // A store on `clock`.
    MatchRoot(const AppSnapshot& club, WallClock clock, QSize size = {1280, 900})
        : MatchRoot(club, size, storeOnClock(std::move(clock)))
    {
    }
    // Runs before the members and the base fixture are destroyed, so the application and its store
    // still exist while the pending work drains.
    ~MatchRoot() { drainStore(app->store()); }
    AppStore& store() const { return app->store(); }
    Navigator* navigator() const { return app->navigator(); }
    bool noticed(const QString& text) const { return notices->contains(text); }

    // Looks at the current page only: first the page itself, then its descendants. A screen
    // covered by another page gives null, which lets tests wait for a change of page with it.
    template<typename Page>
    Page* page() const
    {
        QWidget* top = navigator()->currentPage();
        if (auto* page = qobject_cast<Page*>(top))
            return page;
        return top ? top->findChild<Page*>() : nullptr;
    }

    bool started = false;
    std::unique_ptr<NoticeLog> notices;
};

inline QString newMatchShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/new_match");
    // Creates missing parent folders as well and succeeds when the folder is already there.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Saves the window once the page has settled.
inline void shoot(const RootFixture& root, const char* name)
{
    QTest::qWait(60);
    EXPECT_TRUE(root.window->grab().save(newMatchShot(QString::fromLatin1(name))));
}

// A disabled button ignores a mouse click silently, so the check comes first. A failed assertion
// leaves only this function, and the calling test runs on.
inline void click(QAbstractButton* button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace velmora::testing
