/*
 * Drives the ports page of a settings window with mouse clicks and compares the page, the notices
 * and the store afterwards. The tests start from an AppSnapshot that fixes the device's role and
 * ports, build a root on it and open the page through its route. The status test plays network
 * events through the fake transport, while the last two tests use a LAN host store, so real
 * loopback sockets decide the outcome. Saving finishes after the click returns, so the store is
 * read once a notice, the status line or pending work has been waited for.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

#include "data/lan_test_support.h"
#include "data/transport/lan_club_transport.h"
#include "theme/theme_host.h"

#include "l10n/app_localizations.h"
#include "models/record_support.h"
#include "screens/settings/advanced_settings_screen.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"
#include "widgets/form_field.h"
#include "widgets/notice_host.h"

#include "ui/lan_host_store.h"
#include "ui/settings/settings_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kRange = QStringLiteral("Enter a number from 1 to 65535.");
const QString kDiffer = QStringLiteral("The two ports must be different.");
// Expected as a notice, not as a field error: the numbers are valid, and it is the live session
// that blocks them.
const QString kRefusal = QStringLiteral("Finish the current hosted session before changing the display or sync ports.");

// Keeps the fakes reachable after start, so a test can call the transport's binding as the network
// would. The store factory captures this, so the object has to stay where it was built.
struct FakedRoot {
    explicit FakedRoot(AppSnapshot snapshot)
    {
        // The snapshot must be in the repository before the root is built, because the root runs
        // the factory and has its started flag ready once it is constructed.
        fakes.repository->stored = std::move(snapshot);
        root = std::make_unique<SettingsRoot>([this] { return fakes.makeStore(); });
    }
    // Declared before root and therefore destroyed after it, so the root goes while the fakes
    // still exist.
    StoreFakes fakes;
    std::unique_ptr<SettingsRoot> root;
};

// True means that something really listens on the port, not just that a setting was stored. The
// host under test lives in this same process and may not get to run during the blocking wait; the
// system still completes the connection from the listening socket's backlog.
bool acceptsConnections(int port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port));
    return probe.waitForConnected(5000);
}

// A scorer tablet seen just now. The id doubles as the name, and the presence reports in the
// status test address the device by it.
ClubDevice tablet(const QString& id)
{
    ClubDevice device;
    device.id = id;
    device.name = id;
    device.mode = DeviceMode::scorekeeper;
    device.lastSeenAt = encodeDate(now());
    return device;
}

} // namespace

// All cases run on one page and one store, so an accepted pair is the starting state of the next
// case. The refused pairs come first and must leave the opening 9090 and 9999 untouched.
TEST(AdvancedSettings, PortsAreCheckedThenSaved)
{
    SettingsRoot root(adminClub());
    ASSERT_TRUE(root.started);
    auto* page = root.open<AdvancedSettingsScreen>(AppRoutes::advanced);
    ASSERT_TRUE(page);
    AppStore& store = root.app->store();
    NoticeHost* notices = root.app->notices();
    EXPECT_EQ(page->tvPortField()->text(), QStringLiteral("9090"));
    EXPECT_EQ(page->syncPortField()->text(), QStringLiteral("9999"));
    EXPECT_EQ(page->tvPortField()->supportText()->text(), QStringLiteral("Default 9090"));
    EXPECT_EQ(page->syncPortField()->supportText()->text(), QStringLiteral("Default 9999"));

    struct Case {
        const char* tv;
        const char* sync;
        // No value means that the field must show no error; if both are without one, the pair is
        // expected to be saved.
        std::optional<QString> tvError;
        std::optional<QString> syncError;
    };
    // The range is tested on both sides of its edges: 0 and 65536 are refused, 1 and 65535
    // accepted, and an empty field counts as out of range. "09090" clashes with "9090" because the
    // ports are compared as numbers, not as text. The last row also moves the sync port, to 9998.
    const Case cases[] = {
        {"0", "9999", kRange, std::nullopt},
        {"65536", "9999", kRange, std::nullopt},
        {"", "9999", kRange, std::nullopt},
        {"9090", "9090", kDiffer, kDiffer},
        {"9090", "09090", kDiffer, kDiffer},
        {"1", "9999", std::nullopt, std::nullopt},
        {"65535", "9998", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tv) + " / " + c.sync);
        // A copy of the whole settings object, so a refused case would also reveal a change to
        // something other than the ports.
        const ApplicationSettings before = store.settings();
        page->tvPortField()->setText(QString::fromLatin1(c.tv));
        page->syncPortField()->setText(QString::fromLatin1(c.sync));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        EXPECT_EQ(page->tvPortField()->error(), c.tvError);
        EXPECT_EQ(page->syncPortField()->error(), c.syncError);
        // One bad field blocks the save as a whole: with 0 and 9999 the sync port is fine, yet
        // nothing may be stored.
        if (c.tvError || c.syncError) {
            // Lets queued work finish first, or a save that was wrongly started could land after
            // the comparison.
            runPending();
            EXPECT_EQ(store.settings(), before);
            EXPECT_EQ(page->tvPortField()->supportText()->text(), c.tvError.value_or(QStringLiteral("Default 9090")));
            continue;
        }
        ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Ports saved."));
        EXPECT_EQ(store.settings().tvDisplayPort, QString::fromLatin1(c.tv).toInt());
        EXPECT_EQ(store.settings().syncPort, QString::fromLatin1(c.sync).toInt());
        // The club record carries its own copy of the TV port, which has to move together with the
        // setting.
        EXPECT_EQ(store.club().tvDisplayPort, store.settings().tvDisplayPort);
        // The next accepted case waits for the same words; a notice left standing would satisfy
        // that wait before the save is done.
        notices->dismissCurrent();
    }
    QTest::qWait(20);
    ASSERT_TRUE(root.window->grab().save(settingsScreenshot(QStringLiteral("advanced_settings.png"))));

    // Reset puts the defaults in and saves them.
    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Ports saved."));
    EXPECT_EQ(page->tvPortField()->text(), QStringLiteral("9090"));
    // The last case left 65535 and 9998 in the store, so both ports really have to change back.
    EXPECT_EQ(store.settings().tvDisplayPort, 9090);
    EXPECT_EQ(store.settings().syncPort, 9999);
}

// Three TV ports tell the states apart: 9191 is stored, 8080 is typed and 9090 is what reset fills
// in.
TEST(AdvancedSettings, DuringALiveSessionOnlyUnchangedPortsSave)
{
    AppSnapshot snapshot = adminClub();
    snapshot.applicationSettings.tvDisplayPort = 9191;
    snapshot.session.hostDeviceId = QStringLiteral("device-this");
    SettingsRoot root(snapshot);
    ASSERT_TRUE(root.started);
    // Guards the precondition: without an active session the changes below would simply be saved.
    ASSERT_TRUE(root.app->store().hasActiveLiveSession());
    auto* page = root.open<AdvancedSettingsScreen>(AppRoutes::advanced);
    ASSERT_TRUE(page);
    AppStore& store = root.app->store();
    NoticeHost* notices = root.app->notices();

    // The fields still hold the stored ports, so this save changes neither of them and goes
    // through despite the session.
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Ports saved."));
    notices->dismissCurrent();

    // A change is refused; what was typed stays, also across store changes.
    page->tvPortField()->setText(QStringLiteral("8080"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), kRefusal);
    notices->dismissCurrent();
    // Saves an unrelated setting from outside the page. The ports in it are the stored ones, so it
    // is not refused, and a page that refilled its fields from the store would now overwrite 8080
    // with 9191.
    ApplicationSettings other = store.settings();
    other.showIdleLaneDisplayStates = true;
    QCoro::waitFor(store.saveApplicationSettings(other));
    runPending();
    EXPECT_EQ(page->tvPortField()->text(), QStringLiteral("8080"));
    EXPECT_EQ(store.settings().tvDisplayPort, 9191);

    // Reset shows the defaults and is refused the same way.
    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), kRefusal);
    EXPECT_EQ(page->tvPortField()->text(), QStringLiteral("9090"));
    EXPECT_EQ(page->syncPortField()->text(), QStringLiteral("9999"));
    // Page and store now differ on purpose: reset fills the fields before the save is tried, and
    // the refusal does not roll them back.
    EXPECT_EQ(store.settings().tvDisplayPort, 9191);
}

TEST(AdvancedSettings, StatusFollowsTheClubNetwork)
{
    // The status is built from the store and the texts alone, so the wording can be checked
    // without a page; one is opened later to show that it displays the same line.
    const AppLocalizations& texts = AppL10n::l10n();
    // The no-op transport of a test run: sync is off.
    {
        SettingsRoot root(adminClub());
        ASSERT_TRUE(root.started);
        const NetworkStatusView off = NetworkStatusView::build(root.app->store(), texts);
        EXPECT_EQ(off.text, QStringLiteral("Club network sync is off on this device."));
        EXPECT_TRUE(off.healthy);
    }

    AppSnapshot host = adminClub();
    FakedRoot admin(host);
    ASSERT_TRUE(admin.root->started);
    AppStore& store = admin.root->app->store();
    // The two flags move separately: the first turns from false to true when a scorer tablet
    // connects, the second is true for this host and false in both scorer states.
    EXPECT_EQ(NetworkStatusView::build(store, texts),
              (NetworkStatusView{QStringLiteral("Hosting the club network · No scorer tablets yet"), true, true}));
    for (const ClubDevice& device : {tablet(QStringLiteral("t-one")), tablet(QStringLiteral("t-two"))})
        host.devices.insert({device.id, device});
    install(store, host);
    // Calling the binding plays the part of the network. Both tablets have a last seen time of
    // now, so it is the presence reports, one offline and one online, that make "1 of 2".
    QCoro::waitFor(admin.fakes.transport->binding->onConnectionChanged(true));
    admin.fakes.transport->binding->applyPresence(QStringLiteral("t-one"), false);
    admin.fakes.transport->binding->applyPresence(QStringLiteral("t-two"), true);
    EXPECT_EQ(NetworkStatusView::build(store, texts).text,
              QStringLiteral("Hosting the club network · 1 of 2 tablets online"));

    auto* page = admin.root->open<AdvancedSettingsScreen>(AppRoutes::advanced);
    ASSERT_TRUE(page);
    ASSERT_EVENTUALLY_EQ(page->statusText()->text(),
                         QStringLiteral("Hosting the club network · 1 of 2 tablets online"));
    EXPECT_TRUE(page->deviceSetupButton()->isVisible());
    QTest::mouseClick(page->deviceSetupButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(admin.root->app->navigator()->currentRouteName(), AppRoutes::devices);

    // A scorer tablet is the joining side, so its line speaks of the admin device and has no
    // tablet count.
    AppSnapshot scorer = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::scorekeeper);
    FakedRoot tabletRoot(scorer);
    ASSERT_TRUE(tabletRoot.root->started);
    AppStore& tabletStore = tabletRoot.root->app->store();
    EXPECT_EQ(NetworkStatusView::build(tabletStore, texts),
              (NetworkStatusView{QStringLiteral("Not connected to the admin device"), false, false}));
    QCoro::waitFor(tabletRoot.fakes.transport->binding->onConnectionChanged(true));
    EXPECT_EQ(NetworkStatusView::build(tabletStore, texts),
              (NetworkStatusView{QStringLiteral("Connected to the admin device"), true, false}));
}

TEST(AdvancedSettings, ATakenSyncPortIsToldUntilAnotherPortIsSaved)
{
    // Another program listens on the port the club's tablet sync is set to.
    QTcpServer otherProgram;
    // Port 0 lets the system choose a free port, which this socket then holds for the whole test,
    // so the conflict does not hang on a fixed number.
    ASSERT_TRUE(otherProgram.listen(QHostAddress::LocalHost, 0));
    const int taken = otherProgram.serverPort();
    AppSnapshot club = adminClub();
    club.applicationSettings.syncPort = taken;
    // The factory captures the fakes by reference, so they are declared before the root and
    // outlive it.
    StoreFakes fakes;
    fakes.repository->stored = club;
    SettingsRoot root([&] { return lanHostStore(fakes); });
    ASSERT_TRUE(root.started);
    AppStore& store = root.app->store();
    // The root has started although listening failed: a taken port is kept as a state to report
    // and does not stop the store.
    const std::optional<ListenFailure> failure = store.tabletSyncListenFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->port, taken);
    EXPECT_TRUE(failure->portInUse);

    const QString told = QStringLiteral("Tablet sync could not start: port %1 is in use by another program. Choose "
                                        "another Tablet Sync Port above.")
                             .arg(taken);
    auto* page = root.open<AdvancedSettingsScreen>(AppRoutes::advanced);
    ASSERT_TRUE(page);
    ASSERT_EVENTUALLY_EQ(page->statusText()->text(), told);
    // Read from the theme instead of written out, so the same value serves both checks: equal
    // while the port is taken, different after recovery.
    const QColor error = appTheme().role(&MaterialScheme::error);
    EXPECT_EQ(page->statusText()->palette().color(QPalette::WindowText), error);
    EXPECT_FALSE(page->view().healthy); // the error icon
    EXPECT_TRUE(page->deviceSetupButton()->isVisible());
    QTest::qWait(300); // the splash fades out
    EXPECT_TRUE(root.window->grab().save(settingsScreenshot(QStringLiteral("advanced_sync_port_taken.png"))));

    // A free port saved: the host listens there at once and all is well.
    const int freePort = lantest::freeTcpPort();
    page->syncPortField()->setText(QString::number(freePort));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(noticeNow(root), QStringLiteral("Ports saved."));
    // The notice tells of the save and this line of the listener, so the two are awaited
    // separately.
    ASSERT_EVENTUALLY_EQ(page->statusText()->text(),
                         QStringLiteral("Hosting the club network · No scorer tablets yet"));
    EXPECT_FALSE(store.tabletSyncListenFailure());
    EXPECT_TRUE(page->view().healthy);
    EXPECT_NE(page->statusText()->palette().color(QPalette::WindowText), error);
    // The texts could be right with no listener behind them; a real connection settles it.
    EXPECT_TRUE(acceptsConnections(freePort));

    // Back to the taken port: told again; the other program keeps it.
    page->syncPortField()->setText(QString::number(taken));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(page->statusText()->text(), told);
    // A port in use does not make the save fail: the number is stored, and the conflict shows in
    // the status line.
    EXPECT_EQ(store.settings().syncPort, taken);
    // Ends the store while the root and the fakes behind it still exist.
    store.dispose();
}

TEST(AdvancedSettings, ATakenTvPortIsToldBesideTheSyncLine)
{
    QTcpServer otherProgram;
    ASSERT_TRUE(otherProgram.listen(QHostAddress::LocalHost, 0));
    const int taken = otherProgram.serverPort();
    AppSnapshot club = adminClub();
    // The sync port is a free one, so the TV port is the single conflict and the message can only
    // come from it.
    club.applicationSettings.syncPort = lantest::freeTcpPort();
    club.applicationSettings.tvDisplayPort = taken;
    StoreFakes fakes;
    fakes.repository->stored = club;
    SettingsRoot root([&] { return lanHostStore(fakes, true); });
    ASSERT_TRUE(root.started);
    AppStore& store = root.app->store();
    EXPECT_EQ(store.tvDisplayPortInUse(), taken);
    const NetworkStatusView told = NetworkStatusView::build(store, AppL10n::l10n());
    EXPECT_EQ(told.text,
              QStringLiteral("TV pages could not start: port %1 is in use by another program. Choose another "
                             "TV Display Port above.")
                  .arg(taken));
    EXPECT_FALSE(told.healthy);
    // Checked besides healthy, because a scorer tablet that is merely not connected is not healthy
    // either.
    EXPECT_TRUE(told.failed);

    // Another port saved: the TV pages serve there at once.
    auto* page = root.open<AdvancedSettingsScreen>(AppRoutes::advanced);
    ASSERT_TRUE(page);
    const int freePort = lantest::freeTcpPort();
    page->tvPortField()->setText(QString::number(freePort));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(page->statusText()->text(),
                         QStringLiteral("Hosting the club network · No scorer tablets yet"));
    // Three views of the same recovery: the conflict is cleared, the server reports itself
    // available, and the new port answers.
    EXPECT_EQ(store.tvDisplayPortInUse(), std::nullopt);
    EXPECT_TRUE(store.isTvDisplayServerAvailable());
    EXPECT_TRUE(acceptsConnections(freePort));
    store.dispose();
}
