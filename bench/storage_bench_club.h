#pragma once
// The stored club of the storage benchmarks (2,000 finished 3-game matches,
// 300 bowlers by default) and timing one load in a fresh child process, which
// both storage programs share.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../tests/data/storage_club_fixture.h"
#include "bench_support.h"
#include "data/persistence/local_database.h"
#include "data/security/record_cipher.h"

namespace velmora::bench {

inline constexpr int clubMatches = 2000;
inline constexpr int clubPlayers = 300;

// A database file holding the sealed club, written once per process.
struct StoredClub {
    QTemporaryDir dir;
    QString path = dir.filePath("velmora.db");
    QByteArray key = RecordCipher::newKey();
    AppSnapshot snapshot;

    explicit StoredClub(int matches) : snapshot(testing::makeClub(matches, clubPlayers))
    {
        LocalDatabase db(path, std::make_shared<InMemoryRecordKeyStore>(key));
        run(db.saveSnapshot(snapshot));
        run(db.close());
    }
};

inline StoredClub& storedClub()
{
    static StoredClub* club = new StoredClub(clubMatches);
    return *club;
}

// The command-line switch that makes a storage program a child that loads
// once: "<switch> <database> <key as hex>", printing the milliseconds and
// peak resident kilobytes of the load.
inline constexpr const char* freshLoadSwitch = "--fresh-load";

inline long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Times `iterations` loads, each in a new process of this program.
inline void timeFreshLoads(benchmark::State& state, const StoredClub& club)
{
    double peakKb = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(freshLoadSwitch), club.path, QString::fromLatin1(club.key.toHex())});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            state.SkipWithError("the child load failed");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        state.SetIterationTime(figures.value(0).toDouble() / 1000.0);
        peakKb = std::max(peakKb, figures.value(1).toDouble());
    }
    state.counters["peak_MB"] = peakKb / 1024.0;
}

} // namespace velmora::bench
