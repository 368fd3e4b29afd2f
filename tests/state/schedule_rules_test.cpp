// The matchup index rebuilt from league calendars, lane assignments and the
// league matches played, over records built here.
#include <gtest/gtest.h>

#include "models/record_support.h"
#include "state/league_store_fixture.h"
#include "state/schedule_rules.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Shared by the records and by the expected matchup ids, so a changed value also breaks the ids
// spelled out in full below.
const QString kLeague = QStringLiteral("league-17");

// Tests edit these maps in place and then rebuild. The index is derived from the maps as they
// stand at that call, so an edit made afterwards needs another rebuild to show.
struct Club {
    RecordMap<League> leagues;
    RecordMap<Team> teams;
    RecordMap<LeagueMatch> matches;

    // One league of four teams from Monday 6 January 2025, twelve weeks.
    static Club fourTeams()
    {
        Club club;
        club.leagues.insert({kLeague, leagueRecord(kLeague, QStringLiteral("Monday"))});
        // Gives ids t1 to t4; the played matches built below name t1 and t4, so those two must
        // stay among them.
        for (int n = 1; n <= 4; ++n) {
            const Team team = teamRecord(QStringLiteral("t%1").arg(n), kLeague, n);
            club.teams.insert({team.id, team});
        }
        return club;
    }
    schedule::MatchupRebuild rebuild() const { return schedule::rebuildMatchups(leagues, teams, matches); }
};

// A completed match of t1 against t4, without name snapshots. Callers change what their case needs
// before inserting it, since the map stores a copy. Leaving out matchupId makes the rebuild find
// the key itself.
LeagueMatch leagueMatch(const QString& id, const QString& date, int lanePair,
                        std::optional<QString> matchupId = std::nullopt)
{
    LeagueMatch m;
    m.id = id;
    m.leagueId = kLeague;
    m.matchupId = matchupId;
    m.date = date;
    m.lanePair = lanePair;
    m.team1Id = QStringLiteral("t1");
    m.team2Id = QStringLiteral("t4");
    m.status = MatchStatus::completed;
    return m;
}

} // namespace

TEST(ScheduleRules, MatchupIdsNameLeagueDayAndPair)
{
    // The 19:30 start leaves no trace in the id: two times on one day, with the same pair and
    // league, give the same key.
    EXPECT_EQ(schedule::scheduledMatchupId(DateTime::local(2025, 1, 6, 19, 30), 2, kLeague),
              QStringLiteral("matchup-league-17-2025-01-06-2"));
}

TEST(ScheduleRules, TwelveWeekSeasonHasItsWeekTypesNightByNight)
{
    const Club club = Club::fourTeams();
    const auto rebuilt = club.rebuild();
    // Four teams: two lane pairs on each of the twelve nights.
    ASSERT_EQ(rebuilt.matchups.size(), 24u);
    // Indexed by week - 1: week 6 is the position round, weeks 7 to 11 are reversed and week 12
    // closes the season.
    const QList<MatchupWeekType> expected = {
        MatchupWeekType::opening, MatchupWeekType::regular,  MatchupWeekType::regular, MatchupWeekType::regular,
        MatchupWeekType::regular, MatchupWeekType::position, MatchupWeekType::reverse, MatchupWeekType::reverse,
        MatchupWeekType::reverse, MatchupWeekType::reverse,  MatchupWeekType::reverse, MatchupWeekType::championship};
    for (int week = 1; week <= 12; ++week) {
        // Week 1 adds no days and gives 6 January; week 12 adds 77 and gives 24 March.
        const DateTime night = DateTime::local(2025, 1, 6).addDays(7 * (week - 1));
        for (int pair = 1; pair <= 2; ++pair) {
            const auto it = rebuilt.matchups.find(schedule::scheduledMatchupId(night, pair, kLeague));
            // The 24 keys looked up here all differ, so together with the size check above they
            // account for the whole index. The assert stops the test before a missing entry is
            // dereferenced.
            ASSERT_NE(it, rebuilt.matchups.end()) << week;
            const LeagueMatchup& m = it->second;
            EXPECT_EQ(m.weekNumber, week);
            EXPECT_EQ(m.weekType, expected.at(week - 1)) << week;
            EXPECT_EQ(m.date, dateOnly(night));
            EXPECT_EQ(m.status, MatchupStatus::scheduled);
            EXPECT_FALSE(m.matchId);
            // Unplayed nights carry the teams' current names.
            ASSERT_TRUE(m.team1Id && m.team1NameSnapshot);
            EXPECT_EQ(*m.team1NameSnapshot, club.teams.at(*m.team1Id).name);
        }
    }
}

