// The store's session host, admin PIN and unlock, this device's record and
// the admin device's device commands, over the fakes and the fixed clock.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/storage_test_support.h"
#include "models/record_support.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const DateTime kStart = DateTime::local(2026, 3, 14, 19, 0);
const QString kStoreSessionDevicesOwnId = QStringLiteral("device-admin");

// Pairs and lanes are filled in separately and not checked against each other here. Pair n covers
// lanes 2n-1 and 2n, so a caller that passes pair 2 should also pass lanes 3 and 4. lastSeenAt and
// activity keep their defaults until the test sets them.
ClubDevice device(const QString& id, DeviceMode mode, QList<int> pairs = {1}, QList<int> lanes = {1, 2})
{
    ClubDevice d;
    d.id = id;
    d.name = id;
    d.mode = mode;
    d.assignedLanePairs = pairs;
    d.assignedLanes = lanes;
    d.registeredAt = encodeDate(kStart);
    return d;
}

// The owner is stored as given, spaces included, which lets a test seed an untidy id. The claim
// time is set with it, so a release has two fields to empty.
LeagueMatch ownedMatch(const QString& id, const QString& owner)
{
    LeagueMatch match;
    match.id = id;
    match.date = encodeDate(kStart);
    match.team1Id = QStringLiteral("t1");
    match.team2Id = QStringLiteral("t2");
    match.ownerDeviceId = owner;
    match.ownerClaimedAt = encodeDate(kStart);
    match.status = MatchStatus::inProgress;
    return match;
}

// A test fills extraDevices and matches first and then calls start(), which copies them into the
// snapshot; entries added afterwards don't reach the store.
class StoreSessionDevices : public ::testing::Test {
protected:
    void start(DeviceMode mode = DeviceMode::admin, LaneAssignmentMode laneMode = LaneAssignmentMode::lanePair)
    {
        AppSnapshot snapshot;
        snapshot.club.name = QStringLiteral("Lakeside Lanes");
        snapshot.club.laneAssignmentMode = laneMode;
        snapshot.hasCompletedWelcome = true;
        snapshot.deviceAccess.deviceId = kStoreSessionDevicesOwnId;
        snapshot.deviceAccess.mode = mode;
        for (const ClubDevice& d : extraDevices)
            snapshot.devices.insert({d.id, d});
        for (const LeagueMatch& m : matches)
            snapshot.matches.insert({m.id, m});
        // initialize() loads from the repository, so the snapshot has to be there before it runs.
        // The tests also count on the store seeing later advances of the fixture's clock through
        // the fakes.
        fakes.repository->stored = snapshot;
        fakes.clock = clock;
        store = fakes.makeStore();
        runTask(store->initialize());
        // Start-up saves on its own account, so the counts are emptied here. Without this, a check
        // for exactly one save would also count that one.
        fakes.repository->saves.clear();
        fakes.transport->publishedDevices.clear();
        fakes.transport->publishedMutations.clear();
    }

    TestClock clock{kStart};
    QList<ClubDevice> extraDevices;
    QList<LeagueMatch> matches;
    StoreFakes fakes;
    // Members are destroyed in reverse order, so the store, declared after the fakes, is gone
    // before the services it was built over.
    std::unique_ptr<AppStore> store;
};

} // namespace

TEST_F(StoreSessionDevices, WrongPinsLockForAMinuteOnTheOneClock)
{
    start();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(store->matchesAdminPin(QStringLiteral("0000")));
    EXPECT_TRUE(store->isPinLockedOut());
    EXPECT_EQ(store->pinErrorText(), QStringLiteral("Too many wrong PINs. Wait a minute, then try again."));
    clock.advanceSeconds(30);
    EXPECT_FALSE(store->matchesAdminPin(QStringLiteral("5827"))) << "even the right PIN while locked";
    // 30 and 31 make 61 seconds since the fifth wrong try, just past the minute. The refused try
    // at 30 seconds must not restart the minute, or the lock would last until 90 seconds.
    clock.advanceSeconds(31);
    EXPECT_FALSE(store->isPinLockedOut());
    EXPECT_EQ(store->pinErrorText(), QStringLiteral("PIN did not match."));
    EXPECT_TRUE(store->matchesAdminPin(QStringLiteral(" 5827 ")));
}

