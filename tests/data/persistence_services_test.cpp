// Which services the composition root builds for the test-run flag and the
// two transport settings, and that a test run stays in memory.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "data/app_persistence_services.h"
#include "data/display/display_publisher.h"
#include "data/display/firebase_display_publisher.h"
#include "data/firebase/firebase_runtime.h"
#include "data/models/app_snapshot.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/repositories/paired_device_repository.h"
#include "data/security/provisioning_secret_store.h"
#include "data/security/record_key_store.h"
#include "data/transport/club_transport.h"
#include "data/transport/firebase_club_transport.h"
#include "data/transport/lan_club_transport.h"
#include "firebase_test_support.h"
#include "test_build_settings.h"

using namespace velmora;
using velmora::testing::run;

namespace {

// T is the class a test expects and S is deduced from the service's interface type. The cast works
// on the raw pointer, so it takes no share in the ownership and leaves the handle count alone. An
// empty pointer gives false, and a class derived from T also gives true.
template<typename T, typename S>
bool is(const std::shared_ptr<S>& service)
{
    return dynamic_cast<T*>(service.get()) != nullptr;
}

// Starts from the build's own transport settings and overrides only the switch, so a test can pick
// either transport whatever this build was configured with.
LanTransportConfig lanSetting(bool enabled)
{
    LanTransportConfig config = LanTransportConfig::fromBuild(velmora::testing::buildSettingsOfThisBuild());
    config.enabled = enabled;
    return config;
}

} // namespace

TEST(PersistenceServices, TestRunStaysInMemory)
{
    // Has to come before the path is resolved: test mode moves the standard writable locations
    // away from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    const QString databaseFile = LocalDatabase::resolveDatabasePath();
    // Without this check the one at the end would say nothing, as a file left from earlier could
    // not be told from one written by this run.
    ASSERT_FALSE(QFileInfo::exists(databaseFile));

    // The test main sets VELMORA_TEST, as ctest runs do.
    const AppEnvironment environment = AppEnvironment::fromProcess();
    ASSERT_TRUE(environment.testRun);
    AppPersistenceServices services = createPersistenceServices(environment);
    EXPECT_TRUE(is<SqliteAppRepository>(services.appRepository));
    EXPECT_TRUE(is<LocalOutboxSyncService>(services.syncService));
    EXPECT_TRUE(is<NoopDisplayPublisher>(services.displayPublisher));
    EXPECT_TRUE(is<NoopClubTransport>(services.clubTransport));
    EXPECT_TRUE(is<InMemoryPairedDeviceRepository>(services.pairedDeviceRepository));
    EXPECT_TRUE(is<InMemoryProvisioningSecretStore>(services.provisioningSecretStore));
    auto* repository = dynamic_cast<SqliteAppRepository*>(services.appRepository.get());
    // Stops the test here, because the next line dereferences the result of the cast.
    ASSERT_NE(repository, nullptr);
    EXPECT_NE(dynamic_cast<InMemoryRecordKeyStore*>(&repository->database().recordKeyStore()), nullptr);

    // Every service works without a disk, a keyring or a network.
    AppSnapshot snapshot;
    // The ü in the name makes the round trip through the repository cover text outside ASCII as
    // well.
    snapshot.club.id = QStringLiteral("club-1");
    snapshot.club.name = QStringLiteral("Kegelclub Süd");
    run(services.appRepository->saveSnapshot(snapshot));
    EXPECT_EQ(run(services.appRepository->loadSnapshot()).club.name, snapshot.club.name);
    run(services.syncService->initialize());
    EXPECT_EQ(services.syncService->pendingCount(), 0);
    run(services.provisioningSecretStore->write("club-1", "d1", "secret"));
    EXPECT_EQ(run(services.provisioningSecretStore->read("club-1", "d1")), QStringLiteral("secret"));
    run(services.pairedDeviceRepository->upsert({"d2", "club-1", "other", "2026-03-01T10:00:00.000"}));
    EXPECT_TRUE(run(services.pairedDeviceRepository->find("d2")).has_value());
    // There is no result to compare. The call has to complete, and an exception coming out of run
    // would fail the test.
    run(services.clubTransport->publishDevice(ClubDevice()));
    EXPECT_FALSE(services.clubTransport->isConfigured());
    EXPECT_FALSE(services.displayPublisher->isConfigured());
    // Closed before the last look at the disk, so that a file written on closing would be noticed
    // too.
    run(services.appRepository->close());

    EXPECT_FALSE(QFileInfo::exists(databaseFile));
    // The setting holds for the whole process, so it is put back for the tests that run after this
    // one.
    QStandardPaths::setTestModeEnabled(false);
}

