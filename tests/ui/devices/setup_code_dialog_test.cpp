// The admin device's setup code dialog with its real provisioning server on
// 127.0.0.1, and the tablet that joins with what it shows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include "data/lan_test_support.h"
#include "data/transport/lan_club_transport.h"
#include "screens/devices/provisioning_qr_dialog.h"
#include "screens/devices/scorekeeper_home_screen.h"
#include "screens/general/welcome_screen.h"
#include "screens/shell/welcome_setup_code.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/busy_spinner.h"
#include "widgets/modal_overlay.h"

#include "ui/devices/devices_fixture.h"
#include "ui/lan_host_store.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The admin's own record is stored under this id. The join test expects the same id in the
// payload's "d" field, and ThisAdminDeviceCanBeTheTarget looks the record up by it.
const QString kAdminRecord = QStringLiteral("device-this");

// An admin club of 12 lanes whose one added record is the admin device itself, keyed by its own id
// so that AdminRoot::device() finds it. An empty name gives the club that counts as not configured
// in the refusal test.
AppSnapshot adminClub(const QString& name)
{
    AppSnapshot club = clubSnapshot(name, DeviceMode::admin);
    club.club.id = QStringLiteral("club-0123456789abcdef0123456789abcdef");
    club.club.numberOfLanes = 12;
    ClubDevice self;
    self.id = kAdminRecord;
    self.name = QStringLiteral("Front Desk");
    self.mode = DeviceMode::admin;
    club.devices.insert({self.id, self});
    return club;
}

// Listens on 127.0.0.1; the address in the QR payload is never contacted.
ProvisioningServerOptions localServer(quint16 port = 0, QStringList addresses = {QStringLiteral("10.0.0.7")})
{
    // Port 0 lets the system pick a free port, so tests that need the number ask the running
    // server for it. The address list is captured by value because the options outlive this call.
    // The captures live in the closure and not in the coroutine's frame, so the stored function
    // has to stay alive while the coroutine runs.
    ProvisioningServerOptions options;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.port = port;
    options.loadAddresses = [addresses]() -> QCoro::Task<QStringList> { co_return addresses; };
    return options;
}

// A device root that plays the admin. The first constructor installs a ready club into the default
// store; the second leaves the club to the store it is given. The helpers then go through the live
// store and overlay, so they show the state at the moment of the call.
struct AdminRoot : DeviceRoot {
    explicit AdminRoot(const QString& clubName = QStringLiteral("Sunset Lanes"))
    {
        install(store(), adminClub(clubName));
    }
    // Installs nothing: the store made by the factory has to bring the club itself, as the sync
    // port test does through its fake repository.
    explicit AdminRoot(std::function<std::unique_ptr<AppStore>()> createStore) : DeviceRoot(std::move(createStore)) {}
    // Adds a scorekeeper record for pair 1, lanes 1 and 2, which the dialog later shows as "Pair 1
    // (1-2)". waitFor runs the event loop until the store has answered, so the returned id can go
    // straight to device().
    QString planTablet(const QString& name)
    {
        QCoro::Task<QString> adding = store().addPlannedDevice({1}, {1, 2}, DeviceMode::scorekeeper, name, QString());
        return QCoro::waitFor(adding);
    }
    // Returns a copy, which stays as it was when the store changes later. An unknown id throws
    // from at(), so call this only for records the club holds.
    ClubDevice device(const QString& id) const { return store().deviceRecords().at(id); }
    // Packs the device and opens its dialog; the task ends when it closes.
    QCoro::Task<> open(const ClubDevice& device, ProvisioningServerOptions options = localServer())
    {
        return showProvisioningPackage(app->context(), app->navigator()->currentPage(), device, std::move(options));
    }
    // Null while the overlay is empty or shows something else on top, which is why tests poll this
    // before they use it. Ask again after each opening, since every opening has its own dialog.
    ProvisioningQrDialog* dialog() const { return qobject_cast<ProvisioningQrDialog*>(app->overlay()->topContent()); }
};

// Tries to listen on the port and lets go of it when the probe is destroyed on return, so the
// check itself leaves the port unoccupied.
bool portFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// Binds port 0 to have the system choose a number, then releases it on return. The number is not
// reserved after that, so use it soon.
quint16 ephemeralPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// What Debian's zbarimg reads in the picture; "" when it reads nothing.
QString decodeQr(const QPixmap& picture)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("qr.png"));
    // A failed save, a missing zbarimg and an unreadable picture all end in an empty string, so
    // the comparison with the payload fails instead of the helper crashing.
    if (!picture.save(file))
        return QString();
    QProcess zbar;
    // With --raw the output is the bare content without the symbol type in front, and -q keeps
    // status text out.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(20000))
        return QString();
    // zbarimg ends its output with a line break, which would make an exact comparison with the
    // payload fail.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

