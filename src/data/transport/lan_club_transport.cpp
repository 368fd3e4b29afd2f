// The LAN transport's shared machinery: start and restart, the connection
// state, receiving and dispatching lines, sending and publishing envelopes.
#include "data/transport/lan_club_transport.h"

#include <QPromise>
#include <QTimer>
#include <qcoro/qcorofuture.h>

#include "data/discovery/mdns_discovery_service.h"
#include "data/lan_logger.h"
#include "data/models/app_snapshot.h"
#include "data/sync/sync_change_kinds.h"
#include "data/transport/lan_permissions.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Completes at the socket's next bytesWritten, or after `limit`. Not qCoro's
// timed signal wait: when its timeout wins, a bytesWritten already queued for
// it still runs on its freed state. These connections are direct and go with
// `context`.
QCoro::Task<> bytesWrittenOrTimeout(QTcpSocket* socket, std::chrono::milliseconds limit)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<void> done = promise->future();
    auto finish = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    const auto context = std::make_unique<QObject>();
    QObject::connect(socket, &QTcpSocket::bytesWritten, context.get(), finish);
    QObject::connect(socket, &QObject::destroyed, context.get(), finish);
    QTimer::singleShot(limit, context.get(), finish);
    co_await done;
}

// Runs a task whose completion nobody waits for, logging its failure.
QCoro::Task<> logFailure(QCoro::Task<> task, QString message)
{
    try {
        co_await std::move(task);
    } catch (...) {
        lanLog(message, failureText(std::current_exception()));
    }
}
} // namespace

LanClubTransport::LanClubTransport(LanTransportConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config))
{
}

LanClubTransport::~LanClubTransport()
{
    m_closed = true;
    for (auto& c : m_clients)
        if (c->socket)
            c->socket->disconnect(this);
    if (m_hostSocket)
        m_hostSocket->disconnect(this);
}

Json LanClubTransport::snapshotToTransportJson(const AppSnapshot& snapshot)
{
    Json devices = Json::array();
    for (const auto& [id, device] : snapshot.devices)
        devices.push_back(device.toJson());
    Json matches = Json::array();
    for (const auto& [id, match] : snapshot.matches)
        matches.push_back(match.toJson());
    Json out = Json::object();
    out["session"] = snapshot.session.toJson();
    out["devices"] = std::move(devices);
    out["matches"] = std::move(matches);
    out["clubBrandingSettings"] = snapshot.clubBrandingSettings.toJson();
    out["presentationSettings"] = snapshot.applicationSettings.presentationJson();
    return out;
}

QByteArray LanClubTransport::snapshotEnvelopeText(const char* type, const AppSnapshot& snapshot)
{
    // Compact JSON nests: a member's text is its value's text, so the records
    // are encoded one at a time into the one buffer.
    QByteArray out;
    auto append = [&out](const Json& value) {
        const std::string text = value.dump();
        out.append(text.data(), qsizetype(text.size()));
    };
    auto appendList = [&](const auto& records) {
        out.append('[');
        bool first = true;
        for (const auto& [id, record] : records) {
            if (!first)
                out.append(',');
            first = false;
            append(record.toJson());
        }
        out.append(']');
    };
    append(typedEnvelope(type));
    out.chop(1); // the closing brace
    out.append(",\"snapshot\":{\"session\":");
    append(snapshot.session.toJson());
    out.append(",\"devices\":");
    appendList(snapshot.devices);
    out.append(",\"matches\":");
    appendList(snapshot.matches);
    out.append(",\"clubBrandingSettings\":");
    append(snapshot.clubBrandingSettings.toJson());
    out.append(",\"presentationSettings\":");
    append(snapshot.applicationSettings.presentationJson());
    out.append("}}");
    return out;
}

// --- Start, restart, state -----------------------------------------------------

bool LanClubTransport::resolveIsHost(const ClubTransportBinding& binding) const
{
    if (m_config.role)
        return *m_config.role == LanTransportRole::host;
    return binding.deviceMode() == DeviceMode::admin;
}

int LanClubTransport::syncPort() const
{
    if (m_binding)
        if (const auto port = m_binding->syncPort())
            return *port;
    return m_config.syncPort;
}

QString LanClubTransport::ownClubId() const { return m_binding ? trimText(m_binding->clubId()) : QString(); }

