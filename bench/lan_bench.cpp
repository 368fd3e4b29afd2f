// LAN relay latency on loopback: a change sent by one tablet until the
// host's binding has applied it and the other tablet has applied the relay,
// against the floor of one encrypted line echoed over a raw loopback socket.
// Reports median and p95 in microseconds as counters, and for the relay the
// medians until the host has applied the change and from there until the
// second tablet has (to_host_median_us, on_to_b_median_us).
// BM_RelayLineSteps: the CPU steps of one relayed line, each alone.
//
// FullSync/<matches>: a tablet in its own process (this program, started
// with --tablet) links to a host holding a club of finished three-game
// matches and is synced; wall time from the tablet's start until it holds
// every match. Counters: line_mb (the snapshot line as sent), host_peak_mb
// and tablet_peak_mb (peak resident memory above each side's resident
// memory before the sync).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <qcoro/qcorotask.h>

#include "../tests/data/storage_club_fixture.h"
#include "data/models/app_snapshot.h"
#include "data/security/lan_crypto.h"
#include "data/transport/lan_club_transport.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_records.h"

using namespace velmora;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
    qint64 lastMutationNs = 0; // monotonic clock at the last applied change

    QString clubId() const override { return QStringLiteral("club-1"); }
    QString deviceId() const override { return id; }
    std::optional<QString> lanHostAddress() const override { return QStringLiteral("127.0.0.1"); }
    std::optional<int> syncPort() const override { return std::nullopt; }
    DeviceMode deviceMode() const override { return mode; }
    int numberOfLanes() const override { return state.club.numberOfLanes; }
    AppSnapshot buildSnapshot() const override { return state; }
    void beginRemoteBatch() override {}
    QCoro::Task<> endRemoteBatch() override { co_return; }
    QCoro::Task<> onConnectionChanged(bool) override { co_return; }
    QCoro::Task<> onReconnect() override { co_return; }
    QCoro::Task<> applyMutation(SyncMutation) override
    {
        ++mutationsApplied;
        lastMutationNs = nowNs();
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
    std::optional<QString> sessionHostId() const override
    {
        const QString id = state.session.hostDeviceId.value_or(QString()).trimmed();
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    }
};

template<typename Predicate>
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
    std::vector<double> samples, toHost, onToB;
    int round = 0;
    for (auto _ : state) {
        match.status = (++round % 2) ? MatchStatus::inProgress : MatchStatus::planned;
        Json payload = Json::object();
        payload["match"] = match.toJson();
        const SyncMutation change =
            SyncMutation::pending(QStringLiteral("sync-%1").arg(round), "match", "record-attempt", match.id, payload);
        const int hostBefore = hostStore.mutationsApplied;
        const int relayBefore = b.mutationsApplied;
        const int upsertsBefore = b.matchUpserts;
        const qint64 start = nowNs();
        auto publish = ta.publishMutation(change);
        if (!spinUntil([&] { return hostStore.mutationsApplied > hostBefore && b.mutationsApplied > relayBefore; })) {
            state.SkipWithError("relay did not arrive");
            break;
        }
        const double seconds = double(nowNs() - start) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        toHost.push_back(double(hostStore.lastMutationNs - start) / 1e3);
        onToB.push_back(double(b.lastMutationNs - hostStore.lastMutationNs) / 1e3);
        // Untimed: let the derived "match" that follows the relay land too, so
        // the next round starts from a quiet link.
        spinUntil([&] { return b.matchUpserts >= upsertsBefore + 2; });
    }
    report(state, std::move(samples));
    // Where the time goes: until the host has applied the change, then until
    // the second tablet has applied the relay.
    if (!toHost.empty()) {
        std::sort(toHost.begin(), toHost.end());
        std::sort(onToB.begin(), onToB.end());
        state.counters["to_host_median_us"] = toHost[toHost.size() / 2];
        state.counters["on_to_b_median_us"] = onToB[onToB.size() / 2];
    }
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

