// Lane JSON under load: 100 televisions polling one lane of the TV display
// server on 127.0.0.1 over keep-alive connections. The servers run on the
// program's main thread, as on the app's window thread (the TV display
// server, and for the attacks on them the provisioning server and the LAN
// host); the HTTP sockets live on the listeners' network thread. A ball is
// recorded on the polled lane every 200 ms from the main thread, so answers
// are built anew as the lane changes (counters balls, lane_builds). Each
// poller is a thread with a plain blocking socket.
// Reports per-request latency percentiles (p50/p99/max, milliseconds) of the
// polls made once every television is connected, connect_all_ms: how long
// all of them took to connect and get a first answer at once (the clients'
// own thread start-up included), and for the network thread (net_) and the
// servers' thread (app_, the main thread) the longest stretch of CPU work
// between two turns of the loop (busy_max_ms) and the longest the loop did
// not turn
// (stall_max_ms, which on a loaded machine includes waits for a core).
//
//   BM_LaneJsonPollers/100/1500  real pacing: every TV polls every 1.5 s
//   BM_LaneJsonPollers/100/100   15x the real load
//   BM_LaneJsonPollers/100/0     back-to-back: 100 requests always in flight
//   BM_LaneJsonPollers/1000/1500 a thousand televisions at the real pace
//   BM_LaneJsonPollersUnderAttack/1000/500/10 100 TVs at 15x pace while
//                                1,000 idle connections, 500 slow clients and
//                                10 clients sending endless headers press on
//                                the server; also reports the process's
//                                memory growth and the server's open
//                                connections.
//   BM_PollersBesideFloodAfterRefusal/<n>  n clients that keep sending as
//                                fast as they can after their 431, and
//                                reconnect when closed.
//   BM_PollersBesideCrlfTrickles/<n>/<ms>  n clients sending an empty line
//                                every <ms>, reconnecting when closed (12 s,
//                                past the 10 s request limit).
//   BM_PollersBesideProvisioningFlood/<n>  n header floods (as the first
//                                kind) on the provisioning server's port.
//   BM_PollersBesidePreHelloLan/<n>  n connections to the LAN host that
//                                never send their hello (from n/16 addresses).
// Each attack runs beside the same 100 televisions at 15x pace; its size is
// the benchmark's argument.
// Every television connects from its own loopback address (127.0.x.y), as
// TVs on a club network do; the attackers from addresses of their own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <qcoro/qcorotask.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "../tests/data/recording_club_binding.h"
#include "data/servers/provisioning_server.h"
#include "data/servers/tv_display_server.h"
#include "data/transport/lan_club_transport.h"

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

LaneDisplayState benchLane()
{
    BowlerAttempt a;
    a.bowlerId = QStringLiteral("p1");
    a.ball1Result = QStringLiteral("R9");
    a.ball2Result = QStringLiteral("7");
    a.totalScored = 16;
    a.ballsRecorded = 2;
    LaneDisplayTeamState team;
    team.teamId = QStringLiteral("team-1");
    team.teamName = QStringLiteral("Pin Pals");
    team.currentGameScore = 180;
    team.seriesScore = 512;
    team.activeFrameIndex = 4;
    for (int i = 0; i < 6; ++i) {
        LaneDisplayRowState row;
        row.label = QStringLiteral("Bowler %1").arg(i + 1);
        for (int f = 0; f < 6; ++f)
            row.attempts.append(f < 4 ? std::optional<BowlerAttempt>(a) : std::nullopt);
        row.frameScore = QString::number(60 + i);
        row.totalScore = QString::number(60 * (i + 1));
        row.ringerTally = i;
        row.isActive = i == 2;
        team.lineupLabels.append(row.label);
        team.rows.append(row);
    }
    LaneDisplayState s;
    s.clubId = QStringLiteral("club-1");
    s.laneId = QStringLiteral("lane_3");
    s.laneNumber = 3;
    s.lanePair = 2;
    s.matchId = QStringLiteral("match-1");
    s.matchStatus = MatchStatus::inProgress;
    s.clubName = QStringLiteral("Kegel Club");
    s.leagueName = QStringLiteral("Monday League (2026)");
    s.updatedAt = QStringLiteral("2026-05-01T19:00:00.000");
    s.currentGameNumber = 2;
    s.totalGames = 3;
    s.team = team;
    return s;
}