QCoro::Task<> LanClubTransport::initialize(ClubTransportBinding& binding)
{
    m_binding = &binding;
    m_closed = false;
    if (!m_config.enabled)
        co_return;
    m_isHost = resolveIsHost(*m_binding);
    lanLog(QStringLiteral("LAN transport initializing as ") + (m_isHost ? QStringLiteral("host") : QStringLiteral("client"))
           + QStringLiteral(" clubId=") + quoted(m_binding->clubId()) + QStringLiteral(" deviceId=")
           + quoted(m_binding->deviceId()));
    if (m_isHost)
        co_await startHost();
    else
        co_await startClient();
    startHeartbeatLoop();
}

QCoro::Task<> LanClubTransport::restart(ClubTransportBinding& binding)
{
    lanLog(QStringLiteral("LAN transport restart requested"));
    co_await close();
    co_await initialize(binding);
}

void LanClubTransport::setConnected(bool value)
{
    if (value == m_isConnected)
        return;
    m_isConnected = value;
    if (value) {
        m_lastHostMessageAt = now();
        m_disconnectedSince.reset();
    } else if (!m_disconnectedSince) {
        m_disconnectedSince = now();
    }
    notifyConnectionChanged(value);
}

void LanClubTransport::notifyConnectionChanged(bool value)
{
    if (!m_binding)
        return;
    // Not awaited: the store's reaction must not hold up the link.
    logFailure(m_binding->onConnectionChanged(value), QStringLiteral("Connection change callback failed"));
}

void LanClubTransport::startHeartbeatLoop()
{
    if (!m_config.enabled)
        return;
    delete m_heartbeatTimer;
    m_heartbeatTimer = new QTimer(this);
    m_heartbeatTimer->setInterval(m_config.heartbeatInterval);
    connect(m_heartbeatTimer, &QTimer::timeout, this,
            [this] { logFailure(heartbeatTick(), QStringLiteral("Heartbeat failed")); });
    m_heartbeatTimer->start();
}

QCoro::Task<> LanClubTransport::heartbeatTick()
{
    const Binding binding = m_binding;
    if (!binding)
        co_return;
    const auto alive = lifetime();
    if (m_isHost) {
        co_await broadcastEnvelope(typedEnvelope("ping"), std::nullopt);
        if (alive.expired())
            co_return;
    } else if (m_isConnected && m_hostSocket && m_lastHostMessageAt) {
        const auto limit = m_config.hostSilenceLimit;
        const qint64 silentUs = m_lastHostMessageAt->microsecondsTo(now());
        if (silentUs > qint64(std::chrono::duration_cast<std::chrono::microseconds>(limit).count())) {
            const qint64 totalUs = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
            const qint64 seconds = totalUs / 1000000;
            const QString text = QStringLiteral("%1:%2:%3.%4")
                                     .arg(seconds / 3600)
                                     .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                     .arg(totalUs % 1000000, 6, 10, QLatin1Char('0'));
            lanLog(QStringLiteral("No word from the host for over ") + text + QStringLiteral("; reconnecting"));
            handleClientDisconnect();
            co_return;
        }
    }
    if (const std::optional<ClubDevice> own = binding->deviceById(binding->deviceId()))
        co_await publishDevice(*own);
}

// --- Receiving -----------------------------------------------------------------

QCoro::Task<> LanClubTransport::drainLines(std::shared_ptr<LineQueue> queue, std::optional<QString> clientKey,
                                           QPointer<QTcpSocket> hostSocket)
{
    const auto alive = lifetime();
    queue->running = true;
    while (!queue->cancelled && !queue->lines.empty()) {
        QByteArray line = std::move(queue->lines.front());
        queue->lines.pop_front();
        if (!clientKey && (m_hostSocket.isNull() || m_hostSocket != hostSocket))
            continue;
        try {
            // Handed over: a full sync's line is not held twice.
            co_await handleSocketLine(std::move(line), clientKey);
        } catch (...) {
            if (alive.expired())
                co_return;
            const QString error = failureText(std::current_exception());
            lanLog(clientKey ? QStringLiteral("Failed to handle line from ") + *clientKey
                             : QStringLiteral("Failed to handle line from host"),
                   error);
        }
        if (alive.expired())
            co_return;
    }
    queue->running = false;
}

QCoro::Task<> LanClubTransport::handleSocketLine(QByteArray line, std::optional<QString> clientKey)
{
    if (!clientKey)
        m_lastHostMessageAt = now();
    std::shared_ptr<LanLineCipher> cipher;
    if (clientKey) {
        if (ServerClient* c = client(*clientKey))
            cipher = c->receiveCipher;
    } else {
        cipher = m_hostReceiveCipher;
    }
    if (cipher) {
        try {
            line = cipher->openUtf8(line);
        } catch (const LanCryptoException& e) {
            lanLog(QStringLiteral("Dropping link: ") + e.message());
            if (clientKey)
                removeServerClient(*clientKey);
            else
                handleClientDisconnect();
            co_return;
        }
    }
    auto envelope = decodeEnvelope(line);
    if (!envelope)
        co_return;
    co_await handleEnvelope(std::move(*envelope), clientKey, std::move(line));
}