TEST(ScheduleRules, PlayedMatchesJoinTheirNightsOrMakeEntriesOfTheirOwn)
{
    Club club = Club::fourTeams();
    const DateTime week2 = DateTime::local(2025, 1, 13);
    const QString week2Pair1 = schedule::scheduledMatchupId(week2, 1, kLeague);
    // Played on the night under another id: linked by day and pair, and
    // filed under its own id as well.
    LeagueMatch otherId = leagueMatch(QStringLiteral("m-other"), QStringLiteral("2025-01-13T19:00:00.000"), 1,
                                      QStringLiteral("matchup-custom"));
    // Set on the match itself, so the check on the linked entry shows that a played night takes
    // its name from the match and not from the team record.
    otherId.team1NameSnapshot = QStringLiteral("Old Name");
    // No id, on a Wednesday that is no league night: the current week.
    LeagueMatch offNight = leagueMatch(QStringLiteral("m-off"), QStringLiteral("2025-01-15T19:00:00.000"), 3);
    offNight.status = MatchStatus::inProgress;
    // No snapshots, on week 3 pair 2, no id.
    LeagueMatch bare = leagueMatch(QStringLiteral("m-bare"), QStringLiteral("2025-01-20T19:00:00.000"), 2);
    bare.status = MatchStatus::planned;
    // A league that no longer exists.
    LeagueMatch orphan = leagueMatch(QStringLiteral("m-orphan"), QStringLiteral("2025-01-13T19:00:00.000"), 1);
    // Same day and pair as m-other, but the league is part of the key, so the two do not collide.
    orphan.leagueId = QStringLiteral("league-gone");
    // Independent play never enters the index.
    LeagueMatch open = leagueMatch(QStringLiteral("m-open"), QStringLiteral("2025-01-13T19:00:00.000"), 1);
    open.leagueId.reset();
    for (const LeagueMatch& m : {otherId, offNight, bare, orphan, open})
        club.matches.insert({m.id, m});
    // Must be set before the rebuild. 15 January lies between week 2 (the 13th) and week 3 (the
    // 20th), so a 4 on the off-night entry can come from this field but not from the calendar.
    club.leagues.at(kLeague).currentWeek = 4;

    const auto rebuilt = club.rebuild();

    const LeagueMatchup& linked = rebuilt.matchups.at(week2Pair1);
    EXPECT_EQ(linked.matchId, QStringLiteral("m-other"));
    EXPECT_EQ(linked.status, MatchupStatus::completed);
    EXPECT_EQ(linked.team1Id, QStringLiteral("t1"));
    EXPECT_EQ(linked.team1NameSnapshot, QStringLiteral("Old Name"));
    EXPECT_EQ(linked.weekNumber, 2);
    // One match is filed under two keys here. Its week comes from the night it was played, 2, and
    // not from the league's current week, 4.
    const LeagueMatchup& own = rebuilt.matchups.at(QStringLiteral("matchup-custom"));
    EXPECT_EQ(own.matchId, QStringLiteral("m-other"));
    EXPECT_EQ(own.weekNumber, 2);
    EXPECT_EQ(own.weekType, MatchupWeekType::regular);

    // The calendar has neither this day nor pair 3, so the entry exists because of the match
    // alone. Its date is cut to midnight.
    const LeagueMatchup& off =
        rebuilt.matchups.at(schedule::scheduledMatchupId(DateTime::local(2025, 1, 15), 3, kLeague));
    EXPECT_EQ(off.weekNumber, 4);
    EXPECT_EQ(off.status, MatchupStatus::inProgress);
    EXPECT_EQ(off.date, QStringLiteral("2025-01-15T00:00:00.000"));

    // An unplayed night would show the teams' current names. Once a match is linked, its missing
    // snapshots stay missing instead of being filled from the team records.
    const LeagueMatchup& noNames =
        rebuilt.matchups.at(schedule::scheduledMatchupId(DateTime::local(2025, 1, 20), 2, kLeague));
    EXPECT_EQ(noNames.matchId, QStringLiteral("m-bare"));
    EXPECT_EQ(noNames.weekNumber, 3);
    EXPECT_FALSE(noNames.team1NameSnapshot);
    EXPECT_FALSE(noNames.team2NameSnapshot);

    // With no league record there is no calendar or current week to ask, so the entry falls back
    // to week 1 and a regular night. A scheduled week 1 would be an opening night.
    const LeagueMatchup& gone = rebuilt.matchups.at(
        schedule::scheduledMatchupId(DateTime::local(2025, 1, 13), 1, QStringLiteral("league-gone")));
    EXPECT_EQ(gone.weekNumber, 1);
    EXPECT_EQ(gone.weekType, MatchupWeekType::regular);

    // Every league match without an id now has its key; the others keep theirs.
    QStringList given;
    for (const auto& [matchId, key] : rebuilt.matchupIdsGiven) {
        EXPECT_TRUE(rebuilt.matchups.contains(key));
        given.append(matchId);
    }
    // m-other is absent because it brought its own id, m-open because it has no league. The order
    // is that of insertion above; sorted by id, m-bare would come first.
    EXPECT_EQ(given, (QStringList{QStringLiteral("m-off"), QStringLiteral("m-bare"), QStringLiteral("m-orphan")}));
}

