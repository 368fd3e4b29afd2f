// Storage costs for a club of 2,000 finished matches (3 games each), four
// leagues and 300 bowlers (a 125 MB database of sealed rows):
//   LoadAtStartUp          a fresh database object loads the snapshot (warm process)
//   LoadFirstInFreshProcess   the same as the first thing a new process does
//   DecodeRowsOneThread    opening and reading every row into its record on
//                          one thread, without the database: the load's own
//                          work, to hold against storage_load_floor
//   SaveSnapshotOneBall    whole-snapshot save after one ball of one match
//   SaveSnapshotTwentyMatches  the same after one ball in each of 20 matches
//   SaveChangesOneBall/N   change-set save after one ball, clubs of N matches;
//                          ui_block_max_ms is the longest the event-loop
//                          thread was busy at a stretch during a save
//                          (p99 and the first save beside it)
//   PlainReencodeOneBall   reference: re-encoding every record to find the
//                          one changed row, without the encoder's memory
// Run a Release build by hand; the load's floor is storage_load_floor.
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

#include "data/persistence/snapshot_row_decoder.h"
#include "data/persistence/sqlite_connection.h"
#include "data/repositories/app_repository.h"
#include "storage_bench_club.h"

using namespace velmora;
using namespace velmora::bench;
using namespace velmora::testing;

namespace {

// Times every event the event-loop thread handles: each stretch of a
// coroutine between two suspensions runs inside one.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestNs = std::max(longestNs, timer.nsecsElapsed());
        return handled;
    }
    qint64 longestNs = 0;
};

TimedApplication* timedApp()
{
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

std::unique_ptr<LocalDatabase> openDb(const StoredClub& club)
{
    return std::make_unique<LocalDatabase>(club.path, std::make_shared<InMemoryRecordKeyStore>(club.key));
}

void saveWithChanges(benchmark::State& state, int changedMatches)
{
    StoredClub& club = storedClub();
    auto db = openDb(club);
    AppSnapshot snapshot = club.snapshot;
    run(db->saveSnapshot(snapshot)); // warm: the row cache and the encoder's memory
    int value = 1;
    for (auto _ : state) {
        ++value;
        for (int m = 0; m < changedMatches; ++m)
            changeOneBall(snapshot, (value * 37 + m * 97) % clubMatches, value);
        run(db->saveSnapshot(snapshot));
    }
    run(db->close());
}

void SaveSnapshotOneBall(benchmark::State& state)
{
    saveWithChanges(state, 1);
}
void SaveSnapshotTwentyMatches(benchmark::State& state)
{
    saveWithChanges(state, 20);
}

// Clubs of other sizes for the change-set saves, made when first asked for.
StoredClub& clubOfSize(int matches)
{
    if (matches == clubMatches)
        return storedClub();
    static std::map<int, std::unique_ptr<StoredClub>> clubs;
    auto& club = clubs[matches];
    if (!club) {
        club = std::make_unique<StoredClub>(matches);
        club->snapshot = AppSnapshot(); // the save benchmark loads its own
    }
    return *club;
}

void SaveChangesOneBall(benchmark::State& state)
{
    const int matches = int(state.range(0));
    StoredClub& club = clubOfSize(matches);
    auto db = std::shared_ptr<LocalDatabase>(openDb(club));
    SqliteAppRepository repository(db, std::make_shared<InMemoryLegacyPreferences>());
    AppSnapshot snapshot = run(repository.loadSnapshot());
    if (snapshot.matches.size() != std::size_t(matches)) {
        state.SkipWithError("load answered the wrong snapshot");
        return;
    }
    int value = 1;
    std::vector<qint64> blocks;
    qint64 firstBlock = 0;
    for (auto _ : state) {
        ++value;
        const int n = (value * 37) % matches;
        timedApp()->longestNs = 0;
        QElapsedTimer handOver;
        handOver.start();
        changeOneBall(snapshot, n, value);
        SnapshotChanges changes;
        changes.upsert(snapshot.matches.at(numbered("match-", n)));
        changes.setRoot(snapshot); // the ball moved nextGeneratedId
        QCoro::Task<> save = repository.saveChanges(std::move(changes));
        const qint64 handOverNs = handOver.nsecsElapsed();
        run(std::move(save));
        blocks.push_back(std::max(handOverNs, timedApp()->longestNs));
        if (blocks.size() == 1)
            firstBlock = blocks.front();
    }
    std::sort(blocks.begin(), blocks.end());
    if (!blocks.empty()) {
        state.counters["ui_block_max_ms"] = double(blocks.back()) / 1e6;
        state.counters["ui_block_p99_ms"] = double(blocks[blocks.size() * 99 / 100]) / 1e6;
        state.counters["ui_block_first_ms"] = double(firstBlock) / 1e6;
    }
    run(repository.close());
}

void LoadAtStartUp(benchmark::State& state)
{
    StoredClub& club = storedClub();
    for (auto _ : state) {
        auto db = openDb(club);
        std::optional<AppSnapshot> loaded = run(db->loadSnapshot());
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        if (!loaded || !(*loaded == club.snapshot))
            state.SkipWithError("load answered the wrong snapshot");
        loaded.reset();
        run(db->close());
        db.reset();
        state.ResumeTiming();
    }
}

void LoadFirstInFreshProcess(benchmark::State& state)
{
    timeFreshLoads(state, storedClub());
}

void DecodeRowsOneThread(benchmark::State& state)
{
    StoredClub& club = storedClub();
    SnapshotRows stored;
    {
        SqliteConnection db(club.path);
        SqliteStatement statement(db.handle(), "SELECT kind, id, payload FROM app_entity ORDER BY seq ASC");
        while (statement.step())
            stored[statement.text(0)].emplace(statement.text(1), statement.textBytes(2));
    }
    for (auto _ : state) {
        DecodedSnapshotRows decoded = openAndDecodeRows(stored, club.key);
        benchmark::DoNotOptimize(decoded);
    }
}

void PlainReencodeOneBall(benchmark::State& state)
{
    AppSnapshot snapshot = storedClub().snapshot;
    SnapshotRows previous = encodeSnapshotRows(snapshot);
    int value = 1;
    for (auto _ : state) {
        ++value;
        changeOneBall(snapshot, (value * 37) % clubMatches, value);
        SnapshotRows rows = encodeSnapshotRows(snapshot);
        SnapshotRows changed = changedSnapshotRows(rows, previous);
        benchmark::DoNotOptimize(changed);
        previous = std::move(rows);
    }
}

int freshLoad(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LocalDatabase db(QString::fromLocal8Bit(argv[2]),
                     std::make_shared<InMemoryRecordKeyStore>(QByteArray::fromHex(argv[3])));
    QElapsedTimer timer;
    timer.start();
    std::optional<AppSnapshot> loaded = run(db.loadSnapshot());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.3f %ld\n", ms, peakResidentKb());
    run(db.close());
    return loaded && loaded->matches.size() == std::size_t(clubMatches) ? 0 : 1;
}

} // namespace

BENCHMARK(LoadAtStartUp)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(LoadFirstInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(DecodeRowsOneThread)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(SaveSnapshotOneBall)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(SaveSnapshotTwentyMatches)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(SaveChangesOneBall)
    ->Arg(20)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(PlainReencodeOneBall)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], freshLoadSwitch) == 0)
        return freshLoad(argc, argv);
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
