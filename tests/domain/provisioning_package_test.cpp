/*
 * Checks the text form of a device provisioning package: what encoding writes, what decoding
 * accepts and which message a refusal carries. One helper builds a filled package for the round
 * trip, another the small JSON from which the refusal and default tests derive their variants.
 * Decoding goes from the text to JSON and then to the package, and the tests cover each stage:
 * depth and syntax first, then the type, the target device and the snapshot.
 */
#include <gtest/gtest.h>

#include "models/errors.h"
#include "models/provisioning_package.h"
#include "models/record_support.h"

using namespace velmora;

namespace {

// The club name has a letter outside ASCII, so the round trip also covers the text encoding. The
// secret is set because it is an optional field that is otherwise left out.
DeviceProvisioningPackage samplePackage()
{
    DeviceProvisioningPackage p;
    p.generatedAt = QStringLiteral("2026-03-04T19:30:00.000");
    p.clubId = QStringLiteral("club-1");
    p.clubName = QStringLiteral("Kegelclub Süd");
    p.targetDeviceId = QStringLiteral("device-7");
    p.targetDevice.id = QStringLiteral("device-7");
    p.targetDevice.name = QStringLiteral("Lane 3/4 tablet");
    p.targetDevice.registeredAt = QStringLiteral("2026-03-01T10:00:00.000");
    p.deviceAccess.deviceId = QStringLiteral("device-7");
    p.deviceAccess.mode = DeviceMode::scorekeeper;
    p.deviceAccess.adminPin = QStringLiteral("4711");
    p.snapshot = Json{{"schemaVersion", 13}, {"club", {{"id", "club-1"}}}};
    p.provisioningSecret = QStringLiteral("s3cret");
    return p;
}

// Holds just enough to be accepted: the type, a target device with an id, and a snapshot that is
// not empty, even though the club inside it is.
Json minimal()
{
    return Json{
        {"type", "velmora_device_package"}, {"targetDevice", {{"id", "d1"}}}, {"snapshot", {{"club", Json::object()}}}};
}

// Turns a refusal into its message so that cases can be compared as text. Only format errors are
// caught; an exception of another kind leaves the helper and fails the test. The marker in angle
// brackets stands for a text that was accepted.
QString refusal(const QString& text)
{
    try {
        DeviceProvisioningPackage::decode(text);
    } catch (const FormatException& e) {
        return e.message();
    }
    return QStringLiteral("<accepted>");
}

} // namespace

TEST(DeviceProvisioningPackage, EncodesCompactJsonInKeyOrderAndDecodesItBack)
{
    const DeviceProvisioningPackage p = samplePackage();
    const QString text = p.encode();
    // These two checks establish the compact form. They work because no value in the sample
    // contains a line break or a colon followed by a space.
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_FALSE(text.contains(QLatin1String(": ")));
    std::vector<std::string> keys;
    const Json json = p.toJson();
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"type", "formatVersion", "generatedAt", "clubId", "clubName", "targetDeviceId",
                                        "targetDevice", "deviceAccess", "snapshot", "provisioningSecret"}));
    // Pasted text often carries blank lines or a trailing line end, so white space around the JSON
    // must not matter.
    const DeviceProvisioningPackage back = DeviceProvisioningPackage::decode(QStringLiteral("\n\n  ") + text + "\r\n");
    EXPECT_EQ(back.toJson(), json);
    EXPECT_EQ(back, p);

    DeviceProvisioningPackage noSecret = p;
    // An unset secret is left out of the JSON altogether, and an empty text is read as unset, so
    // both forms mean the same.
    noSecret.provisioningSecret.reset();
    EXPECT_FALSE(noSecret.toJson().contains("provisioningSecret"));
    Json emptySecret = minimal();
    emptySecret["provisioningSecret"] = "";
    EXPECT_EQ(DeviceProvisioningPackage::fromJson(emptySecret).provisioningSecret, std::nullopt);
}

