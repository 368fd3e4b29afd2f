#pragma once
// The whole persisted state of one device as one record: the unit of
// storage, backups, provisioning packages and club-network setup data.
#include <QString>
#include <tsl/ordered_map.h>

#include "models/branding_models.h"
#include "models/club_models.h"
#include "models/json.h"
#include "models/league_models.h"
#include "models/match_models.h"
#include "models/settings_models.h"
#include "models/tv_ad_settings.h"

namespace velmora {

// Records by their own id, in insertion order.
template<typename T>
using RecordMap = tsl::ordered_map<QString, T>;

struct AppSnapshot {
    static constexpr int currentSchemaVersion = 13;

    int schemaVersion = currentSchemaVersion;
    qint64 nextGeneratedId = 1;
    qint64 nextPlayerSequence = 1;
    bool hasCompletedWelcome = false;
    ApplicationSettings applicationSettings;
    ClubBrandingSettings clubBrandingSettings;
    DeviceAccessConfig deviceAccess;
    RecordMap<ClubDevice> devices;
    ClubSession session;
    BowlingClub club = BowlingClub::empty();
    RecordMap<League> leagues;
    RecordMap<Team> teams;
    RecordMap<Player> players;
    RecordMap<TeamMembership> memberships;
    RecordMap<LeagueMatchup> matchups;
    RecordMap<LeagueMatch> matches;
    TvAdSettings tvAdSettings;

    // The state of a fresh device.
    static AppSnapshot empty() { return {}; }

    bool operator==(const AppSnapshot&) const = default;
    // Collections are written as arrays of records in map order.
    Json toJson() const;
    // A value of the wrong kind where an object or a list must be, here or
    // in any nested record, fails the whole read with JsonTypeError. A record
    // missing a date takes the clock's time.
    static AppSnapshot fromJson(const Json& json, const WallClock& clock = {});
};

} // namespace velmora
