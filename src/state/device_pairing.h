#pragma once
// Pairing secrets shared between the admin device and its scorer tablets:
// the admin side keeps one record per paired tablet, a tablet keeps its own
// secret under its club id and device id.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/repositories/paired_device_repository.h"
#include "data/security/provisioning_secret_store.h"
#include "models/date_time.h"

namespace velmora {

class DevicePairing {
public:
    DevicePairing(std::shared_ptr<PairedDeviceRepository> pairedDevices,
                  std::shared_ptr<ProvisioningSecretStore> secretStore, WallClock clock = {});

    // "club-" + 32 lower-case hexadecimal digits from the secure random source.
    static QString newClubId();
    // URL-safe base64 (padded) of 32 random bytes: 44 characters.
    static QString newSecret();

    // Records a new secret for the device (replacing an earlier pairing) and
    // answers it.
    QCoro::Task<QString> pairDevice(QString clubId, QString deviceId);
    // The paired device's secret when it was paired for this club.
    QCoro::Task<std::optional<QString>> secretForDevice(QString deviceId, QString clubId);
    // This tablet's own secret; none when either id is blank.
    QCoro::Task<std::optional<QString>> ownSecret(QString clubId, QString deviceId);
    // Stored under the trimmed ids, the same ones ownSecret looks up.
    QCoro::Task<> storeOwnSecret(QString clubId, QString deviceId, QString secret);
    // The device's secret goes: its next hello is refused as a stranger's.
    QCoro::Task<> forgetPairedDevice(QString deviceId);
    QCoro::Task<> forgetAllPairedDevices();

    PairedDeviceRepository& pairedDevices() { return *m_pairedDevices; }
    ProvisioningSecretStore& secretStore() { return *m_secretStore; }

private:
    std::shared_ptr<PairedDeviceRepository> m_pairedDevices;
    std::shared_ptr<ProvisioningSecretStore> m_secretStore;
    WallClock m_clock;
};

} // namespace velmora
