#pragma once
// The services through which the application store reaches storage and the
// club network, built once at start-up. Which implementations are chosen
// depends on the test-run flag and the build's transport setting only.
#include <memory>

#include "data/transport/lan_transport_config.h"

namespace velmora {

class AppRepository;
class SyncService;
class DisplayPublisher;
class ClubTransport;
class PairedDeviceRepository;
class ProvisioningSecretStore;
class LocalDatabase;
class FirebaseRuntime;
class SecureStorage;
struct AppEnvironment;

struct AppPersistenceServices {
    std::shared_ptr<AppRepository> appRepository;
    std::shared_ptr<SyncService> syncService;
    std::shared_ptr<DisplayPublisher> displayPublisher;
    std::shared_ptr<ClubTransport> clubTransport;
    std::shared_ptr<PairedDeviceRepository> pairedDeviceRepository;
    std::shared_ptr<ProvisioningSecretStore> provisioningSecretStore;
};

// For a test run (the environment's flag): the no-op transport and publisher, in-memory
// stores and an in-memory database. Otherwise the database file and the
// environment's secure storage, with the LAN transport and the no-op
// publisher when the build's transport setting is "lan", the cloud pair over
// the environment's cloud runtime otherwise. Opens and starts nothing.
AppPersistenceServices createPersistenceServices(const AppEnvironment& environment);

// The same choice over a given database, flag, LAN configuration, cloud
// runtime and secure storage (none: the desktop keyring).
AppPersistenceServices buildPersistenceServices(std::shared_ptr<LocalDatabase> database, bool testRun,
                                                const LanTransportConfig& lanConfig, FirebaseRuntime& runtime,
                                                std::shared_ptr<SecureStorage> secureStorage = {});

} // namespace velmora
