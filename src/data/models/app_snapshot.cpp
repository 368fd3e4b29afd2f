/*
 * Turns a device's whole state into one JSON object and back. Writing flattens each record map
 * into an array; reading rebuilds the map from the ids inside the records, so array order becomes
 * map order again. The read order matters in one place: the application settings take their
 * fallbacks from the device access configuration and the club, which must be read before them.
 */
#include "data/models/app_snapshot.h"

#include "models/record_support.h"

namespace velmora {
namespace {

// The map key is not written. readMap takes it from the record's own id, so a record stored under
// another key would come back under its id.
template<typename T>
Json mapJson(const RecordMap<T>& map)
{
    Json out = Json::array();
    for (const auto& [id, record] : map)
        out.push_back(record.toJson());
    return out;
}

// An element with an id already read replaces that record in its place.
template<typename T>
RecordMap<T> readMap(const Json& object, std::string_view key, const WallClock& clock)
{
    RecordMap<T> map;
    for (T& record : readRecordList<T>(object, key, clock)) {
        // Copied before the call, because the record itself is moved into the map there and its id
        // goes with it.
        QString id = record.id;
        map.insert_or_assign(std::move(id), std::move(record));
    }
    return map;
}

// Null is passed on as null; anything but an object fails the read.
const Json& optionalObject(const Json& object, std::string_view key)
{
    const Json& value = field(object, key);
    if (!value.is_null() && !value.is_object())
        throw JsonTypeError(
            QStringLiteral("'%1' must be an object").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return value;
}

} // namespace

Json AppSnapshot::toJson() const
{
    Json out = Json::object();
    out["schemaVersion"] = schemaVersion;
    out["nextGeneratedId"] = nextGeneratedId;
    out["nextPlayerSequence"] = nextPlayerSequence;
    out["hasCompletedWelcome"] = hasCompletedWelcome;
    out["applicationSettings"] = applicationSettings.toJson();
    out["clubBrandingSettings"] = clubBrandingSettings.toJson();
    out["deviceAccess"] = deviceAccess.toJson();
    out["devices"] = mapJson(devices);
    out["session"] = session.toJson();
    out["club"] = club.toJson();
    out["leagues"] = mapJson(leagues);
    out["teams"] = mapJson(teams);
    out["players"] = mapJson(players);
    out["memberships"] = mapJson(memberships);
    out["matchups"] = mapJson(matchups);
    out["matches"] = mapJson(matches);
    out["tvAdSettings"] = tvAdSettings.toJson();
    return out;
}

// Starts from a default snapshot and overwrites every field, so the result depends on the JSON,
// the fallbacks given here and the clock.
AppSnapshot AppSnapshot::fromJson(const Json& json, const WallClock& clock)
{
    const Json& obj = requireObject(json, "AppSnapshot");
    AppSnapshot s;
    s.leagues = readMap<League>(obj, "leagues", clock);
    s.teams = readMap<Team>(obj, "teams", clock);
    s.players = readMap<Player>(obj, "players", clock);
    s.memberships = readMap<TeamMembership>(obj, "memberships", clock);
    s.matches = readMap<LeagueMatch>(obj, "matches", clock);
    s.matchups = readMap<LeagueMatchup>(obj, "matchups", clock);
    s.devices = readMap<ClubDevice>(obj, "devices", clock);
    // This and the club come before the application settings, which borrow the admin PIN and both
    // ports from them.
    s.deviceAccess = DeviceAccessConfig::fromJson(nestedObject(obj, "deviceAccess"));
    s.club = BowlingClub::fromJson(nestedObject(obj, "club"));
    // A snapshot without a version counts as the current one, 13; a stored number is kept as read,
    // and nothing is converted here.
    s.schemaVersion = readInt(field(obj, "schemaVersion"), currentSchemaVersion);
    // Both counters fall back to 1, the value a fresh device starts with.
    s.nextGeneratedId = readInt64(field(obj, "nextGeneratedId"), 1);
    s.nextPlayerSequence = readInt64(field(obj, "nextPlayerSequence"), 1);
    s.hasCompletedWelcome = readBool(field(obj, "hasCompletedWelcome"), false);
    // Without stored settings the PIN and ports come from the device's access
    // configuration and the club, so the three records keep agreeing.
    s.applicationSettings = ApplicationSettings::fromJson(
        optionalObject(obj, "applicationSettings"), s.deviceAccess.adminPin, s.club.serverPort, s.club.tvDisplayPort);
    s.clubBrandingSettings = ClubBrandingSettings::fromJson(nestedObject(obj, "clubBrandingSettings"));
    s.session = ClubSession::fromJson(nestedObject(obj, "session"));
    s.tvAdSettings = TvAdSettings::fromJson(optionalObject(obj, "tvAdSettings"));
    return s;
}

} // namespace velmora