QCoro::Task<> LanClubTransport::handleEnvelope(Json envelope, std::optional<QString> clientKey, QByteArray text)
{
    const Binding binding = m_binding;
    if (!binding)
        co_return;
    const QString type = envelopeText(envelope, "type");
    const bool hostSide = clientKey.has_value();
    // Only relayed lines need their text; a snapshot's is let go here.
    if (!hostSide || (type != QLatin1String("device") && type != QLatin1String("mutation")))
        text = QByteArray();
    if (hostSide && type != QLatin1String("hello")) {
        ServerClient* c = client(*clientKey);
        if (!c || !c->authenticated) {
            lanLog(QStringLiteral("Rejected ") + quoted(type) + QStringLiteral(" from unauthenticated client ")
                   + *clientKey);
            removeServerClient(*clientKey);
            co_return;
        }
        const QString deviceId = c->deviceId;
        if (const auto reason = clientMessageDenial(type, envelope, deviceId, binding)) {
            lanLog(QStringLiteral("Ignored ") + quoted(type) + QStringLiteral(" from deviceId=") + quoted(deviceId)
                   + QStringLiteral(" \u2014 ") + *reason);
            co_return;
        }
    }
    if (!hostSide) {
        if (type == QLatin1String("hello_ack")) {
            co_await handleHostAck(std::move(envelope), binding);
            co_return;
        }
        if (!m_hostProven) {
            lanLog(QStringLiteral("Ignored ") + quoted(type) + QStringLiteral(" from a host that has not proven itself"));
            co_return;
        }
    }
    co_await dispatch(type, std::move(envelope), clientKey, binding, std::move(text));
}

std::optional<QString> LanClubTransport::clientMessageDenial(const QString& type, const Json& envelope,
                                                             const QString& deviceId, const Binding& binding) const
{
    return lanClientMessageDenial(type, envelope, deviceId, *binding);
}

QCoro::Task<> LanClubTransport::dispatch(const QString& type, Json envelope, std::optional<QString> clientKey,
                                         Binding binding, QByteArray text)
{
    // Relays pass the received line on unchanged rather than encoding it again.
    auto relay = [&] {
        if (text.isEmpty())
            text = QByteArray::fromStdString(envelope.dump());
        broadcastText(type, text, clientKey);
    };
    const bool hostSide = clientKey.has_value();
    const bool clubSet = !trimText(binding->clubId()).isEmpty();

    if (type == QLatin1String("hello")) {
        if (hostSide)
            co_await handleHello(envelope, *clientKey, binding);
        co_return;
    }
    if (!clubSet)
        co_return;

    // A snapshot is moved out of its envelope, never copied.
    auto takeSnapshot = [&envelope]() -> std::optional<Json> {
        if (!envelopeObject(envelope, "snapshot"))
            return std::nullopt;
        return std::move(envelope["snapshot"]);
    };
    if (type == QLatin1String("snapshot")) {
        if (!hostSide)
            if (std::optional<Json> snapshot = takeSnapshot())
                co_await applySnapshotTransportJson(std::move(*snapshot), binding);
    } else if (type == QLatin1String("sync_request")) {
        if (hostSide)
            if (ServerClient* c = client(*clientKey); c && c->socket)
                co_await sendFullSync(c->socket);
    } else if (type == QLatin1String("setup")) {
        if (!hostSide)
            if (const Json* setup = envelopeObject(envelope, "setup"))
                co_await binding->applySetup(*setup);
    } else if (type == QLatin1String("device")) {
        if (const Json* device = envelopeObject(envelope, "device")) {
            co_await binding->applyDeviceUpsert(ClubDevice::fromJson(*device));
            if (hostSide)
                relay();
        }
    } else if (type == QLatin1String("mutation")) {
        if (const Json* object = envelopeObject(envelope, "mutation")) {
            const SyncMutation mutation = SyncMutation::fromJson(*object);
            co_await applyDerivedStateForMutation(mutation, binding);
            co_await binding->applyMutation(mutation);
            if (hostSide) {
                relay();
                co_await broadcastDerivedStateForMutation(mutation, clientKey);
            }
        }
    } else if (type == QLatin1String("republish")) {
        if (hostSide) {
            std::optional<Json> snapshot = takeSnapshot();
            ServerClient* c = client(*clientKey);
            const QString deviceId = c ? c->deviceId : QString();
            if (snapshot && !deviceId.isEmpty()) {
                co_await applyClientRepublish(std::move(*snapshot), deviceId, binding);
                co_await broadcastSnapshot(binding->buildSnapshot(), clientKey, nullptr);
            }
        }
    } else if (type == QLatin1String("match_remove")) {
        const QString id = trimText(envelopeText(envelope, "matchId"));
        if (!id.isEmpty())
            co_await binding->applyMatchRemove(id);
    } else if (type == QLatin1String("device_remove")) {
        const QString id = trimText(envelopeText(envelope, "deviceId"));
        if (!id.isEmpty())
            co_await binding->applyDeviceRemove(id);
    } else if (type == QLatin1String("session")) {
        if (const Json* session = envelopeObject(envelope, "session"))
            co_await binding->applySession(ClubSession::fromJson(*session));
    } else if (type == QLatin1String("match")) {
        if (const Json* match = envelopeObject(envelope, "match"))
            co_await binding->applyMatchUpsert(LeagueMatch::fromJson(*match));
    }
}

