// Pure device rules: presence windows and texts, the device list order, the
// admin PIN lockout, lane texts and shared lanes.
#include <gtest/gtest.h>

#include "models/record_support.h"
#include "state/admin_pin.h"
#include "state/device_presence.h"
#include "state/lane_labels.h"

using namespace velmora;

namespace {

// Every rule here takes the current time as an argument, so this fixed moment lets the tests check
// limits to the second.
const DateTime kDeviceRulesNow = DateTime::local(2026, 3, 14, 20, 0);

// A negative value puts the last check-in in the future, as when a tablet's clock runs ahead.
ClubDevice seenAgo(qint64 seconds, const QString& id = QStringLiteral("tablet-1"))
{
    ClubDevice device;
    device.id = id;
    device.name = id;
    device.lastSeenAt = encodeDate(kDeviceRulesNow.addSeconds(-seconds));
    return device;
}

ClubDevice tablet(const QString& name, QList<int> pairs, QList<int> lanes, DeviceMode mode = DeviceMode::scorekeeper)
{
    ClubDevice device;
    // The id is the name in lower case, so devices in one list need names that differ by more than
    // case.
    device.id = name.toLower();
    device.name = name;
    device.mode = mode;
    device.assignedLanePairs = pairs;
    device.assignedLanes = lanes;
    return device;
}

// The default of 12 lanes makes six pairs.
BowlingClub club(LaneAssignmentMode mode, int lanes = 12)
{
    BowlingClub c = BowlingClub::empty();
    c.laneAssignmentMode = mode;
    c.numberOfLanes = lanes;
    return c;
}

} // namespace

TEST(DevicePresence, WindowsWithAndWithoutTheTransportFlag)
{
    struct Case {
        qint64 age;
        std::optional<bool> flag;
        DevicePresenceStatus expected;
    };
    // Without a flag the age alone decides: online up to 120 seconds, stale from 121, still stale
    // at 900 and offline by 1200. A true flag keeps a device online at 600 seconds, where age
    // alone gives stale, but no longer at 901. A false flag means offline even one second after a
    // check-in.
    const Case cases[] = {
        {100, std::nullopt, DevicePresenceStatus::online}, {120, std::nullopt, DevicePresenceStatus::online},
        {121, std::nullopt, DevicePresenceStatus::stale},  {10 * 60, std::nullopt, DevicePresenceStatus::stale},
        {900, std::nullopt, DevicePresenceStatus::stale},  {20 * 60, std::nullopt, DevicePresenceStatus::offline},
        {10 * 60, true, DevicePresenceStatus::online},     {901, true, DevicePresenceStatus::offline},
        {1, false, DevicePresenceStatus::offline},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presence::presenceStatus(seenAgo(c.age), c.flag, kDeviceRulesNow), c.expected) << c.age << " s";

    ClubDevice never = seenAgo(0);
    // A blank or unreadable time counts as never seen. That comes before the transport flag: false
    // does not make the device offline, nor true online.
    never.lastSeenAt = QStringLiteral("  ");
    EXPECT_EQ(presence::presenceStatus(never, false, kDeviceRulesNow), DevicePresenceStatus::pendingSetup);
    never.lastSeenAt = QStringLiteral("not a date");
    EXPECT_EQ(presence::presenceStatus(never, true, kDeviceRulesNow), DevicePresenceStatus::pendingSetup);
}

TEST(DevicePresence, LastSeenTexts)
{
    // A time 30 seconds ahead must not give a negative age.
    EXPECT_EQ(presence::lastSeenLabel(seenAgo(-30), kDeviceRulesNow), QStringLiteral("Just now"));
    EXPECT_EQ(presence::lastSeenLabel(seenAgo(59), kDeviceRulesNow), QStringLiteral("Just now"));
    // Ages are counted in whole units: minutes from 60 seconds, hours up to 23, and from 24 hours
    // the date itself. 24 hours before 8 PM on March 14 is March 13, 8:00 PM.
    EXPECT_EQ(presence::lastSeenLabel(seenAgo(60), kDeviceRulesNow), QStringLiteral("1m ago"));
    EXPECT_EQ(presence::lastSeenLabel(seenAgo(59 * 60), kDeviceRulesNow), QStringLiteral("59m ago"));
    EXPECT_EQ(presence::lastSeenLabel(seenAgo(23 * 3600), kDeviceRulesNow), QStringLiteral("23h ago"));
    EXPECT_EQ(presence::lastSeenLabel(seenAgo(24 * 3600), kDeviceRulesNow), QStringLiteral("Mar 13, 2026 • 8:00 PM"));
    ClubDevice never;
    EXPECT_EQ(presence::lastSeenLabel(never, kDeviceRulesNow), QStringLiteral("Awaiting first check-in"));
    EXPECT_EQ(presence::presenceLabel(DevicePresenceStatus::pendingSetup), QStringLiteral("Pending setup"));
    EXPECT_EQ(presence::presenceLabel(DevicePresenceStatus::stale), QStringLiteral("Stale"));
}

