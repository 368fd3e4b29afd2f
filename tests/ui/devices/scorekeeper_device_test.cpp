// The scorer tablet's "Device Info" page: its rows as the store knows more,
// Sync Now against a LAN link that finds no admin device, the tools of an
// unlocked tablet, and joining again from a new setup code.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <optional>

#include "data/lan_test_support.h"
#include "data/servers/provisioning_server.h"
#include "data/transport/lan_club_transport.h"
#include "models/date_time.h"
#include "models/provisioning_package.h"
#include "screens/devices/scorekeeper_device_screen.h"
#include "screens/shell/welcome_setup_code.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"
#include "widgets/app_buttons.h"
#include "widgets/app_identity_panel.h"
#include "widgets/busy_spinner.h"
#include "widgets/modal_overlay.h"

#include "ui/devices/devices_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The id this tablet already has, as the "Device ID" row shows. The setup package further down
// targets the same id, so joining again concerns the same device.
const QString kTabletId = QStringLiteral("device-this");

// The club as this tablet holds it, before any admin device has been recorded in it or a session
// begun. Tests change the returned copy before handing it to a root.
AppSnapshot tabletClub()
{
    AppSnapshot club = clubSnapshot(QStringLiteral("Sunset Lanes"), DeviceMode::scorekeeper);
    club.club.id = QStringLiteral("club-0123456789abcdef0123456789abcdef");
    club.deviceAccess.scorekeeperName = QStringLiteral("Lanes 3-4 Tablet");
    // Pair 2 covers lanes 3 and 4, so the two lists must agree; the page shows them together as
    // "Pair 2 (3-4)".
    club.deviceAccess.assignedLanePairs = {2};
    club.deviceAccess.assignedLanes = {3, 4};
    // The PIN that unlockAdmin() is given later to bring up the tablet's tools.
    club.applicationSettings.adminPin = QStringLiteral("2468");
    return club;
}

// A transport that reports the admin device's address it was given.
class AddressedTransport : public FakeClubTransport {
public:
    // While empty the connection card has no "Host IP" row. A test sets it just before it reports
    // the link as up.
    std::optional<QString> hostAddress;
    std::optional<QString> connectedHostAddress() const override { return hostAddress; }
};

DiagnosticsSources fixedSources()
{
    // Package info is left unset; the version the page shows comes from the store's build options
    // instead.
    DiagnosticsSources sources;
    sources.deviceInfo = []() -> QCoro::Task<RuntimeDeviceInfo> {
        // Filled by position: platform, device name, OS version, hardware id, addresses. The
        // network card shows three of the five, leaving out the OS version and the hardware id.
        co_return RuntimeDeviceInfo{QStringLiteral("Windows"),
                                    QStringLiteral("LANE-TABLET-2"),
                                    QStringLiteral("Windows 11"),
                                    QStringLiteral("hw-1"),
                                    {QStringLiteral("192.168.1.31"), QStringLiteral("10.0.0.4")}};
    };
    return sources;
}

// The base class starts the app on the given store and waits for it; the club is put in
// afterwards. Pages are opened by hand, so a test can prepare the store before the first row is
// built.
struct DevicePageRoot : DeviceRoot {
    // An empty factory is allowed and is passed on to the base class. Otherwise the factory may
    // capture the test's locals by reference, provided they are declared before the root.
    explicit DevicePageRoot(std::function<std::unique_ptr<AppStore>()> createStore, AppSnapshot club = tabletClub())
        : DeviceRoot(std::move(createStore))
    {
        // Runs even when the start failed, which is why the tests assert on started before using
        // the page.
        install(store(), std::move(club));
    }
    ScorekeeperDeviceScreen* openPage(DiagnosticsSources sources = fixedSources())
    {
        auto* page = new ScorekeeperDeviceScreen(app->context(), std::move(sources));
        app->navigator()->push(page);
        return page;
    }
};

