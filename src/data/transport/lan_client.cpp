/*
 * Keeps a tablet linked to its club's host over the local network, and applies what the host
 * sends. An address comes from the binding, the configuration or a discovery advert; connectToHost
 * then opens a socket, sends a hello and waits for an answer proving that the host knows the
 * shared secret. Until then outgoing lines are held and incoming ones other than the answer are
 * ignored; afterwards both directions are encrypted. A lost link goes through dropHostLink, which
 * starts the next attempt after a delay. The last agreed match records decide what a full snapshot
 * may overwrite or remove here. Coroutines check after a wait that the client still exists.
 */
#include "data/transport/lan_client.h"

#include <QNetworkDatagram>
#include <QSet>
#include <QTcpSocket>
#include <QUdpSocket>
#include <utility>

#include "data/async/background.h"
#include "data/async/signal_wait.h"
#include "data/discovery/mdns_discovery_service.h"
#include "data/lan_logger.h"
#include "data/models/app_snapshot.h"
#include "data/security/lan_crypto.h"
#include "data/sync/match_write_access.h"
#include "data/transport/club_transport.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_link.h"
#include "data/transport/lan_records.h"
#include "data/transport/lan_role_context.h"
#include "data/transport/lan_snapshot_reader.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {

// Opens the connection and waits for its outcome, with no time-out of its
// own: false when the system reports the connection failed.
QCoro::Task<bool> openConnection(QPointer<QTcpSocket> socket, QString host, quint16 port)
{
    // This returns at once. It also moves the state away from UnconnectedState, so finding that
    // state in the loop below means that the attempt has ended in failure.
    socket->connectToHost(host, port);
    while (socket && socket->state() != QAbstractSocket::ConnectedState) {
        if (socket->state() == QAbstractSocket::UnconnectedState)
            co_return false;
        // The 1000 ms is a re-check interval and not a limit on the attempt: after it the loop
        // looks at the state again and goes on waiting. The socket may be deleted during the wait,
        // hence the QPointer test in the loop condition.
        co_await signalOrTimeout(socket.data(), &QAbstractSocket::stateChanged, std::chrono::milliseconds(1000));
    }
    co_return socket && socket->state() == QAbstractSocket::ConnectedState;
}

// The same match as far as the host and this tablet can tell: equal records,
// or records whose JSON text (all a peer ever sees of them) is equal. The
// text is written only for records that differ.
bool sameMatch(const LeagueMatch& a, const LeagueMatch& b)
{
    return a == b || a.toJsonText() == b.toJsonText();
}

// A full sync's match records, built in order up to the first that fails.
struct SnapshotMatches {
    // Handed back with the matches because its club, session, device and settings parts are still
    // to be read.
    LanSnapshotReader snapshot;
    std::vector<LeagueMatch> matches;
    // Carried as a value so that the caller can apply the records read before the failure and
    // raise it afterwards.
    std::exception_ptr failure;
};

// Building a club's history from its text is most of a full sync's work: it
// is done on a worker while the window goes on. Each match's Json goes as
// soon as its record is built, so the history is not held twice.
QCoro::Task<SnapshotMatches> readMatches(LanSnapshotReader snapshot)
{
    // The reader is moved into the worker and back out with the result, so the two threads do not
    // use it at the same time.
    return runInBackground([snapshot = std::move(snapshot)]() mutable {
        SnapshotMatches read{std::move(snapshot), {}, {}};
        const qsizetype count = read.snapshot.listSize("matches");
        read.matches.reserve(size_t(count));
        try {
            for (qsizetype i = 0; i < count; ++i) {
                const Json element = read.snapshot.takeElement("matches", i);
                // Elements that are not objects are skipped, so the result can be shorter than the
                // list: three elements with a null in the middle give two records.
                if (element.is_object())
                    read.matches.push_back(LeagueMatch::fromJson(element));
            }
        } catch (...) {
            // The records built so far stay in the result. If the third of five elements throws,
            // two matches are returned together with the exception.
            read.failure = std::current_exception();
        }
        return read;
    });
}

} // namespace

LanClient::LanClient(LanRoleContext& context, QObject* parent) : QObject(parent), m_context(context)
{
}

bool LanClient::hasHostLink() const
{
    // True from the moment the hello is queued, so it does not say that the host has proven
    // itself.
    return !m_link.isNull();
}

