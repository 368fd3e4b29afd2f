/*
 * Turns a provisioning package into JSON text and back, refusing text of another type or without a
 * device id or club data. encode() dumps toJson(); decode() trims and parses the text, then hands
 * the object to fromJson(), which checks the type mark before it reads the nested records. Other
 * missing fields get defaults there or stay empty.
 */
#include "models/provisioning_package.h"

#include "models/date_time.h"
#include "models/errors.h"
#include "models/record_support.h"

namespace velmora {

Json DeviceProvisioningPackage::toJson() const
{
    Json json{
        {"type", packageType},
        {"formatVersion", formatVersion},
        {"generatedAt", generatedAt},
        {"clubId", clubId},
        {"clubName", clubName},
        {"targetDeviceId", targetDeviceId},
        {"targetDevice", targetDevice.toJson()},
        {"deviceAccess", deviceAccess.toJson()},
        {"snapshot", snapshot},
    };
    // Without a secret the key is absent, which fromJson() reads back as no secret.
    if (provisioningSecret)
        json["provisioningSecret"] = *provisioningSecret;
    return json;
}

QString DeviceProvisioningPackage::encode() const
{
    return jsonQString(toJson());
}

DeviceProvisioningPackage DeviceProvisioningPackage::decode(const QString& text, const WallClock& clock)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        throw FormatException(QStringLiteral("Paste a provisioning package first."));
    const Json json = parseJsonText(trimmed);
    if (!json.is_object())
        throw FormatException(QStringLiteral("The provisioning package must be a JSON object."));
    return fromJson(json, clock);
}

DeviceProvisioningPackage DeviceProvisioningPackage::fromJson(const Json& json, const WallClock& clock)
{
    // A missing type reads as empty text, so it is refused like a foreign one.
    if (jsonValueText(field(json, "type")) != QLatin1String(packageType))
        throw FormatException(QStringLiteral("That text is not a Velmora device provisioning package."));
    DeviceProvisioningPackage package;
    package.targetDevice = ClubDevice::fromJson(nestedObject(json, "targetDevice"), clock);
    package.snapshot = nestedObject(json, "snapshot");
    // A missing targetDevice arrives as an empty object rather than an error, so the id is what
    // shows whether a device was given.
    if (trimText(package.targetDevice.id).isEmpty())
        throw FormatException(QStringLiteral("The provisioning package is missing a target device."));
    if (package.snapshot.empty())
        throw FormatException(QStringLiteral("The provisioning package does not contain club data."));
    package.provisioningSecret = readOptionalText(field(json, "provisioningSecret"));
    // An empty secret counts as none, so toJson() will not write it again.
    if (package.provisioningSecret && package.provisioningSecret->isEmpty())
        package.provisioningSecret.reset();
    package.formatVersion = readInt(field(json, "formatVersion"), 2);
    const Json& generatedAt = field(json, "generatedAt");
    package.generatedAt = generatedAt.is_null() ? encodeDate(clock.now()) : jsonValueText(generatedAt);
    package.clubId = readText(field(json, "clubId"));
    package.clubName = readText(field(json, "clubName"));
    // Only a missing or null id falls back to the device record's own; a given one is kept even if
    // the two differ.
    const Json& targetDeviceId = field(json, "targetDeviceId");
    package.targetDeviceId = targetDeviceId.is_null() ? package.targetDevice.id : jsonValueText(targetDeviceId);
    package.deviceAccess = DeviceAccessConfig::fromJson(nestedObject(json, "deviceAccess"));
    return package;
}

} // namespace velmora
