/*
 * Shares the club's state through a Firebase database: published changes are written as events and
 * as current records, and listeners on the same paths hand incoming values to the binding.
 * Publishing first passes ensureReady, which starts the runtime, listens for the connection state
 * and subscribes to the binding's club. Connection changes drive the presence entries and the
 * store's reconnect work. The transport may be destroyed while a coroutine is suspended, so code
 * that uses members after an await checks a QPointer first. `initialize` or `restart` must come
 * before publishing, because without a binding nothing is ready.
 */
#include "data/transport/firebase_club_transport.h"

#include <QDebug>
#include <QPointer>

#include "data/firebase/firebase_runtime.h"
#include "data/models/app_snapshot.h"
#include "data/sync/match_write_access.h"
#include "data/sync/sync_change_kinds.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

namespace {

// Nobody awaits a spawned task, so its exceptions are caught and logged here. Both parameters are
// taken by value because the coroutine can outlive the call that started it.
QCoro::Task<> guarded(QCoro::Task<> task, QString label)
{
    try {
        co_await task;
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("FirebaseClubTransport.%1 failed: %2").arg(label, errorText(e));
    }
}

void logListenerError(const QString& message)
{
    qWarning().noquote() << QStringLiteral("FirebaseClubTransport listener failed: %1").arg(message);
}

} // namespace

FirebaseClubTransport::FirebaseClubTransport(FirebaseRuntime& runtime, QObject* parent)
    : QObject(parent), m_runtime(runtime)
{
}

FirebaseClubTransport::FirebaseClubTransport(QObject* parent)
    : FirebaseClubTransport(FirebaseRuntime::instance(), parent)
{
}

FirebaseClubTransport::~FirebaseClubTransport() = default;

bool FirebaseClubTransport::isConfigured() const
{
    return m_runtime.isInitialized();
}

void FirebaseClubTransport::spawn(QCoro::Task<> task, const char* label)
{
    // The returned task is dropped on purpose: QCoro starts a task at once and lets it run to its
    // end without a holder.
    guarded(std::move(task), QString::fromLatin1(label));
}

CloudReference FirebaseClubTransport::clubRef(const QString& below) const
{
    // Needs an active club, as the id is dereferenced without a test. With id "c1" and
    // "state/devices" the path is clubs/c1/state/devices.
    return CloudReference(m_runtime.database(), QStringLiteral("clubs")).child(*m_activeClubId).child(below);
}

// --- Operations --------------------------------------------------------------

QCoro::Task<> FirebaseClubTransport::initialize(ClubTransportBinding& binding)
{
    m_binding = &binding;
    co_await ensureReady();
}

QCoro::Task<> FirebaseClubTransport::restart(ClubTransportBinding& binding)
{
    QPointer<FirebaseClubTransport> self(this);
    // Closing also forgets the active club, which makes `initialize` subscribe afresh even when
    // the club id is unchanged.
    co_await close();
    if (self)
        co_await initialize(binding);
}

QCoro::Task<> FirebaseClubTransport::close()
{
    QPointer<FirebaseClubTransport> self(this);
    // Stopped first, so that no further connection value starts arming presence during the
    // cleanup. m_connected is cleared last because releasePresence reads it to decide whether it
    // can still write.
    m_connectionListener.cancel();
    co_await clearClubSubscriptions(true);
    if (self)
        m_connected = false;
}

QCoro::Task<> FirebaseClubTransport::publishDevice(ClubDevice device)
{
    QPointer<FirebaseClubTransport> self(this);
    const bool ready = co_await ensureReady(); // not inside the condition: g++ 12 leaks the frame there
    if (!ready || !self)
        co_return;
    co_await clubRef(QStringLiteral("state/devices")).child(device.id).set(device.toJson());
}