LanClient::~LanClient()
{
    // Set before the link is detached, and the link's signals are cut so that a late loss does not
    // call into a client being destroyed.
    m_closed = true;
    if (m_link)
        m_link->disconnect(this);
}

// --- Finding the host ----------------------------------------------------------------

QCoro::Task<> LanClient::start()
{
    ClubTransportBinding* binding = m_context.binding;
    const LanTransportConfig& config = m_context.config;
    // An earlier start of the disconnected period is kept; only an unset one begins now.
    if (!m_context.disconnectedSince)
        m_context.disconnectedSince = config.clock.now();
    const std::optional<QString> configured = binding->lanHostAddress();
    const QString trimmed = configured ? trimText(*configured) : QString();
    // The binding's address wins over the configured one, and one made only of spaces counts as
    // unset.
    if (!trimmed.isEmpty())
        m_hostAddress = trimmed;
    else
        m_hostAddress = config.hostAddress;
    if (m_hostAddress) {
        // With a fixed address neither mDNS nor the advert socket is started. The task is not
        // awaited, so start() returns before the link is up; failures are handled inside
        // connectToHost.
        connectToHost(*m_hostAddress);
        co_return;
    }
    const QPointer<LanClient> self(this);
    m_mdns = new MdnsDiscoveryService([binding] { return binding->clubId(); },
                                      [binding] { return binding->deviceId(); }, m_context.syncPort(), this);
    try {
        // A failure here is only logged, because the UDP adverts below are a second way to find
        // the host.
        co_await m_mdns->startClientDiscovery();
    } catch (const std::exception& e) {
        lanLog(QStringLiteral("mDNS client discovery failed to start"), errorText(e));
    }
    if (!self)
        co_return;
    auto* udp = new QUdpSocket(this);
    // Adverts are broadcasts: a socket bound to one unicast address (even
    // 127.0.0.1 in loopback mode) would never see them.
    if (!udp->bind(QHostAddress::AnyIPv4, quint16(config.discoveryPort),
                   QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        // The text is copied first, since the socket that owns the error is deleted on the next
        // line.
        const QString error = udp->errorString();
        delete udp;
        throw StateError(
            QStringLiteral("Could not bind the discovery port %1: %2").arg(config.discoveryPort).arg(error));
    }
    m_discoverySocket = udp;
    connect(udp, &QUdpSocket::readyRead, this, [this, udp] {
        // Reads until nothing is pending: Qt does not signal readyRead again for datagrams left
        // unread, so stopping after one could leave adverts waiting.
        while (udp->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = udp->receiveDatagram(65536);
            handleDiscoveryPacket(datagram.data(), datagram.senderAddress());
        }
    });
}

void LanClient::handleDiscoveryPacket(const QByteArray& datagram, const QHostAddress& sender)
{
    ClubTransportBinding* binding = m_context.binding;
    if (!binding)
        return;
    const auto envelope = decodeEnvelope(datagram);
    if (!envelope || envelopeText(*envelope, "type") != QLatin1String("advertise"))
        return;
    const QString clubId = trimText(envelopeText(*envelope, "clubId"));
    // The empty check matters: without it, an advert with no club would match a tablet that has
    // none either.
    if (clubId.isEmpty() || clubId != trimText(binding->clubId()))
        return;
    const int port = m_context.syncPort();
    // An advert for another port is ignored, because connectToHost dials the configured sync port
    // and not the advertised one.
    if (readInt(field(*envelope, "syncPort"), port) != port)
        return;
    QHostAddress address = sender;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool ok = false;
        const quint32 v4 = address.toIPv4Address(&ok);
        if (ok)
            address = QHostAddress(v4);
    }
    const QString text = address.toString();
    // Repeated adverts from the linked host do nothing. If another address advertises while a link
    // is up, it is remembered, but connectToHost returns at once; the next reconnect uses it.
    if (text != m_hostAddress || !m_link) {
        m_hostAddress = text;
        connectToHost(text);
    }
}

// --- The link and its handshake ------------------------------------------------------

