// The host side of the LAN transport: listening, adverts, the hello and its
// acknowledgement, permissions, relays, full syncs.
#include <QNetworkDatagram>

#include "data/discovery/mdns_discovery_service.h"
#include "data/lan_logger.h"
#include "data/models/app_snapshot.h"
#include "data/transport/lan_club_transport.h"
#include "data/transport/lan_permissions.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {
// Keeps empty or space-padded ids visible in the log: an empty club id shows as "".
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
const QString dash = QStringLiteral(" \u2014 ");
// Largest gap allowed either way between a hello's timestamp and the host clock: 60 seconds
// passes, 61 is refused.
constexpr qint64 helloSkewSeconds = 60;
// Must stay at least twice the skew. A hello stamped 60 seconds ahead passes the skew check for
// another 120 seconds, so its nonce has to be remembered that long.
constexpr qint64 replayWindowSeconds = 120;

// Whole seconds since the epoch, rounded down.
qint64 utcSeconds()
{
    const qint64 us = now().microsecondsSinceEpoch();
    // Integer division truncates toward zero, so negative times are rounded by hand: -1 us gives
    // -1, and -1000000 us also gives -1.
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}
} // namespace

// Opens the TCP listener first, then the discovery socket; failure of either throws StateError
// before the transport is marked connected. Adverts start after that, and mDNS comes last because
// its failure is tolerated.
QCoro::Task<> LanClubTransport::startHost()
{
    const QHostAddress listenAddress(m_config.listenAddress);
    auto* server = new QTcpServer(this);
    if (!server->listen(listenAddress, quint16(syncPort()))) {
        // The text is copied out first because the server that holds it is deleted before the
        // throw.
        const QString error = server->errorString();
        delete server;
        throw StateError(QStringLiteral("Could not listen on port %1: %2").arg(syncPort()).arg(error));
    }
    m_serverSocket = server;
    connect(server, &QTcpServer::newConnection, this, [this, server] {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QTcpSocket* socket = server->nextPendingConnection())
            acceptClient(socket);
    });

    auto* udp = new QUdpSocket(this);
    // The sharing flags let another socket on this machine use the same discovery port.
    if (!udp->bind(listenAddress, quint16(m_config.discoveryPort),
                   QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        const QString error = udp->errorString();
        delete udp;
        throw StateError(QStringLiteral("Could not bind the discovery port %1: %2").arg(m_config.discoveryPort).arg(error));
    }
    udp->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    m_discoverySocket = udp;
    // The host only sends on this socket. Arriving datagrams are still read, with size 0 to
    // discard their content, because readyRead is not emitted again while one is left pending.
    connect(udp, &QUdpSocket::readyRead, this, [udp] {
        while (udp->hasPendingDatagrams())
            udp->receiveDatagram(0);
    });

    setConnected(true);
    // Replaces a timer left from an earlier start, so that adverts are not sent by two timers at
    // once.
    delete m_discoveryTimer;
    m_discoveryTimer = new QTimer(this);
    m_discoveryTimer->setInterval(m_config.discoveryInterval);
    connect(m_discoveryTimer, &QTimer::timeout, this, [this] { broadcastDiscoveryPacket(); });
    m_discoveryTimer->start();
    // The timer first fires after a whole interval; this advert makes the host visible at once.
    broadcastDiscoveryPacket();

    const Binding binding = m_binding;
    // The callbacks hold their own copy of the binding and ask for the ids when called, so they
    // don't depend on m_binding staying set.
    m_mdns = new MdnsDiscoveryService([binding] { return binding->clubId(); }, [binding] { return binding->deviceId(); },
                                      syncPort(), this);
    // A failure here is only logged, since the UDP adverts are already running and clients can
    // connect without mDNS.
    try {
        // Completes at once on this platform.
        co_await m_mdns->startHostBroadcast();
    } catch (const std::exception& e) {
        lanLog(QStringLiteral("mDNS host broadcast failed to start"), errorText(e));
    }
}