TEST(ScheduleRules, SavedListsWinOnlyWhenNotEmptyAndLeaguesWithoutCalendarsAreQuiet)
{
    Club club = Club::fourTeams();
    // A reference into the club's map, so each change below is seen by the next rebuild as well as
    // by the direct calls.
    League& league = club.leagues.at(kLeague);
    const DateTime night = DateTime::local(2025, 1, 6, 19);
    const QList<Team> teams = schedule::leagueTeams(club.teams, kLeague);
    const QList<LaneAssignment> computed = schedule::assignmentsForDate(league, night, teams);
    ASSERT_EQ(computed.size(), 2);

    // A bye is an assignment whose team2Id stays unset. Pair 5 is not one the four-team calendar
    // uses, so finding it proves that the saved list was read.
    LaneAssignment bye;
    bye.lanePair = 5;
    bye.team1Id = QStringLiteral("t3");
    league.weeklyLaneAssignments = schedule::withSavedAssignments({}, dateOnly(night), {bye});
    const auto saved = schedule::assignmentsForDate(league, night, teams);
    // The saved list replaces the computed one whole: one assignment, not three. It comes back
    // marked manual and dated, though the record above sets neither.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().isManual);
    EXPECT_EQ(saved.first().date, dateOnly(night));
    const auto rebuilt = club.rebuild();
    const LeagueMatchup& byeNight = rebuilt.matchups.at(schedule::scheduledMatchupId(night, 5, kLeague));
    EXPECT_FALSE(byeNight.team2Id);
    EXPECT_FALSE(byeNight.team2NameSnapshot);

    // Saving an empty list keeps the day's key, hence the size of 1, but an empty list counts as
    // nothing saved and the computed pairs return.
    league.weeklyLaneAssignments = schedule::withSavedAssignments(league.weeklyLaneAssignments, dateOnly(night), {});
    EXPECT_EQ(schedule::assignmentsForDate(league, night, teams), computed);
    EXPECT_EQ(league.weeklyLaneAssignments.size(), 1u);

    // Not a league night and nothing saved; no teams at all.
    EXPECT_TRUE(schedule::assignmentsForDate(league, DateTime::local(2025, 1, 7), teams).isEmpty());
    EXPECT_TRUE(schedule::assignmentsForDate(league, night, {}).isEmpty());

    // A start date that is no date gives no calendar instead of a failure.
    league.startDate = QStringLiteral("someday");
    EXPECT_TRUE(schedule::assignmentsForDate(league, night, teams).isEmpty());
    EXPECT_TRUE(club.rebuild().matchups.empty());
}

