// Provisioning packages: the admin device packs the club for one planned
// scorer tablet with a fresh pairing secret; the tablet installs the package
// as that device and links to the admin device.
#include "state/app_store_private.h"

#include <QScopeGuard>

#include "models/errors.h"
#include "models/record_support.h"
#include "state/provisioning_rules.h"
#include "utils/match_merge.h"

namespace velmora {

QCoro::Task<QString> AppStore::buildProvisioningPackage(QString deviceId)
{
    if (!hasConfiguredClub())
        throw StateError(QStringLiteral("Configure the bowling club before packaging another device."));
    const auto stored = d->m_devices.find(deviceId);
    if (stored == d->m_devices.end())
        throw ArgumentError(QStringLiteral("Device not found."), QStringLiteral("deviceId"));

    const ClubDevice target = d->normalizedProvisionedDevice(stored->second);
    const DeviceAccessConfig access = d->provisionedDeviceAccessFor(target, d->m_deviceAccess.adminPin);
    // Taken before the wait: the package shows the club as it was asked for.
    const AppSnapshot live = d->buildSnapshot();
    const QString clubId = d->m_club.id;
    const QString generatedAt = encodeDate(now());

    // A new secret replaces the device's earlier one: only the newest
    // package can link.
    const QString secret = co_await d->m_pairing->pairDevice(clubId, target.id);
    const DeviceProvisioningPackage package = provisioning::buildPackage(live, target, access, secret, generatedAt);
    co_return package.encode();
}

QCoro::Task<ClubDevice> AppStore::importProvisioningPackage(QString packageText, std::optional<QString> hostAddress)
{
    const DeviceProvisioningPackage package = DeviceProvisioningPackage::decode(packageText, clock());
    const AppSnapshot packaged = AppSnapshot::fromJson(package.snapshot, clock());
    const auto listed = packaged.devices.find(package.targetDeviceId);
    const ClubDevice target = provisioning::normalizedProvisionedDevice(
        packaged.club, listed != packaged.devices.end() ? listed->second : package.targetDevice);

    const StoreAlive alive(this);
    if (package.provisioningSecret)
        co_await d->m_pairing->storeOwnSecret(package.clubId, target.id, *package.provisioningSecret);
    if (!alive)
        co_return target;

    const QString previousClubId = d->activeTransportClubId();
    const DeviceMode previousMode = d->m_deviceAccess.mode;
    const std::optional<QString> previousHost = d->m_deviceAccess.lanHostAddress;
    const int previousSyncPort = d->m_settings.syncPort;

    const DeviceAccessConfig access =
        provisioning::provisionedDeviceAccessFor(packaged.club, target, package.deviceAccess.adminPin, hostAddress);

    // The tablet's match changes that never reached a host outlive the new
    // state: a re-scan mid-match must not lose balls. Anything else of the
    // replaced state is dropped.
    QList<SyncMutation> keptChanges;
    for (const SyncMutation& change : std::as_const(d->m_unsentMutations))
        if (change.scope == changeScopeName(ChangeScope::match))
            keptChanges.append(change);

    AppStorePrivate::ReplacedState replaced = d->replacedState();
    d->m_installingSnapshot = true;
    auto endInstall = qScopeGuard([this, alive] {
        if (alive)
            d->m_installingSnapshot = false;
    });

    d->applySnapshot(provisioning::snapshotForImport(packaged, target, access));
    // A whole new state chosen by the user: the store is writable again.
    d->m_loadFailure.reset();
    d->normalizeData();
    d->m_deviceAccess = access;
    d->m_devices.insert_or_assign(target.id, target);
    d->m_hasCompletedWelcome = true;
    d->m_activeMatchId.reset();
    d->m_currentActivity = d->bootstrapDeviceActivity();
    d->m_lastDeviceRecordAt.reset();
    d->m_kioskUnlocked = false;
    d->upsertCurrentDeviceRecord(true);
    d->keepOwnMatchCopies(keptChanges);

    // The screens show the new club once it is written: one that cannot be
    // is put back.
    d->m_unsentMutations = keptChanges;
    const AppStorePrivate::InstallWrites written = co_await d->writeInstalledState(keptChanges);
    if (!alive)
        co_return target;
    if (written.failure)
        co_await d->putBackReplaced(std::move(replaced), written.failure);
    d->notifyListeners();

    const bool sameNetwork = d->m_deviceAccess.mode == previousMode && d->m_deviceAccess.lanHostAddress == previousHost
                             && d->m_settings.syncPort == previousSyncPort
                             && d->activeTransportClubId() == previousClubId;
    std::shared_ptr<ClubTransport> transport = d->m_clubTransport;
    if (!sameNetwork) {
        ClubTransportBinding& binding = d->buildTransportBinding();
        try {
            co_await transport->restart(binding);
            if (!alive)
                co_return target;
            d->noteClubTransportStart(nullptr);
        } catch (...) {
            if (!alive)
                throw;
            d->noteClubTransportStart(std::current_exception());
            throw;
        }
    }
    AppSnapshot owned = d->buildSnapshot();
    co_await transport->republishOwnedState(std::move(owned));
    if (!alive)
        co_return target;
    // They go once the link is up (at once when it already is), in order;
    // the host judges them as any late change.
    co_await d->publishPendingMutations(QStringLiteral("importProvisioningPackage publishMutation"));
    if (!alive)
        co_return target;

    ClubDevice result = target;
    if (const auto own = d->m_devices.find(d->m_deviceAccess.deviceId); own != d->m_devices.end())
        result = own->second;
    co_return result;
}

void AppStorePrivate::keepOwnMatchCopies(const QList<SyncMutation>& changes)
{
    // The newest copy of each match these changes carry, in first-change order.
    QStringList order;
    QHash<QString, LeagueMatch> newest;
    for (const SyncMutation& change : changes) {
        if (!change.entityId || !change.payload.is_object() || !change.payload.contains("match")
            || !change.payload.at("match").is_object())
            continue;
        LeagueMatch copy = LeagueMatch::fromJson(change.payload.at("match"), m_options.clock);
        if (copy.id != *change.entityId)
            continue;
        if (!newest.contains(copy.id))
            order.append(copy.id);
        newest.insert(copy.id, std::move(copy));
    }
    for (const QString& id : std::as_const(order)) {
        const LeagueMatch& mine = newest[id];
        const auto installed = m_matches.find(id);
        LeagueMatch kept;
        if (installed == m_matches.end()) {
            // Made here and never sent: kept where this device scores.
            if (!q->canAccessLanePair(mine.lanePair))
                continue;
            kept = mine;
        } else {
            // A match this device may no longer write keeps the package's
            // copy; the host refuses the change as well.
            if (!q->canEditMatch(id))
                continue;
            // Copies of one kind merge part by part, as live copies do.
            const bool merging = installed->second.scorecardModeAtStart == mine.scorecardModeAtStart;
            kept = merging ? mergeMatchParts(installed->second, mine) : mine;
        }
        m_matchBaselines.insert_or_assign(id, kept);
        m_matches.insert_or_assign(id, std::move(kept));
    }
}

DeviceAccessConfig AppStorePrivate::provisionedDeviceAccessFor(const ClubDevice& device, const QString& adminPin,
                                                               const std::optional<QString>& hostAddress) const
{
    return provisioning::provisionedDeviceAccessFor(m_club, device, adminPin, hostAddress);
}

ClubDevice AppStorePrivate::normalizedProvisionedDevice(const ClubDevice& device) const
{
    return provisioning::normalizedProvisionedDevice(m_club, device);
}

} // namespace velmora
