// A bowler's counters and match lists, and copies of one match listed once.
#include <gtest/gtest.h>

#include "state/player_stats.h"
#include "state/season_fixture.h"

using namespace velmora;
using namespace velmora::testing;
using namespace velmora::playerstats;

namespace {

// Builds a league whose name is its own id. The season is stored exactly as passed, so a test can
// hand in a padded value such as " 2025 " and see how the filters treat it.
League leagueOf(const QString& id, const QString& season)
{
    League l;
    l.id = id;
    l.name = id;
    l.season = season;
    return l;
}

// Builds a present slot at the given position. The player id also serves as the second argument,
// so nothing but the id and the position needs attention in the lineup below.
MatchLineupSlot slotFor(const QString& playerId, int position)
{
    return MatchLineupSlot::present(playerId, playerId, position);
}

} // namespace

TEST(PlayerStats, CountersOverEveryStatus)
{
    // The season is padded with spaces on purpose. The filter "2025" further down must still find
    // this league.
    const RecordMap<League> leagues = recordsOf<League>({leagueOf("league-1", " 2025 ")});
    // Completed: two team games of "p" in game 0 (a substitute turn for the
    // other team too), one in game 1.
    const LeagueMatch completed =
        matchOf("done", "2025-01-06", "A", "B",
                {gameOf(0, {scoreOf("A", {{turnOf("p", 10), turnOf("absent-slot-2", 9, "ABS", "9")}}),
                            scoreOf("B", {{turnOf("p", 4)}})}),
                 gameOf(1, {scoreOf("A", {{turnOf("q", 50)}, {turnOf("p", 0, "", "")}}), scoreOf("B", {})})});
    // Live: two frames of game 1 bowled so far.
    const LeagueMatch live = matchOf(
        "live", "2025-01-13", "A", "B",
        {gameOf(0, {scoreOf("A", {{turnOf("p", 7)}, {turnOf("p", 8)}})}, false), gameOf(1, {scoreOf("A", {})}, false)},
        MatchStatus::inProgress);
    // In the lineup only: listed for the bowler but nothing counted.
    LeagueMatch lineupOnly = matchOf("planned", "2025-01-20", "A", "B", {}, MatchStatus::planned);
    // "p" sits in the second team's slots only, with no game behind it. That makes the match show
    // up in lists while adding nothing to the counters.
    lineupOnly.team2LineupSlots = {slotFor("q", 0), slotFor("p", 1)};
    // Open match: kept with no filter, dropped by a season filter.
    const LeagueMatch open = matchOf("open", "2025-02-01", "A", "X", {gameOf(0, {scoreOf("A", {{turnOf("p", 3)}})})},
                                     MatchStatus::completed, std::nullopt);
    // The matches are passed newest first, and each expected id list below is in that same order.
    const QList<LeagueMatch> matches = {open, lineupOnly, live, completed};

    // The three numbers are matches, games and pins. Two turns in game 0 make one game with 7 + 8
    // = 15 pins, and game 1, where "p" has no turn yet, is not counted.
    EXPECT_EQ(statsForPlayer(QList<LeagueMatch>{live}, "p", {}, {}, leagues), (PlayerStats{1, 1, 15}));
    // Three matches have turns of "p": open, live and done. Games are 1 + 1 + 3 = 5, because done
    // has "p" in both teams of game 0 and once in game 1, where a blank turn worth 0 still counts
    // as a game. Pins are 3 + 15 + 10 + 4 + 0 = 32.
    EXPECT_EQ(statsForPlayer(matches, "p", {}, {}, leagues), (PlayerStats{3, 5, 32}));
    // The season filter drops the open match, which has no league to take a season from. That
    // removes one match, one game and 3 pins: 3 - 1 = 2, 5 - 1 = 4 and 32 - 3 = 29.
    EXPECT_EQ(statsForPlayer(matches, "p", {}, QStringLiteral("2025"), leagues), (PlayerStats{2, 4, 29}));
    EXPECT_EQ(statsForPlayer(matches, "absent-slot-2", {}, {}, leagues).totalScore, 9)
        << "only under the slot's own id";
    // A bowler found in no match yields the default value with zero counters, not an error.
    EXPECT_EQ(statsForPlayer(matches, "nobody", {}, {}, leagues), PlayerStats{});

    // Reduces a list to its ids in the order given, so the comparisons below check order as well
    // as membership.
    const auto ids = [](const QList<LeagueMatch>& list) {
        QStringList out;
        for (const LeagueMatch& m : list)
            out.append(m.id);
        return out;
    };
    // Four matches are listed though only three were counted above, since a place in a lineup is
    // enough to be listed.
    EXPECT_EQ(ids(matchesForPlayer(matches, "p", {}, {}, leagues)), QStringList({"open", "planned", "live", "done"}));
    EXPECT_EQ(ids(matchesForPlayer(matches, "p", QStringLiteral("league-1"), {}, leagues)),
              QStringList({"planned", "live", "done"}));
    // "q" is found in two different ways: by a lineup slot in the planned match and by a turn in
    // game 1 of the completed one.
    EXPECT_EQ(ids(matchesForPlayer(matches, "q", {}, {}, leagues)), QStringList({"planned", "done"}));
    EXPECT_EQ(ids(matchesForLeague(matches, "league-1")), QStringList({"planned", "live", "done"}));
}

