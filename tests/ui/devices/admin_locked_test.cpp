// The pages a scorer tablet sees instead of the admin device's pages, opened
// through the real route table, and the page of a platform that cannot host
// the admin device.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "l10n/app_localizations.h"
#include "screens/devices/admin_elsewhere_screen.h"
#include "screens/general/admin_locked_screen.h"
#include "screens/shell/route_table.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"

#include "ui/devices/device_pages_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Null when the top content is any other page, so the result serves both as a condition to wait
// for and as a check that a route is not locked.
AdminLockedScreen* lockedPage(const RootFixture& root)
{
    return qobject_cast<AdminLockedScreen*>(root.topContent());
}

// A missing label reads as an empty text, which lets the comparison fail with a message where a
// null pointer would crash the run.
QString shownMessage(const AdminLockedScreen* page)
{
    auto* label = page->findChild<QLabel*>(QStringLiteral("lockedMessage"));
    return label ? label->text() : QString();
}

} // namespace

TEST(AdminLockedPages, EveryGuardedRouteOnALockedTabletShowsItsTitleAndMessage)
{
    DevicePagesRoot root(deviceClub(DeviceMode::scorekeeper));
    ASSERT_TRUE(root.started);
    const AppLocalizations& texts = AppL10n::l10n();
    int guarded = 0;
    for (const RouteEntry& route : routeTable()) {
        if (route.guard == RouteGuard::none)
            continue;
        // The expectations below are shared by all rounds of the loop; the trace adds the route's
        // name to a failure.
        SCOPED_TRACE(route.name.toStdString());
        ++guarded;
        // Going back to home first drops the locked page of the previous round, so it cannot be
        // taken for the one this route opens.
        ASSERT_TRUE(root.app->navigator()->replaceAllNamed(AppRoutes::home));
        ASSERT_TRUE(root.app->navigator()->pushNamed(route.name));
        ASSERT_EVENTUALLY(lockedPage(root));
        // The route entry holds functions that build the texts from the localizations. Calling
        // them here checks that the page shows its own entry's texts, whatever their wording.
        EXPECT_EQ(lockedPage(root)->title, (route.lockedTitle)(texts));
        EXPECT_EQ(shownMessage(lockedPage(root)), (route.lockedMessage)(texts));
        if (route.name == AppRoutes::history)
            shootDevices(root, "locked_history.png");
        if (route.name == AppRoutes::deviceSettings)
            shootDevices(root, "locked_device_settings.png");
    }
    // Keeps the loop from passing without having checked anything. Guarding one more route, or one
    // fewer, means changing this number.
    EXPECT_EQ(guarded, 18);

    // "Return to Scorekeeper Home" leaves the tablet's home as the one page.
    click(lockedPage(root)->findChild<AppButton*>(QStringLiteral("returnHomeButton")));
    // The null test comes first because the condition may be evaluated while there is no top
    // content.
    ASSERT_EVENTUALLY(root.topContent() && root.topContent()->objectName() == QLatin1String("scorekeeperHomeScreen"));
    EXPECT_EQ(root.app->navigator()->depth(), 1);
}

TEST(AdminLockedPages, UnlockOpensTheDevicesPagesButNotTheAdminsPages)
{
    DevicePagesRoot root(deviceClub(DeviceMode::scorekeeper));
    ASSERT_TRUE(root.started);
    root.app->navigator()->pushNamed(AppRoutes::about);
    ASSERT_EVENTUALLY(lockedPage(root));
    EXPECT_EQ(shownMessage(lockedPage(root)), QStringLiteral("Enter the admin PIN on this tablet to open About."));

    // Nothing is pushed after the unlock: the locked page already on top has to give way to the
    // real one by itself.
    ASSERT_TRUE(root.store().unlockAdmin(root.store().settings().adminPin));
    ASSERT_EVENTUALLY(root.topContent() && !lockedPage(root));
    EXPECT_EQ(root.topContent()->metaObject()->className(), QByteArray("velmora::AboutScreen"));

    root.app->navigator()->pushNamed(AppRoutes::history);
    // The tablet is still unlocked here, yet history stays closed. Its message names the admin
    // device and does not ask for the PIN, since no PIN opens this page on a tablet.
    ASSERT_EVENTUALLY(lockedPage(root));
    EXPECT_EQ(lockedPage(root)->title, QStringLiteral("History"));
    EXPECT_EQ(shownMessage(lockedPage(root)), QStringLiteral("Full match history is on the admin device."));
}

// The counterpart of the locked tablet test: it walks the same table, and no guarded route may
// lead to a locked page when the device is the admin.
TEST(AdminLockedPages, NoGuardedRouteIsLockedOnTheAdminDevice)
{
    DevicePagesRoot root(deviceClub(DeviceMode::admin));
    ASSERT_TRUE(root.started);
    for (const RouteEntry& route : routeTable()) {
        if (route.guard == RouteGuard::none)
            continue;
        SCOPED_TRACE(route.name.toStdString());
        ASSERT_TRUE(root.app->navigator()->replaceAllNamed(AppRoutes::home));
        ASSERT_TRUE(root.app->navigator()->pushNamed(route.name));
        ASSERT_EVENTUALLY(root.topContent());
        EXPECT_FALSE(lockedPage(root));
    }
}

TEST(AdminElsewhere, ExportsTheMoveBackupAndLeadsToTheWelcomePages)
{
    DevicePagesRoot root(deviceClub(DeviceMode::scorekeeper));
    ASSERT_TRUE(root.started);
    // Built by hand and pushed as a widget, so no route name or guard takes part in showing it.
    // The navigator is given the page and the test does not delete it.
    auto* page = new AdminElsewhereScreen(root.app->context());
    root.app->navigator()->push(page);
    ASSERT_EVENTUALLY(page->isVisible());
    EXPECT_TRUE(AdminElsewhereScreen::platformHostsAdminDevice()) << "never shown on this platform";
    auto* card = page->findChild<SectionCard*>(QStringLiteral("adminElsewhereCard"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Run the admin device on Windows or Android"));
    shootDevices(root, "admin_elsewhere.png");

    click(page->exportButton());
    ASSERT_EVENTUALLY(!root.notices.shown().isEmpty());
    // The notice is the only place the test learns the file's path from, so the newest one is kept
    // and taken apart below.
    const QString notice = root.notices.shown().last();
    ASSERT_TRUE(notice.startsWith(QStringLiteral("Backup saved: "))) << notice.toStdString();
    // "Backup saved: " is 14 characters long with its closing space, so the rest of the notice is
    // the bare path. A change to that wording has to change this number too.
    const QString path = notice.mid(14);
    // The backup has to land in the fixture's own documents folder.
    EXPECT_TRUE(path.startsWith(root.documents.path()));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("velmora_move_admin_")));
    EXPECT_TRUE(QFile::exists(path));

    click(page->setUpButton());
    ASSERT_EVENTUALLY_EQ(root.app->navigator()->currentRouteName(), AppRoutes::welcome);
}