// Joins each row into "label=value", so one list comparison covers labels, values, order and
// count.
QStringList labels(const QList<DeviceRowView>& rows)
{
    QStringList out;
    for (const DeviceRowView& row : rows)
        out << row.label + QStringLiteral("=") + row.value;
    return out;
}

} // namespace

// Follows one open page through three states: not linked, linked and set up, then unlocked. The
// test plays the admin device by calling the transport's binding directly, so the page has to
// follow the store without being reopened.
TEST(ScorekeeperDevice, RowsAppearAsTheStoreLearnsThem)
{
    // The store reads this clock, which is where the first "Last Check-In" of 7:40 PM comes from.
    TestClock clock(DateTime::local(2026, 3, 5, 19, 40));
    StoreFakes fakes;
    // Kept by the test as well as given to the store, because the test needs its binding to
    // deliver records and connection changes.
    auto transport = std::make_shared<AddressedTransport>();
    DevicePageRoot root([&] {
        AppPersistenceServices services = fakes.services();
        services.clubTransport = transport;
        AppStoreOptions options;
        options.testRun = true;
        options.build = buildSettingsOfThisBuild();
        // The page shows the build's version.
        options.build.appVersion = QStringLiteral("2.4.0");
        // Shown with the version as "Version 2.4.0  |  Build 57", so the expected text does not
        // depend on the build that runs the test.
        options.build.appBuildNumber = QStringLiteral("57");
        options.clock = clock;
        return std::make_unique<AppStore>(services, options);
    });
    ASSERT_TRUE(root.started);
    // A copy of its record from the admin device without a check-in time
    // leaves the check-in this device made itself.
    ClubDevice self = root.store().currentDevice().value();
    self.lastSeenAt.reset();
    // Delivers the record the way the link would, and waits until the store has taken it, so the
    // page opens on the finished state.
    QCoro::waitFor(transport->binding->applyDeviceUpsert(self));
    ScorekeeperDeviceScreen* page = root.openPage();

    EXPECT_EQ(labels(page->shownRows(QStringLiteral("connectionCard"))),
              (QStringList{QStringLiteral("Session Host=Not selected"), QStringLiteral("Host Sync=Disconnected"),
                           QStringLiteral("Last Check-In=Mar 5, 2026 \u2022 7:40 PM")}));
    EXPECT_EQ(labels(page->shownRows(QStringLiteral("thisDeviceCard"))),
              (QStringList{QStringLiteral("Name=Lanes 3-4 Tablet"), QStringLiteral("Device ID=device-this"),
                           QStringLiteral("Mode=Scorekeeper"), QStringLiteral("Assigned Scope=Pair 2 (3-4)")}));
    // The network facts come from a task and arrive after the page is built, so this card is empty
    // at first while the other two can be read at once.
    ASSERT_EVENTUALLY(!page->shownRows(QStringLiteral("networkCard")).isEmpty());
    EXPECT_EQ(labels(page->shownRows(QStringLiteral("networkCard"))),
              (QStringList{QStringLiteral("IP Address=192.168.1.31, 10.0.0.4"), QStringLiteral("Platform=Windows"),
                           QStringLiteral("Device=LANE-TABLET-2")}));
    EXPECT_EQ(page->identityPanel()->versionText()->text(), QStringLiteral("Version 2.4.0  |  Build 57"));
    // isVisibleTo(page) asks whether the card itself is hidden within the page, whatever the state
    // of the window around it.
    EXPECT_FALSE(page->tabletToolsCard()->isVisibleTo(page));
    shoot(root, "device_info_fresh.png");

    // Checked in, linked and set up by the admin device.
    self.lastSeenAt = QStringLiteral("2026-03-05T19:40:00.000");
    QCoro::waitFor(transport->binding->applyDeviceUpsert(self));
    // Set before the connection change is reported, so the address is already there when the store
    // and the page react to it.
    transport->hostAddress = QStringLiteral("192.168.1.20");
    QCoro::waitFor(transport->binding->onConnectionChanged(true));
    Json setup;
    // The setup is the store's own snapshot, so it brings no new club data; what counts is that a
    // setup arrived, which gives the page its last sync time.
    setup["snapshot"] = AppStoreTestAccess::buildSnapshot(root.store()).toJson();
    QCoro::waitFor(transport->binding->applySetup(setup));
    ASSERT_EVENTUALLY(page->view().lastSync.has_value());
    const QStringList rows = labels(page->shownRows(QStringLiteral("connectionCard")));
    // "Host IP" and "Last Sync" have joined the three rows from before. The count is asserted
    // first because rows 3 and 4 are read by index.
    ASSERT_EQ(rows.size(), 5) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows.mid(0, 3),
              (QStringList{QStringLiteral("Session Host=Not selected"), QStringLiteral("Host Sync=Connected"),
                           QStringLiteral("Host IP=192.168.1.20")}));
    // The day is checked and the time of day left open, since the check-in may be written again
    // once the link is up.
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("Last Check-In=Mar 5, 2026")));
    EXPECT_TRUE(rows[4].startsWith(QStringLiteral("Last Sync=")));

    // Unlocked with the admin PIN: the tablet's tools.
    ASSERT_TRUE(root.store().unlockAdmin(QStringLiteral("2468")));
    ASSERT_EVENTUALLY(page->tabletToolsCard()->isVisibleTo(page));
    shoot(root, "device_info_unlocked.png");
    click(page->findChild<AppButton*>(QStringLiteral("rulesButton")));
    ASSERT_EVENTUALLY_EQ(root.app->navigator()->currentRouteName(), AppRoutes::rules);
    ASSERT_TRUE(root.app->navigator()->pop());
    // Locking again must hide the tools on the page that is already open, not just on one opened
    // later.
    root.store().lockToKiosk();
    ASSERT_EVENTUALLY(!page->tabletToolsCard()->isVisibleTo(page));
}

