// The HTTP layer under the TV and provisioning servers, driven by raw sockets
// on 127.0.0.x: capped heads and bodies, timeouts, connection caps, close
// semantics and malformed requests.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "data/servers/http_listener.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

struct Answer {
    int status = 0;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// A client that writes raw bytes and reads raw answers.
class RawClient {
public:
    explicit RawClient(quint16 port, const char* from = "127.0.0.1")
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        QObject::connect(&socket, &QTcpSocket::errorOccurred, [this] {
            received += socket.readAll();
            closed = true;
        });
        socket.bind(QHostAddress(QString::fromLatin1(from)), 0);
        socket.connectToHost(QHostAddress::LocalHost, port);
        waitFor([this] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, 3000);
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Runs the event loop until `done` holds or the time is up.
    static bool waitFor(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
    QList<Answer> answers() const
    {
        QList<Answer> out;
        QByteArray rest = received;
        while (true) {
            const qsizetype end = rest.indexOf("\r\n\r\n");
            if (end < 0)
                return out;
            const QList<QByteArray> lines = rest.left(end).split('\n');
            Answer a;
            a.status = lines.value(0).split(' ').value(1).toInt();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                a.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            const qsizetype length = a.headers.value("content-length", "0").toLongLong();
            if (rest.size() - end - 4 < length)
                return out;
            a.body = rest.mid(end + 4, length);
            rest = rest.mid(end + 4 + length);
            out.append(a);
        }
    }
    QList<Answer> waitAnswers(int count, int ms = 3000)
    {
        waitFor([&] { return answers().size() >= count || closed; }, ms);
        return answers();
    }
    bool waitClosed(int ms = 3000)
    {
        return waitFor([this] { return closed; }, ms);
    }

    QTcpSocket socket;
    QByteArray received;
    bool closed = false;
};

class HttpListenerTest : public ::testing::Test {
protected:
    void start(HttpLimits limits = {})
    {
        listener = std::make_unique<HttpListener>(limits, [this](const HttpRequest& r, const HttpResponder& reply) {
            ++handled;
            if (r.path == QLatin1String("/big")) {
                reply.send(HttpResponse::text(200, QByteArray(1024 * 1024, 'b')));
                return;
            }
            if (r.path == QLatin1String("/later")) {
                QTimer::singleShot(30, [reply] { reply.send(HttpResponse::text(200, "late")); });
                return;
            }
            reply.send(HttpResponse::text(200, r.method + ' ' + r.path.toLatin1() + '?' + r.query
                                                   + " e=" + r.queryValue(QStringLiteral("e")).toLatin1()));
        });
        port = listener->listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }
    static QByteArray get(const QByteArray& target, const QByteArray& extra = {})
    {
        return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n";
    }

    std::unique_ptr<HttpListener> listener;
    quint16 port = 0;
    int handled = 0;
};

TEST_F(HttpListenerTest, KeepAliveAnswersPipelinedRequestsInOrder)
{
    start();
    RawClient client(port);
    client.send(get("/a?e=1") + get("/later") + "\r\n" + get("http://host:1/b%20c?x"));
    const QList<Answer> answers = client.waitAnswers(3);
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0].body, "GET /a?e=1 e=1");
    EXPECT_EQ(answers[1].body, "late");
    EXPECT_EQ(answers[2].body, "GET /b%20c?x e=");
    EXPECT_FALSE(answers[0].headers.contains("connection"));
    EXPECT_FALSE(client.closed);
    client.send(get("/again"));
    EXPECT_EQ(client.waitAnswers(4).value(3).body, "GET /again? e=");
    EXPECT_EQ(listener->connectionCount(), 1);
}

TEST_F(HttpListenerTest, ConnectionCloseAndHttp10CloseAfterTheAnswer)
{
    start();
    const QByteArray requests[] = {
        get("/x", "Connection: close\r\n"),
        get("/x", "Connection: Keep-Alive, CLOSE\r\n"),
        "GET /x HTTP/1.0\r\n\r\n",
    };
    for (const QByteArray& request : requests) {
        RawClient client(port);
        client.send(request);
        ASSERT_TRUE(client.waitClosed()) << request.toStdString();
        const QList<Answer> answers = client.answers();
        ASSERT_EQ(answers.size(), 1) << request.toStdString();
        EXPECT_EQ(answers[0].status, 200);
        EXPECT_EQ(answers[0].headers.value("connection"), "close");
    }
}