QCoro::Task<> FirebaseClubTransport::publishMutation(SyncMutation mutation)
{
    QPointer<FirebaseClubTransport> self(this);
    const bool ready = co_await ensureReady(); // not inside the condition: g++ 12 leaks the frame there
    if (!ready || !self)
        co_return;
    Json event = mutation.toJson();
    // This device listens to the events path too; handleRemoteMutationEvent compares this mark to
    // skip the device's own changes.
    event["originDeviceId"] = m_binding->deviceId();
    // The references are made before the first write, so that nothing after it touches members of
    // a transport that may be gone.
    const CloudReference events = clubRef(QStringLiteral("events"));
    const CloudReference session = clubRef(QStringLiteral("state/session"));
    const CloudReference devices = clubRef(QStringLiteral("state/devices"));
    const CloudReference matches = clubRef(QStringLiteral("state/matches"));
    // Keyed by the change's id: publishing the same change again overwrites its event instead of
    // adding a second one.
    co_await events.child(mutation.id).set(std::move(event));

    // The current records follow the change: what a receiver would derive
    // from it is written (or removed) in place.
    const DerivedChange derived = deriveChange(mutation);
    // `derived.record` points into `mutation`, which lives in this coroutine's frame, so it stays
    // valid across the awaits. Records that are not objects are skipped; writing null to a
    // Firebase path would delete what is there.
    switch (derived.kind) {
    case ChangeDerivation::session:
        if (derived.record->is_object())
            co_await session.set(*derived.record);
        break;
    case ChangeDerivation::deviceRemove: co_await devices.child(derived.entityId).remove(); break;
    case ChangeDerivation::deviceUpsert:
        if (derived.record->is_object())
            co_await devices.child(derived.entityId).set(*derived.record);
        break;
    case ChangeDerivation::matchRemove: co_await matches.child(derived.entityId).remove(); break;
    case ChangeDerivation::matchUpsert:
        if (derived.record->is_object())
            co_await matches.child(derived.entityId).set(*derived.record);
        break;
    case ChangeDerivation::none: break;
    }
}

QCoro::Task<> FirebaseClubTransport::republishOwnedState(AppSnapshot snapshot)
{
    QPointer<FirebaseClubTransport> self(this);
    const bool ready = co_await ensureReady(); // not inside the condition: g++ 12 leaks the frame there
    if (!ready || !self)
        co_return;
    const QString d = m_binding->deviceId();
    // A device without an id owns nothing; it must not take over every
    // unowned record.
    if (trimText(d).isEmpty())
        co_return;
    const CloudReference devices = clubRef(QStringLiteral("state/devices"));
    const CloudReference session = clubRef(QStringLiteral("state/session"));
    const CloudReference matches = clubRef(QStringLiteral("state/matches"));

    for (const auto& [id, device] : snapshot.devices)
        if (match_writes::republishCarriesDevice(device, d))
            co_await devices.child(device.id).set(device.toJson());
    // Only the device that the session names as host writes the session back.
    if (trimText(snapshot.session.hostDeviceId.value_or(QString())) == d)
        co_await session.set(snapshot.session.toJson());
    for (const auto& [id, match] : snapshot.matches) {
        if (!match_writes::republishCarriesMatch(match, d))
            continue;
        // The cloud takes a record whole, with no merge part by part as the
        // admin's LAN host makes: a single-lane scorecard goes up only from
        // its owner or a device that wrote a part of it, so a copy that
        // lacks another lane's balls does not replace theirs.
        bool wrote = match.scorecardModeAtStart != ScorecardMode::single || match_writes::ownerOf(match) == trimText(d);
        // A scorecard that is not single-lane starts as true and is not affected. A single-lane
        // one owned by another device still goes up if one of its part revisions is by this
        // device.
        for (const auto& [part, revision] : match.syncRevisions)
            wrote = wrote || revision.by == d;
        if (wrote)
            co_await matches.child(match.id).set(match.toJson());
    }
}

// --- Readiness and club subscriptions ---------------------------------------

QCoro::Task<bool> FirebaseClubTransport::ensureReady()
{
    if (!m_binding)
        co_return false;
    QPointer<FirebaseClubTransport> self(this);
    const bool ready = co_await m_runtime.ensureInitialized();
    // The wait may have seen the transport destroyed, so `self` is tested before any member is
    // read.
    if (!self || !ready || !m_binding || !m_runtime.database())
        co_return false;
    // The connection state does not belong to a club, so this listener is installed once and
    // survives a change of club; only `close` cancels it.
    if (!m_connectionListener.isActive()) {
        m_connectionListener =
            CloudReference(m_runtime.database(), CloudDatabase::connectedPath())
                .onValue([this](const CloudEvent& event) { spawn(handleConnectionValue(event.value), "connection"); },
                         logListenerError);
    }
    const QString clubId = trimText(m_binding->clubId());
    if (!clubId.isEmpty()) {
        // For the club already active there is nothing to do, which keeps repeated publishes
        // cheap. If "a" is active and the binding now says "b", the listeners of "a" are replaced.
        if (m_activeClubId != clubId)
            co_await subscribeToClub(clubId);
        co_return bool(self);
    }
    // Without a club id the listeners and presence of the former club must go, and publishing is
    // reported as not ready.
    co_await clearClubSubscriptions(true);
    co_return false;
}

CloudEventHandler FirebaseClubTransport::recordHandler(void (FirebaseClubTransport::*handler)(const CloudEvent&))
{
    // Catches what a handler throws while it reads the record, before any task is spawned.
    // Failures inside a spawned task end in `guarded` instead.
    return [this, handler](const CloudEvent& event) {
        try {
            (this->*handler)(event);
        } catch (const std::exception& e) {
            // A record its reader rejects is not applied; the listener goes on.
            qWarning().noquote()
                << QStringLiteral("FirebaseClubTransport could not read %1: %2").arg(event.key, errorText(e));
        }
    };
}

