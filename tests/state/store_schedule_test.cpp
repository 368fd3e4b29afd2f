// Lane assignments, holidays and the current week through the store's
// commands, the matchup index they keep current, and a season that survives
// a restart over a real SQLite file.
#include <QTemporaryDir>

#include "state/file_store_fixture.h"
#include "state/league_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kMonday = QStringLiteral("league-monday");

// Weeks count from 1: week 1 is 6 January, week 3 is 20 January and week 13 is 31 March, one week
// past a twelve-week season without holidays.
DateTime night(int week)
{
    return DateTime::local(2025, 1, 6).addDays(7 * (week - 1));
}

class StoreSchedule : public LeagueStoreTest {
protected:
    // Four teams from Monday 6 January 2025, twelve weeks.
    void startLeague()
    {
        put(snapshot.leagues, leagueRecord(kMonday, QStringLiteral("Monday")));
        for (int n = 1; n <= 4; ++n)
            put(snapshot.teams, teamRecord(QStringLiteral("t%1").arg(n), kMonday, n));
        start();
    }
    // Returns a copy read from the store at each call, so it shows the state after the latest
    // command. The league must exist, because the result is dereferenced unchecked.
    League league() const { return *store->leagueById(kMonday); }
    std::optional<LeagueMatchup> matchup(const DateTime& date, int pair) const
    {
        // The id is built from league, day and lane pair, for example
        // matchup-league-monday-2025-01-13-2. The index therefore holds one matchup per pair and
        // night, and nullopt means that nothing is planned there.
        return store->matchupById(
            QStringLiteral("matchup-%1-%2-%3").arg(kMonday, date.date().toString(Qt::ISODate)).arg(pair));
    }
};

} // namespace

TEST_F(StoreSchedule, AHolidayShiftsTheSeasonAndTogglingBackRestoresIt)
{
    startLeague();
    ASSERT_EQ(matchup(night(3), 1)->weekNumber, 3);
    ASSERT_FALSE(matchup(night(13), 1));

    // The 19:00 is there on purpose: a holiday is a whole day and is stored as midnight. That is
    // also why the later toggle without a time finds the same entry and removes it.
    runTask(store->toggleHoliday(kMonday, night(3).addHours(19)));
    EXPECT_EQ(lastChange().action, QStringLiteral("toggle-holiday"));
    EXPECT_EQ(lastChange().payload["date"], "2025-01-20T00:00:00.000");
    EXPECT_EQ(league().skipDates, QStringList{QStringLiteral("2025-01-20T00:00:00.000")});
    EXPECT_FALSE(matchup(night(3), 1));
    EXPECT_TRUE(store->assignmentsForDate(league(), night(3)).isEmpty());
    // Every night after the holiday moves back one place: 27 January now plays week 3, and 31
    // March, outside the season before, plays week 12 with its championship.
    EXPECT_EQ(matchup(night(4), 1)->weekNumber, 3);
    EXPECT_EQ(matchup(night(13), 1)->weekNumber, 12);
    EXPECT_EQ(matchup(night(13), 1)->weekType, MatchupWeekType::championship);

    runTask(store->toggleHoliday(kMonday, night(3)));
    EXPECT_TRUE(league().skipDates.isEmpty());
    EXPECT_EQ(matchup(night(3), 1)->weekNumber, 3);
    EXPECT_FALSE(matchup(night(13), 1));

    const int before = commits();
    // An unknown league is ignored without an exception or a commit.
    runTask(store->toggleHoliday(QStringLiteral("nope"), night(3)));
    EXPECT_EQ(commits(), before);
}

TEST_F(StoreSchedule, SavedAssignmentsWinUntilAnEmptySaveRestoresTheComputedRound)
{
    startLeague();
    // Four teams fill two lane pairs. The computed round is kept so that the end of the test can
    // compare against it.
    const QList<LaneAssignment> computed = store->assignmentsForDate(league(), night(2));
    ASSERT_EQ(computed.size(), 2);

    // This single entry replaces the whole night and is not merged with the computed round, so
    // pair 1 is empty afterwards. The date and the manual mark are not set here; the store fills
    // them in.
    LaneAssignment swapped;
    swapped.lanePair = 4;
    swapped.team1Id = QStringLiteral("t4");
    swapped.team2Id = QStringLiteral("t3");
    runTask(store->saveLaneAssignments({swapped}, night(2).addHours(19), kMonday));
    EXPECT_EQ(lastChange().action, QStringLiteral("save-lane-assignments"));
    EXPECT_EQ(lastChange().payload["laneCount"], 1);
    const auto saved = store->assignmentForDateAndPair(league(), night(2), 4);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isManual);
    EXPECT_EQ(saved->date, QStringLiteral("2025-01-13T00:00:00.000"));
    EXPECT_FALSE(store->assignmentForDateAndPair(league(), night(2), 1));
    // The matchup index must follow the saved lanes: pair 4 gains a matchup and pair 1 loses its
    // own.
    EXPECT_EQ(matchup(night(2), 4)->team1Id, QStringLiteral("t4"));
    EXPECT_FALSE(matchup(night(2), 1));

    // An empty list does not mean a night without games; it drops the saved lanes, and the
    // computed round applies again.
    runTask(store->saveLaneAssignments({}, night(2), kMonday));
    EXPECT_EQ(lastChange().payload["laneCount"], 0);
    EXPECT_EQ(store->assignmentsForDate(league(), night(2)), computed);
    EXPECT_TRUE(matchup(night(2), 1));
    EXPECT_FALSE(matchup(night(2), 4));
}

