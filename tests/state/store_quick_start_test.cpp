// A league night started at once through the store over an SQLite file:
// which assignments start, the lineups they get, what a second start finds,
// and when the quick start is offered.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "state/file_store_fixture.h"
#include "state/match_store_fixture.h"
#include "state/season_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kStoreQuickStartNight = QStringLiteral("2026-03-03T00:00:00.000"); // a Tuesday
const DateTime kNightStart = DateTime::local(2026, 3, 3, 19, 0);

void addTeam(AppSnapshot& s, const QString& id, int number, int bowlers)
{
    Team team = teamOf(id, QStringLiteral("Team %1").arg(number), number, kLeagueId);
    for (int n = 1; n <= bowlers; ++n) {
        const Player p =
            playerOf(QStringLiteral("%1-p%2").arg(id).arg(n), QStringLiteral("Zed%1").arg(n), QStringLiteral("Last"));
        team.playerIds.append(p.id);
        s.players.insert({p.id, p});
        TeamMembership m;
        m.id = QStringLiteral("membership-%1").arg(p.id);
        m.playerId = p.id;
        m.teamId = id;
        m.leagueId = kLeagueId;
        s.memberships.insert({m.id, m});
    }
    s.teams.insert({id, team});
    s.leagues[kLeagueId].teamIds.append(id);
}

LaneAssignment pairOf(int pair, const std::optional<QString>& team1, const std::optional<QString>& team2)
{
    return LaneAssignment{kStoreQuickStartNight, pair, team1, team2, true};
}

// League-1 on Tuesdays at 19:00 with declining absentee scores; tonight's
// assignments hold a shared team, a bye, a pair in use by an open match and
// a pair whose league match is already finished.
AppSnapshot leagueNight()
{
    AppSnapshot s = matchClubSnapshot();
    addTeam(s, "team-3", 3, 4);
    addTeam(s, "team-4", 4, 0);
    addTeam(s, "team-5", 5, 6);
    addTeam(s, "team-6", 6, 6);
    League& league = s.leagues[kLeagueId];
    league.startTime = QStringLiteral("19:00");
    league.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
    league.absenteeScores = {9, 7, 5};
    league.weeklyLaneAssignments[kStoreQuickStartNight] = {
        pairOf(1, kTeam1, kTeam2),     pairOf(2, kTeam1, "team-3"),   pairOf(3, "team-3", std::nullopt),
        pairOf(4, "team-3", "team-4"), pairOf(5, "team-3", "team-4"), pairOf(6, "team-5", "team-6")};

    LeagueMatch open = matchOf("open", "2026-03-03", "guests", "hosts", {}, MatchStatus::inProgress, std::nullopt);
    open.lanePair = 4;
    s.matches.insert({open.id, open});
    LeagueMatch finished = matchOf("finished", "2026-03-03", "team-5", "team-6", {});
    finished.lanePair = 6;
    s.matches.insert({finished.id, finished});
    return s;
}

QList<std::optional<int>> storeQuickStartAbsentScores(const QList<MatchLineupSlot>& lineup)
{
    QList<std::optional<int>> out;
    for (const MatchLineupSlot& slot : lineup)
        out.append(slot.absenteeScore);
    return out;
}

std::optional<LeagueMatch> matchOnPair(AppStore& store, int pair)
{
    for (const LeagueMatch& m : store.matches())
        if (m.lanePair == pair && m.leagueId == kLeagueId && m.status == MatchStatus::inProgress)
            return m;
    return std::nullopt;
}

} // namespace

