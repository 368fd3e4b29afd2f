// The admin device's records of the club's devices, this device's own
// access settings, and the texts that describe a device's lanes.
#include "state/app_store_private.h"

#include "data/sync/lane_access.h"
#include "data/sync/match_write_access.h"
#include "models/record_support.h"
#include "state/lane_labels.h"

namespace velmora {

namespace {

// Maintains the table of club devices and this device's own access settings, and turns each change
// into change records for the peers. Commands change the in-memory maps before they build their
// records, because buildMutation looks the entity up there to attach its current state. Taking
// lanes from a device also takes away its live matches on those lanes, and these release records
// come before the record of the move. The functions at the end change nothing: they hand the club
// and the devices to the helpers in lanes.
Json deviceFieldsPayload(const QString& name, DeviceMode mode, const QList<int>& lanePairs, const QList<int>& lanes)
{
    Json payload = Json::object();
    payload["name"] = name;
    payload["mode"] = enumName(mode);
    payload["assignedLanePairs"] = intListJson(lanePairs);
    payload["assignedLanes"] = intListJson(lanes);
    return payload;
}

// The lanes helpers take a plain list, so the map's values are copied in the map's own order.
QList<ClubDevice> deviceList(const RecordMap<ClubDevice>& devices)
{
    QList<ClubDevice> all;
    all.reserve(qsizetype(devices.size()));
    for (const auto& [id, device] : devices)
        all.append(device);
    return all;
}

} // namespace

// ---- Commands ------------------------------------------------------------------

QCoro::Task<QString> AppStore::addPlannedDevice(QList<int> lanePairs, QList<int> lanes, DeviceMode mode, QString name,
                                                QString notes)
{
    d->requireWritable();
    const QString id = d->createId(QStringLiteral("device"));
    ClubDevice device;
    device.id = id;
    // A name of nothing but spaces counts as empty and gets the placeholder.
    const QString trimmedName = trimText(name);
    device.name = trimmedName.isEmpty() ? QStringLiteral("Unnamed Device") : trimmedName;
    device.mode = mode;
    // Both normalizers get the two lists as the caller passed them. Neither sees the other's
    // result, so the order of these two lines does not matter.
    device.assignedLanePairs = d->normalizeAssignedLanePairs(lanePairs, lanes);
    device.assignedLanes = d->normalizeAssignedLanes(lanes, lanePairs);
    device.registeredAt = encodeDate(now());
    device.activity = DeviceActivity::provisioning;
    device.notes = trimText(notes);
    // Must come before buildMutation, which finds the device by id in this map.
    d->m_devices.insert_or_assign(id, device);

    SyncMutation mutation =
        d->buildMutation(ChangeAction::registerDevice, ChangeScope::device, id,
                         deviceFieldsPayload(device.name, device.mode, device.assignedLanePairs, device.assignedLanes));
    co_await d->commit(std::move(mutation));
    co_return QString(id);
}

QCoro::Task<> AppStore::updatePlannedDevice(ClubDevice device)
{
    d->requireWritable();
    // An unknown id ends the command without a record; this path never adds a device.
    const auto stored = d->m_devices.find(device.id);
    if (stored == d->m_devices.end())
        co_return;
    // Starts from the stored record, so fields not copied below, such as registeredAt and
    // activity, survive whatever the caller's copy holds. An empty name keeps the stored one.
    ClubDevice updated = stored->second;
    const QString trimmedName = trimText(device.name);
    if (!trimmedName.isEmpty())
        updated.name = trimmedName;
    updated.mode = device.mode;
    updated.assignedLanePairs = d->normalizeAssignedLanePairs(device.assignedLanePairs, device.assignedLanes);
    updated.assignedLanes = d->normalizeAssignedLanes(device.assignedLanes, device.assignedLanePairs);
    updated.notes = trimText(device.notes);
    d->m_devices.insert_or_assign(updated.id, updated);

    // Saved and kept with the move, ahead of it; a failed save sends none.
    QList<SyncMutation> records = d->releaseOwnedMatches(updated.id, lanes::laneAccessOf(updated));
    // The move goes last. If a device goes from pair 1 to pair 3 while it owns a live match on
    // pair 1, the list is the match release, then this update.
    records.append(d->buildMutation(
        ChangeAction::update, ChangeScope::device, updated.id,
        deviceFieldsPayload(updated.name, updated.mode, updated.assignedLanePairs, updated.assignedLanes)));
    co_await d->commitRecords(std::move(records));
}

QCoro::Task<> AppStore::updateManagedDevice(ClubDevice device)
{
    d->requireWritable();
    // This device's lanes and mode live in m_deviceAccess as well as in its record, so its own
    // edit has to go through saveDeviceAccess. Other devices have only a record.
    if (device.id != d->m_deviceAccess.deviceId) {
        co_await updatePlannedDevice(std::move(device));
        co_return;
    }
    // Copying the current settings keeps adminPin and deviceId, which a ClubDevice edit does not
    // supply here.
    DeviceAccessConfig access = d->m_deviceAccess;
    access.mode = device.mode;
    access.scorekeeperName = device.name;
    access.assignedLanePairs = device.assignedLanePairs;
    access.assignedLanes = device.assignedLanes;
    // The notes go separately, since saveDeviceAccess writes them to the device record and not to
    // the settings.
    co_await saveDeviceAccess(std::move(access), device.notes);
}

QCoro::Task<> AppStore::removePlannedDevice(QString deviceId)
{
    d->requireWritable();
    if (deviceId == d->m_deviceAccess.deviceId || d->m_devices.find(deviceId) == d->m_devices.end())
        co_return;
    // A removed (lost, stolen) tablet is a stranger from now on. Its secret
    // goes first: a link cut below is tried again at once, and a hello that
    // still proved itself while the removal is saved would send the tablet's
    // own record back.
    const StoreAlive alive(this);
    co_await d->m_pairing->forgetPairedDevice(deviceId);
    // The store may have gone, or the device may have been erased, during the wait. The alive test
    // stands first because d must not be touched once the store is gone.
    if (!alive || d->m_devices.find(deviceId) == d->m_devices.end())
        co_return;
    d->m_devices.erase(deviceId);

    // A removed device must not stay host or owner anywhere: peers learn of
    // both clean-ups as change records of their own.
    QList<SyncMutation> cleanUps;
    if (d->normalizedSessionHostDeviceId() == trimText(deviceId)) {
        // The whole session is reset to its defaults, not just its host.
        d->m_session = ClubSession{};
        cleanUps.append(d->buildMutation(ChangeAction::clearHost, ChangeScope::session, deviceId));
    }
    // Without kept lanes every match the device owns is released, finished ones included.
    cleanUps.append(d->releaseOwnedMatches(deviceId, std::nullopt));

    // Its link ends at once.
    const std::shared_ptr<ClubTransport> transport = d->m_clubTransport;
    // The local shared pointer keeps this transport in existence over the save, so the second
    // disconnect reaches the same object.
    transport->disconnectDevice(deviceId);
    // The clean-ups are saved and kept with the removal and sent after it;
    // a failed save sends none.
    QList<SyncMutation> records{d->buildMutation(ChangeAction::remove, ChangeScope::device, deviceId)};
    // The removal leads the list. For a host that owns two matches the order is remove, clearHost,
    // releaseOwner, releaseOwner.
    records.append(std::move(cleanUps));
    // The error is held back so that the second disconnect also happens after a failed save; it is
    // rethrown after that.
    std::exception_ptr failure;
    try {
        co_await d->commitRecords(std::move(records));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    // A hello that read the secret before it went has proved itself by now.
    transport->disconnectDevice(deviceId);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AppStore::saveDeviceAccess(DeviceAccessConfig access, std::optional<QString> notes)
{
    d->requireWritable();
    // The same normalized lanes decide which matches are released and become the new setting, so
    // the two cannot disagree.
    const DeviceAccessConfig scope = lanes::normalizeLaneScope(d->m_club, access);

    // No value leaves the stored notes alone, while an empty text clears them.
    if (notes) {
        auto own = d->m_devices.find(d->m_deviceAccess.deviceId);
        if (own != d->m_devices.end()) {
            ClubDevice noted = own->second;
            noted.notes = trimText(*notes);
            d->m_devices.insert_or_assign(own->first, noted);
        }
    }

    // A tablet moving itself off a pair lets go of the live matches it owns
    // there, saved, kept and sent before the move: the admin takes a
    // tablet's change of a match only while the match is on the tablet's
    // lanes, also after a restart that finds both still to send.
    if (d->m_deviceAccess.mode == DeviceMode::scorekeeper && access.mode == DeviceMode::scorekeeper) {
        // A copy, so m_deviceAccess still holds the old lanes while the releases are built and
        // committed. buildMutation consults it when it stamps a match.
        DeviceAccessConfig movedTo = d->m_deviceAccess;
        movedTo.assignedLanePairs = scope.assignedLanePairs;
        movedTo.assignedLanes = scope.assignedLanes;
        QList<SyncMutation> releases = d->releaseOwnedMatches(d->m_deviceAccess.deviceId, movedTo);
        if (!releases.isEmpty()) {
            const StoreAlive alive(this);
            co_await d->commitRecords(std::move(releases));
            if (!alive)
                co_return;
        }
    }

    const QString pin = trimText(access.adminPin);
    const QString deviceId = trimText(access.deviceId);
    const QString name = trimText(access.scorekeeperName);
    // A blank PIN or id falls back to the one in use. A blank name does not: it becomes the
    // default name, even if the device had another before.
    access.adminPin = pin.isEmpty() ? d->m_settings.adminPin : pin;
    access.deviceId = deviceId.isEmpty() ? d->m_deviceAccess.deviceId : deviceId;
    access.scorekeeperName = name.isEmpty() ? QStringLiteral("Scorer Tablet") : name;
    access.assignedLanePairs = scope.assignedLanePairs;
    access.assignedLanes = scope.assignedLanes;
    d->m_deviceAccess = access;
    // The PIN is held in two places, which have to change together.
    d->m_settings.adminPin = access.adminPin;
    // Every save that gets this far locks the kiosk again, even if no setting changed.
    d->m_kioskUnlocked = false;
    // Brings the record in m_devices in line with the new settings before buildMutation looks it
    // up.
    d->upsertCurrentDeviceRecord();

    Json payload = Json::object();
    payload["deviceId"] = d->m_deviceAccess.deviceId;
    payload.update(deviceFieldsPayload(d->m_deviceAccess.scorekeeperName, d->m_deviceAccess.mode,
                                       d->m_deviceAccess.assignedLanePairs, d->m_deviceAccess.assignedLanes));
    SyncMutation mutation =
        d->buildMutation(ChangeAction::updateAccess, ChangeScope::device, d->m_deviceAccess.deviceId, payload);
    co_await d->commit(std::move(mutation));
}

// ---- Releasing a device's matches ------------------------------------------------

QList<SyncMutation> AppStorePrivate::releaseOwnedMatches(const QString& deviceId,
                                                         const std::optional<DeviceAccessConfig>& keptLanes)
{
    const QString owner = trimText(deviceId);
    QStringList releasedMatchIds;
    for (auto it = m_matches.begin(); it != m_matches.end(); ++it) {
        const LeagueMatch& match = it->second;
        // A blank id owns nothing, so it releases nothing.
        if (owner.isEmpty() || match_writes::ownerOf(match) != owner)
            continue;
        // With kept lanes, only a live match outside them is released. If pair 3 is kept, a live
        // match on pair 1 loses its owner, while a finished match on pair 1 and a live one on pair
        // 3 keep theirs.
        if (keptLanes
            && (match.status != MatchStatus::inProgress || lanes::canAccessLanePair(*keptLanes, match.lanePair)))
            continue;
        LeagueMatch released = match;
        released.ownerDeviceId.reset();
        released.ownerClaimedAt.reset();
        // The key is already there, so this replaces a value and adds no entry while the loop
        // runs.
        m_matches.insert_or_assign(it->first, released);
        releasedMatchIds.append(it->first);
    }
    // Stamped like any other owner change, so peers' merges take it.
    QList<SyncMutation> releases;
    // Built after the loop, because buildMutation may itself write the stamped match back into
    // m_matches.
    for (const QString& matchId : releasedMatchIds)
        releases.append(buildMutation(ChangeAction::releaseOwner, ChangeScope::match, matchId));
    return releases;
}

// Trims the lanes of the other scorekeeper devices to what the club now has. It changes the maps
// but commits nothing; the returned records are for the caller to commit. On a scorekeeper device
// it does nothing.
QList<SyncMutation> AppStorePrivate::fitDeviceLanesToClub()
{
    if (m_deviceAccess.mode == DeviceMode::scorekeeper)
        return {};
    QList<ClubDevice> refitted;
    for (const auto& [id, device] : m_devices) {
        if (id == m_deviceAccess.deviceId || device.mode != DeviceMode::scorekeeper)
            continue;
        const DeviceAccessConfig scope = lanes::deviceLaneScope(m_club, device);
        // Devices whose lanes already fit cause no record.
        if (scope.assignedLanePairs == device.assignedLanePairs && scope.assignedLanes == device.assignedLanes)
            continue;
        ClubDevice fitted = device;
        fitted.assignedLanePairs = scope.assignedLanePairs;
        fitted.assignedLanes = scope.assignedLanes;
        refitted.append(fitted);
    }
    QList<SyncMutation> releases;
    QList<SyncMutation> moves;
    for (const ClubDevice& device : std::as_const(refitted)) {
        m_devices.insert_or_assign(device.id, device);
        releases.append(releaseOwnedMatches(device.id, lanes::laneAccessOf(device)));
        moves.append(buildMutation(
            ChangeAction::update, ChangeScope::device, device.id,
            deviceFieldsPayload(device.name, device.mode, device.assignedLanePairs, device.assignedLanes)));
    }
    // All releases precede all moves, also across devices: for A and B the order is releases of A,
    // releases of B, move of A, move of B.
    releases.append(std::move(moves));
    return releases;
}

// ---- Lanes of devices and their texts ------------------------------------------

QList<AppStore::LaneSharing> AppStore::scorerDevicesSharingLanes(const QString& deviceId, const QList<int>& lanePairs,
                                                                 const QList<int>& lanes) const
{
    QList<LaneSharing> sharing;
    for (lanes::SharedLanes& entry :
         lanes::scorerDevicesSharingLanes(d->m_club, deviceList(d->m_devices), deviceId, lanePairs, lanes))
        sharing.append({std::move(entry.device), std::move(entry.lanes)});
    return sharing;
}

QList<int> AppStore::lanesForScope(const QList<int>& lanePairs, const QList<int>& lanes) const
{
    return lanes::lanesForScope(d->m_club, lanePairs, lanes);
}

QString AppStore::laneNumbersLabel(const QList<int>& lanes)
{
    return lanes::laneNumbersLabel(lanes);
}

std::optional<QString> AppStore::deviceLaneOverlapNote(const ClubDevice& device) const
{
    return lanes::deviceLaneOverlapNote(d->m_club, deviceList(d->m_devices), device);
}

QString AppStore::deviceLaneScopeLabel(const ClubDevice& device) const
{
    return lanes::deviceLaneScopeLabel(d->m_club, device);
}

// Only the two lane lists count; the mode in the access settings is not passed on.
QString AppStore::assignedLaneScopeLabel(const DeviceAccessConfig& access) const
{
    return lanes::scorerLaneScopeLabel(d->m_club, access.assignedLanePairs, access.assignedLanes);
}

} // namespace velmora