// How long a thread's event loop could not turn: a 1 ms timer on that
// thread. The longest gap between its ticks less the 1 ms is the stall the
// clients saw (on a loaded machine it includes waits for a core); the most
// CPU time the thread used between two ticks is the longest stretch it was
// busy. (The dispatcher's awake and aboutToBlock signals do not frame the
// work on every platform's dispatcher, so the loop is watched from inside.)
class BusyWatch {
public:
    void watch(QThread* thread)
    {
        m_probe = new QTimer;
        m_probe->setTimerType(Qt::PreciseTimer);
        m_probe->setInterval(1);
        QObject::connect(m_probe, &QTimer::timeout, m_probe, [this] {
            const qint64 now = nowNs();
            const qint64 cpu = threadCpuNs();
            const qint64 last = m_last.exchange(now, std::memory_order_relaxed);
            const qint64 lastCpu = m_lastCpu.exchange(cpu, std::memory_order_relaxed);
            if (last < 0 || lastCpu < 0)
                return;
            raise(m_longest, now - last - 1'000'000);
            raise(m_longestCpu, cpu - lastCpu);
        });
        m_onThisThread = thread == QThread::currentThread();
        if (m_onThisThread) {
            m_probe->start();
            return;
        }
        m_probe->moveToThread(thread);
        QMetaObject::invokeMethod(
            m_probe, [probe = m_probe] { probe->start(); }, Qt::BlockingQueuedConnection);
    }
    ~BusyWatch() { stop(); }
    // Before the watched thread ends.
    void stop()
    {
        QTimer* probe = std::exchange(m_probe, nullptr);
        if (probe && m_onThisThread)
            delete probe;
        else if (probe)
            QMetaObject::invokeMethod(
                probe, [probe] { delete probe; }, Qt::BlockingQueuedConnection);
    }
    void reset()
    {
        m_last = -1;
        m_lastCpu = -1;
        m_longest = 0;
        m_longestCpu = 0;
    }
    double stallMs() const { return double(m_longest.load()) / 1e6; }
    double busyMs() const { return double(m_longestCpu.load()) / 1e6; }

private:
    static void raise(std::atomic<qint64>& longest, qint64 value)
    {
        qint64 seen = longest.load(std::memory_order_relaxed);
        while (value > seen && !longest.compare_exchange_weak(seen, value)) {
        }
    }
    static qint64 threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    static qint64 nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }
    QTimer* m_probe = nullptr;
    bool m_onThisThread = false;
    std::atomic<qint64> m_last{-1};
    std::atomic<qint64> m_lastCpu{-1};
    std::atomic<qint64> m_longest{0};
    std::atomic<qint64> m_longestCpu{0};
};

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

enum Neighbours { tvOnly = 0, withProvisioning = 1, withLanHost = 2 };

// Turns this thread's event loop for a while.
void turnLoopFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// A ball every this often on the polled lane, far faster than a lane is
// bowled, so that many answers are built anew rather than taken as stored.
constexpr auto ballEvery = std::chrono::milliseconds(200);