// Asks the socket rather than the configuration, so it gives the port really bound. 0 means the
// host is not listening.
quint16 LanClubTransport::listeningPort() const { return m_serverSocket ? m_serverSocket->serverPort() : 0; }

// Runs on every timer tick and reads the club id afresh, so a club configured later is advertised
// without a restart. With no socket, binding or club id it silently sends nothing.
void LanClubTransport::broadcastDiscoveryPacket()
{
    if (!m_discoverySocket || !m_binding)
        return;
    const QString clubId = trimText(m_binding->clubId());
    if (clubId.isEmpty())
        return;
    const Json advert{{"type", "advertise"},
                      {"clubId", clubId},
                      {"hostDeviceId", m_binding->deviceId()},
                      {"syncPort", syncPort()}};
    // Text that is not a valid IP address yields a null address, and the advert is skipped.
    const QHostAddress target(m_config.broadcastAddress);
    if (target.isNull())
        return;
    m_discoverySocket->writeDatagram(QByteArray::fromStdString(advert.dump()), target, quint16(m_config.discoveryPort));
}

// Returns a borrowed pointer that is valid only until the entry is removed, or null if it is gone.
// Code that suspends or runs later should keep the key and look the client up again.
LanClubTransport::ServerClient* LanClubTransport::client(const QString& key)
{
    for (auto& c : m_clients)
        if (c->key == key)
            return c.get();
    return nullptr;
}

QStringList LanClubTransport::authenticatedDeviceIds() const
{
    std::vector<const ServerClient*> authenticated;
    for (const auto& c : m_clients)
        if (c->authenticated)
            authenticated.push_back(c.get());
    // Ordered by when each hello was accepted, which can differ from the order in which the
    // sockets connected.
    std::sort(authenticated.begin(), authenticated.end(),
              [](const ServerClient* a, const ServerClient* b) { return a->authSequence < b->authSequence; });
    QStringList ids;
    for (const ServerClient* c : authenticated)
        ids.append(c->deviceId);
    return ids;
}