// unlockAdmin() answers whether the PIN is right, and separately opens the kiosk on a scorer
// tablet. On an admin device the answer is true, yet nothing is unlocked and no signal goes out,
// as canManageThisDevice() already holds there.
TEST_F(StoreSessionDevices, UnlockOpensOnlyAScorerTablet)
{
    start(DeviceMode::admin);
    QSignalSpy adminChanged(store.get(), &AppStore::changed);
    EXPECT_TRUE(store->unlockAdmin(QStringLiteral("5827")));
    EXPECT_FALSE(store->isKioskUnlocked());
    EXPECT_TRUE(store->canManageThisDevice());
    EXPECT_EQ(adminChanged.count(), 0);

    store.reset();
    start(DeviceMode::scorekeeper);
    EXPECT_FALSE(store->canManageThisDevice());
    EXPECT_FALSE(store->unlockAdmin(QStringLiteral("1234")));
    EXPECT_FALSE(store->isKioskUnlocked());
    // The spy starts after the wrong PIN, so the counts of 1 and 2 below belong to the successful
    // unlock and to the lock that follows.
    QSignalSpy changed(store.get(), &AppStore::changed);
    EXPECT_TRUE(store->unlockAdmin(QStringLiteral("5827")));
    EXPECT_TRUE(store->isKioskUnlocked());
    EXPECT_TRUE(store->canManageThisDevice());
    EXPECT_EQ(changed.count(), 1);
    store->lockToKiosk();
    EXPECT_FALSE(store->isKioskUnlocked());
    EXPECT_EQ(changed.count(), 2);
}

// The PIN is kept in the application settings and in the device access. Saving the access trims it
// and writes both, which is why usesDefaultAdminPin() turns false without a settings save.
TEST_F(StoreSessionDevices, DefaultPinWarningButNotForTheDemoClub)
{
    start();
    EXPECT_TRUE(store->usesDefaultAdminPin());
    DeviceAccessConfig access = store->deviceAccess();
    access.adminPin = QStringLiteral(" 9471 ");
    runTask(store->saveDeviceAccess(access));
    EXPECT_EQ(store->settings().adminPin, QStringLiteral("9471"));
    EXPECT_EQ(store->deviceAccess().adminPin, QStringLiteral("9471"));
    EXPECT_FALSE(store->usesDefaultAdminPin());

    // Two spaces trim to nothing, which here means no new PIN. settingsForSave() treats a blank
    // differently and puts in the default PIN.
    access.adminPin = QStringLiteral("  ");
    runTask(store->saveDeviceAccess(access));
    EXPECT_EQ(store->deviceAccess().adminPin, QStringLiteral("9471")) << "a blank PIN keeps the current one";
}

// Choosing the same host twice is a refresh, not a new claim: hostClaimedAt stays at 0 seconds
// while lastUpdatedAt moves to 90 seconds. Clearing empties the claim but leaves lastUpdatedAt
// set.
TEST_F(StoreSessionDevices, SessionHostSetRefreshAndClear)
{
    extraDevices = {device(QStringLiteral("tablet-1"), DeviceMode::scorekeeper)};
    start();
    EXPECT_EQ(store->sessionHostLabel(), QStringLiteral("Not selected"));
    runTask(store->setSessionHost(QStringLiteral("nobody")));
    EXPECT_FALSE(store->hasSessionHost());
    EXPECT_TRUE(fakes.transport->publishedMutations.isEmpty());

    runTask(store->setSessionHost(QStringLiteral("tablet-1")));
    const QString claimedAt = store->session().hostClaimedAt.value();
    clock.advanceSeconds(90);
    runTask(store->setSessionHost(QStringLiteral("tablet-1")));
    EXPECT_EQ(store->session().hostClaimedAt, claimedAt);
    EXPECT_EQ(store->session().lastUpdatedAt, encodeDate(kStart.addSeconds(90)));
    EXPECT_TRUE(store->hasActiveLiveSession());
    EXPECT_EQ(store->sessionHostLabel(), QStringLiteral("tablet-1"));
    EXPECT_EQ(store->sessionRoleLabelFor(*store->sessionHostDevice()), QStringLiteral("Session host"));
    EXPECT_FALSE(store->isCurrentDeviceSessionHost());

    runTask(store->clearSessionHost());
    EXPECT_FALSE(store->hasSessionHost());
    EXPECT_EQ(store->session().hostClaimedAt, std::nullopt);
    EXPECT_TRUE(store->session().lastUpdatedAt.has_value());

    const QList<SyncMutation>& sent = fakes.transport->publishedMutations;
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].action, QStringLiteral("set-host"));
    EXPECT_EQ(sent[1].action, QStringLiteral("refresh-host"));
    EXPECT_EQ(sent[2].action, QStringLiteral("clear-host"));
    // The record names the host that was dropped, because the session in its payload already
    // carries null there.
    EXPECT_EQ(sent[2].entityId, QStringLiteral("tablet-1"));
    EXPECT_EQ(sent[1].payload["hostDeviceId"], "tablet-1");
    EXPECT_EQ(sent[1].payload["session"]["hostClaimedAt"], claimedAt.toStdString());
    EXPECT_TRUE(sent[2].payload["session"]["hostDeviceId"].is_null());
}

