// The store's side of the club transport: what it reports to the transport,
// how it applies what peers send, and the coalesced save of remote changes.
// The LAN host has already refused every tablet write outside its lanes and
// ownership before a change gets here; no apply path bypasses that check.
#include "state/app_store_private.h"

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include "data/async/signal_wait.h"
#include "data/repositories/app_repository.h"
#include "data/sync/device_fields.h"
#include "data/sync/lane_access.h"
#include "data/sync/sync_change_kinds.h"
#include "data/transport/lan_club_transport.h"
#include "models/record_support.h"
#include "state/schedule_rules.h"
#include "state/store_errors.h"
#include "state/store_transport_binding.h"
#include "utils/match_merge.h"

namespace velmora {

namespace {

// Remote changes that arrive close together are saved together.
constexpr auto kRemoteSaveDelay = std::chrono::milliseconds(300);

// A peer's copy of this device's own record may be older than what this
// device last reported (a tablet's full sync carries the admin's planned
// record, never seen). What the admin says of the device is taken; what this
// device reports of itself (device_fields.h) stays unless the copy is at
// least as recent.
void keepOwnReport(ClubDevice& incoming, const ClubDevice& own)
{
    if (!own.hasReportedIn())
        return;
    const std::optional<DateTime> ownSeen = tryParseDate(*own.lastSeenAt);
    const std::optional<DateTime> seen = incoming.hasReportedIn() ? tryParseDate(*incoming.lastSeenAt) : std::nullopt;
    if (!ownSeen || (seen && seen->microsecondsTo(*ownSeen) <= 0))
        return;
    device_fields::takeFields(incoming, own, device_fields::Owner::device);
}

} // namespace

ClubTransportBinding& AppStorePrivate::buildTransportBinding()
{
    m_presenceByDeviceId.clear();
    if (!m_transportBinding)
        m_transportBinding = std::make_shared<StoreTransportBinding>(*q);
    return *m_transportBinding;
}

// ---- Transport queries -------------------------------------------------------

std::optional<HostLinkState> AppStore::hostLink() const
{
    if (d->m_deviceAccess.mode != DeviceMode::scorekeeper)
        return std::nullopt;
    const auto* lan = dynamic_cast<const LanClubTransport*>(d->m_clubTransport.get());
    if (!lan || !lan->isConfigured() || lan->isHost() || !lan->binding())
        return std::nullopt;
    return HostLinkState{
        .linked = lan->isConnected(), .lastHeard = lan->lastHostMessageAt(), .unlinkedSince = lan->disconnectedSince()};
}

bool AppStore::isRemoteSyncConfigured() const
{
    return d->m_clubTransport->isConfigured();
}

std::optional<ListenFailure> AppStore::tabletSyncListenFailure() const
{
    return d->m_syncListenFailure;
}

std::optional<int> AppStore::tvDisplayPortInUse() const
{
    return d->m_tvDisplayServer ? d->m_tvDisplayServer->portInUse() : std::nullopt;
}

std::optional<QString> AppStore::connectedHostAddress() const
{
    return d->m_clubTransport->connectedHostAddress();
}

// ---- Coalesced saving ------------------------------------------------------------

void AppStorePrivate::beginRemoteBatch()
{
    ++m_remoteBatchDepth;
}

QCoro::Task<> AppStorePrivate::endRemoteBatch()
{
    if (m_remoteBatchDepth == 0)
        co_return;
    --m_remoteBatchDepth;
    if (m_remoteBatchDepth == 0 && m_persistAfterBatch) {
        m_persistAfterBatch = false;
        co_await persistRemoteState();
    }
}

QCoro::Task<> AppStorePrivate::persistRemoteState()
{
    if (m_remoteBatchDepth > 0) {
        m_persistAfterBatch = true;
        co_return;
    }
    if (m_initialized)
        notifyListeners();
    m_persistRequested = true;
    // The transport hands a peer's lines over one at a time and waits for
    // each apply: an apply that waited for the 300 ms save pass would hold
    // back every later ball of that tablet. The change is applied and shown
    // by now; the loop saves it in its next pass and logs a failed save.
    if (m_persistDrain)
        co_return;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto drain = std::make_shared<QFuture<void>>(promise->future());
    m_persistDrain = drain;
    auto loop = [](QPointer<AppStore> self, std::shared_ptr<QFuture<void>> drain,
                   std::shared_ptr<QPromise<void>> promise) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await self->d->drainRemotePersists();
        } catch (...) {
            failure = std::current_exception();
        }
        if (self && self->d->m_persistDrain == drain)
            self->d->m_persistDrain.reset();
        promise->finish();
        if (failure)
            std::rethrow_exception(failure);
    };
    startDetached({}, loop(QPointer<AppStore>(q), drain, promise), QStringLiteral("_persistRemoteState"));
}

