// The client side of the LAN transport: finding the host, the handshake with
// the host's proof, snapshots from the host, reconnects, and close.
#include <qcoro/qcorosignal.h>
#include <QNetworkDatagram>

#include "data/discovery/mdns_discovery_service.h"
#include "data/lan_logger.h"
#include "data/models/app_snapshot.h"
#include "data/transport/lan_club_transport.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {
// Keeps a tablet linked to its host and brings the host's snapshots into the local store.
// startClient dials a known address or waits for an advert; connectToHost then sends the hello,
// readHost queues the answer, and handleHostAck checks the proof, installs the session ciphers and
// releases the held envelopes. m_agreedMatches, filled just before the hello, decides which local
// matches a snapshot may replace or remove. A broken link ends in handleClientDisconnect, which
// arms the reconnect timer until close sets m_closed. Since the object can vanish during a wait,
// connectToHost and handleHostAck test a lifetime token before using members again.
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Whole seconds rounded down, also before 1970: -1 microsecond gives -1, where plain integer
// division would give 0.
qint64 utcSeconds()
{
    const qint64 us = now().microsecondsSinceEpoch();
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}

// Opens the connection and waits for its outcome, with no time-out of its
// own: false when the system reports the connection failed.
QCoro::Task<bool> openConnection(QPointer<QTcpSocket> socket, QString host, quint16 port)
{
    socket->connectToHost(host, port);
    // The state is read again after each signal or after a second at the latest, so a change
    // missed between the check and the wait only delays the answer. A socket deleted meanwhile
    // ends the loop and yields false.
    while (socket && socket->state() != QAbstractSocket::ConnectedState) {
        if (socket->state() == QAbstractSocket::UnconnectedState)
            co_return false;
        co_await qCoro(socket.data(), &QAbstractSocket::stateChanged, std::chrono::milliseconds(1000));
    }
    co_return socket && socket->state() == QAbstractSocket::ConnectedState;
}

// A hash of the match's JSON text, so an agreed state costs one number per match. Two copies with
// the same print are treated as the same record.
size_t matchPrint(const LeagueMatch& match) { return qHash(QByteArray::fromStdString(match.toJson().dump())); }

// No owner and a blank owner both come out as an empty string.
QString ownerOf(const LeagueMatch& match) { return trimText(match.ownerDeviceId.value_or(QString())); }

} // namespace