QCoro::Task<> FirebaseClubTransport::subscribeToClub(QString clubId)
{
    QPointer<FirebaseClubTransport> self(this);
    // Set before the first await, so that an ensureReady running meanwhile sees the club as taken
    // and does not subscribe twice. The old club's presence is still released correctly, because
    // releasePresence uses stored references and not this id.
    m_activeClubId = clubId;
    co_await clearClubSubscriptions(false);
    if (!self)
        co_return;

    const CloudReference session = clubRef(QStringLiteral("state/session"));
    const CloudReference devices = clubRef(QStringLiteral("state/devices"));
    const CloudReference events = clubRef(QStringLiteral("events"));
    const CloudReference matches = clubRef(QStringLiteral("state/matches"));
    const CloudReference presence = clubRef(QStringLiteral("presence"));
    using T = CloudEventType;

    m_sessionListener = session.onValue(recordHandler(&FirebaseClubTransport::onSessionValue), logListenerError);
    // Firebase reports each existing child as childAdded when a listener starts, so the initial
    // state arrives through the same handlers as later changes.
    for (const T type : {T::childAdded, T::childChanged, T::childRemoved})
        m_deviceListeners.push_back(
            devices.onChild(type, recordHandler(&FirebaseClubTransport::onDeviceChild), logListenerError));
    // Removals are not listened to: an event that disappears from the log changes nothing on this
    // device.
    for (const T type : {T::childAdded, T::childChanged})
        m_eventListeners.push_back(
            events.onChild(type, recordHandler(&FirebaseClubTransport::onEventChild), logListenerError));
    for (const T type : {T::childAdded, T::childChanged, T::childRemoved})
        m_matchListeners.push_back(
            matches.onChild(type, recordHandler(&FirebaseClubTransport::onMatchChild), logListenerError));
    for (const T type : {T::childAdded, T::childChanged, T::childRemoved})
        m_presenceListeners.push_back(
            presence.onChild(type, recordHandler(&FirebaseClubTransport::onPresenceChild), logListenerError));

    // Does nothing while the link is down; handleConnectionValue arms presence once the connection
    // is reported.
    co_await armPresence();
}

QCoro::Task<> FirebaseClubTransport::clearClubSubscriptions(bool clearActiveClub)
{
    QPointer<FirebaseClubTransport> self(this);
    co_await releasePresence();
    if (!self)
        co_return;
    m_sessionListener.cancel();
    for (auto* listeners : {&m_deviceListeners, &m_eventListeners, &m_matchListeners, &m_presenceListeners}) {
        for (CloudSubscription& listener : *listeners)
            listener.cancel();
        listeners->clear();
    }
    // subscribeToClub passes false because it has just stored the new club's id here, and a reset
    // would lose it.
    if (clearActiveClub)
        m_activeClubId.reset();
}

// --- Connection and presence -------------------------------------------------

QCoro::Task<> FirebaseClubTransport::handleConnectionValue(Json value)
{
    QPointer<FirebaseClubTransport> self(this);
    const bool connected = value.is_boolean() && value.get<bool>();
    // Compared before the member is overwritten. A repeated value leads to no callback, though a
    // repeated true still tries to arm presence.
    const bool changed = connected != m_connected;
    m_connected = connected;
    // Forgetting the node also lets armPresence create a new one on the next connection, since it
    // returns early while one is set.
    if (!connected)
        m_presenceConnectionNode.reset(); // the cloud removes it by itself
    if (changed && m_binding) {
        co_await m_binding->onConnectionChanged(connected);
        if (!self)
            co_return;
    }
    if (connected) {
        co_await armPresence();
        if (!self)
            co_return;
    }
    // Runs after presence is armed, and only on the step to connected: the values false, true,
    // true lead to one onReconnect.
    if (changed && connected && m_binding)
        co_await m_binding->onReconnect();
}

QCoro::Task<> FirebaseClubTransport::armPresence()
{
    // Both a new subscription and a new connection call this; the test of the stored node keeps
    // one link from getting two entries.
    if (!m_connected || !m_activeClubId || !m_binding || m_presenceConnectionNode)
        co_return;
    const QString deviceId = trimText(m_binding->deviceId());
    if (deviceId.isEmpty())
        co_return;
    try {
        const CloudReference device = clubRef(QStringLiteral("presence")).child(deviceId);
        // A pushed key is unique, so several links of one device each have their own entry and
        // removing one leaves the others.
        const CloudReference connection = device.child(QStringLiteral("connections")).push();
        const CloudReference lastChanged = device.child(QStringLiteral("lastChanged"));
        // Stored before the first await, so that a second call meanwhile returns early and a
        // release can find the nodes.
        m_presenceDeviceNode = device;
        m_presenceConnectionNode = connection;
        // The server is told what to do on a disconnect before the entry is written. In the other
        // order, a link lost in between would leave the device shown as online.
        co_await connection.onDisconnect().remove();
        co_await lastChanged.onDisconnect().set(serverTimestamp());
        co_await connection.set(Json(true));
        co_await lastChanged.set(serverTimestamp());
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("FirebaseClubTransport presence not armed: %1").arg(errorText(e));
    }
}