TEST_F(HttpListenerTest, OversizedHeadsAndBodiesAreRefusedAndClosed)
{
    start({.maxHeadBytes = 4096, .maxBodyBytes = 1024});
    {
        // An endless header: refused once past the cap, whatever follows.
        RawClient client(port);
        client.send("GET / HTTP/1.1\r\nX-Long: ");
        for (int i = 0; i < 64 && !client.closed; ++i) {
            client.send(QByteArray(1024, 'a'));
            RawClient::waitFor([] { return false; }, 2);
        }
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(client.answers().value(0).status, 431);
    }
    {
        RawClient client(port);
        client.send(get("/", "X-Long: " + QByteArray(5000, 'a') + "\r\n"));
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(client.answers().value(0).status, 431);
    }
    {
        RawClient client(port);
        client.send(get("/", "Content-Length: 10000000\r\n"));
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(client.answers().value(0).status, 413);
    }
    {
        // A body within the cap is read and the connection goes on.
        RawClient client(port);
        client.send(get("/body", "Content-Length: 5\r\n") + "hello" + get("/next"));
        const QList<Answer> answers = client.waitAnswers(2);
        ASSERT_EQ(answers.size(), 2);
        EXPECT_EQ(answers[1].body, "GET /next? e=");
        // The refused connections are gone; this one stays.
        EXPECT_TRUE(RawClient::waitFor([this] { return listener->connectionCount() == 1; }, 3000));
    }
    EXPECT_EQ(handled, 2);
}

TEST_F(HttpListenerTest, RefusedClientThatKeepsSendingIsClosedAtOnceAndNotRead)
{
    start({.maxHeadBytes = 4096, .maxBodyBytes = 1024});
    // A plain socket on a thread of its own sends a head past the cap and
    // then keeps sending, as fast as the server lets it, until its writes
    // fail or it has sent far more than any socket buffers hold (a server
    // that reads on lets it get there in a few seconds).
    constexpr qint64 flood = qint64(1) << 30;
    std::atomic<bool> done{false};
    qint64 sentBytes = 0;
    qint64 msUntilRefused = -1;
    QByteArray received;
    std::thread flooder([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
            const timeval wait{0, 20'000};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            const QByteArray chunk = "GET / HTTP/1.1\r\nX-Long: " + QByteArray(64 * 1024, 'a');
            const auto begin = std::chrono::steady_clock::now();
            while (sentBytes < flood && std::chrono::steady_clock::now() - begin < 60s) {
                const ssize_t n = ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
                if (n > 0)
                    sentBytes += n;
                char in[4096];
                ssize_t got;
                while ((got = ::recv(fd, in, sizeof in, MSG_DONTWAIT)) > 0)
                    received.append(in, got);
                if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || got == 0
                    || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    msUntilRefused =
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin)
                            .count();
                    break;
                }
            }
        }
        ::close(fd);
        done = true;
    });
    RawClient::waitFor([&] { return done.load(); }, 65000);
    flooder.join();
    EXPECT_TRUE(received.startsWith("HTTP/1.1 431 ")) << received.left(200).toStdString();
    // Closed right after its answer: the client's writes fail long before
    // a linger would end, having put no more in flight than the sockets'
    // buffers hold.
    EXPECT_GE(msUntilRefused, 0);
    EXPECT_LT(msUntilRefused, 1500);
    EXPECT_LT(sentBytes, flood);
    // The network thread counts the connection out just after it closes it.
    EXPECT_TRUE(RawClient::waitFor([this] { return listener->connectionCount() == 0; }, 1000));
    EXPECT_EQ(handled, 0);
}

TEST_F(HttpListenerTest, EmptyLinesStartTheRequestClockSoATrickleIsClosed)
{
    // One empty line every 40 ms is never idle; it is a request that never
    // ends, answered 408 at the request limit, well before the idle limit.
    start({.idleTimeout = 5s, .requestTimeout = 300ms});
    RawClient trickle(port);
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&trickle] { trickle.send("\r\n"); });
    trickle.send("\r\n");
    drip.start(40);
    EXPECT_TRUE(trickle.waitClosed(2500));
    drip.stop();
    EXPECT_EQ(trickle.answers().value(0).status, 408);

    // Empty lines before a request are still allowed.
    RawClient client(port);
    client.send("\r\n\r\n" + get("/after-blank-lines"));
    EXPECT_EQ(client.waitAnswers(1).value(0).body, "GET /after-blank-lines? e=");
}

