/*
 * Checks how the club records are read from JSON and written back. Most tests hand a small Json
 * literal to a fromJson and compare the resulting fields, which fixes what an absent key, a number
 * out of range, a blank string or a value of the wrong shape turns into. The last test goes the
 * other way: it fills records in code, writes them with toJson and expects an equal record after
 * reading. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "models/club_models.h"
#include "models/record_support.h"

using namespace velmora;

TEST(ClubModels, EmptyObjectReadsAsEmptyClub)
{
    // An empty object has to give the same record as empty(), so a default changed on the reading
    // side must be changed there too.
    const BowlingClub club = BowlingClub::fromJson(Json::object());
    EXPECT_EQ(club, BowlingClub::empty());
    EXPECT_EQ(club.hoursOfOperation.size(), 7u);
    // The days iterate in week order. A map sorted by name would put Friday first.
    EXPECT_EQ(club.hoursOfOperation.begin()->first, QStringLiteral("Monday"));
    EXPECT_EQ(DeviceAccessConfig::fromJson(Json::object()), DeviceAccessConfig::defaults());
    // The default config has a PIN that is not empty, unlike a config whose stored PIN is an empty
    // string.
    EXPECT_EQ(DeviceAccessConfig::defaults().adminPin, QStringLiteral("5827"));
}

TEST(ClubModels, LaneCountAndPortsAreClamped)
{
    struct Case {
        Json json;
        int lanes;
        int tvPort;
        int serverPort;
    };
    // Lanes are held to 2 through 24, so 1 becomes 2 and 30 becomes 24; a numeric string is read,
    // and an absent key gives 12. Ports are held to 1 through 65535. networkPort stands in when
    // tvDisplayPort is absent or unreadable, as with "x", but a readable tvDisplayPort wins: 7070
    // is taken over 8080.
    const Case cases[] = {
        {{{"numberOfLanes", 1}}, 2, 9090, 9999},
        {{{"numberOfLanes", 30}}, 24, 9090, 9999},
        {{{"numberOfLanes", "16"}}, 16, 9090, 9999},
        {{{"networkPort", 8080}}, 12, 8080, 9999},
        {{{"networkPort", 8080}, {"tvDisplayPort", "x"}}, 12, 8080, 9999},
        {{{"networkPort", 8080}, {"tvDisplayPort", 7070}}, 12, 7070, 9999},
        {{{"tvDisplayPort", 0}, {"serverPort", 70000}}, 12, 1, 65535},
        {{{"tvDisplayPort", 70000}, {"serverPort", -5}}, 12, 65535, 1},
    };
    for (const Case& c : cases) {
        const BowlingClub club = BowlingClub::fromJson(c.json);
        EXPECT_EQ(club.numberOfLanes, c.lanes) << c.json.dump();
        EXPECT_EQ(club.tvDisplayPort, c.tvPort) << c.json.dump();
        EXPECT_EQ(club.serverPort, c.serverPort) << c.json.dump();
    }
}

TEST(ClubModels, OnlyTheSevenDayNamesAreRead)
{
    // Only Friday survives from this input. The match on day names is case-sensitive, so "monday"
    // does not set Monday, and "Holiday" is dropped. Tuesday has an opening time but a blank
    // close, which reads as closed.
    const Json json = {{"hoursOfOperation",
                        {{"monday", {{"open", "09:00"}, {"close", "17:00"}}},
                         {"Holiday", {{"open", "10:00"}, {"close", "12:00"}}},
                         {"Tuesday", {{"open", "9:00"}, {"close", "  "}}},
                         {"Friday", {{"open", "18:00"}, {"close", "23:00"}}}}}};
    const BowlingClub club = BowlingClub::fromJson(json);
    // Days that the input does not name are still present, so callers can use at() with any of the
    // seven names.
    EXPECT_EQ(club.hoursOfOperation.size(), 7u);
    EXPECT_FALSE(club.hoursOfOperation.contains("Holiday"));
    EXPECT_TRUE(club.hoursOfOperation.at("Monday").isClosed());
    EXPECT_TRUE(club.hoursOfOperation.at("Tuesday").isClosed());
    EXPECT_FALSE(club.hoursOfOperation.at("Friday").isClosed());
    EXPECT_EQ(club.hoursOfOperation.at("Friday").open, QStringLiteral("18:00"));

    // A wrong shape is an error at both levels: an array in place of the day map, and a string in
    // place of one day's hours. A null day is accepted like an absent one.
    EXPECT_THROW(BowlingClub::fromJson({{"hoursOfOperation", Json::array()}}), JsonTypeError);
    EXPECT_THROW(BowlingClub::fromJson({{"hoursOfOperation", {{"Monday", "closed"}}}}), JsonTypeError);
    EXPECT_NO_THROW(BowlingClub::fromJson({{"hoursOfOperation", {{"Monday", nullptr}}}}));
}

TEST(ClubModels, DeviceAccessReading)
{
    const DeviceAccessConfig a = DeviceAccessConfig::fromJson({{"tvDisplayPort", 0},
                                                               {"lanHostAddress", "  10.0.0.2 "},
                                                               {"hostProofSeen", "true"},
                                                               {"adminScoresMatches", true},
                                                               {"adminPin", ""},
                                                               {"mode", "scorekeeper"}});
    // Unlike the club record, an out-of-range port is not clamped here. Both 0 and 70000 fall back
    // to 9090, where the club would read 1 and 65535.
    EXPECT_EQ(a.tvDisplayPort, 9090);
    EXPECT_EQ(a.lanHostAddress, QStringLiteral("10.0.0.2"));
    // Flags need a real JSON boolean; the string "true" reads as false.
    EXPECT_FALSE(a.hostProofSeen);
    EXPECT_TRUE(a.adminScoresMatches);
    EXPECT_EQ(a.adminPin, QString()); // an empty PIN stays empty here
    EXPECT_EQ(a.mode, DeviceMode::scorekeeper);

    const DeviceAccessConfig b =
        DeviceAccessConfig::fromJson({{"tvDisplayPort", 70000}, {"lanHostAddress", "   "}, {"hostProofSeen", true}});
    EXPECT_EQ(b.tvDisplayPort, 9090);
    // An address is trimmed first, and one that is blank after that counts as not set.
    EXPECT_EQ(b.lanHostAddress, std::nullopt);
    EXPECT_TRUE(b.hostProofSeen);

    // A list sent as a comma-separated string is refused instead of being split.
    EXPECT_THROW(DeviceAccessConfig::fromJson({{"assignedLanes", "1,2"}}), JsonTypeError);
}

TEST(ClubModels, DeviceReading)
{
    // The fixed clock makes the registration time exact, since registeredAt is absent and is taken
    // from it.
    const ClubDevice fresh = ClubDevice::fromJson({{"activity", "dancing"},
                                                   {"selectedRowIndex", -1},
                                                   {"lastSeenAt", "  "},
                                                   {"assignedLanePairs", {3, "2", 0, 3}}},
                                                  WallClock([] { return DateTime::local(2026, 3, 5, 19, 4, 9, 120); }));
    EXPECT_EQ(fresh.registeredAt, QStringLiteral("2026-03-05T19:04:09.120"));
    // An unknown activity name does not throw; it falls back to provisioning.
    EXPECT_EQ(fresh.activity, DeviceActivity::provisioning);
    EXPECT_EQ(fresh.mode, DeviceMode::scorekeeper);
    EXPECT_EQ(fresh.selectedRowIndex, std::nullopt);
    EXPECT_FALSE(fresh.hasReportedIn());
    // The list comes out cleaned and sorted: "2" is read as a number, 0 is dropped and the second
    // 3 is removed.
    EXPECT_EQ(fresh.assignedLanePairs, (QList<int>{2, 3}));
    EXPECT_EQ(fresh.assignedLanes, (QList<int>{1, 2}));

    // A key that is present but empty is kept as it is; the clock only fills in for an absent one.
    EXPECT_EQ(ClubDevice::fromJson({{"registeredAt", ""}}).registeredAt, QString());
    EXPECT_EQ(ClubDevice::fromJson({{"selectedRowIndex", "x"}}).selectedRowIndex, std::nullopt);
    // Row indexes start at 0, so 0 is a real selection while -1 and "x" mean no selection.
    EXPECT_EQ(ClubDevice::fromJson({{"selectedRowIndex", 0}}).selectedRowIndex, 0);
    EXPECT_TRUE(ClubDevice::fromJson({{"lastSeenAt", "2026-01-01T00:00:00.000"}}).hasReportedIn());
}

TEST(ClubModels, RoundTripsKeepEveryField)
{
    // Starting from empty() and setting values that differ from it makes a field lost in toJson
    // show up as a default after reading.
    BowlingClub club = BowlingClub::empty();
    club.name = "Pinewood";
    club.hoursOfOperation["Wednesday"] = DailyHours{"18:00", "23:30"};
    club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    club.tvDisplayPort = 8081;
    EXPECT_EQ(BowlingClub::fromJson(club.toJson()), club);

    // The unset last field has to come back unset, not as an empty string.
    const ClubSession session{"dev-1", "2026-03-05T19:04:09.120", std::nullopt};
    EXPECT_EQ(ClubSession::fromJson(session.toJson()), session);
    EXPECT_TRUE(ClubSession::fromJson(Json::object()).toJson()["hostDeviceId"].is_null());

    DeviceAccessConfig access;
    access.deviceId = "dev-2";
    access.mode = DeviceMode::scorekeeper;
    access.lanHostAddress = "192.0.2.5";
    access.assignedLanes = {3, 4};
    access.hostProofSeen = true;
    EXPECT_EQ(DeviceAccessConfig::fromJson(access.toJson()), access);

    ClubDevice device;
    device.id = "dev-2";
    device.registeredAt = "2026-03-05T19:04:09.120";
    device.lastSeenAt = "2026-03-05T19:05:00.000";
    device.activity = DeviceActivity::scoring;
    device.activeMatchId = "m-1";
    device.selectedTeamId = "t-1";
    device.selectedRowIndex = 2;
    device.appVersion = "1.0.0";
    const Json json = device.toJson();
    // The key count is fixed, so a field added to or removed from the JSON must be reflected here.
    EXPECT_EQ(json.size(), 14u);
    // Keys keep the order in which they were written. Sorted keys would put activity ahead of id.
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_EQ(ClubDevice::fromJson(json), device);
}
