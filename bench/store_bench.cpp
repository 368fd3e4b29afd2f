// The store's commit when one ball of one match changed, in clubs of 20,
// 2,000 and 20,000 finished matches, with the real repository over an SQLite
// file:
//   CommitOneBall/<matches>   the ball written into the match, then the commit
//                             awaited to its end: save, publishing, lane
//                             states (wall time)
//   counters: ui_cpu_ms       the main thread's CPU time over all of that,
//                             every continuation of the commit included (the
//                             database writes on a thread of its own)
//             notify_us       call until listeners were notified
//             sync_us         call until the command first waits
//   DurableWriteOneMatch/<matches>  the floor: the one changed match row
//                             written through the repository, until durable
//   BuildSnapshot             the store assembling a whole snapshot (loads,
//                             backups; a commit does not)
// The 20,000-match club is of one-game matches, so its file stays about
// 1.5x the 2,000-match club's. Run a Release build by hand.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <time.h>

#include "../tests/data/storage_club_fixture.h"
#include "../tests/state/store_fakes.h"
#include "bench_support.h"
#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/security/record_cipher.h"
#include "data/security/record_key_store.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

// The CPU time the calling thread has used, in nanoseconds.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int gamesPerMatchOf(int matches)
{
    return matches >= 20000 ? 1 : 3;
}

struct StoreClub {
    QTemporaryDir dir;
    std::shared_ptr<LocalDatabase> database;
    std::unique_ptr<AppStore> store;

    explicit StoreClub(int matches, int gamesPerMatch = 3)
    {
        database = std::make_shared<LocalDatabase>(dir.filePath("velmora.db"),
                                                   std::make_shared<InMemoryRecordKeyStore>(RecordCipher::newKey()));
        AppSnapshot snapshot = makeClub(gamesPerMatch == 3 ? matches : 0, 300);
        for (int m = 0; gamesPerMatch != 3 && m < matches; ++m) {
            LeagueMatch match = makeFinishedMatch(m, 6, gamesPerMatch);
            snapshot.matches.emplace(match.id, std::move(match));
        }
        snapshot.deviceAccess.deviceId = QStringLiteral("device-bench-1");
        run(database->saveSnapshot(snapshot));
        AppPersistenceServices services{
            std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()),
            std::make_shared<LocalOutboxSyncService>(database),
            std::make_shared<NoopDisplayPublisher>(),
            std::make_shared<NoopClubTransport>(),
            std::make_shared<InMemoryPairedDeviceRepository>(),
            std::make_shared<InMemoryProvisioningSecretStore>()};
        AppStoreOptions options;
        options.testRun = true;
        store = std::make_unique<AppStore>(std::move(services), options);
        run(store->initialize());
    }
};

void CommitOneBall(benchmark::State& state)
{
    const int matchCount = int(state.range(0));
    StoreClub club(matchCount, gamesPerMatchOf(matchCount));
    AppStore& store = *club.store;
    QElapsedTimer clock;
    qint64 notifiedAt = 0;
    QObject::connect(&store, &AppStore::changed, [&]() { notifiedAt = clock.nsecsElapsed(); });
    double notifyTotal = 0, syncTotal = 0, syncMax = 0, cpuTotal = 0;
    int value = 0;
    for (auto _ : state) {
        ++value;
        const QString id = numbered("match-", (value * 37) % matchCount);
        const qint64 cpuStart = threadCpuNs();
        clock.start();
        // The command: one ball changed, the match replaced, one commit.
        LeagueMatch match = store.matchRecords().at(id);
        BowlerAttempt& attempt = match.gameSets[0].teamScores[0].frames[0].attempts[0];
        // Always a real change, so every commit saves.
        attempt.ball2Result = QString::number((attempt.ball2Result.toInt() + 1) % 10);
        AppStoreTestAccess::matches(store)[id] = std::move(match);
        QCoro::Task<> commit = AppStoreTestAccess::commit(store);
        const double sync = double(clock.nsecsElapsed());
        syncTotal += sync;
        syncMax = std::max(syncMax, sync);
        notifyTotal += double(notifiedAt);
        run(std::move(commit));
        cpuTotal += double(threadCpuNs() - cpuStart);
    }
    state.counters["ui_cpu_ms"] = benchmark::Counter(cpuTotal / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["notify_us"] = benchmark::Counter(notifyTotal / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["sync_us"] = benchmark::Counter(syncTotal / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["sync_max_us"] = syncMax / 1000.0;
}

// The store's part alone: assembling the snapshot a commit saves.
void BuildSnapshot(benchmark::State& state)
{
    StoreClub club(int(state.range(0)));
    for (auto _ : state) {
        AppSnapshot snapshot = AppStoreTestAccess::buildSnapshot(*club.store);
        benchmark::DoNotOptimize(snapshot);
    }
}

// The floor: the one match a ball changed, written through the repository
// until it is durable.
void DurableWriteOneMatch(benchmark::State& state)
{
    const int matchCount = int(state.range(0));
    QTemporaryDir dir;
    auto database = std::make_shared<LocalDatabase>(dir.filePath("velmora.db"),
                                                    std::make_shared<InMemoryRecordKeyStore>(RecordCipher::newKey()));
    SqliteAppRepository repository(database, std::make_shared<InMemoryLegacyPreferences>());
    AppSnapshot snapshot = makeClub(0, 300);
    for (int m = 0; m < matchCount; ++m) {
        LeagueMatch match = makeFinishedMatch(m, 6, gamesPerMatchOf(matchCount));
        snapshot.matches.emplace(match.id, std::move(match));
    }
    run(repository.saveSnapshot(snapshot));
    int value = 0;
    for (auto _ : state) {
        ++value;
        const int number = (value * 37) % matchCount;
        changeOneBall(snapshot, number, value);
        SnapshotChanges changes;
        changes.upsert(snapshot.matches.at(numbered("match-", number)));
        run(repository.saveChanges(std::move(changes)));
    }
    run(repository.close());
}

} // namespace

BENCHMARK(CommitOneBall)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CommitOneBall)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(DurableWriteOneMatch)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BuildSnapshot)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("VELMORA_TEST", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
