// Saving the club, the application settings, the branding and the TV-ad
// settings: the rules as tables, the commands over the fakes.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

#include "data/storage_test_support.h"
#include "models/record_support.h"
#include "state/settings_rules.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kStoreSettingsOwnId = QStringLiteral("device-own");

// Both the id and the name matter: the name makes start() count the welcome as completed, and with
// a named stored club clubForSave() draws no new id.
BowlingClub storeSettingsNamedClub()
{
    BowlingClub club = BowlingClub::empty();
    club.id = QStringLiteral("club-lakeside");
    club.name = QStringLiteral("Lakeside Lanes");
    return club;
}

} // namespace

TEST(SettingsRules, SettingsAreClampedAndABlankPinIsTheDefault)
{
    struct Case {
        QString pin;
        int tvPort;
        int syncPort;
        double scale;
        QString storedPin;
        int storedTv;
        int storedSync;
        double storedScale;
    };
    // Ports are held within 1 to 65535 and the scale within 0.8 to 2.0. The first row passes three
    // limits (0 becomes 1, 70000 becomes 65535, 3.0 becomes 2.0), the second goes below the lower
    // end of the scale, and the in-range 1.25 in the third is left as it is.
    const QList<Case> cases = {
        {QStringLiteral("   "), 0, 70000, 3.0, ApplicationSettings::defaultAdminPin(), 1, 65535, 2.0},
        {QStringLiteral(" 1234 "), 8080, 1, 0.5, QStringLiteral("1234"), 8080, 1, 0.8},
        {QString(), -5, 65535, 1.25, ApplicationSettings::defaultAdminPin(), 1, 65535, 1.25},
    };
    for (const Case& c : cases) {
        ApplicationSettings given;
        given.adminPin = c.pin;
        given.tvDisplayPort = c.tvPort;
        given.syncPort = c.syncPort;
        given.scoreSheetFontScale = c.scale;
        given.showIdleLaneDisplayStates = true;
        const ApplicationSettings stored = settings_rules::settingsForSave(given);
        EXPECT_EQ(stored.adminPin, c.storedPin) << c.pin.toStdString();
        EXPECT_EQ(stored.tvDisplayPort, c.storedTv);
        EXPECT_EQ(stored.syncPort, c.storedSync);
        EXPECT_DOUBLE_EQ(stored.scoreSheetFontScale, c.storedScale);
        EXPECT_TRUE(stored.showIdleLaneDisplayStates) << "other fields are the given ones";
    }
}

TEST(SettingsRules, SettingsChangesNameWhatNeedsARestartOrRepublish)
{
    const ApplicationSettings stored;
    ApplicationSettings tv = stored;
    tv.tvDisplayPort = 9091;
    ApplicationSettings sync = stored;
    sync.syncPort = 9998;
    ApplicationSettings banner = stored;
    banner.preferBannerForIdleLaneDisplays = true;
    ApplicationSettings pin = stored;
    pin.adminPin = QStringLiteral("2468");

    using C = settings_rules::SettingsChanges;
    // The three flags stand, in order, for a new TV port, a new sync port and a changed idle
    // display.
    EXPECT_EQ(settings_rules::settingsChanges(stored, tv), (C{true, false, false}));
    EXPECT_EQ(settings_rules::settingsChanges(stored, sync), (C{false, true, false}));
    EXPECT_EQ(settings_rules::settingsChanges(stored, banner), (C{false, false, true}));
    EXPECT_EQ(settings_rules::settingsChanges(stored, pin), (C{}));
}

