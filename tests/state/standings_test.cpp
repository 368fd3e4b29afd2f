// Standings and boards over a small hand-scored season.
#include <gtest/gtest.h>

#include "state/season_fixture.h"
#include "state/standings.h"

using namespace velmora;
using namespace velmora::testing;
using namespace velmora::standings;

namespace {

using Entry = LeagueLeaderboardEntry;
const QString kPins = QStringLiteral("Pin Pals");
const QString kCats = QStringLiteral("Alley Cats");

Entry counted(const QString& id, const QString& name, int value)
{
    return Entry{id, name, value};
}
Entry placed(const QString& id, const QString& name, int value, const QString& teamId, const QString& teamName,
             const QString& detail)
{
    return Entry{id, name, value, teamId, teamName, detail};
}

// Two completed matches of Pin Pals (A) and Alley Cats (B), a live one that
// must not count, and an open match against a team the club does not know.
struct Season {
    RecordMap<Team> teams = recordsOf<Team>({teamOf("A", kPins, 1), teamOf("B", kCats, 2)});
    RecordMap<Player> players = recordsOf<Player>({playerOf("a1", "Ann", "Archer"), playerOf("a2", "Bob", "Baker"),
                                                   playerOf("b1", "Cy", "Cole", " Ace "), playerOf("b2", "Dee", "Drum"),
                                                   playerOf("e1", "Eve", "Idle")});

    // Newest first, as the store lists them.
    QList<LeagueMatch> league() const
    {
        const LeagueMatch live = matchOf("live", "2025-05-01", "A", "B",
                                         {gameOf(0, {scoreOf("A", {{turnOf("a1", 99)}}), totalOf("B", 99)}, false)},
                                         MatchStatus::inProgress);
        const LeagueMatch april =
            matchOf("apr", "2025-04-07", "A", "B",
                    {gameOf(0, {scoreOf("A", {{turnOf("a1", 10), turnOf("a2", 8)}, {turnOf("a1", 7), turnOf("a2", 8)}}),
                                scoreOf("B", {{turnOf("b1", 3), turnOf("b2", 3)}})}),
                     gameOf(1, {scoreOf("A", {{turnOf("a1", 1), turnOf("a2", 1)}}),
                                scoreOf("B", {{turnOf("b1", 9, "R12"), turnOf("b2", 1)}})})});
        // The absent slot's 9 and the unknown bowler's 20 count for the teams only.
        const LeagueMatch january =
            matchOf("jan", "2025-01-06", "A", "B",
                    {gameOf(0, {scoreOf("A", {{turnOf("a1", 9), turnOf("a2", 9)},
                                              {turnOf("a1", 6, "s12"), turnOf("absent-slot-1", 9, "ABS", "9")}}),
                                scoreOf("B", {{turnOf("b1", 12, " r9 ", "Ringer "), turnOf("b2", 5)},
                                              {turnOf("b1", 4), turnOf("ghost", 20)}})})});
        return {live, april, january};
    }

    QList<LeagueMatch> all() const
    {
        QList<LeagueMatch> list = league();
        QList<MatchGame> games;
        for (int g = 0; g < 3; ++g)
            games.append(gameOf(g, {scoreOf("A", {{turnOf("a1", 20)}}), scoreOf("X", {{turnOf("b2", 2)}})}));
        list.insert(2, matchOf("open", "2025-02-01", "A", "X", games, MatchStatus::completed, std::nullopt));
        return list;
    }
};

} // namespace

TEST(Standings, SeasonTable)
{
    const QList<Team> teams = {teamOf("A", kPins, 1), teamOf("B", kCats, 2), teamOf("C", "Strikers", 3),
                               teamOf("D", "Bye Week", 4)};
    const QList<LeagueMatch> matches = {
        // Never counted: a live match.
        matchOf("m4", "2025-02-03", "A", "B", totalsGames("A", {999}, "B", {1}), MatchStatus::inProgress),
        // X is no team of the league: C's loss counts, X gets no row.
        matchOf("m5", "2025-01-27", "C", "X", totalsGames("C", {450}, "X", {460})),
        matchOf("m3", "2025-01-20", "B", "C", totalsGames("B", {300, 300}, "C", {200, 200})),
        // Equal series: a tie although A won two of the three games.
        matchOf("m2", "2025-01-13", "C", "A", totalsGames("C", {190, 190, 120}, "A", {200, 200, 100})),
        matchOf("m1", "2025-01-06", "A", "B", totalsGames("A", {300, 250}, "B", {280, 260})),
    };

    const QList<StandingRow> expected = {
        {teams[0], 1, 1, 0, 1050, 550, 300},
        {teams[1], 1, 0, 1, 1140, 600, 300},
        // More ties before fewer losses.
        {teams[2], 0, 1, 2, 1350, 500, 450},
        {teams[3], 0, 0, 0, 0, 0, 0},
    };
    EXPECT_EQ(leagueStandings(teams, matches), expected);

    EXPECT_EQ(highestGameForTeam(matches[2], "C"), 200);
    EXPECT_EQ(highestGameForTeam(matches[2], "A"), 0);
}

