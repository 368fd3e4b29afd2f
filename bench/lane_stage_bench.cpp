// The full-screen lane display on the offscreen platform, shown as a window
// the way the app shows it, with a real store in test mode holding a live
// match on lanes 3 and 4 (four frames bowled) and, for the argument 2000,
// the club's 2,000 finished three-game matches besides. The window is a
// TV's 1920 x 1080, or (second argument 1) an upright tablet's 800 x 1280,
// whose tall stage grows the rows to heights between device pixels.
//   BallOneRow/<matches>/<upright>      a first ball recorded (or cleared)
//                                       in frame 5: one row changes
//   BallNextBowler/<matches>/<upright>  a second ball recorded (or cleared):
//                                       the active row moves, two change
// Each iteration times one real ball: from the store command's start until
// the store's change has reached the stage and the window has no update,
// layout or deferred scene work pending, so the new picture is in its
// backing store (wall time and main-thread CPU, p50/p95 in the counters; the
// whole command with its durable write in command_*, and the stage's own
// share, from the store's changed() on, in stage_*). The picture taken then must
// differ from the one before the ball and equal the whole window painted
// afresh after a full settle: a stale frame or a partial repaint that does
// not join the rest fails the benchmark.
// Run a Release build by hand; the goals are p95 < 8 ms for one row and
// < 16 ms for any ball.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <ctime>

#include "../tests/data/storage_club_fixture.h"
#include "bench_support.h"
#include "data/platform/app_environment.h"
#include "l10n/app_localizations.h"
#include "screen_timing.h"
#include "screens/scoring/lane_display_screen.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

const QString kMatch = QStringLiteral("m-bench");

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Counts the events that mean a window still has work to show: posted
// update and layout requests, deferred calls (the scene's dirty-item pass
// and its view update are queued calls) and paints.
class PendingWork : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
        case QEvent::MetaCall:
        case QEvent::Paint:
        case QEvent::Timer: ++seen; break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Stage {
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(AppEnvironment::fromProcess());
    std::unique_ptr<LaneDisplayScreen> screen;
    PendingWork pending;

    Stage(int finishedMatches, bool upright)
    {
        run(store->initialize());
        AppSnapshot club = matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::admin,
                                             QStringLiteral("device-admin"), {1, 2}, {1, 2, 3, 4});
        if (finishedMatches > 0) {
            // The years of play of a real club, beside tonight's match; its
            // ids never replace the live match's league, teams or bowlers.
            const AppSnapshot years = makeClub(finishedMatches, 300);
            club.leagues.insert(years.leagues.begin(), years.leagues.end());
            club.teams.insert(years.teams.begin(), years.teams.end());
            club.players.insert(years.players.begin(), years.players.end());
            club.memberships.insert(years.memberships.begin(), years.memberships.end());
            club.matches.insert(years.matches.begin(), years.matches.end());
        }
        const LeagueMatch match = liveMatch(kMatch, 3, presentSlots(1), presentSlots(2), 2);
        club.matches.insert_or_assign(match.id, match);
        run(AppStoreTestAccess::installSnapshot(*store, club, false));
        for (int frame = 0; frame < 4; ++frame)
            for (int row = 0; row < 6; ++row) {
                run(store->recordAttempt(
                    buildFirstBallAttempt(bowlerId(1, row + 1), *outcomeForMark(QStringLiteral("R9"))), frame, 0, row,
                    kMatch, kTeam1));
                run(store->recordAttempt(
                    buildSecondBallAttempt(bowlerId(1, row + 1), *outcomeForMark(QStringLiteral("7"))), frame, 0, row,
                    kMatch, kTeam1));
            }
        screen = std::make_unique<LaneDisplayScreen>(ViewContext{.store = store.get(), .texts = &AppL10n::l10n()},
                                                     QStringLiteral("lane_3"), std::nullopt);
        screen->resize(upright ? QSize(800, 1280) : QSize(1920, 1080));
        screen->show();
        for (int i = 0; i < 200 && !(screen->windowHandle() && screen->windowHandle()->isExposed()); ++i)
            wait(10);
        fullSettle();
        qApp->installEventFilter(&pending);
    }
    ~Stage() { qApp->removeEventFilter(&pending); }

    // Runs the event loop until a whole pass delivers none of the work above.
    void drain()
    {
        for (int passes = 0; passes < 100; ++passes) {
            pending.seen = 0;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (pending.seen == 0)
                return;
        }
    }

    static void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    static void fullSettle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            wait(30);
        }
    }

    // What the window shows: its backing store's picture.
    QImage shown() const { return bench::windowPicture(screen.get()); }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(std::ceil(p * values.size())) - (p > 0 ? 1 : 0));
    return values[i];
}