QCoro::Task<> AppStorePrivate::drainRemotePersists()
{
    QPointer<AppStore> self(q);
    while (self && !m_disposed && m_persistRequested) {
        m_persistRequested = false;
        // What is applied meanwhile is written by this pass, or by dispose.
        m_persistPassWaiting = true;
        co_await signalOrTimeout(m_persistWaker.get(), &QObject::destroyed, kRemoteSaveDelay);
        if (!self || m_disposed)
            co_return;
        m_persistPassWaiting = false;
        co_await saveSnapshot();
    }
}

// ---- Connection --------------------------------------------------------------------

QCoro::Task<> AppStorePrivate::handleRemoteConnectionChanged(bool connected)
{
    if (connected == m_remoteConnected)
        co_return;
    m_remoteConnected = connected;
    if (!connected)
        m_presenceByDeviceId.clear();
    if (m_initialized)
        notifyListeners();
}

QCoro::Task<> AppStorePrivate::handleRemoteReconnect()
{
    if (!m_initialized)
        co_return;
    std::shared_ptr<ClubTransport> transport = m_clubTransport;
    AppSnapshot owned = buildSnapshot();
    const StoreAlive alive(q);
    co_await transport->republishOwnedState(std::move(owned));
    if (!alive)
        co_return;
    // Change records that could not go out while the link was down go now,
    // in their order.
    co_await publishPendingMutations(QStringLiteral("reconnect publishMutation"));
    if (!alive)
        co_return;
    std::function<QCoro::Task<>()> publishLanes = [this]() { return publishLaneDisplayStates(); };
    co_await runBestEffort(QStringLiteral("reconnect publishLaneDisplayStates"), std::move(publishLanes));
}

void AppStorePrivate::handleClientConnected(QString deviceId)
{
    m_connectedClientId->setValue(deviceId);
    ClubDevice* seen = m_devices.edit(deviceId);
    if (!seen)
        return;
    const QString stamp = encodeDate(now());
    ClubDevice& device = *seen;
    device.lastSeenAt = stamp;
    if (!device.lastActivityAt)
        device.lastActivityAt = stamp;
    notifyListeners();
    if (q->isLoadFailed())
        return;
    // Not waited for, and a failure is only logged.
    startDetached({}, saveSnapshot(), QStringLiteral("handleClientConnected save"));
}

void AppStorePrivate::applyRemotePresence(QString deviceId, bool online)
{
    if (m_disposed)
        return;
    const auto it = m_presenceByDeviceId.constFind(deviceId);
    if (it != m_presenceByDeviceId.constEnd() && it.value() == online)
        return;
    m_presenceByDeviceId.insert(deviceId, online);
    if (m_initialized)
        notifyListeners();
}

// ---- Remote applies ------------------------------------------------------------------

bool AppStorePrivate::adoptOwnAssignment(const ClubDevice& own)
{
    if (m_deviceAccess.mode != DeviceMode::scorekeeper)
        return false;
    const DeviceAccessConfig scope = lanes::deviceLaneScope(m_club, own);
    const QString name = trimText(own.name);
    const bool sameName = name.isEmpty() || name == m_deviceAccess.scorekeeperName;
    if (sameName && scope.assignedLanePairs == m_deviceAccess.assignedLanePairs
        && scope.assignedLanes == m_deviceAccess.assignedLanes)
        return false;
    if (!sameName)
        m_deviceAccess.scorekeeperName = name;
    m_deviceAccess.assignedLanePairs = scope.assignedLanePairs;
    m_deviceAccess.assignedLanes = scope.assignedLanes;
    return true;
}

