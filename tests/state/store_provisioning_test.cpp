// Provisioning packages and the setup message: the rules as tables, then an
// admin store and a tablet store in one process over the fakes.
#include <gtest/gtest.h>

#include "data/storage_test_support.h"
#include "models/record_support.h"
#include "state/provisioning_rules.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Kept fixed because the club id decides whether a later setup is for the same club.
const QString kStoreProvisioningClubId = QStringLiteral("club-lakeside");
const QString kAdminId = QStringLiteral("device-admin");

// With the default of 12 lanes there are six lane pairs. Pair n stands for lanes 2n-1 and 2n, so
// pair 4 is lanes 7 and 8 and the last valid pair is 6.
BowlingClub lakeside(int lanes = 12)
{
    BowlingClub club = BowlingClub::empty();
    club.id = kStoreProvisioningClubId;
    club.name = QStringLiteral("Lakeside Lanes");
    club.numberOfLanes = lanes;
    return club;
}

// Stores pairs and lanes just as given, without checking them against each other or the club, so
// tests can also build records that need correcting.
ClubDevice plannedTablet(const QString& id, QList<int> pairs, QList<int> lanes)
{
    ClubDevice d;
    d.id = id;
    d.name = QStringLiteral("Lanes tablet");
    d.mode = DeviceMode::scorekeeper;
    d.assignedLanePairs = std::move(pairs);
    d.assignedLanes = std::move(lanes);
    d.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
    return d;
}

} // namespace

// The access settings are put together from three sources: id, name, mode and lanes from the
// device, the display port from the club, and the PIN and host address from the arguments.
TEST(ProvisioningRules, ProvisionedAccessTakesTheDeviceTheClubAndTheAdminPin)
{
    BowlingClub club = lakeside(12);
    club.tvDisplayPort = 9191;
    // Pair 9 would be lanes 17 and 18, beyond the club's 12, and is dropped. Pair 4 stays, and as
    // no lanes are given they are derived from it as 7 and 8.
    const ClubDevice device = plannedTablet(QStringLiteral("device-t"), {9, 4}, {});
    struct Case {
        QString pin;
        std::optional<QString> host;
        QString expectedPin;
        std::optional<QString> expectedHost;
    };
    // PIN and host are trimmed first and judged afterwards, so text made of spaces counts as
    // missing. A missing PIN becomes the default one, while a missing host stays absent.
    for (const Case& c : QList<Case>{
             {QStringLiteral(" 2468 "), QStringLiteral(" 10.0.0.5 "), QStringLiteral("2468"),
              QStringLiteral("10.0.0.5")},
             {QStringLiteral("  "), QStringLiteral("   "), DeviceAccessConfig::defaultAdminPin(), std::nullopt},
             {QString(), std::nullopt, DeviceAccessConfig::defaultAdminPin(), std::nullopt},
         }) {
        const DeviceAccessConfig access = provisioning::provisionedDeviceAccessFor(club, device, c.pin, c.host);
        EXPECT_EQ(access.adminPin, c.expectedPin);
        EXPECT_EQ(access.lanHostAddress, c.expectedHost);
        EXPECT_EQ(access.deviceId, QStringLiteral("device-t"));
        EXPECT_EQ(access.mode, DeviceMode::scorekeeper);
        EXPECT_EQ(access.scorekeeperName, QStringLiteral("Lanes tablet"));
        EXPECT_EQ(access.assignedLanePairs, QList<int>{4});
        EXPECT_EQ(access.assignedLanes, (QList<int>{7, 8}));
        EXPECT_EQ(access.tvDisplayPort, 9191);
        // A freshly provisioned device has not yet seen any proof from a host, so the flag starts
        // out false.
        EXPECT_FALSE(access.hostProofSeen);
    }
}

