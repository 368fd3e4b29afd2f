// The team page and the bowler page after one store change, in a club of
// 2,000 finished three-game matches and 300 bowlers, on the offscreen
// platform with a real store in test mode:
//   TeamDetailRefresh     a team's captain changes; from the store command
//                         to the page's flushed repaint, checked against
//                         the settled picture (screen_timing.h)
//   PlayerDetailRefresh   a bowler's nickname changes; the same for the
//                         bowler page (stats, places, history, filters)
//   TeamDetailViewBuild, PlayerDetailViewBuild  the view builders alone
//   PlayerDetailViewBuildAfterChange  the bowler page's view builder right
//                         after the nickname change, with the store's
//                         caches as the change left them
// Run a Release build by hand; the budget is one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "../tests/data/storage_club_fixture.h"
#include "bench_support.h"
#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "screen_timing.h"
#include "screens/admin/player_detail_screen.h"
#include "screens/admin/team_detail_screen.h"
#include "state/app_store.h"
#include "state/store_fakes.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

const QString kTeam = QStringLiteral("team-3");
const QString kPlayer = QStringLiteral("player-37");

struct Club {
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(AppEnvironment::fromProcess());

    Club()
    {
        run(store->initialize());
        AppSnapshot club = makeClub(2000, 300);
        // The page's bowler is on the page's team.
        TeamMembership membership;
        membership.id = QStringLiteral("membership-bench");
        membership.playerId = kPlayer;
        membership.teamId = kTeam;
        membership.leagueId = club.teams.at(kTeam).leagueId;
        membership.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
        club.memberships.insert_or_assign(membership.id, membership);
        run(AppStoreTestAccess::installSnapshot(*store, club, false));
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

Club& club()
{
    static Club* shared = new Club;
    return *shared;
}

template<typename Screen>
void refreshAfterChange(benchmark::State& state, Screen* screen, const std::function<QCoro::Task<>(int)>& change)
{
    screen->resize(1280, 900);
    screen->show();
    {
        bench::ScreenTiming timing(screen);
        int n = 0;
        for (auto _ : state)
            if (!timing.iterateTask(state, [&] { return change(n++); }))
                break;
        timing.report(state);
    }
    state.counters["refreshes"] = screen->refreshCount();
    delete screen;
}

void TeamDetailRefresh(benchmark::State& state)
{
    AppStore& store = *club().store;
    refreshAfterChange(
        state, new TeamDetailScreen(ViewContext{.store = &store, .texts = &AppL10n::l10n()}, kTeam),
        [&store](int n) { return store.setCaptain(kTeam, n % 2 ? std::nullopt : std::optional<QString>(kPlayer)); });
}
BENCHMARK(TeamDetailRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

QCoro::Task<> changeNickname(AppStore& store, int n)
{
    const Player player = *store.playerById(kPlayer);
    AppStore::PlayerFields fields{.firstName = player.firstName,
                                  .lastName = player.lastName,
                                  .nickname = n % 2 ? QStringLiteral("Ace") : QString(),
                                  .phone = player.phone,
                                  .email = player.email,
                                  .sex = player.sex,
                                  .signupDate = player.signupDate,
                                  .playerId = kPlayer};
    return store.savePlayer(std::move(fields));
}

void PlayerDetailRefresh(benchmark::State& state)
{
    AppStore& store = *club().store;
    refreshAfterChange(state, new PlayerDetailScreen(ViewContext{.store = &store, .texts = &AppL10n::l10n()}, kPlayer),
                       [&store](int n) { return changeNickname(store, n); });
}
BENCHMARK(PlayerDetailRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

void TeamDetailViewBuild(benchmark::State& state)
{
    const AppLocalizations texts;
    for (auto _ : state)
        benchmark::DoNotOptimize(TeamDetailView::build(*club().store, kTeam, texts));
}
BENCHMARK(TeamDetailViewBuild)->Unit(benchmark::kMillisecond);

void PlayerDetailViewBuild(benchmark::State& state)
{
    const AppLocalizations texts;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerDetailView::build(*club().store, kPlayer, std::nullopt, std::nullopt, texts));
}
BENCHMARK(PlayerDetailViewBuild)->Unit(benchmark::kMillisecond);

void PlayerDetailViewBuildAfterChange(benchmark::State& state)
{
    const AppLocalizations texts;
    AppStore& store = *club().store;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run(changeNickname(store, n++));
        Club::settle();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PlayerDetailView::build(store, kPlayer, std::nullopt, std::nullopt, texts));
    }
}
BENCHMARK(PlayerDetailViewBuildAfterChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv);
}
