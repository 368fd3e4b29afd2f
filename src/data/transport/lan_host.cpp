/*
 * Runs the host's end of the LAN link: it advertises the club, takes tablets' connections and
 * relays changes between them. A connection goes from accept() through m_pending to promote(),
 * which gives it an entry in m_tablets; its lines then pass handleLine(), admits() and dispatch().
 * handleHello() marks the entry authenticated, and broadcasts go to such entries alone. The host,
 * a link or an entry may be gone when a coroutine resumes, so coroutines hold QPointers, check
 * them after a co_await, and find an entry again by its link's key.
 */
#include "data/transport/lan_host.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <algorithm>
#include <utility>

#include "data/async/background.h"
#include "data/async/start_detached.h"
#include "data/discovery/mdns_discovery_service.h"
#include "data/lan_logger.h"
#include "data/models/app_snapshot.h"
#include "data/servers/socket_watch.h"
#include "data/sync/match_write_access.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_hello_check.h"
#include "data/transport/lan_link.h"
#include "data/transport/lan_pending_connections.h"
#include "data/transport/lan_permissions.h"
#include "data/transport/lan_records.h"
#include "data/transport/lan_refusal_answers.h"
#include "data/transport/lan_role_context.h"
#include "data/transport/lan_snapshot_reader.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {
const QString dash = QStringLiteral(" \u2014 ");
// Like the HTTP servers': a burst of tablets (or of anyone) reconnecting at
// once is queued by the system instead of dropped; it caps it to its own limit.
constexpr int listenBacklog = 1024;

// The whole club's text takes a second or more to write with a few seasons
// of matches: it is written on a worker, from the records as they were when
// the snapshot was taken.
QCoro::Task<QByteArray> snapshotText(AppSnapshot snapshot)
{
    // The lambda owns the snapshot, so the worker reads its own records while the host goes on
    // with other lines.
    return runInBackground(
        [snapshot = std::move(snapshot)] { return lan_records::snapshotEnvelopeText("snapshot", snapshot); });
}

using Reserved = std::pair<QPointer<LanLink>, std::shared_ptr<LanLink::ReservedLine>>;

// Sends the snapshot in the places kept for it on each link.
QCoro::Task<> sendSnapshotInPlaces(AppSnapshot snapshot, std::vector<Reserved> places)
{
    QByteArray text;
    // The places were reserved before the text existed. If writing it fails, each place on a link
    // that still lives is given back before the error goes on.
    try {
        QCoro::Task<QByteArray> written = snapshotText(std::move(snapshot));
        text = co_await std::move(written);
    } catch (...) {
        for (const auto& [link, reserved] : places)
            if (link)
                link->cancelReserved(reserved);
        throw;
    }
    // Each link sends in a task of its own, so a slow tablet does not hold up the others. A link
    // that closed while the text was written is null here and is passed over.
    for (const auto& [link, reserved] : places)
        if (link)
            startDetached(link->sendReserved(reserved, text), QStringLiteral("Sending a snapshot to ") + link->key());
}

} // namespace

// Only joins the parts; no port is opened before start(). m_pending hands a connection over
// through promote() once its first envelope has come.
LanHost::LanHost(LanRoleContext& context, QObject* parent)
    : QObject(parent), m_context(context),
      m_pending(new LanPendingConnections(
          context.config, [this](LanPendingConnections::FirstEnvelope first) { promote(std::move(first)); }, this)),
      m_refusalAnswers(std::make_unique<LanRefusalAnswers>()), m_helloCheck(std::make_unique<LanHelloCheck>())
{
}

// The links' signals are cut first: a lost signal during destruction would otherwise call remove()
// on members that are already going away.
LanHost::~LanHost()
{
    for (auto& t : m_tablets)
        if (t->link)
            t->link->disconnect(this);
}

// --- Listening and adverts -------------------------------------------------------

