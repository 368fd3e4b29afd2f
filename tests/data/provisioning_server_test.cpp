// The provisioning server on 127.0.0.1 with an injected address list, asked
// over real HTTP.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "data/security/lan_crypto.h"
#include "data/servers/provisioning_server.h"
#include "firebase_test_support.h"
#include "models/errors.h"
#include "models/json.h"

using namespace velmora;
using velmora::testing::run;

namespace {

// Runs the event loop until `done` holds, for at most 20 s: the sockets
// settle as fast as the machine lets them.
bool settleUntil(const std::function<bool()>& done)
{
    // The limit turns a condition that never comes true into a failed check instead of a hanging
    // test.
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Asked once more after the loop, so a condition that came true in the last round counts even
    // if the time ran out in that round.
    return done();
}

// Every socket connected or turned away: none still connecting.
bool allSettled(const std::vector<std::unique_ptr<QTcpSocket>>& sockets)
{
    // Sockets still looking up, connecting or closing make this false. An empty list counts as
    // settled, and so does a socket that was never started.
    return std::all_of(sockets.begin(), sockets.end(), [](const auto& socket) {
        return socket->state() == QAbstractSocket::ConnectedState
               || socket->state() == QAbstractSocket::UnconnectedState;
    });
}

// The ü takes two bytes in UTF-8, so the byte length differs from the length of the string. The
// size check on the sealed package depends on that.
const QString kPackage = QStringLiteral(R"({"type":"velmora_device_package","clubName":"Kegelclub Süd","x":[1,2]})");

// Port 0 lets the system pick a free port, which tests read back from the server. The address list
// does not depend on the machine's network. The lambda keeps its own copy of the list, and the
// coroutine reads it from there, so the function object has to outlive the task it returns.
ProvisioningServerOptions localOptions(QStringList addresses = {QStringLiteral("10.0.0.7")})
{
    ProvisioningServerOptions options;
    options.bindAddress = QHostAddress::LocalHost;
    options.port = 0;
    options.loadAddresses = [addresses]() -> QCoro::Task<QStringList> { co_return addresses; };
    return options;
}

// Status 0 means that no HTTP answer came, since a missing status attribute converts to 0.
struct Reply {
    int status = 0;
    QByteArray body;
    QString contentType;
};

class Client {
public:
    // A proxy set up on the machine must not come between the test and the loopback server.
    explicit Client(quint16 port) : m_port(port) { m_nam.setProxy(QNetworkProxy::NoProxy); }

    QNetworkReply* send(const QString& path, const QByteArray& method = "GET")
    {
        // The port is filled in first and the path last, so a percent sign inside a path is not
        // taken for a placeholder.
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
        return m_nam.sendCustomRequest(request, method);
    }
    static Reply wait(QNetworkReply* reply)
    {
        // A reply that has already finished does not signal again, so entering the loop for it
        // would cost the full 20 seconds.
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Also reached when the time ran out; the status is then 0 if no answer had begun.
        Reply out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toString()};
        // The reply is given up here, so callers must not touch the pointer after waiting on it.
        reply->deleteLater();
        return out;
    }
    Reply get(const QString& path, const QByteArray& method = "GET") { return wait(send(path, method)); }

private:
    quint16 m_port;
    QNetworkAccessManager m_nam;
};

Json payloadOf(const QString& text)
{
    return Json::parse(text.toStdString());
}

// Turns the displayed form, such as "123 456", into the "123456" that the route expects. Before a
// start there is no code, and value() throws.
QString codeOf(const ProvisioningServer& server)
{
    return server.displayCode().value().remove(QLatin1Char(' '));
}

} // namespace