void LanClient::resetHandshake()
{
    // Runs before each hello, when a link drops and on close. A timer left over from an earlier
    // handshake would otherwise end the next link.
    if (m_hostAckTimer) {
        m_hostAckTimer->stop();
        m_hostAckTimer->deleteLater();
        m_hostAckTimer = nullptr;
    }
    m_awaitingHostAck = false;
    m_hostProven = false;
    m_clientNonce.reset();
    // Lines held for a handshake that did not end go after the next one
    // (they are plain until a link seals them), but for this device's record
    // and its whole state: every new link sends both afresh, and a host slow
    // to answer would otherwise get one whole state per failed handshake.
    const qsizetype dropped = m_held.removeIf([](const HeldLine& line) {
        return line.type == QLatin1String("republish") || line.type == QLatin1String("device");
    });
    if (dropped > 0)
        lanLog(QStringLiteral("Dropping ") + QString::number(dropped)
               + QStringLiteral(" held \"republish\"/\"device\" envelope(s) \u2014 the next link sends them afresh"));
}

QCoro::Task<> LanClient::connectToHost(QString hostAddress)
{
    // One attempt at a time. m_link is set only after the hello is queued, so m_connecting covers
    // the waits before that point.
    if (m_closed || m_link || m_connecting)
        co_return;
    // A tablet speaks only to the admin of the club it was given: before it
    // has one, not even to the address and port it was built with.
    if (!m_context.binding || trimText(m_context.binding->clubId()).isEmpty()) {
        lanLog(QStringLiteral("Not linking to ") + hostAddress
               + QStringLiteral(" — this device belongs to no club yet"));
        co_return;
    }
    m_connecting = true;
    const QPointer<LanClient> self(this);
    const int port = m_context.syncPort();
    const QString target = hostAddress + QLatin1Char(':') + QString::number(port);
    QPointer<QTcpSocket> socket = new QTcpSocket(this);
    QPointer<LanLink> link;
    try {
        const bool connected = co_await openConnection(socket, hostAddress, quint16(port));
        // When the client is gone, no member may be touched, not even to reset m_connecting.
        if (!self)
            co_return;
        if (!socket)
            throw std::runtime_error("socket closed");
        if (!connected)
            throw std::runtime_error(socket->errorString().toStdString());
        // close() may have run while the connection was opening; it had no link to end yet, so the
        // socket is dropped here.
        if (m_closed) {
            socket->abort();
            socket->deleteLater();
            m_connecting = false;
            co_return;
        }
        // Must come before buildHello, which stores the nonce of this handshake; a reset after it
        // would clear that nonce and the host's answer could not be checked.
        resetHandshake();
        const Json hello = co_await buildHello();
        if (!self)
            co_return;
        // Building the hello waits for the secret, and the socket may have dropped or been deleted
        // in that time.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            throw std::runtime_error("connection lost before the hello");
        link = new LanLink(socket, m_context.config.maxLineBytes, QStringLiteral("host"), this);
        link->setMaxQueuedBytes(m_context.config.maxQueuedBytesPerLink);
        // Tight until the host has proven itself.
        link->holdAfterFirstLine(m_context.config.maxUnprovenHostLineBytes);
        // Set before m_link, with no wait between them, so publish() never sees a new link whose
        // handshake looks finished and holds its lines instead.
        m_awaitingHostAck = true;
        link->send(QByteArray::fromStdString(hello.dump()));
        // Out before the work below: a large club's prints could outlast the
        // host's wait for a hello, and every new link would print them again.
        socket->flush();
        m_link = link;
        // The host builds its first snapshot when it reads the hello: what
        // this tablet changes from here on is not in it (nothing changes
        // before the event loop runs again). A change still waiting to go
        // out is not in it either.
        m_agreedMatches.clear();
        // If matches A and B are held and B has an unsent change, only A is recorded as agreed. A
        // snapshot lacking both then removes A but leaves B, unless this tablet owns A.
        const QSet<QString> unsent = m_context.binding->matchesWithUnsentChanges();
        for (const auto& [id, match] : m_context.binding->buildSnapshot().matches)
            if (!unsent.contains(id))
                m_agreedMatches.insert(id, match);
        // The handler compares with the link it was made for, so a late signal from an old link
        // cannot drop its successor.
        connect(link, &LanLink::lost, this, [this, l = link.data()] {
            if (m_link == l)
                dropHostLink();
        });
        link->setLineHandler([this](QByteArray line) { return handleLine(std::move(line)); });
        co_await link->waitUntilWritten();
        if (!self)
            co_return;
        if (!link || m_link != link)
            throw std::runtime_error("connection lost after the hello");
        // Started only once the hello is written, so a slow write does not use up the host's time
        // to answer.
        m_hostAckTimer = new QTimer(this);
        m_hostAckTimer->setSingleShot(true);
        m_hostAckTimer->setInterval(m_context.config.hostAckTimeout);
        connect(m_hostAckTimer, &QTimer::timeout, this, [this] { onHostAckTimeout(); });
        m_hostAckTimer->start();
        m_context.setConnected(true);
        lanLog(QStringLiteral("Connected to host ") + target);
        // What this makes the store publish before the host's answer is held by publish().
        // m_connecting stays true throughout, so no second attempt can start.
        co_await m_context.binding->onReconnect();
        if (!self)
            co_return;
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        lanLog(QStringLiteral("Failed to connect to host ") + target + QStringLiteral(": ") + errorText(e));
        // Who cleans up depends on how far the attempt got: a link that is not the current one is
        // ended here, a bare socket is aborted here, and a link held in m_link is left to
        // dropHostLink below.
        if (link && m_link != link) {
            link->end();
            link->deleteLater();
        } else if (!link && socket) {
            socket->abort();
            socket->deleteLater();
        }
        // Cleared before dropHostLink schedules the retry, because connectToHost turns away any
        // call while it is set.
        m_connecting = false;
        dropHostLink();
    }
    m_connecting = false;
    // A link dropped while this attempt still waited (for the store, on a
    // busy device) had its reconnect turned away meanwhile: try again.
    if (!m_closed && !m_link)
        scheduleReconnect();
}

