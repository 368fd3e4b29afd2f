// The LAN transport's front: start and restart, the connection state and
// heartbeats, publishing, and what both roles apply alike.
#include "data/transport/lan_club_transport.h"

#include "data/async/start_detached.h"
#include "data/lan_logger.h"
#include "data/models/app_snapshot.h"
#include "data/sync/match_write_access.h"
#include "data/sync/sync_change_kinds.h"
#include "data/transport/lan_client.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_host.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

LanClubTransport::LanClubTransport(LanTransportConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config))
{
}

// The role objects are children and go with the front.
LanClubTransport::~LanClubTransport() = default;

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
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, LeagueMatch>) {
                const std::string text = record.toJsonText();
                out.append(text.data(), qsizetype(text.size()));
            } else {
                append(record.toJson());
            }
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

QCoro::Task<> LanClubTransport::initialize(ClubTransportBinding& binding)
{
    m_binding = &binding;
    if (!m_config.enabled)
        co_return;
    m_isHost = resolveIsHost(*m_binding);
    lanLog(QStringLiteral("LAN transport initializing as ")
           + (m_isHost ? QStringLiteral("host") : QStringLiteral("client")) + QStringLiteral(" clubId=")
           + lanQuoted(m_binding->clubId()) + QStringLiteral(" deviceId=") + lanQuoted(m_binding->deviceId()));
    if (m_isHost) {
        m_host = new LanHost(*this);
        co_await m_host->start();
    } else {
        m_client = new LanClient(*this);
        co_await m_client->start();
    }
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
    if (m_heartbeatTimer) {
        m_heartbeatTimer->stop();
        m_heartbeatTimer->deleteLater();
        m_heartbeatTimer = nullptr;
    }
    const QPointer<LanClubTransport> self(this);
    co_await closeRole();
    if (self)
        m_isConnected = false;
}