TEST(ProvisioningServer, PayloadCarriesAddressPortTokenKeyAndAdminDevice)
{
    ProvisioningServer plain(kPackage, std::nullopt, localOptions());
    EXPECT_EQ(plain.displayCode(), std::nullopt);
    const Json payload = payloadOf(run(plain.start()));
    // The keys are compared in the order they were written. As h, p, t, k is not alphabetical, a
    // Json type that sorted its keys would fail here.
    std::vector<std::string> keys;
    for (auto it = payload.begin(); it != payload.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"h", "p", "t", "k"}));
    EXPECT_EQ(payload["h"], "10.0.0.7");
    EXPECT_TRUE(payload["p"].is_number_integer());
    EXPECT_EQ(payload["p"].get<int>(), plain.port());
    // Thirty-two lower-case hex digits are 16 bytes, or 128 bits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(payload["t"].get<QString>()).hasMatch());
    QByteArray key;
    EXPECT_TRUE(base64UrlDecodeStrict(payload["k"].get<QString>(), key));
    EXPECT_EQ(key.size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{3} [0-9]{3}$")).match(*plain.displayCode()).hasMatch());
    EXPECT_EQ(plain.hostAddress(), QStringLiteral("10.0.0.7"));

    ProvisioningServer withAdmin(kPackage, QStringLiteral("admin-1"), localOptions());
    const Json second = payloadOf(run(withAdmin.start()));
    // The admin device is added after the four standard fields, so it is the last element and the
    // size becomes five.
    EXPECT_EQ(second.back(), "admin-1");
    EXPECT_EQ(second.size(), 5u);
    // Two servers given the same package still make different tokens.
    EXPECT_NE(second["t"], payload["t"]);
}

TEST(ProvisioningServer, TokenRouteHandsOutTheSealedPackageOnce)
{
    ProvisioningServer server(kPackage, std::nullopt, localOptions());
    const Json payload = payloadOf(run(server.start()));
    const QString token = payload["t"].get<QString>();
    const QString key = payload["k"].get<QString>();
    // Attached before the first request, so no change of the claim can be missed.
    QSignalSpy claimed(server.claimedNotifier(), &BoolNotifier::valueChanged);

    // Two requests at once: exactly one gets the package.
    Client client(server.port());
    QNetworkReply* first = client.send(QStringLiteral("/provision/") + token);
    // The query must not stop the path from matching: if this request loses, it has to get 410 and
    // not 404.
    QNetworkReply* second = client.send(QStringLiteral("/provision/") + token + QStringLiteral("?e=1"));
    const Reply a = Client::wait(first);
    const Reply b = Client::wait(second);
    // Either request may win. If both got 200, the loser's check for 410 fails; if neither did,
    // the assertion on the winner stops the test.
    const Reply& won = a.status == 200 ? a : b;
    const Reply& lost = a.status == 200 ? b : a;
    ASSERT_EQ(won.status, 200);
    EXPECT_EQ(lost.status, 410);
    EXPECT_EQ(lost.body, QByteArray("Package already claimed."));
    EXPECT_TRUE(won.contentType.startsWith(QStringLiteral("text/plain")));

    // Never the package in clear: nonce, ciphertext and tag, opened by the QR key.
    EXPECT_FALSE(won.body.contains("velmora_device_package"));
    QByteArray sealed;
    ASSERT_TRUE(base64UrlDecodeStrict(QString::fromLatin1(won.body), sealed));
    // A nonce of 12 bytes, ciphertext as long as the UTF-8 text, and a tag of 16 bytes.
    EXPECT_EQ(sealed.size(), 12 + kPackage.toUtf8().size() + 16);
    EXPECT_EQ(openProvisioningPackage(key, QString::fromLatin1(won.body)), kPackage);
    // Byte 20 lies behind the nonce, at offset 8 of the ciphertext. Flipping one bit there has to
    // make the whole package fail to open.
    sealed[20] = char(sealed[20] ^ 1);
    EXPECT_THROW(openProvisioningPackage(key, base64UrlEncode(sealed)), FormatException);
    EXPECT_THROW(openProvisioningPackage(newProvisioningKey(), QString::fromLatin1(won.body)), FormatException);

    EXPECT_TRUE(server.claimed());
    EXPECT_EQ(claimed.count(), 1);
    // Both routes share one claim: even the right code gets 410 once the token has fetched the
    // package.
    EXPECT_EQ(client.get(QStringLiteral("/code/") + codeOf(server)).status, 410);
}

