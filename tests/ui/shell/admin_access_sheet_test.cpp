/*
 * Tests how an admin PIN opens a tablet's settings, and how the frame around a page differs
 * between a tablet and an admin device. The padlock in the frame opens a PIN dialog on the
 * overlay; the right PIN unlocks the store, pushes the device page and shows a notice, and the
 * padlock there locks it again. Lockout time comes from a clock the test moves by hand, so a
 * minute passes without waiting. Checks that something did not happen come after the overlay is
 * empty and pending work has run.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "screens/shell/admin_access_sheet.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/host_link_indicator.h"
#include "widgets/modal_overlay.h"
#include "widgets/notice_host.h"
#include "widgets/pin_dialog.h"

#include "ui/root_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The PIN that unlocks the club made by clubSnapshot. The guesses used as misses, 1111 and 0002 to
// 0005, all differ from it.
const QString kRightPin = QStringLiteral("5827");

// The wrong-PIN lockout runs on the store's clock.
struct SteppedClock {
    // The returned clock reads the time through this object, so a SteppedClock must outlive the
    // store that uses it and must not be moved elsewhere. The lockout test declares it before the
    // root for that reason.
    WallClock clock()
    {
        return WallClock([this] { return at; });
    }
    // Time moves in microseconds: 59 seconds is 59,000,000. Between calls the clock stands still,
    // however long the test takes.
    void advanceSeconds(qint64 s) { at = at.addMicroseconds(s * 1000 * 1000); }
    DateTime at = DateTime::local(2026, 12, 13, 19, 30);
};

// An app started in the given mode, with shortcuts to the PIN dialog. The club is installed after
// start-up, and started must be asserted by the test because a constructor cannot do so.
struct TabletRoot : RootFixture {
    explicit TabletRoot(DeviceMode mode = DeviceMode::scorekeeper, WallClock clock = {})
        : RootFixture(true, storeOnClock(std::move(clock)))
    {
        release();
        started = waitStarted();
        install(app->store(), clubSnapshot(QStringLiteral("Riverside Lanes"), mode));
    }
    // Looked up anew on each call, so it follows the page on top. A pointer kept from an earlier
    // call still means the earlier page.
    AppScaffold* scaffold() const { return topContent() ? topContent()->findChild<AppScaffold*>() : nullptr; }
    // Null when no overlay content is open or when the top one is not a PIN dialog. typePin and
    // pressUnlock use it unchecked, so wait for the dialog before calling them.
    PinDialog* dialog() const { return qobject_cast<PinDialog*>(app->overlay()->topContent()); }
    void typePin(const QString& pin) const
    {
        // Key clicks add to what is in the field, so the last attempt has to be cleared first.
        dialog()->pinField()->clear();
        QTest::keyClicks(dialog()->pinField(), pin);
    }
    void pressUnlock() const
    {
        QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("unlockButton")), Qt::LeftButton);
    }
    bool started = false;
};

} // namespace

TEST(AdminAccessSheet, FiveMissesLockOutTheRightPinUntilTheMinuteIsOver)
{
    SteppedClock clock;
    TabletRoot root(DeviceMode::scorekeeper, clock.clock());
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY_EQ(root.topContent()->objectName(), QStringLiteral("scorekeeperHomeScreen"));
    AppScaffold* home = root.scaffold();
    ASSERT_TRUE(home);
    AppIconButton* padlock = home->adminAccessButton();
    ASSERT_TRUE(padlock->isVisible());
    EXPECT_EQ(padlock->toolTip(), QStringLiteral("Tablet settings (admin PIN)"));
    EXPECT_FALSE(home->navigationBar()->isVisible()); // tablets never show it

    QTest::mouseClick(padlock, Qt::LeftButton);
    ASSERT_EVENTUALLY(root.dialog());
    // Kept to show later that a failed attempt leaves this same dialog open and does not replace
    // it with a new one.
    PinDialog* dialog = root.dialog();
    EXPECT_EQ(dialog->pinField()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog->isErrorShown());

    root.typePin(QStringLiteral("1111"));
    root.pressUnlock();
    EXPECT_TRUE(dialog->isErrorShown());
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("PIN did not match."));
    // Typing hides the message until the next press; Enter does not submit.
    QTest::keyClicks(dialog->pinField(), QStringLiteral("2"));
    EXPECT_FALSE(dialog->isErrorShown());
    // If Enter submitted the PIN, the wrong text in the field would bring the error back.
    QTest::keyClick(dialog->pinField(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isErrorShown());

    // 1111 was the first miss, so 0002 to 0005 make it five, and the fifth turns the message into
    // the lockout one.
    for (int miss = 2; miss <= 5; ++miss) {
        root.typePin(QStringLiteral("000") + QString::number(miss));
        root.pressUnlock();
    }
    const QString lockout = QStringLiteral("Too many wrong PINs. Wait a minute, then try again.");
    EXPECT_EQ(dialog->errorLabel()->text(), lockout);
    // During the lockout even the right PIN fails, and the dialog stays.
    clock.advanceSeconds(59);
    root.typePin(kRightPin);
    root.pressUnlock();
    EXPECT_EQ(dialog->errorLabel()->text(), lockout);
    EXPECT_EQ(root.dialog(), dialog);
    EXPECT_FALSE(root.app->store().isKioskUnlocked());
    QTest::qWait(20);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("admin_pin_lockout.png"))));

    // After the minute the right PIN unlocks, the device page goes on top of
    // the opening page and the notice follows.
    clock.advanceSeconds(2);
    root.typePin(kRightPin);
    root.pressUnlock();
    ASSERT_EVENTUALLY_EQ(root.app->overlay()->openCount(), 0);
    ASSERT_EVENTUALLY(root.app->store().isKioskUnlocked());
    ASSERT_EVENTUALLY_EQ(root.app->navigator()->depth(), 2);
    QWidget* devicePage = root.app->navigator()->currentPage();
    EXPECT_EQ(devicePage->objectName(), QStringLiteral("scorekeeperDeviceScreen"));
    ASSERT_EVENTUALLY_EQ(root.app->notices()->currentText(), QStringLiteral("Tablet settings unlocked."));
    AppScaffold* deviceFrame = devicePage->findChild<AppScaffold*>();
    ASSERT_TRUE(deviceFrame);
    EXPECT_TRUE(deviceFrame->appBar()->backButton()->isVisible());
    ASSERT_EVENTUALLY_EQ(deviceFrame->adminAccessButton()->toolTip(), QStringLiteral("Lock tablet settings"));

    // The open padlock relocks at once and leaves only the home page.
    QTest::mouseClick(deviceFrame->adminAccessButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(root.app->navigator()->depth(), 1);
    EXPECT_FALSE(root.app->store().isKioskUnlocked());
    // Locking asks for no PIN, so no dialog may have opened.
    EXPECT_EQ(root.app->overlay()->openCount(), 0);
    ASSERT_EVENTUALLY_EQ(root.topContent()->objectName(), QStringLiteral("scorekeeperHomeScreen"));
}

TEST(AdminAccessSheet, CancelAndDismissChangeNothing)
{
    TabletRoot root;
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.scaffold());
    for (bool viaCancel : {true, false}) {
        QTest::mouseClick(root.scaffold()->adminAccessButton(), Qt::LeftButton);
        ASSERT_EVENTUALLY(root.dialog());
        // The right PIN is typed but not submitted, so an unlock here would mean that closing the
        // dialog had accepted it.
        root.typePin(kRightPin);
        if (viaCancel)
            QTest::mouseClick(root.dialog()->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        else
            root.app->overlay()->dismissTop();
        ASSERT_EVENTUALLY_EQ(root.app->overlay()->openCount(), 0);
        // An unlock or notice that was still queued gets its chance to show up before the checks
        // below.
        runPending();
        EXPECT_FALSE(root.app->store().isKioskUnlocked());
        EXPECT_EQ(root.app->navigator()->depth(), 1);
        EXPECT_TRUE(root.app->notices()->currentText().isEmpty());
    }
}

TEST(AppScaffold, AdminDeviceHasNoPadlockNorLinkAndPagesReportTheirActivity)
{
    TabletRoot root(DeviceMode::admin);
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.topContent() && root.topContent()->findChild<QWidget*>(QStringLiteral("dashboardScreen")));
    AppScaffold* home = root.scaffold();
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->adminAccessButton()->isVisible());
    EXPECT_FALSE(home->hostLinkIndicator()->isVisible());
    EXPECT_TRUE(home->navigationBar()->isVisible());
    EXPECT_EQ(home->appBar()->height(), 98); // the club name shows
    ASSERT_EVENTUALLY_EQ(root.app->store().currentActivity(), DeviceActivity::dashboard);

    root.app->navigator()->pushNamed(QStringLiteral("/history"));
    ASSERT_EVENTUALLY_EQ(root.app->store().currentActivity(), DeviceActivity::history);
    // The frame follows the store: a club name of spaces is no club name.
    install(root.app->store(), clubSnapshot(QStringLiteral("   "), DeviceMode::admin));
    // Fetched again because the history page is on top now; home is the frame of the page under
    // it. Without a club name the bar shrinks from 98 to 56.
    AppScaffold* history = root.scaffold();
    ASSERT_EVENTUALLY_EQ(history->appBar()->height(), 56);
}
