// A program that ends while its own worker threads are busy or were busy a
// moment ago, as the program does when its window closes during a save.
//
//   exit_while_working sealing   the database thread is sealing records as main returns
//   exit_while_working recent    a background thread sealed a record; main returns at once
//
// Prints "ending" just before main returns. Run with leak checks on: the
// test reads any sanitizer report on standard error as a failure.
#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <cstdio>
#include <thread>

#include "data/async/background_pool.h"
#include "data/persistence/local_database.h"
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
    } else {
        std::fprintf(stderr, "usage: exit_while_working sealing|recent\n");
        return 2;
    }
    std::printf("ending\n");
    std::fflush(stdout);
    return 0;
}
