#pragma once
// Everything a new scorer tablet needs to join the club, as one JSON text:
// the club's identity, the tablet's device record and access configuration,
// a copy of the club state and the tablet's pairing secret.
#include <QString>
#include <optional>

#include "models/club_models.h"
#include "models/date_time.h"
#include "models/json.h"

namespace velmora {

struct DeviceProvisioningPackage {
    static constexpr const char* packageType = "velmora_device_package";

    int formatVersion = 2;
    QString generatedAt;
    QString clubId;
    QString clubName;
    QString targetDeviceId;
    ClubDevice targetDevice;
    DeviceAccessConfig deviceAccess;
    // The club state as snapshot JSON; read by the installing store.
    Json snapshot = Json::object();
    std::optional<QString> provisioningSecret;

    bool operator==(const DeviceProvisioningPackage&) const = default;

    // "provisioningSecret" is left out when there is none.
    Json toJson() const;
    // Compact JSON text: what the provisioning server serves and seals.
    QString encode() const;
    // FormatException with a message for the user on every refusal;
    // JsonTypeError for a nested record of the wrong kind.
    static DeviceProvisioningPackage decode(const QString& text, const WallClock& clock = {});
    static DeviceProvisioningPackage fromJson(const Json& json, const WallClock& clock = {});
};

} // namespace velmora