// Runs two whole app roots in one process: the admin shows the code, and a fresh tablet enters it
// by hand and installs the package over a real connection. The admin's dialog must then report the
// claim and release its port when closed.
TEST(SetupCodeDialog, ATabletJoinsWithTheShownCodeAndTheDialogFollows)
{
    AdminRoot admin;
    ASSERT_TRUE(admin.started);
    const ClubDevice tablet = admin.device(admin.planTablet(QStringLiteral("Tablet 1")));
    // The task is kept for the whole test because it finishes only once the dialog is closed,
    // which the last steps check.
    QCoro::Task<> showing = admin.open(tablet);
    // The dialog opens before its server is ready, so waiting for the dialog alone would be too
    // early: the payload is what marks the code, host and picture as ready to read.
    ASSERT_EVENTUALLY(admin.dialog() && admin.dialog()->payload());
    ProvisioningQrDialog* dialog = admin.dialog();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Setup: Tablet 1"));
    EXPECT_EQ(dialog->hostValue()->text(), QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{3} \\d{3}$")).match(dialog->codeValue()->text()).hasMatch());
    EXPECT_EQ(dialog->roleValue()->text(), QStringLiteral("Scorer Tablet"));
    EXPECT_EQ(dialog->scopeValue()->text(), QStringLiteral("Pair 1 (1-2)"));
    EXPECT_FALSE(dialog->progress()->isVisible());
    EXPECT_FALSE(dialog->claimedIcon()->isVisible());
    EXPECT_TRUE(dialog->claimLine()->text().startsWith(QStringLiteral("On the new device, tap Add This Device")));
    // The picture scans back to the payload exactly as the server made it.
    const Json payload = Json::parse(dialog->payload()->toStdString());
    EXPECT_EQ(payload["h"], "10.0.0.7");
    EXPECT_EQ(payload["d"], kAdminRecord.toStdString());
    EXPECT_EQ(decodeQr(dialog->qrView()->pixmap()), *dialog->payload());
    shoot(admin, "setup_dialog_ready.png");

    DeviceRoot newTablet;
    ASSERT_TRUE(newTablet.started);
    ASSERT_EVENTUALLY(qobject_cast<WelcomeScreen*>(newTablet.topContent()));
    auto* welcome = qobject_cast<WelcomeScreen*>(newTablet.topContent());
    welcome->jumpToLastPage();
    click(welcome->footerButton(QStringLiteral("addThisDeviceButton")));
    ASSERT_EVENTUALLY(currentPage<PairingCodeScreen>(newTablet));
    auto* entry = currentPage<PairingCodeScreen>(newTablet);
    // The server was started on port 0, so its real port is known only now and has to be handed to
    // the entry page.
    entry->setPort(dialog->server()->port());
    entry->addressField()->setText(QStringLiteral("127.0.0.1"));
    // The code is entered just as it is displayed, with the space between its two groups of three
    // digits.
    entry->codeField()->setText(dialog->codeValue()->text());
    click(entry->connectButton());

    // The package opens and installs: "/" is the tablet's home of its pair.
    ASSERT_EVENTUALLY(newTablet.topContent() && newTablet.topContent()->objectName() == "scorekeeperHomeScreen");
    auto* home = qobject_cast<ScorekeeperHomeScreen*>(newTablet.topContent());
    ASSERT_TRUE(home);
    // Asserted rather than expected, because the next line reads element 0.
    ASSERT_EQ(home->view().laneCards.size(), 1);
    EXPECT_EQ(home->view().laneCards[0].label, QStringLiteral("Lane Pair 1"));
    // The tablet takes on the id of the record planned on the admin instead of getting a new one.
    EXPECT_EQ(newTablet.store().deviceAccess().deviceId, tablet.id);
    ASSERT_EVENTUALLY_EQ(newTablet.notice(), QStringLiteral("Tablet 1 joined Sunset Lanes."));
    shoot(newTablet, "tablet_home_after_join.png");

    // Read without waiting: the tablet's join notice has already been awaited, and the dialog must
    // have followed the claim by then.
    EXPECT_EQ(dialog->codeValue()->text(), QStringLiteral("Used"));
    EXPECT_EQ(dialog->claimLine()->text(),
              QStringLiteral("Package received by device. Close and reopen for a new code."));
    EXPECT_TRUE(dialog->claimedIcon()->isVisible());
    shoot(admin, "setup_dialog_used.png");

    // Read before closing, while the dialog and its server are still there to ask.
    const quint16 port = dialog->server()->port();
    click(dialog->closeButton());
    ASSERT_EVENTUALLY(showing.isReady());
    EXPECT_EQ(admin.app->overlay()->openCount(), 0);
    EXPECT_TRUE(portFree(port));
}

// Both refusals must end the task by themselves, with a notice and no dialog. Each case gets its
// own admin root, so a notice from the first cannot satisfy the second.
TEST(SetupCodeDialog, RefusedPackagesAreNoticesAndOpenNothing)
{
    struct Case {
        QString clubName;
        bool knownDevice;
        QString notice;
    };
    for (const Case& c :
         {Case{QString(), true, QStringLiteral("Configure the bowling club before packaging another device.")},
          Case{QStringLiteral("Sunset Lanes"), false, QStringLiteral("Device not found.")}}) {
        SCOPED_TRACE(c.notice.toStdString());
        AdminRoot admin(c.clubName);
        ASSERT_TRUE(admin.started);
        ClubDevice device;
        device.id = QStringLiteral("device-removed");
        device.name = QStringLiteral("Tablet 9");
        // The first case uses a record the store really holds, so only the empty club name can be
        // the cause. The second keeps the handmade record, whose id the store has never seen.
        if (c.knownDevice)
            device = admin.device(admin.planTablet(device.name));
        QCoro::Task<> showing = admin.open(device);
        ASSERT_EVENTUALLY(showing.isReady());
        EXPECT_EQ(admin.notice(), c.notice);
        EXPECT_EQ(admin.app->overlay()->openCount(), 0);
    }
}

TEST(SetupCodeDialog, AServerThatCannotStartShowsWhyInPlaceOfTheCode)
{
    // Stays in scope and listening for the whole test, so the second case finds its port occupied.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    struct Case {
        const char* shot;
        ProvisioningServerOptions options;
        QString error;
    };
    const QList<Case> cases{
        {"setup_dialog_no_address.png", localServer(0, {QStringLiteral("127.0.0.1"), QStringLiteral("8.8.8.8")}),
         QStringLiteral("No private IPv4 address found. Make sure this device is connected to Wi-Fi.")},
        {"setup_dialog_port_taken.png", localServer(taken.serverPort()),
         QStringLiteral("Port %1 is already in use. Close any other provisioning dialogs and try again.")
             .arg(taken.serverPort())}};
    AdminRoot admin;
    ASSERT_TRUE(admin.started);
    const ClubDevice tablet = admin.device(admin.planTablet(QStringLiteral("Tablet 1")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        QCoro::Task<> showing = admin.open(tablet, c.options);
        ASSERT_EVENTUALLY(admin.dialog() && admin.dialog()->error());
        ProvisioningQrDialog* dialog = admin.dialog();
        EXPECT_EQ(dialog->errorLabel()->text(), c.error);
        EXPECT_TRUE(dialog->errorLabel()->isVisible());
        EXPECT_FALSE(dialog->progress()->isVisible());
        EXPECT_FALSE(dialog->qrView()->isVisible());
        EXPECT_FALSE(dialog->hostValue()->isVisible());
        EXPECT_FALSE(dialog->codeValue()->isVisible());
        // Role and scope stay readable beside the error; only the host, code and picture give way
        // to it.
        EXPECT_TRUE(dialog->roleValue()->isVisible());
        EXPECT_TRUE(dialog->scopeValue()->isVisible());
        shoot(admin, c.shot);
        admin.app->overlay()->dismissTop();
        // The old dialog has to be finished before the next round, or dialog() could still return
        // it with the previous error.
        ASSERT_EVENTUALLY(showing.isReady());
    }
}

TEST(SetupCodeDialog, EachOpeningMakesANewCodeAndPairing)
{
    AdminRoot admin;
    ASSERT_TRUE(admin.started);
    const ClubDevice tablet = admin.device(admin.planTablet(QStringLiteral("Tablet 1")));
    QStringList payloads;
    QStringList packages;
    bool leadingZeroSeen = false;
    // A code starting with 0 comes one time in ten: open until one shows it.
    for (int opening = 0; opening < 80 && (payloads.size() < 2 || !leadingZeroSeen); ++opening) {
        QCoro::Task<> showing = admin.open(tablet);
        ASSERT_EVENTUALLY(admin.dialog() && admin.dialog()->payload());
        const QString code = admin.dialog()->codeValue()->text();
        EXPECT_EQ(code, admin.dialog()->server()->displayCode().value());
        // A code handled as a plain number would lose its zero: 042 137 would come out as 42 137,
        // one digit short of what the tablet has to enter.
        if (code.startsWith(QLatin1Char('0'))) {
            leadingZeroSeen = true;
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^0\\d{2} \\d{3}$")).match(code).hasMatch())
                << code.toStdString();
        }
        payloads << *admin.dialog()->payload();
        admin.app->overlay()->dismissTop();
        ASSERT_EVENTUALLY(showing.isReady());
    }
    EXPECT_TRUE(leadingZeroSeen);
    // The set drops duplicates, so the sizes match only if every opening produced a different
    // payload.
    EXPECT_EQ(QSet<QString>(payloads.begin(), payloads.end()).size(), payloads.size());
}

// The admin's own record was given no lanes in adminClub, and the dialog words that scope as all
// configured lane pairs.
TEST(SetupCodeDialog, ThisAdminDeviceCanBeTheTarget)
{
    AdminRoot admin;
    ASSERT_TRUE(admin.started);
    QCoro::Task<> showing = admin.open(admin.device(kAdminRecord));
    ASSERT_EVENTUALLY(admin.dialog() && admin.dialog()->payload());
    EXPECT_EQ(admin.dialog()->roleValue()->text(), QStringLiteral("Admin Device"));
    EXPECT_EQ(admin.dialog()->scopeValue()->text(), QStringLiteral("All configured lane pairs"));
    admin.app->overlay()->dismissTop();
    ASSERT_EVENTUALLY(showing.isReady());
}

TEST(SetupCodeDialog, ADialogClosedWhileItsServerStartsLeavesNothingListening)
{
    AdminRoot admin;
    ASSERT_TRUE(admin.started);
    const ClubDevice tablet = admin.device(admin.planTablet(QStringLiteral("Tablet 1")));
    // The port is fixed in advance because the dialog, and with it the way to ask for the port, is
    // gone by the time it is checked.
    const quint16 port = ephemeralPort();
    PendingResult<bool> addressesKnown;
    ProvisioningServerOptions options = localServer(port);
    // Holds the server's start at its address lookup until the test answers, which leaves time to
    // close the dialog in the middle of the start.
    options.loadAddresses = [addressesKnown]() -> QCoro::Task<QStringList> {
        co_await addressesKnown;
        co_return QStringList{QStringLiteral("10.0.0.7")};
    };
    QCoro::Task<> showing = admin.open(tablet, options);
    ASSERT_EVENTUALLY(admin.dialog());
    // The start is still suspended in loadAddresses, so the spinner must be showing.
    EXPECT_TRUE(admin.dialog()->progress()->isVisible());
    shoot(admin, "setup_dialog_starting.png");
    admin.app->overlay()->dismissTop();
    ASSERT_EVENTUALLY(showing.isReady());

    // The start goes on and binds, then finds the dialog gone and stops.
    addressesKnown.answer(true);
    // Lets the resumed start run to its end; probing the port before that would prove nothing.
    runPending();
    EXPECT_TRUE(portFree(port));
}

TEST(SetupCodeDialog, OffersNoCodeWhileTabletSyncCouldNotStart)
{
    // Another program holds the club's sync port: the admin's host could
    // not listen, so no tablet could connect with a code.
    QTcpServer otherProgram;
    ASSERT_TRUE(otherProgram.listen(QHostAddress::LocalHost, 0));
    AppSnapshot club = adminClub(QStringLiteral("Sunset Lanes"));
    // Set in the stored club before the store is created, so that the host meets the occupied port
    // when it starts up.
    club.applicationSettings.syncPort = otherProgram.serverPort();
    StoreFakes fakes;
    fakes.repository->stored = club;
    // The factory captures the fakes by reference. They are declared before the admin root and are
    // therefore destroyed after it.
    AdminRoot admin([&] { return lanHostStore(fakes); });
    ASSERT_TRUE(admin.started);
    // Makes sure the sync host really failed to listen; without that, the dialog would have no
    // reason to refuse a code.
    ASSERT_TRUE(admin.store().tabletSyncListenFailure());
    const ClubDevice tablet = admin.device(admin.planTablet(QStringLiteral("Tablet 1")));
    QCoro::Task<> showing = admin.open(tablet);
    ASSERT_EVENTUALLY(admin.dialog() && admin.dialog()->error());
    ProvisioningQrDialog* dialog = admin.dialog();
    const QString told = QStringLiteral("Tablet sync could not start: port %1 is in use by another program, so no "
                                        "tablet could connect with a setup code. Choose another Tablet Sync Port in "
                                        "Settings, Advanced.")
                             .arg(otherProgram.serverPort());
    EXPECT_EQ(dialog->errorLabel()->text(), told);
    EXPECT_TRUE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->errorLabel()->palette().color(QPalette::WindowText), appTheme().role(&MaterialScheme::error));
    EXPECT_FALSE(dialog->progress()->isVisible());
    EXPECT_FALSE(dialog->qrView()->isVisible());
    EXPECT_FALSE(dialog->codeValue()->isVisible());
    EXPECT_EQ(dialog->roleValue()->text(), QStringLiteral("Scorer Tablet"));
    // The dialog's own server had port 0 and a usable address, so it could have started. It must
    // stay off because of the sync failure alone.
    EXPECT_FALSE(dialog->server()->isRunning());
    shoot(admin, "setup_dialog_sync_port_taken.png");
    click(dialog->closeButton());
    ASSERT_EVENTUALLY(!admin.dialog());
    admin.store().dispose();
}
