// The admin dashboard and the match setup page with a club of 2,000 stored
// matches (300 bowlers, 4 leagues of 10 teams), on the offscreen platform
// with a real store in test mode:
//   DashboardRefresh   the club renamed (the app bar shows it): from the
//                      store command to the page's flushed repaint, checked
//                      against the settled picture (screen_timing.h)
//   NewMatchRefresh    the first chosen team renamed (its selector shows
//                      it): the same for the match setup page with both
//                      lineups
// Run a Release build by hand; the budget is 16 ms per store change.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "../tests/data/storage_club_fixture.h"
#include "bench_support.h"
#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "screen_timing.h"
#include "screens/admin/dashboard_screen.h"
#include "screens/scoring/new_match_screen.h"
#include "state/store_fakes.h"

using namespace velmora;
using velmora::bench::run;

namespace {

struct BigClub {
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(AppEnvironment::fromProcess());

    BigClub()
    {
        run(store->initialize());
        AppSnapshot club = testing::makeClub(2000);
        club.deviceAccess.adminScoresMatches = true;
        run(AppStoreTestAccess::installSnapshot(*store, club, false));
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QCoro::Task<> renameClub(int n)
    {
        BowlingClub renamed = store->club();
        renamed.name = n % 2 ? QStringLiteral("Kegelclub Alle Neune 1924") : QStringLiteral("Kegelclub Alle Neune");
        return store->saveClub(std::move(renamed));
    }

    QCoro::Task<> renameTeam(const QString& teamId, int n)
    {
        const Team team = *store->teamById(teamId);
        return store->saveTeam(
            team.leagueId, QStringLiteral("Team %1%2").arg(teamId, n % 2 ? QStringLiteral(" B") : QString()), teamId);
    }
};

BigClub& club()
{
    static BigClub* shared = new BigClub;
    return *shared;
}

void DashboardRefresh(benchmark::State& state)
{
    BigClub& big = club();
    DashboardScreen screen(ViewContext{.store = big.store.get(), .texts = &AppL10n::l10n()});
    screen.resize(1280, 900);
    screen.show();
    bench::ScreenTiming timing(&screen);
    int n = 0;
    for (auto _ : state)
        if (!timing.iterateTask(state, [&] { return big.renameClub(n++); }))
            break;
    timing.report(state);
    state.counters["refreshes"] = screen.refreshCount();
}
BENCHMARK(DashboardRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

void NewMatchRefresh(benchmark::State& state)
{
    BigClub& big = club();
    NewMatchScreen screen(ViewContext{.store = big.store.get(), .texts = &AppL10n::l10n()});
    screen.resize(1280, 900);
    screen.show();
    bench::ScreenTiming timing(&screen);
    const QString team = screen.view().teamSelectors.value(0).value.value_or(QStringLiteral("team-0"));
    int n = 0;
    for (auto _ : state)
        if (!timing.iterateTask(state, [&] { return big.renameTeam(team, n++); }))
            break;
    timing.report(state);
    state.counters["refreshes"] = screen.refreshCount();
    state.counters["editors"] = double(screen.view().editors.size());
}
BENCHMARK(NewMatchRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv);
}