TEST(PersistenceServices, LanSettingBuildsStorageServicesOverOneDatabase)
{
    // Declared before the database and the services, so it is destroyed after them; its destructor
    // deletes the folder with the files in it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The database is a real file here, but its record keys stay in memory, so the test needs no
    // keyring.
    auto database =
        std::make_shared<LocalDatabase>(folder.filePath("velmora.db"), std::make_shared<InMemoryRecordKeyStore>());
    FirebaseRuntime runtime(false);
    // The second argument is the test-run flag. After this call the handles are the local one, one
    // in the repository, two in the outbox and one in the paired devices: 1 + 1 + 2 + 1 = 5.
    AppPersistenceServices services = buildPersistenceServices(database, false, lanSetting(true), runtime);
    EXPECT_TRUE(is<NoopDisplayPublisher>(services.displayPublisher));
    EXPECT_TRUE(is<LanClubTransport>(services.clubTransport));
    EXPECT_TRUE(is<SqlitePairedDeviceRepository>(services.pairedDeviceRepository));
    EXPECT_TRUE(is<SecureProvisioningSecretStore>(services.provisioningSecretStore));

    // Repository, outbox (twice: its change-record side keeps a handle of
    // its own) and paired devices hold the one database.
    EXPECT_EQ(database.use_count(), 5);
    auto* repository = dynamic_cast<SqliteAppRepository*>(services.appRepository.get());
    ASSERT_NE(repository, nullptr);
    // Compares addresses: a second LocalDatabase opened on the same file would not pass.
    EXPECT_EQ(&repository->database(), database.get());
    const PairedDeviceRecord tablet{"d2", "club-1", "secret", "2026-03-01T10:00:00.000"};
    run(services.pairedDeviceRepository->upsert(tablet));
    // Read from the database directly, past the repository that wrote it, which shows that the
    // write reached the shared object.
    EXPECT_EQ(run(database->loadPairedDevice("d2")), tablet);
    run(services.appRepository->close());

    // This build's own transport setting.
    if (LanTransportConfig::fromBuild(velmora::testing::buildSettingsOfThisBuild()).enabled) {
        // Runs just in builds whose own setting turns the LAN transport on. It takes a second file
        // name because the first database is still alive in the same folder.
        AppPersistenceServices built = buildPersistenceServices(
            std::make_shared<LocalDatabase>(folder.filePath("other.db"), std::make_shared<InMemoryRecordKeyStore>()),
            false, LanTransportConfig::fromBuild(velmora::testing::buildSettingsOfThisBuild()), runtime);
        EXPECT_TRUE(is<LanClubTransport>(built.clubTransport));
        EXPECT_TRUE(is<NoopDisplayPublisher>(built.displayPublisher));
    }
}

TEST(PersistenceServices, CloudSettingBuildsTheCloudPairAndTheFlagWinsOverIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FirebaseRuntime runtime(false);
    auto database =
        std::make_shared<LocalDatabase>(folder.filePath("velmora.db"), std::make_shared<InMemoryRecordKeyStore>());
    // Flag off and LAN off: with neither of them choosing otherwise, the cloud pair is built.
    AppPersistenceServices cloud = buildPersistenceServices(database, false, lanSetting(false), runtime);
    EXPECT_TRUE(is<FirebaseDisplayPublisher>(cloud.displayPublisher));
    EXPECT_TRUE(is<FirebaseClubTransport>(cloud.clubTransport));
    // Paired devices go to the database here as they do with the LAN setting on; the transport
    // choice does not affect them.
    EXPECT_TRUE(is<SqlitePairedDeviceRepository>(cloud.pairedDeviceRepository));
    // With the cloud switch off the cloud pair does nothing.
    run(cloud.displayPublisher->initialize());
    run(cloud.clubTransport->publishDevice(ClubDevice()));
    EXPECT_FALSE(cloud.clubTransport->isConfigured());
    EXPECT_FALSE(runtime.isInitialized());

    // Transport setting and runtime are the same as for the cloud services above, so the different
    // result comes from the flag. The caller supplies the database in either case, here SQLite's
    // in-memory one.
    AppPersistenceServices flagged = buildPersistenceServices(
        std::make_shared<LocalDatabase>(QStringLiteral(":memory:"), std::make_shared<InMemoryRecordKeyStore>()), true,
        lanSetting(false), runtime);
    EXPECT_TRUE(is<NoopDisplayPublisher>(flagged.displayPublisher));
    EXPECT_TRUE(is<NoopClubTransport>(flagged.clubTransport));
    EXPECT_TRUE(is<InMemoryPairedDeviceRepository>(flagged.pairedDeviceRepository));
    EXPECT_TRUE(is<InMemoryProvisioningSecretStore>(flagged.provisioningSecretStore));
}
