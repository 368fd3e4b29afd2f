// A program that ends while its own worker threads are busy or were busy a
// moment ago, as the program does when its window closes during a save.
//
//   exit_while_working sealing      the database thread is sealing records as main returns
//   exit_while_working recent       a background thread sealed a record; main returns at once
//   exit_while_working locked FILE  saves a paired tablet to the database FILE, prints
//                                   "saved" and reads a line (the test then holds the
//                                   database's write lock); main returns while the
//                                   database thread waits for that lock
//   exit_while_working hung         a background job never ends; main returns 3
//
// Prints "ending" just before main returns (flushed, except in hung mode:
// the end flushes it). Run with leak checks on: the test reads any sanitizer
// report on standard error as a failure.
#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <qcoro/qcorotask.h>
#include <thread>

#include "data/async/background_pool.h"
#include "data/persistence/local_database.h"
#include "data/persistence/sqlite_connection.h"
#include "data/security/record_cipher.h"

using namespace velmora;

namespace {

std::atomic<bool> begun{false};

// Seals like the database thread's outbox writes, for about `rounds` records.
void sealRecords(int rounds)
{
    const RecordCipher cipher(RecordCipher::newKey());
    for (int i = 0; i < rounds; ++i) {
        cipher.seal(QByteArray(512, 'x'), QByteArrayLiteral("sync_queue|") + QByteArray::number(i));
        begun.store(true);
    }
}

int endWhileTheLockIsHeld(const QString& path)
{
    // The warning comes once the database thread has waited for the lock.
    DatabaseLockWarning warning{std::chrono::milliseconds(1), [](const QString&) { begun.store(true); }};
    LocalDatabase db(path, std::make_shared<InMemoryRecordKeyStore>(), warning);
    QCoro::waitFor(db.upsertPairedDevice(QStringLiteral("club-1"), QStringLiteral("lane-1"),
                                         QStringLiteral("2026-01-01T10:00:00.000"), QStringLiteral("secret")));
    const LocalDatabase::Handle handle = QCoro::waitFor(db.open());
    std::printf("saved\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    // A second tablet: written only if the lock were let go in time.
    databaseThreadPool()->start([handle] {
        try {
            SqliteTransaction transaction(*handle);
            handle->run("INSERT INTO paired_devices (device_id, club_id, secret, paired_at) VALUES (?, ?, ?, ?)",
                        {sqlText(QStringLiteral("lane-2")), sqlText(QStringLiteral("club-1")),
                         sqlText(QStringLiteral("x")), sqlText(QStringLiteral("2026-01-01T10:01:00.000"))});
            transaction.commit();
            std::printf("written\n");
        } catch (const SqliteError& e) {
            std::printf("gave up: %s\n", qPrintable(e.message()));
        }
        std::fflush(stdout);
    });
    while (!begun.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::printf("ending\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    if (mode == QLatin1String("sealing")) {
        databaseThreadPool()->start([] { sealRecords(20000); });
        while (!begun.load())
            std::this_thread::yield();
    } else if (mode == QLatin1String("recent")) {
        // The pool is made before the crypto library starts, as in the
        // program, where the first snapshot load decodes rows on it.
        backgroundThreadPool()->start([] {});
        backgroundThreadPool()->waitForDone();
        backgroundThreadPool()->start([] { sealRecords(1); });
        while (backgroundThreadPool()->activeThreadCount() > 0)
            std::this_thread::yield();
    } else if (mode == QLatin1String("locked") && argc == 3) {
        return endWhileTheLockIsHeld(app.arguments().value(2));
    } else if (mode == QLatin1String("hung")) {
        backgroundThreadPool()->start([] {
            begun.store(true);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        });
        while (!begun.load())
            std::this_thread::yield();
        setExitCodeIfWorkIsLeft(3);
        std::printf("ending\n");
        return 3;
    } else {
        std::fprintf(stderr, "usage: exit_while_working sealing|recent|hung|locked FILE\n");
        return 2;
    }
    std::printf("ending\n");
    std::fflush(stdout);
    return 0;
}
