// The tablet's fetch of its provisioning package, over real HTTP on
// 127.0.0.1: against the provisioning server itself, and against a raw
// server that answers what a wrong or hostile address might.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "data/lan_test_support.h"
#include "data/servers/provisioning_client.h"
#include "data/servers/provisioning_server.h"
#include "firebase_test_support.h"

using namespace velmora;
using velmora::testing::run;

namespace {

// Answers every connection with `head` and then `bodyBytes` bytes of 'x',
// written in pieces as the socket drains.
class RawHttpServer {
public:
    RawHttpServer(QByteArray head, qint64 bodyBytes) : m_head(std::move(head)), m_bodyBytes(bodyBytes)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // How much of the body the server got to write before the client left.
    qint64 written() const { return m_written; }

private:
    void serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The request is read and ignored; the answer goes out at once.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        socket->write(m_head);
        auto refill = [this, socket] {
            constexpr qint64 piece = 64 * 1024;
            while (m_written < m_bodyBytes && socket->bytesToWrite() < 4 * piece
                   && socket->state() == QAbstractSocket::ConnectedState) {
                const qint64 n = std::min(piece, m_bodyBytes - m_written);
                socket->write(QByteArray(n, 'x'));
                m_written += n;
            }
            if (m_written >= m_bodyBytes && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, refill);
        refill();
    }

    QTcpServer m_server;
    QByteArray m_head;
    qint64 m_bodyBytes;
    qint64 m_written = 0;
};

ProvisioningFetchFailure failureOf(QCoro::Task<QString> task)
{
    try {
        run(std::move(task));
    } catch (const ProvisioningFetchError& error) {
        return error.failure();
    }
    ADD_FAILURE() << "the fetch did not fail";
    return ProvisioningFetchFailure::connectionFailed;
}

} // namespace

TEST(ProvisioningClient, FetchesAndOpensThePackageByCode)
{
    const QString package = QStringLiteral(R"({"type":"velmora_device_package","clubName":"Kegelclub Süd"})");
    ProvisioningServerOptions options;
    options.bindAddress = QHostAddress::LocalHost;
    options.port = 0;
    options.loadAddresses = []() -> QCoro::Task<QStringList> { co_return QStringList{QStringLiteral("10.0.0.7")}; };
    ProvisioningServer server(package, std::nullopt, options);
    run(server.start());
    const QString code = server.displayCode().value().remove(QLatin1Char(' '));

    EXPECT_EQ(run(fetchPackageByCode(QStringLiteral("127.0.0.1"), code, {.port = server.port()})), package);
    // Handed out once: the next fetch hears that it is gone.
    EXPECT_EQ(failureOf(fetchPackageByCode(QStringLiteral("127.0.0.1"), code, {.port = server.port()})),
              ProvisioningFetchFailure::alreadyUsed);
}

TEST(ProvisioningClient, StatusesAndRefusedConnectionsNameTheirFailure)
{
    const struct {
        QByteArray head;
        ProvisioningFetchFailure failure;
    } cases[] = {
        {"HTTP/1.1 410 Gone\r\nContent-Length: 24\r\n\r\nPackage already claimed.",
         ProvisioningFetchFailure::alreadyUsed},
        {"HTTP/1.1 429 Too Many Requests\r\nContent-Length: 0\r\n\r\n", ProvisioningFetchFailure::tooManyTries},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", ProvisioningFetchFailure::noMatch},
        {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", ProvisioningFetchFailure::noMatch},
    };
    for (const auto& c : cases) {
        RawHttpServer server(c.head, 0);
        EXPECT_EQ(failureOf(fetchProvisioningPackage(QStringLiteral("127.0.0.1"), QStringLiteral("/code/123456"),
                                                     {.port = server.port()})),
                  c.failure)
            << c.head.constData();
    }
    // Nothing listens, nor can while the port is held unlistened.
    const lantest::RefusingPort closed;
    EXPECT_EQ(
        failureOf(fetchProvisioningPackage(QStringLiteral("127.0.0.1"), QStringLiteral("/"), {.port = closed.port()})),
        ProvisioningFetchFailure::unreachable);
}

TEST(ProvisioningClient, SilentServersAndForeignAnswersNameTheirFailure)
{
    // Connected, but no answer begins within the transfer limit.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    EXPECT_EQ(failureOf(fetchProvisioningPackage(
                  QStringLiteral("127.0.0.1"), QStringLiteral("/code/123456"),
                  {.port = silent.serverPort(), .transferTimeout = std::chrono::milliseconds(300)})),
              ProvisioningFetchFailure::timedOut);

    // A listener whose accept queue is full drops further connection
    // attempts, so the connection is never set up: the connect limit.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const quint16 fullPort = ntohs(address.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 2; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, fullPort);
        fillers.back()->waitForConnected(2000);
    }
    EXPECT_EQ(failureOf(fetchProvisioningPackage(QStringLiteral("127.0.0.1"), QStringLiteral("/code/123456"),
                                                 {.port = fullPort,
                                                  .connectTimeout = std::chrono::milliseconds(300),
                                                  .transferTimeout = std::chrono::milliseconds(20000)})),
              ProvisioningFetchFailure::unreachable);
    fillers.clear();
    ::close(listener);

    // A 200 whose body was not sealed with the typed code reads as a code
    // that did not match.
    RawHttpServer foreign("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n", 7);
    EXPECT_EQ(
        failureOf(fetchPackageByCode(QStringLiteral("127.0.0.1"), QStringLiteral("123456"), {.port = foreign.port()})),
        ProvisioningFetchFailure::noMatch);
}

TEST(ProvisioningClient, AnAnswerOverTheLimitIsRefusedBeforeItIsRead)
{
    constexpr qint64 limit = 64 * 1024;
    // Far more than any socket buffers hold, so a server that wrote it all
    // met a client that read it all; a client that stops at its limit lets
    // the server write no more than the buffers between them take.
    constexpr qint64 sent = qint64(1) << 30;
    // Announced too large, and too large without any length (read until the
    // connection closes).
    const QByteArray heads[] = {
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(sent) + "\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n",
    };
    for (const QByteArray& head : heads) {
        RawHttpServer server(head, sent);
        EXPECT_EQ(failureOf(fetchProvisioningPackage(QStringLiteral("127.0.0.1"), QStringLiteral("/code/123456"),
                                                     {.port = server.port(), .maxAnswerBytes = limit})),
                  ProvisioningFetchFailure::tooLarge)
            << head.constData();
        // The client left long before the whole body was sent.
        EXPECT_LT(server.written(), sent / 2);
    }

    // At the limit the answer is still read.
    RawHttpServer fits("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(limit) + "\r\n\r\n", limit);
    EXPECT_EQ(run(fetchProvisioningPackage(QStringLiteral("127.0.0.1"), QStringLiteral("/"),
                                           {.port = fits.port(), .maxAnswerBytes = limit}))
                  .size(),
              limit);
}