TEST(ProvisioningServer, CodeRouteAnswersUnderTheCodeKeyAndLocksAfterFiveWrongCodes)
{
    ProvisioningServer server(kPackage, std::nullopt, localOptions());
    const Json payload = payloadOf(run(server.start()));
    Client client(server.port());
    const QString code = codeOf(server);
    // Picked so that it can never equal the real code: if that is 000000, 111111 is tried instead.
    const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");

    // A different code, the right one with a slash behind it, nothing at all, its first five
    // digits, and the code twice over. Near misses count as wrong tries too, which makes exactly
    // five.
    const QStringList wrongPaths = {wrong, code + QStringLiteral("/"), QString(), code.left(5), code + code};
    for (const QString& attempt : wrongPaths)
        EXPECT_EQ(client.get(QStringLiteral("/code/") + attempt).status, 404) << attempt.toStdString();
    EXPECT_EQ(server.wrongCodeAttempts(), 5);
    // The lock comes before the comparison, so the right code is refused as well, and the refused
    // request does not raise the count.
    const Reply locked = client.get(QStringLiteral("/code/") + code);
    EXPECT_EQ(locked.status, 429);
    EXPECT_TRUE(locked.body.isEmpty());
    EXPECT_EQ(server.wrongCodeAttempts(), 5);
    EXPECT_FALSE(server.claimed());
    // The lock covers the code route alone; the long token still fetches the package.
    EXPECT_EQ(client.get(QStringLiteral("/provision/") + payload["t"].get<QString>()).status, 200);

    // A new start makes a new code and opens the code route again.
    ProvisioningServer other(kPackage, std::nullopt, localOptions());
    run(other.start());
    Client otherClient(other.port());
    const Reply answer = otherClient.get(QStringLiteral("/code/") + codeOf(other));
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.contentType.startsWith(QStringLiteral("application/json")));
    EXPECT_FALSE(answer.body.contains("velmora_device_package"));
    // What opens this answer is the typed code without its space, where the token route needs the
    // key from the QR payload.
    EXPECT_EQ(openProvisioningCodeAnswer(codeOf(other), QString::fromUtf8(answer.body)), kPackage);
    // A well-formed code that differs from the real one, so the failure to open comes from the key
    // and not from the shape of the input.
    const QString otherWrong =
        codeOf(other) == QStringLiteral("123456") ? QStringLiteral("654321") : QStringLiteral("123456");
    EXPECT_THROW(openProvisioningCodeAnswer(otherWrong, QString::fromUtf8(answer.body)), FormatException);
}

TEST(ProvisioningServer, OtherMethodsAndPathsFindNothingAndClaimNothing)
{
    ProvisioningServer server(kPackage, std::nullopt, localOptions());
    const QString token = payloadOf(run(server.start()))["t"].get<QString>();
    Client client(server.port());
    // The first three have the right path with a method other than GET. The rest use GET on paths
    // that nearly match. In the one with the percent sign, the token's first digit is replaced, so
    // the two hex digits after it read as an escape.
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("/provision/") + token, "POST"},
        {QStringLiteral("/provision/") + token, "PUT"},
        {QStringLiteral("/provision/") + token, "HEAD"},
        {QStringLiteral("/"), "GET"},
        {QStringLiteral("/provision/"), "GET"},
        {QStringLiteral("/provision/") + token.toUpper(), "GET"},
        {QStringLiteral("/provision/") + token + QStringLiteral("/"), "GET"},
        {QStringLiteral("/provision/%") + token.mid(1), "GET"},
        {QStringLiteral("/provisionx/") + token, "GET"},
    };
    for (const auto& [path, method] : cases) {
        const Reply reply = client.get(path, method);
        EXPECT_EQ(reply.status, 404) << method.constData() << ' ' << path.toStdString();
        EXPECT_TRUE(reply.body.isEmpty());
    }
    // Misses outside the code route are not wrong codes, so they cannot bring the code lock
    // closer.
    EXPECT_EQ(server.wrongCodeAttempts(), 0);
    EXPECT_FALSE(server.claimed());
    // The right request works after all these misses, so none of them used up the package.
    EXPECT_EQ(client.get(QStringLiteral("/provision/") + token).status, 200);
}