QCoro::Task<> AppStorePrivate::applyRemoteClub(BowlingClub club)
{
    if (m_installingSnapshot || q->isLoadFailed() || m_deviceAccess.mode != DeviceMode::scorekeeper)
        co_return;
    if (trimText(club.id).isEmpty() || trimText(club.id) != trimText(m_club.id))
        co_return;
    // The ports are this device's own settings.
    club.tvDisplayPort = m_club.tvDisplayPort;
    club.serverPort = m_club.serverPort;
    if (club == m_club)
        co_return;
    m_club = std::move(club);
    // Lanes the admin gave this tablet before its copy of the club had them
    // were cut to the old club when they arrived: the record still names them.
    const auto own = m_devices.find(m_deviceAccess.deviceId);
    if (own != m_devices.end())
        adoptOwnAssignment(own->second);
    m_deviceAccess = lanes::normalizeLaneScope(m_club, m_deviceAccess);
    co_await persistRemoteState();
}

bool AppStorePrivate::sameDevicePersistentState(const ClubDevice& a, const ClubDevice& b)
{
    return a.id == b.id && a.name == b.name && a.mode == b.mode && a.assignedLanePairs == b.assignedLanePairs
           && a.assignedLanes == b.assignedLanes && a.registeredAt == b.registeredAt && a.activity == b.activity
           && a.activeMatchId == b.activeMatchId && a.notes == b.notes;
}

QCoro::Task<> AppStorePrivate::applyRemoteMatchUpsert(LeagueMatch match)
{
    if (m_installingSnapshot || q->isLoadFailed())
        co_return;
    const QString id = match.id;
    const auto local = m_matches.find(id);
    const bool hasLocal = local != m_matches.end();
    // Both copies of one kind merge part by part; a pair scorecard's parts
    // are stamped like a single-lane one's, and a copy without stamps (an
    // older peer's) still replaces the local one whole. A peer's copy that
    // names another owner merges too: this device's own newer take-over,
    // sent while that copy was on its way, stays. Only the host's answer to
    // a refused write replaces the local copy whole (applyRemoteMatchRefusal).
    const bool merging = hasLocal && local->second.scorecardModeAtStart == match.scorecardModeAtStart;
    // This device's newer parts go back to the sender; the record is built
    // from the local copy before the merged one replaces it.
    if (merging && hasNewerOwnParts(m_deviceAccess.deviceId, match, local->second))
        resendMatchParts(id);
    LeagueMatch result = merging ? mergeMatchParts(local->second, match) : std::move(match);
    m_matchBaselines.insert_or_assign(id, result);
    const auto stored = m_matches.find(id);
    if (stored != m_matches.end() && stored->second == result)
        co_return;
    // A ball changes nothing the matchup index follows: the index is rebuilt
    // only for a new match or one whose scheduling fields changed.
    const bool reindex = stored == m_matches.end() || !schedule::sameMatchupFields(stored->second, result);
    const std::optional<QString> leagueId = result.leagueId;
    m_matches.insert_or_assign(id, std::move(result));
    if (leagueId && reindex)
        refreshScheduledMatchupsForLeague(leagueId);
    co_await persistRemoteState();
}

QCoro::Task<> AppStorePrivate::applyRemoteMatchRemove(QString matchId)
{
    if (m_installingSnapshot || q->isLoadFailed())
        co_return;
    const auto it = m_matches.find(matchId);
    if (it == m_matches.end())
        co_return;
    const std::optional<QString> leagueId = it->second.leagueId;
    m_matches.erase(it);
    if (leagueId) {
        if (League* league = m_leagues.edit(*leagueId)) {
            league->gameIds.removeAll(matchId);
            refreshScheduledMatchupsForLeague(leagueId);
        }
    }
    co_await persistRemoteState();
}

