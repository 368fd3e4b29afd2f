/*
 * Checks the small rules behind statistics displays: when standings and leaderboards count as
 * empty, how their entries are ordered, and how a bowler's place is found. The comparators are
 * passed to the standard sorts, and lifetimeStandingOn then reads a rank from the sorted list, so
 * sorting has to come first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "models/stats_models.h"

using namespace velmora;

namespace {

TEST(StatsRecords, LifetimeStandingsEmptiness)
{
    const PlayerLifetimeStandings none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.splits, (PlayerLifetimeStatStanding{std::nullopt, 0}));

    // Either half of a standing is enough: a rank with a value of 0, or a value of 1 without a
    // rank, makes the standings non-empty.
    PlayerLifetimeStandings rankedZero;
    rankedZero.ringers = {1, 0};
    EXPECT_FALSE(rankedZero.isEmpty());

    PlayerLifetimeStandings unrankedOne;
    unrankedOne.bestSeries = {std::nullopt, 1};
    EXPECT_FALSE(unrankedOne.isEmpty());
}

TEST(StatsRecords, LeagueLeaderboardsEmptiness)
{
    LeagueLeaderboards boards;
    EXPECT_TRUE(boards.isEmpty());
    boards.teamFrames.append(LeagueLeaderboardEntry{"team-1", "Pin Pals", 36, "team-1", "Pin Pals", "Game 1"});
    EXPECT_FALSE(boards.isEmpty());
}

TEST(StatsRecords, BoardOrdersAndPlaces)
{
    using E = LeagueLeaderboardEntry;
    // Higher values come first, then names, then details, with a missing detail ahead of any text.
    // Bo's detailed line is added before his plain one, so a stable sort would leave them reversed
    // if details were not compared.
    QList<E> games{E{"b", "Bo", 60, {}, {}, "Pin Pals  -  4/8/2026"}, E{"a", "Al", 70, {}, {}, std::nullopt},
                   E{"b", "Bo", 60, {}, {}, std::nullopt}, E{"c", "Ann", 60, {}, {}, "Z"}};
    std::stable_sort(games.begin(), games.end(), performanceEntryBefore);
    QStringList order;
    for (const E& e : games)
        order << e.name + "/" + e.detail.value_or("-");
    EXPECT_EQ(order, (QStringList{"Al/-", "Ann/Z", "Bo/-", "Bo/Pin Pals  -  4/8/2026"}));

    // The first line of a bowler gives the rank.
    EXPECT_EQ(lifetimeStandingOn(games, "b"), (PlayerLifetimeStatStanding{3, 60}));
    EXPECT_EQ(lifetimeStandingOn(games, "zz"), PlayerLifetimeStatStanding{});

    QList<E> counts{E{"x", "Xe", 2}, E{"y", "Ya", 5}, E{"w", "Al", 2}};
    std::stable_sort(counts.begin(), counts.end(), countingEntryBefore);
    EXPECT_EQ(counts[0].id, "y");
    EXPECT_EQ(counts[1].id, "w");
}

TEST(StatsRecords, StandingsOrder)
{
    auto row = [](int number, int w, int t, int l, int pins, int series, int game) {
        Team team;
        team.id = QStringLiteral("team-%1").arg(number);
        team.teamNumber = number;
        return StandingRow{team, w, t, l, pins, series, game};
    };
    // Rows 1, 5, 6 and 7 share a record and pins, so series, then game, then team number separate
    // them. Teams 3 and 4 rank above them on ties despite fewer pins, and fewer losses put 4
    // before 3.
    QList<StandingRow> rows{row(1, 1, 0, 2, 900, 400, 150), row(2, 2, 0, 1, 800, 400, 150),
                            row(3, 1, 1, 1, 700, 400, 150), row(4, 1, 1, 0, 700, 400, 150),
                            row(5, 1, 0, 2, 900, 410, 150), row(6, 1, 0, 2, 900, 410, 151),
                            row(7, 1, 0, 2, 900, 410, 151)};
    // std::sort does not keep equal rows in order, so the comparator itself has to settle teams 6
    // and 7, by team number.
    std::sort(rows.begin(), rows.end(), standingRowBefore);
    QList<int> numbers;
    for (const StandingRow& r : rows)
        numbers << r.team.teamNumber;
    EXPECT_EQ(numbers, (QList<int>{2, 4, 3, 6, 7, 5, 1}));
}

} // namespace