QCoro::Task<> LanClubTransport::closeRole()
{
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

void LanClubTransport::setConnected(bool value)
{
    if (value == m_isConnected)
        return;
    m_isConnected = value;
    if (value) {
        m_lastHostMessageAt = m_config.clock.now();
        m_disconnectedSince.reset();
    } else if (!m_disconnectedSince) {
        m_disconnectedSince = m_config.clock.now();
    }
    // Not awaited: the store's reaction must not hold up the link.
    if (m_binding)
        startDetached(m_binding->onConnectionChanged(value), QStringLiteral("LAN connection change callback"));
}

void LanClubTransport::startHeartbeatLoop()
{
    delete m_heartbeatTimer;
    m_heartbeatTimer = new QTimer(this);
    m_heartbeatTimer->setInterval(m_config.heartbeatInterval);
    connect(m_heartbeatTimer, &QTimer::timeout, this,
            [this] { startDetached(heartbeatTick(), QStringLiteral("LAN heartbeat")); });
    m_heartbeatTimer->start();
}

QCoro::Task<> LanClubTransport::heartbeatTick()
{
    ClubTransportBinding* binding = m_binding;
    if (!binding)
        co_return;
    if (m_host) {
        m_host->broadcastEnvelope(typedEnvelope("ping"), std::nullopt);
    } else if (m_isConnected && m_client && m_client->hasHostLink() && m_lastHostMessageAt) {
        const auto limit = m_config.hostSilenceLimit;
        const qint64 silentUs = m_lastHostMessageAt->microsecondsTo(m_config.clock.now());
        const qint64 totalUs = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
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

// --- What both roles apply -------------------------------------------------------

QCoro::Task<> LanClubTransport::applyRecordEnvelope(QString type, Json envelope, ClubTransportBinding& binding)
{
    if (type == QLatin1String("match_remove")) {
        const QString id = trimText(envelopeText(envelope, "matchId"));
        if (!id.isEmpty())
            co_await binding.applyMatchRemove(id);
    } else if (type == QLatin1String("device_remove")) {
        const QString id = trimText(envelopeText(envelope, "deviceId"));
        if (!id.isEmpty())
            co_await binding.applyDeviceRemove(id);
    } else if (type == QLatin1String("session")) {
        if (const Json* session = envelopeObject(envelope, "session"))
            co_await binding.applySession(ClubSession::fromJson(*session));
    } else if (type == QLatin1String("match")) {
        if (const Json* match = envelopeObject(envelope, "match"))
            co_await binding.applyMatchUpsert(LeagueMatch::fromJson(*match));
    }
}

QCoro::Task<> LanClubTransport::applyDerivedStateForMutation(const SyncMutation& mutation,
                                                             ClubTransportBinding& binding,
                                                             std::optional<LeagueMatch> carriedMatch)
{
    // Session and upsert kinds always point at their record (null when absent).
    const DerivedChange derived = deriveChange(mutation);
    switch (derived.kind) {
    case ChangeDerivation::session:
        if (derived.record->is_object())
            co_await binding.applySession(ClubSession::fromJson(*derived.record));
        break;
    case ChangeDerivation::deviceRemove: co_await binding.applyDeviceRemove(derived.entityId); break;
    case ChangeDerivation::deviceUpsert:
        if (derived.record->is_object())
            co_await binding.applyDeviceUpsert(ClubDevice::fromJson(*derived.record));
        break;
    case ChangeDerivation::matchRemove: co_await binding.applyMatchRemove(derived.entityId); break;
    case ChangeDerivation::matchUpsert:
        if (carriedMatch && carriedMatch->id == derived.entityId)
            co_await binding.applyMatchUpsert(std::move(*carriedMatch));
        else if (derived.record->is_object())
            co_await binding.applyMatchUpsert(LeagueMatch::fromJson(*derived.record));
        break;
    case ChangeDerivation::none: break;
    }
}

std::optional<LanClubTransport::EnvelopeText>
LanClubTransport::derivedEnvelopeForMutation(const SyncMutation& mutation, const LeagueMatch* carriedMatch)
{
    const DerivedChange derived = deriveChange(mutation);
    auto text = [](const char* type, const char* key, const Json& value) {
        return EnvelopeText{QString::fromLatin1(type), envelopeTextWith(type, key, value)};
    };
    switch (derived.kind) {
    case ChangeDerivation::session: return text("session", "session", *derived.record);
    case ChangeDerivation::deviceRemove: return text("device_remove", "deviceId", Json(derived.entityId));
    case ChangeDerivation::deviceUpsert: return text("device", "device", *derived.record);
    case ChangeDerivation::matchRemove: return text("match_remove", "matchId", Json(derived.entityId));
    case ChangeDerivation::matchUpsert:
        if (carriedMatch && carriedMatch->id == derived.entityId)
            return EnvelopeText{QStringLiteral("match"),
                                envelopeTextWith("match", "match", std::string_view(carriedMatch->toJsonText()))};
        return text("match", "match", *derived.record);
    case ChangeDerivation::none: break;
    }
    return std::nullopt;
}

SyncMutation LanClubTransport::takeMutation(Json& object)
{
    Json payload;
    const auto it = object.find("payload");
    if (it != object.end() && it->is_object()) {
        payload = std::move(*it);
        *it = Json::object();
    }
    SyncMutation mutation = SyncMutation::fromJson(object);
    if (payload.is_object())
        mutation.payload = std::move(payload);
    return mutation;
}

QByteArray LanClubTransport::mutationEnvelopeText(const SyncMutation& mutation, const Json& originDeviceId)
{
    SyncMutation shell;
    shell.id = mutation.id;
    shell.scope = mutation.scope;
    shell.action = mutation.action;
    shell.entityId = mutation.entityId;
    shell.createdAt = mutation.createdAt;
    shell.updatedAt = mutation.updatedAt;
    shell.attemptCount = mutation.attemptCount;
    shell.status = mutation.status;
    Json envelope = envelopeWith("mutation", "mutation", shell.toJson());
    envelope["originDeviceId"] = originDeviceId;
    const std::string text = envelope.dump();
    // The first "payload":{} is the change's own key: every quote inside a
    // text is escaped, so only a key matches, and the members written
    // before it hold no objects.
    constexpr std::string_view placeholder = "\"payload\":{}";
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos)
        throw StateError(QStringLiteral("A change's text has no payload"));
    const std::string payload = mutation.payload.dump();
    const std::size_t keyEnd = at + placeholder.size() - 2;
    QByteArray out;
    out.reserve(qsizetype(text.size() + payload.size()));
    out.append(text.data(), qsizetype(keyEnd));
    out.append(payload.data(), qsizetype(payload.size()));
    out.append(text.data() + at + placeholder.size(), qsizetype(text.size() - at - placeholder.size()));
    return out;
}

// --- Publishing ------------------------------------------------------------------

void LanClubTransport::publishEnvelope(Json envelope)
{
    publishText(envelopeText(envelope, "type"), QByteArray::fromStdString(envelope.dump()));
}

void LanClubTransport::publishText(QString type, QByteArray text)
{
    if (m_host)
        m_host->broadcastText(type, text, std::nullopt);
    else if (m_client)
        m_client->publish(std::move(type), std::move(text));
    else if (!m_isHost)
        lanLog(QStringLiteral("Dropping ") + lanQuoted(type) + QStringLiteral(" envelope \u2014 no host socket"));
}

QCoro::Task<> LanClubTransport::publishDevice(ClubDevice device)
{
    if (!m_config.enabled)
        co_return;
    publishEnvelope(envelopeWith("device", "device", device.toJson()));
}

QCoro::Task<> LanClubTransport::publishMutation(SyncMutation mutation)
{
    if (!m_config.enabled)
        co_return;
    const Json origin = m_binding ? Json(m_binding->deviceId()) : Json(nullptr);
    // The host has not seen this copy of the match: a snapshot it built
    // before reading the change must not undo it here.
    if (m_client && mutation.entityId && mutation.payload.is_object() && mutation.payload.contains("match"))
        m_client->noteOwnMatchChange(*mutation.entityId);
    publishText(QStringLiteral("mutation"), mutationEnvelopeText(mutation, origin));
    if (m_host)
        if (const auto derived = derivedEnvelopeForMutation(mutation))
            m_host->broadcastText(derived->type, derived->text, std::nullopt);
}

QCoro::Task<> LanClubTransport::republishOwnedState(AppSnapshot snapshot)
{
    if (!m_config.enabled)
        co_return;
    const QString ownId = m_binding ? m_binding->deviceId() : QString();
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
    publishText(QStringLiteral("republish"), snapshotEnvelopeText("republish", owned));
}

bool LanClubTransport::canSendChanges() const
{
    if (!m_config.enabled || m_isHost)
        return true;
    return m_client && m_client->hasHostLink();
}

void LanClubTransport::disconnectDevice(const QString& deviceId)
{
    if (m_host)
        m_host->disconnectDevice(deviceId);
}

bool LanClubTransport::requestFullSync()
{
    if (m_isHost || !m_isConnected || !m_client || !m_client->hasHostLink())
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

} // namespace velmora
