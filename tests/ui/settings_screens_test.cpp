/*
 * Tests the lane overlap question, the device diagnostics report and the setup hub against an app
 * started by a shared fixture. The overlap and hub tests click through the real overlay and
 * navigator and wait for the event loop to bring the result. The diagnostics tests replace the
 * sources of package and device facts with lambdas that answer, fail or wait on demand, so the
 * report text does not depend on the machine. The fixture puts a club snapshot in the store once
 * start-up is over, and drains the store before the app is taken down.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPromise>
#include <QPushButton>

#include "models/errors.h"
#include "screens/app_routes.h"
#include "screens/diagnostics_view.h"
#include "screens/settings_changes.h"
#include "screens/setup_hub_screen.h"
#include "widgets/app_buttons.h"
#include "widgets/common_views.h"
#include "widgets/modal_overlay.h"
#include "widgets/notice_host.h"

#include "ui/root_fixture.h"
#include "ui/store_drain.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Brings the app up and then replaces the store's content with the given club. Installing after
// waitStarted means the test's data is what counts, not what start-up left. A constructor cannot
// use gtest's ASSERT macros, so the outcome is kept in started and each test asserts it first.
struct StartedRoot : RootFixture {
    explicit StartedRoot(AppSnapshot snapshot) : RootFixture(true)
    {
        release();
        started = waitStarted();
        install(app->store(), std::move(snapshot));
    }
    // A derived destructor runs before the base class one, so the app and its store still exist
    // while the store is drained.
    ~StartedRoot() { drainStore(app->store()); }
    bool started = false;
};

// Builds a device that holds single lanes. The pair list is emptied explicitly, so an overlap
// found in these tests can come from assignedLanes alone.
ClubDevice device(const QString& id, const QString& name, DeviceMode mode, QList<int> lanes)
{
    ClubDevice d;
    d.id = id;
    d.name = name;
    d.mode = mode;
    d.assignedLanes = std::move(lanes);
    d.assignedLanePairs = {};
    return d;
}

// A club whose devices cover the cases of the overlap check. For lanes 3 and 4, the zed tablet
// shares 4, the Abe tablet shares 3, the Far tablet on 9 shares nothing, and the desk shares both
// but is an admin device, which the expected message leaves out. The zed tablet goes in first
// although the message names Abe first, so insertion order cannot explain the result.
AppSnapshot singleLaneClub(DeviceMode mode)
{
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("Riverside Lanes"), mode);
    snapshot.club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    for (const ClubDevice& d : {device(QStringLiteral("t-zed"), QStringLiteral("zed tablet"), DeviceMode::scorekeeper, {4, 6}),
                                device(QStringLiteral("t-abe"), QStringLiteral("Abe Tablet"), DeviceMode::scorekeeper, {3, 5}),
                                device(QStringLiteral("t-far"), QStringLiteral("Far Tablet"), DeviceMode::scorekeeper, {9}),
                                device(QStringLiteral("a-desk"), QStringLiteral("Desk"), DeviceMode::admin, {3, 4})})
        snapshot.devices.insert({d.id, d});
    return snapshot;
}

// Two flags, because false is a real answer: value means something once done is true.
struct Answer {
    bool done = false;
    bool value = false;
};

// Starts the question without blocking the test. A QCoro task begins running when called and goes
// on after the returned object is dropped, so callers ignore the result and watch the answer
// instead. The context and lanes are taken by value and live in the coroutine frame while the
// dialog is open. The answer is a bare pointer, so it must outlive the question; the tests wait
// for done before it leaves scope.
QCoro::Task<> ask(ViewContext context, DeviceMode mode, Answer* answer, QList<int> lanes = {3, 4})
{
    const QList<int> noPairs;
    QCoro::Task<bool> asking = confirmLaneOverlap(context, context.store, QStringLiteral("t-new"), noPairs, lanes, mode);
    // The value is written before done is set, so a test that sees done can read it.
    answer->value = co_await std::move(asking);
    answer->done = true;
}

QLabel* dialogLabel(ModalOverlay* overlay, const char* name)
{
    // Gives null both when no dialog is open and when the dialog has no label of that name, so the
    // caller checks the title before reading its text.
    return overlay->topContent() ? overlay->topContent()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TEST(LaneOverlap, AdminDevicesNeverAskAndTabletsSeeEveryOverlapByName)
{
    StartedRoot root(singleLaneClub(DeviceMode::admin));
    ASSERT_TRUE(root.started);
    ModalOverlay* overlay = root.app->overlay();
    const ViewContext& context = root.app->context();

    Answer admin;
    ask(context, DeviceMode::admin, &admin);
    ASSERT_EVENTUALLY(admin.done);
    EXPECT_TRUE(admin.value);
    EXPECT_EQ(overlay->openCount(), 0);

    // Lanes no other tablet scores go ahead without a question.
    Answer free;
    // No device in the club holds lane 11 or 12, so the answer is true without a dialog. If one
    // did open, done would stay false and the wait would fail.
    ask(context, DeviceMode::scorekeeper, &free, QList<int>{11, 12});
    ASSERT_EVENTUALLY(free.done);
    EXPECT_TRUE(free.value);

    // The answers: Cancel, Assign Anyway, and a dialog closed without a choice.
    struct Case {
        const char* button;
        bool expected;
    };
    // A null button name stands for closing the dialog by a click outside it. That has to count as
    // a refusal, the same as Cancel, so that a stray tap never assigns the lanes.
    for (const Case& c : {Case{"cancelButton", false}, Case{"confirmButton", true}, Case{nullptr, false}}) {
        Answer tablet;
        ask(context, DeviceMode::scorekeeper, &tablet);
        ASSERT_EVENTUALLY_EQ(overlay->openCount(), 1);
        ASSERT_TRUE(dialogLabel(overlay, "dialogTitle"));
        EXPECT_EQ(dialogLabel(overlay, "dialogTitle")->text(), QStringLiteral("Lanes already assigned"));
        EXPECT_EQ(dialogLabel(overlay, "dialogMessage")->text(),
                  QStringLiteral("Abe Tablet already scores lane 3.\nzed tablet already scores lane 4.\n\n"
                                 "Two devices on the same lanes can both start scoring the same match. Assign anyway?"));
        // The panel's parent is the layer that covers the window. The point (5, 5) in its top left
        // corner lies clear of the dialog.
        if (!c.button) {
            ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("lane_overlap_dialog.png"))));
            // A click on the dimmed page outside the dialog.
            QTest::mouseClick(overlay->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QTest::mouseClick(overlay->topContent()->findChild<QPushButton*>(QString::fromLatin1(c.button)),
                              Qt::LeftButton);
        }
        ASSERT_EVENTUALLY(tablet.done);
        EXPECT_EQ(tablet.value, c.expected) << (c.button ? c.button : "outside");
        // The next round waits for exactly one open dialog, so this one must be gone before the
        // loop goes on.
        ASSERT_EVENTUALLY_EQ(overlay->openCount(), 0);
    }
}

TEST(DeviceDiagnostics, ReportsForBothRoles)
{
    // Fixed facts for the report. The device name is filled in too, yet the expected lines below
    // do not contain it.
    const DiagnosticsSources facts{
        .packageInfo = [] { return QtFuture::makeReadyFuture(AppPackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")}); },
        .deviceInfo = []() -> QCoro::Task<RuntimeDeviceInfo> {
            co_return RuntimeDeviceInfo{.platform = QStringLiteral("windows"), .deviceName = QStringLiteral("DESK-1"),
                                        .osVersion = QStringLiteral("Windows 11 Pro 23H2 (22631)"),
                                        .hardwareId = QStringLiteral("{4C4C4544-0036}"),
                                        .ipAddresses = {QStringLiteral("192.168.1.20"), QStringLiteral("fe80::1")}};
        }};

    AppSnapshot tablet = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::scorekeeper);
    tablet.deviceAccess.lanHostAddress = QStringLiteral("192.168.1.20");
    tablet.applicationSettings.tvDisplayPort = 9191;
    tablet.applicationSettings.syncPort = 9998;
    {
        // The inner block ends this app, store included, before the second half of the test makes
        // a store of its own.
        StartedRoot root(tablet);
        ASSERT_TRUE(root.started);
        QCoro::Task<QString> building = DeviceDiagnostics::buildReport(root.app->store(), root.app->context().l10n(), facts);
        // Runs the event loop until the task ends, so the test can use the report as a plain
        // value.
        const QString report = QCoro::waitFor(building);
        // Comparing the split lines pins their order and number as well as their text. The version
        // 1.4.2 and build 37 join to 1.4.2+37. A scorer tablet has eleven lines, among them the
        // admin device's address, which the admin report further down leaves out.
        EXPECT_EQ(report.split(QLatin1Char('\n')),
                  (QStringList{QStringLiteral("App version: 1.4.2+37"), QStringLiteral("Role: Scorer tablet"),
                               QStringLiteral("Device ID: device-this"), QStringLiteral("Session role: Participant"),
                               QStringLiteral("Club network: Off"), QStringLiteral("Admin device IP: 192.168.1.20"),
                               QStringLiteral("IP address: 192.168.1.20, fe80::1"), QStringLiteral("Platform: windows"),
                               QStringLiteral("OS version: Windows 11 Pro 23H2 (22631)"),
                               QStringLiteral("Hardware ID: {4C4C4544-0036}"), QStringLiteral("Ports: TV 9191, sync 9998")}));
    }

    // An admin device that has no id and no record yet (before start-up
    // gives it both), and nothing readable.
    StoreFakes fakes;
    std::unique_ptr<AppStore> fresh = fakes.makeStore();
    // These two checks guard the premise: if a new store came with another mode or with an id, the
    // lines expected below would test a different case.
    ASSERT_EQ(fresh->deviceAccess().mode, DeviceMode::admin);
    ASSERT_TRUE(fresh->deviceAccess().deviceId.trimmed().isEmpty());
    const DiagnosticsSources broken{
        .packageInfo = [] {
            // A future that is already finished and holds an exception. Starting and finishing the
            // promise by hand makes the error reach whoever awaits the future, instead of leaving
            // it unfinished.
            QPromise<AppPackageInfo> promise;
            promise.start();
            promise.setException(std::make_exception_ptr(StateError(QStringLiteral("no version resource"))));
            promise.finish();
            return promise.future();
        },
        .deviceInfo = []() -> QCoro::Task<RuntimeDeviceInfo> {
            throw StateError(QStringLiteral("no interfaces"));
            // Never reached, but the co_return makes this lambda a coroutine. The exception is
            // therefore kept in the task and comes out when the task is awaited, not when the
            // lambda is called.
            co_return RuntimeDeviceInfo{};
        }};
    QCoro::Task<QString> building = DeviceDiagnostics::buildReport(*fresh, AppL10n::l10n(), broken);
    const QString report = QCoro::waitFor(building);
    // Both sources fail, yet the report is still complete: their lines read Unavailable, while the
    // role, session and ports come from the store. The ports are the ones a new store starts with.
    EXPECT_EQ(report.split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("App version: Unavailable"), QStringLiteral("Role: Admin device"),
                           QStringLiteral("Device ID: Not provisioned"), QStringLiteral("Session role: Unregistered"),
                           QStringLiteral("Club network: Not connected"), QStringLiteral("IP address: Unavailable"),
                           QStringLiteral("Platform: Unavailable"), QStringLiteral("OS version: Unavailable"),
                           QStringLiteral("Hardware ID: Unavailable"), QStringLiteral("Ports: TV 9090, sync 9999")}));
    EXPECT_FALSE(report.endsWith(QLatin1Char('\n')));
}

TEST(DeviceDiagnostics, LinesSplitAtTheFirstColonOnly)
{
    // An IPv6 address has colons of its own, so splitting at the last colon, or at every one,
    // would cut it apart.
    EXPECT_EQ(splitDiagnosticsLine(QStringLiteral("IP address: fe80::1, 10.0.0.2")),
              (DiagnosticsLine{QStringLiteral("IP address"), QStringLiteral("fe80::1, 10.0.0.2")}));
    // Text without a colon becomes the label, with an empty value. The loading line of the view
    // has this form.
    EXPECT_EQ(splitDiagnosticsLine(QStringLiteral("Loading...")), (DiagnosticsLine{QStringLiteral("Loading..."), {}}));
    // The spaces around the value are trimmed while the colon inside it stays: "  19:45 " becomes
    // "19:45".
    EXPECT_EQ(splitDiagnosticsLine(QStringLiteral("Last seen:  19:45 ")),
              (DiagnosticsLine{QStringLiteral("Last seen"), QStringLiteral("19:45")}));
}

TEST(DeviceDiagnostics, ViewShowsLoadingThenTheReportAndCopiesIt)
{
    StartedRoot root(clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin));
    ASSERT_TRUE(root.started);
    // The device facts arrive when the test says so.
    auto gate = std::make_shared<PendingResult<bool>>();
    const DiagnosticsSources sources{
        .packageInfo = [] { return QtFuture::makeReadyFuture(AppPackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")}); },
        .deviceInfo = [gate]() -> QCoro::Task<RuntimeDeviceInfo> {
            // The capture belongs to the lambda object, not to the coroutine frame, so the lambda
            // has to exist for as long as the coroutine may still use it.
            co_await *gate;
            co_return RuntimeDeviceInfo{.platform = QStringLiteral("windows"), .osVersion = QStringLiteral("11"),
                                        .hardwareId = QStringLiteral("hw"),
                                        .ipAddresses = {QStringLiteral("fe80::1:2"), QStringLiteral("10.0.0.2")}};
        }};
    auto* view = new DeviceDiagnostics(root.app->context(), sources);
    root.app->navigator()->push(new PageBody({new SectionCard(QStringLiteral("Diagnostics"), view)}));
    ASSERT_EVENTUALLY(view->isVisible());
    // While the gate is closed the view has one line with no value, and the copy button is off so
    // that a half-made report cannot be copied.
    EXPECT_EQ(view->shownLines(), (QList<DiagnosticsLine>{{QStringLiteral("Loading..."), {}}}));
    EXPECT_FALSE(view->copyButton()->isEnabled());

    gate->answer(true);
    ASSERT_EVENTUALLY(view->copyButton()->isEnabled());
    const QList<DiagnosticsLine> lines = view->shownLines();
    // An assert, not an expect, because the lines below index into the list. Ten is the admin
    // count, without the line for the admin device's address, which puts the IP address at index
    // 5.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], (DiagnosticsLine{QStringLiteral("App version"), QStringLiteral("1.4.2+37")}));
    EXPECT_EQ(lines[5], (DiagnosticsLine{QStringLiteral("IP address"), QStringLiteral("fe80::1:2, 10.0.0.2")}));
    QTest::qWait(20);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("device_diagnostics.png"))));

    QTest::mouseClick(view->copyButton(), Qt::LeftButton);
    // Read straight after the click with no wait, so the copy has to happen inside the click
    // itself. The notice may come later.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->reportText());
    EXPECT_TRUE(view->reportText().startsWith(QStringLiteral("App version: 1.4.2+37\nRole: Admin device\n")));
    ASSERT_EVENTUALLY_EQ(root.app->notices()->currentText(), QStringLiteral("Copied. Paste it into your email."));
}

TEST(SetupHub, EveryEntryPushesItsRouteOverTheHub)
{
    StartedRoot root(clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin));
    ASSERT_TRUE(root.started);
    Navigator* navigator = root.app->navigator();
    ASSERT_TRUE(navigator->pushNamed(AppRoutes::setup));
    ASSERT_EVENTUALLY(qobject_cast<SetupScreen*>(root.topContent()));
    // The screen and the page that holds it are both remembered. Comparing pointers after each pop
    // shows that the hub was kept and not built anew.
    auto* hub = qobject_cast<SetupScreen*>(root.topContent());
    QWidget* hubPage = navigator->currentPage();
    QTest::qWait(20);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("setup_hub.png"))));

    QStringList titles, routes;
    for (const SetupScreen::Entry& entry : hub->entries()) {
        titles << entry.tile->text();
        const int depth = navigator->depth();
        QTest::mouseClick(entry.tile, Qt::LeftButton);
        ASSERT_EVENTUALLY_EQ(navigator->depth(), depth + 1);
        // The route name has to be read before the pop, which makes the hub current again.
        routes << navigator->currentRouteName();
        ASSERT_TRUE(navigator->pop());
        ASSERT_EVENTUALLY_EQ(navigator->currentPage(), hubPage);
        EXPECT_EQ(root.topContent(), hub); // back on the same hub
        // A tile that stayed disabled after its page was closed could not be used a second time.
        EXPECT_TRUE(entry.tile->isEnabled());
    }
    // The lists are compared after the loop, so a missing, extra or reordered entry fails here,
    // and the titles line up with the routes by position.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Bowling Club"), QStringLiteral("Leagues"), QStringLiteral("Teams"),
                                   QStringLiteral("Bowlers"), QStringLiteral("Start League Night"),
                                   QStringLiteral("Device Setup")}));
    EXPECT_EQ(routes, (QStringList{AppRoutes::club, AppRoutes::leagues, AppRoutes::teams, AppRoutes::players,
                                   AppRoutes::quickStart, AppRoutes::devices}));
}
