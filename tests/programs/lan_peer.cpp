// A scorer tablet in its own process for the LAN tests: links to the host on
// 127.0.0.1, publishes one match once the host has proven itself, prints
// every match it is given ("match:<id>") and ends when its input closes.
// Arguments: sync port, discovery port, device id, pairing secret.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "../test_build_settings.h"
#include "data/models/app_snapshot.h"
#include "data/platform/app_environment.h"
#include "data/transport/lan_club_transport.h"
#include "models/settings_models.h"

using namespace velmora;

namespace {

// The tablet's store: answers with its id and secret, prints the matches it
// is given and ignores everything else.
class PeerBinding : public ClubTransportBinding {
public:
    // The parameter secret hides the member of that name inside the initialiser, so the move takes
    // from the parameter.
    PeerBinding(QString deviceId, QString secret) : id(std::move(deviceId)), secret(std::move(secret)) {}

    QString id;
    QString secret;
    // Nothing here writes to it: received matches are printed and not stored, so buildSnapshot()
    // keeps returning a default snapshot.
    AppSnapshot state;

    QString clubId() const override { return QStringLiteral("club-1"); }
    QString deviceId() const override { return id; }
    std::optional<QString> lanHostAddress() const override { return QStringLiteral("127.0.0.1"); }
    std::optional<int> syncPort() const override { return std::nullopt; }
    DeviceMode deviceMode() const override { return DeviceMode::scorekeeper; }
    AppSnapshot buildSnapshot() const override { return state; }
    void beginRemoteBatch() override {}
    QCoro::Task<> endRemoteBatch() override { co_return; }
    QCoro::Task<> onConnectionChanged(bool) override { co_return; }
    QCoro::Task<> onReconnect() override { co_return; }
    QCoro::Task<> applyMutation(SyncMutation) override { co_return; }
    QCoro::Task<> applySession(ClubSession) override { co_return; }
    QCoro::Task<> applyDeviceUpsert(ClubDevice) override { co_return; }
    QCoro::Task<> applyDeviceRemove(QString) override { co_return; }
    QCoro::Task<> applyMatchUpsert(LeagueMatch match) override
    {
        std::printf("match:%s\n", qPrintable(match.id));
        // Standard output is fully buffered when it is a pipe, so without the flush a reader would
        // not see the line until much later.
        std::fflush(stdout);
        co_return;
    }
    QCoro::Task<> applyMatchRemove(QString) override { co_return; }
    QCoro::Task<> applyBranding(ClubBrandingSettings) override { co_return; }
    QCoro::Task<> applyPresentationSettings(Json) override { co_return; }
    void onClientConnected(QString) override {}
    void applyPresence(QString, bool) override {}
    QCoro::Task<std::optional<QString>> lookupPairedDeviceSecret(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> currentProvisioningSecret() override
    {
        // Copies the member instead of moving it, so every later call gets the same secret.
        const std::optional<QString> value = secret;
        co_return value;
    }
    Json buildSetupSyncJson() const override { return Json::object(); }
    QCoro::Task<> applySetup(Json) override { co_return; }
    // Answers true from the start, and rememberHostProof() stores nothing, so this answer does not
    // depend on what happens during the run.
    std::optional<bool> hostProofSeen() const override { return true; }
    QCoro::Task<> rememberHostProof() override { co_return; }
    std::optional<LeagueMatch> matchById(const QString&) const override { return std::nullopt; }
    std::optional<ClubDevice> deviceById(const QString&) const override { return std::nullopt; }
    int numberOfLanes() const override { return 12; }
    LaneAssignmentMode laneAssignmentMode() const override { return LaneAssignmentMode::lanePair; }
    std::optional<QString> sessionHostId() const override { return std::nullopt; }
};

// The device id is taken by value so that it lives in the coroutine's frame across the co_await.
// The transport is only pointed to and must outlive the publish; main() keeps it until the event
// loop has ended.
QCoro::Task<> publishOwnMatch(LanClubTransport* transport, QString deviceId)
{
    LeagueMatch match;
    match.id = QStringLiteral("peer-match");
    match.lanePair = 1;
    match.ownerDeviceId = deviceId;
    Json payload = Json::object();
    // The match goes under the key "match", and its id is passed again as the mutation's own
    // record id, so the two must agree.
    payload["match"] = match.toJson();
    co_await transport->publishMutation(SyncMutation::pending("sync-peer", "match", "create", match.id, payload));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // What the composition root hands the domain at start-up.
    velmora::AppEnvironment environment;
    environment.build = velmora::testing::buildSettingsOfThisBuild();
    // Applied before the transport and the first match are made, so both are created with these
    // build settings in place.
    environment.apply();
    const QStringList args = app.arguments();
    // The program name counts as the first entry, so the four arguments make 5.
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

    // Declared before the transport, so it is destroyed after it and the transport never outlives
    // the binding it was given.
    PeerBinding binding(deviceId, pairingSecret);
    LanClubTransport transport(config);
    bool published = false;
    // A QCoro task starts running at the call, up to its first suspension; the rest proceeds once
    // app.exec() turns the event loop.
    auto start = transport.initialize(binding);

    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!published && transport.hostProven()) {
            // Set before publishing starts, so later ticks, 20 ms apart, cannot send the match a
            // second time while the first send is still waiting.
            published = true;
            // The task object goes out of scope at once, but QCoro lets a suspended coroutine run
            // on to its end without it.
            auto task = publishOwnMatch(&transport, deviceId);
        }
    });
    poll.start();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        // Returns 0 when the input is closed and -1 on an error, and both end the program. Bytes
        // that do arrive are read and dropped; left unread, they would make the notifier fire
        // again and again.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