QCoro::Task<> LanHost::start()
{
    // The order matters: the TCP port is listening before the first advert goes out, so a tablet
    // that answers an advert at once finds the host there. A port already taken is reported as
    // PortInUseError, so a caller can tell it from other failures, which are StateErrors.
    const LanTransportConfig& config = m_context.config;
    const QHostAddress listenAddress(config.listenAddress);
    const int port = m_context.syncPort();
    auto* server = new DescriptorServer([this](qintptr descriptor) { accept(descriptor); }, this);
    server->setListenBacklogSize(listenBacklog);
    if (!server->listen(listenAddress, quint16(port))) {
        // The error's text and kind are read before the server that holds them is deleted.
        const QString error = server->errorString();
        const bool inUse = server->serverError() == QAbstractSocket::AddressInUseError;
        delete server;
        const QString message = QStringLiteral("Could not listen on port %1: %2").arg(port).arg(error);
        if (inUse)
            throw PortInUseError(port, message);
        throw StateError(message);
    }
    m_server = server;
    m_pending->start();

    auto* udp = new QUdpSocket(this);
    // Sharing the address lets other sockets on this machine, such as another discovery listener,
    // bind the same port.
    if (!udp->bind(listenAddress, quint16(config.discoveryPort),
                   QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        const QString error = udp->errorString();
        delete udp;
        throw StateError(
            QStringLiteral("Could not bind the discovery port %1: %2").arg(config.discoveryPort).arg(error));
    }
    udp->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    m_discoverySocket = udp;
    // The host has no use for what arrives here, but the queue must be drained: QUdpSocket does
    // not signal readyRead again while a datagram is left unread. A maximum size of 0 throws the
    // content away.
    connect(udp, &QUdpSocket::readyRead, this, [udp] {
        while (udp->hasPendingDatagrams())
            udp->receiveDatagram(0);
    });

    m_context.setConnected(true);
    m_discoveryTimer = new QTimer(this);
    m_discoveryTimer->setInterval(config.discoveryInterval);
    connect(m_discoveryTimer, &QTimer::timeout, this, [this] { broadcastDiscoveryPacket(); });
    m_discoveryTimer->start();
    // The first advert goes out now, without waiting for the timer's first interval.
    broadcastDiscoveryPacket();

    ClubTransportBinding* binding = m_context.binding;
    // The ids are read through the binding whenever the service asks, not fixed at start. The
    // binding therefore has to outlive the service.
    m_mdns = new MdnsDiscoveryService([binding] { return binding->clubId(); },
                                      [binding] { return binding->deviceId(); }, port, this);
    try {
        // Completes at once on this platform.
        co_await m_mdns->startHostBroadcast();
    } catch (const std::exception& e) {
        // A failure here is logged and does not stop the host: the TCP server and the UDP adverts
        // are already running.
        lanLog(QStringLiteral("mDNS host broadcast failed to start"), errorText(e));
    }
}

QCoro::Task<> LanHost::close()
{
    const QPointer<LanHost> self(this);
    if (m_discoveryTimer)
        m_discoveryTimer->stop();
    // Taken out of the member before the wait, so a second close() during it finds null and does
    // not close the service twice.
    if (MdnsDiscoveryService* mdns = std::exchange(m_mdns, nullptr)) {
        co_await mdns->closeAndDeleteLater();
        if (!self)
            co_return;
    }
    if (m_server)
        m_server->close();
    m_pending->stop();
    if (m_discoverySocket)
        m_discoverySocket->close();
    // Signals are cut before each link ends; otherwise a lost signal would reach remove(), which
    // erases from m_tablets while this loop walks it. The entries themselves stay in the list.
    for (auto& t : m_tablets) {
        if (t->helloDeadline)
            t->helloDeadline->stop();
        if (t->link) {
            t->link->disconnect(this);
            t->link->end(true);
        }
    }
}

quint16 LanHost::listeningPort() const
{
    // Asks the server rather than the configuration, so with a configured port of 0 this gives the
    // port the system chose. It is 0 before start() has succeeded.
    return m_server ? m_server->serverPort() : 0;
}

void LanHost::broadcastDiscoveryPacket()
{
    ClubTransportBinding* binding = m_context.binding;
    if (!m_discoverySocket || !binding)
        return;
    // Read again at each tick, so adverts begin by themselves once a club is configured.
    const QString clubId = trimText(binding->clubId());
    if (clubId.isEmpty())
        return;
    const LanTransportConfig& config = m_context.config;
    const Json advert{{"type", "advertise"},
                      {"clubId", clubId},
                      {"hostDeviceId", binding->deviceId()},
                      {"syncPort", m_context.syncPort()}};
    const QHostAddress target(config.broadcastAddress);
    // An address text that QHostAddress cannot parse gives a null address, and then nothing is
    // sent.
    if (target.isNull())
        return;
    m_discoverySocket->writeDatagram(QByteArray::fromStdString(advert.dump()), target, quint16(config.discoveryPort));
}

// --- Tablets' links ----------------------------------------------------------------

LanHost::Tablet* LanHost::tablet(const QString& key)
{
    // The pointer holds while other entries come and go, since each entry is allocated on its own,
    // but not past remove() of this key. After a co_await, look the key up again.
    for (auto& t : m_tablets)
        if (t->link && t->link->key() == key)
            return t.get();
    return nullptr;
}

// In the order the hellos were accepted, not the order of connecting: a tablet that connected
// second but passed its hello first comes first.
std::vector<const LanHost::Tablet*> LanHost::authenticatedInOrder() const
{
    std::vector<const Tablet*> authenticated;
    for (const auto& t : m_tablets)
        if (t->authenticated)
            authenticated.push_back(t.get());
    std::sort(authenticated.begin(), authenticated.end(),
              [](const Tablet* a, const Tablet* b) { return a->authSequence < b->authSequence; });
    return authenticated;
}

QStringList LanHost::authenticatedDeviceIds() const
{
    QStringList ids;
    for (const Tablet* t : authenticatedInOrder())
        ids.append(t->deviceId);
    return ids;
}

// Without a device id this sums the queues of all links, those still awaiting their hello
// included; with one, only authenticated links of that device count.
qint64 LanHost::queuedBytes(const std::optional<QString>& deviceId) const
{
    qint64 queued = 0;
    for (const auto& t : m_tablets)
        if (!deviceId || (t->authenticated && t->deviceId == *deviceId))
            queued += t->link->queuedBytes();
    return queued;
}

// Adds connections still in m_pending to promoted ones that have not passed their hello. Being
// promoted therefore frees no slot for the address; only authentication or closing does.
int LanHost::waitingFrom(const QString& address) const
{
    int waiting = m_pending->waitingFrom(address);
    for (const auto& t : m_tablets)
        if (!t->authenticated && t->link->address() == address)
            ++waiting;
    return waiting;
}

void LanHost::accept(qintptr descriptor)
{
    const std::optional<LanPendingConnections::Peer> peer = LanPendingConnections::acceptedPeer(descriptor);
    if (!peer)
        return;
    const QString& key = peer->key;
    ClubTransportBinding* binding = m_context.binding;
    // No socket object owns the descriptor yet, so each refusal has to close it by hand.
    if (!binding || trimText(binding->clubId()).isEmpty()) {
        lanLog(QStringLiteral("Rejected client socket from ") + key + QStringLiteral(" because no club is configured"));
        LanPendingConnections::closeDescriptor(descriptor);
        return;
    }
    // With a limit of 4, three connections in m_pending and one promoted but not authenticated
    // make 4, and the next from that address is refused.
    if (waitingFrom(peer->address) >= m_context.config.maxPendingConnectionsPerAddress) {
        lanLog(QStringLiteral("Rejected client socket from ") + key
               + QStringLiteral(" because too many connections from it await their hello"));
        LanPendingConnections::closeDescriptor(descriptor);
        return;
    }
    m_pending->add(descriptor, *peer);
}

void LanHost::promote(LanPendingConnections::FirstEnvelope first)
{
    const LanTransportConfig& config = m_context.config;
    const QString key = first.key;
    auto* socket = new QTcpSocket;
    // Until this succeeds the descriptor belongs to no socket, so the failure path closes it as
    // well as deleting the socket.
    if (!socket->setSocketDescriptor(first.descriptor)) {
        LanPendingConnections::closeDescriptor(first.descriptor);
        delete socket;
        return;
    }
    auto entry = std::make_unique<Tablet>();
    entry->link = new LanLink(socket, config.maxLineBytes, key, this);
    entry->link->setMaxQueuedBytes(config.maxQueuedBytesPerLink);
    // "Client sent too much before its hello": the link ends.
    entry->link->setReadBudget(config.maxPreHelloBytes);
    entry->helloDeadline = new QTimer(this);
    entry->helloDeadline->setSingleShot(true);
    // The deadline runs on from m_pending with the time that was left. Starting it afresh would
    // give a silent client a second full wait.
    entry->helloDeadline->setInterval(std::chrono::milliseconds(first.msLeft));
    // Captures the key rather than the entry, which may be gone when the timer fires; the lookup
    // then finds nothing.
    connect(entry->helloDeadline, &QTimer::timeout, this, [this, key] {
        Tablet* t = tablet(key);
        if (t && !t->authenticated) {
            lanLog(QStringLiteral("Dropping ") + key + QStringLiteral(" \u2014 no valid hello within deadline"));
            remove(key);
        }
    });
    entry->helloDeadline->start();
    // Kept in a local because entry is empty after the move into m_tablets.
    LanLink* link = entry->link;
    m_tablets.push_back(std::move(entry));
    connect(link, &LanLink::lost, this, [this, key] { remove(key); });
    link->setLineHandler([this, key](QByteArray line) { return handleLine(key, std::move(line)); });
    // Comes last: these bytes were already read from the socket and may hold the hello, whose
    // handling looks the entry up by key and may even remove it. The entry, the handler and the
    // lost signal must all be in place by then.
    link->feed(first.received);
}

void LanHost::remove(const QString& key)
{
    const auto it = std::find_if(m_tablets.begin(), m_tablets.end(),
                                 [&](const auto& t) { return t->link && t->link->key() == key; });
    if (it == m_tablets.end())
        return;
    // Taken off the list before anything is ended, so whatever ending the link sets off finds no
    // such key. A second call for the same key does nothing.
    std::unique_ptr<Tablet> t = std::move(*it);
    m_tablets.erase(it);
    if (t->helloDeadline) {
        t->helloDeadline->stop();
        // Deleted later because this may be running inside the timer's own timeout.
        t->helloDeadline->deleteLater();
    }
    t->link->disconnect(this);
    t->link->end();
    // A line of this link may still be in hand.
    t->link->deleteLater();
}

void LanHost::disconnectDevice(const QString& deviceId)
{
    // Keys are gathered first, since remove() erases from the list being walked.
    QStringList keys;
    for (const auto& t : m_tablets)
        if (t->authenticated && t->deviceId == deviceId)
            keys.append(t->link->key());
    for (const QString& key : keys) {
        lanLog(QStringLiteral("Dropping ") + key + QStringLiteral(" \u2014 deviceId=") + lanQuoted(deviceId)
               + QStringLiteral(" was removed from the club"));
        remove(key);
    }
}

// --- Receiving ---------------------------------------------------------------------

bool LanHost::admits(const QString& key, const QString& type, const Json& envelope,
                     std::optional<LeagueMatch>* carriedMatch)
{
    // A hello is what makes a link authenticated, so it cannot be asked to be so already. Any
    // other type before that costs the client its link, whereas a message refused below is only
    // ignored and the link stays.
    if (type == QLatin1String("hello"))
        return true;
    Tablet* t = tablet(key);
    if (!t || !t->authenticated) {
        lanLog(QStringLiteral("Rejected ") + lanQuoted(type) + QStringLiteral(" from unauthenticated client ") + key);
        remove(key);
        return false;
    }
    // Copied so that the checks and log lines below do not depend on the entry.
    const QString deviceId = t->deviceId;
    // carriedMatch, when given, is handed to the check to fill with the match it read from the
    // envelope, so dispatch() can use it without parsing again.
    if (const auto reason = lanClientMessageDenial(type, envelope, deviceId, *m_context.binding, carriedMatch)) {
        lanLog(QStringLiteral("Ignored ") + lanQuoted(type) + QStringLiteral(" from deviceId=") + lanQuoted(deviceId)
               + dash + *reason);
        answerRefusedMatchWrite(*t, type, envelope, *reason);
        return false;
    }
    return true;
}

void LanHost::answerRefusedMatchWrite(Tablet& t, const QString& type, const Json& envelope, const QString& reason)
{
    if (!m_context.binding)
        return;
    // Not every refusal is answered: with no answer for this type and reason, the tablet hears
    // nothing. A send that fails is logged and leaves the link in place, unlike in
    // broadcastText().
    const std::optional<LanRefusalAnswers::Answer> answer =
        m_refusalAnswers->answerFor(t.deviceId, type, envelope, reason, *m_context.binding);
    if (!answer)
        return;
    try {
        t.link->send(answer->text);
    } catch (const std::exception& e) {
        lanLog(QStringLiteral("Failed to send ") + lanQuoted(answer->type) + QStringLiteral(" envelope to ")
                   + t.link->key(),
               errorText(e));
    }
}

// Key and line are taken by value because the coroutine may outlive the caller's own copies.
QCoro::Task<> LanHost::handleLine(QString key, QByteArray line)
{
    ClubTransportBinding* binding = m_context.binding;
    if (!binding)
        co_return;
    if (line.size() >= LanSnapshotReader::largeLineBytes) {
        // A tablet's whole state: applied record by record, never one tree.
        if (std::optional<LanSnapshotReader> snapshot = LanSnapshotReader::fromLine(line, "republish")) {
            // The check sees only the type here. What the snapshot holds is judged record by
            // record in applyClientRepublish().
            const Json envelope = typedEnvelope("republish");
            if (!admits(key, QStringLiteral("republish"), envelope))
                co_return;
            co_await handleRepublish(std::move(*snapshot), key);
            co_return;
        }
    }
    auto envelope = decodeEnvelope(line);
    // A line that is not a JSON object is dropped without an answer, and the link stays open.
    if (!envelope)
        co_return;
    const QString type = envelopeText(*envelope, "type");
    std::optional<LeagueMatch> carriedMatch;
    if (!admits(key, type, *envelope, &carriedMatch))
        co_return;
    // Only relayed lines need their text; any other is let go here.
    if (type != QLatin1String("device") && type != QLatin1String("mutation"))
        line = QByteArray();
    co_await dispatch(type, std::move(*envelope), key, std::move(line), std::move(carriedMatch));
}

// Expects a line that admits() has let through and a binding that is set; neither is checked again
// here. A type without a branch of its own is applied as a record and is not relayed from here.
QCoro::Task<> LanHost::dispatch(QString type, Json envelope, QString key, QByteArray text,
                                std::optional<LeagueMatch> carriedMatch)
{
    ClubTransportBinding* binding = m_context.binding;
    const QPointer<LanHost> self(this);
    if (type == QLatin1String("hello")) {
        co_await handleHello(std::move(envelope), key);
        co_return;
    }
    if (trimText(binding->clubId()).isEmpty())
        co_return;
    // Relays pass the received line on unchanged rather than encoding it again.
    if (type == QLatin1String("sync_request")) {
        // Only the link that asked gets the full sync. If it has gone meanwhile, nothing is sent.
        if (Tablet* t = tablet(key))
            co_await sendFullSync(t->link);
    } else if (type == QLatin1String("device")) {
        if (const Json* device = envelopeObject(envelope, "device")) {
            const ClubDevice reported = ClubDevice::fromJson(*device);
            // The report is weighed against the record the host holds, and the result, not the
            // report, is what gets stored and relayed.
            const ClubDevice taken = lanTabletReport(reported, binding->deviceById(reported.id));
            // Relayed as taken; the received text only when nothing was kept back.
            if (!(taken == reported))
                text = QByteArray::fromStdString(envelopeWith("device", "device", taken.toJson()).dump());
            // Stored before it is relayed, so the other tablets do not hear of a change the host
            // has not yet applied. The sender is left out of the relay.
            co_await binding->applyDeviceUpsert(taken);
            if (self)
                broadcastText(type, text, key);
        }
    } else if (type == QLatin1String("mutation")) {
        if (envelopeObject(envelope, "mutation")) {
            // Moves the mutation out, so the envelope's member must not be read afterwards;
            // clearing the envelope frees what is left of it.
            SyncMutation mutation = lan_records::takeMutation(envelope["mutation"]);
            envelope = Json();
            // Written before the change and its match move on to the store.
            const auto derived =
                lan_records::derivedEnvelopeForMutation(mutation, carriedMatch ? &*carriedMatch : nullptr);
            // The record the change leads to is applied first, then the change itself. Both are
            // moved from here on, which is why the relay uses the received text.
            co_await lan_records::applyDerivedStateForMutation(mutation, *binding, std::move(carriedMatch));
            co_await binding->applyMutation(std::move(mutation));
            if (!self)
                co_return;
            broadcastText(type, text, key);
            // A tablet's change of its own record goes back to it too: the
            // snapshot it got on linking was built before the change arrived
            // and has put its old lanes back there.
            if (derived)
                broadcastText(derived->type, derived->text,
                              derived->type == QLatin1String("device") ? std::nullopt : std::optional<QString>(key));
        }
    } else if (type == QLatin1String("republish")) {
        // Republish lines below the large-line size arrive this way, already parsed; larger ones
        // went to handleRepublish() straight from handleLine().
        if (envelopeObject(envelope, "snapshot")) {
            // Moved out of its envelope, never copied.
            LanSnapshotReader snapshot(std::move(envelope["snapshot"]));
            envelope = Json();
            co_await handleRepublish(std::move(snapshot), key);
        }
    } else {
        co_await lan_records::applyRecordEnvelope(type, envelope, *binding);
    }
}

// --- Hello -------------------------------------------------------------------------

QCoro::Task<> LanHost::handleHello(Json hello, QString key)
{
    ClubTransportBinding* binding = m_context.binding;
    // The club is compared before the device's secret is looked up, so a tablet of another club is
    // turned away without touching the pairing records. Both ids are trimmed, and an empty own
    // club matches nothing.
    const QString ownClub = trimText(binding->clubId());
    const QString helloClub = trimText(envelopeText(hello, "clubId"));
    if (ownClub.isEmpty() || ownClub != helloClub) {
        lanLog(QStringLiteral("Rejected hello from clientKey=") + lanQuoted(key) + QStringLiteral(" remoteClubId=")
               + lanQuoted(helloClub) + QStringLiteral(" currentClubId=") + lanQuoted(ownClub));
        remove(key);
        co_return;
    }
    const QString deviceId = trimText(envelopeText(hello, "deviceId"));
    const QPointer<LanHost> self(this);
    const std::optional<QString> secret = co_await validateHelloAuth(hello, deviceId);
    if (!self)
        co_return;
    if (!secret) {
        lanLog(QStringLiteral("Rejected hello from clientKey=") + lanQuoted(key) + QStringLiteral(" deviceId=")
               + lanQuoted(deviceId) + dash + QStringLiteral("failed v2 auth check"));
        remove(key);
        co_return;
    }
    lanLog(QStringLiteral("Received hello from deviceId=") + lanQuoted(deviceId));
    // Looked up only now, because the secret lookup may have suspended and the link may have
    // closed or hit its deadline meanwhile.
    Tablet* t = tablet(key);
    if (!t || !t->link->isOpen())
        co_return;
    // A tablet holds one link at a time: an earlier link of the same device
    // is one it gave up (killed, or its handshake timed out on a busy host)
    // and the host has not seen close yet. Kept, every relay would go down it
    // too, and a tablet retrying its handshake would multiply the host's work.
    QStringList earlier;
    for (const auto& other : m_tablets)
        if (other.get() != t && other->authenticated && other->deviceId == deviceId)
            earlier.append(other->link->key());
    // Removing the other entries leaves t valid, since each entry is allocated on its own. Their
    // keys were gathered first because remove() changes the list.
    for (const QString& old : earlier) {
        lanLog(QStringLiteral("Closing the earlier link ") + old + QStringLiteral(" of deviceId=") + lanQuoted(deviceId)
               + dash + QStringLiteral("it linked again"));
        remove(old);
    }
    // From here on broadcasts include this link. Nothing between this line and sendHostAck()
    // waits, so no relayed line can slip in ahead of the acknowledgement or go out before the
    // ciphers are set.
    t->authenticated = true;
    t->deviceId = deviceId;
    t->authSequence = ++m_authCounter;
    // Lifts the limit on bytes read before the hello; kept, it would end the link after a little
    // ordinary traffic.
    t->link->setReadBudget(std::nullopt);
    if (t->helloDeadline) {
        t->helloDeadline->stop();
        t->helloDeadline->deleteLater();
        // Set to null so that remove() and close() do not touch the timer once it has been
        // deleted.
        t->helloDeadline = nullptr;
    }
    // A tablet that links is greeted with the full sync it would ask for:
    // the club's set-up changed meanwhile reaches it without a Sync Now. The
    // store hears of the tablet once the acknowledgement, the snapshot and
    // the setup are written.
    const QPointer<LanLink> link = t->link;
    sendHostAck(*t, deviceId, hello, *secret);
    co_await link->waitUntilWritten();
    // The link may have closed while the acknowledgement was being written; the store is then not
    // told of the tablet.
    if (!self || !link)
        co_return;
    co_await sendFullSync(link);
    if (!self)
        co_return;
    binding->onClientConnected(deviceId);
}

// Gives the device's secret when the hello is accepted, so the acknowledgement is keyed with the
// very secret that was checked, and none otherwise. The cheap protocol check comes before the
// lookup, and the MAC check needs its result. The hello is taken by value because the lookup may
// suspend.
QCoro::Task<std::optional<QString>> LanHost::validateHelloAuth(Json hello, QString deviceId)
{
    ClubTransportBinding* binding = m_context.binding;
    const LanTransportConfig& config = m_context.config;
    if (!binding || !LanHelloCheck::speaksCurrentProtocol(hello, deviceId))
        co_return std::nullopt;
    const QPointer<LanHost> self(this);
    const std::optional<QString> secret = co_await binding->lookupPairedDeviceSecret(deviceId);
    if (!self)
        co_return std::nullopt;
    // An empty secret counts as no pairing, so a MAC is never checked against an empty key.
    if (!secret || secret->isEmpty()) {
        lanLog(QStringLiteral("Rejected hello from deviceId=") + lanQuoted(deviceId) + dash
               + QStringLiteral("device not in host allowlist (re-provision via QR)"));
        co_return std::nullopt;
    }
    if (!m_helloCheck->authentic(hello, binding->clubId(), deviceId, *secret, helloTimestampNow(config.clock),
                                 config.maxSeenHelloNonces))
        co_return std::nullopt;
    co_return secret;
}

void LanHost::sendHostAck(Tablet& tablet, const QString& deviceId, const Json& hello, const QString& secret)
{
    const QString clubId = m_context.binding ? m_context.binding->clubId() : QString();
    LanHostAck ack = lanHostAck(hello, clubId, deviceId, secret);
    // The acknowledgement goes in the clear; every later line is sealed.
    tablet.link->send(std::move(ack.text));
    // Each direction has its own key. The order is fixed: with the send cipher set before the send
    // above, the acknowledgement would go out sealed, and the tablet needs its nonce to derive the
    // keys.
    tablet.link->setSendCipher(std::make_shared<LanLineCipher>(ack.keys.hostToClient));
    tablet.link->setReceiveCipher(std::make_shared<LanLineCipher>(ack.keys.clientToHost));
}

// --- Sending -----------------------------------------------------------------------

void LanHost::broadcastText(const QString& type, const QByteArray& text, std::optional<QString> leaveOut)
{
    // Failed links are removed after the loop, since remove() erases from the list it walks. One
    // broken link does not keep the text from the others. leaveOut is a link's key, not a device
    // id.
    QStringList failed;
    for (const auto& t : m_tablets) {
        if (!t->authenticated || (leaveOut && t->link->key() == *leaveOut))
            continue;
        try {
            t->link->send(text);
        } catch (const std::exception& e) {
            lanLog(QStringLiteral("Failed to send ") + lanQuoted(type) + QStringLiteral(" envelope to ")
                       + t->link->key(),
                   errorText(e));
            failed.append(t->link->key());
        }
    }
    for (const QString& key : failed)
        remove(key);
}

void LanHost::broadcastEnvelope(const Json& envelope, std::optional<QString> leaveOut)
{
    // Encoded once here, however many links it goes to.
    broadcastText(envelopeText(envelope, "type"), QByteArray::fromStdString(envelope.dump()), leaveOut);
}

void LanHost::broadcastSnapshot(const AppSnapshot& snapshot, std::optional<QString> leaveOut)
{
    // The whole club's text is tens of megabytes with a few seasons of
    // matches: not written for no one (an admin starting before its tablets
    // link again).
    std::vector<Reserved> places;
    // Places are reserved now, while the snapshot is current. A change relayed while the text is
    // still being written then queues behind the snapshot, and older records do not arrive after
    // newer ones.
    for (const auto& t : m_tablets)
        if (t->authenticated && !(leaveOut && t->link->key() == *leaveOut))
            places.emplace_back(t->link, t->link->reserveLine());
    if (places.empty())
        return;
    // The snapshot is copied into the task, which goes on after the caller's reference may have
    // ended.
    startDetached(sendSnapshotInPlaces(snapshot, std::move(places)), QStringLiteral("Sending a snapshot"));
}

QCoro::Task<> LanHost::sendSnapshot(QPointer<LanLink> link)
{
    ClubTransportBinding* binding = m_context.binding;
    // Throws when there is no link, where sendFullSync() returns quietly; a caller that needs to
    // know of the failure must call this one.
    if (!binding || !link)
        throw StateError(QStringLiteral("Socket is not connected"));
    // Its place on the link is kept from the moment its records are taken.
    const std::shared_ptr<LanLink::ReservedLine> reserved = link->reserveLine();
    QByteArray text;
    try {
        // The records are taken right after the reservation with no wait between, so a change made
        // later is queued behind this snapshot.
        QCoro::Task<QByteArray> written = snapshotText(binding->buildSnapshot());
        text = co_await std::move(written);
    } catch (...) {
        // The link may have closed while the text was written, and its reservation is then of no
        // concern.
        if (link)
            link->cancelReserved(reserved);
        throw;
    }
    if (!link)
        throw StateError(QStringLiteral("Write failed: the link closed"));
    co_await link->sendReserved(reserved, std::move(text));
}

// --- Republish and full sync -------------------------------------------------------

QCoro::Task<> LanHost::handleRepublish(LanSnapshotReader snapshot, QString key)
{
    ClubTransportBinding* binding = m_context.binding;
    const Tablet* t = tablet(key);
    // The id is copied before the wait, because the entry may be removed while the records are
    // applied. An empty id, as for a link that has gone, stops the republish.
    const QString deviceId = t ? t->deviceId : QString();
    if (!binding || deviceId.isEmpty() || trimText(binding->clubId()).isEmpty())
        co_return;
    const QPointer<LanHost> self(this);
    co_await applyClientRepublish(std::move(snapshot), deviceId);
    // The others get a fresh snapshot of what the host holds now, not the tablet's own, since some
    // of its records may have been turned down. If applying throws, this is not reached.
    if (self)
        broadcastSnapshot(binding->buildSnapshot(), key);
}

QCoro::Task<> LanHost::applyClientRepublish(LanSnapshotReader snapshot, QString deviceId)
{
    ClubTransportBinding& binding = *m_context.binding;
    binding.beginRemoteBatch();
    // A co_await is not allowed inside a catch block, so the error is kept here, the batch is
    // closed below on either path, and only then is the error thrown on. A batch left open would
    // have no matching endRemoteBatch().
    std::exception_ptr failure;
    try {
        const qsizetype deviceCount = snapshot.listSize("devices");
        for (qsizetype i = 0; i < deviceCount; ++i) {
            // Records are taken out one at a time, so only one is held as a JSON tree beside the
            // reader. An element that is not an object is skipped and the rest still count.
            const Json element = snapshot.takeElement("devices", i);
            if (!element.is_object())
                continue;
            const ClubDevice device = ClubDevice::fromJson(element);
            // Devices the tablet has no say over are passed over, and what it may report is
            // weighed against the held record, as for a single device message.
            if (match_writes::republishCarriesDevice(device, deviceId))
                co_await binding.applyDeviceUpsert(lanTabletReport(device, binding.deviceById(device.id)));
        }
        const qsizetype matchCount = snapshot.listSize("matches");
        for (qsizetype i = 0; i < matchCount; ++i) {
            LeagueMatch match;
            {
                // Let go as soon as its record is built.
                const Json element = snapshot.takeElement("matches", i);
                if (!element.is_object())
                    continue;
                match = LeagueMatch::fromJson(element);
            }
            // The match held by the host, or null when there is none, helps decide whether the
            // tablet's copy is taken. It is read anew for each match, since the upserts before it
            // may have changed the store.
            const std::optional<LeagueMatch> held = binding.matchById(match.id);
            if (!match_writes::republishCarriesMatch(match, deviceId, held ? &*held : nullptr))
                continue;
            // Matches on lanes the tablet does not serve are not its to publish.
            if (lanClientMatchWriteDenial(match, deviceId, binding))
                continue;
            co_await binding.applyMatchUpsert(match);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success and failure alike, which keeps it paired with beginRemoteBatch().
    co_await binding.endRemoteBatch();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> LanHost::sendFullSync(QPointer<LanLink> link)
{
    ClubTransportBinding* binding = m_context.binding;
    if (!binding || !link)
        co_return;
    const QPointer<LanHost> self(this);
    // The snapshot goes first and the set-up follows once it is sent. A closed link makes this
    // throw, and the set-up is then not tried.
    co_await sendSnapshot(link);
    if (!self || !link)
        co_return;
    // Built only now, so it carries the set-up as it stands after the wait for the snapshot.
    co_await link->sendWritten(setupText(*binding));
}

QByteArray LanHost::setupText(const ClubTransportBinding& binding)
{
    return QByteArray::fromStdString(envelopeWith("setup", "setup", binding.buildSetupSyncJson()).dump());
}

int LanHost::broadcastSetup()
{
    ClubTransportBinding* binding = m_context.binding;
    if (!binding || trimText(binding->clubId()).isEmpty())
        return 0;
    const std::vector<const Tablet*> linked = authenticatedInOrder();
    if (linked.empty())
        return 0;
    // Behind whatever each link has queued, a greeting's snapshot too.
    broadcastText(QStringLiteral("setup"), setupText(*binding), std::nullopt);
    // Only the count is used: broadcastText() may have removed links that failed, and the pointers
    // in this list may no longer be valid. The number is of tablets linked before sending, failed
    // ones included.
    return int(linked.size());
}

QCoro::Task<bool> LanHost::pushFullSyncToDevice(QString deviceId)
{
    for (const Tablet* t : authenticatedInOrder()) {
        // Returning right after the sync matters, since the list and t may be out of date once the
        // wait is over. True means an open link was found and the sync ran without throwing; a
        // link that closes midway can still give true.
        if (t->deviceId == deviceId && t->link->isOpen()) {
            co_await sendFullSync(t->link);
            co_return true;
        }
    }
    co_return false;
}

} // namespace velmora