// The interval runs from the last write, not from the last call: written at 0 seconds, skipped at
// 10 and 44, written again at 45. The skipped calls don't push the limit back, and exactly 45
// seconds is enough. A changed focus at 50 seconds doesn't wait.
TEST_F(StoreSessionDevices, OwnRecordIsRewrittenOnChangeAndEvery45Seconds)
{
    start();
    runTask(store->noteCurrentDeviceActivity(DeviceActivity::history, std::nullopt));
    ASSERT_EQ(fakes.transport->publishedDevices.size(), 1) << "a change is written at once";
    const QString firstActivityAt = store->currentDevice()->lastActivityAt.value();

    clock.advanceSeconds(10);
    runTask(store->noteCurrentDeviceActivity(DeviceActivity::history, std::nullopt));
    EXPECT_EQ(fakes.repository->saves.size(), 1);
    EXPECT_EQ(fakes.transport->publishedDevices.size(), 1) << "nothing new before 45 seconds";

    clock.advanceSeconds(34);
    runTask(store->noteCurrentDeviceActivity(DeviceActivity::history, std::nullopt));
    EXPECT_EQ(fakes.transport->publishedDevices.size(), 1) << "44 seconds after the write";

    clock.advanceSeconds(1);
    runTask(store->noteCurrentDeviceActivity(DeviceActivity::history, std::nullopt));
    ASSERT_EQ(fakes.transport->publishedDevices.size(), 2);
    const ClubDevice rewritten = fakes.transport->publishedDevices.last();
    EXPECT_EQ(rewritten.lastSeenAt, encodeDate(kStart.addSeconds(45)));
    // A rewrite for time alone moves lastSeenAt but keeps lastActivityAt, which marks when the
    // device last changed what it was doing.
    EXPECT_EQ(rewritten.lastActivityAt, firstActivityAt);

    clock.advanceSeconds(5);
    runTask(store->noteCurrentSelectedBowler(QStringLiteral(" match-1 "), 2, QStringLiteral("t1")));
    ASSERT_EQ(fakes.transport->publishedDevices.size(), 3);
    EXPECT_EQ(fakes.transport->publishedDevices.last().selectedRowIndex, 2);
    EXPECT_EQ(fakes.transport->publishedDevices.last().activeMatchId, QStringLiteral("match-1"));
    EXPECT_EQ(fakes.transport->publishedDevices.last().lastActivityAt, encodeDate(kStart.addSeconds(50)));
    // The team id is trimmed before comparing, so it equals the stored focus and nothing is
    // written.
    runTask(store->noteCurrentSelectedBowler(QStringLiteral("match-1"), 2, QStringLiteral("t1 ")));
    EXPECT_EQ(fakes.transport->publishedDevices.size(), 3) << "the same focus again";
}

// The two tablets seen 100 seconds ago are as recent as each other, so their activity puts scoring
// ahead of home. The planned device, which has no last-seen time, still comes before the tablet
// seen 20 minutes ago, and the store's own device leads the list.
TEST_F(StoreSessionDevices, DeviceListOrderCountsAndPresence)
{
    ClubDevice home = device(QStringLiteral("home"), DeviceMode::scorekeeper);
    home.activity = DeviceActivity::scorekeeperHome;
    home.lastSeenAt = encodeDate(kStart.addSeconds(-100));
    ClubDevice scoring = device(QStringLiteral("scoring"), DeviceMode::scorekeeper);
    scoring.activity = DeviceActivity::scoring;
    scoring.lastSeenAt = encodeDate(kStart.addSeconds(-100));
    ClubDevice old = device(QStringLiteral("old"), DeviceMode::scorekeeper);
    old.lastSeenAt = encodeDate(kStart.addSeconds(-20 * 60));
    ClubDevice planned = device(QStringLiteral("planned"), DeviceMode::admin);
    extraDevices = {old, home, planned, scoring};
    start();

    QStringList ids;
    for (const ClubDevice& d : store->devices())
        ids.append(d.id);
    EXPECT_EQ(ids, (QStringList{kStoreSessionDevicesOwnId, "scoring", "home", "planned", "old"}));
    // Three scorekeeper devices are seeded, online or not; the label adds the store's own device
    // to make 4 and leaves out the planned admin device.
    EXPECT_EQ(store->scorerTabletCount(), 3);
    EXPECT_EQ(store->deviceCountLabel(), QStringLiteral("Devices: 4")) << "the tablets and the admin device";
    EXPECT_EQ(store->onlineScorerTabletCount(), 2);
    EXPECT_EQ(store->otherAdminDevices().size(), 1);
    EXPECT_FALSE(store->startsScoringOnThisDevice()) << "tablets do the scoring";

    EXPECT_EQ(store->devicePresenceLabel(*store->currentDevice()), QStringLiteral("Online"));
    EXPECT_EQ(store->deviceLastSeenLabel(old), QStringLiteral("20m ago"));
}

