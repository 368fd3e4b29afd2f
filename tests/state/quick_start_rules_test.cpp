// League-night quick start: start rule, automatic lineups, busy lanes, the
// opening window and the default date.
#include <gtest/gtest.h>

#include "state/quick_start_rules.h"
#include "state/season_fixture.h"

using namespace velmora;
using namespace velmora::testing;
using namespace velmora::quickstart;

namespace {

// Builds an assignment for a fixed night. A team left as nullopt stands for a bye on that side.
LaneAssignment assignment(int pair, std::optional<QString> team1, std::optional<QString> team2)
{
    return LaneAssignment{QStringLiteral("2025-01-06T00:00:00.000"), pair, team1, team2, false};
}

// Sets only the absentee mode and scores and leaves the rest of the league at its defaults.
League leagueWith(AbsenteeScoreMode mode, QList<int> scores)
{
    League l;
    l.absenteeScoreMode = mode;
    l.absenteeScores = std::move(scores);
    return l;
}

// Makes bowlers numbered from 0, with ids p0, p1 and so on. An expected slot can be read straight
// from its index.
QList<Player> bowlers(int count)
{
    QList<Player> list;
    for (int i = 0; i < count; ++i)
        list.append(playerOf(QStringLiteral("p%1").arg(i), QStringLiteral("First%1").arg(i), QStringLiteral("Last")));
    return list;
}

// Keeps one entry per slot, with nullopt for a bowler who is present. A score in the wrong slot
// therefore shows up as well as a wrong score.
QList<std::optional<int>> absentScores(const QList<MatchLineupSlot>& lineup)
{
    QList<std::optional<int>> out;
    for (const MatchLineupSlot& s : lineup)
        out.append(s.absenteeScore);
    return out;
}

} // namespace

