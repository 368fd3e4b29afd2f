// The full-screen lane display at 1920 x 1080 on the offscreen platform,
// with a real store in test mode and a live match on lanes 3 and 4:
//   StageRefresh   from the store's changed() after one recorded (or
//                  cleared) ball to a finished paint of the whole page
//                  (backdrop and the scaled 1440 x 810 stage) into an image
//   StagePaint     the same paint from the prepared widgets alone
// Run a Release build by hand; the budget for a refresh is 8 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "bench_support.h"
#include "data/platform/app_environment.h"
#include "screens/scoring/lane_display_screen.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

struct Stage {
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(AppEnvironment::fromProcess());
    std::unique_ptr<LaneDisplayScreen> screen;
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
    bool recorded = false;

    Stage()
    {
        run(store->initialize());
        AppSnapshot club = matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::admin,
                                             QStringLiteral("device-admin"), {1, 2}, {1, 2, 3, 4});
        const LeagueMatch match = liveMatch(QStringLiteral("m-bench"), 3, presentSlots(1), presentSlots(2), 2);
        club.matches.insert_or_assign(match.id, match);
        run(AppStoreTestAccess::installSnapshot(*store, club, false));
        for (int frame = 0; frame < 4; ++frame)
            for (int row = 0; row < 6; ++row) {
                run(store->recordAttempt(buildFirstBallAttempt(bowlerId(1, row + 1), *outcomeForMark(QStringLiteral("R9"))),
                                         frame, 0, row, match.id, kTeam1));
                run(store->recordAttempt(buildSecondBallAttempt(bowlerId(1, row + 1), *outcomeForMark(QStringLiteral("7"))),
                                         frame, 0, row, match.id, kTeam1));
            }
        screen = std::make_unique<LaneDisplayScreen>(ViewContext{store.get()}, QStringLiteral("lane_3"), std::nullopt);
        screen->resize(1920, 1080);
        screen->show();
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void paint()
    {
        image.fill(Qt::black);
        screen->render(&image);
    }

    QCoro::Task<> changeOneBall()
    {
        recorded = !recorded;
        if (recorded)
            return store->recordAttempt(buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("12"))), 4,
                                        0, 0, QStringLiteral("m-bench"), kTeam1);
        return store->clearAttemptBall(1, 4, 0, 0, QStringLiteral("m-bench"), kTeam1);
    }
};

void StageRefresh(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        state.PauseTiming();
        QCoro::Task<> change = stage.changeOneBall();
        state.ResumeTiming();
        // The refresh the change asked for runs at the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        stage.paint();
        state.PauseTiming();
        run(std::move(change));
        stage.settle();
        state.ResumeTiming();
    }
    state.counters["refreshes"] = stage.screen->refreshCount();
    state.counters["scale"] = stage.screen->stage().scale;
}
BENCHMARK(StageRefresh)->Unit(benchmark::kMillisecond);

void StagePaint(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state)
        stage.paint();
}
BENCHMARK(StagePaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_TEST", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