// The session host is the admin device still under the default scorer
// name: this tablet names it as every other label and the TV pages do.
TEST(ScorekeeperDevice, TheSessionHostIsNamedAsEverywhereElse)
{
    AppSnapshot club = tabletClub();
    ClubDevice admin;
    admin.id = QStringLiteral("device-admin");
    // Takes the default name from a fresh config instead of a literal, so the test still covers
    // the default if that text changes.
    admin.name = DeviceAccessConfig{}.scorekeeperName;
    admin.mode = DeviceMode::admin;
    admin.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
    // The session refers to its host by id, so the record has to be in the device list for the
    // page to find a name.
    club.devices.insert({admin.id, admin});
    club.session =
        ClubSession{admin.id, QStringLiteral("2026-03-05T19:00:00.000"), QStringLiteral("2026-03-05T19:00:00.000")};
    // The empty factory leaves the choice of store to the root; this test needs no special
    // transport or clock.
    DevicePageRoot root({}, club);
    ASSERT_TRUE(root.started);
    ScorekeeperDeviceScreen* page = root.openPage();
    // Guards the first() below, which must not be called on an empty list.
    ASSERT_FALSE(page->shownRows(QStringLiteral("connectionCard")).isEmpty());
    EXPECT_EQ(labels(page->shownRows(QStringLiteral("connectionCard"))).first(),
              QStringLiteral("Session Host=Admin Device"));
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        root.window->resize(size);
        shoot(root, QStringLiteral("device_info_session_host_%1x%2.png")
                        .arg(size.width())
                        .arg(size.height())
                        .toLatin1()
                        .constData());
    }
}