// Builds the first line of a handshake. Its MAC covers the club, device, nonce, timestamp, version
// and offered encryption, so the host can check them together against the shared secret.
QCoro::Task<Json> LanClient::buildHello()
{
    ClubTransportBinding* binding = m_context.binding;
    const QString clubId = binding->clubId();
    const QString deviceId = binding->deviceId();
    const qint64 ts = helloTimestampNow(m_context.config.clock);
    const QString nonce = randomToken(16);
    const std::optional<QString> secret = co_await binding->currentProvisioningSecret();
    const QString enc = QString::fromLatin1(lanEncryptionAesGcm);
    Json hello = typedEnvelope("hello");
    hello["v"] = lan_records::protocolVersion;
    hello["clubId"] = clubId;
    hello["deviceId"] = deviceId;
    hello["ts"] = ts;
    hello["nonce"] = nonce;
    hello["enc"] = enc;
    // The nonce and the offer are kept because handleHostAck computes the expected answer from
    // these values and not from what the host repeats.
    m_clientNonce = nonce;
    m_offeredEnc = enc;
    if (secret && !secret->isEmpty()) {
        hello["mac"] = computeHelloMac(clubId, deviceId, nonce, *secret, ts, lan_records::protocolVersion, enc);
    } else {
        lanLog(QStringLiteral("Sending v") + QString::number(lan_records::protocolVersion)
               + QStringLiteral(" hello without MAC (no provisioning secret available for deviceId=")
               + lanQuoted(deviceId) + QStringLiteral("). Host will reject \u2014 re-provision via QR."));
    }
    co_return hello;
}