// Reading is lenient per entry and strict per shape. From the lane list, "3" and 4 are kept, while
// 0, "x", 5.5 and -2 are skipped. Pairs given as a bare string instead of a list count as none.
TEST(ProvisioningRules, DeviceScopesReadWholeNumbersAboveZeroOnly)
{
    Json setup = Json::parse(R"({"deviceScopes": {
        "t1": {"name": "  Lane 3  ", "assignedLanes": ["3", 0, "x", 5.5, -2, 4], "assignedLanePairs": "2"},
        "t2": {"assignedLanePairs": [2]},
        "t3": "not an object"}})");
    EXPECT_EQ(provisioning::deviceScopeFor(setup, QStringLiteral("t1")),
              (provisioning::DeviceScope{QStringLiteral("Lane 3"), {}, {3, 4}}));
    EXPECT_EQ(provisioning::deviceScopeFor(setup, QStringLiteral("t2")),
              (provisioning::DeviceScope{QString(), {2}, {}}));
    // No scope at all is told apart from an empty one: a value that is not an object, an unknown
    // device and a message without scopes all give nullopt.
    EXPECT_EQ(provisioning::deviceScopeFor(setup, QStringLiteral("t3")), std::nullopt);
    EXPECT_EQ(provisioning::deviceScopeFor(setup, QStringLiteral("t4")), std::nullopt);
    EXPECT_EQ(provisioning::deviceScopeFor(Json::object(), QStringLiteral("t1")), std::nullopt);

    // Each field is merged on its own. The scope brings pair 2 but neither name nor lanes, so the
    // old name and lanes 1 and 2 stay beside the new pair; nothing is derived from the pair at
    // this step.
    DeviceAccessConfig access;
    access.scorekeeperName = QStringLiteral("Old");
    access.assignedLanePairs = {1};
    access.assignedLanes = {1, 2};
    const DeviceAccessConfig kept = provisioning::withDeviceScope(access, {QString(), {2}, {}});
    EXPECT_EQ(kept.scorekeeperName, QStringLiteral("Old")) << "a blank name keeps the old one";
    EXPECT_EQ(kept.assignedLanePairs, QList<int>{2});
    EXPECT_EQ(kept.assignedLanes, (QList<int>{1, 2})) << "an empty list keeps the old one";
}

// Each count picks its own word form. Just 1 takes the singular, so 0 reads as "0 leagues".
TEST(ProvisioningRules, SyncNowTextCountsInSingularAndPlural)
{
    EXPECT_EQ(provisioning::syncNowResultText(2, 1, 0), QStringLiteral("Synced: 2 leagues, 1 bowler, 0 live matches."));
    EXPECT_EQ(provisioning::syncNowResultText(1, 1, 1), QStringLiteral("Synced: 1 league, 1 bowler, 1 live match."));
    EXPECT_EQ(provisioning::syncNowResultText(0, 12, 3),
              QStringLiteral("Synced: 0 leagues, 12 bowlers, 3 live matches."));
}