QCoro::Task<> AppStorePrivate::applyRemoteMatchRefusal(QString matchId, std::optional<LeagueMatch> held, QString reason)
{
    if (m_installingSnapshot || q->isLoadFailed())
        co_return;
    noteMatchRefusal(matchId, held, reason);
    if (!held) {
        // A match the admin never took: it is not the club's.
        m_matchBaselines.erase(matchId);
        if (m_matches.find(matchId) == m_matches.end()) {
            if (m_initialized)
                notifyListeners();
            co_return;
        }
        co_await applyRemoteMatchRemove(matchId);
        co_return;
    }
    // Taken whole, baseline and all: none of this device's refused parts is
    // newer than the admin's any more, so nothing is sent again for them.
    held->id = matchId;
    m_matchBaselines.insert_or_assign(matchId, *held);
    const auto stored = m_matches.find(matchId);
    if (stored != m_matches.end() && stored->second == *held) {
        if (m_initialized)
            notifyListeners();
        co_return;
    }
    const bool reindex = stored == m_matches.end() || !schedule::sameMatchupFields(stored->second, *held);
    const std::optional<QString> leagueId = held->leagueId;
    m_matches.insert_or_assign(matchId, std::move(*held));
    if (leagueId && reindex)
        refreshScheduledMatchupsForLeague(leagueId);
    co_await persistRemoteState();
}

QCoro::Task<> AppStorePrivate::applyRemoteSession(ClubSession session)
{
    if (m_installingSnapshot || q->isLoadFailed())
        co_return;
    if (session == m_session)
        co_return;
    m_session = std::move(session);
    co_await persistRemoteState();
}

QCoro::Task<> AppStorePrivate::applyRemoteDeviceUpsert(ClubDevice device)
{
    if (m_installingSnapshot || q->isLoadFailed())
        co_return;
    const auto it = m_devices.find(device.id);
    const bool known = it != m_devices.end();
    if (known && device.id == m_deviceAccess.deviceId)
        keepOwnReport(device, it->second);
    // The admin's copy of a tablet's name and lanes is the tablet's to follow:
    // left in the old access, the tablet's next report of itself would bring
    // the old lanes back.
    const bool adopted = device.id == m_deviceAccess.deviceId && adoptOwnAssignment(device);
    if (known && it->second == device && !adopted)
        co_return;
    const bool persistent = !known || !sameDevicePersistentState(it->second, device);
    m_devices.insert_or_assign(device.id, device);
    if (persistent) {
        co_await persistRemoteState();
    } else if (m_initialized) {
        // Last-seen and selection changes are shown, not saved.
        notifyListeners();
    }
}

QCoro::Task<> AppStorePrivate::applyRemoteDeviceRemove(QString deviceId)
{
    if (m_installingSnapshot || q->isLoadFailed() || deviceId == m_deviceAccess.deviceId)
        co_return;
    if (m_devices.erase(deviceId) == 0)
        co_return;
    co_await persistRemoteState();
}

QCoro::Task<> AppStorePrivate::applyRemoteBranding(ClubBrandingSettings branding)
{
    if (m_installingSnapshot || q->isLoadFailed())
        co_return;
    if (branding.toJson().dump() == m_branding.toJson().dump())
        co_return;
    m_branding = std::move(branding);
    co_await persistRemoteState();
}

QCoro::Task<> AppStorePrivate::applyRemotePresentationSettings(Json settings)
{
    if (m_installingSnapshot || q->isLoadFailed() || m_deviceAccess.mode != DeviceMode::scorekeeper)
        co_return;
    ApplicationSettings next = m_settings.withPresentationFrom(settings);
    if (next == m_settings)
        co_return;
    m_settings = std::move(next);
    co_await persistRemoteState();
}

QCoro::Task<> AppStorePrivate::applyRemoteMutation(SyncMutation mutation)
{
    if (m_installingSnapshot || q->isLoadFailed())
        co_return;
    // Sessions, devices and matches of a record arrive through their own
    // applies; here only what the record asks of the store itself.
    const std::optional<ChangeKind> kind = changeKindOf(mutation);
    switch (kind ? kind->storeEffect : ChangeStoreEffect::none) {
    case ChangeStoreEffect::none: break;
    case ChangeStoreEffect::deleteLeague: {
        const QString leagueId = mutation.entityId.value_or(QString()).trimmed();
        if (!leagueId.isEmpty() && deleteLeagueFromState(leagueId))
            co_await persistRemoteState();
        break;
    }
    case ChangeStoreEffect::presentationSettings: {
        Json payload = mutation.payload;
        co_await applyRemotePresentationSettings(std::move(payload));
        break;
    }
    case ChangeStoreEffect::clubRecord: {
        const Json& club = field(mutation.payload, "club");
        if (club.is_object())
            co_await applyRemoteClub(BowlingClub::fromJson(club));
        break;
    }
    }
}

