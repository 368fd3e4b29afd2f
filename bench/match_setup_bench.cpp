// The admin dashboard and the match setup page with a club of 2,000 stored
// matches (300 bowlers, 4 leagues of 10 teams), on the offscreen platform
// with a real store in test mode:
//   DashboardRefresh   from a store change to the dashboard's refresh done
//   NewMatchRefresh    the same for the match setup page with both lineups
// Run a Release build by hand; the budget is 16 ms per store change.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_support.h"
#include "../tests/data/storage_club_fixture.h"
#include "data/platform/app_environment.h"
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

    // One store change as every command ends in one: the views refresh at
    // the next turn of the event loop.
    void change(StoreView& view)
    {
        emit store->changed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        benchmark::DoNotOptimize(view.refreshCount());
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
    DashboardScreen screen(ViewContext{big.store.get()});
    screen.resize(1280, 900);
    screen.show();
    BigClub::settle();
    for (auto _ : state)
        big.change(screen);
    state.counters["refreshes"] = screen.refreshCount();
}
BENCHMARK(DashboardRefresh)->Unit(benchmark::kMillisecond);

void NewMatchRefresh(benchmark::State& state)
{
    BigClub& big = club();
    NewMatchScreen screen(ViewContext{big.store.get()});
    screen.resize(1280, 900);
    screen.show();
    BigClub::settle();
    for (auto _ : state)
        big.change(screen);
    state.counters["refreshes"] = screen.refreshCount();
    state.counters["editors"] = double(screen.view().editors.size());
}
BENCHMARK(NewMatchRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_TEST", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
