/*
 * Checks that an AppSnapshot, the application's whole saved state, can be written to JSON and read
 * back without loss. fullSnapshot fills every collection, and the round-trip test compares both
 * the objects and the exact text. The remaining tests cover partial or odd input: missing sections
 * take defaults, settings borrow from neighbouring sections, repeated ids merge, loose scalars are
 * tolerated, and sections of the wrong kind make the whole read throw.
 */
#include <gtest/gtest.h>

#include "data/models/app_snapshot.h"
#include "models/record_support.h"

using namespace velmora;

namespace {

// Lists the ids in the map's own iteration order, so tests can check the order of records and not
// just which ones are there.
template<typename T>
QStringList idsOf(const RecordMap<T>& map)
{
    QStringList out;
    for (const auto& [id, record] : map)
        out.append(id);
    return out;
}

// A snapshot with every collection filled, ids inserted out of sorted order.
AppSnapshot fullSnapshot()
{
    AppSnapshot s = AppSnapshot::empty();
    s.nextGeneratedId = 42;
    s.nextPlayerSequence = 7;
    s.hasCompletedWelcome = true;
    // Values are chosen to differ from the defaults, so that a field lost in writing or reading
    // shows up as a difference.
    s.applicationSettings =
        s.applicationSettings.copyWith({.adminPin = QStringLiteral("2468"), .finalResultHoldMinutes = 30});
    s.clubBrandingSettings =
        s.clubBrandingSettings.copyWith({.clubIconUrl = QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
                                         .appPaletteId = QStringLiteral("classic")});
    s.deviceAccess.deviceId = "dev-admin";
    s.deviceAccess.adminPin = "2468";

    // "dev-b" goes in before "dev-a" on purpose. Input that was already sorted could not tell a
    // map that keeps insertion order from one that sorts by id.
    for (const char* id : {"dev-b", "dev-a"}) {
        ClubDevice d;
        d.id = id;
        d.registeredAt = "2026-03-05T19:04:09.120";
        // This time has six fractional digits and the one above has three. Both must come back as
        // written for the text comparison to hold.
        d.lastSeenAt = "2026-03-05T19:10:00.000123";
        d.activity = DeviceActivity::scorekeeperHome;
        s.devices.insert_or_assign(d.id, d);
    }
    s.session = ClubSession{"dev-admin", "2026-03-05T18:00:00.000", "2026-03-05T18:00:00.000"};
    s.club.name = "Pinewood Lanes";
    s.club.hoursOfOperation["Friday"] = DailyHours{"18:00", "23:00"};

    League league = League::empty("club-1", DateTime::local(2026, 1, 9));
    league.id = "L2";
    league.name = "Friday Nine-Pin";
    league.startDate = "2026-01-09T00:00:00.000";
    league.teamIds = {"T2", "T1"};
    league.weeklyLaneAssignments.insert_or_assign(
        "2026-01-16T00:00:00.000",
        QList<LaneAssignment>{
            LaneAssignment{"2026-01-16T00:00:00.000", 1, QStringLiteral("T2"), QStringLiteral("T1"), true}});
    s.leagues.insert_or_assign(league.id, league);
    // The same local is reused, so L1 carries everything set for L2, including the teams and lane
    // assignments, and differs only in its id and copiedFromLeagueId.
    league.id = "L1";
    league.copiedFromLeagueId = "L2";
    s.leagues.insert_or_assign(league.id, league);

    for (const auto& [id, number] : {std::pair{"T2", 2}, std::pair{"T1", 1}}) {
        Team t;
        t.id = id;
        t.name = QStringLiteral("Team %1").arg(number);
        t.leagueId = "L2";
        t.teamNumber = number;
        t.createdAt = "2026-01-01T00:00:00.000";
        s.teams.insert_or_assign(t.id, t);
    }
    Player p;
    p.id = "P0002";
    p.firstName = "Ann";
    p.lastName = "Lee";
    p.teamId = "T2";
    p.sex = PlayerSex::female;
    p.createdAt = "2026-01-01T00:00:00.000";
    p.signupDate = "2025-09-01T00:00:00.000";
    s.players.insert_or_assign(p.id, p);
    s.memberships.insert_or_assign("M1",
                                   TeamMembership{"M1", "P0002", "T2", "L2", true, "2026-01-01T00:00:00.000", {}});

    LeagueMatchup mu;
    mu.id = "L2_2026-01-09_1";
    mu.leagueId = "L2";
    mu.date = "2026-01-09T00:00:00.000";
    mu.team1Id = "T1";
    mu.team2Id = "T2";
    mu.weekType = MatchupWeekType::opening;
    // The matchup and the match refer to each other, through matchId here and matchupId below, so
    // the two ids must be changed together.
    mu.matchId = "m-1";
    s.matchups.insert_or_assign(mu.id, mu);

    LeagueMatch match;
    match.id = "m-1";
    match.matchupId = mu.id;
    match.leagueId = "L2";
    match.date = "2026-01-09T19:00:00.000";
    match.team1Id = "T1";
    match.team2Id = "T2";
    match.status = MatchStatus::inProgress;
    match.team1NameSnapshot = "Team 1";
    match.team2NameSnapshot = "Team 2";
    s.matches.insert_or_assign(match.id, match);

    s.tvAdSettings.enabled = true;
    s.tvAdSettings.defaultSeconds = 15;
    s.tvAdSettings = s.tvAdSettings.withItem("spring.png", TvAdItem{QStringLiteral("Bakery"), 8, {}, {}, true});
    return s;
}

} // namespace

