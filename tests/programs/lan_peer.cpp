// A scorer tablet in its own process for the LAN tests: links to the host on
// 127.0.0.1, publishes one match once the host has proven itself, prints
// every match it is given ("match:<id>") and ends when its input closes.
// Arguments: sync port, discovery port, device id, pairing secret.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "data/transport/lan_club_transport.h"
#include "data/models/app_snapshot.h"

using namespace velmora;

namespace {
QCoro::Task<> noop() { co_return; }
QCoro::Task<std::optional<QString>> secret(QString value) { co_return value; }
QCoro::Task<> printMatch(LeagueMatch match)
{
    std::printf("match:%s\n", qPrintable(match.id));
    std::fflush(stdout);
    co_return;
}
QCoro::Task<> publishOwnMatch(LanClubTransport* transport, QString deviceId)
{
    LeagueMatch match;
    match.id = QStringLiteral("peer-match");
    match.lanePair = 1;
    match.ownerDeviceId = deviceId;
    Json payload = Json::object();
    payload["match"] = match.toJson();
    co_await transport->publishMutation(SyncMutation::pending("sync-peer", "match", "create", match.id, payload));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    LanTransportConfig config;
    config.role = LanTransportRole::client;
    config.syncPort = args[1].toInt();
    config.discoveryPort = args[2].toInt();
    config.broadcastAddress = QStringLiteral("127.255.255.255");
    config.reconnectDelay = std::chrono::milliseconds(100);
    const QString deviceId = args[3];
    const QString pairingSecret = args[4];

    LanClubTransport transport(config);
    AppSnapshot state;
    bool published = false;
    ClubTransportBinding b;
    b.clubId = [] { return QStringLiteral("club-1"); };
    b.deviceId = [deviceId] { return deviceId; };
    b.lanHostAddress = [] { return std::optional<QString>(QStringLiteral("127.0.0.1")); };
    b.syncPort = [] { return std::optional<int>(); };
    b.deviceMode = [] { return DeviceMode::scorekeeper; };
    b.buildSnapshot = [&state] { return state; };
    b.beginRemoteBatch = [] {};
    b.endRemoteBatch = [] { return noop(); };
    b.onConnectionChanged = [](bool) { return noop(); };
    b.onReconnect = [] { return noop(); };
    b.applyMutation = [](SyncMutation) { return noop(); };
    b.applySession = [](ClubSession) { return noop(); };
    b.applyDeviceUpsert = [](ClubDevice) { return noop(); };
    b.applyDeviceRemove = [](QString) { return noop(); };
    b.applyMatchUpsert = [](LeagueMatch m) { return printMatch(std::move(m)); };
    b.applyMatchRemove = [](QString) { return noop(); };
    b.applyBranding = [](ClubBrandingSettings) { return noop(); };
    b.applyPresentationSettings = [](Json) { return noop(); };
    b.onClientConnected = [](QString) {};
    b.applyPresence = [](QString, bool) {};
    b.lookupPairedDeviceSecret = [](QString) { return secret(QString()); };
    b.currentProvisioningSecret = [pairingSecret] { return secret(pairingSecret); };
    b.buildSetupSyncJson = [] { return Json::object(); };
    b.applySetup = [](Json) { return noop(); };
    b.hostProofSeen = [] { return std::optional<bool>(true); };
    b.rememberHostProof = [] { return noop(); };
    auto start = transport.initialize(b);

    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!published && transport.hostProven()) {
            published = true;
            auto task = publishOwnMatch(&transport, deviceId);
        }
    });
    poll.start();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