TEST(SettingsRules, ClubForSaveClampsLanesFormatsPhoneAndHours)
{
    const BowlingClub stored = storeSettingsNamedClub();
    ApplicationSettings settings;
    settings.tvDisplayPort = 8088;
    settings.syncPort = 7777;

    // Lane counts are held within 2 to 24. The id drawer is left empty here, which works because
    // the stored club has a name and so no id is drawn.
    for (const auto& [given, kept] : QList<std::pair<int, int>>{{1, 2}, {30, 24}, {14, 14}}) {
        BowlingClub club = stored;
        club.numberOfLanes = given;
        EXPECT_EQ(settings_rules::clubForSave(club, stored, settings, {}).numberOfLanes, kept) << given;
    }

    BowlingClub club = stored;
    // The digits are taken out first, 55512345678, and the first ten fill the pattern. The
    // eleventh digit and the letters are dropped.
    club.phone = QStringLiteral("555.123.45678 ext");
    club.tvDisplayPort = 1;
    club.serverPort = 2;
    // Clock times are turned into 24-hour form, so 5:30 PM becomes 17:30. A text that isn't a
    // time, such as closed, is trimmed and kept.
    club.hoursOfOperation = {{QStringLiteral("Monday"), {QStringLiteral(" 9:00 AM "), QStringLiteral("5:30 PM")}},
                             {QStringLiteral("Tuesday"), {QStringLiteral(" closed "), QStringLiteral("21:15")}}};
    const BowlingClub saved = settings_rules::clubForSave(club, stored, settings, {});
    EXPECT_EQ(saved.phone, QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(saved.hoursOfOperation.at(QStringLiteral("Monday")),
              (DailyHours{QStringLiteral("09:00"), QStringLiteral("17:30")}));
    EXPECT_EQ(saved.hoursOfOperation.at(QStringLiteral("Tuesday")),
              (DailyHours{QStringLiteral("closed"), QStringLiteral("21:15")}));
    EXPECT_EQ(saved.hoursOfOperation.begin()->first, QStringLiteral("Monday")) << "the given order stays";
    EXPECT_EQ(saved.tvDisplayPort, 8088) << "ports follow the settings, not the edited club";
    EXPECT_EQ(saved.serverPort, 7777);
}

// A new id needs two things: the stored club has no name, and the edited club still has the
// default id. The three checks take the case where both hold, then break one condition at a time.
TEST(SettingsRules, OnlyTheFirstSaveOfTheUnnamedDefaultClubDrawsANewId)
{
    const auto draw = [] { return QStringLiteral("club-new"); };
    const BowlingClub unnamed = BowlingClub::empty();
    BowlingClub edited = unnamed;
    edited.name = QStringLiteral("Lakeside Lanes");
    EXPECT_EQ(settings_rules::clubForSave(edited, unnamed, {}, draw).id, QStringLiteral("club-new"));

    BowlingClub ownId = edited;
    ownId.id = QStringLiteral("club-restored");
    EXPECT_EQ(settings_rules::clubForSave(ownId, unnamed, {}, draw).id, QStringLiteral("club-restored"));

    // Once the club has a name even "club-1" stays.
    BowlingClub named = unnamed;
    named.name = QStringLiteral("Old Name");
    EXPECT_EQ(settings_rules::clubForSave(edited, named, {}, draw).id, QStringLiteral("club-1"));
}

namespace {

// A test sets mode, lanes and liveMatch before start(), which reads them once into the snapshot; a
// later change has no effect on the running store.
class StoreSettings : public ::testing::Test {
protected:
    void start(BowlingClub club = storeSettingsNamedClub())
    {
        AppSnapshot snapshot;
        snapshot.club = std::move(club);
        snapshot.hasCompletedWelcome = !snapshot.club.name.isEmpty();
        snapshot.deviceAccess.deviceId = kStoreSettingsOwnId;
        snapshot.deviceAccess.mode = mode;
        snapshot.deviceAccess.assignedLanes = lanes;
        // The pair is derived from the first lane by integer division: lanes 1 and 2 give pair 1,
        // lane 7 gives (7 + 1) / 2 = 4. An empty list counts as lane 1.
        snapshot.deviceAccess.assignedLanePairs = {(lanes.value(0, 1) + 1) / 2};
        // The port refusal needs a live session, and a match in progress is enough to make one.
        if (liveMatch) {
            LeagueMatch match;
            match.id = QStringLiteral("match-live");
            match.date = QStringLiteral("2026-03-14T19:00:00.000");
            match.status = MatchStatus::inProgress;
            snapshot.matches.insert({match.id, match});
        }
        fakes.repository->stored = snapshot;
        fakes.clock = clock;
        store = fakes.makeStore();
        runTask(store->initialize());
        // Start-up's own save must not be counted. The published displays and device records
        // aren't cleared, so a test that counts those has to allow for start-up.
        fakes.repository->saves.clear();
        fakes.transport->publishedMutations.clear();
        fakes.transport->restarts = 0;
    }

    TestClock clock{DateTime::local(2026, 3, 14, 19, 0)};
    DeviceMode mode = DeviceMode::admin;
    QList<int> lanes = {1, 2};
    bool liveMatch = false;
    StoreFakes fakes;
    std::unique_ptr<AppStore> store;
};

} // namespace

// Saving the unnamed default club is what ends the welcome: the drawn id, the name and the
// completed flag come out of one command, with one save and one record.
TEST_F(StoreSettings, FirstClubSaveDrawsARandomIdCompletesWelcomeAndSendsTheClub)
{
    start(BowlingClub::empty());
    EXPECT_FALSE(store->hasCompletedWelcome());
    BowlingClub edited = store->club();
    edited.name = QStringLiteral("  Lakeside Lanes ");
    runTask(store->saveClub(edited));

    const QString id = store->club().id;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^club-[0-9a-f]{32}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_TRUE(store->hasCompletedWelcome());
    ASSERT_EQ(fakes.repository->saves.size(), 1);
    EXPECT_EQ(fakes.repository->saves[0].club.id, id);
    ASSERT_EQ(fakes.transport->publishedMutations.size(), 1);
    const SyncMutation& sent = fakes.transport->publishedMutations[0];
    EXPECT_EQ(sent.scope, QStringLiteral("club"));
    EXPECT_EQ(sent.action, QStringLiteral("upsert"));
    EXPECT_EQ(sent.entityId, id);
    // The club name goes out with its spaces; unlike the PIN or a device name it isn't trimmed.
    EXPECT_EQ(sent.payload["club"]["name"], Json("  Lakeside Lanes "));
    EXPECT_EQ(fakes.transport->restarts, 0) << "same server port: nothing restarts";

    runTask(store->saveClub(store->club()));
    EXPECT_EQ(store->club().id, id) << "a later save keeps the id";
}

// With 4 lanes left, lane 7 no longer exists, so the tablet falls back to lane 1 and pair 1. Its
// access settings and its device record have to change together, or the two would disagree about
// its lanes.
TEST_F(StoreSettings, ClubSaveFitsThisTabletIntoTheNewLanes)
{
    mode = DeviceMode::scorekeeper;
    lanes = {7};
    BowlingClub club = storeSettingsNamedClub();
    club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    start(club);
    club.numberOfLanes = 4;
    runTask(store->saveClub(club));
    EXPECT_EQ(store->deviceAccess().assignedLanes, QList<int>{1});
    EXPECT_EQ(store->deviceAccess().assignedLanePairs, QList<int>{1});
    EXPECT_EQ(store->deviceRecords().at(kStoreSettingsOwnId).assignedLanes, QList<int>{1});
}

// The refusal covers the whole save: the new name and the new PIN, which would pass by themselves,
// are not kept either, and the repository sees no write.
TEST_F(StoreSettings, PortChangesAreRefusedDuringALiveSession)
{
    liveMatch = true;
    start();
    BowlingClub club = store->club();
    club.serverPort = 9000;
    club.name = QStringLiteral("Renamed");
    // The exception is caught by hand so that its text can be compared. FAIL() leaves the test at
    // once if nothing was thrown.
    try {
        runTask(store->saveClub(club));
        FAIL() << "no refusal";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Finish the current hosted session before changing the TV or server ports."));
    }
    ApplicationSettings settings = store->settings();
    settings.tvDisplayPort = 9191;
    settings.adminPin = QStringLiteral("2468");
    try {
        runTask(store->saveApplicationSettings(settings));
        FAIL() << "no refusal";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Finish the current hosted session before changing the display or sync ports."));
    }
    EXPECT_EQ(store->club().name, QStringLiteral("Lakeside Lanes"));
    EXPECT_EQ(store->settings().adminPin, ApplicationSettings::defaultAdminPin());
    EXPECT_TRUE(fakes.repository->saves.isEmpty());

    // Without a port change the live session does not matter.
    settings.tvDisplayPort = store->settings().tvDisplayPort;
    runTask(store->saveApplicationSettings(settings));
    EXPECT_EQ(store->settings().adminPin, QStringLiteral("2468"));
}

// The settings are the source and the other places are copies: the trimmed PIN goes to the device
// access, and the clamped TV port, 0 made 1, to both the access and the club.
TEST_F(StoreSettings, SettingsSaveCarriesPinAndPortsToAccessAndClubAndSendsTheSettings)
{
    start();
    ApplicationSettings settings = store->settings();
    settings.adminPin = QStringLiteral(" 2468 ");
    settings.tvDisplayPort = 0;
    runTask(store->saveApplicationSettings(settings));

    EXPECT_EQ(store->deviceAccess().adminPin, QStringLiteral("2468"));
    EXPECT_EQ(store->deviceAccess().tvDisplayPort, 1);
    EXPECT_EQ(store->club().tvDisplayPort, 1);
    ASSERT_EQ(fakes.transport->publishedMutations.size(), 1);
    const SyncMutation& sent = fakes.transport->publishedMutations[0];
    EXPECT_EQ(sent.scope, QStringLiteral("app"));
    EXPECT_EQ(sent.action, QStringLiteral("update-settings"));
    EXPECT_EQ(sent.entityId, kStoreSettingsOwnId);
    EXPECT_EQ(sent.payload["tvDisplayPort"], Json(1));
    EXPECT_EQ(fakes.transport->restarts, 0) << "only a new sync port restarts the transport";
}

TEST_F(StoreSettings, IdleDisplayChangeRepublishesLanesWithoutRestarting)
{
    start();
    // start() leaves the displays published at start-up in place, so they are dropped here to
    // count this save alone.
    fakes.publisher->published.clear();
    ApplicationSettings settings = store->settings();
    settings.showIdleLaneDisplayStates = true;
    runTask(store->saveApplicationSettings(settings));
    // The commit publishes once; the idle change publishes the idle lanes again.
    EXPECT_EQ(fakes.publisher->published.size(), 2 * store->allLanes().size());
    EXPECT_EQ(fakes.transport->restarts, 0);
}

// The restart comes after the save, so its failure is logged instead of thrown: the settings are
// already stored and the caller shouldn't be told otherwise.
TEST_F(StoreSettings, NewSyncPortRestartsTheTransportAndAFailedRestartIsNotAFailedSave)
{
    start();
    ApplicationSettings settings = store->settings();
    settings.syncPort = 9500;
    runTask(store->saveApplicationSettings(settings));
    EXPECT_EQ(fakes.transport->restarts, 1);
    EXPECT_EQ(store->club().serverPort, 9500);

    fakes.transport->restartError = QStringLiteral("port in use");
    LogCapture log;
    settings.syncPort = 9501;
    EXPECT_NO_THROW(runTask(store->saveApplicationSettings(settings)));
    EXPECT_EQ(fakes.repository->stored->applicationSettings.syncPort, 9501) << "the settings are saved";
    EXPECT_TRUE(log.contains(
        QStringLiteral("AppStore.saveApplicationSettings restart clubTransport failed: Bad state: port in use")));

    BowlingClub club = store->club();
    // 9502 differs from the stored port, so a restart is tried, yet the saved club gets 9501 from
    // the settings, as clubForSave() lays down.
    club.serverPort = 9502;
    QSignalSpy changed(store.get(), &AppStore::changed);
    EXPECT_NO_THROW(runTask(store->saveClub(club)));
    EXPECT_TRUE(log.contains(QStringLiteral("AppStore.saveClub restart clubTransport failed: Bad state: port in use")));
    EXPECT_EQ(changed.count(), 2) << "the commit, then the restart";
    EXPECT_EQ(store->club().serverPort, 9501) << "the club's server port follows the settings";
}

TEST_F(StoreSettings, BrandingAndTvAdsSaveWithoutAChangeRecord)
{
    start();
    ClubBrandingSettings branding = store->branding();
    branding.appPaletteId = QStringLiteral("green_white");
    runTask(store->saveClubBrandingSettings(branding));
    TvAdSettings ads = store->tvAdSettings();
    ads.enabled = true;
    ads.folderPath = QStringLiteral("/srv/ads");
    runTask(store->saveTvAdSettings(ads));

    ASSERT_EQ(fakes.repository->saves.size(), 2);
    // Each save holds the full snapshot, so the second one contains the branding from the first as
    // well as the ads.
    EXPECT_EQ(fakes.repository->saves[1].clubBrandingSettings.appPaletteId, QStringLiteral("green_white"));
    EXPECT_EQ(fakes.repository->saves[1].tvAdSettings.folderPath, QStringLiteral("/srv/ads"));
    EXPECT_TRUE(fakes.transport->publishedMutations.isEmpty());
    // start() doesn't clear this list, so the count also depends on start-up publishing no device
    // record.
    EXPECT_EQ(fakes.transport->publishedDevices.size(), 2) << "the device record goes with every commit";
}