QCoro::Task<> LanClubTransport::startClient()
{
    // An earlier start of the outage is kept, so starting again does not shorten it.
    if (!m_disconnectedSince)
        m_disconnectedSince = now();
    // The address from the binding comes before the one in the config, and a blank one counts as
    // not set.
    const std::optional<QString> configured = m_binding->lanHostAddress();
    const QString trimmed = configured ? trimText(*configured) : QString();
    if (!trimmed.isEmpty())
        m_hostAddress = trimmed;
    else
        m_hostAddress = m_config.hostAddress;
    if (m_hostAddress) {
        // The connection is not awaited: startClient returns while it is still being made. With a
        // known address neither kind of discovery is started.
        connectToHost(*m_hostAddress);
        co_return;
    }
    const Binding binding = m_binding;
    m_mdns = new MdnsDiscoveryService([binding] { return binding->clubId(); }, [binding] { return binding->deviceId(); },
                                      syncPort(), this);
    // mDNS is only one of two ways to find the host, so its failure is logged and the UDP listener
    // still starts. A failed UDP bind, in contrast, throws to the caller.
    try {
        co_await m_mdns->startClientDiscovery();
    } catch (const std::exception& e) {
        lanLog(QStringLiteral("mDNS client discovery failed to start"), errorText(e));
    }
    auto* udp = new QUdpSocket(this);
    // Sharing the address lets another socket that does the same listen on this port too.
    if (!udp->bind(QHostAddress::AnyIPv4, quint16(m_config.discoveryPort),
                   QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        const QString error = udp->errorString();
        delete udp;
        throw StateError(QStringLiteral("Could not bind the discovery port %1: %2").arg(m_config.discoveryPort).arg(error));
    }
    m_discoverySocket = udp;
    connect(udp, &QUdpSocket::readyRead, this, [this, udp] {
        // Reads until nothing is pending, because Qt does not signal further datagrams while
        // earlier ones are left unread.
        while (udp->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = udp->receiveDatagram(65536);
            handleDiscoveryPacket(datagram.data(), datagram.senderAddress());
        }
    });
}

void LanClubTransport::handleDiscoveryPacket(const QByteArray& datagram, const QHostAddress& sender)
{
    if (m_isHost || !m_binding)
        return;
    const auto envelope = decodeEnvelope(datagram);
    if (!envelope || envelopeText(*envelope, "type") != QLatin1String("advertise"))
        return;
    const QString clubId = trimText(envelopeText(*envelope, "clubId"));
    // An advert without a club id is ignored even if the own id is blank as well.
    if (clubId.isEmpty() || clubId != trimText(m_binding->clubId()))
        return;
    // connectToHost dials this device's own sync port, so a host that advertises a different one
    // could not be reached.
    if (readInt(field(*envelope, "syncPort"), syncPort()) != syncPort())
        return;
    QHostAddress address = sender;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool ok = false;
        const quint32 v4 = address.toIPv4Address(&ok);
        if (ok)
            address = QHostAddress(v4);
    }
    const QString text = address.toString();
    // While a link is up, connectToHost returns at once, so a new address is only stored here and
    // serves the next reconnect.
    if (text != m_hostAddress || !m_hostSocket) {
        m_hostAddress = text;
        connectToHost(text);
    }
}

// Puts the handshake state back to before a hello, also dropping envelopes held for the previous
// link. The send cipher is not touched here; the callers that end a link remove it themselves.
void LanClubTransport::resetHostHandshake()
{
    if (m_hostAckTimer) {
        m_hostAckTimer->stop();
        m_hostAckTimer->deleteLater();
        m_hostAckTimer = nullptr;
    }
    m_awaitingHostAck = false;
    m_hostProven = false;
    m_hostFirstLineRead = false;
    m_hostReceiveCipher.reset();
    m_clientNonce.reset();
    m_heldEnvelopes.clear();
}

