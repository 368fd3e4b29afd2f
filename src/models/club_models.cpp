/*
 * Turns the club's records into JSON and back, and answers small questions about opening hours and
 * devices. Each toJson fills an insertion-ordered object, so the order of its assignments fixes
 * the order of the stored text. Each fromJson passes its input through requireObject, then reads
 * key by key and supplies fallbacks that repeat the member defaults wherever such a default is
 * set. Keys must match on both sides, or a saved value comes back as its fallback.
 */
#include "models/club_models.h"

#include "models/record_support.h"
#include "models/settings_models.h"

namespace velmora {

bool DailyHours::isClosed() const
{
    // One blank text is enough: "09:00" with an empty closing time counts as closed, and so does a
    // text of spaces. Neither text is parsed as a time here.
    return trimText(open).isEmpty() || trimText(close).isEmpty();
}

Json DailyHours::toJson() const
{
    Json out = Json::object();
    out["open"] = open;
    out["close"] = close;
    return out;
}

DailyHours DailyHours::fromJson(const Json& json)
{
    const Json& obj = requireObject(json, "DailyHours");
    // The two texts fill the struct by position. Both are QString, so swapping the reads, or the
    // members in the header, would still compile and exchange the times.
    return DailyHours{readText(field(obj, "open")), readText(field(obj, "close"))};
}

const QStringList& clubDayNames()
{
    // Built on the first call and then shared by reference. empty() and fromJson() fill the
    // ordered map in this sequence and toJson() writes in map order, so reordering the names
    // changes the stored text.
    static const QStringList names{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    return names;
}

BowlingClub BowlingClub::empty()
{
    BowlingClub club;
    for (const QString& day : clubDayNames())
        club.hoursOfOperation.insert_or_assign(day, DailyHours{});
    return club;
}

Json BowlingClub::toJson() const
{
    Json hours = Json::object();
    // Writes whatever keys the map holds, not just the day names. An entry under another key would
    // be stored here but dropped by fromJson().
    for (const auto& [day, h] : hoursOfOperation)
        hours[day.toStdString()] = h.toJson();
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["address"] = address;
    out["phone"] = phone;
    out["hoursOfOperation"] = std::move(hours);
    out["website"] = website;
    out["pointOfContact"] = pointOfContact;
    out["numberOfLanes"] = numberOfLanes;
    out["laneAssignmentMode"] = enumJson(laneAssignmentMode);
    out["tvDisplayPort"] = tvDisplayPort;
    out["serverPort"] = serverPort;
    return out;
}

BowlingClub BowlingClub::fromJson(const Json& json)
{
    const Json& obj = requireObject(json, "BowlingClub");
    BowlingClub club;
    const Json& hours = nestedObject(obj, "hoursOfOperation");
    // Only the seven day names count; other keys (another case included) are ignored.
    for (const QString& day : clubDayNames())
        club.hoursOfOperation.insert_or_assign(day, DailyHours::fromJson(nestedObject(hours, day.toStdString())));
    club.id = readText(field(obj, "id"), QStringLiteral("club-1"));
    club.name = readText(field(obj, "name"));
    club.address = readText(field(obj, "address"));
    club.phone = readText(field(obj, "phone"));
    club.website = readText(field(obj, "website"));
    club.pointOfContact = readText(field(obj, "pointOfContact"));
    // A missing count gives 12. A number outside 2 to 24 moves to the nearer limit, so 40 becomes
    // 24 and 0 becomes 2.
    club.numberOfLanes = clampInt(readInt(field(obj, "numberOfLanes"), 12), 2, 24);
    club.laneAssignmentMode = readEnum(field(obj, "laneAssignmentMode"), LaneAssignmentMode::lanePair);
    // Older data kept the TV port under "networkPort".
    const int legacyPort = readInt(field(obj, "networkPort"), 9090);
    // The current key wins, then the old one, then 9090: a record holding only "networkPort": 8000
    // yields 8000. toJson() writes only "tvDisplayPort", so the old key is gone once the record is
    // written again.
    club.tvDisplayPort = clampInt(readInt(field(obj, "tvDisplayPort"), legacyPort), 1, 65535);
    club.serverPort = clampInt(readInt(field(obj, "serverPort"), 9999), 1, 65535);
    return club;
}

Json ClubSession::toJson() const
{
    Json out = Json::object();
    out["hostDeviceId"] = optionalTextJson(hostDeviceId);
    out["hostClaimedAt"] = optionalTextJson(hostClaimedAt);
    out["lastUpdatedAt"] = optionalTextJson(lastUpdatedAt);
    return out;
}

ClubSession ClubSession::fromJson(const Json& json)
{
    const Json& obj = requireObject(json, "ClubSession");
    // Filled by position, so the reads must follow the declaration order of the members. All three
    // have the same type, and the compiler would accept a swap.
    return ClubSession{readOptionalText(field(obj, "hostDeviceId")), readOptionalText(field(obj, "hostClaimedAt")),
                       readOptionalText(field(obj, "lastUpdatedAt"))};
}

QString DeviceAccessConfig::defaultAdminPin()
{
    // Forwards to the application settings, so both share a single source for the PIN. The member
    // initializer of adminPin also comes through here each time a config is built with its
    // defaults.
    return ApplicationSettings::defaultAdminPin();
}

Json DeviceAccessConfig::toJson() const
{
    Json out = Json::object();
    out["deviceId"] = deviceId;
    out["mode"] = enumJson(mode);
    out["adminPin"] = adminPin;
    out["tvDisplayPort"] = tvDisplayPort;
    out["lanHostAddress"] = optionalTextJson(lanHostAddress);
    out["scorekeeperName"] = scorekeeperName;
    out["assignedLanePairs"] = intListJson(assignedLanePairs);
    out["assignedLanes"] = intListJson(assignedLanes);
    out["adminScoresMatches"] = adminScoresMatches;
    out["hostProofSeen"] = hostProofSeen;
    return out;
}

DeviceAccessConfig DeviceAccessConfig::fromJson(const Json& json)
{
    const Json& obj = requireObject(json, "DeviceAccessConfig");
    DeviceAccessConfig c;
    c.deviceId = readText(field(obj, "deviceId"));
    c.mode = readEnum(field(obj, "mode"), DeviceMode::admin);
    c.adminPin = readText(field(obj, "adminPin"), defaultAdminPin());
    // Unlike the club's port, which is clamped, a bad port here falls back to the default: 70000
    // becomes 9090, where BowlingClub::fromJson() gives 65535.
    c.tvDisplayPort = replaceOutOfRange(readInt(field(obj, "tvDisplayPort"), 9090), 1, 65535, 9090);
    c.lanHostAddress = readTrimmedOptionalText(field(obj, "lanHostAddress"));
    c.scorekeeperName = readText(field(obj, "scorekeeperName"), QStringLiteral("Scorer Tablet"));
    c.assignedLanePairs = readIntList(field(obj, "assignedLanePairs"), {1}, "assignedLanePairs");
    c.assignedLanes = readIntList(field(obj, "assignedLanes"), {1, 2}, "assignedLanes");
    c.adminScoresMatches = readStrictBool(field(obj, "adminScoresMatches"));
    c.hostProofSeen = readStrictBool(field(obj, "hostProofSeen"));
    return c;
}

bool ClubDevice::hasReportedIn() const
{
    // The optional is tested before it is dereferenced. A stored but blank time counts as never
    // seen.
    return lastSeenAt && !trimText(*lastSeenAt).isEmpty();
}

Json ClubDevice::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["mode"] = enumJson(mode);
    out["assignedLanePairs"] = intListJson(assignedLanePairs);
    out["assignedLanes"] = intListJson(assignedLanes);
    out["registeredAt"] = registeredAt;
    out["lastSeenAt"] = optionalTextJson(lastSeenAt);
    out["lastActivityAt"] = optionalTextJson(lastActivityAt);
    out["activity"] = enumJson(activity);
    out["activeMatchId"] = optionalTextJson(activeMatchId);
    out["selectedTeamId"] = optionalTextJson(selectedTeamId);
    // Tests whether an index is set, not its value, so row 0 is written as 0 and only an unset
    // index as null. Both branches are wrapped in Json because int and nullptr have no common
    // type.
    out["selectedRowIndex"] = selectedRowIndex ? Json(*selectedRowIndex) : Json(nullptr);
    out["notes"] = notes;
    out["appVersion"] = optionalTextJson(appVersion);
    return out;
}

ClubDevice ClubDevice::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "ClubDevice");
    ClubDevice d;
    d.id = readText(field(obj, "id"));
    d.name = readText(field(obj, "name"), QStringLiteral("Unnamed Device"));
    d.mode = readEnum(field(obj, "mode"), DeviceMode::scorekeeper);
    d.assignedLanePairs = readIntList(field(obj, "assignedLanePairs"), {1}, "assignedLanePairs");
    d.assignedLanes = readIntList(field(obj, "assignedLanes"), {1, 2}, "assignedLanes");
    const Json& registered = field(obj, "registeredAt");
    // Only null takes the clock; any other value is kept as its text. Without a stored time, two
    // reads of the same record can differ and compare unequal, so pass a fixed clock where that
    // matters.
    d.registeredAt = registered.is_null() ? encodeDate(clock.now()) : jsonValueText(registered);
    d.lastSeenAt = readOptionalText(field(obj, "lastSeenAt"));
    d.lastActivityAt = readOptionalText(field(obj, "lastActivityAt"));
    d.activity = readEnum(field(obj, "activity"), DeviceActivity::provisioning);
    d.activeMatchId = readOptionalText(field(obj, "activeMatchId"));
    d.selectedTeamId = readTrimmedOptionalText(field(obj, "selectedTeamId"));
    // -1 stands for no selection. A missing or negative index leaves the optional unset, which
    // toJson() writes as null, while 0 is kept as the first row.
    const int row = readInt(field(obj, "selectedRowIndex"), -1);
    if (row >= 0)
        d.selectedRowIndex = row;
    d.notes = readText(field(obj, "notes"));
    d.appVersion = readTrimmedOptionalText(field(obj, "appVersion"));
    return d;
}

} // namespace velmora