TEST(DeviceProvisioningPackage, RefusesWithTheUsersMessages)
{
    Json wrongType = minimal();
    wrongType["type"] = "velmora_backup";
    Json noType = minimal();
    noType.erase("type");
    Json noSnapshot = minimal();
    noSnapshot.erase("snapshot");
    Json emptySnapshot = minimal();
    // An empty snapshot object is treated like a missing one.
    emptySnapshot["snapshot"] = Json::object();
    Json noTarget = minimal();
    noTarget.erase("targetDevice");
    // The separate id at the top level does not replace the device object: the package is still
    // refused.
    noTarget["targetDeviceId"] = "d1";
    Json blankTargetId = minimal();
    // The id is judged after trimming, so blanks and tabs count as no id.
    blankTargetId["targetDevice"] = Json{{"id", " \t"}};
    // The target device is checked before the snapshot.
    Json neither = Json{{"type", "velmora_device_package"}};

    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("   \n\t"), QStringLiteral("Paste a provisioning package first.")},
        {QStringLiteral("[1,2]"), QStringLiteral("The provisioning package must be a JSON object.")},
        {QStringLiteral("\"text\""), QStringLiteral("The provisioning package must be a JSON object.")},
        {jsonQString(wrongType), QStringLiteral("That text is not a Velmora device provisioning package.")},
        {jsonQString(noType), QStringLiteral("That text is not a Velmora device provisioning package.")},
        {jsonQString(noSnapshot), QStringLiteral("The provisioning package does not contain club data.")},
        {jsonQString(emptySnapshot), QStringLiteral("The provisioning package does not contain club data.")},
        {jsonQString(noTarget), QStringLiteral("The provisioning package is missing a target device.")},
        {jsonQString(blankTargetId), QStringLiteral("The provisioning package is missing a target device.")},
        {jsonQString(neither), QStringLiteral("The provisioning package is missing a target device.")},
    };
    // Expecting exact messages also fixes the order of the checks: a package that lacks both
    // device and snapshot must name the device.
    for (const auto& [text, message] : cases)
        EXPECT_EQ(refusal(text), message) << text.toStdString();

    // Nested far too deep to copy: refused before anything is built.
    const QString deep = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    // Braces nested directly in each other are not valid JSON either. Getting the depth message
    // shows that the depth is measured before the syntax is parsed.
    const QString deepSnapshot = QStringLiteral("{\"type\":\"velmora_device_package\",\"snapshot\":")
                                 + QString(100000, QLatin1Char('{')) + QString(100000, QLatin1Char('}')) + "}";
    EXPECT_EQ(refusal(deep), QStringLiteral("JSON nested deeper than 256 levels"));
    EXPECT_EQ(refusal(deepSnapshot), QStringLiteral("JSON nested deeper than 256 levels"));

    // Not JSON: the reader's own message, still a format error.
    const QString notJson = refusal(QStringLiteral("{\"type\": "));
    EXPECT_NE(notJson, QStringLiteral("<accepted>"));
    // The parser's bracketed tag must not reach the user; only its wording is passed on.
    EXPECT_FALSE(notJson.startsWith(QLatin1Char('[')));

    // Absent parts may be defaulted or refused with a message, but a part of the wrong kind, here
    // a list instead of an object, raises a type error.
    for (const char* key : {"targetDevice", "snapshot", "deviceAccess"}) {
        Json wrongKind = minimal();
        wrongKind[key] = Json::array();
        EXPECT_THROW(DeviceProvisioningPackage::fromJson(wrongKind), JsonTypeError) << key;
    }
}

TEST(DeviceProvisioningPackage, FillsMissingFieldsLeniently)
{
    // Undated parts take the reader's clock, the nested device's too.
    const DateTime fixed = DateTime::local(2026, 2, 3, 18, 45);
    DeviceProvisioningPackage p =
        DeviceProvisioningPackage::decode(jsonQString(minimal()), WallClock([fixed] { return fixed; }));
    EXPECT_EQ(p.formatVersion, 2);
    // Without a top-level id, the one of the nested device is used.
    EXPECT_EQ(p.targetDeviceId, QStringLiteral("d1"));
    EXPECT_EQ(p.clubId, QString());
    EXPECT_EQ(p.generatedAt, encodeDate(fixed));
    EXPECT_EQ(p.targetDevice.registeredAt, encodeDate(fixed));
    EXPECT_EQ(p.deviceAccess, DeviceAccessConfig::fromJson(Json::object()));
    EXPECT_EQ(p.provisioningSecret, std::nullopt);

    Json later = minimal();
    // The version is given as text and must still read as the number 7.
    later["formatVersion"] = "7";
    // An id that is present is kept as it stands, even where it differs from the nested device's
    // d1; the nested one serves only as a fallback.
    later["targetDeviceId"] = "other";
    later["generatedAt"] = "2026-01-01T00:00:00.000";
    p = DeviceProvisioningPackage::fromJson(later);
    EXPECT_EQ(p.formatVersion, 7);
    EXPECT_EQ(p.targetDeviceId, QStringLiteral("other"));
    EXPECT_EQ(p.generatedAt, QStringLiteral("2026-01-01T00:00:00.000"));
}
