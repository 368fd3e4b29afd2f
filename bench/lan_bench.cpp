// LAN relay latency on loopback: a change sent by one tablet until the
// host's binding has applied it and the other tablet has applied the relay,
// against the floor of one encrypted line echoed over a raw loopback socket.
// Reports median and p95 in microseconds as counters.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <qcoro/qcorotask.h>

#include "data/models/app_snapshot.h"
#include "data/security/lan_crypto.h"
#include "data/transport/lan_club_transport.h"

using namespace velmora;

namespace {

// A store that keeps what it is given and counts applied changes.
class BenchStore : public ClubTransportBinding {
public:
    BenchStore(QString deviceId, DeviceMode mode, QHash<QString, QString> secrets, QString ownSecret)
        : id(std::move(deviceId)), mode(mode), secrets(std::move(secrets)), ownSecret(std::move(ownSecret))
    {
    }

    QString id;
    DeviceMode mode;
    AppSnapshot state;
    QHash<QString, QString> secrets;
    QString ownSecret;
    int mutationsApplied = 0;
    int matchUpserts = 0;

    QString clubId() const override { return QStringLiteral("club-1"); }
    QString deviceId() const override { return id; }
    std::optional<QString> lanHostAddress() const override { return QStringLiteral("127.0.0.1"); }
    std::optional<int> syncPort() const override { return std::nullopt; }
    DeviceMode deviceMode() const override { return mode; }
    AppSnapshot buildSnapshot() const override { return state; }
    void beginRemoteBatch() override {}
    QCoro::Task<> endRemoteBatch() override { co_return; }
    QCoro::Task<> onConnectionChanged(bool) override { co_return; }
    QCoro::Task<> onReconnect() override { co_return; }
    QCoro::Task<> applyMutation(SyncMutation) override
    {
        ++mutationsApplied;
        co_return;
    }
    QCoro::Task<> applySession(ClubSession) override { co_return; }
    QCoro::Task<> applyDeviceUpsert(ClubDevice device) override
    {
        state.devices[device.id] = std::move(device);
        co_return;
    }
    QCoro::Task<> applyDeviceRemove(QString) override { co_return; }
    QCoro::Task<> applyMatchUpsert(LeagueMatch match) override
    {
        ++matchUpserts;
        state.matches[match.id] = std::move(match);
        co_return;
    }
    QCoro::Task<> applyMatchRemove(QString) override { co_return; }
    QCoro::Task<> applyBranding(ClubBrandingSettings) override { co_return; }
    QCoro::Task<> applyPresentationSettings(Json) override { co_return; }
    void onClientConnected(QString) override {}
    void applyPresence(QString, bool) override {}
    QCoro::Task<std::optional<QString>> lookupPairedDeviceSecret(QString deviceId) override
    {
        const std::optional<QString> secret = secrets.value(deviceId);
        co_return secret;
    }
    QCoro::Task<std::optional<QString>> currentProvisioningSecret() override
    {
        const std::optional<QString> secret = ownSecret;
        co_return secret;
    }
    Json buildSetupSyncJson() const override { return Json::object(); }
    QCoro::Task<> applySetup(Json) override { co_return; }
    std::optional<bool> hostProofSeen() const override { return true; }
    QCoro::Task<> rememberHostProof() override { co_return; }
    std::optional<LeagueMatch> matchById(const QString& matchId) const override
    {
        const auto it = state.matches.find(matchId);
        return it == state.matches.end() ? std::nullopt : std::optional<LeagueMatch>(it->second);
    }
    std::optional<ClubDevice> deviceById(const QString& deviceId) const override
    {
        const auto it = state.devices.find(deviceId);
        return it == state.devices.end() ? std::nullopt : std::optional<ClubDevice>(it->second);
    }
    LaneAssignmentMode laneAssignmentMode() const override { return state.club.laneAssignmentMode; }
};

template <typename Predicate>
bool spinUntil(Predicate predicate, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

ClubDevice tablet(const QString& id, int pair)
{
    ClubDevice device;
    device.id = id;
    device.assignedLanePairs = {pair};
    return device;
}

// A realistic match: two teams of five, three games of six frames.
LeagueMatch sampleMatch()
{
    LeagueMatch match;
    match.id = QStringLiteral("bench-match");
    match.team1Id = QStringLiteral("team-1");
    match.team2Id = QStringLiteral("team-2");
    match.lanePair = 1;
    match.ownerDeviceId = QStringLiteral("tab-A");
    for (int g = 0; g < 3; ++g) {
        MatchGame game = MatchGame::initial(g, match.team1Id, match.team2Id);
        for (TeamGameScore& score : game.teamScores)
            for (ScoreFrame& frame : score.frames)
                for (int slot = 0; slot < 5; ++slot) {
                    BowlerAttempt attempt;
                    attempt.bowlerId = QStringLiteral("player-%1").arg(slot);
                    frame.attempts.append(attempt);
                }
        match.gameSets.append(game);
    }
    return match;
}

void report(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p95_us"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

void BM_TabletChangeToHostAndRelay(benchmark::State& state)
{
    LanTransportConfig config;
    config.syncPort = freePort();
    config.discoveryPort = freePort();
    config.broadcastAddress = QStringLiteral("127.255.255.255");
    config.listenAddress = QStringLiteral("127.0.0.1");
    config.reconnectDelay = std::chrono::milliseconds(100);

    BenchStore hostStore{"admin-1", DeviceMode::admin, {{"tab-A", "secret-A"}, {"tab-B", "secret-B"}}, {}};
    hostStore.state.club.name = QStringLiteral("Bench Club");
    hostStore.state.devices["tab-A"] = tablet("tab-A", 1);
    hostStore.state.devices["tab-B"] = tablet("tab-B", 2);
    BenchStore a{"tab-A", DeviceMode::scorekeeper, {}, "secret-A"};
    BenchStore b{"tab-B", DeviceMode::scorekeeper, {}, "secret-B"};

    config.role = LanTransportRole::host;
    LanClubTransport host(config);
    config.role = LanTransportRole::client;
    LanClubTransport ta(config);
    LanClubTransport tb(config);
    QCoro::waitFor(host.initialize(hostStore));
    QCoro::waitFor(ta.initialize(a));
    QCoro::waitFor(tb.initialize(b));
    if (!spinUntil([&] { return ta.hostProven() && tb.hostProven() && host.authenticatedDeviceIds().size() == 2; })) {
        state.SkipWithError("links did not come up");
        return;
    }

    LeagueMatch match = sampleMatch();
    std::vector<double> samples;
    int round = 0;
    for (auto _ : state) {
        match.status = (++round % 2) ? MatchStatus::inProgress : MatchStatus::planned;
        Json payload = Json::object();
        payload["match"] = match.toJson();
        const SyncMutation change = SyncMutation::pending(QStringLiteral("sync-%1").arg(round), "match",
                                                          "record-attempt", match.id, payload);
        const int hostBefore = hostStore.mutationsApplied;
        const int relayBefore = b.mutationsApplied;
        const int upsertsBefore = b.matchUpserts;
        QElapsedTimer timer;
        timer.start();
        auto publish = ta.publishMutation(change);
        if (!spinUntil([&] { return hostStore.mutationsApplied > hostBefore && b.mutationsApplied > relayBefore; })) {
            state.SkipWithError("relay did not arrive");
            break;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        // Untimed: let the derived "match" that follows the relay land too, so
        // the next round starts from a quiet link.
        spinUntil([&] { return b.matchUpserts >= upsertsBefore + 2; });
    }
    report(state, std::move(samples));
    QCoro::waitFor(ta.close());
    QCoro::waitFor(tb.close());
    QCoro::waitFor(host.close());
}
BENCHMARK(BM_TabletChangeToHostAndRelay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// The floor: one sealed line of the same size sent to an echo peer that opens
// and reseals it, over a raw loopback socket.
void BM_EncryptedLineEchoFloor(benchmark::State& state)
{
    const QByteArray keyA(32, 'a');
    const QByteArray keyB(32, 'b');
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    spinUntil([&] { return server.hasPendingConnections() && client.state() == QAbstractSocket::ConnectedState; });
    QTcpSocket* peer = server.nextPendingConnection();
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    LanLineCipher clientSeal(keyA), peerOpen(keyA), peerSeal(keyB), clientOpen(keyB);
    QByteArray peerBuffer, clientBuffer;
    QObject::connect(peer, &QTcpSocket::readyRead, [&] {
        peerBuffer += peer->readAll();
        qsizetype end;
        while ((end = peerBuffer.indexOf('\n')) >= 0) {
            const QString text = peerOpen.open(QString::fromLatin1(peerBuffer.left(end)));
            peerBuffer.remove(0, end + 1);
            peer->write(peerSeal.sealUtf8(text.toUtf8()) + '\n');
        }
    });
    int echoed = 0;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        clientBuffer += client.readAll();
        qsizetype end;
        while ((end = clientBuffer.indexOf('\n')) >= 0) {
            clientOpen.open(QString::fromLatin1(clientBuffer.left(end)));
            clientBuffer.remove(0, end + 1);
            ++echoed;
        }
    });

    Json envelope = Json::object();
    envelope["type"] = "mutation";
    envelope["mutation"] = sampleMatch().toJson();
    const QByteArray text = QByteArray::fromStdString(envelope.dump());
    std::vector<double> samples;
    for (auto _ : state) {
        const int before = echoed;
        QElapsedTimer timer;
        timer.start();
        client.write(clientSeal.sealUtf8(text) + '\n');
        if (!spinUntil([&] { return echoed > before; })) {
            state.SkipWithError("echo did not arrive");
            break;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    report(state, std::move(samples));
}
BENCHMARK(BM_EncryptedLineEchoFloor)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