TEST(ProvisioningServer, HostileClientsAreCappedAndTheTabletStillServed)
{
    ProvisioningServer server(kPackage, std::nullopt, localOptions());
    const Json payload = payloadOf(run(server.start()));
    // Sockets that never send anything, from one address, past its cap;
    // and one client sending an endless request head.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 12; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->bind(QHostAddress(QStringLiteral("127.0.0.5")), 0);
        idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
    }
    QTcpSocket flooder;
    flooder.connectToHost(QHostAddress::LocalHost, server.port());
    // The header line runs on for 64 KiB and no empty line follows, so the request head never
    // ends.
    QObject::connect(&flooder, &QTcpSocket::connected,
                     [&flooder] { flooder.write("GET /provision/ HTTP/1.1\r\nX: " + QByteArray(64 * 1024, 'a')); });
    QByteArray flooderAnswer;
    QObject::connect(&flooder, &QTcpSocket::readyRead, [&] { flooderAnswer += flooder.readAll(); });
    const auto stillOpen = [&idle] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; });
    };
    // Read from the default options, so the test follows a change of the limit as long as it stays
    // below the twelve sockets opened.
    const int cap = ProvisioningServerOptions().limits.maxConnectionsPerAddress;
    // Settled sockets alone are not enough: the system completes a connection before the server
    // can turn it away, so one over the cap may look connected for a moment. The result is not
    // used, as the checks below show which part failed.
    settleUntil(
        [&] { return allSettled(idle) && stillOpen() == cap && flooder.state() == QAbstractSocket::UnconnectedState; });
    EXPECT_EQ(stillOpen(), cap);
    EXPECT_TRUE(flooderAnswer.startsWith("HTTP/1.1 431 ")) << flooderAnswer.left(80).toStdString();
    EXPECT_NE(flooder.state(), QAbstractSocket::ConnectedState);

    // Comes from the same address as the flooder, which must not have cost that address its
    // access.
    Client client(server.port());
    const Reply reply = client.get(QStringLiteral("/provision/") + payload["t"].get<QString>());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(openProvisioningPackage(payload["k"].get<QString>(), QString::fromLatin1(reply.body)), kPackage);
}

TEST(ProvisioningServer, ADozenAddressesHoldingEverySlotTheyMayLeaveRoomForANewTablet)
{
    ProvisioningServer server(kPackage, std::nullopt, localOptions());
    const Json payload = payloadOf(run(server.start()));
    // Twelve addresses, each opening more idle connections than it may keep.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int a = 0; a < 12; ++a) {
        for (int i = 0; i < 10; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + a)), 0);
            idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
        }
    }
    const auto held = [&idle] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; });
    };
    // With four connections per address, 48 of the 120 stay open.
    const int cap = 12 * ProvisioningServerOptions().limits.maxConnectionsPerAddress;
    settleUntil([&] { return allSettled(idle) && held() == cap; });
    EXPECT_EQ(held(), cap);

    // The tablet, from an address of its own, still gets its package.
    QTcpSocket tablet;
    // Lies outside the range used above, so none of the idle connections count against it. A plain
    // socket is used because the source address has to be bound before connecting.
    tablet.bind(QHostAddress(QStringLiteral("127.0.0.50")), 0);
    tablet.connectToHost(QHostAddress::LocalHost, server.port());
    QByteArray answer;
    QObject::connect(&tablet, &QTcpSocket::connected, [&] {
        tablet.write("GET /provision/" + payload["t"].get<QString>().toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n");
    });
    QObject::connect(&tablet, &QTcpSocket::readyRead, [&] { answer += tablet.readAll(); });
    // The server closes the connection after its answer, so the disconnect marks the end of the
    // body. The timer ends the wait if that does not happen.
    QEventLoop wait;
    QObject::connect(&tablet, &QTcpSocket::disconnected, &wait, &QEventLoop::quit);
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    wait.exec();
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.left(80).toStdString();
    // The body begins after the first empty line, four bytes past the start of its separator.
    const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(openProvisioningPackage(payload["k"].get<QString>(), QString::fromLatin1(body)), kPackage);
}