QCoro::Task<> FirebaseClubTransport::releasePresence()
{
    // Taken out of the members at once, so a second release finds nothing to do and the steps
    // after the awaits use locals only.
    const std::optional<CloudReference> connection = std::exchange(m_presenceConnectionNode, std::nullopt);
    const std::optional<CloudReference> device = std::exchange(m_presenceDeviceNode, std::nullopt);
    // Without a link nothing can be written now; the disconnect actions registered with the server
    // cover that case.
    if (!connection || !device || !m_connected)
        co_return;
    try {
        const CloudReference lastChanged = device->child(QStringLiteral("lastChanged"));
        // The disconnect actions are withdrawn first, as otherwise a later loss of the link would
        // stamp lastChanged again for a presence already released.
        co_await connection->onDisconnect().cancel();
        co_await lastChanged.onDisconnect().cancel();
        co_await connection->remove();
        co_await lastChanged.set(serverTimestamp());
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("FirebaseClubTransport presence not released: %1").arg(errorText(e));
    }
}

// --- Delivered records -------------------------------------------------------

void FirebaseClubTransport::onSessionValue(const CloudEvent& event)
{
    if (!m_binding || !event.value.is_object())
        return;
    // The record is parsed before the task exists, so an unreadable one is reported by
    // recordHandler.
    spawn(m_binding->applySession(ClubSession::fromJson(event.value)), "applySession");
}

void FirebaseClubTransport::onDeviceChild(const CloudEvent& event)
{
    if (!m_binding)
        return;
    // A removal is identified by its key alone, and a blank key is ignored. For added and changed
    // children the id comes from the record itself.
    if (event.type == CloudEventType::childRemoved) {
        if (!trimText(event.key).isEmpty())
            spawn(m_binding->applyDeviceRemove(event.key), "applyDeviceRemove");
        return;
    }
    if (event.value.is_object())
        spawn(m_binding->applyDeviceUpsert(ClubDevice::fromJson(event.value)), "applyDeviceUpsert");
}

void FirebaseClubTransport::onMatchChild(const CloudEvent& event)
{
    if (!m_binding)
        return;
    if (event.type == CloudEventType::childRemoved) {
        if (!trimText(event.key).isEmpty())
            spawn(m_binding->applyMatchRemove(event.key), "applyMatchRemove");
        return;
    }
    if (event.value.is_object())
        spawn(m_binding->applyMatchUpsert(LeagueMatch::fromJson(event.value)), "applyMatchUpsert");
}

void FirebaseClubTransport::onEventChild(const CloudEvent& event)
{
    spawn(handleRemoteMutationEvent(event.value), "applyMutation");
}

QCoro::Task<> FirebaseClubTransport::handleRemoteMutationEvent(Json value)
{
    if (!m_binding || !value.is_object())
        co_return;
    // The test for an empty origin matters when this device's id is blank too: without it, an
    // event that names no origin would count as its own and be dropped.
    const QString origin = trimText(jsonValueText(field(value, "originDeviceId")));
    if (!origin.isEmpty() && origin == trimText(m_binding->deviceId()))
        co_return; // this device's own change, already applied here
    co_await m_binding->applyMutation(SyncMutation::fromJson(value));
}

void FirebaseClubTransport::onPresenceChild(const CloudEvent& event)
{
    // handlePresenceEvent uses the binding without a test of its own and relies on this one.
    if (!m_binding || trimText(event.key).isEmpty())
        return;
    if (event.type == CloudEventType::childRemoved) {
        m_binding->applyPresence(event.key, false);
        return;
    }
    handlePresenceEvent(event.key, event.value);
}

void FirebaseClubTransport::handlePresenceEvent(const QString& deviceId, const Json& value)
{
    const Json& connections = field(value, "connections");
    // Online means at least one link entry is left: {"connections":{"k1":true}} is online, while a
    // node with only lastChanged is offline. Firebase keeps no empty nodes, so "connections"
    // vanishes with its last entry.
    const bool online = value.is_object() && connections.is_object() && !connections.empty();
    m_binding->applyPresence(deviceId, online);
}

} // namespace velmora