QCoro::Task<> LanClubTransport::connectToHost(QString hostAddress)
{
    // One attempt or link at a time: adverts and the reconnect timer may both call this while
    // another attempt is still waiting.
    if (m_closed || m_hostSocket || m_connecting)
        co_return;
    m_connecting = true;
    const auto alive = lifetime();
    const int port = syncPort();
    const QString target = hostAddress + QLatin1Char(':') + QString::number(port);
    QPointer<QTcpSocket> socket = new QTcpSocket(this);
    try {
        const bool connected = co_await openConnection(socket, hostAddress, quint16(port));
        if (alive.expired())
            co_return;
        if (!socket)
            throw std::runtime_error("socket closed");
        if (!connected)
            throw std::runtime_error(socket->errorString().toStdString());
        if (m_closed) {
            socket->abort();
            socket->deleteLater();
            m_connecting = false;
            co_return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Must come before buildClientHello, which stores the new nonce that this reset would
        // clear.
        resetHostHandshake();
        const Binding binding = m_binding;
        // The host builds its first snapshot when it reads the hello: what
        // this tablet changes from here on is not in it.
        m_agreedMatches.clear();
        for (const auto& [id, match] : binding->buildSnapshot().matches)
            m_agreedMatches.insert(id, matchPrint(match));
        const Json hello = co_await buildClientHello(binding);
        if (alive.expired())
            co_return;
        // Building the hello waits for the secret, and the connection may have been lost in that
        // time.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            throw std::runtime_error("connection lost before the hello");
        // Set before the hello leaves, since handleHostAck ignores an ack that nobody awaits.
        m_awaitingHostAck = true;
        sendSocketEnvelope(socket, hello);
        m_hostSocket = socket;
        // Tight until the host has proven itself (resumeProvenHostReading).
        m_hostSplitter = std::make_unique<LanLineSplitter>(m_config.maxUnprovenHostLineBytes);
        // The socket's own buffer gets the same bound, so a host that sends on before its proof
        // cannot fill memory with bytes readHost leaves waiting.
        socket->setReadBufferSize(m_config.maxUnprovenHostLineBytes);
        m_hostLineQueue = std::make_shared<LineQueue>();
        connect(socket, &QTcpSocket::readyRead, this, [this] { readHost(); });
        connect(socket, &QTcpSocket::disconnected, this, [this, s = socket] {
            // Only the current socket counts: a late signal from an earlier one must not tear down
            // its successor.
            if (m_hostSocket == s)
                handleClientDisconnect();
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, s = socket] {
            if (m_hostSocket == s)
                handleClientDisconnect();
        });
        // Bytes that came in before the connect above raise no signal of their own.
        if (socket->bytesAvailable() > 0)
            readHost();
        co_await waitUntilWritten(socket);
        if (alive.expired())
            co_return;
        // The link may have ended while the hello was being written. Throwing leads to the catch
        // below, which sets up the retry.
        if (m_hostSocket != socket)
            throw std::runtime_error("connection lost after the hello");
        m_hostAckTimer = new QTimer(this);
        m_hostAckTimer->setSingleShot(true);
        m_hostAckTimer->setInterval(m_config.hostAckTimeout);
        connect(m_hostAckTimer, &QTimer::timeout, this, [this] { onHostAckTimeout(); });
        m_hostAckTimer->start();
        // Connected means the hello is out; whether the host is genuine is told by m_hostProven.
        setConnected(true);
        lanLog(QStringLiteral("Connected to host ") + target);
        co_await binding->onReconnect();
        if (alive.expired())
            co_return;
    } catch (const std::exception& e) {
        if (alive.expired())
            co_return;
        lanLog(QStringLiteral("Failed to connect to host ") + target + QStringLiteral(": ") + errorText(e));
        // A socket that never became m_hostSocket, or no longer is, would not be cleaned up by
        // handleClientDisconnect, so it is released here.
        if (socket && m_hostSocket != socket) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        m_connecting = false;
        handleClientDisconnect();
    }
    m_connecting = false;
}

void LanClubTransport::readHost()
{
    QTcpSocket* socket = m_hostSocket;
    if (!socket || !m_hostSplitter)
        return;
    QByteArray chunk;
    if (m_hostProven) {
        chunk = socket->readAll();
    } else {
        // Until the host has proven itself only its first line (the
        // hello_ack) is read; the rest waits in the socket, whose buffer is
        // bounded meanwhile.
        if (m_hostFirstLineRead)
            return;
        // Peeking finds the end of the line without taking bytes beyond it. For a line of 10 bytes
        // followed by \r\n, 11 are read and the \n stays in the socket until the proof.
        const QByteArray available = socket->peek(socket->bytesAvailable());
        const auto end = std::find_if(available.cbegin(), available.cend(), [](char c) { return c == '\n' || c == '\r'; });
        if (end == available.cend()) {
            // No line end yet: the part goes to the splitter, and the next readyRead continues
            // with the same first line.
            chunk = socket->read(available.size());
        } else {
            m_hostFirstLineRead = true;
            chunk = socket->read(end - available.cbegin() + 1);
        }
    }
    QList<QByteArray> lines;
    try {
        lines = m_hostSplitter->feed(chunk);
    } catch (const std::exception&) {
        // A line the splitter refuses ends the link, as there is no way to pick up the stream in
        // the middle.
        handleClientDisconnect();
        return;
    }
    // Handling a line can end the link and reset the member, so the queue is kept alive by a local
    // copy.
    const auto queue = m_hostLineQueue;
    for (QByteArray& line : lines)
        queue->lines.push_back(std::move(line));
    // A drain is started only when none is running on this queue, so that two of them never
    // compete for its lines.
    if (!queue->running && !queue->lines.empty())
        drainLines(queue, std::nullopt, m_hostSocket);
}

// Call it only after m_hostProven and the receive cipher are set. Otherwise readHost would still
// stop after the first line, or later lines would be queued before they can be decrypted.
void LanClubTransport::resumeProvenHostReading()
{
    if (!m_hostSocket || !m_hostSplitter)
        return;
    m_hostSplitter->setMaxLineBytes(m_config.maxLineBytes);
    // Zero lifts Qt's limit on the read buffer.
    m_hostSocket->setReadBufferSize(0);
    // Bytes that waited in the socket raise no new readyRead.
    readHost();
}

QCoro::Task<Json> LanClubTransport::buildClientHello(Binding binding)
{
    const QString clubId = binding->clubId();
    const QString deviceId = binding->deviceId();
    const qint64 ts = utcSeconds();
    const QString nonce = randomToken(16);
    const std::optional<QString> secret = co_await binding->currentProvisioningSecret();
    const QString enc = QString::fromLatin1(lanEncryptionAesGcm);
    Json hello = typedEnvelope("hello");
    hello["v"] = protocolVersion;
    hello["clubId"] = clubId;
    hello["deviceId"] = deviceId;
    hello["ts"] = ts;
    hello["nonce"] = nonce;
    hello["enc"] = enc;
    // Kept for handleHostAck, which needs the nonce and the offered encryption to work out the
    // proof it expects.
    m_clientNonce = nonce;
    m_offeredEnc = enc;
    // Without a secret the hello still goes out, but with no mac field.
    if (secret && !secret->isEmpty()) {
        hello["mac"] = computeHelloMac(clubId, deviceId, nonce, *secret, ts, protocolVersion, enc);
    } else {
        lanLog(QStringLiteral("Sending v") + QString::number(protocolVersion)
               + QStringLiteral(" hello without MAC (no provisioning secret available for deviceId=") + quoted(deviceId)
               + QStringLiteral("). Host will reject \u2014 re-provision via QR."));
    }
    co_return hello;
}

QCoro::Task<> LanClubTransport::handleHostAck(Json envelope, Binding binding)
{
    if (!binding || !m_hostSocket || !m_clientNonce)
        co_return;
    if (!m_awaitingHostAck) {
        lanLog(QStringLiteral("Ignored an unexpected hello_ack"));
        co_return;
    }
    const QPointer<QTcpSocket> socket = m_hostSocket;
    const QString clientNonce = *m_clientNonce;
    const auto alive = lifetime();
    const std::optional<QString> secret = co_await binding->currentProvisioningSecret();
    // During the wait the link may have been replaced or reset, and this ack would then belong to
    // an earlier handshake.
    if (alive.expired() || m_hostSocket != socket || !m_awaitingHostAck)
        co_return;
    // Without a secret the proof cannot be checked. The ack stays awaited, and the ack timer ends
    // the link.
    if (!secret || secret->isEmpty())
        co_return;
    const QString hostNonce = envelopeText(envelope, "nonce");
    const QString chosen = envelopeText(envelope, "enc");
    const QString clubId = binding->clubId();
    const QString deviceId = binding->deviceId();
    // The proof takes in both nonces and the encryption offered in the hello, so an ack made for
    // another hello does not match.
    const QString expected = computeHostAckMac(chosen, clientNonce, clubId, deviceId, hostNonce, m_offeredEnc, *secret);
    // Only an encrypted link is accepted.
    const bool valid = !hostNonce.isEmpty() && chosen == QLatin1String(lanEncryptionAesGcm)
                       && constantTimeEquals(envelopeText(envelope, "mac"), expected);
    if (!valid) {
        lanLog(QStringLiteral("Host failed to prove itself (bad hello_ack) \u2014 disconnecting"));
        handleClientDisconnect();
        co_return;
    }
    // Stopped as soon as the proof holds, so the deadline cannot end a proven link.
    if (m_hostAckTimer) {
        m_hostAckTimer->stop();
        m_hostAckTimer->deleteLater();
        m_hostAckTimer = nullptr;
    }
    m_awaitingHostAck = false;
    m_hostProven = true;
    // Each direction has its own key: hostToClient for what is read, clientToHost for what is
    // sent.
    const LanSessionKeys keys = LanSessionKeys::derive(clientNonce, clubId, deviceId, hostNonce, *secret);
    m_hostReceiveCipher = std::make_shared<LanLineCipher>(keys.hostToClient);
    m_sendCiphers.insert(socket, std::make_shared<LanLineCipher>(keys.clientToHost));
    // Comes after both ciphers are in place, because it reads what has been waiting in the socket
    // at once.
    resumeProvenHostReading();
    lanLog(QStringLiteral("Host proved itself; link is encrypted (") + chosen + QLatin1Char(')'));
    // An unset flag and false both lead to a write; a proof already remembered is not stored
    // again.
    if (binding->hostProofSeen() != std::optional<bool>(true)) {
        co_await binding->rememberHostProof();
        if (alive.expired())
            co_return;
    }
    co_await flushHeldClientEnvelopes();
}

void LanClubTransport::onHostAckTimeout()
{
    if (m_hostAckTimer) {
        m_hostAckTimer->deleteLater();
        m_hostAckTimer = nullptr;
    }
    // The ack can be handled while connectToHost still waits for the hello to be written, before
    // the timer exists. The timer then fires on a proven link and must do nothing.
    if (!m_awaitingHostAck)
        return;
    lanLog(QStringLiteral("Host did not prove itself in time \u2014 disconnecting"));
    handleClientDisconnect();
}

// Applies session, devices, matches, removals, branding and presentation settings in that order
// within one remote batch. An exception skips the remaining parts but still closes the batch
// before it reaches the caller. What was applied before it is not undone here.
QCoro::Task<> LanClubTransport::applySnapshotTransportJson(Json snapshot, Binding binding)
{
    binding->beginRemoteBatch();
    std::exception_ptr failure;
    try {
        if (const Json* session = envelopeObject(snapshot, "session"))
            co_await binding->applySession(ClubSession::fromJson(*session));
        const QString ownId = binding->deviceId();
        QSet<QString> deviceIds;
        const Json& devices = field(snapshot, "devices");
        // Null passes as no devices, while another type that is not a list fails the snapshot.
        // Elements that are not objects are skipped.
        if (!devices.is_null() && !devices.is_array())
            throw JsonTypeError(QStringLiteral("'devices' must be a list"));
        if (devices.is_array())
            for (const Json& element : devices) {
                if (!element.is_object())
                    continue;
                const ClubDevice device = ClubDevice::fromJson(element);
                deviceIds.insert(device.id);
                co_await binding->applyDeviceUpsert(device);
            }
        // Each match's Json goes as soon as its record is built, so a club's
        // history is not held twice while it is applied.
        Json matches = snapshot.contains("matches") ? std::move(snapshot["matches"]) : Json();
        if (!matches.is_null() && !matches.is_array())
            throw JsonTypeError(QStringLiteral("'matches' must be a list"));
        QSet<QString> matchIds;
        // Matches really taken from the host, as opposed to matchIds, which also has those it
        // listed but this tablet kept as they were.
        QSet<QString> applied;
        {
            const AppSnapshot local = binding->buildSnapshot();
            if (matches.is_array())
                for (Json& element : matches) {
                    if (!element.is_object())
                        continue;
                    const LeagueMatch match = LeagueMatch::fromJson(element);
                    element = Json();
                    matchIds.insert(match.id);
                    const auto it = local.matches.find(match.id);
                    const LeagueMatch* mine = it != local.matches.end() ? &it->second : nullptr;
                    if (match.scorecardModeAtStart != ScorecardMode::single) {
                        // A match that both copies say belongs to this tablet is not overwritten:
                        // the local copy is the one that counts.
                        if (mine && !trimText(ownId).isEmpty() && ownerOf(*mine) == ownId && ownerOf(match) == ownId)
                            continue;
                        // Single-lane scorecards merge part by part; any other
                        // copy would replace a change of this tablet that the
                        // host had not seen yet when it built the snapshot.
                        if (holdsUnagreedChange(mine, match))
                            continue;
                    }
                    co_await binding->applyMatchUpsert(match);
                    applied.insert(match.id);
                }
        }
        // Read again after the upserts, so that removals and prints go by what the store holds
        // now.
        const AppSnapshot after = binding->buildSnapshot();
        // The host's list is taken as complete: a device missing from it is removed, except this
        // one.
        for (const auto& [id, device] : after.devices)
            if (id != ownId && !deviceIds.contains(id))
                co_await binding->applyDeviceRemove(id);
        for (const auto& [id, match] : after.matches) {
            if (matchIds.contains(id)) {
                // The print is taken from the stored copy, which for a merged scorecard can differ
                // from the host's. A match that was kept retains its old print, so its change
                // still shows as unagreed at the next snapshot.
                if (applied.contains(id))
                    m_agreedMatches.insert(id, matchPrint(match));
                continue;
            }
            // A match owned by this tablet stays even if the host does not list it.
            if (!ownId.isEmpty() && ownerOf(match) == ownId)
                continue;
            // Made or changed here since the host last agreed: the host has
            // not seen it yet.
            const auto agreed = m_agreedMatches.constFind(id);
            // Removal needs an unchanged copy. If the agreed print is 10 and the local one is 10,
            // the host has dropped the match and it goes; if the local one is 11, it stays.
            if (agreed == m_agreedMatches.constEnd() || *agreed != matchPrint(match))
                continue;
            co_await binding->applyMatchRemove(id);
            m_agreedMatches.remove(id);
        }
        // Removed on both sides: nothing left to agree on.
        for (auto it = m_agreedMatches.begin(); it != m_agreedMatches.end();)
            if (!matchIds.contains(it.key()) && !after.matches.contains(it.key()))
                it = m_agreedMatches.erase(it);
            else
                ++it;
        // Branding and presentation settings are optional, and the current ones stay if the
        // snapshot has none.
        if (const Json* branding = envelopeObject(snapshot, "clubBrandingSettings"))
            co_await binding->applyBranding(ClubBrandingSettings::fromJson(*branding));
        if (const Json* presentation = envelopeObject(snapshot, "presentationSettings"))
            co_await binding->applyPresentationSettings(*presentation);
    } catch (...) {
        failure = std::current_exception();
    }
    // Done after the catch block because C++ allows no co_await inside a handler.
    co_await binding->endRemoteBatch();
    if (failure)
        std::rethrow_exception(failure);
}

// Says whether the host's copy must not replace the local one. With prints agreed 10, local 10,
// host 12 it may; with 10, 11, 10 the local change is kept; with 10, 11, 11 the host has caught up
// and its copy may be taken. A match unknown here and never agreed on is new from the host and is
// accepted.
bool LanClubTransport::holdsUnagreedChange(const LeagueMatch* mine, const LeagueMatch& hostCopy) const
{
    const auto agreed = m_agreedMatches.constFind(hostCopy.id);
    // Removed here since the agreement; the removal is on its way.
    if (!mine)
        return agreed != m_agreedMatches.constEnd();
    const size_t print = matchPrint(*mine);
    if (agreed != m_agreedMatches.constEnd() && *agreed == print)
        return false;
    // Changed or made here: kept until the host's copy shows the change.
    return print != matchPrint(hostCopy);
}

// The common end of a link, also used when an attempt failed before there was one, so the socket
// may be null. It can run twice for the same loss, as the timer is replaced and not added to.
void LanClubTransport::handleClientDisconnect()
{
    QTcpSocket* socket = m_hostSocket;
    // Marks the queue for a drain that may still hold it after the member is reset.
    if (m_hostLineQueue)
        m_hostLineQueue->cancelled = true;
    m_hostLineQueue.reset();
    m_hostSplitter.reset();
    // The ciphers are keyed by socket, and a stale entry could otherwise be found for a later
    // socket at the same address in memory.
    if (socket)
        m_sendCiphers.remove(socket);
    resetHostHandshake();
    if (socket) {
        // Signals are cut before abort, whose own disconnected signal would call back into this
        // method.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_hostSocket = nullptr;
    setConnected(false);
    if (m_closed)
        return;
    if (m_reconnectTimer) {
        m_reconnectTimer->stop();
        m_reconnectTimer->deleteLater();
    }
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    m_reconnectTimer->setInterval(m_config.reconnectDelay);
    // The address is read when the timer fires, so one learned from an advert during the delay is
    // used.
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (m_hostAddress)
            connectToHost(*m_hostAddress);
    });
    m_reconnectTimer->start();
}