// --- Derived state of a change -------------------------------------------------

QCoro::Task<> LanClubTransport::applyDerivedStateForMutation(const SyncMutation& mutation, Binding binding)
{
    // Session and upsert kinds always point at their record (null when absent).
    const DerivedChange derived = deriveChange(mutation);
    switch (derived.kind) {
    case ChangeDerivation::session:
        if (derived.record->is_object())
            co_await binding->applySession(ClubSession::fromJson(*derived.record));
        break;
    case ChangeDerivation::deviceRemove:
        co_await binding->applyDeviceRemove(derived.entityId);
        break;
    case ChangeDerivation::deviceUpsert:
        if (derived.record->is_object())
            co_await binding->applyDeviceUpsert(ClubDevice::fromJson(*derived.record));
        break;
    case ChangeDerivation::matchRemove:
        co_await binding->applyMatchRemove(derived.entityId);
        break;
    case ChangeDerivation::matchUpsert:
        if (derived.record->is_object())
            co_await binding->applyMatchUpsert(LeagueMatch::fromJson(*derived.record));
        break;
    case ChangeDerivation::none:
        break;
    }
}

std::optional<Json> LanClubTransport::derivedEnvelopeForMutation(const SyncMutation& mutation)
{
    const DerivedChange derived = deriveChange(mutation);
    switch (derived.kind) {
    case ChangeDerivation::session:
        return envelopeWith("session", "session", *derived.record);
    case ChangeDerivation::deviceRemove:
        return envelopeWith("device_remove", "deviceId", Json(derived.entityId));
    case ChangeDerivation::deviceUpsert:
        return envelopeWith("device", "device", *derived.record);
    case ChangeDerivation::matchRemove:
        return envelopeWith("match_remove", "matchId", Json(derived.entityId));
    case ChangeDerivation::matchUpsert:
        return envelopeWith("match", "match", *derived.record);
    case ChangeDerivation::none:
        break;
    }
    return std::nullopt;
}

QCoro::Task<> LanClubTransport::broadcastDerivedStateForMutation(const SyncMutation& mutation,
                                                                 std::optional<QString> leaveOut)
{
    if (auto envelope = derivedEnvelopeForMutation(mutation))
        co_await broadcastEnvelope(std::move(*envelope), leaveOut);
}

// --- Sending -------------------------------------------------------------------

// Sealing happens here, synchronously and in call order, so the cipher's
// counter follows the order of the lines on the wire; the cipher is the one
// installed at the moment of the call.
void LanClubTransport::sendSocketEnvelope(QTcpSocket* socket, const Json& envelope)
{
    sendSocketText(socket, QByteArray::fromStdString(envelope.dump()));
}

QCoro::Task<> LanClubTransport::sendSocketEnvelopeWritten(QPointer<QTcpSocket> socket, Json envelope)
{
    sendSocketEnvelope(socket, envelope);
    co_await waitUntilWritten(socket);
}

QCoro::Task<> LanClubTransport::waitUntilWritten(QPointer<QTcpSocket> socket)
{
    while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0)
        co_await bytesWrittenOrTimeout(socket.data(), std::chrono::milliseconds(1000));
    if (!socket || socket->bytesToWrite() > 0)
        throw StateError(QStringLiteral("Write failed: the link closed"));
}

void LanClubTransport::sendSocketText(QTcpSocket* socket, QByteArray line)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        throw StateError(QStringLiteral("Socket is not connected"));
    if (const auto cipher = m_sendCiphers.value(socket))
        line = cipher->sealUtf8(line);
    // Written apart rather than appended: a full sync's line is not copied
    // to grow it by one byte.
    if (socket->write(line) != line.size() || socket->write("\n", 1) != 1)
        throw StateError(QStringLiteral("Write failed: ") + socket->errorString());
}