// The servers on this program's main thread, as on the app's window thread:
// the TV display server, and the provisioning server or the LAN host when an
// attack needs them. While the televisions poll, balls are recorded on the
// polled lane from the same thread, as the store does after each commit.
class Servers {
public:
    explicit Servers(int neighbours = tvOnly)
    {
        TvDisplayServerCallbacks callbacks;
        callbacks.activeLaneStates = [this] { return QList<LaneDisplayState>{m_lane}; };
        callbacks.laneStateById = [this](const QString& id) -> std::optional<LaneDisplayState> {
            return id == m_lane.laneId ? std::optional<LaneDisplayState>(m_lane) : std::nullopt;
        };
        callbacks.brandingSettings = [] { return ClubBrandingSettings::defaults(); };
        callbacks.preferBannerForIdleDisplay = [] { return false; };
        // A lane being scored plays no ads: the store answers none.
        callbacks.adsForLane = [](std::optional<LaneDisplayState>, QString) -> QCoro::Task<std::optional<Json>> {
            co_return std::nullopt;
        };
        TvDisplayServerOptions options;
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        m_server = std::make_unique<TvDisplayServer>(0, QStringLiteral("127.0.0.1"), callbacks, options);
        // With a fixed host, initialize completes without waiting.
        QCoro::Task<> start = m_server->initialize();
        Q_UNUSED(start);
        m_port = m_server->port();
        if (neighbours & withProvisioning) {
            ProvisioningServerOptions provisioning;
            provisioning.bindAddress = QHostAddress(QHostAddress::LocalHost);
            provisioning.port = 0;
            provisioning.loadAddresses = []() -> QCoro::Task<QStringList> {
                co_return QStringList{QStringLiteral("10.0.0.7")};
            };
            m_provisioning =
                std::make_unique<ProvisioningServer>(QStringLiteral("{\"package\":true}"), std::nullopt, provisioning);
            QCoro::waitFor(m_provisioning->start());
            m_provisioningPort = m_provisioning->port();
        }
        if (neighbours & withLanHost) {
            LanTransportConfig config;
            config.role = LanTransportRole::host;
            config.syncPort = freePort();
            config.discoveryPort = freePort();
            config.broadcastAddress = QStringLiteral("127.255.255.255");
            config.listenAddress = QStringLiteral("127.0.0.1");
            m_binding = std::make_unique<testing::RecordingClubBinding>(QStringLiteral("admin-1"), DeviceMode::admin);
            m_lan = std::make_unique<LanClubTransport>(config);
            QCoro::waitFor(m_lan->initialize(*m_binding));
            m_lanPort = config.syncPort;
        }
        m_balls.setInterval(ballEvery);
        QObject::connect(&m_balls, &QTimer::timeout, [this] { recordBall(); });
        m_appBusy.watch(QThread::currentThread());
        m_netBusy.watch(HttpListener::networkThread());
    }
    ~Servers()
    {
        m_appBusy.stop();
        m_netBusy.stop();
        if (m_lan)
            QCoro::waitFor(m_lan->close());
    }
    int port() const { return m_port; }
    int provisioningPort() const { return m_provisioningPort; }
    int lanPort() const { return m_lanPort; }
    int openConnections() const { return m_server->openConnections(); }
    int lanSockets() const { return m_lan ? m_lan->clientSocketCount() : 0; }
    int laneAnswerBuilds() const { return m_server->laneAnswerBuilds(); }
    int ballsRecorded() const { return m_ballsRecorded; }
    void startBalls() { m_balls.start(); }
    void stopBalls() { m_balls.stop(); }
    BusyWatch& appBusy() { return m_appBusy; }
    BusyWatch& netBusy() { return m_netBusy; }

private:
    // The next bowler's first ball, the frames and rows filling in turn.
    void recordBall()
    {
        const int n = m_ballsRecorded++;
        LaneDisplayTeamState& team = *m_lane.team;
        LaneDisplayRowState& row = team.rows[n % team.rows.size()];
        const int frame = (n / int(team.rows.size())) % int(row.attempts.size());
        BowlerAttempt attempt;
        attempt.bowlerId = QStringLiteral("p%1").arg(n % team.rows.size());
        attempt.ball1Result = QString::number(n % 10);
        attempt.totalScored = n % 10;
        attempt.ballsRecorded = 1;
        row.attempts[frame] = attempt;
        team.currentGameScore += n % 10;
        team.seriesScore += n % 10;
        team.activeFrameIndex = frame;
        for (int r = 0; r < team.rows.size(); ++r)
            team.rows[r].isActive = r == (n + 1) % team.rows.size();
        m_lane.updatedAt = QStringLiteral("2026-05-01T19:%1:%2.000")
                               .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(n % 60, 2, 10, QLatin1Char('0'));
    }