TEST_F(StoreSessionDevices, RemovingAHostThatOwnsMatchesPublishesTheCleanUps)
{
    // The store's own id is seeded as a real device, so its refusal below is told apart from that
    // of an id that doesn't exist.
    extraDevices = {device(kStoreSessionDevicesOwnId, DeviceMode::admin),
                    device(QStringLiteral("tablet-1"), DeviceMode::scorekeeper)};
    matches = {ownedMatch(QStringLiteral("m1"), QStringLiteral("tablet-1")),
               ownedMatch(QStringLiteral("m2"), QStringLiteral(" tablet-1 ")),
               ownedMatch(QStringLiteral("m3"), kStoreSessionDevicesOwnId)};
    start();
    runTask(store->setSessionHost(QStringLiteral("tablet-1")));
    fakes.transport->publishedMutations.clear();

    runTask(store->removePlannedDevice(kStoreSessionDevicesOwnId));
    runTask(store->removePlannedDevice(QStringLiteral("unknown")));
    EXPECT_TRUE(fakes.transport->publishedMutations.isEmpty());

    runTask(store->removePlannedDevice(QStringLiteral("tablet-1")));
    EXPECT_FALSE(store->hasSessionHost());
    // The session returns to a fresh ClubSession, unlike after clearSessionHost(), which leaves
    // lastUpdatedAt set.
    EXPECT_EQ(store->session(), ClubSession{});
    EXPECT_EQ(store->matchRecords().at(QStringLiteral("m1")).ownerDeviceId, std::nullopt);
    // m2 was owned by the id with spaces around it, so owners are compared trimmed; otherwise its
    // claim would outlive the tablet.
    EXPECT_EQ(store->matchRecords().at(QStringLiteral("m2")).ownerClaimedAt, std::nullopt);
    EXPECT_EQ(store->matchRecords().at(QStringLiteral("m3")).ownerDeviceId, kStoreSessionDevicesOwnId);
    EXPECT_EQ(fakes.repository->stored->session, ClubSession{}) << "saved with the removal";

    QStringList sent;
    for (const SyncMutation& m : fakes.transport->publishedMutations)
        sent.append(m.scope + QLatin1Char(' ') + m.action + QLatin1Char(' ') + m.entityId.value_or(QString()));
    // The removal goes first, then the session, then one record for each released match. m3
    // belongs to the other device and sends nothing.
    EXPECT_EQ(sent, (QStringList{"device remove tablet-1", "session clear-host tablet-1", "match release-owner m1",
                                 "match release-owner m2"}));
    EXPECT_EQ(fakes.transport->publishedMutations[0].payload["deleted"], true);
    EXPECT_TRUE(fakes.transport->publishedMutations[2].payload["match"]["ownerDeviceId"].is_null());
}

// A removal builds several records, and they may go out only after the save has succeeded.
// Otherwise other devices would see a removal that this store's own data doesn't hold.
TEST_F(StoreSessionDevices, ARemovalWhoseSaveFailsSendsNoneOfItsCleanUps)
{
    extraDevices = {device(kStoreSessionDevicesOwnId, DeviceMode::admin),
                    device(QStringLiteral("tablet-1"), DeviceMode::scorekeeper)};
    matches = {ownedMatch(QStringLiteral("m1"), QStringLiteral("tablet-1"))};
    start();
    runTask(store->setSessionHost(QStringLiteral("tablet-1")));
    fakes.transport->publishedMutations.clear();
    // Set only now, because the host choice above has to be saved for the last check to find
    // tablet-1 in the stored session.
    fakes.repository->saveError = QStringLiteral("disk full");

    // A command passes its failed save to the caller as a StateError; start-up only logs one and
    // goes on.
    EXPECT_THROW(runTask(store->removePlannedDevice(QStringLiteral("tablet-1"))), StateError);
    // Neither the removal nor its clear-host and release-owner records went
    // out, and none waits to be sent later.
    EXPECT_TRUE(fakes.transport->publishedMutations.isEmpty());
    EXPECT_TRUE(store->unsentMutations().isEmpty());
    EXPECT_EQ(fakes.repository->stored->session.hostDeviceId, QStringLiteral("tablet-1")) << "nothing was saved";
}

