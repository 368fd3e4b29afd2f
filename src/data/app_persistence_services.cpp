/*
 * Picks the concrete storage and network classes behind the application's service interfaces.
 * createPersistenceServices turns an environment into a database, a cloud runtime and a LAN
 * configuration, then passes them to buildPersistenceServices, which makes the choice. The
 * test-run flag is looked at before the LAN setting, so a test run stays off the network even in a
 * LAN build. The repository and the outbox share one database object, as does the paired device
 * repository outside a test run.
 */
#include "data/app_persistence_services.h"

#include "data/display/display_publisher.h"
#include "data/display/firebase_display_publisher.h"
#include "data/firebase/firebase_runtime.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/repositories/legacy_preferences.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/repositories/paired_device_repository.h"
#include "data/security/provisioning_secret_store.h"
#include "data/security/record_key_store.h"
#include "data/transport/club_transport.h"
#include "data/transport/firebase_club_transport.h"
#include "data/transport/lan_club_transport.h"

namespace velmora {

AppPersistenceServices createPersistenceServices(const AppEnvironment& environment)
{
    // "velmora.db" with the record key in secure storage, or in memory for a
    // test run; nothing is opened before its first operation.
    const DatabaseLockWarning lockWarning{environment.databaseLockWarningDelay, environment.printConsole};
    // The key store is created only in the second branch, so a test run's database is given no
    // access to secure storage.
    auto database = environment.testRun
                        ? std::make_shared<LocalDatabase>(true, lockWarning, environment.clock)
                        : std::make_shared<LocalDatabase>(
                            QString(), std::make_shared<SecureRecordKeyStore>(environment.secureStorage), lockWarning,
                            environment.clock);
    // The shared instance is asked for only when the environment brings no runtime of its own.
    // This happens in a test run and a LAN build too, although neither passes the runtime on to a
    // service.
    FirebaseRuntime& runtime = environment.cloudRuntime ? *environment.cloudRuntime : FirebaseRuntime::instance();
    LanTransportConfig lanConfig = LanTransportConfig::fromBuild(environment.build);
    // Gives the LAN transport the same clock as the database.
    lanConfig.clock = environment.clock;
    return buildPersistenceServices(std::move(database), environment.testRun, lanConfig, runtime,
                                    environment.secureStorage);
}

AppPersistenceServices buildPersistenceServices(std::shared_ptr<LocalDatabase> database, bool testRun,
                                                const LanTransportConfig& lanConfig, FirebaseRuntime& runtime,
                                                std::shared_ptr<SecureStorage> secureStorage)
{
    AppPersistenceServices services;
    std::shared_ptr<LegacyPreferences> preferences;
    if (testRun)
        preferences = std::make_shared<InMemoryLegacyPreferences>();
    else
        preferences = std::make_shared<SettingsLegacyPreferences>();
    services.appRepository = std::make_shared<SqliteAppRepository>(database, std::move(preferences));
    services.syncService = std::make_shared<SqliteChangeOutbox>(database);

    // Must stay in step with the transport choice below: a LAN build pairs the no-op publisher
    // with LanClubTransport, and only the cloud build gives the runtime to both.
    if (testRun || lanConfig.enabled)
        services.displayPublisher = std::make_shared<NoopDisplayPublisher>();
    else
        services.displayPublisher = std::make_shared<FirebaseDisplayPublisher>(runtime);

    if (testRun)
        services.clubTransport = std::make_shared<NoopClubTransport>();
    else if (lanConfig.enabled)
        services.clubTransport = std::make_shared<LanClubTransport>(lanConfig);
    else
        services.clubTransport = std::make_shared<FirebaseClubTransport>(runtime);

    if (testRun) {
        services.pairedDeviceRepository = std::make_shared<InMemoryPairedDeviceRepository>();
        services.provisioningSecretStore = std::make_shared<InMemoryProvisioningSecretStore>();
    } else {
        services.pairedDeviceRepository = std::make_shared<SqlitePairedDeviceRepository>(database);
        // The last use of secureStorage, so it can be moved from; a test run leaves it untouched.
        services.provisioningSecretStore = std::make_shared<SecureProvisioningSecretStore>(std::move(secureStorage));
    }
    return services;
}

} // namespace velmora
