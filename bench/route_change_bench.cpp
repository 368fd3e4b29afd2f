// A page change in the admin's window, 1280 x 800 on the offscreen platform,
// over a real store in test mode holding a club of 2,000 finished matches
// (300 bowlers, 4 leagues of 10 teams):
//   RouteChange  a click (synthesised press and release) on the bottom
//                navigation, Home -> Club -> History -> Settings -> Home ...,
//                to the window's flushed picture of the new page, checked
//                against the settled picture (screen_timing.h). Each round
//                starts a new window over a new store: its first three
//                clicks open pages not visited yet (first_visit_p95_ms),
//                the others pages visited before (visited_p95_ms).
// Run a Release build by hand; the goal is p95 under 100 ms, under 50 ms for
// a page already visited.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMouseEvent>
#include <QThread>

#include "../tests/data/storage_club_fixture.h"
#include "bench_support.h"
#include "data/platform/app_environment.h"
#include "screen_timing.h"
#include "screens/shell/main_window.h"
#include "screens/shell/velmora_app.h"
#include "screens/shell/wake_lock.h"
#include "state/app_store.h"
#include "state/store_fakes.h"
#include "widgets/app_scaffold.h"
#include "widgets/navigator.h"

using namespace velmora;

namespace {

class NoWakeLock final : public WakeLock {
public:
    void enable() override {}
    void disable() override {}
};

AppSnapshot bigClub()
{
    AppSnapshot club = testing::makeClub(2000);
    club.deviceAccess.mode = DeviceMode::admin;
    club.deviceAccess.deviceId = QStringLiteral("device-admin");
    return club;
}

// The admin's window over a started store holding the club.
struct Window {
    std::unique_ptr<QMainWindow> window;
    VelmoraApp* app = nullptr;

    explicit Window(const AppSnapshot& club)
    {
        VelmoraAppOptions options;
        options.testRun = true;
        options.createStore = [] { return std::make_unique<AppStore>(AppEnvironment::fromProcess()); };
        options.startStore = [club](AppStore& store) -> QCoro::Task<> {
            co_await store.initialize();
            co_await AppStoreTestAccess::installSnapshot(store, club, false);
        };
        options.wakeLock = std::make_unique<NoWakeLock>();
        QImage header(1920, 823, QImage::Format_RGB32);
        header.fill(QColor(0x0D47A1));
        options.splashHeader = header;
        window = createMainWindow(std::move(options));
        app = qobject_cast<VelmoraApp*>(window->centralWidget());
        window->resize(1280, 800);
        window->show();
    }

    // The shown page's bottom navigation, once there is one.
    AppNavigationBar* navigation() const
    {
        for (AppNavigationBar* bar : window->findChildren<AppNavigationBar*>())
            if (bar->isVisible())
                return bar;
        return nullptr;
    }

    bool ready() const
    {
        return app->store().isInitialized() && app->store().matchRecords().size() >= 2000 && navigation();
    }

    // A press and a release on a destination of the bottom navigation.
    void click(int destination) const
    {
        AppNavigationBar* bar = navigation();
        const QPointF at = bar->destinationRect(destination).center();
        const QPointF global = bar->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }
};

constexpr int kClicksPerRound = 12;

void RouteChange(benchmark::State& state)
{
    const AppSnapshot club = bigClub();
    std::unique_ptr<Window> window;
    std::unique_ptr<bench::ScreenTiming> timing;
    std::vector<double> first, visited, all, cpu;
    std::vector<double> firstOf[4], visitedOf[4];
    int n = 0;
    for (auto _ : state) {
        const int step = n++ % kClicksPerRound;
        if (step == 0) {
            timing.reset();
            window.reset();
            window = std::make_unique<Window>(club);
            bench::EventWatch watch;
            // Loading the club runs on a worker: wait by the clock, not by
            // rounds of the event loop, which pass at once while it works.
            QElapsedTimer waited;
            waited.start();
            while (!window->ready() && waited.elapsed() < 120'000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(1);
            }
            if (!window->ready()) {
                const QWidget* page = window->app->navigator()->currentPage();
                state.SkipWithError(
                    qPrintable(QStringLiteral("the window did not show the home page: %1 %2 %3")
                                   .arg(window->app->navigator()->currentRouteName(),
                                        page ? QString::fromLatin1(page->metaObject()->className()) : QString())
                                   .arg(window->app->store().matchRecords().size())));
                break;
            }
            timing = std::make_unique<bench::ScreenTiming>(window->window.get());
        }
        // Club, History, Settings, then Home and round again.
        const int destination = (step + 1) % 4;
        const bench::ScreenSample sample = timing->measure([&] { window->click(destination); });
        const QString route = window->app->navigator()->currentRouteName();
        if (!timing->record(state, sample)) {
            qWarning("click %d on destination %d", n, destination);
            break;
        }
        if (window->navigation() == nullptr || window->navigation()->selected() != destination) {
            state.SkipWithError(qPrintable(QStringLiteral("the click did not open its page: ") + route));
            break;
        }
        (step < 3 ? first : visited).push_back(sample.wallMs);
        (step < 3 ? firstOf : visitedOf)[destination].push_back(sample.wallMs);
        all.push_back(sample.wallMs);
        cpu.push_back(sample.cpuMs);
    }
    timing.reset();
    window.reset();
    state.counters["wall_p50_ms"] = bench::percentileOf(all, 0.5);
    state.counters["wall_p95_ms"] = bench::percentileOf(all, 0.95);
    state.counters["cpu_p50_ms"] = bench::percentileOf(cpu, 0.5);
    state.counters["cpu_p95_ms"] = bench::percentileOf(cpu, 0.95);
    state.counters["first_visit_p95_ms"] = bench::percentileOf(first, 0.95);
    state.counters["visited_p95_ms"] = bench::percentileOf(visited, 0.95);
    // Where it goes: the median of each page, first opened and opened again.
    const char* const pages[] = {"home", "club", "history", "settings"};
    for (int i = 0; i < 4; ++i) {
        if (!firstOf[i].empty())
            state.counters[std::string("first_") + pages[i] + "_p50_ms"] = bench::percentileOf(firstOf[i], 0.5);
        state.counters[std::string("again_") + pages[i] + "_p50_ms"] = bench::percentileOf(visitedOf[i], 0.5);
    }
}
BENCHMARK(RouteChange)->UseManualTime()->Iterations(3 * kClicksPerRound)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv);
}