// A single-lane club keeps one lane and derives the pair from it: of 9 and 3, lane 3 stays, and
// lanes 3-4 are pair 2.
TEST_F(StoreSessionDevices, SavingAccessInASingleLaneClubKeepsOneLane)
{
    start(DeviceMode::scorekeeper, LaneAssignmentMode::singleLane);
    // A scorekeeper tablet can't manage itself while locked, so it is unlocked first. The save
    // below locks it again.
    ASSERT_TRUE(store->unlockAdmin(QStringLiteral("5827")));
    DeviceAccessConfig access = store->deviceAccess();
    access.assignedLanes = {9, 3};
    access.scorekeeperName = QStringLiteral("  ");
    runTask(store->saveDeviceAccess(access, QStringLiteral(" by the bar ")));
    EXPECT_EQ(store->deviceAccess().assignedLanes, (QList<int>{3}));
    EXPECT_EQ(store->deviceAccess().assignedLanePairs, (QList<int>{2}));
    EXPECT_EQ(store->deviceAccess().scorekeeperName, QStringLiteral("Scorer Tablet"));
    EXPECT_FALSE(store->isKioskUnlocked());
    ASSERT_TRUE(store->currentDevice());
    EXPECT_EQ(store->currentDevice()->assignedLanes, (QList<int>{3}));
    EXPECT_EQ(store->currentDevice()->notes, QStringLiteral("by the bar"));
    EXPECT_EQ(store->assignedLaneScopeLabel(store->deviceAccess()), QStringLiteral("Lane 3"));
    ASSERT_EQ(fakes.transport->publishedMutations.size(), 1);
    const SyncMutation& sent = fakes.transport->publishedMutations[0];
    EXPECT_EQ(sent.action, QStringLiteral("update-access"));
    EXPECT_EQ(sent.payload["assignedLanes"], Json::array({3}));
    EXPECT_EQ(sent.payload["device"]["notes"], "by the bar");
}

// Here the pairs lead and the lanes follow. In a lane-pair club one pair is kept, so {2, 5}
// becomes pair 2 with lanes 3 and 4, though the caller gave no lanes.
TEST_F(StoreSessionDevices, PlannedDevicesAreAddedEditedAndShareLanes)
{
    start();
    const QString id = runTask(store->addPlannedDevice({2, 5}, {}, DeviceMode::scorekeeper, QStringLiteral(" Lane 3 "),
                                                       QStringLiteral(" near the door ")));
    const QString other =
        runTask(store->addPlannedDevice({2}, {}, DeviceMode::scorekeeper, QStringLiteral(""), QString()));
    const ClubDevice added = store->deviceRecords().at(id);
    EXPECT_EQ(added.name, QStringLiteral("Lane 3"));
    EXPECT_EQ(added.assignedLanePairs, (QList<int>{2}));
    EXPECT_EQ(added.assignedLanes, (QList<int>{3, 4}));
    EXPECT_EQ(added.notes, QStringLiteral("near the door"));
    EXPECT_EQ(store->deviceRecords().at(other).name, QStringLiteral("Unnamed Device"));
    EXPECT_EQ(store->deviceLaneOverlapNote(added), QStringLiteral("Shares lanes 3-4 with Unnamed Device"));
    EXPECT_EQ(store->deviceLaneScopeLabel(added), QStringLiteral("Pair 2 (3-4)"));

    ClubDevice edited = added;
    // A blank name keeps the old one in an update, whereas a new device without a name becomes
    // Unnamed Device.
    edited.name = QStringLiteral(" ");
    // Only the pair is changed; assignedLanes still says 3 and 4. The update works the lanes out
    // again from pair 3, giving 5 and 6.
    edited.assignedLanePairs = {3};
    runTask(store->updateManagedDevice(edited));
    EXPECT_EQ(store->deviceRecords().at(id).name, QStringLiteral("Lane 3"));
    EXPECT_EQ(store->deviceRecords().at(id).assignedLanes, (QList<int>{5, 6}));
    EXPECT_EQ(store->deviceLaneOverlapNote(store->deviceRecords().at(id)), std::nullopt);

    QStringList actions;
    for (const SyncMutation& m : fakes.transport->publishedMutations)
        actions.append(m.action);
    EXPECT_EQ(actions, (QStringList{"register", "register", "update"}));
    EXPECT_EQ(fakes.transport->publishedMutations[0].payload["mode"], "scorekeeper");
}