    LaneDisplayState m_lane = benchLane();
    int m_ballsRecorded = 0;
    QTimer m_balls;
    std::unique_ptr<TvDisplayServer> m_server;
    std::unique_ptr<ProvisioningServer> m_provisioning;
    std::unique_ptr<testing::RecordingClubBinding> m_binding;
    std::unique_ptr<LanClubTransport> m_lan;
    int m_port = 0;
    int m_provisioningPort = 0;
    int m_lanPort = 0;
    BusyWatch m_appBusy;
    BusyWatch m_netBusy;
};

// 127.0.<a>.<b> for the n-th client of a group.
in_addr_t loopbackAddress(int group, int n)
{
    return htonl((127u << 24) | (quint32(group + n / 250) << 8) | quint32(1 + n % 250));
}

int connectTo(int port, in_addr_t from = htonl(INADDR_LOOPBACK), bool blocking = true)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = from;
    ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
    if (!blocking)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        && (blocking || errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (blocking) {
        // A server that never answers fails the poll instead of hanging the run.
        const timeval wait{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    return fd;
}

// One keep-alive GET; false on any error or a status other than 200.
bool getOnce(int fd, const std::string& request, std::string& buffer)
{
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
        return false;
    buffer.clear();
    size_t headerEnd = std::string::npos;
    size_t total = 0;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, size_t(n));
        if (headerEnd == std::string::npos) {
            headerEnd = buffer.find("\r\n\r\n");
            if (headerEnd == std::string::npos)
                continue;
            const size_t at = buffer.find("Content-Length: ");
            if (at == std::string::npos || at > headerEnd)
                return false;
            total = headerEnd + 4 + std::stoul(buffer.substr(at + 16));
        }
        if (buffer.size() >= total)
            return buffer.compare(0, 12, "HTTP/1.1 200") == 0;
    }
}