TEST_F(HttpListenerTest, MalformedRequestsAreRefused)
{
    start();
    const std::pair<QByteArray, int> cases[] = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET /\r\n\r\n", 400},
        {"GET  / HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET / FTP/1.1\r\n\r\n", 400},
        {"GET nopath HTTP/1.1\r\n\r\n", 400},
        {get("/", "No colon here\r\n"), 400},
        {get("/", "Name : value\r\n"), 400},
        {get("/", "X-A: 1\r\n folded\r\n"), 400},
        {get("/", "Content-Length: 12abc\r\n"), 400},
        {get("/", "Content-Length: -1\r\n"), 400},
        {get("/", "Content-Length: 1\r\nContent-Length: 2\r\n"), 400},
        {get("/", "Transfer-Encoding: chunked\r\n"), 501},
        {get("/", "X-A: a" + QByteArray(1, '\0') + "b\r\n"), 400},
        // A lone CR in a value, at its end too, where trimming would hide it.
        {get("/", "X-A: a\rb\r\n"), 400},
        {get("/", "X-A: v\r\r\n"), 400},
        // HTTP/1.1 needs exactly one Host.
        {"GET / HTTP/1.1\r\nAccept: */*\r\n\r\n", 400},
        {get("/", "HOST: y\r\n"), 400},
    };
    for (const auto& [request, status] : cases) {
        RawClient client(port);
        client.send(request);
        ASSERT_TRUE(client.waitClosed()) << request.toStdString();
        EXPECT_EQ(client.answers().value(0).status, status) << request.toStdString();
    }
    EXPECT_EQ(handled, 0);
}

TEST_F(HttpListenerTest, MethodsOtherThanGetAndHeadAre405AndHeadHasNoBody)
{
    start();
    RawClient client(port);
    client.send("POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhiDELETE /x HTTP/1.1\r\nHost: x\r\n\r\n"
                + get("/y"));
    const QList<Answer> answers = client.waitAnswers(3);
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0].status, 405);
    EXPECT_EQ(answers[0].headers.value("allow"), "GET, HEAD");
    EXPECT_EQ(answers[1].status, 405);
    EXPECT_EQ(answers[2].body, "GET /y? e=");
    EXPECT_EQ(handled, 1);

    // HEAD: the length of what GET would send, and no body.
    RawClient head(port);
    head.send("HEAD /x HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(head.waitClosed());
    EXPECT_TRUE(head.received.startsWith("HTTP/1.1 200 OK\r\n")) << head.received.toStdString();
    EXPECT_TRUE(head.received.contains("\r\nContent-Length: 11\r\n")) << head.received.toStdString();
    EXPECT_TRUE(head.received.endsWith("\r\n\r\n")) << head.received.toStdString();
    EXPECT_EQ(handled, 2);
}

TEST_F(HttpListenerTest, ClientThatEndsItsSideAfterTheRequestStillGetsTheWholeAnswer)
{
    start();
    // A short answer goes out at once; a megabyte is still being written
    // when the client's end arrives.
    const std::pair<QByteArray, qsizetype> cases[] = {{"/hello", 14}, {"/big", 1024 * 1024}};
    for (const auto& [path, length] : cases) {
        RawClient client(port);
        client.send(get(path));
        ::shutdown(int(client.socket.socketDescriptor()), SHUT_WR);
        ASSERT_TRUE(client.waitClosed(5000)) << path.toStdString();
        const QList<Answer> answers = client.answers();
        ASSERT_EQ(answers.size(), 1) << path.toStdString();
        EXPECT_EQ(answers[0].status, 200);
        EXPECT_EQ(answers[0].body.size(), length) << path.toStdString();
    }
    EXPECT_TRUE(RawClient::waitFor([this] { return listener->connectionCount() == 0; }, 2000));
}

TEST_F(HttpListenerTest, HundredsOfKeptAliveConnectionsAreAllServedAndLetGo)
{
    start({.maxConnections = 1024, .maxConnectionsPerAddress = 1024});
    // 300, or as many as this process's open-file limit lets both ends of
    // and the listener take (a quarter of the limit, raised as far as it goes).
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    const int clients = int(std::min<rlim_t>({300, files.rlim_cur / 4, (files.rlim_cur - 64) / 2})) / 2 * 2;
    ASSERT_GE(clients, 2);
    std::vector<std::unique_ptr<RawClient>> room;
    for (int i = 0; i < clients; ++i)
        room.push_back(std::make_unique<RawClient>(port, i % 2 ? "127.0.0.2" : "127.0.0.3"));
    for (int round = 1; round <= 2; ++round) {
        for (auto& client : room)
            client->send(get("/poll"));
        ASSERT_TRUE(RawClient::waitFor(
            [&] {
                return std::all_of(room.begin(), room.end(),
                                   [&](const auto& c) { return c->answers().size() >= round; });
            },
            10000))
            << "round " << round;
    }
    EXPECT_EQ(listener->connectionCount(), clients);
    // Half of them leave; the others are still served.
    for (size_t i = 0; i < room.size(); i += 2)
        room[i]->socket.abort();
    EXPECT_TRUE(RawClient::waitFor([&] { return listener->connectionCount() == clients / 2; }, 3000));
    room[1]->send(get("/after"));
    EXPECT_EQ(room[1]->waitAnswers(3).value(2).body, "GET /after? e=");
}

