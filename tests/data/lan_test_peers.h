/*
 * Plays either end of the LAN link by hand over real loopback sockets, so a test can send good or
 * bad lines and see how the other side answers. Bytes that arrive collect in a buffer through
 * readyRead, and nextEnvelope() cuts them into lines while the event loop runs. The hello and
 * hello_ack travel as plain JSON; handshake() on the tablet and acknowledge() on the host then
 * derive the same keys and install a cipher for each direction. From then on received lines are
 * decrypted, and sendSealed() may be used, which needs those ciphers.
 */
#pragma once
// Raw protocol peers (a hand-driven tablet and host) and record makers for
// the LAN tests. All traffic stays on 127.0.0.1.
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <qcoro/qcorotask.h>

#include "data/lan_test_support.h"
#include "data/models/app_snapshot.h"
#include "data/recording_club_binding.h"
#include "data/security/lan_crypto.h"
#include "data/transport/lan_club_transport.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_records.h"
#include "models/date_time.h"

namespace velmora::lantest {

// Turns a failure into a value: none means the task finished, a text is the what() of its
// exception. The task is taken by value, so the coroutine itself keeps it alive while it is
// suspended.
inline QCoro::Task<std::optional<QString>> catching(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

// Runs a task to its end; the error text when it failed.
inline std::optional<QString> run(QCoro::Task<> task)
{
    // waitFor() runs an event loop until the task is done, so sockets and timers on this thread
    // keep working meanwhile.
    return QCoro::waitFor(catching(std::move(task)));
}

// The lanes do not follow from the pairs: a test that passes other pairs must pass matching lanes
// too, or the device keeps lanes 1 and 2.
inline ClubDevice tabletDevice(const QString& id, QList<int> pairs, QList<int> lanes = {1, 2})
{
    ClubDevice device;
    device.id = id;
    device.name = id;
    device.mode = DeviceMode::scorekeeper;
    device.assignedLanePairs = pairs;
    device.assignedLanes = lanes;
    device.registeredAt = QStringLiteral("2026-01-01T00:00:00.000");
    return device;
}

// Without an owner the match is in progress but belongs to no device.
inline LeagueMatch pairMatch(const QString& id, int lanePair, std::optional<QString> owner)
{
    LeagueMatch match;
    match.id = id;
    match.date = QStringLiteral("2026-01-01T19:00:00.000");
    match.team1Id = QStringLiteral("t1");
    match.team2Id = QStringLiteral("t2");
    match.lanePair = lanePair;
    match.status = MatchStatus::inProgress;
    match.ownerDeviceId = owner;
    return match;
}

// The mutation's id joins the match id and the action without a separator: match "m1" with the
// default action gives "sync-m1record-attempt". Two mutations of one match with the same action
// therefore share an id; vary the action where a test needs them distinct.
inline SyncMutation matchMutation(const LeagueMatch& match, const QString& action = QStringLiteral("record-attempt"))
{
    Json payload = Json::object();
    payload["match"] = match.toJson();
    return SyncMutation::pending(QStringLiteral("sync-") + match.id + action, QStringLiteral("match"), action, match.id,
                                 payload);
}

using velmora::testing::RecordingClubBinding;

// Ports and short timings for one test's club network on 127.0.0.1.
struct LanTestNetwork {
    // Picked once per object, so a host and a tablet must take their configs from the same
    // LanTestNetwork to meet.
    int syncPort = freeTcpPort();
    int discoveryPort = freeUdpPort();

    LanTransportConfig config(LanTransportRole role) const
    {
        LanTransportConfig c;
        c.role = role;
        c.syncPort = syncPort;
        c.discoveryPort = discoveryPort;
        // The broadcast address of the loopback network, which keeps discovery datagrams on this
        // machine.
        c.broadcastAddress = QStringLiteral("127.255.255.255");
        c.listenAddress = QStringLiteral("127.0.0.1");
        c.discoveryInterval = std::chrono::milliseconds(200);
        c.reconnectDelay = std::chrono::milliseconds(100);
        // A minute is far beyond the default waits of these helpers, so heartbeats stay out of the
        // lines a short test reads.
        c.heartbeatInterval = std::chrono::milliseconds(60000);
        c.hostAckTimeout = std::chrono::milliseconds(1500);
        c.helloDeadline = std::chrono::milliseconds(3000);
        return c;
    }
};

// A tablet driven by hand: writes exactly the lines a test gives it.
class RawTablet {
public:
    explicit RawTablet(int port)
    {
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        // Waiting for either end state lets a refused connection return at once instead of using
        // up the time limit; the second check then tells success from refusal.
        connected = waitUntil([this] {
                        return socket.state() == QAbstractSocket::ConnectedState
                               || socket.state() == QAbstractSocket::UnconnectedState;
                    })
                    && socket.state() == QAbstractSocket::ConnectedState;
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { buffer += socket.readAll(); });
    }

    QTcpSocket socket;
    bool connected = false;
    // Bytes received but not yet read as lines; it may hold several lines and an incomplete last
    // one.
    QByteArray buffer;
    // Null until handshake() succeeds; sendSealed() uses it unchecked.
    std::unique_ptr<LanLineCipher> sendCipher;
    std::unique_ptr<LanLineCipher> receiveCipher;

    bool closedByPeer()
    {
        return waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, 3000);
    }
    // Takes the full time on each call, since only waiting gives the peer its chance to close the
    // link.
    bool stillOpen(int ms = 150)
    {
        spin(ms);
        return socket.state() == QAbstractSocket::ConnectedState;
    }