// The CPU steps one relayed ball takes on its line, each timed alone, in
// microseconds per line: the sending tablet writes the change's text
// (encode_us) and seals it (seal_us); the host opens it (open_us), parses
// it (parse_us), reads its match (match_us), writes the derived match line
// (derived_us) and seals the relay and the derived line (two seals); the
// second tablet opens, parses and reads the match of the relay before its
// apply. The echo floor is two seals and two opens.
void BM_RelayLineSteps(benchmark::State& state)
{
    LeagueMatch match = sampleMatch();
    match.status = MatchStatus::inProgress;
    Json payload = Json::object();
    payload["match"] = match.toJson();
    const SyncMutation change =
        SyncMutation::pending(QStringLiteral("sync-1"), "match", "record-attempt", match.id, payload);
    LanLineCipher sealer(QByteArray(32, 'a')), opener(QByteArray(32, 'a'));
    const Json origin = Json(std::string("tab-A"));
    qint64 encode = 0, seal = 0, open = 0, parse = 0, read = 0, derive = 0;
    qsizetype lineBytes = 0;
    for (auto _ : state) {
        qint64 t = nowNs();
        const auto lap = [&t](qint64& total) {
            const qint64 now = nowNs();
            total += now - t;
            t = now;
        };
        const QByteArray text = lan_records::mutationEnvelopeText(change, origin);
        lap(encode);
        const QByteArray line = sealer.sealUtf8(text);
        lap(seal);
        const QByteArray plain = opener.openUtf8(line);
        lap(open);
        std::optional<Json> envelope = decodeEnvelope(plain);
        lap(parse);
        if (!envelope || !envelope->contains("mutation")) {
            state.SkipWithError("the line did not read back");
            break;
        }
        SyncMutation received = lan_records::takeMutation((*envelope)["mutation"]);
        const LeagueMatch carried = LeagueMatch::fromJson(received.payload["match"]);
        lap(read);
        const auto derived = lan_records::derivedEnvelopeForMutation(received, &carried);
        lap(derive);
        benchmark::DoNotOptimize(derived);
        lineBytes = line.size();
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["encode_us"] = double(encode) / n / 1e3;
    state.counters["seal_us"] = double(seal) / n / 1e3;
    state.counters["open_us"] = double(open) / n / 1e3;
    state.counters["parse_us"] = double(parse) / n / 1e3;
    state.counters["match_us"] = double(read) / n / 1e3;
    state.counters["derived_us"] = double(derive) / n / 1e3;
    state.counters["line_kb"] = double(lineBytes) / 1024.0;
}
BENCHMARK(BM_RelayLineSteps)->Unit(benchmark::kMicrosecond);

// Resident memory in MB from /proc/self/status ("VmRSS", "VmHWM").
double residentMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts the peak over at the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

LanTransportConfig syncConfig(int syncPort, int discoveryPort, LanTransportRole role)
{
    LanTransportConfig config;
    config.role = role;
    config.syncPort = syncPort;
    config.discoveryPort = discoveryPort;
    config.broadcastAddress = QStringLiteral("127.255.255.255");
    config.listenAddress = QStringLiteral("127.0.0.1");
    config.reconnectDelay = std::chrono::milliseconds(100);
    return config;
}

// The tablet side of FullSync: prints "synced <peak MB above start>" once it
// holds the expected matches.
int runTablet(int syncPort, int discoveryPort, int expected)
{
    BenchStore tabletStore{"tab-A", DeviceMode::scorekeeper, {}, "secret-A"};
    tabletStore.state.devices["tab-A"] = tablet("tab-A", 1);
    const double before = residentMb("VmRSS:");
    resetPeak();
    LanClubTransport transport(syncConfig(syncPort, discoveryPort, LanTransportRole::client));
    QCoro::waitFor(transport.initialize(tabletStore));
    if (!spinUntil([&] { return int(tabletStore.state.matches.size()) >= expected; }, 600000))
        return 1;
    std::printf("synced %.1f\n", residentMb("VmHWM:") - before);
    std::fflush(stdout);
    QCoro::waitFor(transport.close());
    return 0;
}

// The tablet's "synced" line among the transport's log lines, once whole.
std::optional<QByteArray> syncedLine(const QByteArray& output)
{
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("synced ") && output.contains(line + '\n'))
            return line;
    return std::nullopt;
}

void BM_FullSync(benchmark::State& state)
{
    const int matches = int(state.range(0));
    BenchStore hostStore{"admin-1", DeviceMode::admin, {{"tab-A", "secret-A"}}, {}};
    hostStore.state = velmora::testing::makeClub(matches, 300);
    hostStore.state.devices["tab-A"] = tablet("tab-A", 1);
    const double lineMb =
        double(lan_records::snapshotEnvelopeText("snapshot", hostStore.state).size()) * 4.0 / 3.0 / (1024.0 * 1024.0);
    const int syncPort = freePort();
    const int discoveryPort = freePort();
    LanClubTransport host(syncConfig(syncPort, discoveryPort, LanTransportRole::host));
    QCoro::waitFor(host.initialize(hostStore));
    double hostPeak = 0, tabletPeak = 0;
    for (auto _ : state) {
        const double before = residentMb("VmRSS:");
        resetPeak();
        QProcess tabletProcess;
        tabletProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        tabletProcess.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--tablet"), QString::number(syncPort), QString::number(discoveryPort),
                             QString::number(matches)});
        QByteArray output;
        const bool synced = spinUntil(
            [&] {
                output += tabletProcess.readAllStandardOutput();
                return syncedLine(output) || tabletProcess.state() == QProcess::NotRunning;
            },
            600000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        hostPeak = std::max(hostPeak, residentMb("VmHWM:") - before);
        const std::optional<QByteArray> line = syncedLine(output);
        if (!synced || !line) {
            std::fprintf(stderr, "tablet said: %s\n", output.constData());
            state.SkipWithError("the tablet did not sync");
            break;
        }
        tabletPeak = std::max(tabletPeak, line->mid(7).trimmed().toDouble());
        tabletProcess.waitForFinished(30000);
        spinUntil([&] { return host.authenticatedDeviceIds().isEmpty(); }, 5000);
    }
    state.counters["line_mb"] = lineMb;
    state.counters["host_peak_mb"] = hostPeak;
    state.counters["tablet_peak_mb"] = tabletPeak;
    QCoro::waitFor(host.close());
}
BENCHMARK(BM_FullSync)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--tablet") == 0)
        return runTablet(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