// Uses a real LAN transport on the loopback interface, so the button waits on a link that fails
// for real. The port object is declared first and therefore outlives the store that keeps trying
// it.
TEST(ScorekeeperDevice, SyncNowRunsOnceAndShowsTheStoresAnswer)
{
    // A tablet whose admin device is not there: Sync Now waits for the link.
    // Its port refuses every connection however long the wait runs, so no
    // other program's server can answer in the admin's place. The club names
    // that port: the link starts again on it, not on the default one.
    const lantest::RefusingPort absentAdmin;
    AppSnapshot club = tabletClub();
    club.applicationSettings.syncPort = absentAdmin.port();
    StoreFakes fakes;
    DevicePageRoot root(
        [&] {
            LanTransportConfig config;
            config.role = LanTransportRole::client;
            config.syncPort = absentAdmin.port();
            // Discovery gets a free port of its own, so it does not meet another program's traffic
            // on a fixed one.
            config.discoveryPort = lantest::freeUdpPort();
            config.hostAddress = QStringLiteral("127.0.0.1");
            // The broadcast address of the loopback network, which keeps discovery packets on this
            // machine.
            config.broadcastAddress = QStringLiteral("127.255.255.255");
            config.listenAddress = QStringLiteral("127.0.0.1");
            config.reconnectDelay = std::chrono::milliseconds(100);
            AppPersistenceServices services = fakes.services();
            services.clubTransport = std::make_shared<LanClubTransport>(config);
            AppStoreOptions options;
            options.testRun = true;
            options.build = buildSettingsOfThisBuild();
            // Short waits, the longest 1.5 seconds, so the failure arrives within the time the
            // test is ready to wait.
            options.syncNowTimings = {std::chrono::milliseconds(50), std::chrono::milliseconds(1500),
                                      std::chrono::seconds(1)};
            return std::make_unique<AppStore>(services, options);
        },
        club);
    ASSERT_TRUE(root.started);
    ScorekeeperDeviceScreen* page = root.openPage();
    SyncNowButton* sync = page->syncNowButton();
    EXPECT_EQ(sync->text(), QStringLiteral("Sync Now"));

    // Two clicks with no wait between them. The first disables the button, so the second must
    // neither start another run nor queue a second notice.
    QTest::mouseClick(sync, Qt::LeftButton);
    QTest::mouseClick(sync, Qt::LeftButton);
    // Checked straight after the clicks: the button shows the running state at once, before the
    // link has had time to answer.
    EXPECT_TRUE(sync->isSyncing());
    EXPECT_EQ(sync->text(), QStringLiteral("Syncing..."));
    EXPECT_FALSE(sync->isEnabled());
    auto* spinner = sync->findChild<BusySpinner*>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->size(), QSize(18, 18));
    // Long enough for the spinner to be painted, and it has to stay shorter than the sync, or the
    // picture would show the idle button.
    QTest::qWait(50);
    EXPECT_TRUE(root.window->grab().save(pairingShot(QStringLiteral("device_info_syncing.png"))));

    // Failure must also end the busy state. The button returns to its first text and can be
    // pressed again, and the spinner is hidden, not merely stopped.
    ASSERT_EVENTUALLY(!sync->isSyncing());
    EXPECT_EQ(sync->text(), QStringLiteral("Sync Now"));
    EXPECT_TRUE(sync->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(root.notice(), QStringLiteral("Could not reach the admin device. Check that it is on and on the same "
                                            "network, then try again."));
    // The second press came while the first ran: one answer only.
    EXPECT_TRUE(root.app->notices()->pendingTexts().isEmpty());
    // The root's destructor still drains this store afterwards, so the store object has to stay in
    // place after being disposed.
    root.store().dispose();
}