// The live snapshot is filled with things that must stay behind, such as devices, a match, the
// admin's own access and the ad folder, next to a league that must go along.
TEST(ProvisioningRules, SetupMessageCarriesTheSetUpButNoDevicesMatchesOwnAccessOrAds)
{
    AppSnapshot live;
    live.club = lakeside();
    live.nextGeneratedId = 40;
    live.deviceAccess.deviceId = kAdminId;
    live.deviceAccess.scorekeeperName = QStringLiteral("Front desk");
    live.tvAdSettings.enabled = true;
    live.tvAdSettings.folderPath = QStringLiteral("/home/admin/ads");
    // t2 is inserted before the admin device although it sorts after it, which makes the order of
    // the scopes below visible.
    live.devices.insert({QStringLiteral("t2"), plannedTablet(QStringLiteral("t2"), {2}, {3, 4})});
    live.devices.insert({kAdminId, plannedTablet(kAdminId, {1}, {1, 2})});
    LeagueMatch match;
    match.id = QStringLiteral("m1");
    live.matches.insert({match.id, match});
    League league;
    league.id = QStringLiteral("league-1");
    live.leagues.insert({league.id, league});

    const Json setup = provisioning::setupSyncJson(live, QStringLiteral("2468"));
    // Compares the keys as JSON text, which pins their order as well as their names and shows that
    // there is no fourth key.
    EXPECT_EQ(jsonQString(Json::array({"snapshot", "adminPin", "deviceScopes"})), jsonQString([&] {
                  Json keys = Json::array();
                  for (const auto& [key, value] : setup.items())
                      keys.push_back(key);
                  return keys;
              }()));
    const AppSnapshot snapshot = AppSnapshot::fromJson(setup["snapshot"]);
    // The live snapshot above does not set this flag, so the message itself marks the welcome as
    // done for the receiver.
    EXPECT_TRUE(snapshot.hasCompletedWelcome);
    // The id counter goes along with the records.
    EXPECT_EQ(snapshot.nextGeneratedId, 40);
    EXPECT_EQ(snapshot.deviceAccess, DeviceAccessConfig::defaults());
    EXPECT_TRUE(snapshot.devices.empty());
    EXPECT_TRUE(snapshot.matches.empty());
    EXPECT_EQ(snapshot.tvAdSettings, TvAdSettings::defaults());
    EXPECT_EQ(snapshot.leagues.size(), 1u);
    EXPECT_EQ(setup["adminPin"], Json("2468"));
    // Compared as text, so the order counts: scopes follow the order in which devices were added,
    // and fields stand as name, pairs, lanes. The lanes travel here because the snapshot's device
    // list is empty. The admin device has an entry too.
    EXPECT_EQ(
        jsonQString(setup["deviceScopes"]),
        QStringLiteral(R"({"t2":{"name":"Lanes tablet","assignedLanePairs":[2],"assignedLanes":[3,4]},)"
                       R"("device-admin":{"name":"Lanes tablet","assignedLanePairs":[1],"assignedLanes":[1,2]}})"));
}

namespace {

// An admin device with a named club and a tablet with nothing on it, each
// over its own fakes.
class Provisioning : public ::testing::Test {
protected:
    // Both stores load what their fake repository holds, so the snapshots are stored before
    // initialize() runs. The admin gets recognisable values, such as PIN 2468 and port 9555, for
    // the tests to find again on the tablet.
    void SetUp() override
    {
        AppSnapshot admin;
        admin.club = lakeside();
        admin.hasCompletedWelcome = true;
        admin.applicationSettings.adminPin = QStringLiteral("2468");
        admin.applicationSettings.syncPort = 9555;
        admin.deviceAccess.deviceId = kAdminId;
        admin.tvAdSettings.enabled = true;
        admin.tvAdSettings.folderPath = QStringLiteral("/home/admin/ads");
        League league;
        league.id = QStringLiteral("league-1");
        league.name = QStringLiteral("Tuesday Night");
        admin.leagues.insert({league.id, league});
        Player bowler;
        bowler.id = QStringLiteral("P0001");
        bowler.firstName = QStringLiteral("Ada");
        bowler.lastName = QStringLiteral("Pinn");
        admin.players.insert({bowler.id, bowler});
        adminFakes.repository->stored = admin;
        adminFakes.clock = clock;
        adminStore = adminFakes.makeStore();
        runTask(adminStore->initialize());

        AppSnapshot tablet;
        // The tablet begins with an id of its own, which lets a test see that the import replaces
        // it by the planned one.
        tablet.deviceAccess.deviceId = QStringLiteral("device-tablet-own");
        // Switched on so that a test can see the tablet's own ad settings disappear.
        tablet.tvAdSettings.enabled = true;
        tabletFakes.repository->stored = tablet;
        tabletFakes.clock = clock;
        tabletStore = tabletFakes.makeStore();
        runTask(tabletStore->initialize());
        // Starting up may already have used the transport. Clearing these notes makes the tests
        // count just what their own steps cause.
        tabletFakes.transport->restarts = 0;
        tabletFakes.transport->republished.clear();
    }