void LanClubTransport::acceptClient(QTcpSocket* socket)
{
    const QString address = socket->peerAddress().toString();
    const QString key = address + QLatin1Char(':') + QString::number(socket->peerPort());
    // Without a club id no hello could be accepted, as handleHello refuses an empty one, so the
    // socket is turned away at once.
    if (!m_binding || trimText(m_binding->clubId()).isEmpty()) {
        lanLog(QStringLiteral("Rejected client socket from ") + key + QStringLiteral(" because no club is configured"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Only connections still awaiting their hello count, so authenticated tablets behind one
    // address don't use up the limit. With a limit of 3, a fourth waiting connection is refused.
    int waiting = 0;
    for (const auto& c : m_clients)
        if (!c->authenticated && c->address == address)
            ++waiting;
    if (waiting >= m_config.maxPendingConnectionsPerAddress) {
        lanLog(QStringLiteral("Rejected client socket from ") + key
               + QStringLiteral(" because too many connections from it await their hello"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    lanLog(QStringLiteral("Accepted client socket from ") + key);
    socket->setParent(this);
    // Sends small lines at once instead of letting TCP hold them back to merge them.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto entry = std::make_unique<ServerClient>();
    entry->key = key;
    entry->address = address;
    entry->socket = socket;
    entry->splitter = std::make_unique<LanLineSplitter>(m_config.maxLineBytes);
    // Shared ownership lets a drain in progress keep using the queue, and see its cancelled flag,
    // after the client entry is destroyed.
    entry->queue = std::make_shared<LineQueue>();
    entry->helloDeadline = new QTimer(this);
    entry->helloDeadline->setSingleShot(true);
    entry->helloDeadline->setInterval(m_config.helloDeadline);
    // Captures the key and not the entry, which may already be gone when the timer fires.
    connect(entry->helloDeadline, &QTimer::timeout, this, [this, key] {
        ServerClient* c = client(key);
        if (c && !c->authenticated) {
            lanLog(QStringLiteral("Dropping ") + key + QStringLiteral(" \u2014 no valid hello within deadline"));
            removeServerClient(key);
        }
    });
    entry->helloDeadline->start();
    // The entry must be in the list before the handlers below are connected, because they find it
    // by key.
    m_clients.push_back(std::move(entry));

    connect(socket, &QTcpSocket::readyRead, this, [this, key] { readClient(key); });
    connect(socket, &QTcpSocket::disconnected, this, [this, key] { removeServerClient(key); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, key] { removeServerClient(key); });
    // Bytes that arrived before readyRead was connected would otherwise wait until more data came.
    if (socket->bytesAvailable() > 0)
        readClient(key);
}

void LanClubTransport::readClient(const QString& key)
{
    ServerClient* c = client(key);
    if (!c || !c->socket)
        return;
    const QByteArray chunk = c->socket->readAll();
    if (!c->authenticated) {
        // The count adds up over chunks until the hello is accepted. With a limit of 1000, chunks
        // of 600 and 500 bytes drop the client at the second; exactly 1000 is still allowed.
        c->preHelloBytes += chunk.size();
        if (c->preHelloBytes > m_config.maxPreHelloBytes) {
            // "Client sent too much before its hello": the stream fails.
            removeServerClient(key);
            return;
        }
    }
    QList<QByteArray> lines;
    // If the splitter throws, no line of this chunk is queued and the connection ends.
    try {
        lines = c->splitter->feed(chunk);
    } catch (const std::exception&) {
        removeServerClient(key);
        return;
    }
    // Passes the key because handling one line may remove the client; the lookup in
    // enqueueClientLine then ignores the remaining lines.
    for (const QByteArray& line : lines)
        enqueueClientLine(key, line);
}

void LanClubTransport::enqueueClientLine(const QString& key, const QByteArray& line)
{
    ServerClient* c = client(key);
    if (!c)
        return;
    c->queue->lines.push_back(line);
    // Only one drain runs per client. A line that arrives while an earlier one is suspended is
    // just appended, which keeps lines in order of arrival.
    if (!c->queue->running)
        drainLines(c->queue, key, nullptr);
}

// May be called repeatedly for one key, since the deadline, a disconnect and a socket error can
// all lead here; later calls find no entry and return.
void LanClubTransport::removeServerClient(const QString& key)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(), [&](const auto& c) { return c->key == key; });
    if (it == m_clients.end())
        return;
    // The entry leaves the list before its parts are torn down, so a nested call cannot find it
    // half dismantled.
    std::unique_ptr<ServerClient> c = std::move(*it);
    m_clients.erase(it);
    if (c->helloDeadline) {
        c->helloDeadline->stop();
        c->helloDeadline->deleteLater();
    }
    c->queue->cancelled = true;
    if (QTcpSocket* socket = c->socket) {
        // Ciphers are keyed by socket pointer. A leftover one could be picked up by a later socket
        // allocated at the same address.
        m_sendCiphers.remove(socket);
        // Must come before abort(), which emits disconnected and would call back into this method.
        // Deletion is deferred because the call may come from one of the socket's own signals.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

// --- Hello -----------------------------------------------------------------------

QCoro::Task<> LanClubTransport::handleHello(Json hello, QString clientKey, Binding binding)
{
    // The club is compared before the secret is looked up; an empty club id is refused even when
    // both sides are empty.
    const QString ownClub = trimText(binding->clubId());
    const QString helloClub = trimText(envelopeText(hello, "clubId"));
    if (ownClub.isEmpty() || ownClub != helloClub) {
        lanLog(QStringLiteral("Rejected hello from clientKey=") + quoted(clientKey) + QStringLiteral(" remoteClubId=")
               + quoted(helloClub) + QStringLiteral(" currentClubId=") + quoted(ownClub));
        removeServerClient(clientKey);
        co_return;
    }
    const QString deviceId = trimText(envelopeText(hello, "deviceId"));
    // The transport may be destroyed while this coroutine is suspended, so the token is checked
    // after each co_await before any member is touched.
    const auto alive = lifetime();
    const std::optional<QString> secret = co_await validateHelloAuth(hello, deviceId, binding);
    if (alive.expired())
        co_return;
    if (!secret) {
        lanLog(QStringLiteral("Rejected hello from clientKey=") + quoted(clientKey) + QStringLiteral(" deviceId=")
               + quoted(deviceId) + dash + QStringLiteral("failed v2 auth check"));
        removeServerClient(clientKey);
        co_return;
    }
    lanLog(QStringLiteral("Received hello from deviceId=") + quoted(deviceId));
    // The client may have disconnected during validation, so it is looked up only now.
    ServerClient* c = client(clientKey);
    if (!c || !c->socket)
        co_return;
    c->authenticated = true;
    c->deviceId = deviceId;
    // The rising number gives authenticatedDeviceIds and pushFullSyncToDevice their order.
    c->authSequence = ++m_authCounter;
    if (c->helloDeadline) {
        c->helloDeadline->stop();
        c->helloDeadline->deleteLater();
        c->helloDeadline = nullptr;
    }
    // The store hears of the tablet once the acknowledgement and the first
    // snapshot are on their way.
    QPointer<QTcpSocket> socket = c->socket;
    // Has to precede the snapshot: it sends the acknowledgement and then installs the cipher for
    // this socket.
    sendHostAck(clientKey, deviceId, hello, *secret, socket);
    co_await waitUntilWritten(socket);
    if (alive.expired())
        co_return;
    QByteArray snapshot = snapshotEnvelopeText("snapshot", binding->buildSnapshot());
    sendSocketText(socket, std::move(snapshot));
    co_await waitUntilWritten(socket);
    if (alive.expired())
        co_return;
    binding->onClientConnected(deviceId);
}

// Returns the device's secret if the hello is accepted, otherwise nullopt. Nonces are recorded
// only after the MAC has matched, so a hello that fails it cannot fill the nonce table.
QCoro::Task<std::optional<QString>> LanClubTransport::validateHelloAuth(Json hello, QString deviceId, Binding binding)
{
    if (!binding)
        co_return std::nullopt;
    // A hello without a version counts as version 1.
    const int version = readInt(field(hello, "v"), 1);
    if (version < protocolVersion) {
        lanLog(QStringLiteral("Rejected hello v=") + QString::number(version) + QStringLiteral(" from deviceId=")
               + quoted(deviceId) + dash
               + QStringLiteral("protocol upgrade required, scorekeeper must re-provision via QR"));
        co_return std::nullopt;
    }
    if (deviceId.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> secret = co_await binding->lookupPairedDeviceSecret(deviceId);
    if (!secret || secret->isEmpty()) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + quoted(deviceId) + dash
               + QStringLiteral("device not in host allowlist (re-provision via QR)"));
        co_return std::nullopt;
    }
    // A missing timestamp becomes 0, the start of 1970, and so fails the skew check.
    const qint64 timestamp = readInt64(field(hello, "ts"), 0);
    const qint64 nowSeconds = utcSeconds();
    const qint64 skew = nowSeconds - timestamp;
    if (skew > helloSkewSeconds || skew < -helloSkewSeconds) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + quoted(deviceId) + dash + QStringLiteral("timestamp skew ")
               + QString::number(skew < 0 ? -skew : skew) + QStringLiteral("s exceeds ")
               + QString::number(helloSkewSeconds) + QStringLiteral("s window"));
        co_return std::nullopt;
    }
    const QString nonce = envelopeText(hello, "nonce");
    const QString mac = envelopeText(hello, "mac");
    if (nonce.isEmpty() || mac.isEmpty())
        co_return std::nullopt;
    // The encryption offer is covered by the MAC, and only an encrypted link
    // is accepted, so nobody can strip encryption from a link.
    const QString offered = envelopeText(hello, "enc");
    // Uses the encryption offer exactly as received; trimming or reordering it before this point
    // would change the MAC.
    const QString expected =
        computeHelloMac(binding->clubId(), deviceId, nonce, *secret, timestamp, version, offered);
    // The time taken does not reveal how many leading characters matched.
    if (!constantTimeEquals(expected, mac))
        co_return std::nullopt;
    // Items are compared whole after trimming: "other, aesgcm1" is accepted, "aesgcm12" is not.
    bool offersAesGcm = false;
    for (const QString& item : offered.split(QLatin1Char(',')))
        offersAesGcm = offersAesGcm || item.trimmed() == QLatin1String(lanEncryptionAesGcm);
    if (!offersAesGcm) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + quoted(deviceId) + dash
               + QStringLiteral("an encrypted link (aesgcm1) is required"));
        co_return std::nullopt;
    }
    // The stored value is the host's time of acceptance, not the hello's own timestamp, so age is
    // measured by one clock.
    for (auto it = m_seenHelloNonces.begin(); it != m_seenHelloNonces.end();) {
        if (nowSeconds - it.value() > replayWindowSeconds)
            it = m_seenHelloNonces.erase(it);
        else
            ++it;
    }
    // Nonces are kept per device, so two devices may happen to use the same one.
    const QString replayKey = deviceId + QLatin1Char('|') + nonce;
    if (m_seenHelloNonces.contains(replayKey)) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + quoted(deviceId) + dash + QStringLiteral("replayed nonce"));
        co_return std::nullopt;
    }
    if (m_seenHelloNonces.size() >= m_config.maxSeenHelloNonces) {
        // Only authentic hellos get here; forget the oldest to stay bounded.
        auto oldest = m_seenHelloNonces.begin();
        for (auto it = m_seenHelloNonces.begin(); it != m_seenHelloNonces.end(); ++it)
            if (it.value() < oldest.value())
                oldest = it;
        m_seenHelloNonces.erase(oldest);
    }
    m_seenHelloNonces.insert(replayKey, nowSeconds);
    co_return secret;
}