// Sends without waiting, so true means only that the request was handed on.
bool LanClubTransport::requestFullSync()
{
    if (m_isHost || !m_isConnected || !m_hostSocket)
        return false;
    auto task = publishEnvelope(typedEnvelope("sync_request"));
    Q_UNUSED(task);
    return true;
}

std::optional<QString> LanClubTransport::connectedHostAddress() const
{
    if (m_isHost)
        return std::nullopt;
    // The address being aimed at, set before a connection exists, so a value here does not prove
    // there is a link.
    return m_hostAddress;
}

QCoro::Task<> LanClubTransport::close()
{
    // Set first: from here on connectToHost refuses new attempts and handleClientDisconnect arms
    // no timer.
    m_closed = true;
    for (QTimer** timer : {&m_discoveryTimer, &m_reconnectTimer, &m_heartbeatTimer}) {
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
    }
    if (m_mdns) {
        // Taken out of the member before the wait, so a second close in the meantime does not
        // close it again.
        MdnsDiscoveryService* mdns = m_mdns;
        m_mdns = nullptr;
        co_await mdns->close();
        mdns->deleteLater();
    }
    if (m_hostLineQueue)
        m_hostLineQueue->cancelled = true;
    m_hostLineQueue.reset();
    m_hostSplitter.reset();
    if (QTcpSocket* socket = m_hostSocket) {
        m_sendCiphers.remove(socket);
        // Cut first, so that closing on purpose is not handled as a lost link.
        socket->disconnect(this);
        socket->disconnectFromHost();
        socket->deleteLater();
        m_hostSocket = nullptr;
    }
    if (m_serverSocket) {
        m_serverSocket->close();
        m_serverSocket->deleteLater();
        m_serverSocket = nullptr;
    }
    if (m_discoverySocket) {
        m_discoverySocket->close();
        m_discoverySocket->deleteLater();
        m_discoverySocket = nullptr;
    }
    // The host role's links end here too. They are moved to a local list, so m_clients is already
    // empty while their sockets are taken down.
    std::vector<std::unique_ptr<ServerClient>> clients = std::move(m_clients);
    m_clients.clear();
    for (auto& c : clients) {
        c->queue->cancelled = true;
        if (c->helloDeadline) {
            c->helloDeadline->stop();
            c->helloDeadline->deleteLater();
        }
        if (QTcpSocket* socket = c->socket) {
            socket->disconnect(this);
            socket->disconnectFromHost();
            socket->deleteLater();
        }
    }
    m_sendCiphers.clear();
    resetHostHandshake();
    m_hostAddress.reset();
    m_isConnected = false;
}

} // namespace velmora
