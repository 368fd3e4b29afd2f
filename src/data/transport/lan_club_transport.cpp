// The LAN transport's front: start and restart, the connection state and
// heartbeats, publishing, and what both roles apply alike.
#include "data/transport/lan_club_transport.h"

#include "data/async/start_detached.h"
#include "data/lan_logger.h"
#include "data/models/app_snapshot.h"
#include "data/sync/match_write_access.h"
#include "data/transport/lan_client.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_host.h"
#include "data/transport/lan_records.h"
#include "models/record_support.h"

namespace velmora {

// Puts one interface over two roles: initialize picks host or client, creates that role object and
// starts it, and the publishing methods then hand their envelope text to whichever object exists.
// The host sends to the linked tablets, the client to its host. Both roles work on m_context,
// which holds the config, the binding and the connection state, so it must live longer than either
// of them. A heartbeat timer runs beside the role, resending this device's record and watching for
// a silent host. restart is a close followed by a fresh initialize, which decides the role anew.
LanClubTransport::LanClubTransport(LanTransportConfig config, QObject* parent)
    : QObject(parent), m_context(std::move(config))
{
}

// The role objects are children and go with the front.
LanClubTransport::~LanClubTransport() = default;

// --- Start, restart, state -----------------------------------------------------

bool LanClubTransport::resolveIsHost(const ClubTransportBinding& binding) const
{
    // A role set in the config wins over the device mode. Without one, an admin device hosts and a
    // device in another mode is a client.
    if (m_context.config.role)
        return *m_context.config.role == LanTransportRole::host;
    return binding.deviceMode() == DeviceMode::admin;
}

QCoro::Task<> LanClubTransport::initialize(ClubTransportBinding& binding)
{
    // Kept as a plain pointer and set even when the transport is disabled, so the caller's binding
    // must stay alive for as long as this object may use it.
    m_context.binding = &binding;
    if (!m_context.config.enabled)
        co_return;
    // Decided once per initialize: a later change of the device mode takes effect only after a
    // restart.
    m_isHost = resolveIsHost(*m_context.binding);
    lanLog(QStringLiteral("LAN transport initializing as ")
           + (m_isHost ? QStringLiteral("host") : QStringLiteral("client")) + QStringLiteral(" clubId=")
           + lanQuoted(m_context.binding->clubId()) + QStringLiteral(" deviceId=")
           + lanQuoted(m_context.binding->deviceId()));
    if (m_isHost) {
        m_host = new LanHost(m_context, this);
        co_await m_host->start();
    } else {
        m_client = new LanClient(m_context, this);
        co_await m_client->start();
    }
    // Reached only when the role has started. If start throws, no heartbeat runs.
    startHeartbeatLoop();
}

QCoro::Task<> LanClubTransport::restart(ClubTransportBinding& binding)
{
    lanLog(QStringLiteral("LAN transport restart requested"));
    co_await close();
    co_await initialize(binding);
}

QCoro::Task<> LanClubTransport::close()
{
    // The heartbeat goes first, so that no new tick starts while the role object is closing.
    if (m_heartbeatTimer) {
        m_heartbeatTimer->stop();
        m_heartbeatTimer->deleteLater();
        m_heartbeatTimer = nullptr;
    }
    // The front itself may be destroyed while the role closes, so the member below is touched only
    // if it still exists.
    const QPointer<LanClubTransport> self(this);
    co_await closeRole();
    if (self)
        m_context.connected = false;
}

QCoro::Task<> LanClubTransport::closeRole()
{
    // The member is cleared before the wait, so a publish made meanwhile finds no role instead of
    // one that is half closed. The local QPointer notices if the object is deleted during its own
    // close.
    if (QPointer<LanHost> host = m_host) {
        m_host = nullptr;
        co_await host->close();
        if (host)
            host->deleteLater();
    }
    if (QPointer<LanClient> client = m_client) {
        m_client = nullptr;
        co_await client->close();
        if (client)
            client->deleteLater();
    }
}

void LanClubTransport::startHeartbeatLoop()
{
    delete m_heartbeatTimer;
    m_heartbeatTimer = new QTimer(this);
    m_heartbeatTimer->setInterval(m_context.config.heartbeatInterval);
    connect(m_heartbeatTimer, &QTimer::timeout, this,
            [this] { startDetached(heartbeatTick(), QStringLiteral("LAN heartbeat")); });
    m_heartbeatTimer->start();
}

// On the host a tick pings the tablets; on a client it checks how long the host has been silent.
// Both then send this device's own record, unless the client has just dropped its link.
QCoro::Task<> LanClubTransport::heartbeatTick()
{
    ClubTransportBinding* binding = m_context.binding;
    if (!binding)
        co_return;
    if (m_host) {
        m_host->broadcastEnvelope(typedEnvelope("ping"), std::nullopt);
    } else if (m_context.connected && m_client && m_client->hasHostLink() && m_context.lastHostMessageAt) {
        // Silence is measured only on a link that is up and after at least one host message, since
        // without one there is no time to count from.
        const auto limit = m_context.config.hostSilenceLimit;
        const qint64 silentUs = m_context.lastHostMessageAt->microsecondsTo(m_context.config.clock.now());
        const qint64 totalUs = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
        // The limit itself is still allowed. With a limit of 90 s, totalUs is 90000000, a silence
        // of 90000001 drops the link, and the log shows 0:01:30.000000.
        if (silentUs > totalUs) {
            const qint64 seconds = totalUs / 1000000;
            const QString text = QStringLiteral("%1:%2:%3.%4")
                                     .arg(seconds / 3600)
                                     .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                     .arg(totalUs % 1000000, 6, 10, QLatin1Char('0'));
            lanLog(QStringLiteral("No word from the host for over ") + text + QStringLiteral("; reconnecting"));
            m_client->dropHostLink();
            co_return;
        }
    }
    // A device id the binding has no record for sends nothing.
    if (const std::optional<ClubDevice> own = binding->deviceById(binding->deviceId()))
        co_await publishDevice(*own);
}

quint16 LanClubTransport::listeningPort() const
{
    return m_host ? m_host->listeningPort() : 0;
}

QStringList LanClubTransport::authenticatedDeviceIds() const
{
    return m_host ? m_host->authenticatedDeviceIds() : QStringList();
}

int LanClubTransport::clientSocketCount() const
{
    return m_host ? m_host->clientSocketCount() : 0;
}

qint64 LanClubTransport::queuedBytes(const std::optional<QString>& deviceId) const
{
    return m_host ? m_host->queuedBytes(deviceId) : 0;
}

bool LanClubTransport::hostProven() const
{
    return m_client && m_client->hostProven();
}

std::optional<QString> LanClubTransport::connectedHostAddress() const
{
    if (m_isHost || !m_client)
        return std::nullopt;
    return m_client->hostAddress();
}

// --- Publishing ------------------------------------------------------------------

void LanClubTransport::publishEnvelope(Json envelope)
{
    publishText(envelopeText(envelope, "type"), QByteArray::fromStdString(envelope.dump()));
}

void LanClubTransport::publishText(QString type, QByteArray text)
{
    // The host's object is asked first. With neither object, as between close and initialize, the
    // text is dropped, and only a client logs it.
    if (m_host)
        m_host->broadcastText(type, text, std::nullopt);
    else if (m_client)
        m_client->publish(std::move(type), std::move(text));
    else if (!m_isHost)
        lanLog(QStringLiteral("Dropping ") + lanQuoted(type) + QStringLiteral(" envelope \u2014 no host socket"));
}

QCoro::Task<> LanClubTransport::publishDevice(ClubDevice device)
{
    if (!m_context.config.enabled)
        co_return;
    publishEnvelope(envelopeWith("device", "device", device.toJson()));
}

// Sends the mutation with this device's id as its origin, or null without a binding. The host also
// broadcasts the derived envelope when the mutation yields one; a client sends the mutation alone.
QCoro::Task<> LanClubTransport::publishMutation(SyncMutation mutation)
{
    if (!m_context.config.enabled)
        co_return;
    const Json origin = m_context.binding ? Json(m_context.binding->deviceId()) : Json(nullptr);
    // The host has not seen this copy of the match: a snapshot it built
    // before reading the change must not undo it here.
    if (m_client && mutation.entityId && mutation.payload.is_object() && mutation.payload.contains("match"))
        m_client->noteOwnMatchChange(*mutation.entityId);
    publishText(QStringLiteral("mutation"), lan_records::mutationEnvelopeText(mutation, origin));
    if (m_host)
        if (const auto derived = lan_records::derivedEnvelopeForMutation(mutation))
            m_host->broadcastText(derived->type, derived->text, std::nullopt);
}

QCoro::Task<> LanClubTransport::republishOwnedState(AppSnapshot snapshot)
{
    if (!m_context.config.enabled)
        co_return;
    const QString ownId = m_context.binding ? m_context.binding->deviceId() : QString();
    // The own device record goes out first on both roles, and is skipped if the snapshot lacks it.
    const auto it = snapshot.devices.find(ownId);
    if (it != snapshot.devices.end())
        co_await publishDevice(it->second);
    if (m_host) {
        m_host->broadcastSnapshot(snapshot, std::nullopt);
        co_return;
    }
    if (!m_client || !m_client->hasHostLink()) {
        // Dropped without a link (and sent afresh by the next one): its text
        // is not written.
        publishText(QStringLiteral("republish"), QByteArray());
        co_return;
    }
    // Only what the host takes of it: a large club's history would make the
    // line tens of megabytes, more than a busy host reads before the link's
    // bound closes it.
    AppSnapshot owned = AppSnapshot::empty();
    for (const auto& [id, device] : snapshot.devices)
        if (match_writes::republishCarriesDevice(device, ownId))
            owned.devices.insert({id, device});
    for (const auto& [id, match] : snapshot.matches)
        if (match_writes::republishCarriesMatch(match, ownId))
            owned.matches.insert({id, match});
    publishText(QStringLiteral("republish"), lan_records::snapshotEnvelopeText("republish", owned));
}

// A host and a disabled transport have no link to wait for, so they answer true. A client needs a
// link but not yet a proven host, because LanClient holds its lines until the proof.
bool LanClubTransport::canSendChanges() const
{
    if (!m_context.config.enabled || m_isHost)
        return true;
    return m_client && m_client->hasHostLink();
}

void LanClubTransport::disconnectDevice(const QString& deviceId)
{
    if (m_host)
        m_host->disconnectDevice(deviceId);
}

// True means the request was handed to the client object, not that the host has answered it.
bool LanClubTransport::requestFullSync()
{
    if (m_isHost || !m_context.connected || !m_client || !m_client->hasHostLink())
        return false;
    publishEnvelope(typedEnvelope("sync_request"));
    return true;
}

QCoro::Task<bool> LanClubTransport::pushFullSyncToDevice(QString deviceId)
{
    if (!m_isHost || !m_host)
        co_return false;
    co_return co_await m_host->pushFullSyncToDevice(std::move(deviceId));
}

int LanClubTransport::pushSetupToLinkedTablets()
{
    return m_host ? m_host->broadcastSetup() : 0;
}

} // namespace velmora