TEST(SnapshotModels, EmptyObjectReadsAsEmptySnapshot)
{
    // An empty object is valid input and gives the same value as AppSnapshot::empty(), with schema
    // version 13 filled in.
    const AppSnapshot s = AppSnapshot::fromJson(Json::object());
    EXPECT_EQ(s, AppSnapshot::empty());
    EXPECT_EQ(s.schemaVersion, 13);
    EXPECT_EQ(s.applicationSettings, ApplicationSettings::defaults());
    EXPECT_EQ(s.club, BowlingClub::empty());
    const Json json = AppSnapshot::empty().toJson();
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // The list fixes both the set of top-level keys and their order. Sections without content are
    // still written, so a new section has to be added here at the place where toJson writes it.
    EXPECT_EQ(keys,
              (QStringList{"schemaVersion", "nextGeneratedId", "nextPlayerSequence", "hasCompletedWelcome",
                           "applicationSettings", "clubBrandingSettings", "deviceAccess", "devices", "session", "club",
                           "leagues", "teams", "players", "memberships", "matchups", "matches", "tvAdSettings"}));
}

TEST(SnapshotModels, FullSnapshotRoundTripsByteForByte)
{
    const AppSnapshot s = fullSnapshot();
    // The text is parsed again instead of passing the Json value straight across, so number forms
    // and escapes go through a real write and read.
    const std::string text = s.toJson().dump(2);
    const AppSnapshot back = AppSnapshot::fromJson(Json::parse(text));
    EXPECT_EQ(back, s);
    // Writing the result a second time catches differences in key order or number format that
    // equality of the objects might not show.
    EXPECT_EQ(back.toJson().dump(2), text);
    // Records keep the order in which they were added: "dev-b" stays ahead of "dev-a", and L2
    // ahead of L1.
    EXPECT_EQ(idsOf(back.devices), (QStringList{"dev-b", "dev-a"}));
    EXPECT_EQ(idsOf(back.leagues), (QStringList{"L2", "L1"}));
    EXPECT_EQ(idsOf(back.teams), (QStringList{"T2", "T1"}));
}

TEST(SnapshotModels, SettingsFallBackToAccessAndClub)
{
    // There is no applicationSettings section, so its values come from elsewhere: the PIN from
    // deviceAccess, the TV port from the club's tvDisplayPort, and the sync port from the club's
    // serverPort, a key with a different name.
    const Json json = {{"deviceAccess", {{"adminPin", "1357"}}},
                       {"club", {{"tvDisplayPort", 8080}, {"serverPort", 9100}}}};
    const AppSnapshot s = AppSnapshot::fromJson(json);
    EXPECT_EQ(s.applicationSettings.adminPin, QStringLiteral("1357"));
    EXPECT_EQ(s.applicationSettings.tvDisplayPort, 8080);
    EXPECT_EQ(s.applicationSettings.syncPort, 9100);
}

TEST(SnapshotModels, DuplicateIdsKeepTheFirstPlace)
{
    // The third record repeats the id "a". Its content replaces the first record but takes over
    // that record's position, so the order is a, b and the name of a is "Replacement".
    const Json json = {{"devices",
                        {{{"id", "a"}, {"name", "First"}},
                         {{"id", "b"}, {"name", "Second"}},
                         {{"id", "a"}, {"name", "Replacement"}}}}};
    const AppSnapshot s = AppSnapshot::fromJson(json);
    EXPECT_EQ(idsOf(s.devices), (QStringList{"a", "b"}));
    EXPECT_EQ(s.devices.at("a").name, QStringLiteral("Replacement"));
}

TEST(SnapshotModels, ScalarsReadLeniently)
{
    struct Case {
        Json json;
        int schema;
        bool welcome;
    };
    // An older version number is kept as read, so 12 stays 12. Numeric text is accepted, and
    // unreadable text gives 13. The welcome flag accepts "TRUE" in any case shown here but treats
    // the number 1 as false, without throwing.
    const Case cases[] = {
        {{{"schemaVersion", 12}}, 12, false},
        {{{"schemaVersion", "13"}, {"hasCompletedWelcome", "TRUE"}}, 13, true},
        {{{"schemaVersion", "x"}, {"hasCompletedWelcome", 1}}, 13, false},
    };
    for (const Case& c : cases) {
        const AppSnapshot s = AppSnapshot::fromJson(c.json);
        EXPECT_EQ(s.schemaVersion, c.schema) << c.json.dump();
        EXPECT_EQ(s.hasCompletedWelcome, c.welcome) << c.json.dump();
    }
}

TEST(SnapshotModels, WrongKindsFailTheRead)
{
    // Each entry puts one wrong kind of value in the document: an object or text where a list
    // belongs, list items that are not objects, or a scalar in place of a section. Some faults lie
    // deeper, such as a league's absenteeScores given as text. One bad value is enough to fail the
    // entire read, so no partly filled snapshot is returned.
    const Json bad[] = {
        Json::array(),
        {{"devices", {{"a", {{"id", "a"}}}}}},
        {{"players", {"P0001"}}},
        {{"matches", "m-1"}},
        {{"deviceAccess", Json::array()}},
        {{"club", "club-1"}},
        {{"applicationSettings", 5}},
        {{"applicationSettings", {{"autoCloseFinalResults", "yes"}}}},
        {{"clubBrandingSettings", {{"appPaletteId", 3}}}},
        {{"session", true}},
        {{"tvAdSettings", Json::array()}},
        {{"leagues", {{{"id", "L1"}, {"absenteeScores", "0"}}}}},
    };
    for (const Json& json : bad)
        EXPECT_THROW(AppSnapshot::fromJson(json), JsonTypeError) << json.dump();
}