TEST_F(HttpListenerTest, ClientThatReadsNoAnswersIsNotAnsweredAheadWithoutLimit)
{
    start();
    // Pipelined requests for big answers, none of them read: the kernel's
    // buffers take a few answers, the rest wait unread.
    QTcpSocket greedy;
    greedy.setReadBufferSize(1024);
    greedy.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(greedy.waitForConnected(3000));
    QByteArray requests;
    for (int i = 0; i < 100; ++i)
        requests += get("/big");
    greedy.write(requests);
    RawClient::waitFor([] { return false; }, 1500);
    EXPECT_LT(handled, 40);
    // Reading resumes the answers.
    const int before = handled;
    QObject::connect(&greedy, &QTcpSocket::readyRead, [&greedy] { greedy.readAll(); });
    greedy.setReadBufferSize(0);
    greedy.readAll();
    RawClient::waitFor([&] { return handled >= before + 10; }, 5000);
    EXPECT_GE(handled, before + 10);
}

TEST_F(HttpListenerTest, IdleAndSlowClientsAreDropped)
{
    // Waits end when what they wait for holds; this long only on a very busy machine.
    constexpr int busyMs = 30000;
    start({.idleTimeout = 150ms, .requestTimeout = 1h});
    RawClient idle(port);
    RawClient kept(port);
    kept.send(get("/first"));
    ASSERT_EQ(kept.waitAnswers(1).size(), 1);
    EXPECT_TRUE(idle.waitClosed(busyMs));
    EXPECT_TRUE(kept.waitClosed(busyMs)); // idle after its answer
    EXPECT_EQ(idle.received, QByteArray());

    // A slow client: its request never ends, however often a byte comes. The
    // idle limit is out of reach here, so a late timer of this test cannot
    // make the client look idle before its first byte is read.
    start({.idleTimeout = 1h, .requestTimeout = 400ms});
    RawClient slow(port);
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&slow] { slow.send("a"); });
    slow.send("GET /");
    drip.start(40);
    EXPECT_TRUE(slow.waitClosed(busyMs));
    EXPECT_EQ(slow.answers().value(0).status, 408);
    EXPECT_TRUE(RawClient::waitFor([this] { return listener->connectionCount() == 0; }, busyMs));
}

TEST_F(HttpListenerTest, ConnectionCapsRefuseTheSurplusAtOnceAndKeepTheConnected)
{
    start({.maxConnections = 5, .maxConnectionsPerAddress = 3});
    std::vector<std::unique_ptr<RawClient>> first;
    for (int i = 0; i < 3; ++i) {
        first.push_back(std::make_unique<RawClient>(port, "127.0.0.2"));
        first.back()->send(get("/hello"));
        ASSERT_EQ(first.back()->waitAnswers(1).size(), 1);
    }
    RawClient surplus(port, "127.0.0.2");
    ASSERT_TRUE(surplus.waitClosed(1000));
    EXPECT_EQ(surplus.answers().value(0).status, 503);

    RawClient other1(port, "127.0.0.3");
    RawClient other2(port, "127.0.0.3");
    other1.send(get("/a"));
    other2.send(get("/b"));
    ASSERT_EQ(other1.waitAnswers(1).size(), 1);
    ASSERT_EQ(other2.waitAnswers(1).size(), 1);
    RawClient overTotal(port, "127.0.0.4");
    ASSERT_TRUE(overTotal.waitClosed(1000));
    EXPECT_EQ(overTotal.answers().value(0).status, 503);

    // The connected clients are still served.
    first[0]->send(get("/again"));
    EXPECT_EQ(first[0]->waitAnswers(2).value(1).body, "GET /again? e=");
    // A place that frees up is taken again.
    first[1]->socket.disconnectFromHost();
    EXPECT_TRUE(RawClient::waitFor([this] { return listener->connectionCount() == 4; }, 2000));
    RawClient later(port, "127.0.0.4");
    later.send(get("/late-comer"));
    EXPECT_EQ(later.waitAnswers(1).value(0).status, 200);
}

TEST_F(HttpListenerTest, CloseDropsConnectionsAndLateAnswersGoNowhere)
{
    start();
    RawClient client(port);
    client.send(get("/later"));
    RawClient::waitFor([this] { return handled == 1; }, 2000);
    listener->close();
    EXPECT_FALSE(listener->isListening());
    EXPECT_TRUE(client.waitClosed(2000));
    RawClient::waitFor([] { return false; }, 80); // the late answer fires into nothing
    EXPECT_EQ(client.received, QByteArray());
}

} // namespace
