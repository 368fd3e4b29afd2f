// Rebuilding the scheduled matchup index, which runs on every league and
// league-match commit: a club of 4 leagues of 12 teams over 30 weeks with
// 2,000 stored league matches (last season's and this season's, half of
// them without a matchup id yet).
//   RebuildMatchups/<matches>   one full rebuild (must stay well under a
//                               16 ms frame)
// Run a Release build by hand.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "models/record_support.h"
#include "state/schedule_rules.h"

using namespace velmora;

namespace {

struct Club {
    RecordMap<League> leagues;
    RecordMap<Team> teams;
    RecordMap<LeagueMatch> matches;
};

Club buildClub(int matchCount)
{
    Club club;
    const DateTime start = DateTime::local(2025, 9, 1);
    for (int l = 0; l < 4; ++l) {
        League league;
        league.id = QStringLiteral("league-%1").arg(l);
        league.name = QStringLiteral("League %1").arg(l);
        league.startDate = dateOnly(start.addDays(l));
        league.totalWeeks = 30;
        league.currentWeek = 10;
        league.skipDates = {dateOnly(start.addDays(l + 7 * 8))};
        for (int t = 1; t <= 12; ++t) {
            Team team;
            team.id = QStringLiteral("team-%1-%2").arg(l).arg(t);
            team.leagueId = league.id;
            team.teamNumber = t;
            team.name = QStringLiteral("Team %1").arg(t);
            league.teamIds.append(team.id);
            club.teams.insert({team.id, team});
        }
        club.leagues.insert({league.id, league});
    }
    for (int i = 0; i < matchCount; ++i) {
        const int l = i % 4;
        // Weeks back into last season, so part of them fall on no night.
        const int week = (i / 4) % 80 - 50;
        LeagueMatch match;
        match.id = QStringLiteral("match-%1").arg(i);
        match.leagueId = QStringLiteral("league-%1").arg(l);
        match.date = encodeDate(start.addDays(l + 7 * week).addHours(19));
        match.lanePair = (i / 320) % 6 + 1;
        match.team1Id = QStringLiteral("team-%1-%2").arg(l).arg(match.lanePair * 2 - 1);
        match.team2Id = QStringLiteral("team-%1-%2").arg(l).arg(match.lanePair * 2);
        match.status = week < 10 ? MatchStatus::completed : MatchStatus::planned;
        match.team1NameSnapshot = QStringLiteral("Team A");
        match.team2NameSnapshot = QStringLiteral("Team B");
        if (i % 2 == 0)
            match.matchupId =
                schedule::scheduledMatchupId(start.addDays(l + 7 * week), match.lanePair, *match.leagueId);
        club.matches.insert({match.id, match});
    }
    return club;
}

void RebuildMatchups(benchmark::State& state)
{
    const Club club = buildClub(int(state.range(0)));
    std::size_t entries = 0;
    for (auto _ : state) {
        schedule::MatchupRebuild rebuilt = schedule::rebuildMatchups(club.leagues, club.teams, club.matches);
        entries = rebuilt.matchups.size();
        benchmark::DoNotOptimize(rebuilt);
    }
    state.counters["matchups"] = double(entries);
}
BENCHMARK(RebuildMatchups)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