TEST(DevicePresence, OrderOwnFirstThenPresenceActivityAndName)
{
    auto make = [](const QString& name, DevicePresenceStatus status, DeviceActivity activity) {
        ClubDevice device;
        device.id = name;
        device.name = name;
        device.activity = activity;
        // The ordering gets each status from a callback, so the wanted status travels in the notes
        // field and is read back from there.
        device.notes = enumName(status);
        return device;
    };
    const QList<ClubDevice> devices = {
        make(QStringLiteral("offline"), DevicePresenceStatus::offline, DeviceActivity::scoring),
        make(QStringLiteral("home"), DevicePresenceStatus::online, DeviceActivity::scorekeeperHome),
        make(QStringLiteral("pending"), DevicePresenceStatus::pendingSetup, DeviceActivity::scoring),
        make(QStringLiteral("beta"), DevicePresenceStatus::online, DeviceActivity::scoring),
        make(QStringLiteral("Alpha"), DevicePresenceStatus::online, DeviceActivity::scoring),
        make(QStringLiteral("stale"), DevicePresenceStatus::stale, DeviceActivity::provisioning),
        make(QStringLiteral("me"), DevicePresenceStatus::offline, DeviceActivity::welcome),
    };
    const QList<ClubDevice> ordered =
        presence::orderedDevices(devices, QStringLiteral("me"), [](const ClubDevice& device) {
            // The dereference holds because make() wrote every one of these notes with enumName.
            return *enumFromName<DevicePresenceStatus>(device.notes);
        });
    QStringList names;
    for (const ClubDevice& device : ordered)
        names.append(device.name);
    // "me" leads although it is offline. The online devices follow, scoring before home, with
    // Alpha before beta by name. Then come stale, pending and offline; stale precedes pending
    // although pending is scoring, so presence outweighs activity.
    EXPECT_EQ(names, (QStringList{"me", "Alpha", "beta", "home", "stale", "pending", "offline"}));
}

TEST(AdminPinLockout, FiveMissesLockForAMinuteAndTheRightPinResetsTheCount)
{
    const QString adminPin = QStringLiteral("5827");
    pin::PinAttempts attempts;
    // Four misses stay one short of the limit, so the next try is still judged on its PIN.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(pin::checkAdminPin(attempts, QStringLiteral("0000"), adminPin, kDeviceRulesNow));
    // Spaces around the typed PIN are ignored, and success clears the four misses. Without that
    // reset, the first miss of the next loop would already be the fifth.
    EXPECT_TRUE(pin::checkAdminPin(attempts, QStringLiteral(" 5827 "), adminPin, kDeviceRulesNow));
    EXPECT_EQ(attempts.failedAttempts, 0);

    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(pin::checkAdminPin(attempts, QStringLiteral("1111"), adminPin, kDeviceRulesNow));
    // The minute runs from the fifth miss: still locked at 59 seconds, open again at 60.
    EXPECT_TRUE(pin::isLockedOut(attempts, kDeviceRulesNow.addSeconds(59)));
    // During the lockout even the right PIN is refused.
    EXPECT_FALSE(pin::checkAdminPin(attempts, adminPin, adminPin, kDeviceRulesNow.addSeconds(30)));
    EXPECT_EQ(attempts.failedAttempts, 0) << "a locked-out try is not counted";
    EXPECT_FALSE(pin::isLockedOut(attempts, kDeviceRulesNow.addSeconds(60)));
    EXPECT_TRUE(pin::checkAdminPin(attempts, adminPin, adminPin, kDeviceRulesNow.addSeconds(61)));
}

TEST(AdminPinLockout, ExactCaseSensitiveComparison)
{
    EXPECT_TRUE(pin::pinEquals(QStringLiteral("Ab12"), QStringLiteral("Ab12")));
    // Case matters, and a shorter PIN never matches as a prefix, nor does an empty one.
    EXPECT_FALSE(pin::pinEquals(QStringLiteral("ab12"), QStringLiteral("Ab12")));
    EXPECT_FALSE(pin::pinEquals(QStringLiteral("Ab1"), QStringLiteral("Ab12")));
    EXPECT_FALSE(pin::pinEquals(QString(), QStringLiteral("Ab12")));
}

