// Provisioning packages: the admin device packs the club for one planned
// scorer tablet with a fresh pairing secret; the tablet installs the package
// as that device and links to the admin device.
#include "state/app_store_private.h"

#include <QScopeGuard>

#include "data/repositories/outbox_sync_service.h"
#include "models/errors.h"
#include "models/record_support.h"
#include "state/provisioning_rules.h"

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
    const DeviceProvisioningPackage package = DeviceProvisioningPackage::decode(packageText);
    const AppSnapshot packaged = AppSnapshot::fromJson(package.snapshot);
    const auto listed = packaged.devices.find(package.targetDeviceId);
    const ClubDevice target = provisioning::normalizedProvisionedDevice(
        packaged.club, listed != packaged.devices.end() ? listed->second : package.targetDevice);

    if (package.provisioningSecret)
        co_await d->m_pairing->storeOwnSecret(package.clubId, target.id, *package.provisioningSecret);

    const QString previousClubId = d->activeTransportClubId();
    const DeviceMode previousMode = d->m_deviceAccess.mode;
    const std::optional<QString> previousHost = d->m_deviceAccess.lanHostAddress;
    const int previousSyncPort = d->m_settings.syncPort;

    const DeviceAccessConfig access =
        provisioning::provisionedDeviceAccessFor(packaged.club, target, package.deviceAccess.adminPin, hostAddress);

    d->m_installingSnapshot = true;
    auto endInstall = qScopeGuard([this] { d->m_installingSnapshot = false; });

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
    d->notifyListeners();

    // Changes of the state being replaced are never sent.
    d->m_unsentMutations.clear();
    co_await d->m_syncService->clearQueue();
    co_await d->saveSnapshot();

    const bool sameNetwork = d->m_deviceAccess.mode == previousMode &&
                             d->m_deviceAccess.lanHostAddress == previousHost &&
                             d->m_settings.syncPort == previousSyncPort && d->activeTransportClubId() == previousClubId;
    std::shared_ptr<ClubTransport> transport = d->m_clubTransport;
    if (!sameNetwork) {
        ClubTransportBinding& binding = d->buildTransportBinding();
        co_await transport->restart(binding);
    }
    AppSnapshot owned = d->buildSnapshot();
    co_await transport->republishOwnedState(std::move(owned));

    ClubDevice result = target;
    if (const auto own = d->m_devices.find(d->m_deviceAccess.deviceId); own != d->m_devices.end())
        result = own->second;
    co_return result;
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