QCoro::Task<> LanClient::handleHostAck(Json envelope)
{
    ClubTransportBinding* binding = m_context.binding;
    if (!binding || !m_link || !m_clientNonce)
        co_return;
    // An answer counts once per handshake. A second one would otherwise derive keys again and
    // replace the ciphers in mid-stream.
    if (!m_awaitingHostAck) {
        lanLog(QStringLiteral("Ignored an unexpected hello_ack"));
        co_return;
    }
    // Remembers which link the answer came on; after the wait for the secret, a dropped or
    // replaced link makes the answer worthless.
    const QPointer<LanLink> link = m_link;
    const QString clientNonce = *m_clientNonce;
    const QPointer<LanClient> self(this);
    const std::optional<QString> secret = co_await binding->currentProvisioningSecret();
    if (!self || !link || m_link != link || !m_awaitingHostAck)
        co_return;
    // Without a secret nothing can be checked. The handshake stays open and onHostAckTimeout ends
    // the link.
    if (!secret || secret->isEmpty())
        co_return;
    const QString hostNonce = envelopeText(envelope, "nonce");
    const QString chosen = envelopeText(envelope, "enc");
    const QString clubId = binding->clubId();
    const QString deviceId = binding->deviceId();
    const QString expected = computeHostAckMac(chosen, clientNonce, clubId, deviceId, hostNonce, m_offeredEnc, *secret);
    // Only an encrypted link is accepted.
    const bool valid = !hostNonce.isEmpty() && chosen == QLatin1String(lanEncryptionAesGcm)
                       && constantTimeEquals(envelopeText(envelope, "mac"), expected);
    if (!valid) {
        lanLog(QStringLiteral("Host failed to prove itself (bad hello_ack) \u2014 disconnecting"));
        dropHostLink();
        co_return;
    }
    // Stopped before the wait further down, so the timeout cannot fire for a host that has already
    // proven itself.
    if (m_hostAckTimer) {
        m_hostAckTimer->stop();
        m_hostAckTimer->deleteLater();
        m_hostAckTimer = nullptr;
    }
    m_awaitingHostAck = false;
    m_hostProven = true;
    // Both nonces go into the keys, so each handshake gets its own pair. The directions have
    // separate keys: this side receives with hostToClient and sends with clientToHost.
    const LanSessionKeys keys = LanSessionKeys::derive(clientNonce, clubId, deviceId, hostNonce, *secret);
    link->setReceiveCipher(std::make_shared<LanLineCipher>(keys.hostToClient));
    link->setSendCipher(std::make_shared<LanLineCipher>(keys.clientToHost));
    // Reading was held after the first line. It resumes only now that the receive cipher is set,
    // because the lines behind the answer are encrypted, and with the full line limit instead of
    // the tight one.
    link->resumeReading(m_context.config.maxLineBytes);
    lanLog(QStringLiteral("Host proved itself; link is encrypted (") + chosen + QLatin1Char(')'));
    // An unset value and false both lead to storing the proof; only a stored true skips it.
    if (binding->hostProofSeen() != std::optional<bool>(true)) {
        co_await binding->rememberHostProof();
        if (!self)
            co_return;
    }
    // Held lines were kept as plain text and pass through the send cipher only now.
    flushHeld();
}

void LanClient::onHostAckTimeout()
{
    if (m_hostAckTimer) {
        // deleteLater and not delete, because this runs inside the timer's own signal.
        m_hostAckTimer->deleteLater();
        m_hostAckTimer = nullptr;
    }
    if (!m_awaitingHostAck)
        return;
    lanLog(QStringLiteral("Host did not prove itself in time \u2014 disconnecting"));
    dropHostLink();
}

void LanClient::dropHostLink()
{
    if (LanLink* link = m_link) {
        // Disconnected first, so that ending the link cannot re-enter this method through its lost
        // signal.
        link->disconnect(this);
        link->end();
        link->deleteLater();
    }
    m_link = nullptr;
    resetHandshake();
    m_context.setConnected(false);
    // A closed client cleans up like any other but starts no new attempt.
    if (m_closed)
        return;
    scheduleReconnect();
}

void LanClient::scheduleReconnect()
{
    // At most one retry is pending. A second call replaces the first timer and starts the delay
    // again, so two drops in quick succession lead to one attempt.
    if (m_reconnectTimer) {
        m_reconnectTimer->stop();
        m_reconnectTimer->deleteLater();
    }
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    m_reconnectTimer->setInterval(m_context.config.reconnectDelay);
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        // The address is read when the timer fires, so one learned from an advert during the delay
        // is used. After close() it is empty and nothing happens.
        if (m_hostAddress)
            connectToHost(*m_hostAddress);
    });
    m_reconnectTimer->start();
}

// --- Receiving ---------------------------------------------------------------------