// ---- Pairing and host proof ------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStorePrivate::lookupPairedDeviceSecret(QString deviceId)
{
    std::optional<QString> secret = co_await m_pairing->secretForDevice(deviceId, activeTransportClubId());
    co_return secret;
}

QCoro::Task<std::optional<QString>> AppStorePrivate::currentProvisioningSecret()
{
    std::optional<QString> secret = co_await m_pairing->ownSecret(activeTransportClubId(), m_deviceAccess.deviceId);
    co_return secret;
}

QCoro::Task<> AppStorePrivate::rememberHostProof()
{
    if (m_deviceAccess.mode != DeviceMode::scorekeeper || m_deviceAccess.hostProofSeen)
        co_return;
    m_deviceAccess.hostProofSeen = true;
    co_await saveSnapshot();
}

// ---- The binding object ------------------------------------------------------------------

namespace {

QCoro::Task<> nothing()
{
    co_return;
}
QCoro::Task<std::optional<QString>> noSecret()
{
    co_return std::nullopt;
}

} // namespace

StoreTransportBinding::StoreTransportBinding(AppStore& store) : m_store(&store)
{
}

QString StoreTransportBinding::clubId() const
{
    return m_store ? m_store->d->activeTransportClubId() : QString();
}
QString StoreTransportBinding::deviceId() const
{
    return m_store ? m_store->d->m_deviceAccess.deviceId : QString();
}
std::optional<QString> StoreTransportBinding::lanHostAddress() const
{
    return m_store ? m_store->d->m_deviceAccess.lanHostAddress : std::nullopt;
}
std::optional<int> StoreTransportBinding::syncPort() const
{
    return m_store ? std::optional<int>(m_store->d->m_settings.syncPort) : std::nullopt;
}
DeviceMode StoreTransportBinding::deviceMode() const
{
    return m_store ? m_store->d->m_deviceAccess.mode : DeviceMode::scorekeeper;
}
AppSnapshot StoreTransportBinding::buildSnapshot() const
{
    return m_store ? m_store->d->buildSnapshot() : AppSnapshot::empty();
}
std::optional<bool> StoreTransportBinding::hostProofSeen() const
{
    return m_store ? std::optional<bool>(m_store->d->m_deviceAccess.hostProofSeen) : std::nullopt;
}

std::optional<LeagueMatch> StoreTransportBinding::matchById(const QString& matchId) const
{
    if (!m_store)
        return std::nullopt;
    const auto it = m_store->d->m_matches.find(matchId);
    return it == m_store->d->m_matches.end() ? std::nullopt : std::optional<LeagueMatch>(it->second);
}

QCoro::Task<> StoreTransportBinding::applyMatchRefusal(QString matchId, std::optional<LeagueMatch> held, QString reason)
{
    return m_store ? m_store->d->applyRemoteMatchRefusal(std::move(matchId), std::move(held), std::move(reason))
                   : nothing();
}

QCoro::Task<> StoreTransportBinding::applyClub(BowlingClub club)
{
    return m_store ? m_store->d->applyRemoteClub(std::move(club)) : nothing();
}

QSet<QString> StoreTransportBinding::matchesWithUnsentChanges() const
{
    QSet<QString> ids;
    if (!m_store)
        return ids;
    const QString matchScope = changeScopeName(ChangeScope::match);
    for (const SyncMutation& change : std::as_const(m_store->d->m_unsentMutations))
        if (change.scope == matchScope && change.entityId)
            ids.insert(*change.entityId);
    return ids;
}