TEST(StoreQuickStart, StartsTheNightsStartableAssignments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    TestClock clock(kNightStart.addSeconds(-61 * 60));
    {
        FileStore store(path, leagueNight(), clock);
        const League league = store->leagueById(kLeagueId).value();

        EXPECT_FALSE(store->isQuickStartAvailable(league)) << "61 minutes before the start";
        clock.advanceSeconds(1);
        EXPECT_TRUE(store->isQuickStartAvailable(league));

        QList<int> startable;
        for (const LaneAssignment& a : store->startableAssignmentsForDate(league, clock.now()))
            startable.append(a.lanePair);
        EXPECT_EQ(startable, (QList<int>{1, 2, 5})) << "pair 2 is judged before pair 1 is started";
        EXPECT_EQ(store->accessibleAssignmentsForDate(league, clock.now()).size(), 6);

        QSignalSpy changed(store.store.get(), &AppStore::changed);
        EXPECT_EQ(runTask(store->quickStartLeagueMatches(league, clock.now())), 2);
        EXPECT_GE(changed.count(), 3) << "a commit per match and the closing notice";

        // Pair 1: the first six of team-1's seven bowlers by name.
        const std::optional<LeagueMatch> first = matchOnPair(*store.store, 1);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->matchupId, "matchup-league-1-2026-03-03-1");
        EXPECT_EQ(first->team1LineupSlots.size(), 6);
        EXPECT_EQ(first->team1LineupSlots[0],
                  (MatchLineupSlot{"slot_0_P0101", 0, "First11 Last11", QStringLiteral("P0101"), false, std::nullopt}));
        EXPECT_EQ(first->ownerDeviceId, store->deviceAccess().deviceId);
        // Pair 2 shared team-1 and was skipped; pair 5 has the bye side's
        // neighbour team-3 with four bowlers against team-4 with none.
        EXPECT_FALSE(matchOnPair(*store.store, 2));
        const std::optional<LeagueMatch> fifth = matchOnPair(*store.store, 5);
        ASSERT_TRUE(fifth);
        EXPECT_EQ(storeQuickStartAbsentScores(fifth->team1LineupSlots),
                  (QList<std::optional<int>>{{}, {}, {}, {}, 9, 9}));
        EXPECT_EQ(storeQuickStartAbsentScores(fifth->team2LineupSlots), (QList<std::optional<int>>{9, 7, 5, 9, 9, 9}));
        EXPECT_EQ(fifth->team2LineupSlots[5].label, "Absent 6");

        // Nothing left to start: still a notice, and the offer closes.
        changed.clear();
        EXPECT_EQ(runTask(store->quickStartLeagueMatches(league, clock.now())), 0);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(store->isQuickStartAvailable(league));
        EXPECT_EQ(store->lanePairsInActiveMatches(), (QSet<int>{1, 4, 5}));
    }
    // Each started match was committed to the file.
    FileStore reopened(path);
    EXPECT_TRUE(matchOnPair(*reopened.store, 1));
    EXPECT_TRUE(matchOnPair(*reopened.store, 5));
}

TEST(StoreQuickStart, OfferAndDefaultDate)
{
    TestClock clock(kNightStart.addSeconds(4 * 3600 - 1));
    MatchStore store(leagueNight(), clock);
    League league = store->leagueById(kLeagueId).value();
    EXPECT_TRUE(store->isQuickStartAvailable(league));
    EXPECT_EQ(store->recommendedQuickStartDateForLeague(league), DateTime::local(2026, 3, 3));
    clock.advanceSeconds(1);
    EXPECT_FALSE(store->isQuickStartAvailable(league)) << "closes 4 hours after the start";

    // An unreadable start time: open all day on a league night, never on
    // another day; the default date is then the current week's.
    league.startTime = QStringLiteral("after dinner");
    league.currentWeek = 2;
    clock.set(DateTime::local(2026, 3, 3, 8, 0));
    EXPECT_TRUE(store->isQuickStartAvailable(league));
    clock.set(DateTime::local(2026, 3, 4, 19, 0));
    EXPECT_FALSE(store->isQuickStartAvailable(league));
    EXPECT_EQ(store->recommendedQuickStartDateForLeague(league), DateTime::local(2026, 3, 10));
    league.startDate = QStringLiteral("not a date");
    EXPECT_FALSE(store->isQuickStartAvailable(league));
    EXPECT_EQ(store->recommendedQuickStartDateForLeague(league), std::nullopt);
}
