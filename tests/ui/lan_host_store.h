#pragma once
// An admin store hosting tablet sync over the real LAN transport on
// 127.0.0.1, on the sync port its club's settings hold, over the fakes'
// other services.
#include <QHostAddress>
#include <memory>

#include "data/lan_test_support.h"
#include "data/transport/lan_club_transport.h"
#include "state/app_store.h"
#include "state/store_fakes.h"

namespace velmora::testing {

inline std::unique_ptr<AppStore> lanHostStore(const StoreFakes& fakes, bool withTvServer = false)
{
    LanTransportConfig config;
    config.role = LanTransportRole::host;
    config.discoveryPort = lantest::freeUdpPort();
    config.broadcastAddress = QStringLiteral("127.255.255.255");
    config.listenAddress = QStringLiteral("127.0.0.1");
    AppPersistenceServices services = fakes.services();
    services.clubTransport = std::make_shared<LanClubTransport>(config);
    AppStoreOptions options;
    // A test run starts no TV server; with one, it serves on 127.0.0.1.
    options.testRun = !withTvServer;
    options.tvServerOptions.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.tvServerOptions.localAddresses = []() -> QCoro::Task<QStringList> { co_return QStringList{"10.0.0.7"}; };
    return std::make_unique<AppStore>(services, options);
}

} // namespace velmora::testing