TEST(QuickStartRules, StartRule)
{
    // Each number blocks for one reason only: pair 3 is busy, pair 4 is not accessible and pair 5
    // already has a match. Pair 1 is blocked by none of them.
    const QSet<int> busyPairs = {3};
    const QSet<QString> busyTeams = {"busy"};
    const auto access = [](int pair) { return pair != 4; };
    const auto existing = [](int pair) { return pair == 5; };
    struct Case {
        LaneAssignment a;
        bool startable;
        const char* why;
    };
    // Each refused row departs from the free one in a single point, so a failure names the rule
    // that broke.
    const Case cases[] = {
        {assignment(1, "A", "B"), true, "free"},
        {assignment(1, "A", std::nullopt), false, "bye"},
        {assignment(1, std::nullopt, "B"), false, "bye on the other side"},
        {assignment(4, "A", "B"), false, "lane pair not accessible"},
        {assignment(1, "busy", "B"), false, "team 1 busy"},
        {assignment(1, "A", "busy"), false, "team 2 busy"},
        {assignment(3, "A", "B"), false, "lane pair busy"},
        {assignment(5, "A", "B"), false, "a match of the night is on the pair already"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLaneAssignmentStartable(c.a, busyPairs, busyTeams, access, existing), c.startable) << c.why;
}

TEST(QuickStartRules, BusyLanesAndTeamsOfLiveMatches)
{
    LeagueMatch singleLane = matchOf("s", "2025-01-06", "A", "B", {}, MatchStatus::inProgress);
    singleLane.lanePair = 2;
    singleLane.scoringLaneNumber = 3;
    singleLane.scorecardModeAtStart = ScorecardMode::single;
    // A match without a league still occupies its lanes and teams.
    LeagueMatch open = matchOf("o", "2025-01-06", "C", "D", {}, MatchStatus::inProgress, std::nullopt);
    open.lanePair = 5;
    LeagueMatch planned = matchOf("p", "2025-01-06", "E", "F", {}, MatchStatus::planned);
    planned.lanePair = 6;
    LeagueMatch done = matchOf("d", "2025-01-06", "G", "H", {});
    done.lanePair = 7;
    const QList<LeagueMatch> matches = {singleLane, open, planned, done};

    // Only matches in progress count, so pairs 6 and 7 of the planned and the completed match are
    // absent.
    EXPECT_EQ(lanePairsInLiveMatches(refsOf(matches)), (QSet<int>{2, 5}));
    EXPECT_EQ(teamsInLiveMatches(refsOf(matches)), (QSet<QString>{"A", "B", "C", "D"}));
    // The scoring lane is not consulted: both lanes of the pair are busy.
    EXPECT_EQ(lanesOfPairs(lanePairsInLiveMatches(refsOf(matches))), (QSet<int>{3, 4, 9, 10}));
}

TEST(QuickStartRules, AutomaticLineup)
{
    const League declining = leagueWith(AbsenteeScoreMode::decliningScore, {9, 7, 5});
    const QList<MatchLineupSlot> empty = buildAutoLineup(declining, {}, baseAbsenteeScore(declining));
    ASSERT_EQ(empty.size(), 6);
    for (int i = 0; i < 6; ++i) {
        // The score is copied from the slot under test, so this compares every field but the
        // score. The scores are checked together after the loop.
        EXPECT_EQ(empty[i],
                  (MatchLineupSlot{QStringLiteral("slot_absent_%1").arg(i), i, QStringLiteral("Absent %1").arg(i + 1),
                                   std::nullopt, true, empty[i].absenteeScore}));
    }
    // Slots 0 to 2 take 9, 7 and 5 from the list. Slots 3 to 5 lie past its end and fall back to
    // the base score 9.
    EXPECT_EQ(absentScores(empty), (QList<std::optional<int>>{9, 7, 5, 9, 9, 9}));

    // An absent slot takes the score of its own index.
    const QList<MatchLineupSlot> four = buildAutoLineup(declining, bowlers(4), 9);
    // The first absent slot has index 4, beyond the three scores, so both get the base 9. Counting
    // absentees instead of slots would give 9 and 7.
    EXPECT_EQ(absentScores(four), (QList<std::optional<int>>{{}, {}, {}, {}, 9, 9}));
    EXPECT_EQ(four[2], (MatchLineupSlot{"slot_2_p2", 2, "First2 Last", QStringLiteral("p2"), false, std::nullopt}));

    const League fixed = leagueWith(AbsenteeScoreMode::staticScore, {120, 100});
    // In static mode the first score, 120, goes to every absent slot and the second is not used.
    EXPECT_EQ(absentScores(buildAutoLineup(fixed, bowlers(3), baseAbsenteeScore(fixed))),
              (QList<std::optional<int>>{{}, {}, {}, 120, 120, 120}));
    const League none = leagueWith(AbsenteeScoreMode::decliningScore, {});
    // With no scores configured the base is 0, so an absent slot gets 0 rather than no score.
    EXPECT_EQ(baseAbsenteeScore(none), 0);
    EXPECT_EQ(absentScores(buildAutoLineup(none, bowlers(5), 0)), (QList<std::optional<int>>{{}, {}, {}, {}, {}, 0}));

    // More than six bowlers: the first six as given.
    const QList<MatchLineupSlot> eight = buildAutoLineup(fixed, bowlers(8), 120);
    ASSERT_EQ(eight.size(), 6);
    EXPECT_EQ(eight[5].playerId, "p5");
}

TEST(QuickStartRules, OpeningWindow)
{
    const QTime seven(19, 0);
    struct Case {
        int h, m, s;
        std::optional<QTime> start;
        bool open;
    };
    // For a 19:00 start the window opens between 17:59:00 and 17:59:01, as if the time left were
    // taken in whole minutes: 60 minutes 59 seconds still counts as 60. It closes at 23:00:00
    // sharp, four hours after the start. Without a start time it is open all day.
    const Case cases[] = {
        {17, 59, 0, seven, false}, {17, 59, 1, seven, true},      {18, 30, 0, seven, true},
        {19, 0, 0, seven, true},   {22, 59, 59, seven, true},     {23, 0, 0, seven, false},
        {9, 0, 0, seven, false},   {3, 0, 0, std::nullopt, true}, {23, 59, 59, std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWithinQuickStartWindow(c.start, DateTime::local(2025, 1, 6, c.h, c.m, c.s)), c.open)
            << c.h << ":" << c.m << ":" << c.s;
}

TEST(QuickStartRules, DefaultDate)
{
    const QList<DateTime> dates = {DateTime::local(2025, 1, 6), DateTime::local(2025, 1, 13),
                                   DateTime::local(2025, 1, 20)};
    const DateTime tonight = DateTime::local(2025, 1, 13, 18, 30);
    const DateTime otherDay = DateTime::local(2025, 1, 15, 18, 30);
    // The number 1 alone would pick dates[0], so a date that matches today takes precedence over
    // it.
    EXPECT_EQ(recommendedDate(dates, 1, tonight), dates[1]) << "today's date, not the current time";
    // The number counts from 1, so 3 picks dates[2]. The next two checks show 0 and 4 held to the
    // first and the last date.
    EXPECT_EQ(recommendedDate(dates, 3, otherDay), dates[2]);
    EXPECT_EQ(recommendedDate(dates, 0, otherDay), dates[0]);
    EXPECT_EQ(recommendedDate(dates, 4, otherDay), dates[2]);
    // With no dates there is nothing to clamp to, so the result is empty.
    EXPECT_EQ(recommendedDate({}, 1, tonight), std::nullopt);
}