TEST(Standings, NoCompletedMatchesGivesZeroRowsByTeamNumber)
{
    const QList<Team> teams = {teamOf("C", "Strikers", 3), teamOf("A", kPins, 1), teamOf("B", kCats, 2)};
    const QList<StandingRow> rows = leagueStandings(
        teams, {matchOf("p", "2025-01-06", "A", "B", totalsGames("A", {300}, "B", {100}), MatchStatus::planned)});
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].team.teamNumber, i + 1);
        EXPECT_EQ(rows[i], (StandingRow{rows[i].team}));
    }
}

TEST(Standings, LeagueBoards)
{
    const Season season;
    const LeagueLeaderboards boards = leagueLeaderboards(season.league(), season.teams, season.players);

    const QString apr = QStringLiteral("Apr 7, 2025");
    const QString jan = QStringLiteral("Jan 6, 2025");
    // Equal 16s by name; the unknown bowler's 20 and the live 99 are not here.
    EXPECT_EQ(boards.bowlerGames, (QList<Entry>{placed("a1", "Ann Archer", 17, "A", kPins, kPins + "  -  " + apr),
                                                placed("b1", "Ace Cole", 16, "B", kCats, kCats + "  -  " + jan),
                                                placed("a2", "Bob Baker", 16, "A", kPins, kPins + "  -  " + apr)}));
    EXPECT_EQ(boards.bowlerSeries, (QList<Entry>{placed("a1", "Ann Archer", 18, "A", kPins, kPins + "  -  " + apr),
                                                 placed("a2", "Bob Baker", 17, "A", kPins, kPins + "  -  " + apr),
                                                 placed("b1", "Ace Cole", 16, "B", kCats, kCats + "  -  " + jan)}));
    // A's 33 in April and in January: the April date sorts first as text.
    EXPECT_EQ(boards.teamGames,
              (QList<Entry>{placed("B", kCats, 41, "B", kCats, jan), placed("A", kPins, 33, "A", kPins, apr)}));
    EXPECT_EQ(boards.teamSeries,
              (QList<Entry>{placed("B", kCats, 41, "B", kCats, jan), placed("A", kPins, 35, "A", kPins, apr)}));
    EXPECT_EQ(boards.teamFrames, (QList<Entry>{placed("B", kCats, 24, "B", kCats, "Game 1  -  Frame 2  -  " + jan),
                                               placed("A", kPins, 18, "A", kPins, "Game 1  -  Frame 1  -  " + apr)}));
    // " r9 " and "Ringer " count two ringers, "R12" a third.
    EXPECT_EQ(boards.ringers, (QList<Entry>{counted("b1", "Ace Cole", 3)}));
    EXPECT_EQ(boards.splits, (QList<Entry>{counted("a1", "Ann Archer", 1)}));
}

TEST(Standings, UnknownTeamsAndEqualFrames)
{
    const RecordMap<Team> teams = recordsOf<Team>({teamOf("A", kPins, 1)});
    // Equal frames: the first by detail text, which is also the first met.
    const LeagueMatch m = matchOf("m", "2025-01-06", "A", "B",
                                  {gameOf(0, {scoreOf("A", {{turnOf("x", 7)}, {turnOf("x", 7)}})}),
                                   gameOf(1, {scoreOf("A", {{turnOf("x", 7)}})})});
    const LeagueLeaderboards boards = leagueLeaderboards({m}, teams, {});
    ASSERT_EQ(boards.teamFrames.size(), 1);
    EXPECT_EQ(boards.teamFrames[0].detail, "Game 1  -  Frame 1  -  Jan 6, 2025");
    // B is unknown: "Unassigned", with an empty series.
    EXPECT_EQ(boards.teamSeries[1], placed("B", "Unassigned", 0, "B", "Unassigned", "Jan 6, 2025"));
    EXPECT_TRUE(boards.bowlerGames.isEmpty());
}

