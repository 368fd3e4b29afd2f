// The live road on loopback: a ball recorded on the scorer tablet's store
// until the admin's TV page (HTTP /api/lane/lane_1) shows it, with two whole
// stores over real SQLite files, the real LAN transport and the real TV
// display server; against the floor of one encrypted line round trip plus
// one durable commit of the same club.
//   TabletBallToAdminTv          200 balls; counters median_us, p95_us
//   FloorLineRoundTripAndCommit  the floor, same counters
//   ActiveLaneDisplayStates      12 live lanes in a club of 2,000 matches
// Run a Release build by hand.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>

#include "bench_support.h"
#include "../tests/data/storage_club_fixture.h"
#include "../tests/programs/live_road_setup.h"
#include "data/persistence/sqlite_connection.h"
#include "data/security/lan_crypto.h"
#include "data/security/record_cipher.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using velmora::bench::run;
using namespace velmora::live_road;

namespace {

bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

int freePort(bool udp)
{
    if (udp) {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        return socket.localPort();
    }
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// A TV that keeps its connection open between polls, as a browser does: one
// request at a time, answers read by their Content-Length.
class KeptAliveTv {
public:
    explicit KeptAliveTv(int port) : m_port(quint16(port)) {}

    Json lane(int lane)
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.abort();
            m_buffer.clear();
            m_socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (!m_socket.waitForConnected(5000))
                return Json();
            m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        m_socket.write("GET /api/lane/lane_" + QByteArray::number(lane) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            if (const std::optional<QByteArray> body = takeAnswer())
                return Json::parse(body->toStdString(), nullptr, false);
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                break;
            // The admin's store and server run on this thread too.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            m_buffer += m_socket.readAll();
        }
        m_socket.abort();
        return Json();
    }

private:
    std::optional<QByteArray> takeAnswer()
    {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        qsizetype length = -1;
        for (const QByteArray& line : m_buffer.left(end).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-length:"))
                length = trimmed.mid(15).trimmed().toLongLong();
        }
        if (length < 0 || m_buffer.size() - end - 4 < length)
            return std::nullopt;
        QByteArray body = m_buffer.mid(end + 4, length);
        m_buffer.remove(0, end + 4 + length);
        return body;
    }

    quint16 m_port;
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

void report(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p95_us"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

void TabletBallToAdminTv(benchmark::State& state)
{
    QTemporaryDir folder;
    const Ports ports{freePort(false), freePort(true), freePort(false)};
    const QString secret = DevicePairing::newSecret();
    Device admin = run(startDevice(true, ports, folder.path(), secret));
    Device tablet = run(startDevice(false, ports, folder.path(), secret));
    if (!spinUntil([&] { return tablet.transport->isConnected() && tablet.transport->hostProven(); })) {
        state.SkipWithError("the tablet did not link");
        return;
    }
    KeptAliveTv tv(ports.tv);
    std::vector<double> samples;
    std::vector<double> recorded; // the tablet's own command, commit included
    int ball = 0;
    for (auto _ : state) {
        // Frame by frame, team 1 on lane 1 then team 2 on lane 2, each
        // bowler's first then second ball; a full game moves the TV on.
        const int turn = ball / 2;
        const bool second = ball % 2 == 1;
        const int game = turn / (6 * 2 * kLineupSize);
        const int frame = (turn / (2 * kLineupSize)) % 6;
        const int team = (turn / kLineupSize) % 2 + 1;
        const int row = turn % kLineupSize;
        ++ball;
        const QString bowler = bowlerId(team, row + 1);
        const BowlerAttempt attempt = second ? buildSecondBallAttempt(bowler, *outcomeForMark(QStringLiteral("3")))
                                             : buildFirstBallAttempt(bowler, *outcomeForMark(QStringLiteral("9")));
        const QString shown = second ? QStringLiteral("9|3") : QStringLiteral("9|");
        QElapsedTimer timer;
        timer.start();
        run(tablet.store->recordAttempt(attempt, frame, game, row, kMatchId, team == 1 ? kTeam1 : kTeam2));
        recorded.push_back(double(timer.nsecsElapsed()) / 1e3);
        const bool arrived = spinUntil([&] {
            const Json lane = tv.lane(team);
            if (!lane.is_object() || !lane.contains("currentGameNumber"))
                return false;
            if (lane["currentGameNumber"].get<int>() > game + 1)
                return true; // the ball completed the game
            return lane["currentGameNumber"].get<int>() == game + 1 && turnMarks(lane, frame, row) == shown;
        });
        if (!arrived) {
            state.SkipWithError("the ball did not reach the admin's TV");
            break;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    report(state, std::move(samples));
    if (!recorded.empty()) {
        std::sort(recorded.begin(), recorded.end());
        state.counters["tablet_command_median_us"] = recorded[recorded.size() / 2];
    }
    admin.store->dispose();
    tablet.store->dispose();
    spinUntil([] { return false; }, 500);
}
BENCHMARK(TabletBallToAdminTv)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// One sealed line of a whole match sent to an echo peer that opens and
// reseals it, plus one durable SQLite commit of one sealed row of that size
// (WAL, synchronous FULL, as the stores write).
void FloorLineRoundTripAndCommit(benchmark::State& state)
{
    QTemporaryDir folder;
    SqliteConnection rows(folder.filePath("floor.db"));
    rows.exec("PRAGMA journal_mode = WAL");
    rows.exec("PRAGMA synchronous = FULL");
    rows.exec("CREATE TABLE rows (id TEXT PRIMARY KEY, body TEXT NOT NULL)");
    const AppSnapshot club = clubSnapshot(true, Ports{});

    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    spinUntil([&] { return server.hasPendingConnections() && client.state() == QAbstractSocket::ConnectedState; });
    QTcpSocket* peer = server.nextPendingConnection();
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    LanLineCipher clientSeal(QByteArray(32, 'a')), peerOpen(QByteArray(32, 'a'));
    LanLineCipher peerSeal(QByteArray(32, 'b')), clientOpen(QByteArray(32, 'b'));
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
    envelope["match"] = club.matches.begin()->second.toJson();
    const QByteArray text = QByteArray::fromStdString(envelope.dump());
    LanLineCipher rowSeal(QByteArray(32, 'c'));
    const QByteArray sealedRow = rowSeal.sealUtf8(text);
    rows.run("INSERT INTO rows (id, body) VALUES ('match', ?)", {sealedRow});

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
        {
            SqliteTransaction transaction(rows);
            // A different row each time, as each ball's row differs.
            QByteArray row = sealedRow;
            row[0] = char('A' + int(samples.size() % 26));
            rows.run("UPDATE rows SET body = ? WHERE id = 'match'", {row});
            transaction.commit();
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    report(state, std::move(samples));
}
BENCHMARK(FloorLineRoundTripAndCommit)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// Every TV poll builds every lane: 6 live matches (12 lanes) among 2,000.
void ActiveLaneDisplayStates(benchmark::State& state)
{
    QTemporaryDir folder;
    auto database = std::make_shared<LocalDatabase>(folder.filePath("club.db"),
                                                    std::make_shared<InMemoryRecordKeyStore>(RecordCipher::newKey()));
    AppSnapshot snapshot = velmora::testing::makeClub(2000, 300);
    snapshot.club.name = QStringLiteral("Lakeside Lanes");
    snapshot.club.numberOfLanes = 12;
    snapshot.deviceAccess.deviceId = QStringLiteral("device-bench");
    for (int n = 0; n < 6; ++n) {
        LeagueMatch& m = snapshot.matches.at(velmora::testing::numbered("match-", n));
        m.status = MatchStatus::inProgress;
        m.completedAt.reset();
        m.gameSets.last().isComplete = false;
    }
    run(database->saveSnapshot(snapshot));
    AppPersistenceServices services{
        std::make_shared<SqliteAppRepository>(database, std::make_shared<InMemoryLegacyPreferences>()),
        std::make_shared<LocalOutboxSyncService>(database),
        std::make_shared<NoopDisplayPublisher>(),
        std::make_shared<NoopClubTransport>(),
        std::make_shared<InMemoryPairedDeviceRepository>(),
        std::make_shared<InMemoryProvisioningSecretStore>()};
    AppStoreOptions options;
    options.testRun = true;
    AppStore store(std::move(services), options);
    run(store.initialize());
    if (store.activeLaneDisplayStates().size() != 12) {
        state.SkipWithError("expected 12 live lanes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(store.activeLaneDisplayStates());
}
BENCHMARK(ActiveLaneDisplayStates)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