void LanClubTransport::sendHostAck(const QString& clientKey, const QString& deviceId, const Json& hello,
                                   const QString& secret, QTcpSocket* socket)
{
    const QString offered = envelopeText(hello, "enc");
    const QString chosen = QString::fromLatin1(lanEncryptionAesGcm); // validated above
    const QString clientNonce = envelopeText(hello, "nonce");
    const QString hostNonce = randomToken(16);
    const QString clubId = m_binding ? m_binding->clubId() : QString();
    // Goes out before the send cipher is installed, because the client needs the host nonce in it
    // to derive the same keys.
    sendSocketEnvelope(socket,
                       Json{{"type", "hello_ack"},
                            {"nonce", hostNonce},
                            {"enc", chosen},
                            {"mac", computeHostAckMac(chosen, clientNonce, clubId, deviceId, hostNonce, offered, secret)}});
    // Both nonces enter the derivation, so each connection gets its own keys although the paired
    // secret stays the same. Each direction has a separate key.
    const LanSessionKeys keys = LanSessionKeys::derive(clientNonce, clubId, deviceId, hostNonce, secret);
    m_sendCiphers.insert(socket, std::make_shared<LanLineCipher>(keys.hostToClient));
    if (ServerClient* c = client(clientKey))
        c->receiveCipher = std::make_shared<LanLineCipher>(keys.clientToHost);
}

