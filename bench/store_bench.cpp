// The store's commit when one ball of one match changed, in a club of 2,000
// finished matches and in a club of 20, with the real repository over an
// SQLite file:
//   CommitOneBall/<matches>   call until the save has completed (wall time)
//   counters: notify_us       call until listeners were notified
//             sync_us         call until the command first waits (everything
//                             the UI thread does before it is free again)
//   RepositorySaveOneBall     the same save without the store (the floor)
//   BuildSnapshot             the store assembling the snapshot it saves
//   CommitOneBallLarge/20000  the same commit in a club of 20,000 one-game
//                             matches (sync_us is the UI thread's part)
// Run a Release build by hand.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include "bench_support.h"
#include "../tests/data/storage_club_fixture.h"
#include "../tests/state/store_fakes.h"
#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/security/record_cipher.h"
#include "data/security/record_key_store.h"
#include "data/repositories/outbox_sync_service.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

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
        AppPersistenceServices services{std::make_shared<SqliteAppRepository>(database,
                                                                              std::make_shared<InMemoryLegacyPreferences>()),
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

void commitOneBall(benchmark::State& state, int gamesPerMatch)
{
    const int matchCount = int(state.range(0));
    StoreClub club(matchCount, gamesPerMatch);
    AppStore& store = *club.store;
    QElapsedTimer clock;
    qint64 notifiedAt = 0;
    QObject::connect(&store, &AppStore::changed, [&]() { notifiedAt = clock.nsecsElapsed(); });
    double notifyTotal = 0, syncTotal = 0, syncMax = 0;
    int value = 0;
    for (auto _ : state) {
        ++value;
        const QString id = numbered("match-", (value * 37) % matchCount);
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
    }
    state.counters["notify_us"] = benchmark::Counter(notifyTotal / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["sync_us"] = benchmark::Counter(syncTotal / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["sync_max_us"] = syncMax / 1000.0;
}

void CommitOneBall(benchmark::State& state) { commitOneBall(state, 3); }
void CommitOneBallLarge(benchmark::State& state) { commitOneBall(state, 1); }

// The store's part alone: assembling the snapshot a commit saves.
void BuildSnapshot(benchmark::State& state)
{
    StoreClub club(int(state.range(0)));
    for (auto _ : state) {
        AppSnapshot snapshot = AppStoreTestAccess::buildSnapshot(*club.store);
        benchmark::DoNotOptimize(snapshot);
    }
}

// The floor: the same save through the repository, without the store.
void RepositorySaveOneBall(benchmark::State& state)
{
    const int matchCount = int(state.range(0));
    QTemporaryDir dir;
    auto database = std::make_shared<LocalDatabase>(dir.filePath("velmora.db"),
                                                    std::make_shared<InMemoryRecordKeyStore>(RecordCipher::newKey()));
    SqliteAppRepository repository(database, std::make_shared<InMemoryLegacyPreferences>());
    AppSnapshot snapshot = makeClub(matchCount, 300);
    run(repository.saveSnapshot(snapshot));
    int value = 0;
    for (auto _ : state) {
        ++value;
        changeOneBall(snapshot, (value * 37) % matchCount, value);
        run(repository.saveSnapshot(snapshot));
    }
    run(repository.close());
}

} // namespace

BENCHMARK(CommitOneBall)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CommitOneBallLarge)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(RepositorySaveOneBall)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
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