    // Adds no newline, so a test can send half a line or several at once.
    void writeRaw(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void sendPlain(const Json& envelope) { writeRaw(QByteArray::fromStdString(envelope.dump()) + '\n'); }
    // Takes any text, so a test can also seal something that is no envelope.
    void sendSealed(const QByteArray& text) { writeRaw(sendCipher->sealUtf8(text) + '\n'); }
    void sendSealed(const Json& envelope) { sendSealed(QByteArray::fromStdString(envelope.dump())); }

    // The mac covers the club, device, nonce, time, version and enc given here. Changing one of
    // these fields in the returned envelope leaves a mac that no longer fits, while the secret
    // itself is not sent.
    static Json hello(const QString& deviceId, const QString& secret, qint64 ts, const QString& nonce,
                      const QString& enc = QStringLiteral("aesgcm1"), const QString& clubId = QStringLiteral("club-1"))
    {
        Json h = typedEnvelope("hello");
        h["v"] = 2;
        h["clubId"] = clubId;
        h["deviceId"] = deviceId;
        h["ts"] = ts;
        h["nonce"] = nonce;
        h["enc"] = enc;
        h["mac"] = computeHelloMac(clubId, deviceId, nonce, secret, ts, 2, enc);
        return h;
    }

    // The next line, opened once the link is encrypted; none on time-out.
    std::optional<Json> nextEnvelope(int timeoutMs = 3000)
    {
        // On time-out an incomplete line stays in the buffer for the next call.
        if (!waitUntil([this] { return buffer.contains('\n'); }, timeoutMs))
            return std::nullopt;
        // The newline goes with its line: from "{}\n{" the end is 2, three bytes are removed and
        // "{" remains.
        const qsizetype end = buffer.indexOf('\n');
        QString line = QString::fromUtf8(buffer.left(end));
        buffer.remove(0, end + 1);
        if (receiveCipher)
            line = receiveCipher->open(line);
        return decodeEnvelopeText(line);
    }

    // Next envelope of the given type, skipping others.
    std::optional<Json> nextOfType(const char* type, int timeoutMs = 3000)
    {
        // The time limit starts anew for each envelope, so skipping can take longer than timeoutMs
        // in all. Skipped envelopes are gone, and a line that does not decode ends the search like
        // a time-out.
        while (auto envelope = nextEnvelope(timeoutMs))
            if (envelopeText(*envelope, "type") == QLatin1String(type))
                return envelope;
        return std::nullopt;
    }

    // Sends a valid hello stamped `ts` and installs the link keys from the
    // hello_ack.
    bool handshake(const QString& deviceId, const QString& secret, qint64 ts,
                   const QString& clubId = QStringLiteral("club-1"))
    {
        const QString nonce = randomToken();
        sendPlain(hello(deviceId, secret, ts, nonce, QStringLiteral("aesgcm1"), clubId));
        const auto ack = nextEnvelope();
        if (!ack || envelopeText(*ack, "type") != QLatin1String("hello_ack"))
            return false;
        const QString hostNonce = envelopeText(*ack, "nonce");
        // The mac names enc twice, first as the host's answer and then as the tablet's offer. Both
        // are fixed here, so an ack made for another enc fails the comparison.
        const QString expected = computeHostAckMac(QStringLiteral("aesgcm1"), nonce, clubId, deviceId, hostNonce,
                                                   QStringLiteral("aesgcm1"), secret);
        if (envelopeText(*ack, "mac") != expected)
            return false;
        // Derived only once the ack's mac fits; after a failed handshake both ciphers are still
        // unset.
        const auto keys = LanSessionKeys::derive(nonce, clubId, deviceId, hostNonce, secret);
        sendCipher = std::make_unique<LanLineCipher>(keys.clientToHost);
        receiveCipher = std::make_unique<LanLineCipher>(keys.hostToClient);
        return true;
    }
};

// A host driven by hand: accepts one tablet and answers as a test says.
class RawHost {
public:
    explicit RawHost(int port) { server.listen(QHostAddress::LocalHost, quint16(port)); }