TEST(LaneLabels, LaneNumbers)
{
    struct Case {
        QList<int> lanes;
        const char* expected;
    };
    // The dash is for exactly two neighbouring lanes in rising order. Three in a row are listed
    // one by one, and 4, 3 keeps the order given, as the label does not sort.
    const Case cases[] = {
        {{3}, "lane 3"},        {{3, 4}, "lanes 3-4"},        {{3, 5}, "lanes 3, 5"},
        {{4, 3}, "lanes 4, 3"}, {{3, 4, 5}, "lanes 3, 4, 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lanes::laneNumbersLabel(c.lanes), QString::fromUtf8(c.expected));
}

TEST(LaneLabels, DeviceScopes)
{
    // Pair n covers lanes 2n-1 and 2n, so 7 lanes hold three full pairs; pair 4 would need lane 8.
    const BowlingClub pairs = club(LaneAssignmentMode::lanePair, 7);
    const BowlingClub single = club(LaneAssignmentMode::singleLane, 12);
    struct Case {
        // Held by reference, so the clubs above must outlive the table.
        const BowlingClub& club;
        ClubDevice device;
        const char* expected;
    };
    // Pairs 3, 2, 2, 4 come out as 2 and 3: sorted, the repeat dropped, and pair 4 left out for
    // lack of lanes. Lanes 9, 3, 3, 40 become 3 and 9 in the same way. When nothing usable
    // remains, the label falls back to the first pair or lane, while admin devices get the whole
    // club whatever their lists say.
    const Case cases[] = {
        {pairs, tablet("T", {2}, {}), "Pair 2 (3-4)"},
        {pairs, tablet("T", {3, 2, 2, 4}, {}), "Pair 2 (3-4), Pair 3 (5-6)"},
        {pairs, tablet("T", {}, {}), "Pair 1 (1-2)"},
        {pairs, tablet("A", {}, {}, DeviceMode::admin), "All configured lane pairs"},
        {single, tablet("A", {}, {}, DeviceMode::admin), "All configured lanes"},
        {single, tablet("T", {}, {5}), "Lane 5"},
        {single, tablet("T", {}, {9, 3, 3, 40}), "Lanes 3, 9"},
        {single, tablet("T", {}, {40}), "Lane 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lanes::deviceLaneScopeLabel(c.club, c.device), QString::fromUtf8(c.expected));
}

TEST(LaneLabels, SharedLanesAndOverlapNotes)
{
    const BowlingClub single = club(LaneAssignmentMode::singleLane);
    const QList<ClubDevice> singles = {tablet("Lane Three", {2}, {3}), tablet("Lane Four", {2}, {4})};
    // In single-lane mode the lanes are compared, not the pairs: both tablets list pair 2, but
    // lanes 3 and 4 differ.
    EXPECT_EQ(lanes::deviceLaneOverlapNote(single, singles, singles[0]), std::nullopt)
        << "two lanes of one pair are not shared";

    const BowlingClub pairs = club(LaneAssignmentMode::lanePair);
    const QList<ClubDevice> devices = {tablet("zeta", {2}, {3, 4}), tablet("Beta", {2}, {3, 4}),
                                       tablet("Admin", {2}, {3, 4}, DeviceMode::admin), tablet("alpha", {3}, {5, 6})};
    // Only Beta is named: the admin device has the same lanes but does not count as a scorer, and
    // alpha is on pair 3.
    EXPECT_EQ(lanes::deviceLaneOverlapNote(pairs, devices, devices[0]), QStringLiteral("Shares lanes 3-4 with Beta"));
    // The id "none" matches no device here, so all three scorers on pairs 2 and 3 come back.
    const QList<lanes::SharedLanes> sharing =
        lanes::scorerDevicesSharingLanes(pairs, devices, QStringLiteral("none"), {2, 3}, {});
    ASSERT_EQ(sharing.size(), 3);
    // Sorted by name without regard to case; a plain comparison would put "Beta" before "alpha".
    EXPECT_EQ(sharing[0].device.name, QStringLiteral("alpha"));
    EXPECT_EQ(sharing[0].lanes, (QList<int>{5, 6}));
    EXPECT_EQ(sharing[1].device.name, QStringLiteral("Beta"));
    EXPECT_EQ(sharing[2].device.name, QStringLiteral("zeta"));
    // An admin device gets no note of its own, even though two tablets share its pair.
    EXPECT_EQ(lanes::deviceLaneOverlapNote(pairs, devices, devices[2]), std::nullopt) << "admin devices";
}