TEST(Standings, LifetimeBoardsAndStandings)
{
    const Season season;
    const QList<LeagueMatch> all = season.all();
    const PlayerLeaderboards boards = lifetimePlayerBoards(all, season.teams, season.players);

    const QString feb = QStringLiteral("Pin Pals  -  Feb 1, 2025");
    // Three games of one open match: three game entries, one series entry.
    EXPECT_EQ(
        boards.bowlerGames.mid(0, 4),
        (QList<Entry>{placed("a1", "Ann Archer", 20, "A", kPins, feb), placed("a1", "Ann Archer", 20, "A", kPins, feb),
                      placed("a1", "Ann Archer", 20, "A", kPins, feb),
                      placed("a1", "Ann Archer", 17, "A", kPins, "Pin Pals  -  Apr 7, 2025")}));
    EXPECT_EQ(boards.bowlerGames.size(), 4 + 8 + 6) << "every team game bowled by a known bowler";
    EXPECT_EQ(boards.bowlerSeries.first(), placed("a1", "Ann Archer", 60, "A", kPins, feb));
    EXPECT_EQ(boards.bowlerSeries.size(), 4 + 2 + 4);
    EXPECT_TRUE(
        boards.bowlerGames.contains(placed("b2", "Dee Drum", 2, "X", "Unassigned", "Unassigned  -  Feb 1, 2025")));
    EXPECT_EQ(boards.ringers, (QList<Entry>{counted("b1", "Ace Cole", 3)}));

    EXPECT_EQ(lifetimePinfallBoard(all, season.players),
              (QList<Entry>{counted("a1", "Ann Archer", 93), counted("b1", "Ace Cole", 28),
                            counted("a2", "Bob Baker", 26), counted("b2", "Dee Drum", 15)}));

    // Ann's three 20s and her 17 all stand above Ace's best game.
    EXPECT_EQ(lifetimeStandingsFor(all, season.teams, season.players, "b1"),
              (PlayerLifetimeStandings{{2, 28}, {5, 16}, {4, 16}, {1, 3}, {std::nullopt, 0}}));
    const PlayerLifetimeStandings idle = lifetimeStandingsFor(all, season.teams, season.players, "e1");
    EXPECT_EQ(idle, PlayerLifetimeStandings{});
    EXPECT_TRUE(idle.isEmpty());
}

// The kept boards equal a fresh walk after each rename: values tie often,
// two bowlers share a name, and a rename moves a bowler past others of
// equal value, onto another's name, off the boards and back.
TEST(Standings, KeptLifetimeBoardsFollowRenames)
{
    const RecordMap<Team> teams = recordsOf<Team>({teamOf("A", kPins, 1), teamOf("B", kCats, 2)});
    QList<Player> list;
    for (int i = 0; i < 12; ++i)
        list.append(playerOf(QStringLiteral("p%1").arg(i), QStringLiteral("First%1").arg(i % 5),
                             QStringLiteral("Last%1").arg(i % 3)));
    RecordMap<Player> players = recordsOf<Player>(list);
    QList<LeagueMatch> matches;
    for (int m = 0; m < 9; ++m) {
        QList<MatchGame> games;
        for (int g = 0; g < 3; ++g) {
            QList<BowlerAttempt> a, b;
            for (int r = 0; r < 6; ++r) {
                // Pins from a small range: many equal games and series.
                a.append(turnOf(QStringLiteral("p%1").arg(r), (m * 7 + g * 3 + r * 5) % 4 + 6));
                b.append(turnOf(QStringLiteral("p%1").arg(r + 6), (m * 5 + g + r * 3) % 4 + 6));
            }
            games.append(gameOf(g, {scoreOf("A", {a}), scoreOf("B", {b})}));
        }
        matches.prepend(matchOf(QStringLiteral("m%1").arg(m),
                                QStringLiteral("2025-0%1-0%2").arg(m % 3 + 1).arg(m % 7 + 1), "A", "B", games));
    }
    MatchRefs refs;
    for (const LeagueMatch& m : std::as_const(matches))
        refs.append(&m);
    LifetimeBoards kept(refs, teams);
    const auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        kept.setPlayers(players);
        const auto [boards, pinfall] = lifetimeBoardsAndPinfall(refs, teams, players);
        EXPECT_EQ(kept.boards(), boards);
        EXPECT_EQ(kept.pinfall(), pinfall);
        for (const auto& [id, player] : players)
            EXPECT_EQ(kept.standingsFor(id), lifetimeStandingsFor(refs, teams, players, id)) << id.toStdString();
    };
    expectFresh("first");
    const auto rename = [&](const char* id, const char* nickname) {
        players[QString::fromLatin1(id)].nickname = QString::fromLatin1(nickname);
    };
    rename("p3", "Aaron");
    expectFresh("one renamed to the front");
    rename("p3", "Zed");
    expectFresh("one renamed to the back");
    rename("p7", "Zed");
    expectFresh("two bowlers named alike");
    rename("p0", "Mid");
    rename("p11", "Aaron");
    expectFresh("two renamed at once");
    const Player gone = players.at(QStringLiteral("p5"));
    players.erase(QStringLiteral("p5"));
    expectFresh("one left the club");
    players.insert({gone.id, gone});
    expectFresh("and came back");
    for (auto it = players.begin(); it != players.end(); ++it)
        it.value().nickname = QStringLiteral("N") + it->first;
    expectFresh("everyone renamed");
}