    // Plans a tablet on the admin's side and returns the new device id. The tablet store learns
    // nothing of it until it imports a package.
    QString plan(QList<int> pairs, QList<int> lanes)
    {
        return runTask(adminStore->addPlannedDevice(pairs, lanes, DeviceMode::scorekeeper,
                                                    QStringLiteral("Lanes tablet"), QString()));
    }

    // The stores are declared after the clock and the fakes and are therefore destroyed before
    // them.
    TestClock clock{DateTime::local(2026, 3, 14, 19, 0)};
    StoreFakes adminFakes;
    StoreFakes tabletFakes;
    std::unique_ptr<AppStore> adminStore;
    std::unique_ptr<AppStore> tabletStore;
};

} // namespace

// The whole path: the admin plans a device, packs it as text, and the tablet imports that text.
// After it the tablet is the planned device, with the club's records, its own lanes and the
// admin's PIN.
TEST_F(Provisioning, ATabletImportsThePackageAndHasTheClubItsLanesAndThePin)
{
    const QString tabletId = plan({3}, {5, 6});
    const QString text = runTask(adminStore->buildProvisioningPackage(tabletId));
    const DeviceProvisioningPackage package = DeviceProvisioningPackage::decode(text);
    EXPECT_EQ(package.clubId, kStoreProvisioningClubId);
    EXPECT_EQ(package.deviceAccess.adminPin, QStringLiteral("2468"));
    // The package carries a secret for this one device; the checks further down compare both sides
    // with it.
    ASSERT_TRUE(package.provisioningSecret);
    EXPECT_EQ(AppSnapshot::fromJson(package.snapshot).tvAdSettings, TvAdSettings::defaults())
        << "the admin's ad folder never travels";

    // The address is given with spaces and must be stored trimmed.
    const ClubDevice own = runTask(tabletStore->importProvisioningPackage(text, QStringLiteral(" 127.0.0.1 ")));
    EXPECT_EQ(own.id, tabletId);
    EXPECT_EQ(tabletStore->club().name, QStringLiteral("Lakeside Lanes"));
    EXPECT_EQ(tabletStore->leagueRecords().size(), 1u);
    EXPECT_EQ(tabletStore->deviceAccess().deviceId, tabletId);
    EXPECT_EQ(tabletStore->deviceAccess().mode, DeviceMode::scorekeeper);
    EXPECT_EQ(tabletStore->deviceAccess().assignedLanePairs, QList<int>{3});
    EXPECT_EQ(tabletStore->deviceAccess().assignedLanes, (QList<int>{5, 6}));
    EXPECT_EQ(tabletStore->deviceAccess().lanHostAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(tabletStore->settings().syncPort, 9555);
    EXPECT_TRUE(tabletStore->matchesAdminPin(QStringLiteral("2468")));
    EXPECT_TRUE(tabletStore->hasCompletedWelcome());
    EXPECT_EQ(tabletStore->currentActivity(), DeviceActivity::scorekeeperHome);
    EXPECT_EQ(tabletStore->tvAdSettings(), TvAdSettings::defaults()) << "the tablet's own ads are gone";
    // The installing flag has to be lowered again at the end, because remote changes are dropped
    // for as long as it is up.
    EXPECT_FALSE(tabletStore->isInstallingSnapshot());
    // The other checks read the store's memory; this one looks at what was written to the
    // repository.
    EXPECT_EQ(tabletFakes.repository->stored->deviceAccess.deviceId, tabletId) << "saved";
    EXPECT_EQ(tabletFakes.outbox->clears, 1) << "the import empties the outbox";
    EXPECT_EQ(tabletFakes.transport->restarts, 1) << "another club: the link is rebuilt";
    // The new state is also published once over the link.
    EXPECT_EQ(tabletFakes.transport->republished.size(), 1);

    // Both sides hold the same secret: the tablet as its own, the admin as
    // the tablet's paired secret.
    const std::optional<QString> own1 = runTask(tabletFakes.transport->binding->currentProvisioningSecret());
    EXPECT_EQ(own1, package.provisioningSecret);
    EXPECT_EQ(runTask(adminFakes.transport->binding->lookupPairedDeviceSecret(tabletId)), package.provisioningSecret);

    // A second package voids the first secret.
    const DeviceProvisioningPackage second =
        DeviceProvisioningPackage::decode(runTask(adminStore->buildProvisioningPackage(tabletId)));
    // The admin holds one secret per device, and the newest package decides which. This second
    // text is not imported, so the tablet is not given the new secret here.
    EXPECT_NE(second.provisioningSecret, package.provisioningSecret);
    EXPECT_EQ(runTask(adminFakes.transport->binding->lookupPairedDeviceSecret(tabletId)), second.provisioningSecret);
}

// Packaging corrects the lanes in the copy that travels and leaves the admin's own record alone.
// It refuses an unknown device and a store without a configured club.
TEST_F(Provisioning, PackagesCarryNormalisedLanesAndRefuseWhatCannotBePackaged)
{
    const QString tabletId = plan({1}, {1, 2});
    // A record whose lanes lie outside the club, as an older version wrote it.
    ClubDevice stale = adminStore->deviceRecords().at(tabletId);
    // Pair 30 is lanes 59 and 60, far outside a club of 12 lanes.
    stale.assignedLanePairs = {30};
    stale.assignedLanes = {59, 60};
    // Installs the record through a whole snapshot, so the usual device update does not get to
    // correct it. Taking the current state as the base leaves everything else unchanged.
    AppStoreTestAccess::applySnapshot(*adminStore, [&] {
        AppSnapshot s = AppStoreTestAccess::buildSnapshot(*adminStore);
        s.devices.insert_or_assign(tabletId, stale);
        return s;
    }());
    const DeviceProvisioningPackage package =
        DeviceProvisioningPackage::decode(runTask(adminStore->buildProvisioningPackage(tabletId)));
    // Nothing of pair 30 lies within the club, so the package falls back to pair 1 with lanes 1
    // and 2 rather than going out with no lanes.
    EXPECT_EQ(package.targetDevice.assignedLanePairs, QList<int>{1});
    EXPECT_EQ(package.targetDevice.assignedLanes, (QList<int>{1, 2}));
    const AppSnapshot inside = AppSnapshot::fromJson(package.snapshot);
    // The device appears twice in a package, as the target and inside the snapshot, and both
    // copies have to agree.
    EXPECT_EQ(inside.devices.at(tabletId).assignedLanePairs, QList<int>{1});
    // The snapshot inside already speaks as the tablet: its access settings name the target
    // device, not the admin.
    EXPECT_EQ(inside.deviceAccess.deviceId, tabletId);
    EXPECT_EQ(adminStore->deviceRecords().at(tabletId).assignedLanePairs, QList<int>{30})
        << "the admin keeps its record";

    // Written with try and catch because the message is checked as well as the type. FAIL leaves
    // the test if nothing is thrown.
    try {
        runTask(adminStore->buildProvisioningPackage(QStringLiteral("device-unknown")));
        FAIL() << "no refusal";
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Invalid argument (deviceId): Device not found."));
    }
    try {
        // The tablet store has no club name yet, so it is refused even for its own device id.
        runTask(tabletStore->buildProvisioningPackage(QStringLiteral("device-tablet-own")));
        FAIL() << "no refusal";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Configure the bowling club before packaging another device."));
    }
}

TEST_F(Provisioning, ImportRefusesBadTextBeforeAnythingChangesAndRaisesTheSchema)
{
    // Three kinds of bad text: blank, valid JSON that is not an object, and text that is not JSON.
    // They are all reported as the same exception type.
    for (const QString& bad : {QStringLiteral("   "), QStringLiteral("[1,2]"), QStringLiteral("{nope")})
        EXPECT_THROW(runTask(tabletStore->importProvisioningPackage(bad, std::nullopt)), FormatException);
    // The import empties the outbox, so a refused text must be noticed before that step; zero
    // clears shows that it was.
    EXPECT_EQ(tabletStore->club().name, QString());
    EXPECT_EQ(tabletFakes.outbox->clears, 0);

    const QString tabletId = plan({2}, {3, 4});
    // The package is edited as JSON to look like one from an older schema.
    Json package = Json::parse(runTask(adminStore->buildProvisioningPackage(tabletId)).toStdString());
    package["snapshot"]["schemaVersion"] = 12;
    runTask(tabletStore->importProvisioningPackage(jsonQString(package), std::nullopt));
    // The older version 12 is accepted and saved as 13, so the stored state does not keep the
    // package's number.
    EXPECT_EQ(tabletFakes.repository->stored->schemaVersion, 13);
    EXPECT_EQ(tabletStore->deviceAccess().lanHostAddress, std::nullopt) << "found by its broadcasts";
}

// Whether the link is rebuilt depends on a change of network, not on the import as such. The
// second package has a new secret, yet club and address are the same, so the running link stays.
TEST_F(Provisioning, ReimportIntoTheSameNetworkKeepsTheLinkButRepublishes)
{
    const QString tabletId = plan({2}, {3, 4});
    runTask(tabletStore->importProvisioningPackage(runTask(adminStore->buildProvisioningPackage(tabletId)),
                                                   QStringLiteral("127.0.0.1")));
    // The first import did rebuild the link, so the counts are cleared before the one under test.
    tabletFakes.transport->restarts = 0;
    tabletFakes.transport->republished.clear();
    runTask(tabletStore->importProvisioningPackage(runTask(adminStore->buildProvisioningPackage(tabletId)),
                                                   QStringLiteral("127.0.0.1")));
    EXPECT_EQ(tabletFakes.transport->restarts, 0);
    EXPECT_EQ(tabletFakes.transport->republished.size(), 1);
}

// While a snapshot is being installed, the store must ignore what peers send; otherwise a remote
// session could be mixed into the state that is just being replaced.
TEST_F(Provisioning, RemoteChangesArrivingDuringTheImportAreDropped)
{
    const QString tabletId = plan({2}, {3, 4});
    const QString text = runTask(adminStore->buildProvisioningPackage(tabletId));
    // The save of the import is where a remote change can slip in.
    bool sawInstalling = false;
    QObject::connect(tabletStore.get(), &AppStore::changed, tabletStore.get(), [&] {
        // Acts at the first change signal during the installation. The flag is set before
        // applySession runs, so a signal sent from within that call does not start it again.
        if (!tabletStore->isInstallingSnapshot() || sawInstalling)
            return;
        sawInstalling = true;
        ClubSession session;
        session.hostDeviceId = kAdminId;
        runTask(tabletFakes.transport->binding->applySession(session));
    });
    runTask(tabletStore->importProvisioningPackage(text, std::nullopt));
    // Without this check the test could pass merely because no signal came during the installation
    // and nothing was sent.
    EXPECT_TRUE(sawInstalling);
    EXPECT_EQ(tabletStore->session().hostDeviceId, std::nullopt);
}

// A setup message updates a tablet that already belongs to the club. Club data and PIN are taken
// over, while lanes and name come from the scope under the tablet's own id.
TEST_F(Provisioning, SetupOfTheSameClubReplacesTheSetUpAndTakesThisTabletsScope)
{
    const QString tabletId = plan({2}, {3, 4});
    // The import comes first because it gives the tablet the club id that a setup is checked
    // against.
    runTask(
        tabletStore->importProvisioningPackage(runTask(adminStore->buildProvisioningPackage(tabletId)), std::nullopt));
    // The admin renames the club, adds a league, moves the tablet and
    // changes the PIN.
    BowlingClub club = adminStore->club();
    club.name = QStringLiteral("Lakeside Bowl");
    runTask(adminStore->saveClub(club));
    ApplicationSettings settings = adminStore->settings();
    settings.adminPin = QStringLiteral("1357");
    runTask(adminStore->saveApplicationSettings(settings));
    // Works on a copy of the record; the store changes when updatePlannedDevice runs. Pair 5 is
    // lanes 9 and 10.
    ClubDevice moved = adminStore->deviceRecords().at(tabletId);
    moved.assignedLanePairs = {5};
    moved.assignedLanes = {9, 10};
    moved.name = QStringLiteral("Lanes 9-10");
    runTask(adminStore->updatePlannedDevice(moved));

    const Json setup = adminFakes.transport->binding->buildSetupSyncJson();
    ClubTransportBinding* tablet = tabletFakes.transport->binding;
    // Called directly on the tablet's binding, as the transport would do when a message arrives.
    runTask(tablet->applySetup(setup));
    EXPECT_EQ(tabletStore->club().name, QStringLiteral("Lakeside Bowl"));
    EXPECT_TRUE(tabletStore->matchesAdminPin(QStringLiteral("1357")));
    EXPECT_EQ(tabletStore->deviceAccess().assignedLanePairs, QList<int>{5});
    EXPECT_EQ(tabletStore->deviceAccess().scorekeeperName, QStringLiteral("Lanes 9-10"));
    // The tablet's entry in its own device list has to follow its access settings, or the two
    // would name different lanes.
    EXPECT_EQ(tabletStore->deviceRecords().at(tabletId).assignedLanes, (QList<int>{9, 10}));
    EXPECT_TRUE(tabletStore->lastSetupReceivedAt());
    EXPECT_EQ(tabletFakes.repository->stored->club.name, QStringLiteral("Lakeside Bowl"));

    // A setup whose scopes do not name this tablet changes the club and the
    // PIN but not its lanes or name.
    Json other = setup;
    other["deviceScopes"] = Json::object();
    // The name is changed back so that the test can tell this setup was applied and not ignored.
    other["snapshot"]["club"]["name"] = "Lakeside Lanes";
    // The message's own PIN now differs from the 1357 inside the snapshot's settings, which shows
    // which of the two counts.
    other["adminPin"] = 9753;
    runTask(tablet->applySetup(other));
    EXPECT_EQ(tabletStore->club().name, QStringLiteral("Lakeside Lanes"));
    EXPECT_EQ(tabletStore->deviceAccess().adminPin, QStringLiteral("1357")) << "the settings' PIN wins";
    // With no scope for this tablet, the lanes of the earlier setup stay in force.
    EXPECT_EQ(tabletStore->deviceAccess().assignedLanePairs, QList<int>{5});

    // Another club's setup, or one without a snapshot, is ignored.
    Json foreign = setup;
    // The club id alone makes the setup foreign; the changed name is there to show whether it was
    // taken over.
    foreign["snapshot"]["club"]["id"] = "club-elsewhere";
    foreign["snapshot"]["club"]["name"] = "Elsewhere";
    runTask(tablet->applySetup(foreign));
    // The snapshot is present but is a list, which must be ignored without an exception.
    runTask(tablet->applySetup(Json::parse(R"({"snapshot": [1]})")));
    EXPECT_EQ(tabletStore->club().name, QStringLiteral("Lakeside Lanes"));

    // The admin device ignores setups altogether.
    runTask(adminFakes.transport->binding->applySetup(other));
    // The setup passed in has the admin's own club id and another name, so it is turned down for
    // the receiver's role and not as a foreign club.
    EXPECT_EQ(adminStore->club().name, QStringLiteral("Lakeside Bowl"));
}