std::optional<ClubDevice> StoreTransportBinding::deviceById(const QString& deviceId) const
{
    if (!m_store)
        return std::nullopt;
    const auto it = m_store->d->m_devices.find(deviceId);
    return it == m_store->d->m_devices.end() ? std::nullopt : std::optional<ClubDevice>(it->second);
}

int StoreTransportBinding::numberOfLanes() const
{
    return m_store ? m_store->d->m_club.numberOfLanes : 0;
}

LaneAssignmentMode StoreTransportBinding::laneAssignmentMode() const
{
    return m_store ? m_store->d->m_club.laneAssignmentMode : LaneAssignmentMode::lanePair;
}

std::optional<QString> StoreTransportBinding::sessionHostId() const
{
    return m_store ? m_store->d->normalizedSessionHostDeviceId() : std::nullopt;
}

void StoreTransportBinding::beginRemoteBatch()
{
    if (m_store)
        m_store->d->beginRemoteBatch();
}
QCoro::Task<> StoreTransportBinding::endRemoteBatch()
{
    return m_store ? m_store->d->endRemoteBatch() : nothing();
}
QCoro::Task<> StoreTransportBinding::onConnectionChanged(bool connected)
{
    return m_store ? m_store->d->handleRemoteConnectionChanged(connected) : nothing();
}
QCoro::Task<> StoreTransportBinding::onReconnect()
{
    return m_store ? m_store->d->handleRemoteReconnect() : nothing();
}
QCoro::Task<> StoreTransportBinding::applyMutation(SyncMutation m)
{
    return m_store ? m_store->d->applyRemoteMutation(std::move(m)) : nothing();
}
QCoro::Task<> StoreTransportBinding::applySession(ClubSession s)
{
    return m_store ? m_store->d->applyRemoteSession(std::move(s)) : nothing();
}
QCoro::Task<> StoreTransportBinding::applyDeviceUpsert(ClubDevice d)
{
    return m_store ? m_store->d->applyRemoteDeviceUpsert(std::move(d)) : nothing();
}
QCoro::Task<> StoreTransportBinding::applyDeviceRemove(QString id)
{
    return m_store ? m_store->d->applyRemoteDeviceRemove(std::move(id)) : nothing();
}
QCoro::Task<> StoreTransportBinding::applyMatchUpsert(LeagueMatch m)
{
    return m_store ? m_store->d->applyRemoteMatchUpsert(std::move(m)) : nothing();
}
QCoro::Task<> StoreTransportBinding::applyMatchRemove(QString id)
{
    return m_store ? m_store->d->applyRemoteMatchRemove(std::move(id)) : nothing();
}
QCoro::Task<> StoreTransportBinding::applyBranding(ClubBrandingSettings b)
{
    return m_store ? m_store->d->applyRemoteBranding(std::move(b)) : nothing();
}
QCoro::Task<> StoreTransportBinding::applyPresentationSettings(Json s)
{
    return m_store ? m_store->d->applyRemotePresentationSettings(std::move(s)) : nothing();
}
void StoreTransportBinding::onClientConnected(QString id)
{
    if (m_store)
        m_store->d->handleClientConnected(std::move(id));
}
void StoreTransportBinding::applyPresence(QString id, bool online)
{
    if (m_store)
        m_store->d->applyRemotePresence(std::move(id), online);
}
QCoro::Task<std::optional<QString>> StoreTransportBinding::lookupPairedDeviceSecret(QString id)
{
    return m_store ? m_store->d->lookupPairedDeviceSecret(std::move(id)) : noSecret();
}
QCoro::Task<std::optional<QString>> StoreTransportBinding::currentProvisioningSecret()
{
    return m_store ? m_store->d->currentProvisioningSecret() : noSecret();
}
QCoro::Task<> StoreTransportBinding::rememberHostProof()
{
    return m_store ? m_store->d->rememberHostProof() : nothing();
}

Json StoreTransportBinding::buildSetupSyncJson() const
{
    return m_store ? m_store->d->buildSetupSyncJson() : Json::object();
}
QCoro::Task<> StoreTransportBinding::applySetup(Json setup)
{
    return m_store ? m_store->d->applyRemoteSetup(std::move(setup)) : nothing();
}

} // namespace velmora
