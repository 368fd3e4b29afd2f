// The store over the real repository and an SQLite file: a club survives a
// restart, and a file that cannot be read is never written over.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/security/record_key_store.h"
#include "data/storage_test_support.h"
#include "data/sync/outbox_sync_service.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

struct FileStore {
    std::shared_ptr<LocalDatabase> database;
    std::unique_ptr<AppStore> store;

    FileStore(const QString& path, const QByteArray& key)
    {
        database = std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(key));
        AppPersistenceServices services{
            std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()),
            std::make_shared<LocalOutboxSyncService>(database), std::make_shared<NoopDisplayPublisher>(),
            std::make_shared<NoopClubTransport>(), std::make_shared<InMemoryPairedDeviceRepository>(),
            std::make_shared<InMemoryProvisioningSecretStore>()};
        AppStoreOptions options;
        options.testRun = true;
        store = std::make_unique<AppStore>(std::move(services), options);
    }
    ~FileStore()
    {
        store->dispose();
        runTask(database->close());
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(StoreRealStorage, ClubSurvivesARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    const QByteArray key = QByteArray(32, '\x07');
    QString deviceId;
    {
        FileStore first(path, key);
        runTask(first.store->initialize());
        deviceId = first.store->deviceAccess().deviceId;
        AppSnapshot named = AppStoreTestAccess::buildSnapshot(*first.store);
        named.club.name = QStringLiteral("Lakeside Lanes");
        AppStoreTestAccess::applySnapshot(*first.store, named);
        runTask(AppStoreTestAccess::commit(*first.store));
    }
    FileStore second(path, key);
    runTask(second.store->initialize());
    EXPECT_FALSE(second.store->isLoadFailed());
    EXPECT_EQ(second.store->club().name, QStringLiteral("Lakeside Lanes"));
    EXPECT_EQ(second.store->deviceAccess().deviceId, deviceId);
    EXPECT_TRUE(second.store->deviceRecords().contains(deviceId));
}

TEST(StoreRealStorage, UnreadableFileIsLeftAsItWas)
{
    LogCapture log;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("this is not a database, but it is somebody's club").repeated(200));
    }
    const QByteArray before = fileBytes(path);

    FileStore store(path, QByteArray(32, '\x07'));
    runTask(store.store->initialize());
    EXPECT_TRUE(store.store->isInitialized());
    EXPECT_TRUE(store.store->isLoadFailed());
    EXPECT_TRUE(log.contains(QStringLiteral("AppStore.initialize loadSnapshot failed: ")));
    EXPECT_THROW(runTask(AppStoreTestAccess::commit(*store.store)), StateError);
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