QCoro::Task<> LanClient::handleLine(QByteArray line)
{
    // Any line counts as a sign of life, even one that is ignored or cannot be decoded.
    m_context.lastHostMessageAt = m_context.config.clock.now();
    if (!m_context.binding)
        co_return;
    // A large line of another type gives no reader here and goes on to the ordinary decoding
    // below.
    if (line.size() >= LanSnapshotReader::largeLineBytes) {
        // A full sync: applied record by record, never one tree of the club.
        if (std::optional<LanSnapshotReader> snapshot = LanSnapshotReader::fromLine(line, "snapshot")) {
            // Checked here as well, because this path returns before the general check further
            // down.
            if (!m_hostProven) {
                lanLog(QStringLiteral("Ignored \"snapshot\" from a host that has not proven itself"));
                co_return;
            }
            if (trimText(m_context.binding->clubId()).isEmpty())
                co_return;
            co_await applySnapshot(std::move(*snapshot));
            co_return;
        }
    }
    auto envelope = decodeEnvelope(line);
    // Frees the raw text before the record is applied, so that text and tree are not both held
    // through the waits.
    line = QByteArray();
    if (!envelope)
        co_return;
    const QString type = envelopeText(*envelope, "type");
    // Must come before the proof check, since this is the message that brings the proof.
    if (type == QLatin1String("hello_ack")) {
        co_await handleHostAck(std::move(*envelope));
        co_return;
    }
    if (!m_hostProven) {
        lanLog(QStringLiteral("Ignored ") + lanQuoted(type)
               + QStringLiteral(" from a host that has not proven itself"));
        co_return;
    }
    co_await dispatch(type, std::move(*envelope));
}

QCoro::Task<> LanClient::dispatch(QString type, Json envelope)
{
    ClubTransportBinding& binding = *m_context.binding;
    // Without a club there is nothing the records could belong to. A hello travels from tablet to
    // host, so one arriving here is ignored.
    if (type == QLatin1String("hello") || trimText(binding.clubId()).isEmpty())
        co_return;
    if (type == QLatin1String("snapshot")) {
        // Moved out of its envelope, never copied.
        if (envelopeObject(envelope, "snapshot")) {
            // Snapshots below the large-line size arrive as a tree and join the same path as the
            // large ones.
            LanSnapshotReader snapshot(std::move(envelope["snapshot"]));
            envelope = Json();
            co_await applySnapshot(std::move(snapshot));
        }
    } else if (type == QLatin1String("setup")) {
        if (const Json* setup = envelopeObject(envelope, "setup"))
            co_await binding.applySetup(*setup);
    } else if (type == QLatin1String("device")) {
        if (const Json* device = envelopeObject(envelope, "device"))
            co_await binding.applyDeviceUpsert(ClubDevice::fromJson(*device));
    } else if (type == QLatin1String("mutation")) {
        if (envelopeObject(envelope, "mutation")) {
            SyncMutation mutation = lan_records::takeMutation(envelope["mutation"]);
            envelope = Json();
            // Runs before applyMutation, which takes the mutation by move and leaves nothing to
            // derive from.
            co_await lan_records::applyDerivedStateForMutation(mutation, binding);
            co_await binding.applyMutation(std::move(mutation));
        }
    } else if ((type == QLatin1String("match") || type == QLatin1String("match_remove"))
               && field(envelope, "refused").is_string()) {
        // A match envelope with a "refused" text answers a change made on this tablet, so it must
        // not be applied as an ordinary update from the host.
        co_await applyRefusalAnswer(type, std::move(envelope));
    } else {
        co_await lan_records::applyRecordEnvelope(type, envelope, binding);
    }
}

QCoro::Task<> LanClient::applyRefusalAnswer(QString type, Json envelope)
{
    ClubTransportBinding& binding = *m_context.binding;
    // Stays empty for match_remove, which here means that the host has no such match.
    std::optional<LeagueMatch> held;
    QString matchId;
    if (type == QLatin1String("match")) {
        const Json* match = envelopeObject(envelope, "match");
        if (!match)
            co_return;
        held = LeagueMatch::fromJson(*match);
        matchId = held->id;
    } else {
        matchId = trimText(envelopeText(envelope, "matchId"));
    }
    if (matchId.isEmpty())
        co_return;
    const QString reason = envelopeText(envelope, "refused");
    lanLog(QStringLiteral("The host refused a change of match ") + lanQuoted(matchId) + QStringLiteral(" \u2014 ")
           + reason + (held ? QStringLiteral("; showing its copy") : QStringLiteral("; it holds no such match")));
    // From here on this device holds what the host holds.
    if (held)
        m_agreedMatches.insert(matchId, *held);
    else
        m_agreedMatches.remove(matchId);
    co_await binding.applyMatchRefusal(matchId, std::move(held), reason);
}

