/*
 * Runs the root view from its first frame to its teardown and checks which page lies on top as the
 * store, the saves or the keyring change. A RootFixture holds the store's start back until
 * release(), and waitStarted() has to follow before a test relies on loaded state; until then the
 * pages show the loading view. Tests then change the store by install() or a commit, and the pages
 * follow through the event loop, so checks on them poll with ASSERT_EVENTUALLY. Failures come from
 * a fake repository, a start that throws or a keyring that locks, and there the error page, its
 * retry and the saving bar are checked. The last tests cover the order of teardown and which
 * screens a store change refreshes.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"
#include "ui/notice_log.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "data/app_persistence_services.h"
#include "data/firebase/firebase_runtime.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "data/security/record_key_store.h"
#include "data/security/secure_storage.h"
#include "data/transport/lan_transport_config.h"
#include "screens/general/admin_locked_screen.h"
#include "screens/general/load_failed_screen.h"
#include "screens/scoring/lane_display_screen.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/client_connection_listener.h"
#include "screens/shell/loading_view.h"
#include "screens/shell/main_window.h"
#include "screens/shell/route_navigation.h"
#include "screens/shell/route_page.h"
#include "screens/shell/velmora_app.h"
#include "screens/shell/wake_lock.h"
#include "state/app_store.h"
#include "state/save_watch.h"
#include "state/store_fakes.h"
#include "theme/theme_host.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/pending_result.h"

#include "ui/root_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A screen with a text field next to store state, built like every screen.
class NameScreen : public ScreenBase {
public:
    // The order matters: subscribe first, then make both widgets, then fill them, as refresh()
    // writes to the field and the label without a null check.
    explicit NameScreen(const ViewContext& context) : ScreenBase(context)
    {
        // Subscribes the screen, so that a store change calls refresh() again. AppScope::read()
        // alone would leave the label as it was first filled.
        AppScope::of(this);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        counter = new QLabel(this);
        layout->addWidget(field);
        layout->addWidget(counter);
        refresh();
    }
    QLineEdit* field;
    QLabel* counter;

protected:
    // Runs once from the constructor and again after store changes, so it must not disturb what
    // the user is typing.
    void refresh() override
    {
        const AppStore& store = AppScope::read(context());
        counter->setText(QString::number(store.nextGeneratedId()));
        // A plain setText() here would replace the typed text and send the caret to the end at
        // each refresh; the test of 100 store changes rests on syncText() not doing so.
        syncText(field, store.club().name);
    }
};

} // namespace

// The splash waits for two events that may come in either order. The first block ends the start
// before the second, the next one the second before the start, and the last has no second to wait
// for.
TEST(RootView, SplashStaysUntilBothTheSecondAndTheStartAreOver)
{
    { // The store is ready at 0.2 s: the splash stays until the second is over.
        RootFixture root;
        ASSERT_TRUE(root.splashTimer);
        // The fixture's timer records the delay it was asked for and fires when endSplashSecond()
        // is called, so the test waits no real second.
        EXPECT_EQ(root.splashTimer->started, std::chrono::milliseconds(1000));
        EXPECT_TRUE(root.app->isSplashShown());
        EXPECT_TRUE(qobject_cast<LoadingView*>(root.topContent())); // "/" itself waits too
        root.release();
        ASSERT_TRUE(root.waitStarted());
        // Gives the event loop a turn, so that a splash wrongly tied to the start alone would be
        // gone before the next check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(root.app->isSplashShown());
        // The page under the splash already shows its real content.
        EXPECT_EQ(root.topContent()->objectName(), QStringLiteral("welcomeScreen"));
        root.endSplashSecond();
        EXPECT_FALSE(root.app->isSplashShown());
    }
    { // The store needs 3 s: the splash stays for all of them.
        RootFixture root;
        root.endSplashSecond();
        // The second counts as over here although the store is still held back; the splash is
        // still up because of the start alone.
        EXPECT_TRUE(root.app->splashElapsed());
        runPending();
        EXPECT_TRUE(root.app->isSplashShown());
        root.release();
        ASSERT_TRUE(root.waitStarted());
        ASSERT_EVENTUALLY(!root.app->isSplashShown());
        EXPECT_EQ(root.topContent()->objectName(), QStringLiteral("welcomeScreen"));
    }
    { // A test run has no splash delay and no timer.
        // The argument true makes this a test run: no timer is created, and the end of the start
        // is enough to take the splash away.
        RootFixture root(true);
        EXPECT_FALSE(root.app->hasSplashTimer());
        EXPECT_EQ(root.splashTimer, nullptr);
        EXPECT_TRUE(root.app->isSplashShown());
        root.release();
        ASSERT_TRUE(root.waitStarted());
        ASSERT_EVENTUALLY(!root.app->isSplashShown());
    }
}

// Checks that the splash widget draws its image at the size splashImageSize() gives for the
// widget's own size, centred on it. The numbers behind that size are checked in the next test.
TEST(RootView, SplashScreenshotAndImageGeometry)
{
    RootFixture root;
    ASSERT_EVENTUALLY(root.app->splash()->isVisible());
    SplashBody* body = root.app->splash()->body();
    EXPECT_EQ(body->accessibleName(), QStringLiteral("Velmora"));
    // 1280 x 720: the full width until the height asks for more (720 R > 1280).
    const QRectF drawn = body->imageRect();
    const QSizeF expected = splashImageSize(QSizeF(body->size()));
    EXPECT_DOUBLE_EQ(drawn.width(), expected.width());
    // Half a pixel of tolerance, as the centre of an odd width or height falls between two whole
    // pixels.
    EXPECT_NEAR(drawn.center().x(), body->width() / 2.0, 0.5);
    EXPECT_NEAR(drawn.center().y(), body->height() / 2.0, 0.5);
    ASSERT_TRUE(root.app->grab().save(screenshotPath(QStringLiteral("splash.png"))));
    // The splash has been measured while the start was held back; the start now runs to its end
    // before the fixture goes.
    root.release();
    ASSERT_TRUE(root.waitStarted());
}

// The width follows max(W, min(H * r, W / 0.46)) and the height is that width divided by r, so the
// image keeps its shape and is never narrower than the page.
TEST(RootView, SplashImageGeometryCases)
{
    const double r = kSplashImageAspect;
    struct Case {
        QSizeF page;
        double width;
    };
    // For a page of 400 x 1200 the height would ask for 1200 * r, but the cap holds the width at
    // 400 / 0.46, about 869.6. At that cap 46 % of the image's width is still on the page. For
    // 1920 x 400 the height asks for less than 1920, so the page's own width wins.
    const std::vector<Case> cases = {
        {{1280, 720}, std::min(720 * r, 1280 / 0.46)}, // grows with the height
        {{1920, 400}, 1920},                           // wide page: full width
        {{400, 1200}, 400 / 0.46},                     // tall page: capped at W / 0.46
        {{1000, 1000 / r}, 1000},                      // exactly the image's shape
    };
    for (const Case& c : cases) {
        const QSizeF size = splashImageSize(c.page);
        EXPECT_NEAR(size.width(), c.width, 1e-9);
        EXPECT_NEAR(size.height(), c.width / r, 1e-9);
        EXPECT_GE(size.width(), c.page.width());
    }
}

// The home route picks its content from the store: welcome without a club name, the dashboard for
// a named club on an admin device, the scorer's home on a tablet. The content changes inside the
// page that is already open.
TEST(RootView, NamingTheClubSwitchesWelcomeToDashboard)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    ASSERT_EVENTUALLY_EQ(root.topContent()->objectName(), QStringLiteral("welcomeScreen"));
    // Kept to compare by address later: a home page opened anew would be another RoutePage.
    RoutePage* home = root.topPage();

    // A name of blanks is no name.
    install(root.app->store(), clubSnapshot(QStringLiteral("   "), DeviceMode::admin));
    // Nothing should change here, so there is no state to wait for; one turn of the event loop
    // gives a wrong switch the chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(root.topContent()->objectName(), QStringLiteral("welcomeScreen"));

    install(root.app->store(), clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin));
    ASSERT_EVENTUALLY(qobject_cast<ClientConnectionListener*>(root.topContent()));
    EXPECT_EQ(root.topPage(), home); // the same page, not opened again
    // The listener wraps the dashboard, so the top content is the listener and the dashboard is
    // found as its child.
    auto* listener = qobject_cast<ClientConnectionListener*>(root.topContent());
    EXPECT_EQ(listener->child()->objectName(), QStringLiteral("dashboardScreen"));

    // A scorer tablet with a named club starts on its home; the club's
    // palette is the application's at the next change.
    AppSnapshot tablet = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::scorekeeper);
    tablet.clubBrandingSettings.appPaletteId = QStringLiteral("green_white");
    install(root.app->store(), tablet);
    ASSERT_EVENTUALLY_EQ(root.topContent()->objectName(), QStringLiteral("scorekeeperHomeScreen"));
    ASSERT_EVENTUALLY_EQ(ThemeHost::instance().theme().palette.id, QStringLiteral("green_white"));
}

// A change of the connected client's id raises a notice, with the device's name where the store
// knows the id and the bare id where it does not.
TEST(RootView, ConnectedTabletIsAnnouncedByNameOrId)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin);
    ClubDevice tablet;
    tablet.id = QStringLiteral("device-7");
    tablet.name = QStringLiteral("Lane 7 Tablet");
    snapshot.devices.insert({tablet.id, tablet});
    // The device has to be in the store before its id is announced, since the notice takes the
    // name from there.
    install(root.app->store(), snapshot);
    ASSERT_EVENTUALLY(qobject_cast<ClientConnectionListener*>(root.topContent()));

    NoticeHost* notices = root.app->notices();
    // The notice is read straight after setValue() with no turn of the event loop, so the
    // announcement has to happen within the call.
    root.app->store().connectedClientId().setValue(QStringLiteral("device-7"));
    EXPECT_EQ(notices->currentText(), QStringLiteral("Lane 7 Tablet connected."));
    root.app->store().connectedClientId().setValue(QStringLiteral("device-7")); // unchanged: no second notice
    EXPECT_TRUE(notices->pendingTexts().isEmpty());
    // The first notice is still on show, so this one waits behind it: currentText() holds the
    // first, pendingTexts() the second.
    root.app->store().connectedClientId().setValue(QStringLiteral("device-unknown"));
    EXPECT_EQ(notices->pendingTexts(), QStringList{QStringLiteral("device-unknown connected.")});
    // A client that goes away is not announced: the one waiting notice stays the only one.
    root.app->store().connectedClientId().setValue(std::nullopt);
    EXPECT_EQ(notices->pendingTexts().size(), 1);
}

// Two kinds of lock on a scorer tablet: About opens once the admin PIN is entered, while Setup
// belongs to the admin device and stays locked even then. Each page swaps its content in place, so
// the stack is the same before and after an unlock.
TEST(RootView, AboutUnlocksOnATabletWhileSetupStaysLocked)
{
    RootFixture root(true);
    Navigator* navigator = root.app->navigator();
    // Opened before the store has started: the splash page, then the page.
    ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/setup")));
    // The push is accepted before the start is over, and the page shows the loading view until the
    // store can say whether it is locked.
    EXPECT_TRUE(qobject_cast<LoadingView*>(root.topContent()));
    root.release();
    ASSERT_TRUE(root.waitStarted());
    install(root.app->store(), clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::scorekeeper));
    ASSERT_EVENTUALLY(qobject_cast<AdminLockedScreen*>(root.topContent()));
    auto* setupLocked = qobject_cast<AdminLockedScreen*>(root.topContent());
    EXPECT_EQ(setupLocked->title, QStringLiteral("Setup"));
    EXPECT_EQ(setupLocked->message, QStringLiteral("Club setup is done on the admin device."));
    RoutePage* setupPage = root.topPage();

    ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/about")));
    auto* aboutLocked = qobject_cast<AdminLockedScreen*>(root.topContent());
    ASSERT_TRUE(aboutLocked);
    EXPECT_EQ(aboutLocked->title, QStringLiteral("About"));
    EXPECT_EQ(aboutLocked->message, QStringLiteral("Enter the admin PIN on this tablet to open About."));
    RoutePage* aboutPage = root.topPage();
    QTest::qWait(50);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("locked_about.png"))));

    // A wrong PIN returns false and leaves the page locked; the accepted one below has blanks
    // around it, which do not count.
    EXPECT_FALSE(root.app->store().unlockAdmin(QStringLiteral("0000")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(qobject_cast<AdminLockedScreen*>(root.topContent()));
    EXPECT_TRUE(root.app->store().unlockAdmin(QStringLiteral(" 5827 ")));
    ASSERT_EVENTUALLY_EQ(root.topContent()->objectName(), QStringLiteral("aboutScreen"));
    // The same RoutePage as before the unlock, so a pop still leads to the Setup page under it.
    EXPECT_EQ(root.topPage(), aboutPage);

    navigator->pop();
    ASSERT_EVENTUALLY_EQ(root.topPage(), setupPage);
    QCoreApplication::processEvents();
    // The tablet is unlocked at this point, and Setup is locked all the same.
    EXPECT_TRUE(qobject_cast<AdminLockedScreen*>(root.topContent()));

    // Locking again turns the open device-only page back into the locked page.
    navigator->pushNamed(QStringLiteral("/about"));
    // No waiting is needed: the unlock from before still holds, so the page is built with its real
    // content at once.
    EXPECT_EQ(root.topContent()->objectName(), QStringLiteral("aboutScreen"));
    root.app->store().lockToKiosk();
    ASSERT_EVENTUALLY(qobject_cast<AdminLockedScreen*>(root.topContent()));

    // "Return to Scorekeeper Home" leaves the tablet's home as the only page.
    auto* back = root.topContent()->findChild<QPushButton*>(QStringLiteral("returnHomeButton"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    // Home, Setup and About were stacked here; the button clears all of it rather than popping one
    // page.
    EXPECT_EQ(navigator->depth(), 1);
    ASSERT_EVENTUALLY_EQ(root.topContent()->objectName(), QStringLiteral("scorekeeperHomeScreen"));
}

// The lane and club ids are cut out of the path itself. A path that lacks one of them is refused
// and opens nothing.
TEST(RootView, LaneDisplayRoutesOpenTheLaneDisplay)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    Navigator* navigator = root.app->navigator();

    // Blanks around the lane id are dropped for the screen, while the navigator keeps the route
    // name as it was pushed.
    ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/display/ lane_3 ")));
    auto* local = qobject_cast<LaneDisplayScreen*>(root.topContent());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->laneId, QStringLiteral("lane_3"));
    EXPECT_EQ(local->remoteClubKey, std::nullopt);
    EXPECT_EQ(navigator->currentRouteName(), QStringLiteral("/display/ lane_3 "));

    // Empty parts of the path are skipped: "club-9//lane_2/" gives the club "club-9" and the lane
    // "lane_2" in spite of the double slash and the one at the end.
    ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/display-remote/club-9//lane_2/")));
    auto* remote = qobject_cast<LaneDisplayScreen*>(root.topContent());
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->laneId, QStringLiteral("lane_2"));
    EXPECT_EQ(remote->remoteClubKey, QStringLiteral("club-9"));

    // The remote display needs a club and a lane, the local one a lane; here one of them is left
    // out each time.
    EXPECT_FALSE(navigator->pushNamed(QStringLiteral("/display-remote/club-9")));
    EXPECT_FALSE(navigator->pushNamed(QStringLiteral("/display/")));
    EXPECT_FALSE(navigator->pushNamed(QStringLiteral("/no-such-page")));
    // Home and the two displays; the three refused pushes added nothing.
    EXPECT_EQ(navigator->depth(), 3);
}

// A route opens only if the arguments passed are of the type it declares, and a route that
// declares none refuses any.
TEST(RootView, RoutesWithArgumentsOpenOnlyWithTheirOwnArguments)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    Navigator* navigator = root.app->navigator();
    // The base for the counts below, so that the test does not depend on how many pages the start
    // leaves open.
    const int depth = navigator->depth();

    // Each refused push leaves the stack as it was.
    const struct {
        const char* name;
        QString route;
        QVariant arguments;
    } refused[] = {
        {"arguments left out", AppRoutes::legalNotices.name, QVariant()},
        {"another route's arguments", AppRoutes::legalNotices.name, routeArguments(TeamDetailArguments{"team-1"})},
        {"arguments for a route without", AppRoutes::about, routeArguments(LegalNoticesArguments{"1.0"})},
        {"arguments for the home route", AppRoutes::home, routeArguments(LegalNoticesArguments{"1.0"})},
        {"arguments for a lane display", QStringLiteral("/display/lane_1"), routeArguments(LegalNoticesArguments{})},
    };
    for (const auto& push : refused) {
        SCOPED_TRACE(push.name);
        EXPECT_FALSE(navigator->pushNamed(push.route, push.arguments));
        EXPECT_EQ(navigator->depth(), depth);
    }

    // A page opened over its opener is pushed as it is, under its route name.
    ASSERT_TRUE(pushRoute(root.app->context(), AppRoutes::legalNotices, {QStringLiteral("Version 9.8.7")}));
    // Remembered as the page to be replaced below; it is on top at this point.
    QWidget* legal = navigator->currentPage();
    EXPECT_EQ(legal->objectName(), QStringLiteral("legalNoticesScreen"));
    EXPECT_EQ(legal->findChild<QLabel*>(QStringLiteral("legalVersion"))->text(), QStringLiteral("Version 9.8.7"));
    EXPECT_EQ(navigator->currentRouteName(), AppRoutes::legalNotices.name);

    // The page's place goes to another route's page; back leads below both.
    ASSERT_TRUE(replacePageWithRoute(root.app->context(), legal, AppRoutes::legalNotices, {QStringLiteral("2")}));
    // Still one page above the start: the new page took the old one's place instead of lying over
    // it.
    EXPECT_EQ(navigator->depth(), depth + 1);
    EXPECT_EQ(navigator->currentPage()->findChild<QLabel*>(QStringLiteral("legalVersion"))->text(),
              QStringLiteral("2"));
    // This page has already given up its place, so there is nothing to replace and the call
    // returns false.
    EXPECT_FALSE(replacePageWithRoute(root.app->context(), legal, AppRoutes::legalNotices, {QStringLiteral("3")}));
}

// Typing has to survive store changes made elsewhere: the screen is refreshed while the field has
// text the store knows nothing of.
TEST(RootView, TextFieldKeepsTextAndCaretAcross100StoreChanges)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    AppStore& store = root.app->store();
    auto* screen = new NameScreen(root.app->context());
    root.app->navigator()->push(screen, QStringLiteral("/name"));
    ASSERT_EVENTUALLY(screen->isVisible());
    screen->field->setFocus();
    QTest::keyClicks(screen->field, QStringLiteral("Riverside"));
    // In the middle on purpose: "Riverside" has 9 letters, so a field that was filled again would
    // have its caret at 9, not at 5.
    screen->field->setCursorPosition(5);
    const int refreshesBefore = screen->refreshCount();

    // Each commit is run to its end before the next one starts.
    for (int i = 0; i < 100; ++i) {
        QCoro::Task<> commit = AppStoreTestAccess::commit(store);
        QCoro::waitFor(commit);
    }
    ASSERT_EVENTUALLY_EQ(screen->counter->text(), QString::number(store.nextGeneratedId()));
    EXPECT_EQ(screen->field->text(), QStringLiteral("Riverside"));
    EXPECT_EQ(screen->field->cursorPosition(), 5);
    EXPECT_TRUE(screen->field->hasFocus());
    // An upper bound, not an exact count: several commits may share one refresh, but one commit
    // must not cause two.
    EXPECT_LE(screen->refreshCount() - refreshesBefore, 100);
    EXPECT_EQ(root.app->navigator()->currentPage(), screen);
}

// A load that fails still counts as a finished start, so the splash goes. The error page then
// stands in for the normal pages, as a welcome page would look like an empty club.
TEST(RootView, FailedLoadShowsTheErrorPageNotTheWelcomePages)
{
    velmora::testing::StoreFakes fakes;
    fakes.repository->loadError = QStringLiteral("database disk image is malformed");
    RootFixture root(false, [&fakes] { return fakes.makeStore(); });
    root.release();
    ASSERT_TRUE(root.waitStarted());
    // This fixture is not a test run, so the splash also waits for its timer.
    root.endSplashSecond();
    EXPECT_FALSE(root.app->isSplashShown());
    ASSERT_EVENTUALLY(qobject_cast<LoadFailedScreen*>(root.topContent()));
    auto* page = qobject_cast<LoadFailedScreen*>(root.topContent());
    auto* error = page->findChild<QLabel*>(QStringLiteral("loadFailedError"));
    EXPECT_TRUE(error->text().contains(QStringLiteral("database disk image is malformed")));
    EXPECT_FALSE(root.app->keyringFailed());
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("tryAgainButton"))->isVisible())
        << "a damaged database is not the keyring's doing: starting again would not help";
    QTest::qWait(50);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("load_failed.png"))));

    Navigator* navigator = root.app->navigator();
    navigator->pushNamed(QStringLiteral("/welcome"));
    // Asking for another page by name does not get round the error: the welcome route shows the
    // same error page while the load has failed.
    EXPECT_TRUE(qobject_cast<LoadFailedScreen*>(root.topContent()));
    navigator->pop();

    // The way out: Data & Recovery, where a backup is restored or the data reset.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("openDataRecoveryButton")), Qt::LeftButton);
    EXPECT_EQ(navigator->currentRouteName(), QStringLiteral("/data-recovery"));
    EXPECT_EQ(root.topContent()->objectName(), QStringLiteral("dataRecoveryScreen"));
}

namespace {
// A commit that may fail, run to its end (waitFor hangs on a throw).
bool commitSaved(AppStore& store)
{
    // Turns a throw into false inside the coroutine, so waitFor() is given a task that ends
    // normally. The store comes in as a parameter, which the coroutine keeps in its own frame.
    auto attempt = [](AppStore* s) -> QCoro::Task<bool> {
        try {
            co_await AppStoreTestAccess::commit(*s);
        } catch (...) {
            co_return false;
        }
        co_return true;
    };
    return QCoro::waitFor(attempt(&store));
}
} // namespace

// The bar shows the state of saving, not a list of events: it appears with the first failed save,
// takes over the reason of each later one, and goes with the first save that succeeds.
TEST(RootView, FailingSavesKeepTheBarUpWithTheirLatestReasonUntilAGoodSave)
{
    velmora::testing::StoreFakes fakes;
    // The store loads this snapshot at its start, so the saves fail in a club that is already set
    // up.
    fakes.repository->stored = clubSnapshot(QStringLiteral("Lakeside Lanes"), DeviceMode::admin);
    RootFixture root(true, [&fakes] {
        AppStoreOptions options;
        options.testRun = true;
        options.build = velmora::testing::buildSettingsOfThisBuild();
        return createWatchedStore(fakes.services(), options);
    });
    root.release();
    ASSERT_TRUE(root.waitStarted());
    // Starts logging after the start, so that the check for no notices covers the failing saves
    // alone.
    NoticeLog notices(root.app->notices());
    QWidget* bar = root.app->savingFailedBar();
    EXPECT_FALSE(bar->isVisible());

    fakes.repository->saveError = QStringLiteral("the keyring did not answer");
    // The same failure three times over: the text must stay the same sentence each time and not
    // grow.
    for (int ball = 0; ball < 3; ++ball) {
        EXPECT_FALSE(commitSaved(root.app->store()));
        EXPECT_EQ(root.app->savingFailedText(),
                  QStringLiteral("Changes are not being saved: the keyring did not answer"))
            << "ball " << ball;
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(notices.shown().isEmpty()) << "the bar says it; no notice lies over the page as well";
    QTest::qWait(50);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("saves_failing_bar.png"))));

    fakes.repository->saveError = QStringLiteral("disk full");
    EXPECT_FALSE(commitSaved(root.app->store()));
    EXPECT_EQ(root.app->savingFailedText(), QStringLiteral("Changes are not being saved: disk full"))
        << "the reason of the latest failure";

    // An empty optional means that the repository saves again; the next commit has to go through
    // before the bar goes.
    fakes.repository->saveError.reset();
    EXPECT_TRUE(commitSaved(root.app->store()));
    EXPECT_EQ(root.app->savingFailedText(), QString()) << "saved again: the bar goes";
    EXPECT_FALSE(bar->isVisible());
}

// Here the start itself throws, unlike a load that fails inside a store that starts. The app must
// catch it, keep its text as the start failure, and still take the splash away.
TEST(RootView, StoreThatCannotStartShowsTheErrorPage)
{
    VelmoraAppOptions options = VelmoraAppOptions::from(velmora::testing::testEnvironment());
    ASSERT_TRUE(options.testRun);
    options.startStore = [](AppStore&) -> QCoro::Task<> {
        throw std::runtime_error("the database could not be opened");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of travelling in the returned task.
        co_return;
    };
    VelmoraApp app(std::move(options));
    app.resize(800, 600);
    app.show();
    ASSERT_EVENTUALLY(!app.isSplashShown());
    EXPECT_EQ(app.startFailure(), QStringLiteral("the database could not be opened"));
    auto* page = qobject_cast<RoutePage*>(app.navigator()->currentPage());
    ASSERT_TRUE(page);
    ASSERT_EVENTUALLY(qobject_cast<LoadFailedScreen*>(page->content()));
}

namespace {
// The keyring holding the record key; from the `answered`-th call on it
// refuses, as a locked keyring or a cancelled prompt does, until it is
// unlocked.
class LockableKeyring final : public SecureStorage {
public:
    // The refusal is thrown inside the coroutine, so the caller meets it when it awaits the task,
    // as it would a real keyring's error.
    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        refuseIfLocked();
        co_return co_await entries.read(name);
    }
    QCoro::Task<> write(QString name, QString value) override
    {
        refuseIfLocked();
        co_await entries.write(name, value);
    }
    // Counts from the calls made so far: with 5 calls behind it, lockAfter(1) answers the call
    // with index 5 and refuses from index 6 on, while lockAfter(0) refuses the very next one.
    void lockAfter(int answered) { m_locksAfter = m_calls + answered; }
    void unlock() { m_locksAfter.reset(); }
    int calls() const { return m_calls; }

    // Open to the test, so it can look at what is stored without going through read() and adding
    // to the call count.
    InMemorySecureStorage entries;

private:
    void refuseIfLocked()
    {
        // Refused calls are counted too. The test below relies on it to see that a retry has asked
        // the keyring again.
        const int call = m_calls++;
        if (m_locksAfter && call >= *m_locksAfter)
            throw SecureStorageError(QStringLiteral("the system keyring did not answer"));
    }
    std::optional<int> m_locksAfter;
    int m_calls = 0;
};

// A file that cannot be opened gives the same empty bytes as an empty one, so the caller checks
// that its first reading is not empty before comparing with it.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// A first store writes a club and its record key. Then, for each point at which the keyring can
// lock, the app starts and fails, fails again on a retry, and opens the same club once the keyring
// is unlocked.
TEST(RootView, KeyringThatKeepsTheKeyBackIsTriedAgainWithoutARestart)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("velmora.db"));
    const auto keyring = std::make_shared<LockableKeyring>();
    FirebaseRuntime runtime(false);
    std::shared_ptr<LocalDatabase> database; // the last store's
    // Makes a fresh database object on the same file and keyring for each start, as the app calls
    // it again for a retry. The outer pointer follows the latest one, so the test can close it.
    const auto makeStore = [&] {
        database = std::make_shared<LocalDatabase>(path, std::make_shared<SecureRecordKeyStore>(keyring));
        AppStoreOptions options;
        options.testRun = true;
        options.build = velmora::testing::buildSettingsOfThisBuild();
        return createWatchedStore(buildPersistenceServices(database, true, LanTransportConfig{}, runtime, keyring),
                                  options);
    };
    {
        std::unique_ptr<AppStore> first = makeStore();
        QCoro::waitFor(first->initialize());
        install(*first, clubSnapshot(QStringLiteral("Lakeside Lanes"), DeviceMode::admin));
        first->dispose();
    }
    // The first store has put its key in the keyring; without an entry there, the later starts
    // would have nothing to be refused.
    ASSERT_FALSE(keyring->entries.entries().isEmpty());

    // Locked before the first read (the start's own read fails), or after it
    // (the database's read fails).
    for (const int answered : {0, 1}) {
        SCOPED_TRACE(answered);
        QCoro::waitFor(database->close()); // the last store's writes are in the file
        const QByteArray saved = fileBytes(path);
        ASSERT_FALSE(saved.isEmpty());
        keyring->lockAfter(answered);
        VelmoraAppOptions options;
        options.testRun = true;
        options.createStore = makeStore;
        options.readRecordKey = recordKeyReader(keyring);
        options.wakeLock = std::make_unique<RecordingWakeLock>(std::make_shared<QStringList>());
        VelmoraApp app(std::move(options));
        app.resize(1000, 700);
        app.show();
        // Looks the page up anew at each call, since a retry replaces it. It gives null while no
        // route page is on top, which the casts below take as not there yet.
        const auto shownPage = [&app] {
            auto* page = qobject_cast<RoutePage*>(app.navigator()->currentPage());
            return page ? page->content() : nullptr;
        };
        ASSERT_EVENTUALLY(qobject_cast<LoadFailedScreen*>(shownPage()));
        EXPECT_TRUE(app.keyringFailed());
        auto* retry = shownPage()->findChild<QPushButton*>(QStringLiteral("tryAgainButton"));
        ASSERT_TRUE(retry);
        EXPECT_TRUE(retry->isVisible());
        if (answered == 0) {
            QTest::qWait(50);
            ASSERT_TRUE(app.grab().save(screenshotPath(QStringLiteral("load_failed_keyring.png"))));
        }

        // Still locked: the page comes back, still offering the retry.
        AppStore* failedStore = &app.store();
        // The old error page would meet the wait below at once, so the wait also asks for a new
        // keyring call as proof that the retry has run.
        const int callsBefore = keyring->calls();
        QTest::mouseClick(retry, Qt::LeftButton);
        ASSERT_EVENTUALLY(keyring->calls() > callsBefore && qobject_cast<LoadFailedScreen*>(shownPage()));
        EXPECT_NE(&app.store(), failedStore) << "a new store for each start";
        EXPECT_TRUE(app.keyringFailed());
        EXPECT_EQ(fileBytes(path), saved) << "nothing written while the key was kept back";

        keyring->unlock();
        // The button is looked up again, as the first one belonged to the error page of the
        // earlier start.
        QTest::mouseClick(shownPage()->findChild<QPushButton*>(QStringLiteral("tryAgainButton")), Qt::LeftButton);
        ASSERT_EVENTUALLY(qobject_cast<ClientConnectionListener*>(shownPage()));
        EXPECT_EQ(app.store().club().name, QStringLiteral("Lakeside Lanes"));
        EXPECT_FALSE(app.keyringFailed());
        // A good start wipes the earlier failure and leaves the home page alone on the stack, with
        // no error page under it.
        EXPECT_EQ(app.startFailure(), std::nullopt);
        EXPECT_EQ(app.navigator()->depth(), 1);
    }
}

// Teardown runs in a fixed order, recorded in one shared log: the wake lock is let go, the splash
// timer is cancelled, and the store goes last.
TEST(RootView, DisposesWakeLockThenTimerThenStore)
{
    velmora::testing::StoreFakes fakes;
    // Not a test run, as that would have no timer whose cancelling could be logged. The splash
    // second is never ended, so the timer is still pending at teardown.
    auto root = std::make_unique<RootFixture>(false, [&fakes] { return fakes.makeStore(); });
    root->release();
    ASSERT_TRUE(root->waitStarted());
    // A shared copy, as the log is read after the fixture is gone.
    const std::shared_ptr<QStringList> log = root->log;
    EXPECT_EQ(log->first(), QStringLiteral("wake lock on"));
    AppStore* store = &root->app->store();
    QObject::connect(store, &QObject::destroyed, [log] { log->append(QStringLiteral("store destroyed")); });
    EXPECT_EQ(fakes.repository->closes, 0);
    root.reset();
    EXPECT_EQ(*log, QStringList({QStringLiteral("wake lock on"), QStringLiteral("wake lock off"),
                                 QStringLiteral("timer cancelled"), QStringLiteral("store destroyed")}));
    // The store's end closes the repository, and does so once.
    EXPECT_EQ(fakes.repository->closes, 1);
}

// Both screens are alive and see the same commit; the one that called AppScope::of() is refreshed,
// the one that called read() is not.
TEST(AppScope, OfSubscribesAndReadDoesNot)
{
    RootFixture root(true);
    root.release();
    ASSERT_TRUE(root.waitStarted());
    struct Probe : ScreenBase {
        Probe(const ViewContext& context, bool subscribe) : ScreenBase(context)
        {
            if (subscribe)
                AppScope::of(this);
            else
                AppScope::read(context);
        }
    };
    auto* subscribed = new Probe(root.app->context(), true);
    auto* reader = new Probe(root.app->context(), false);
    root.app->navigator()->push(subscribed);
    // The reader becomes a child of the pushed page, so it is shown in the same window and differs
    // from its parent in the missing subscription.
    reader->setParent(subscribed);
    reader->show();
    QCoro::Task<> commit = AppStoreTestAccess::commit(root.app->store());
    QCoro::waitFor(commit);
    // Exactly one commit, one refresh; building the screen does not count as one.
    ASSERT_EVENTUALLY_EQ(subscribed->refreshCount(), 1);
    // One more turn of the event loop, so that a refresh wrongly queued for the reader would
    // arrive before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(reader->refreshCount(), 0);

    // Outside the root view there is no store to find.
    EXPECT_THROW(AppScope::read(ViewContext{}), std::logic_error);
}
