#pragma once
// The store over the real repository, outbox and an SQLite file, for tests
// of what survives a restart.
#include <memory>
#include <optional>

#include "data/display/display_publisher.h"
#include "data/persistence/local_database.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/security/record_key_store.h"
#include "data/storage_test_support.h"
#include "state/store_fakes.h"

namespace velmora::testing {

// The program's repository and outbox over one real database; the rest in
// memory.
inline AppPersistenceServices
fileStoreServices(const std::shared_ptr<LocalDatabase>& database,
                  std::shared_ptr<ClubTransport> transport = std::make_shared<NoopClubTransport>())
{
    return AppPersistenceServices{
        std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()),
        std::make_shared<SqliteChangeOutbox>(database),
        std::make_shared<NoopDisplayPublisher>(),
        std::move(transport),
        std::make_shared<InMemoryPairedDeviceRepository>(),
        std::make_shared<InMemoryProvisioningSecretStore>()};
}

// Started on the file at `path`; `snapshot`, when given, is saved into the
// file first. Disposed and closed when it goes (a test may end the store
// itself first).
struct FileStore {
    std::shared_ptr<LocalDatabase> database;
    std::unique_ptr<AppStore> store;

    explicit FileStore(const QString& path, const std::optional<AppSnapshot>& snapshot = std::nullopt,
                       const QByteArray& key = QByteArray(32, '\x05'),
                       std::shared_ptr<ClubTransport> transport = std::make_shared<NoopClubTransport>(),
                       WallClock clock = {})
    {
        database = std::make_shared<LocalDatabase>(path, std::make_shared<InMemoryRecordKeyStore>(key),
                                                   DatabaseLockWarning{}, clock);
        if (snapshot)
            runTask(database->saveSnapshot(*snapshot));
        AppPersistenceServices services = fileStoreServices(database, std::move(transport));
        AppStoreOptions options;
        options.testRun = true;
        options.clock = std::move(clock);
        store = std::make_unique<AppStore>(std::move(services), options);
        runTask(store->initialize());
    }
    // On the given clock, with the default key and no transport.
    FileStore(const QString& path, const std::optional<AppSnapshot>& snapshot, WallClock clock)
        : FileStore(path, snapshot, QByteArray(32, '\x05'), std::make_shared<NoopClubTransport>(), std::move(clock))
    {
    }
    ~FileStore()
    {
        if (store)
            store->dispose();
        runTask(database->close());
    }
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;
    AppStore& operator*() { return *store; }
    AppStore* operator->() { return store.get(); }
};

} // namespace velmora::testing
