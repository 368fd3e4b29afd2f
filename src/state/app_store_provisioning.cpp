// Provisioning packages: the admin device packs the club for one planned
// scorer tablet with a fresh pairing secret; the tablet installs the package
// as that device and links to the admin device.
#include "state/app_store.h"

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
    const auto stored = m_devices.find(deviceId);
    if (stored == m_devices.end())
        throw ArgumentError(QStringLiteral("Device not found."), QStringLiteral("deviceId"));

    const ClubDevice target = normalizedProvisionedDevice(stored->second);
    const DeviceAccessConfig access = provisionedDeviceAccessFor(target, m_deviceAccess.adminPin);
    // Taken before the wait: the package shows the club as it was asked for.
    const AppSnapshot live = buildSnapshot();
    const QString clubId = m_club.id;
    const QString generatedAt = encodeDate(now());

    // A new secret replaces the device's earlier one: only the newest
    // package can link.
    const QString secret = co_await m_pairing->pairDevice(clubId, target.id);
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
        co_await m_pairing->storeOwnSecret(package.clubId, target.id, *package.provisioningSecret);

    const QString previousClubId = activeTransportClubId();
    const DeviceMode previousMode = m_deviceAccess.mode;
    const std::optional<QString> previousHost = m_deviceAccess.lanHostAddress;
    const int previousSyncPort = m_settings.syncPort;

    const DeviceAccessConfig access =
        provisioning::provisionedDeviceAccessFor(packaged.club, target, package.deviceAccess.adminPin, hostAddress);

    m_installingSnapshot = true;
    auto endInstall = qScopeGuard([this] { m_installingSnapshot = false; });

    applySnapshot(provisioning::snapshotForImport(packaged, target, access));
    // A whole new state chosen by the user: the store is writable again.
    m_loadFailure.reset();
    normalizeData();
    m_deviceAccess = access;
    m_devices.insert_or_assign(target.id, target);
    m_hasCompletedWelcome = true;
    m_activeMatchId.reset();
    m_currentActivity = bootstrapDeviceActivity();
    m_lastDeviceRecordAt.reset();
    m_kioskUnlocked = false;
    upsertCurrentDeviceRecord(true);
    notifyListeners();

    // Changes of the state being replaced are never sent.
    m_unsentMutations.clear();
    co_await m_syncService->clearQueue();
    co_await saveSnapshot();

    const bool sameNetwork = m_deviceAccess.mode == previousMode && m_deviceAccess.lanHostAddress == previousHost &&
                             m_settings.syncPort == previousSyncPort && activeTransportClubId() == previousClubId;
    std::shared_ptr<ClubTransport> transport = m_clubTransport;
    if (!sameNetwork) {
        ClubTransportBinding& binding = buildTransportBinding();
        co_await transport->restart(binding);
    }
    AppSnapshot owned = buildSnapshot();
    co_await transport->republishOwnedState(std::move(owned));

    ClubDevice result = target;
    if (const auto own = m_devices.find(m_deviceAccess.deviceId); own != m_devices.end())
        result = own->second;
    co_return result;
}

DeviceAccessConfig AppStore::provisionedDeviceAccessFor(const ClubDevice& device, const QString& adminPin,
                                                        const std::optional<QString>& hostAddress) const
{
    return provisioning::provisionedDeviceAccessFor(m_club, device, adminPin, hostAddress);
}

ClubDevice AppStore::normalizedProvisionedDevice(const ClubDevice& device) const
{
    return provisioning::normalizedProvisionedDevice(m_club, device);
}

} // namespace velmora
