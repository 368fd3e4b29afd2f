/*
 * Checks the device report both as plain text and as the widget that shows it. The facts come in
 * through a DiagnosticsSources, whose two callables return a future and a coroutine task, so a
 * test can answer at once, fail, or hold the answer back. The text tests wait on buildReport and
 * compare the lines in order; the widget tests push a DeviceDiagnostics on the navigator and wait
 * for its copy button to become enabled, which marks the end of loading. DiagnosticsView::from is
 * also called directly, with and without facts. The last test passes no sources, so its result
 * depends on the machine it runs on.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "ui/eventually.h"

#include <QApplication>
#include <QClipboard>
#include <QPromise>
#include <QPushButton>
#include <QSysInfo>

#include "data/platform/device_info.h"
#include "models/errors.h"
#include "screens/shell/diagnostics_view.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"

#include "ui/started_root.h"

using namespace velmora;
using namespace velmora::testing;

// The two reports differ in length as well as in values: the tablet's has eleven lines because it
// names the admin device's IP, the admin's has ten.
TEST(DeviceDiagnostics, ReportsForBothRoles)
{
    const DiagnosticsSources facts{
        .packageInfo =
            [] {
                // Version and build number end up joined by a plus sign in one line, "1.4.2+37".
                return QtFuture::makeReadyFuture(AppPackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")});
            },
        .deviceInfo = []() -> QCoro::Task<RuntimeDeviceInfo> {
            // The device name has no line in the expected report below; the other four facts do.
            co_return RuntimeDeviceInfo{.platform = QStringLiteral("windows"),
                                        .deviceName = QStringLiteral("DESK-1"),
                                        .osVersion = QStringLiteral("Windows 11 Pro 23H2 (22631)"),
                                        .hardwareId = QStringLiteral("{4C4C4544-0036}"),
                                        .ipAddresses = {QStringLiteral("192.168.1.20"), QStringLiteral("fe80::1")}};
        }};

    AppSnapshot tablet = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::scorekeeper);
    // Feeds the "Admin device IP" line. The tablet's own first address is the same text, so the
    // two lines can be told apart by their labels alone.
    tablet.deviceAccess.lanHostAddress = QStringLiteral("192.168.1.20");
    // Both ports differ from the 9090 and 9999 expected of the fresh store further down, so a
    // report that ignored the settings would fail here.
    tablet.applicationSettings.tvDisplayPort = 9191;
    tablet.applicationSettings.syncPort = 9998;
    {
        StartedRoot root(tablet);
        ASSERT_TRUE(root.started);
        QCoro::Task<QString> building =
            DeviceDiagnostics::buildReport(root.app->store(), root.app->context().l10n(), facts);
        const QString report = QCoro::waitFor(building);
        // Comparing the split list checks order and count too: an additional, missing or trailing
        // empty line makes the lists unequal.
        EXPECT_EQ(
            report.split(QLatin1Char('\n')),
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
    // The two assertions pin what the second half relies on: a store straight from the fakes is an
    // admin device and has a blank id, which the report words as "Not provisioned".
    ASSERT_EQ(fresh->deviceAccess().mode, DeviceMode::admin);
    ASSERT_TRUE(fresh->deviceAccess().deviceId.trimmed().isEmpty());
    const DiagnosticsSources broken{
        .packageInfo =
            [] {
                QPromise<AppPackageInfo> promise;
                promise.start();
                // The error has to be stored before finish(), because a finished promise takes no
                // further result. The caller then meets the failure through the future, not as a
                // throw from the callable.
                promise.setException(std::make_exception_ptr(StateError(QStringLiteral("no version resource"))));
                promise.finish();
                return promise.future();
            },
        .deviceInfo = []() -> QCoro::Task<RuntimeDeviceInfo> {
            throw StateError(QStringLiteral("no interfaces"));
            // Not reached, but it makes the lambda a coroutine. Without it the throw would leave
            // the call itself instead of being kept in the task until it is awaited.
            co_return RuntimeDeviceInfo{};
        }};
    QCoro::Task<QString> building = DeviceDiagnostics::buildReport(*fresh, AppL10n::l10n(), broken);
    const QString report = QCoro::waitFor(building);
    // Both sources fail, yet the report still comes out whole: the lines fed by them read
    // "Unavailable", while role, network and ports come from the store.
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
    // An IPv6 address contains colons itself, so splitting at a later one would cut the value
    // apart.
    EXPECT_EQ(splitDiagnosticsLine(QStringLiteral("IP address: fe80::1, 10.0.0.2")),
              (DiagnosticsLine{QStringLiteral("IP address"), QStringLiteral("fe80::1, 10.0.0.2")}));
    // Text without a colon becomes the label and the value stays empty, which is how the loading
    // line is represented.
    EXPECT_EQ(splitDiagnosticsLine(QStringLiteral("Loading...")), (DiagnosticsLine{QStringLiteral("Loading..."), {}}));
    // Spaces around the value are trimmed, while the colon inside "19:45" survives.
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
        .packageInfo =
            [] {
                return QtFuture::makeReadyFuture(AppPackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")});
            },
        .deviceInfo = [gate]() -> QCoro::Task<RuntimeDeviceInfo> {
            // The coroutine stays suspended here until the gate is answered, which holds the view
            // in its loading state for as long as the checks need.
            co_await *gate;
            co_return RuntimeDeviceInfo{.platform = QStringLiteral("windows"),
                                        .osVersion = QStringLiteral("11"),
                                        .hardwareId = QStringLiteral("hw"),
                                        .ipAddresses = {QStringLiteral("fe80::1:2"), QStringLiteral("10.0.0.2")}};
        }};
    auto* view = new DeviceDiagnostics(root.app->context(), sources);
    root.app->navigator()->push(new PageBody({new SectionCard(QStringLiteral("Diagnostics"), view)}));
    ASSERT_EVENTUALLY(view->isVisible());
    EXPECT_EQ(view->shownLines(), (QList<DiagnosticsLine>{{QStringLiteral("Loading..."), {}}}));
    // Nothing can be copied before the report exists, so the button's state also serves as the
    // signal to wait for.
    EXPECT_FALSE(view->copyButton()->isEnabled());

    gate->answer(true);
    ASSERT_EVENTUALLY(view->copyButton()->isEnabled());
    const QList<DiagnosticsLine> lines = view->shownLines();
    // An admin device has no "Admin device IP" line, so there are ten lines and the IP address
    // sits at index 5. The size is asserted first because the lines are indexed next.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], (DiagnosticsLine{QStringLiteral("App version"), QStringLiteral("1.4.2+37")}));
    EXPECT_EQ(lines[5], (DiagnosticsLine{QStringLiteral("IP address"), QStringLiteral("fe80::1:2, 10.0.0.2")}));
    // Gives the new lines time to be laid out and painted before the window is grabbed.
    QTest::qWait(20);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("device_diagnostics.png"))));

    QTest::mouseClick(view->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->reportText());
    // The copied text keeps the "label: value" form with line breaks, although the view shows
    // label and value as separate parts.
    EXPECT_TRUE(view->reportText().startsWith(QStringLiteral("App version: 1.4.2+37\nRole: Admin device\n")));
    ASSERT_EVENTUALLY_EQ(root.app->notices()->currentText(), QStringLiteral("Copied. Paste it into your email."));
}

TEST(DeviceDiagnostics, ViewIsLoadingUntilTheFactsAndFollowsTheStore)
{
    StoreFakes fakes;
    std::unique_ptr<AppStore> store = fakes.makeStore();
    const AppLocalizations& texts = AppL10n::l10n();

    // Without facts the report is empty but the lines are not: one placeholder line stands in for
    // them.
    const DiagnosticsView loading = DiagnosticsView::from(*store, texts, std::nullopt);
    EXPECT_FALSE(loading.ready);
    EXPECT_TRUE(loading.report.isEmpty());
    EXPECT_EQ(loading.lines, (QList<DiagnosticsLine>{{QStringLiteral("Loading..."), {}}}));

    // Facts that could be read in part: the rest reads "Unavailable".
    DiagnosticsFacts facts;
    facts.device = RuntimeDeviceInfo{.platform = QStringLiteral("windows"),
                                     .osVersion = QStringLiteral("  "),
                                     .ipAddresses = {QStringLiteral("10.0.0.2")}};
    const DiagnosticsView ready = DiagnosticsView::from(*store, texts, facts);
    EXPECT_TRUE(ready.ready);
    ASSERT_EQ(ready.lines.size(), 10);
    EXPECT_EQ(ready.lines[0], (DiagnosticsLine{QStringLiteral("App version"), QStringLiteral("Unavailable")}));
    EXPECT_EQ(ready.lines[5], (DiagnosticsLine{QStringLiteral("IP address"), QStringLiteral("10.0.0.2")}));
    EXPECT_EQ(ready.lines[6], (DiagnosticsLine{QStringLiteral("Platform"), QStringLiteral("windows")}));
    EXPECT_EQ(ready.lines[7], (DiagnosticsLine{QStringLiteral("OS version"), QStringLiteral("Unavailable")}));
    EXPECT_EQ(ready.lines[9], (DiagnosticsLine{QStringLiteral("Ports"), QStringLiteral("TV 9090, sync 9999")}));
    EXPECT_EQ(ready.report.split(QLatin1Char('\n')).size(), 10);
    EXPECT_EQ(DiagnosticsView::from(*store, texts, facts), ready); // the same inputs, the same view
}

// The report names the system the program runs on, read from the machine
// itself: never Windows on Linux.
TEST(DeviceDiagnostics, ReportsThePlatformItRunsOn)
{
    StartedRoot root(clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin));
    ASSERT_TRUE(root.started);
    // With no sources given, the view uses its default ones, so the facts are read from this
    // machine.
    auto* view = new DeviceDiagnostics(root.app->context());
    root.app->navigator()->push(new PageBody({new SectionCard(QStringLiteral("Diagnostics"), view)}));
    ASSERT_EVENTUALLY(view->copyButton()->isEnabled());
    // The lines are found by label, not by index. If one were missing its string would stay empty
    // and the checks below would fail.
    QString platform, version;
    for (const DiagnosticsLine& line : view->shownLines()) {
        if (line.label == QStringLiteral("Platform"))
            platform = line.value;
        if (line.label == QStringLiteral("OS version"))
            version = line.value;
    }
    EXPECT_EQ(platform, thisPlatformName());
#if defined(Q_OS_LINUX)
    // A literal is compared as well, so a wrong answer shared by the view and thisPlatformName()
    // would still be caught.
    EXPECT_EQ(platform, QStringLiteral("Linux"));
    EXPECT_FALSE(version.contains(QStringLiteral("Windows"))) << version.toStdString();
    // On Linux the version begins with the product name and ends with the kernel release; whatever
    // stands between them is left open.
    EXPECT_TRUE(version.startsWith(QSysInfo::prettyProductName())) << version.toStdString();
    EXPECT_TRUE(version.endsWith(QStringLiteral("kernel ") + QSysInfo::kernelVersion())) << version.toStdString();
#endif
    QTest::qWait(20);
    EXPECT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("device_diagnostics_this_machine.png"))));
}