// --- Permissions, republish, full sync -------------------------------------------

QCoro::Task<> LanClubTransport::applyClientRepublish(Json snapshot, QString deviceId, Binding binding)
{
    // Every path from here must reach endRemoteBatch. That call is awaited, which C++ forbids
    // inside a catch block, so a failure is stored and rethrown after the batch is closed. Upserts
    // made before the failure are not undone here.
    binding->beginRemoteBatch();
    std::exception_ptr failure;
    try {
        // A missing or null list is fine and means nothing to apply; any other non-list type fails
        // the whole republish.
        const Json& devices = field(snapshot, "devices");
        if (!devices.is_null() && !devices.is_array())
            throw JsonTypeError(QStringLiteral("'devices' must be a list"));
        if (devices.is_array())
            for (const Json& element : devices) {
                if (!element.is_object())
                    continue;
                const ClubDevice device = ClubDevice::fromJson(element);
                // A tablet may update only its own device record; others in the snapshot are
                // skipped without an error.
                if (device.id == deviceId)
                    co_await binding->applyDeviceUpsert(device);
            }
        // Moved out rather than copied, so a long match list is not held in memory twice.
        Json matches = snapshot.contains("matches") ? std::move(snapshot["matches"]) : Json();
        if (!matches.is_null() && !matches.is_array())
            throw JsonTypeError(QStringLiteral("'matches' must be a list"));
        if (matches.is_array())
            for (Json& element : matches) {
                if (!element.is_object())
                    continue;
                const LeagueMatch match = LeagueMatch::fromJson(element);
                element = Json(); // let go as applied
                // Outside single mode the sender must own the match in both the incoming and the
                // stored copy. If A owns the stored match, B cannot take it over by sending a copy
                // that names B. A match not stored yet is judged by the incoming owner alone.
                if (match.scorecardModeAtStart != ScorecardMode::single) {
                    if (trimText(match.ownerDeviceId.value_or(QString())) != deviceId)
                        continue;
                    const std::optional<LeagueMatch> stored = binding->matchById(match.id);
                    if (stored && trimText(stored->ownerDeviceId.value_or(QString())) != deviceId)
                        continue;
                }
                // Matches on lanes the tablet does not serve are not its to publish.
                if (lanClientMatchWriteDenial(match, deviceId, *binding))
                    continue;
                co_await binding->applyMatchUpsert(match);
            }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await binding->endRemoteBatch();
    if (failure)
        std::rethrow_exception(failure);
}

// Sends the snapshot and then the setup, waiting for the first to be written. The QPointer turns
// null if the socket is deleted during the wait.
QCoro::Task<> LanClubTransport::sendFullSync(QPointer<QTcpSocket> socket)
{
    const Binding binding = m_binding;
    if (!binding || !socket)
        co_return;
    const auto alive = lifetime();
    QByteArray snapshot = snapshotEnvelopeText("snapshot", binding->buildSnapshot());
    sendSocketText(socket, std::move(snapshot));
    co_await waitUntilWritten(socket);
    if (alive.expired())
        co_return;
    Json setup = envelopeWith("setup", "setup", binding->buildSetupSyncJson());
    co_await sendSocketEnvelopeWritten(socket, std::move(setup));
}

// Returns true when an authenticated connection for the device was found and the send was
// attempted; it does not confirm receipt. Returns false when not hosting or when the device is not
// connected.
QCoro::Task<bool> LanClubTransport::pushFullSyncToDevice(QString deviceId)
{
    if (!m_isHost)
        co_return false;
    std::vector<ServerClient*> authenticated;
    for (auto& c : m_clients)
        if (c->authenticated && c->socket)
            authenticated.push_back(c.get());
    std::sort(authenticated.begin(), authenticated.end(),
              [](const ServerClient* a, const ServerClient* b) { return a->authSequence < b->authSequence; });
    // If a device has several connections, only the one authenticated first is served. The method
    // returns right after the wait, so the raw pointers gathered above are not used once clients
    // may have been removed.
    for (ServerClient* c : authenticated) {
        if (c->deviceId == deviceId) {
            co_await sendFullSync(c->socket);
            co_return true;
        }
    }
    co_return false;
}

} // namespace velmora