TEST(PlayerStats, Filters)
{
    const RecordMap<League> leagues = recordsOf<League>({leagueOf("L24", "2024"), leagueOf("L25", "2025")});
    const LeagueMatch l24 = matchOf("a", "2025-01-06", "A", "B", {}, MatchStatus::completed, QStringLiteral("L24"));
    // Its league id "old" is not among the known leagues, so there is no season to look up for it.
    // It passes without a filter and fails any season filter tried here.
    const LeagueMatch gone = matchOf("b", "2025-01-06", "A", "B", {}, MatchStatus::completed, QStringLiteral("old"));
    const LeagueMatch open = matchOf("c", "2025-01-06", "A", "B", {}, MatchStatus::completed, std::nullopt);
    // An empty optional means that filter is not set. The match is held by reference, so the
    // matches above must outlive the table.
    struct Case {
        const LeagueMatch& match;
        std::optional<QString> league;
        std::optional<QString> season;
        bool passes;
    };
    // A season of blanks counts as no filter, and " 2024" is trimmed before it is compared. A
    // season or league that is set rejects a match without a league.
    const Case cases[] = {
        {l24, {}, {}, true},
        {l24, {}, QStringLiteral("  "), true},
        {l24, {}, QStringLiteral(" 2024"), true},
        {l24, {}, QStringLiteral("2025"), false},
        {l24, QStringLiteral("L25"), {}, false},
        {gone, {}, {}, true},
        {gone, {}, QStringLiteral("2024"), false},
        {open, {}, {}, true},
        {open, {}, QStringLiteral("2024"), false},
        {open, QStringLiteral("L24"), {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchMatchesFilters(c.match, c.league, c.season, leagues), c.passes)
            << c.match.id.toStdString() << " " << c.league.value_or("-").toStdString() << " "
            << c.season.value_or("-").toStdString();
}

TEST(PlayerStats, DisplayKey)
{
    // The teams are given as b then a, while the key lists them sorted. Copies of one match with
    // swapped sides therefore share a key.
    LeagueMatch m = matchOf("m", "2025-01-06", "team-b", "team-a", {});
    m.date = QStringLiteral("2025-01-06T21:45:10.123");
    m.lanePair = 3;
    // The time of day is cut to midnight, so 21:45:10.123 does not split copies of the same day
    // into different matches.
    EXPECT_EQ(displayMatchKey(m), "match:league-1|2025-01-06T00:00:00.000|3|team-a|team-b");
    m.leagueId.reset();
    m.date = QStringLiteral("not a date");
    // A missing league leaves its place in the key empty, and a date that can't be parsed goes in
    // as it stands.
    EXPECT_EQ(displayMatchKey(m), "match:|not a date|3|team-a|team-b");
}

TEST(PlayerStats, CopiesOfOneMatchListedOnce)
{
    // The matchup holds the scheduled order, A before B. It is what lets the swapped copy be told
    // from the one in order.
    LeagueMatchup matchup;
    matchup.id = QStringLiteral("matchup-league-1-2025-01-06-1");
    matchup.team1Id = QStringLiteral("A");
    matchup.team2Id = QStringLiteral("B");
    const RecordMap<LeagueMatchup> matchups = recordsOf<LeagueMatchup>({matchup});

    // Makes one copy of the same match. Each entry of totals is team A's pins in one game while B
    // gets 0, and the first completeGames games are marked complete. Swapping changes which team
    // is listed first, not which team owns the pins.
    const auto copy = [](const QString& id, MatchStatus status, const QList<int>& totals, int completeGames = 0,
                         bool swapped = false) {
        QList<MatchGame> games;
        for (int i = 0; i < totals.size(); ++i)
            games.append(gameOf(i, {totalOf("A", totals[i]), totalOf("B", 0)}, i < completeGames));
        LeagueMatch m = swapped ? matchOf(id, "2025-01-06", "B", "A", games, status)
                                : matchOf(id, "2025-01-06", "A", "B", games, status);
        m.matchupId = QStringLiteral("matchup-league-1-2025-01-06-1");
        return m;
    };
    // Passes the copies through displayMatches, expects them to collapse into one and returns the
    // id of the copy that was kept.
    const auto shown = [&](const QList<LeagueMatch>& copies) {
        const QList<LeagueMatch> list = displayMatches(copies, matchups);
        EXPECT_EQ(list.size(), 1);
        return list.isEmpty() ? QString() : list.first().id;
    };

    // The scheduled team order wins, whichever copy comes first.
    const LeagueMatch swapped = copy("s", MatchStatus::completed, {300, 300}, 2, true);
    // This copy is still live and has only 10 pins, against 600 in two complete games. It can win
    // only if team order is compared before status and scores.
    const LeagueMatch inOrder = copy("o", MatchStatus::inProgress, {10});
    EXPECT_EQ(shown({swapped, inOrder}), "o");
    EXPECT_EQ(shown({inOrder, swapped}), "o");
    // Completed over live whatever the scores.
    EXPECT_EQ(shown({copy("live", MatchStatus::inProgress, {300, 300}, 1), copy("done", MatchStatus::completed, {1})}),
              "done");
    // More completed games, then more pins.
    EXPECT_EQ(shown({copy("x", MatchStatus::inProgress, {300}, 0), copy("y", MatchStatus::inProgress, {1}, 1)}), "y");
    // Both have one complete game, so the pins decide: 100 beats 90.
    EXPECT_EQ(shown({copy("x", MatchStatus::inProgress, {100}, 1), copy("y", MatchStatus::inProgress, {90}, 1)}), "x");
    // Equal pins, no completion times: the larger id.
    EXPECT_EQ(shown({copy("m-2", MatchStatus::inProgress, {90}), copy("m-10", MatchStatus::inProgress, {90})}), "m-2");
    // The later completion time; the same time falls back to the id.
    LeagueMatch early = copy("z", MatchStatus::completed, {90}), late = copy("a", MatchStatus::completed, {90});
    // The earlier copy has the larger id, "z" against "a". If the id were compared before the
    // time, the two checks below would give "z".
    early.completedAt = QStringLiteral("2025-01-06T21:00:00.000");
    late.completedAt = QStringLiteral("2025-01-06T22:00:00.000");
    EXPECT_EQ(shown({early, late}), "a");
    EXPECT_EQ(shown({late, early}), "a");
    // A complete tie keeps the copy met first.
    LeagueMatch twin = late;
    twin.lanePair = 1;
    // Both copies have the same id, so this name is the mark that shows which one was kept.
    twin.team1NameSnapshot = QStringLiteral("first");
    QList<LeagueMatch> twins = displayMatches({twin, late}, matchups);
    ASSERT_EQ(twins.size(), 1);
    EXPECT_EQ(twins.first().team1NameSnapshot, "first");

    // Other days, pairs or leagues are other matches; the list is newest first.
    LeagueMatch otherPair = copy("p2", MatchStatus::planned, {});
    otherPair.lanePair = 2;
    LeagueMatch nextWeek = matchOf("n", "2025-01-13", "A", "B", {});
    // Four copies go in and three matches come out, as inOrder and swapped merge into "o". The
    // other lane pair stays apart even with the same day, teams and matchup id.
    const QList<LeagueMatch> list = displayMatches({otherPair, inOrder, nextWeek, swapped}, matchups);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, "n");
    EXPECT_EQ(list[1].id, "p2");
    EXPECT_EQ(list[2].id, "o");
}
