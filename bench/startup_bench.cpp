// The admin's start-up over a stored club of 2,000 finished matches (three
// games of six bowlers a side, 300 bowlers, about 125 MB of sealed rows),
// with the real repository and outbox over the SQLite file and the LAN host
// listening on 127.0.0.1 with no tablet linked yet:
//   StartUp              AppStore::initialize() from the call to its end
//                        (wall). Counters: initialized_ms  the call until
//                        the store says it is started (the window then
//                        leaves the splash); settled_ms  the call until the
//                        background work it started (the start-up save,
//                        the board walk) has ended; ui_longest_ms  the
//                        longest the event-loop thread was busy at a
//                        stretch over all of that (wall), ui_longest_cpu_ms
//                        (its CPU time); ui_cpu_ms  its CPU time in all.
//   LifetimeBoardsAtOnce the all-time boards asked for as soon as
//                        initialize() has ended (History opened at once)
//   LifetimeBoardsLater  the same once the start-up's background work is
//                        done (History opened a moment later)
//   ClubText             the whole club's text as sent to a tablet that
//                        links (one "snapshot" line before sealing)
// Run a Release build by hand.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <time.h>

#include "../tests/data/storage_club_fixture.h"
#include "../tests/state/store_fakes.h"
#include "bench_support.h"
#include "data/async/background_pool.h"
#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/security/record_cipher.h"
#include "data/security/record_key_store.h"
#include "data/transport/lan_club_transport.h"
#include "data/transport/lan_records.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

// Times every event the event-loop thread handles: each stretch of a
// coroutine between two suspensions runs inside one.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Times every event the event-loop thread handles: each stretch of a
// coroutine between two suspensions runs inside one. Wall time counts the
// thread's waits for a core on a busy machine too; CPU time is its work.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = threadCpuNs();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestNs = std::max(longestNs, timer.nsecsElapsed());
        longestCpuNs = std::max(longestCpuNs, threadCpuNs() - cpuStart);
        return handled;
    }
    qint64 longestNs = 0;
    qint64 longestCpuNs = 0;
};

TimedApplication* timedApp()
{
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

AppSnapshot adminClub()
{
    AppSnapshot club = makeClub(2000, 300);
    club.deviceAccess.mode = DeviceMode::admin;
    club.deviceAccess.deviceId = QStringLiteral("device-admin");
    club.hasCompletedWelcome = true;
    club.applicationSettings.syncPort = freePort();
    return club;
}

// The club written once per process.
struct StoredClub {
    QTemporaryDir dir;
    QString path = dir.filePath("velmora.db");
    QByteArray key = RecordCipher::newKey();
    AppSnapshot snapshot = adminClub();

    StoredClub()
    {
        LocalDatabase db(path, std::make_shared<InMemoryRecordKeyStore>(key));
        run(db.saveSnapshot(snapshot));
        run(db.close());
    }
};

StoredClub& storedClub()
{
    static StoredClub* club = new StoredClub;
    return *club;
}

// Until the pools are idle and the event loop has nothing left.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        backgroundThreadPool()->waitForDone();
        databaseThreadPool()->waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

std::unique_ptr<AppStore> adminStore(const StoredClub& club)
{
    auto database = std::make_shared<LocalDatabase>(club.path, std::make_shared<InMemoryRecordKeyStore>(club.key));
    LanTransportConfig config;
    config.role = LanTransportRole::host;
    config.discoveryPort = freePort();
    config.broadcastAddress = QStringLiteral("127.255.255.255");
    config.listenAddress = QStringLiteral("127.0.0.1");
    AppPersistenceServices services{
        std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()),
        std::make_shared<LocalOutboxSyncService>(database),
        std::make_shared<NoopDisplayPublisher>(),
        std::make_shared<LanClubTransport>(config),
        std::make_shared<InMemoryPairedDeviceRepository>(),
        std::make_shared<InMemoryProvisioningSecretStore>()};
    AppStoreOptions options;
    options.testRun = true; // no TV server, no timers; the transport above is real
    return std::make_unique<AppStore>(std::move(services), options);
}

void closeStore(std::unique_ptr<AppStore> store)
{
    store->dispose();
    settle();
    store.reset();
    settle();
}

void StartUp(benchmark::State& state)
{
    StoredClub& club = storedClub();
    double longest = 0, longestCpu = 0, cpu = 0, settled = 0, initialized = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppStore> store = adminStore(club);
        settle();
        timedApp()->longestNs = 0;
        timedApp()->longestCpuNs = 0;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        qint64 initializedNs = 0;
        const QMetaObject::Connection watch = QObject::connect(store.get(), &AppStore::changed, [&] {
            if (!initializedNs && store->isInitialized())
                initializedNs = clock.nsecsElapsed();
        });
        const qint64 cpuStart = threadCpuNs();
        run(store->initialize());
        state.PauseTiming();
        QObject::disconnect(watch);
        initialized += double(initializedNs) / 1e6;
        settle();
        settled += double(clock.nsecsElapsed()) / 1e6;
        cpu += double(threadCpuNs() - cpuStart) / 1e6;
        longest = std::max(longest, double(timedApp()->longestNs) / 1e6);
        longestCpu = std::max(longestCpu, double(timedApp()->longestCpuNs) / 1e6);
        if (store->matchRecords().size() < 2000 || !store->startupFailures().isEmpty())
            state.SkipWithError("the club did not load");
        closeStore(std::move(store));
        state.ResumeTiming();
    }
    state.counters["initialized_ms"] = benchmark::Counter(initialized, benchmark::Counter::kAvgIterations);
    state.counters["settled_ms"] = benchmark::Counter(settled, benchmark::Counter::kAvgIterations);
    state.counters["ui_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["ui_longest_ms"] = longest;
    state.counters["ui_longest_cpu_ms"] = longestCpu;
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void lifetimeBoardsAfterStart(benchmark::State& state, bool waitForStart)
{
    StoredClub& club = storedClub();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppStore> store = adminStore(club);
        run(store->initialize());
        if (waitForStart)
            settle();
        state.ResumeTiming();
        const PlayerLeaderboards boards = store->lifetimePlayerLeaderboards();
        benchmark::DoNotOptimize(boards);
        state.PauseTiming();
        closeStore(std::move(store));
        state.ResumeTiming();
    }
}

void LifetimeBoardsAtOnce(benchmark::State& state)
{
    lifetimeBoardsAfterStart(state, false);
}
void LifetimeBoardsLater(benchmark::State& state)
{
    lifetimeBoardsAfterStart(state, true);
}
BENCHMARK(LifetimeBoardsAtOnce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LifetimeBoardsLater)->Unit(benchmark::kMillisecond)->Iterations(5);

void ClubText(benchmark::State& state)
{
    const AppSnapshot& club = storedClub().snapshot;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = lan_records::snapshotEnvelopeText("snapshot", club);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["text_mb"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(ClubText)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
