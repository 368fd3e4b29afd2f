// Saves crash versions start, start + 1, ... into one database for ever,
// printing "saved N" after each save completes; the storage crash test kills
// it with SIGKILL at random moments.
//
//   storage_crash_child DB KEYHEX START   saves in this process
//   storage_crash_child DB KEYHEX         fork server: reads a start number per
//                                          line, forks a saver, prints
//                                          "pid P", waits for it, prints "done P"
// The server starts no threads, so forking it is safe, and a forked saver
// starts in milliseconds instead of paying for a fresh program start.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <qcoro/qcorotask.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../data/storage_crash_versions.h"
#include "../test_build_settings.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "models/settings_models.h"

using namespace velmora;

namespace {
QCoro::Task<> saveForever(LocalDatabase* db, int start)
{
    const AppSnapshot base = testing::crashBase();
    for (int v = start;; ++v) {
        try {
            co_await db->saveSnapshot(testing::crashVersion(base, v));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "save %d failed: %s\n", v, e.what());
            QCoreApplication::exit(2);
            co_return;
        }
        std::printf("saved %d\n", v);
        std::fflush(stdout);
    }
}

int runSaver(int argc, char** argv, const char* path, const char* keyHex, int start)
{
    QCoreApplication app(argc, argv);
    // What the composition root hands the domain at start-up.
    velmora::AppEnvironment environment;
    environment.build = velmora::testing::buildSettingsOfThisBuild();
    environment.apply();
    LocalDatabase db(QString::fromLocal8Bit(path),
                     std::make_shared<InMemoryRecordKeyStore>(QByteArray::fromHex(keyHex)));
    auto running = saveForever(&db, start);
    return app.exec();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4)
        return runSaver(argc, argv, argv[1], argv[2], std::atoi(argv[3]));
    if (argc != 3) {
        std::fprintf(stderr, "usage: storage_crash_child DB KEYHEX [START]\n");
        return 1;
    }
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const int start = std::atoi(line);
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0)
            std::_Exit(runSaver(argc, argv, argv[1], argv[2], start));
        std::printf("pid %d\n", int(pid));
        std::fflush(stdout);
        int status = 0;
        waitpid(pid, &status, 0);
        std::printf("done %d %d\n", int(pid), WIFSIGNALED(status) ? WTERMSIG(status) : -1);
        std::fflush(stdout);
    }
    return 0;
}
