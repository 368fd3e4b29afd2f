// The store's standings, league boards and lifetime boards in a club of
// 2,000 completed matches (three games of six bowlers a side), as the screens
// ask for them on every refresh. Budget: one frame (16 ms) each.
//   LeagueStandings/<n>/<changed>  one league holding n of the matches
//   LeagueBoards/<n>/<changed>     the seven boards of that league
//   LifetimePinfall/<changed>      the pinfall board over all matches
//   LifetimeBoards/<changed>       the four all-time bowler boards
//   LifetimeStandings/<changed>    one bowler's five places
//   changed = 1: one ball of one match changed before each call (outside
//   the timing), so the boards are walked again; 0: asked again unchanged
//   (a screen's refresh), answered from the board cache.
//   PinfallWalkOnly, SumPinsFloor  the walk alone, and touching every turn
//   DisplayMatches                 the history list with copies collapsed
// Run a Release build by hand.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "../tests/data/storage_club_fixture.h"
#include "../tests/state/store_fakes.h"
#include "state/standings.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

constexpr int kClubMatches = 2000;

void runToEnd(QCoro::Task<> task)
{
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
}

// The fixture club with `inLeague` of its matches moved into league-0 (whose
// teams play them) and every ninth ball a ringer, every eleventh a split.
AppSnapshot benchClub(int inLeague)
{
    AppSnapshot s = makeClub(kClubMatches, 300);
    int n = 0;
    int ball = 0;
    for (auto it = s.matches.begin(); it != s.matches.end(); ++it, ++n) {
        LeagueMatch& match = it.value();
        if (n < inLeague) {
            match.leagueId = QStringLiteral("league-0");
            match.team1Id = numbered("team-", (2 * n) % 10);
            match.team2Id = numbered("team-", (2 * n + 1) % 10);
        }
        for (MatchGame& game : match.gameSets) {
            for (int side = 0; side < game.teamScores.size(); ++side) {
                game.teamScores[side].teamId = side == 0 ? match.team1Id : match.team2Id;
                for (ScoreFrame& frame : game.teamScores[side].frames)
                    for (BowlerAttempt& a : frame.attempts) {
                        if (++ball % 9 == 0)
                            a.ball1Result = QStringLiteral("R9");
                        else if (ball % 11 == 0)
                            a.ball2Result = QStringLiteral("S12");
                    }
            }
        }
    }
    return s;
}

// A scorer correcting one mark: the match's games are written, so the
// boards must be walked again.
void changeOneBall(AppStore& store, int value)
{
    TrackedRecords<LeagueMatch>& matches = AppStoreTestAccess::matches(store);
    LeagueMatch& match = matches[numbered("match-", (value * 37) % kClubMatches)];
    match.gameSets[0].teamScores[0].frames[0].attempts[0].ball2Result = QString::number(value % 10);
}

// Runs the query once per iteration; with `changed`, one ball changes first.
template<typename Query>
void measure(benchmark::State& state, AppStore& store, bool changed, Query query)
{
    int value = 0;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            changeOneBall(store, ++value);
            state.ResumeTiming();
        }
        auto result = query();
        benchmark::DoNotOptimize(result);
    }
}

struct StatsClub {
    StoreFakes fakes;
    std::unique_ptr<AppStore> store;

    explicit StatsClub(int inLeague)
    {
        fakes.repository->stored = benchClub(inLeague);
        store = fakes.makeStore();
        runToEnd(store->initialize());
    }
};

void LeagueStandings(benchmark::State& state)
{
    StatsClub club(int(state.range(0)));
    measure(state, *club.store, state.range(1) != 0,
            [&] { return club.store->standingsForLeague(QStringLiteral("league-0")); });
}

void LeagueBoards(benchmark::State& state)
{
    StatsClub club(int(state.range(0)));
    measure(state, *club.store, state.range(1) != 0,
            [&] { return club.store->leagueLeaderboardsForLeague(QStringLiteral("league-0")); });
}

void LifetimePinfall(benchmark::State& state)
{
    StatsClub club(0);
    measure(state, *club.store, state.range(0) != 0, [&] { return club.store->lifetimePinfallLeaderboards(); });
}

void LifetimeBoards(benchmark::State& state)
{
    StatsClub club(0);
    measure(state, *club.store, state.range(0) != 0, [&] { return club.store->lifetimePlayerLeaderboards(); });
}

void LifetimeStandings(benchmark::State& state)
{
    StatsClub club(0);
    measure(state, *club.store, state.range(0) != 0,
            [&] { return club.store->lifetimeStandingsForPlayer(QStringLiteral("player-17")); });
}

// The store's newest-first match list that every query above starts from.
void MatchesList(benchmark::State& state)
{
    StatsClub club(0);
    for (auto _ : state) {
        QList<LeagueMatch> list = club.store->matches();
        benchmark::DoNotOptimize(list);
    }
}

// The pinfall walk alone over a list made beforehand.
void PinfallWalkOnly(benchmark::State& state)
{
    StatsClub club(0);
    const QList<LeagueMatch> list = club.store->matches();
    for (auto _ : state) {
        QList<LeagueLeaderboardEntry> board = standings::lifetimePinfallBoard(list, club.store->playerRecords());
        benchmark::DoNotOptimize(board);
    }
}

// The floor: every attempt's pins summed, nothing else.
void SumPinsFloor(benchmark::State& state)
{
    StatsClub club(0);
    for (auto _ : state) {
        qint64 pins = 0;
        for (const auto& [id, match] : club.store->matchRecords())
            for (const MatchGame& game : match.gameSets)
                for (const TeamGameScore& score : game.teamScores)
                    for (const ScoreFrame& frame : score.frames)
                        for (const BowlerAttempt& attempt : frame.attempts)
                            pins += attempt.totalScored + attempt.bowlerId.size();
        benchmark::DoNotOptimize(pins);
    }
}

void DisplayMatches(benchmark::State& state)
{
    StatsClub club(0);
    for (auto _ : state) {
        QList<LeagueMatch> list = club.store->displayMatches();
        benchmark::DoNotOptimize(list);
    }
}

} // namespace

BENCHMARK(LeagueStandings)->ArgsProduct({{500, kClubMatches}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(LeagueBoards)->ArgsProduct({{500, kClubMatches}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(LifetimePinfall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LifetimeBoards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LifetimeStandings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchesList)->Unit(benchmark::kMillisecond);
BENCHMARK(PinfallWalkOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(SumPinsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayMatches)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("VELMORA_TEST", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