TEST(ProvisioningServer, ChoosesThePrivateIpv4Address)
{
    // The 10 range is preferred to 172.16 to 172.31, and that to 192.168, whatever the order of
    // the list. 172.15 and 172.32 lie just outside the middle range and 172.31 just inside.
    // Public, shared, link-local and IPv6 addresses give no result.
    const std::pair<QStringList, std::optional<QString>> cases[] = {
        {{"192.168.1.20", "172.20.0.5", "10.0.0.7"}, QStringLiteral("10.0.0.7")},
        {{"172.15.0.2", "192.168.0.9"}, QStringLiteral("192.168.0.9")},
        {{"172.31.255.1", "192.168.0.9"}, QStringLiteral("172.31.255.1")},
        {{"172.32.0.1", "8.8.8.8", "100.64.0.1"}, std::nullopt},
        {{"169.254.3.4", "fe80::1", "fd00::10"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [addresses, expected] : cases)
        EXPECT_EQ(choosePrivateIpv4Address(addresses), expected) << addresses.join(',').toStdString();

    ProvisioningServer server(kPackage, std::nullopt, localOptions({"169.254.3.4", "fe80::1"}));
    // Without the failure recorded after the call, a start that succeeded would pass unnoticed. An
    // exception of another type is not caught here and fails the test too.
    try {
        run(server.start());
        ADD_FAILURE() << "start succeeded";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("No private IPv4 address found. Make sure this device is connected to Wi-Fi."));
    }
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(server.displayCode().has_value()); // the code was already made
}

TEST(ProvisioningServer, TakenPortFailsWithItsMessage)
{
    // Keeps listening until the end of the test, so the port stays taken while the server tries to
    // start.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    ProvisioningServerOptions options = localOptions();
    options.port = squatter.serverPort();
    ProvisioningServer server(kPackage, std::nullopt, options);
    try {
        run(server.start());
        ADD_FAILURE() << "start succeeded";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Port %1 is already in use. Close any other provisioning dialogs and try again.")
                      .arg(options.port));
    }
    EXPECT_FALSE(server.isRunning());
}

TEST(ProvisioningServer, StopsOnRequestAndAtExpiry)
{
    ProvisioningServer idle(kPackage, std::nullopt, localOptions());
    // Stopping a server that was never started has to be harmless, and it makes no code.
    idle.stop();
    EXPECT_FALSE(idle.isRunning());
    EXPECT_EQ(idle.displayCode(), std::nullopt);

    ProvisioningServerOptions options = localOptions();
    options.lifetime = std::chrono::milliseconds(50);
    ProvisioningServer server(kPackage, std::nullopt, options);
    const QString token = payloadOf(run(server.start()))["t"].get<QString>();
    // Noted while the server runs, because the client needs the port after the server has ended.
    const quint16 port = server.port();
    ASSERT_TRUE(server.isRunning());
    // The wait runs the event loop, which gives the expiry its chance to fire.
    EXPECT_TRUE(settleUntil([&] { return !server.isRunning(); }));
    Client client(port);
    EXPECT_EQ(client.get(QStringLiteral("/provision/") + token).status, 0); // no server to answer

    // A stop from inside the claim (the dialog closing) still answers that claim.
    ProvisioningServer claimedAndStopped(kPackage, std::nullopt, localOptions());
    const Json payload = payloadOf(run(claimedAndStopped.start()));
    // Sender and receiver share a thread, so stop runs inside the signal, after the package is
    // claimed and before the client has its answer.
    QObject::connect(claimedAndStopped.claimedNotifier(), &BoolNotifier::valueChanged, &claimedAndStopped,
                     &ProvisioningServer::stop);
    Client second(claimedAndStopped.port());
    const Reply reply = second.get(QStringLiteral("/provision/") + payload["t"].get<QString>());
    EXPECT_EQ(reply.status, 200);
    // Opening the body shows that it arrived whole, although the server was stopped during the
    // request.
    EXPECT_EQ(openProvisioningPackage(payload["k"].get<QString>(), QString::fromLatin1(reply.body)), kPackage);
    EXPECT_FALSE(claimedAndStopped.isRunning());
}

TEST(ProvisioningServerOptionsTest, TheBuildsPortOrAnyFreeOne)
{
    // Just the port is set, so the connection limit checked below does not come from a value given
    // here.
    BuildSettings build;
    build.provisioningPort = 42833;
    const ProvisioningServerOptions standard = ProvisioningServerOptions::forBuild(build);
    EXPECT_EQ(standard.port, 42833);
    EXPECT_EQ(standard.limits.maxConnectionsPerAddress, 4);
    // Options made without a build take any free port, so a fixed one is used just where it is
    // asked for.
    EXPECT_EQ(ProvisioningServerOptions().port, 0);
}
