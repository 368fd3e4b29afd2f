// Lane JSON under load: 100 televisions polling one lane of the TV display
// server on 127.0.0.1 over keep-alive connections. The server runs on an
// event-loop thread of its own (in the app it shares the UI thread's loop);
// each poller is a thread with a plain blocking socket.
// Reports per-request latency percentiles (p50/p99/max, milliseconds) of the
// polls made once every television is connected, and connect_all_ms: how long
// all of them took to connect and get a first answer at once (the clients'
// own thread start-up included).
//
//   BM_LaneJsonPollers/100/1500  real pacing: every TV polls every 1.5 s
//   BM_LaneJsonPollers/100/100   15x the real load
//   BM_LaneJsonPollers/100/0     back-to-back: 100 requests always in flight
//   BM_LaneJsonPollers/1000/1500 a thousand televisions at the real pace
//   BM_LaneJsonPollersUnderAttack 100 TVs at 15x pace while 1,000 idle
//                                connections, 500 slow clients and 10 clients
//                                sending endless headers press on the server;
//                                also reports the process's memory growth and
//                                the server's open connections.
// Every television connects from its own loopback address (127.0.x.y), as
// TVs on a club network do; the attackers from addresses of their own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <latch>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "data/servers/tv_display_server.h"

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

// The server on its own thread with its own event loop.
class ServerThread {
public:
    ServerThread()
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                const LaneDisplayState lane = benchLane();
                TvDisplayServerCallbacks callbacks;
                callbacks.activeLaneStates = [lane] { return QList<LaneDisplayState>{lane}; };
                callbacks.laneStateById = [lane](const QString& id) -> std::optional<LaneDisplayState> {
                    return id == lane.laneId ? std::optional<LaneDisplayState>(lane) : std::nullopt;
                };
                callbacks.brandingSettings = [] { return ClubBrandingSettings::defaults(); };
                callbacks.preferBannerForIdleDisplay = [] { return false; };
                // A lane being scored plays no ads: the store answers none.
                callbacks.adsForLane = [](std::optional<LaneDisplayState>, QString) -> QCoro::Task<std::optional<Json>> {
                    co_return std::nullopt;
                };
                TvDisplayServerOptions options;
                options.bindAddress = QHostAddress(QHostAddress::LocalHost);
                m_server = new TvDisplayServer(0, QStringLiteral("127.0.0.1"), callbacks, options);
                // With a fixed host, initialize completes without waiting.
                QCoro::Task<> start = m_server->initialize();
                Q_UNUSED(start);
                m_port = m_server->port();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(&m_anchor, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    int port() const { return m_port; }
    int openConnections()
    {
        int count = 0;
        QMetaObject::invokeMethod(
            &m_anchor, [this, &count] { count = m_server->openConnections(); }, Qt::BlockingQueuedConnection);
        return count;
    }

private:
    QThread m_thread;
    QObject m_anchor;
    TvDisplayServer* m_server = nullptr;
    int m_port = 0;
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
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && (blocking || errno != EINPROGRESS)) {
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

void runPollers(benchmark::State& state, int pollers, std::chrono::milliseconds interval,
                std::chrono::seconds duration, int idle, int slow, int flooders)
{
    ServerThread server;
    const std::string request = "GET /api/lane/lane_3 HTTP/1.1\r\nHost: 127.0.0.1\r\nCache-Control: no-cache\r\n\r\n";
    const bool underAttack = idle + slow + flooders > 0;

    for (auto _ : state) {
        std::vector<std::vector<double>> samples(static_cast<size_t>(pollers));
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        // The timed polls begin once every television is connected and has
        // had its first answer: a television keeps its connection, so the
        // connect and first answer are not what it waits for every 1.5 s.
        // Timed from a fixed start instead, a thousand connects still under
        // way would overlap the first polls.
        std::latch connected(pollers);
        std::promise<Clock::time_point> started;
        const std::shared_future<Clock::time_point> startAt = started.get_future().share();
        const auto connectBegin = Clock::now();
        for (int i = 0; i < pollers; ++i) {
            threads.emplace_back([&, i, startAt] {
                const int fd = connectTo(server.port(), loopbackAddress(100, i));
                std::string buffer;
                const bool ready = fd >= 0 && getOnce(fd, request, buffer);
                connected.count_down();
                if (!ready) {
                    ++failures;
                    if (fd >= 0)
                        ::close(fd);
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
                    samples[size_t(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (interval.count() > 0) {
                        next += interval;
                        std::this_thread::sleep_until(next);
                    }
                }
                ::close(fd);
            });
        }
        connected.wait();
        const double connectSeconds = std::chrono::duration<double>(Clock::now() - connectBegin).count();
        const auto start = Clock::now() + std::chrono::milliseconds(100);
        const auto stop = start + duration;
        started.set_value(start);
        // The televisions are connected before the attack begins.
        const double rssBefore = residentMegabytes();
        AttackCounts counts;
        std::thread attacker;
        if (underAttack) {
            std::this_thread::sleep_until(start);
            attacker = std::thread([&] { attack(server.port(), idle, slow, flooders, stop, counts); });
        }
        double rssPeak = rssBefore;
        int connectionsPeak = 0;
        while (Clock::now() < stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            rssPeak = std::max(rssPeak, residentMegabytes());
            if (underAttack)
                connectionsPeak = std::max(connectionsPeak, server.openConnections());
        }
        for (std::thread& t : threads)
            t.join();
        if (attacker.joinable())
            attacker.join();
        if (underAttack) {
            state.counters["rss_growth_mb"] = rssPeak - rssBefore;
            state.counters["server_conns_peak"] = connectionsPeak;
            state.counters["attack_connects"] = double(counts.connects.load());
            state.counters["attack_dropped"] = double(counts.dropped.load());
        }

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
        state.counters["req_per_s"] =
            benchmark::Counter(double(all.size()), benchmark::Counter::kIsRate);
        state.SetIterationTime(std::chrono::duration<double>(duration).count());
    }
}
void BM_LaneJsonPollers(benchmark::State& state)
{
    const auto interval = std::chrono::milliseconds(state.range(1));
    // Bounded: a fixed wall time per run, then every poller stops by itself.
    const auto duration = interval.count() >= 1000 ? std::chrono::seconds(9) : std::chrono::seconds(3);
    runPollers(state, int(state.range(0)), interval, duration, 0, 0, 0);
}

void BM_LaneJsonPollersUnderAttack(benchmark::State& state)
{
    auto env=[](const char*n,int d){const char*v=getenv(n);return v?atoi(v):d;};
    runPollers(state, 100, std::chrono::milliseconds(100), std::chrono::seconds(9), env("IDLE",1000), env("SLOW",500), env("FLOOD",10));
}

BENCHMARK(BM_LaneJsonPollers)
    ->Args({100, 1500})
    ->Args({100, 100})
    ->Args({100, 0})
    ->Args({1000, 1500})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaneJsonPollersUnderAttack)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
