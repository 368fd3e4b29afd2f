// Opens a club database with its record key in the system keyring, as the
// program does: the first run in a home folder saves a club of the given
// name, a later one prints the club it loads. Used by the with-keyring
// test, which runs it twice through tools/with-keyring.sh.
//
//   record_key_probe DB NAME   prints "saved NAME" or "loaded NAME"
#include <QCoreApplication>
#include <cstdio>
#include <qcoro/qcorotask.h>

#include "../test_build_settings.h"
#include "data/models/app_snapshot.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "data/security/record_key_store.h"

using namespace velmora;

namespace {
QCoro::Task<> probe(LocalDatabase* db, QString name)
{
    try {
        const std::optional<AppSnapshot> loaded = co_await db->loadSnapshot();
        if (loaded) {
            std::printf("loaded %s\n", qPrintable(loaded->club.name));
        } else {
            AppSnapshot snapshot = AppSnapshot::empty();
            snapshot.club.name = name;
            co_await db->saveSnapshot(snapshot);
            std::printf("saved %s\n", qPrintable(name));
        }
        co_await db->close();
        QCoreApplication::exit(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "probe failed: %s\n", e.what());
        QCoreApplication::exit(2);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_key_probe DB NAME\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    AppEnvironment environment;
    environment.build = testing::buildSettingsOfThisBuild();
    environment.apply();
    LocalDatabase db(QString::fromLocal8Bit(argv[1]), std::make_shared<SecureRecordKeyStore>());
    auto running = probe(&db, QString::fromLocal8Bit(argv[2]));
    return app.exec();
}