// Three passes over one page: cancel the question, confirm it but leave the code entry, then go
// through with a code from a real provisioning server. The first two must leave the navigator and
// the notices as they were.
TEST(ScorekeeperDevice, ReScanJoinsAgainOrChangesNothingWhenLeft)
{
    StoreFakes fakes;
    DevicePageRoot root([&] { return fakes.makeStore(); });
    ASSERT_TRUE(root.started);
    ScorekeeperDeviceScreen* page = root.openPage();
    // The baseline for the cancelled pass, so the test does not depend on how many pages lie below
    // this one.
    const int depth = root.app->navigator()->depth();

    // Cancel, then Scan and back out of the code entry: nothing happens.
    click(page->rescanButton());
    ASSERT_EVENTUALLY(root.app->overlay()->topContent());
    EXPECT_EQ(root.app->overlay()->topContent()->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("Re-Scan Setup QR"));
    shoot(root, "device_info_rescan_question.png");
    click(root.app->overlay()->topContent()->findChild<AppButton*>(QStringLiteral("cancelButton")));
    // The question has to be gone before the button is pressed again, or topContent() could still
    // return the old dialog.
    ASSERT_EVENTUALLY(root.app->overlay()->openCount() == 0);
    EXPECT_EQ(root.app->navigator()->depth(), depth);
    click(page->rescanButton());
    ASSERT_EVENTUALLY(root.app->overlay()->topContent());
    click(root.app->overlay()->topContent()->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(currentPage<PairingCodeScreen>(root));
    ASSERT_TRUE(root.app->navigator()->pop());
    // The same page object must be back on top, not a new one, because the test goes on using this
    // pointer.
    ASSERT_EVENTUALLY(root.app->navigator()->currentPage() == page);
    // Runs whatever is still queued, so a notice posted late by the abandoned attempt would appear
    // before the check.
    runPending();
    EXPECT_EQ(root.notice(), QString());

    // A new setup code of the admin device: the tablet installs it afresh.
    ClubDevice tablet;
    tablet.id = kTabletId;
    // Differs from the name in tabletClub(), so the success notice shows that the name came from
    // the new setup.
    tablet.name = QStringLiteral("Lane 7 Tablet");
    tablet.mode = DeviceMode::scorekeeper;
    AppSnapshot club = tabletClub();
    // The record is in the snapshot and is also the package's target device, so both describe the
    // same tablet.
    club.devices.insert({tablet.id, tablet});
    DeviceProvisioningPackage package;
    package.clubId = club.club.id;
    package.targetDeviceId = tablet.id;
    package.targetDevice = tablet;
    package.deviceAccess = club.deviceAccess;
    package.deviceAccess.scorekeeperName = tablet.name;
    package.snapshot = club.toJson();
    package.provisioningSecret = QStringLiteral("c2TheaZ5KMVqP1EcyZ4oRIKfRZHtx0AtqlK2HA==");
    ProvisioningServerOptions options;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free port; the real number is known once start() has finished
    // and is read back with port().
    options.port = 0;
    options.loadAddresses = []() -> QCoro::Task<QStringList> { co_return QStringList{QStringLiteral("10.0.0.7")}; };
    ProvisioningServer server(package.encode(), std::nullopt, options);
    QCoro::Task<QString> starting = server.start();
    // The port and the display code are read from the server below, so the start has to be
    // complete first.
    QCoro::waitFor(starting);

    click(page->rescanButton());
    ASSERT_EVENTUALLY(root.app->overlay()->topContent());
    click(root.app->overlay()->topContent()->findChild<AppButton*>(QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(currentPage<PairingCodeScreen>(root));
    auto* entry = currentPage<PairingCodeScreen>(root);
    // The server's port was chosen at run time, so the entry page has to be told it before
    // connecting.
    entry->setPort(server.port());
    entry->addressField()->setText(QStringLiteral("127.0.0.1"));
    entry->codeField()->setText(server.displayCode().value());
    click(entry->connectButton());
    ASSERT_EVENTUALLY_EQ(root.notice(), QStringLiteral("Lane 7 Tablet re-provisioned successfully."));
    // A successful join closes the code entry and the device page as well, leaving home as the
    // single page.
    ASSERT_EVENTUALLY_EQ(root.app->navigator()->depth(), 1);
    EXPECT_EQ(root.app->navigator()->currentRouteName(), AppRoutes::home);
    EXPECT_EQ(root.store().deviceAccess().lanHostAddress, std::optional<QString>(QStringLiteral("127.0.0.1")));
}