// Times balls that `ball(n)` starts, alternating a change and its undoing.
void timeBalls(benchmark::State& state, Stage& stage, const std::function<QCoro::Task<>(int)>& ball)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> command;
    std::vector<double> stageTime;
    std::vector<double> commandHeld;
    int n = 0;
    QImage before = stage.shown();
    for (auto _ : state) {
        QElapsedTimer clock;
        const qint64 cpuStart = threadCpuNs();
        clock.start();
        const int refreshes = stage.screen->refreshCount();
        qint64 changedNs = -1;
        const QMetaObject::Connection noticed = QObject::connect(stage.store.get(), &AppStore::changed, [&] {
            if (changedNs < 0)
                changedNs = clock.nsecsElapsed();
        });
        QCoro::Task<> command_ = ball(n++);
        // What the command held the event loop for before it first waited.
        commandHeld.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The stage shows the ball once the store's change has reached it;
        // the command's durable write may still be under way then.
        while (stage.screen->refreshCount() == refreshes && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        stage.drain();
        const qint64 wallNs = clock.nsecsElapsed();
        const qint64 cpuNs = threadCpuNs() - cpuStart;
        QObject::disconnect(noticed);
        stageTime.push_back(double(wallNs - std::max<qint64>(0, changedNs)) / 1e6);
        run(std::move(command_));
        command.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.SetIterationTime(double(wallNs) / 1e9);
        wall.push_back(double(wallNs) / 1e6);
        cpu.push_back(double(cpuNs) / 1e6);

        const QImage timed = stage.shown();
        Stage::fullSettle();
        // Painted afresh: a ball repaints a few cells, and those must join
        // the rest of the picture as a whole repaint would draw it.
        stage.screen->repaint();
        const QImage settled = stage.shown();
        if (timed == before) {
            state.SkipWithError("the timed picture is the one before the ball: the ball was never shown");
            break;
        }
        if (timed != settled) {
            state.SkipWithError("the timed picture is stale: it differs from the settled one");
            break;
        }
        before = settled;
    }
    if (const QString folder = qEnvironmentVariable("VELMORA_BENCH_SHOTS"); !folder.isEmpty())
        before.save(folder
                    + QStringLiteral("/lane_stage_%1_%2x%3.png")
                          .arg(stage.store->matchRecords().size())
                          .arg(stage.screen->width())
                          .arg(stage.screen->height()));
    state.counters["wall_p50_ms"] = percentile(wall, 0.5);
    state.counters["wall_p95_ms"] = percentile(wall, 0.95);
    state.counters["cpu_p50_ms"] = percentile(cpu, 0.5);
    state.counters["cpu_p95_ms"] = percentile(cpu, 0.95);
    // The whole store command, its durable write included.
    state.counters["command_p50_ms"] = percentile(command, 0.5);
    state.counters["command_p95_ms"] = percentile(command, 0.95);
    // The stage's own share: from the store's changed() to the shown picture.
    state.counters["stage_p50_ms"] = percentile(stageTime, 0.5);
    state.counters["stage_p95_ms"] = percentile(stageTime, 0.95);
    // Until the command first lets the event loop run: the stage's refresh
    // and paint wait that long.
    state.counters["held_p50_ms"] = percentile(commandHeld, 0.5);
    state.counters["held_p95_ms"] = percentile(commandHeld, 0.95);
    state.counters["refreshes"] = stage.screen->refreshCount();
}

void BallOneRow(benchmark::State& state)
{
    Stage stage(int(state.range(0)), state.range(1) != 0);
    AppStore& store = *stage.store;
    timeBalls(state, stage, [&store](int n) -> QCoro::Task<> {
        if (n % 2 == 0)
            return store.recordAttempt(buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("12"))), 4,
                                       0, 0, kMatch, kTeam1);
        return store.clearAttemptBall(1, 4, 0, 0, kMatch, kTeam1);
    });
}
BENCHMARK(BallOneRow)
    ->ArgsProduct({{20, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);

void BallNextBowler(benchmark::State& state)
{
    Stage stage(int(state.range(0)), state.range(1) != 0);
    AppStore& store = *stage.store;
    run(store.recordAttempt(buildFirstBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("9"))), 4, 0, 0,
                            kMatch, kTeam1));
    Stage::fullSettle();
    timeBalls(state, stage, [&store](int n) -> QCoro::Task<> {
        if (n % 2 == 0)
            return store.recordAttempt(buildSecondBallAttempt(bowlerId(1, 1), *outcomeForMark(QStringLiteral("2"))), 4,
                                       0, 0, kMatch, kTeam1);
        return store.clearAttemptBall(2, 4, 0, 0, kMatch, kTeam1);
    });
}
BENCHMARK(BallNextBowler)
    ->ArgsProduct({{20, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);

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