    QTcpServer server;
    // The server owns the accepted socket; the QPointer turns null when that socket is deleted.
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    std::unique_ptr<LanLineCipher> sendCipher;
    std::unique_ptr<LanLineCipher> receiveCipher;
    Json helloReceived;

    bool accept(int timeoutMs = 3000)
    {
        if (!waitUntil([this] { return server.hasPendingConnections(); }, timeoutMs))
            return false;
        socket = server.nextPendingConnection();
        // A test may accept again after a reconnect. Leftover bytes or the old link's keys would
        // spoil the new link's hello, which arrives as plain text.
        buffer.clear();
        sendCipher.reset();
        receiveCipher.reset();
        QObject::connect(socket, &QTcpSocket::readyRead, [this] { buffer += socket->readAll(); });
        // Fetches what came in before the handler above was connected, for which no further signal
        // need come.
        buffer += socket->readAll();
        return true;
    }

    std::optional<Json> nextEnvelope(int timeoutMs = 3000)
    {
        if (!waitUntil([this] { return buffer.contains('\n'); }, timeoutMs))
            return std::nullopt;
        const qsizetype end = buffer.indexOf('\n');
        QString line = QString::fromUtf8(buffer.left(end));
        buffer.remove(0, end + 1);
        if (receiveCipher)
            line = receiveCipher->open(line);
        return decodeEnvelopeText(line);
    }

    void writeRaw(const QByteArray& bytes)
    {
        socket->write(bytes);
        socket->flush();
    }
    void sendPlain(const Json& envelope) { writeRaw(QByteArray::fromStdString(envelope.dump()) + '\n'); }
    void sendSealed(const Json& envelope)
    {
        writeRaw(sendCipher->sealUtf8(QByteArray::fromStdString(envelope.dump())) + '\n');
    }

    // Reads the hello and answers with a hello_ack; `enc` and `secret` let a
    // test send a bad one. Installs the keys of the answer.
    bool acknowledge(const QString& secret, const QString& enc = QStringLiteral("aesgcm1"),
                     const QString& clubId = QStringLiteral("club-1"))
    {
        const auto hello = nextEnvelope();
        if (!hello)
            return false;
        helloReceived = *hello;
        const QString clientNonce = envelopeText(*hello, "nonce");
        const QString deviceId = envelopeText(*hello, "deviceId");
        const QString hostNonce = randomToken();
        Json ack = typedEnvelope("hello_ack");
        ack["nonce"] = hostNonce;
        ack["enc"] = enc;
        // Computed with the enc actually answered, so an ack with an unusual enc still carries a
        // consistent mac; only a wrong secret makes the mac itself bad.
        ack["mac"] =
            computeHostAckMac(enc, clientNonce, clubId, deviceId, hostNonce, envelopeText(*hello, "enc"), secret);
        // Sent before the ciphers are set, as the tablet can derive the keys only from the nonce
        // in this ack.
        sendPlain(ack);
        const auto keys = LanSessionKeys::derive(clientNonce, clubId, deviceId, hostNonce, secret);
        // The mirror of the tablet's choice: what one end seals with, the other opens with. They
        // are installed even after a deliberately bad ack, so true means only that a hello was
        // read and answered.
        sendCipher = std::make_unique<LanLineCipher>(keys.hostToClient);
        receiveCipher = std::make_unique<LanLineCipher>(keys.clientToHost);
        return true;
    }
};

} // namespace velmora::lantest