double percentile(std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct AttackCounts {
    std::atomic<long> connects{0};
    std::atomic<long> dropped{0};
    std::atomic<long long> bytes{0};
};

// Idle, slow and header-flooding clients until `stop`; every one the server
// drops comes back at once. Bounded by the stop time.
void attack(int port, int idle, int slow, int flooders, Clock::time_point stop, AttackCounts& counts)
{
    struct Client {
        int fd;
        in_addr_t from;
        int kind; // 0 idle, 1 slow, 2 flood
    };
    std::vector<Client> clients;
    const auto add = [&](in_addr_t from, int kind) {
        const int fd = connectTo(port, from, false);
        ++counts.connects;
        clients.push_back({fd, from, kind});
    };
    for (int i = 0; i < idle; ++i)
        add(loopbackAddress(10, i / 32), 0);
    for (int i = 0; i < slow; ++i)
        add(loopbackAddress(20, i / 32), 1);
    for (int i = 0; i < flooders; ++i)
        add(loopbackAddress(30, i), 2);
    const std::string head = "GET /api/lane/lane_3 HTTP/1.1\r\nX-Slow: ";
    const std::string flood(16384, 'a');
    std::vector<size_t> sent(clients.size(), 0);
    char sink[4096];
    while (Clock::now() < stop) {
        for (size_t i = 0; i < clients.size(); ++i) {
            Client& c = clients[i];
            bool closed = c.fd < 0;
            if (!closed) {
                const ssize_t n = ::recv(c.fd, sink, sizeof sink, MSG_DONTWAIT);
                closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
            }
            if (!closed && c.kind == 1) {
                const char byte = sent[i] < head.size() ? head[sent[i]] : 'a';
                const ssize_t n = ::send(c.fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n == 1)
                    ++sent[i];
                else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN)
                    closed = true;
            } else if (!closed && c.kind == 2) {
                const std::string& bytes = sent[i] == 0 ? head : flood;
                const ssize_t n = ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    sent[i] += size_t(n);
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN)
                    closed = true;
            }
            if (closed) {
                if (c.fd >= 0)
                    ::close(c.fd);
                ++counts.dropped;
                c.fd = connectTo(port, c.from, false);
                ++counts.connects;
                sent[i] = 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (const Client& c : clients)
        if (c.fd >= 0)
            ::close(c.fd);
}

bool closedByServer(int fd)
{
    char sink[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0)
            continue;
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
    }
}

// Clients that send a head past the cap and go on sending as fast as the
// server takes it after their 431; each comes back as soon as it is closed.
void floodAfterRefusal(int port, int flooders, int addressGroup, Clock::time_point stop, AttackCounts& counts)
{
    std::vector<int> fds;
    std::vector<in_addr_t> from;
    for (int i = 0; i < flooders; ++i) {
        from.push_back(loopbackAddress(addressGroup, i));
        fds.push_back(connectTo(port, from.back(), false));
        ++counts.connects;
    }
    const std::string flood = "GET /api/lane/lane_3 HTTP/1.1\r\nX-Flood: " + std::string(64 * 1024, 'a');
    while (Clock::now() < stop) {
        bool sentAny = false;
        for (size_t i = 0; i < fds.size(); ++i) {
            int& fd = fds[i];
            bool closed = fd < 0 || closedByServer(fd);
            if (!closed) {
                const ssize_t n = ::send(fd, flood.data(), flood.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    counts.bytes += n;
                    sentAny = true;
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) {
                    closed = true;
                }
            }
            if (closed) {
                if (fd >= 0)
                    ::close(fd);
                ++counts.dropped;
                fd = connectTo(port, from[i], false);
                ++counts.connects;
            }
        }
        if (!sentAny)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

// `clients` connections, `perAddress` from each loopback address of
// `subnet`; every `every` each one is given `poke` (false: it is gone), and
// one the server closed comes back at once.
void reconnectingClients(int port, int clients, int subnet, int perAddress, std::chrono::milliseconds every,
                         Clock::time_point stop, AttackCounts& counts, const std::function<bool(int)>& poke)
{
    std::vector<int> fds;
    std::vector<in_addr_t> from;
    for (int i = 0; i < clients; ++i) {
        from.push_back(loopbackAddress(subnet, i / perAddress));
        fds.push_back(connectTo(port, from.back(), false));
        ++counts.connects;
    }
    while (Clock::now() < stop) {
        for (size_t i = 0; i < fds.size(); ++i) {
            int& fd = fds[i];
            if (fd >= 0 && !closedByServer(fd) && poke(fd))
                continue;
            if (fd >= 0)
                ::close(fd);
            ++counts.dropped;
            fd = connectTo(port, from[i], false);
            ++counts.connects;
        }
        std::this_thread::sleep_for(every);
    }
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

// Clients that send one empty line every `every` and nothing else.
void crlfTrickles(int port, int clients, std::chrono::milliseconds every, Clock::time_point stop, AttackCounts& counts)
{
    reconnectingClients(port, clients, 50, 32, every, stop, counts, [](int fd) {
        return ::send(fd, "\r\n", 2, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0 || errno == EAGAIN || errno == EWOULDBLOCK
               || errno == ENOTCONN;
    });
}

// Connections to the LAN host that never send their hello, sixteen from
// each address (its cap).
void preHelloLan(int port, int connections, Clock::time_point stop, AttackCounts& counts)
{
    reconnectingClients(port, connections, 60, 16, std::chrono::milliseconds(100), stop, counts,
                        [](int) { return true; });
}

using Attack = std::function<void(Servers& server, Clock::time_point stop, AttackCounts& counts)>;

void runPollers(benchmark::State& state, int pollers, std::chrono::milliseconds interval, std::chrono::seconds duration,
                int neighbours = tvOnly, const Attack& attackWith = {})
{
    Servers server(neighbours);
    const std::string request = "GET /api/lane/lane_3 HTTP/1.1\r\nHost: 127.0.0.1\r\nCache-Control: no-cache\r\n\r\n";
    const bool underAttack = bool(attackWith);

    for (auto _ : state) {
        std::vector<std::vector<double>> samples(static_cast<size_t>(pollers));
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        // The timed polls begin once every television is connected and has
        // had its first answer: a television keeps its connection, so the
        // connect and first answer are not what it waits for every 1.5 s.
        // Timed from a fixed start instead, a thousand connects still under
        // way would overlap the first polls.
        std::atomic<int> connected{0};
        std::atomic<int> finished{0};
        std::promise<Clock::time_point> started;
        const std::shared_future<Clock::time_point> startAt = started.get_future().share();
        const auto connectBegin = Clock::now();
        for (int i = 0; i < pollers; ++i) {
            threads.emplace_back([&, i, startAt] {
                const int fd = connectTo(server.port(), loopbackAddress(100, i));
                std::string buffer;
                const bool ready = fd >= 0 && getOnce(fd, request, buffer);
                ++connected;
                if (!ready) {
                    ++failures;
                    if (fd >= 0)
                        ::close(fd);
                    ++finished;
                    return;
                }
                const auto start = startAt.get();
                const auto stop = start + duration;
                // Spread the first polls over one interval, as TVs switched on at random.
                auto next = start + (interval * i) / std::max(1, pollers);
                std::this_thread::sleep_until(next);
                while (Clock::now() < stop) {
                    const auto sent = Clock::now();
                    if (!getOnce(fd, request, buffer)) {
                        ++failures;
                        break;
                    }
                    samples[size_t(i)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (interval.count() > 0) {
                        next += interval;
                        std::this_thread::sleep_until(next);
                    }
                }
                ::close(fd);
                ++finished;
            });
        }
        // This thread serves: it turns its loop while it waits.
        while (connected.load() < pollers)
            turnLoopFor(std::chrono::milliseconds(1));
        const double connectSeconds = std::chrono::duration<double>(Clock::now() - connectBegin).count();
        const auto start = Clock::now() + std::chrono::milliseconds(100);
        const auto stop = start + duration;
        started.set_value(start);
        // The televisions are connected before the attack begins.
        const double rssBefore = residentMegabytes();
        AttackCounts counts;
        std::thread attacker;
        while (Clock::now() < start)
            turnLoopFor(std::chrono::milliseconds(1));
        server.appBusy().reset();
        server.netBusy().reset();
        std::atomic<bool> attackOver{!underAttack};
        if (underAttack)
            attacker = std::thread([&] {
                attackWith(server, stop, counts);
                attackOver = true;
            });
        const int buildsBefore = server.laneAnswerBuilds();
        const int ballsBefore = server.ballsRecorded();
        server.startBalls();
        double rssPeak = rssBefore;
        int connectionsPeak = 0;
        int lanPeak = 0;
        while (Clock::now() < stop) {
            turnLoopFor(std::chrono::milliseconds(500));
            rssPeak = std::max(rssPeak, residentMegabytes());
            if (underAttack)
                connectionsPeak = std::max(connectionsPeak, server.openConnections());
            if (neighbours & withLanHost)
                lanPeak = std::max(lanPeak, server.lanSockets());
        }
        server.stopBalls();
        while (finished.load() < pollers || !attackOver.load())
            turnLoopFor(std::chrono::milliseconds(1));
        for (std::thread& t : threads)
            t.join();
        if (attacker.joinable())
            attacker.join();
        state.counters["balls"] = server.ballsRecorded() - ballsBefore;
        state.counters["lane_builds"] = server.laneAnswerBuilds() - buildsBefore;
        if (underAttack) {
            state.counters["rss_growth_mb"] = rssPeak - rssBefore;
            state.counters["server_conns_peak"] = connectionsPeak;
            state.counters["attack_connects"] = double(counts.connects.load());
            state.counters["attack_dropped"] = double(counts.dropped.load());
            if (counts.bytes.load() > 0)
                state.counters["attack_sent_mb"] = double(counts.bytes.load()) / (1024.0 * 1024.0);
            if (neighbours & withLanHost)
                state.counters["lan_pending_peak"] = lanPeak;
        }
        state.counters["net_busy_max_ms"] = server.netBusy().busyMs();
        state.counters["net_stall_max_ms"] = server.netBusy().stallMs();
        state.counters["app_busy_max_ms"] = server.appBusy().busyMs();
        state.counters["app_stall_max_ms"] = server.appBusy().stallMs();

        std::vector<double> all;
        for (const auto& s : samples)
            all.insert(all.end(), s.begin(), s.end());
        std::sort(all.begin(), all.end());
        // Every television connecting at once (a server restart, say).
        state.counters["connect_all_ms"] = connectSeconds * 1000;
        state.counters["requests"] = double(all.size());
        state.counters["failures"] = failures.load();
        state.counters["p50_ms"] = percentile(all, 0.50);
        state.counters["p99_ms"] = percentile(all, 0.99);
        state.counters["max_ms"] = all.empty() ? 0 : all.back();
        state.counters["req_per_s"] = benchmark::Counter(double(all.size()), benchmark::Counter::kIsRate);
        state.SetIterationTime(std::chrono::duration<double>(duration).count());
    }
}
void BM_LaneJsonPollers(benchmark::State& state)
{
    const auto interval = std::chrono::milliseconds(state.range(1));
    // Bounded: a fixed wall time per run, then every poller stops by itself.
    const auto duration = interval.count() >= 1000 ? std::chrono::seconds(9) : std::chrono::seconds(3);
    runPollers(state, int(state.range(0)), interval, duration);
}

constexpr auto attackPace = std::chrono::milliseconds(100);
constexpr auto attackTime = std::chrono::seconds(9);

void BM_LaneJsonPollersUnderAttack(benchmark::State& state)
{
    const int idle = int(state.range(0)), slow = int(state.range(1)), flooders = int(state.range(2));
    runPollers(state, 100, attackPace, attackTime, tvOnly,
               [=](Servers& server, Clock::time_point stop, AttackCounts& counts) {
                   attack(server.port(), idle, slow, flooders, stop, counts);
               });
}

void BM_PollersBesideFloodAfterRefusal(benchmark::State& state)
{
    const int flooders = int(state.range(0));
    runPollers(state, 100, attackPace, attackTime, tvOnly,
               [=](Servers& server, Clock::time_point stop, AttackCounts& counts) {
                   floodAfterRefusal(server.port(), flooders, 30, stop, counts);
               });
}

void BM_PollersBesideCrlfTrickles(benchmark::State& state)
{
    const int clients = int(state.range(0));
    const auto every = std::chrono::milliseconds(state.range(1));
    // Past the 10 s request limit, so that the trickles are seen closed.
    runPollers(state, 100, attackPace, std::chrono::seconds(12), tvOnly,
               [=](Servers& server, Clock::time_point stop, AttackCounts& counts) {
                   crlfTrickles(server.port(), clients, every, stop, counts);
               });
}

void BM_PollersBesideProvisioningFlood(benchmark::State& state)
{
    const int flooders = int(state.range(0));
    runPollers(state, 100, attackPace, attackTime, withProvisioning,
               [=](Servers& server, Clock::time_point stop, AttackCounts& counts) {
                   floodAfterRefusal(server.provisioningPort(), flooders, 70, stop, counts);
               });
}

void BM_PollersBesidePreHelloLan(benchmark::State& state)
{
    const int connections = int(state.range(0));
    runPollers(state, 100, attackPace, attackTime, withLanHost,
               [=](Servers& server, Clock::time_point stop, AttackCounts& counts) {
                   preHelloLan(server.lanPort(), connections, stop, counts);
               });
}

BENCHMARK(BM_LaneJsonPollers)
    ->Args({100, 1500})
    ->Args({100, 100})
    ->Args({100, 0})
    ->Args({1000, 1500})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaneJsonPollersUnderAttack)
    ->Args({1000, 500, 10})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollersBesideFloodAfterRefusal)
    ->Arg(1)
    ->Arg(10)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollersBesideCrlfTrickles)
    ->Args({50, 3000})
    ->Args({500, 100})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollersBesideProvisioningFlood)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollersBesidePreHelloLan)->Arg(1500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