TEST_F(StoreSchedule, TheWeekStepsOnAndStopsAtTheLastOne)
{
    put(snapshot.leagues, leagueRecord(kMonday, QStringLiteral("Monday")));
    // Starting at week 11 of 12 leaves one real step, so the second call meets the limit.
    snapshot.leagues.at(kMonday).currentWeek = 11;
    start();
    runTask(store->advanceWeek(kMonday));
    EXPECT_EQ(league().currentWeek, 12);
    runTask(store->advanceWeek(kMonday));
    EXPECT_EQ(league().currentWeek, 12);
    // The call that stays at week 12 is committed too, so the count is 2 and the last change still
    // reports the week.
    EXPECT_EQ(commits(), 2);
    EXPECT_EQ(lastChange().action, QStringLiteral("advance-week"));
    EXPECT_EQ(lastChange().payload["currentWeek"], 12);
}

TEST_F(StoreSchedule, LoadingGivesEveryLeagueMatchItsMatchup)
{
    put(snapshot.leagues, leagueRecord(kMonday, QStringLiteral("Monday")));
    for (int n = 1; n <= 4; ++n)
        put(snapshot.teams, teamRecord(QStringLiteral("t%1").arg(n), kMonday, n));
    // The match carries no matchupId. Loading derives it from league, day and lane pair, and the
    // start time of 19:05 plays no part in it.
    LeagueMatch played;
    played.id = QStringLiteral("match-1");
    played.leagueId = kMonday;
    played.date = QStringLiteral("2025-01-13T19:05:00.000");
    played.lanePair = 2;
    played.team1Id = QStringLiteral("t2");
    played.team2Id = QStringLiteral("t3");
    played.status = MatchStatus::completed;
    put(snapshot.matches, played);
    start();
    const LeagueMatch& stored = store->matchRecords().at(played.id);
    EXPECT_EQ(stored.matchupId, QStringLiteral("matchup-league-monday-2025-01-13-2"));
    // The link runs both ways: the matchup names the match and takes over its completed status.
    EXPECT_EQ(matchup(night(2), 2)->matchId, played.id);
    EXPECT_EQ(matchup(night(2), 2)->status, MatchupStatus::completed);
}

TEST(StoreScheduleRealStorage, ASeasonWithItsRostersSurvivesARestart)
{
    // The clock and the directory are declared outside the inner block because both stores use
    // them, one after the other.
    TestClock clock(DateTime::local(2025, 1, 6, 18, 0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    QString leagueId;
    QString bowlerId;
    {
        // The block ends the first store before the second opens the same file, so what is read
        // later must come from disk.
        FileStore store(path, std::nullopt, clock);
        // The league is saved with an empty id and the store assigns one, which is why leagueId is
        // read back afterwards.
        League league = leagueRecord(QString(), QStringLiteral("Monday"));
        league.maxTeams = 4;
        // The result of 4 equals maxTeams and the number of teams the league still has after the
        // restart.
        EXPECT_EQ(runTask(store->saveLeague(league, true)), 4);
        leagueId = store->leagues().first().id;
        const Team first = store->teamsForLeague(leagueId).first();
        AppStore::PlayerFields fields;
        fields.firstName = QStringLiteral("Ann");
        fields.lastName = QStringLiteral("Ames");
        fields.teamId = first.id;
        runTask(store->savePlayer(fields));
        bowlerId = store->players().first().id;
        runTask(store->toggleHoliday(leagueId, night(2)));
    }
    FileStore store(path, std::nullopt, clock);
    ASSERT_FALSE(store->isLoadFailed());
    const League league = *store->leagueById(leagueId);
    EXPECT_EQ(league.teamIds.size(), 4);
    EXPECT_EQ(league.skipDates.size(), 1);
    EXPECT_EQ(bowlerId, QStringLiteral("P0001"));
    EXPECT_EQ(store->playerRosterSummary(bowlerId), QStringLiteral("Team 1"));
    // The sequence goes on after the stored P0001, so a bowler created after the restart would not
    // get that id again.
    EXPECT_EQ(store->nextPlayerSequence(), 2);
    // Week 2 was a holiday: the second week is played on 20 January.
    const auto week2 = store->matchupById(QStringLiteral("matchup-%1-2025-01-20-1").arg(leagueId));
    ASSERT_TRUE(week2);
    EXPECT_EQ(week2->weekNumber, 2);
}