QCoro::Task<> LanClubTransport::broadcastEnvelope(Json envelope, std::optional<QString> leaveOut)
{
    broadcastText(envelopeText(envelope, "type"), QByteArray::fromStdString(envelope.dump()), leaveOut);
    co_return;
}

void LanClubTransport::broadcastText(const QString& type, const QByteArray& text, std::optional<QString> leaveOut)
{
    QStringList failed;
    for (const auto& c : m_clients) {
        if (!c->authenticated || (leaveOut && c->key == *leaveOut))
            continue;
        try {
            sendSocketText(c->socket, text);
        } catch (const std::exception& e) {
            lanLog(QStringLiteral("Failed to send ") + quoted(type) + QStringLiteral(" envelope to ") + c->key,
                   errorText(e));
            failed.append(c->key);
        }
    }
    for (const QString& key : failed)
        removeServerClient(key);
}

QCoro::Task<> LanClubTransport::broadcastSnapshot(const AppSnapshot& snapshot, std::optional<QString> leaveOut,
                                                  QTcpSocket* target)
{
    QByteArray text = snapshotEnvelopeText("snapshot", snapshot);
    if (target)
        sendSocketText(target, std::move(text));
    else
        broadcastText(QStringLiteral("snapshot"), text, leaveOut);
    co_return;
}

QCoro::Task<> LanClubTransport::publishEnvelope(Json envelope)
{
    QString type = envelopeText(envelope, "type");
    QByteArray text = QByteArray::fromStdString(envelope.dump());
    co_await publishText(std::move(type), std::move(text));
}

QCoro::Task<> LanClubTransport::publishText(QString type, QByteArray text)
{
    if (m_isHost) {
        broadcastText(type, text, std::nullopt);
        co_return;
    }
    if (!m_hostSocket) {
        lanLog(QStringLiteral("Dropping ") + quoted(type) + QStringLiteral(" envelope \u2014 no host socket"));
        co_return;
    }
    if (m_awaitingHostAck) {
        if (m_heldEnvelopes.size() >= m_config.maxHeldEnvelopes) {
            lanLog(QStringLiteral("Dropping ") + quoted(m_heldEnvelopes.first().type)
                   + QStringLiteral(" envelope \u2014 too many held"));
            m_heldEnvelopes.removeFirst();
        }
        m_heldEnvelopes.append(HeldLine{std::move(type), std::move(text)});
        co_return;
    }
    try {
        sendSocketText(m_hostSocket, std::move(text));
    } catch (const std::exception& e) {
        lanLog(QStringLiteral("Failed to send ") + quoted(type) + QStringLiteral(" envelope to host"), errorText(e));
        handleClientDisconnect();
    }
}

QCoro::Task<> LanClubTransport::flushHeldClientEnvelopes()
{
    QList<HeldLine> held = std::move(m_heldEnvelopes);
    m_heldEnvelopes.clear();
    for (HeldLine& line : held)
        co_await publishText(std::move(line.type), std::move(line.text));
}

// --- ClubTransport operations --------------------------------------------------

QCoro::Task<> LanClubTransport::publishDevice(ClubDevice device)
{
    if (!m_config.enabled)
        co_return;
    co_await publishEnvelope(envelopeWith("device", "device", device.toJson()));
}

QCoro::Task<> LanClubTransport::publishMutation(SyncMutation mutation)
{
    if (!m_config.enabled)
        co_return;
    Json envelope = envelopeWith("mutation", "mutation", mutation.toJson());
    envelope["originDeviceId"] = m_binding ? Json(m_binding->deviceId()) : Json(nullptr);
    co_await publishEnvelope(std::move(envelope));
    if (m_isHost)
        co_await broadcastDerivedStateForMutation(mutation, std::nullopt);
}

QCoro::Task<> LanClubTransport::republishOwnedState(AppSnapshot snapshot)
{
    if (!m_config.enabled)
        co_return;
    const QString ownId = m_binding ? m_binding->deviceId() : QString();
    const auto it = snapshot.devices.find(ownId);
    if (it != snapshot.devices.end())
        co_await publishDevice(it->second);
    if (m_isHost)
        co_await broadcastSnapshot(snapshot, std::nullopt, nullptr);
    else {
        QByteArray text = snapshotEnvelopeText("republish", snapshot);
        co_await publishText(QStringLiteral("republish"), std::move(text));
    }
}

} // namespace velmora