TEST(ScheduleRules, HolidaysToggleSortedWithoutRepeatsAndWeeksStopAtTheEnd)
{
    const QString a = QStringLiteral("2025-01-13T00:00:00.000");
    const QString b = QStringLiteral("2025-02-03T00:00:00.000");
    // The repeated b collapses to one and a sorts ahead of it. These fixed-width date strings sort
    // as text in date order.
    QStringList days = schedule::toggledSkipDates({b, b}, a);
    EXPECT_EQ(days, (QStringList{a, b}));
    // The inner call takes a out, leaving b; the outer one puts it back in its sorted place.
    days = schedule::toggledSkipDates(schedule::toggledSkipDates(days, a), a);
    EXPECT_EQ(days, (QStringList{a, b}));
    EXPECT_EQ(schedule::toggledSkipDates(days, b), QStringList{a});

    EXPECT_EQ(schedule::advancedWeek(3, 12), 4);
    EXPECT_EQ(schedule::advancedWeek(12, 12), 12);
    // Held to the first week: simply adding one would give -4.
    EXPECT_EQ(schedule::advancedWeek(-5, 12), 1);
}

TEST(ScheduleRules, TheIndexHoldsEachNightsAssignmentsAsTheNightAnswersThem)
{
    // Five teams (a bye each night), a holiday in week 3 and a hand-entered night.
    Club club = Club::fourTeams();
    const Team fifth = teamRecord(QStringLiteral("t5"), kLeague, 5);
    club.teams.insert({fifth.id, fifth});
    League& league = club.leagues.at(kLeague);
    league.skipDates = {dateOnly(DateTime::local(2025, 1, 20))};
    LaneAssignment swapped;
    swapped.lanePair = 2;
    swapped.team1Id = QStringLiteral("t5");
    swapped.team2Id = QStringLiteral("t1");
    // 3 February is four weeks after the start, so a league night. Its single saved assignment
    // stands in for the computed pairs and adds one to the expected total.
    league.weeklyLaneAssignments = schedule::withSavedAssignments({}, dateOnly(DateTime::local(2025, 2, 3)), {swapped});

    const auto rebuilt = club.rebuild();
    const QList<Team> teams = schedule::leagueTeams(club.teams, kLeague);
    std::size_t expected = 0;
    const QList<DateTime> nights = schedule::playableDates(league);
    for (qsizetype i = 0; i < nights.size(); ++i) {
        const QList<LaneAssignment> night = schedule::assignmentsForDate(league, nights[i], teams);
        expected += std::size_t(night.size());
        for (const LaneAssignment& a : night) {
            const auto it = rebuilt.matchups.find(schedule::scheduledMatchupId(nights[i], a.lanePair, kLeague));
            ASSERT_NE(it, rebuilt.matchups.end()) << i;
            // Weeks are counted by position among the playable nights, so a skipped date uses up
            // no week number.
            EXPECT_EQ(it->second.weekNumber, i + 1);
            EXPECT_EQ(it->second.team1Id, a.team1Id) << i;
            EXPECT_EQ(it->second.team2Id, a.team2Id) << i;
        }
    }
    // The loop shows that no assignment is missing from the index; the equal total shows that the
    // index holds nothing more.
    EXPECT_EQ(rebuilt.matchups.size(), expected);
    // The loop compares two results of the same rules and would pass if both overlooked the saved
    // list. This check names the hand-entered team outright.
    EXPECT_EQ(rebuilt.matchups.at(schedule::scheduledMatchupId(DateTime::local(2025, 2, 3), 2, kLeague)).team1Id,
              QStringLiteral("t5"));
}