QCoro::Task<> LanClient::applySnapshot(LanSnapshotReader reader)
{
    const QPointer<LanClient> self(this);
    const QPointer<LanLink> link = m_link;
    QCoro::Task<SnapshotMatches> reading = readMatches(std::move(reader));
    SnapshotMatches read = co_await std::move(reading);
    // A snapshot of a link that has gone is older than the next link's.
    if (!self || m_closed || !link || m_link != link || !m_context.binding)
        co_return;
    LanSnapshotReader& snapshot = read.snapshot;
    ClubTransportBinding& binding = *m_context.binding;
    // Every begin needs its end, also when a record fails. The exception is therefore stored and
    // rethrown after endRemoteBatch, as C++ does not allow co_await inside a catch block.
    binding.beginRemoteBatch();
    std::exception_ptr failure;
    try {
        // The club first: this tablet's lanes in the devices below are read
        // against it.
        const Json club = snapshot.object("club");
        if (club.is_object())
            co_await binding.applyClub(BowlingClub::fromJson(club));
        const Json session = snapshot.object("session");
        if (session.is_object())
            co_await binding.applySession(ClubSession::fromJson(session));
        const QString ownId = binding.deviceId();
        QSet<QString> deviceIds;
        const qsizetype deviceCount = snapshot.listSize("devices");
        for (qsizetype i = 0; i < deviceCount; ++i) {
            const Json element = snapshot.takeElement("devices", i);
            if (!element.is_object())
                continue;
            const ClubDevice device = ClubDevice::fromJson(element);
            // Collected so that devices missing from the host's list can be removed below.
            deviceIds.insert(device.id);
            co_await binding.applyDeviceUpsert(device);
        }
        QSet<QString> matchIds;
        QSet<QString> applied;
        {
            const AppSnapshot local = binding.buildSnapshot();
            for (LeagueMatch& match : read.matches) {
                // Noted even when the record is skipped below; otherwise a match kept in its local
                // version would look as if the host no longer had it.
                matchIds.insert(match.id);
                const auto it = local.matches.find(match.id);
                const LeagueMatch* mine = it != local.matches.end() ? &it->second : nullptr;
                if (match.scorecardModeAtStart != ScorecardMode::single) {
                    // When both copies name this tablet as owner, the local record stands and the
                    // host's copy is not applied.
                    if (mine && !trimText(ownId).isEmpty() && match_writes::ownerOf(*mine) == ownId
                        && match_writes::ownerOf(match) == ownId)
                        continue;
                    // Single-lane scorecards merge part by part; any other
                    // copy would replace a change of this tablet that the
                    // host had not seen yet when it built the snapshot.
                    if (holdsUnagreedChange(mine, match))
                        continue;
                }
                // Copied before the match is moved into the call.
                const QString id = match.id;
                co_await binding.applyMatchUpsert(std::move(match));
                applied.insert(id);
            }
            read.matches.clear();
            // Raised after the good records are applied but before any removal. If the fourth of
            // ten fails, three are applied; going on would treat the other seven as deleted on the
            // host.
            if (read.failure)
                std::rethrow_exception(read.failure);
        }
        // Taken afresh, so that the removals and agreements below see the records as they stand
        // after the updates.
        const AppSnapshot after = binding.buildSnapshot();
        for (const auto& [id, device] : after.devices)
            if (id != ownId && !deviceIds.contains(id))
                co_await binding.applyDeviceRemove(id);
        for (const auto& [id, match] : after.matches) {
            if (matchIds.contains(id)) {
                // The agreement is the record as the store now holds it, which for a merged
                // scorecard can differ from the host's copy. Skipped matches keep their old
                // agreement.
                if (applied.contains(id))
                    m_agreedMatches.insert(id, match);
                continue;
            }
            if (!ownId.isEmpty() && match_writes::ownerOf(match) == ownId)
                continue;
            // Made or changed here since the host last agreed: the host has
            // not seen it yet.
            const auto agreed = m_agreedMatches.constFind(id);
            // If version 1 was agreed and is still held, its absence means that the host removed
            // it, and it goes here too. If it has become version 2 here, it stays.
            if (agreed == m_agreedMatches.constEnd() || !sameMatch(*agreed, match))
                continue;
            co_await binding.applyMatchRemove(id);
            m_agreedMatches.remove(id);
        }
        // Removed on both sides: nothing left to agree on.
        for (auto it = m_agreedMatches.begin(); it != m_agreedMatches.end();)
            if (!matchIds.contains(it.key()) && !after.matches.contains(it.key()))
                it = m_agreedMatches.erase(it);
            else
                ++it;
        const Json branding = snapshot.object("clubBrandingSettings");
        if (branding.is_object())
            co_await binding.applyBranding(ClubBrandingSettings::fromJson(branding));
        Json presentation = snapshot.object("presentationSettings");
        if (presentation.is_object())
            co_await binding.applyPresentationSettings(std::move(presentation));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await binding.endRemoteBatch();
    if (failure)
        std::rethrow_exception(failure);
}

// Compares three versions: agreed, local and host. Agreed 1, local 1, host 2 gives false, so the
// host's copy is applied. Agreed 1, local 2, host 1 gives true and the local change stays. Agreed
// 1, local 2, host 2 gives false, as the host has caught up.
bool LanClient::holdsUnagreedChange(const LeagueMatch* mine, const LeagueMatch& hostCopy) const
{
    const auto agreed = m_agreedMatches.constFind(hostCopy.id);
    // Removed here since the agreement; the removal is on its way.
    if (!mine)
        return agreed != m_agreedMatches.constEnd();
    if (agreed != m_agreedMatches.constEnd() && sameMatch(*agreed, *mine))
        return false;
    // Changed or made here: kept until the host's copy shows the change.
    return !sameMatch(*mine, hostCopy);
}

// --- Sending -----------------------------------------------------------------------

void LanClient::publish(QString type, QByteArray text)
{
    // Without a link the line is dropped and not held; holding covers only the time between the
    // hello and the host's answer.
    if (!m_link) {
        lanLog(QStringLiteral("Dropping ") + lanQuoted(type) + QStringLiteral(" envelope \u2014 no host socket"));
        return;
    }
    if (m_awaitingHostAck) {
        // At the limit the oldest line gives way to the newest. With room for three and a, b, c
        // held, publishing d leaves b, c, d.
        if (m_held.size() >= m_context.config.maxHeldEnvelopes) {
            lanLog(QStringLiteral("Dropping ") + lanQuoted(m_held.first().type)
                   + QStringLiteral(" envelope \u2014 too many held"));
            m_held.removeFirst();
        }
        m_held.append(HeldLine{std::move(type), std::move(text)});
        return;
    }
    try {
        m_link->send(std::move(text));
    } catch (const std::exception& e) {
        lanLog(QStringLiteral("Failed to send ") + lanQuoted(type) + QStringLiteral(" envelope to host"), errorText(e));
        // A failed send ends the whole link, and the reconnect begins with a fresh handshake.
        dropHostLink();
    }
}

void LanClient::flushHeld()
{
    // Moved out first because publish() may append to m_held again, which must not disturb this
    // loop. The clear() makes the moved-from list surely empty.
    QList<HeldLine> held = std::move(m_held);
    m_held.clear();
    for (HeldLine& line : held)
        publish(std::move(line.type), std::move(line.text));
}

QCoro::Task<> LanClient::close()
{
    // Set before the first wait, so that attempts still under way see it when they resume and do
    // not start another link.
    m_closed = true;
    const QPointer<LanClient> self(this);
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    // The member is emptied before the wait, so a second close() finds nothing to close again.
    if (MdnsDiscoveryService* mdns = std::exchange(m_mdns, nullptr)) {
        co_await mdns->closeAndDeleteLater();
        if (!self)
            co_return;
    }
    if (LanLink* link = m_link) {
        // Cut off first, so that this deliberate end is not handled as a lost link.
        link->disconnect(this);
        link->end(true);
        m_link = nullptr;
    }
    if (m_discoverySocket)
        m_discoverySocket->close();
    resetHandshake();
    // resetHandshake has already removed the held device and whole-state lines; what is left had
    // waited for a next link that will not come.
    if (!m_held.isEmpty()) {
        lanLog(QStringLiteral("Dropping ") + QString::number(m_held.size())
               + QStringLiteral(" held envelope(s) \u2014 the link is closed"));
        m_held.clear();
    }
    m_hostAddress.reset();
}

} // namespace velmora
