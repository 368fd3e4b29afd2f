// Storage costs for a club of 2,000 finished matches (3 games each), four
// leagues and 300 bowlers:
//   SaveOneBallChanged    save after one ball of one match changed
//   SaveTwentyMatches     save after one ball in each of 20 matches changed
//   LoadAtStartUp         a fresh database object loads the snapshot
//   LoadFloor             reading, opening and parsing the same rows once in
//                         one thread: the least a load can cost
//   PlainReencodeOneBall  reference: re-encoding every record to find the
//                         one changed row, without the encoder's memory
// Run a Release build by hand; the figures go to the storage notes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "bench_support.h"
#include "../tests/data/storage_club_fixture.h"
#include "data/persistence/local_database.h"
#include "data/security/record_cipher.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::testing;

namespace {

constexpr int clubMatches = 2000;

struct Club {
    QTemporaryDir dir;
    QString path = dir.filePath("velmora.db");
    QByteArray key = RecordCipher::newKey();
    AppSnapshot snapshot = makeClub(clubMatches, 300);

    std::unique_ptr<LocalDatabase> open()
    {
        return std::make_unique<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(key));
    }
};

Club& club()
{
    static Club* instance = [] {
        auto* c = new Club();
        auto db = c->open();
        run(db->saveSnapshot(c->snapshot));
        run(db->close());
        return c;
    }();
    return *instance;
}

void saveWithChanges(benchmark::State& state, int changedMatches)
{
    Club& c = club();
    auto db = c.open();
    AppSnapshot snapshot = c.snapshot;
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

void SaveOneBallChanged(benchmark::State& state) { saveWithChanges(state, 1); }
void SaveTwentyMatches(benchmark::State& state) { saveWithChanges(state, 20); }

void LoadAtStartUp(benchmark::State& state)
{
    Club& c = club();
    for (auto _ : state) {
        auto db = c.open();
        std::optional<AppSnapshot> loaded = run(db->loadSnapshot());
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        if (!loaded || loaded->matches.size() != std::size_t(clubMatches))
            state.SkipWithError("load answered the wrong snapshot");
        run(db->close());
        state.ResumeTiming();
    }
}

void LoadFloor(benchmark::State& state)
{
    Club& c = club();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(c.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT kind, id, payload FROM app_entity ORDER BY seq", -1, &stmt, nullptr);
        const RecordCipher cipher(c.key);
        SnapshotRows rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString kind = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            const QString id = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            const QByteArray payload(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                                     sqlite3_column_bytes(stmt, 2));
            rows[kind].emplace(id, cipher.open(payload, rowBinding(kind, id)));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        AppSnapshot snapshot = decodeSnapshotRows(rows);
        benchmark::DoNotOptimize(snapshot);
    }
}

void PlainReencodeOneBall(benchmark::State& state)
{
    AppSnapshot snapshot = club().snapshot;
    SnapshotRows previous = encodeSnapshotRows(snapshot);
    int value = 1;
    for (auto _ : state) {
        changeOneBall(snapshot, (++value * 37) % clubMatches, value);
        SnapshotRows rows = encodeSnapshotRows(snapshot);
        SnapshotRows changed = changedSnapshotRows(rows, previous);
        benchmark::DoNotOptimize(changed);
        previous = std::move(rows);
    }
}

} // namespace

BENCHMARK(SaveOneBallChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SaveTwentyMatches)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadAtStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainReencodeOneBall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
