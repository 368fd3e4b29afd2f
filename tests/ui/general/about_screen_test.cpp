/*
 * Drives the About page and its helpers, with a small HTTP server on the loopback address
 * answering as the update feed. AboutRoot starts a store, installs a club and hands the page
 * services that record links and downloads instead of opening them. A test that opens the page
 * builds the root, then the feed, and waits with ASSERT_EVENTUALLY, whose event loop also serves
 * the feed. The other tests check the hours summary, the view data and the version texts directly.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "ui/eventually.h"

#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>

#include "data/platform/app_package_info.h"
#include "models/errors.h"
#include "screens/general/about_screen.h"
#include "screens/general/document_viewer_screen.h"
#include "screens/general/whats_new_screen.h"
#include "widgets/app_buttons.h"
#include "widgets/app_identity_panel.h"
#include "widgets/cards.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"

#include "ui/root_fixture.h"
#include "ui/store_drain.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The hosted update feed on 127.0.0.1: answers with the body it is given,
// or holds every request until told to answer.
class LocalFeed {
public:
    // Listens on port 0, which lets the system pick a free port, so tests running side by side do
    // not collide; url() reads the port back. A failed listen is only an EXPECT, because
    // GoogleTest's fatal assertions cannot be used in a constructor.
    LocalFeed()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request head may arrive in several pieces. The bytes are gathered per
                    // socket, and the request counts only when the blank line that ends the head
                    // is there.
                    m_buffers[socket] += socket->readAll();
                    if (m_buffers[socket].contains("\r\n\r\n")) {
                        ++requests;
                        m_waiting << socket;
                        if (!m_holding)
                            flush();
                    }
                });
            }
        });
    }
    // Sets the body for the next answers and also ends a hold, so hold() has to come after
    // serve(); the other way round the request would be answered at once. Requests already held
    // stay unanswered until the next flush().
    void serve(const QByteArray& body)
    {
        m_body = body;
        m_holding = false;
    }
    void hold() { m_holding = true; }
    void release()
    {
        m_holding = false;
        flush();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/windows/latest.json").arg(m_server.serverPort()); }
    int requests = 0;

private:
    void flush()
    {
        // The list is emptied before the loop, so a socket is answered once. disconnectFromHost()
        // closes only after the written bytes are sent. Content-Length counts bytes: 8 for "not
        // json".
        for (QTcpSocket* socket : std::exchange(m_waiting, {})) {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            socket->disconnectFromHost();
        }
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QTcpSocket*> m_waiting;
    QByteArray m_body;
    bool m_holding = false;
};

// Root window with a started store and a club whose fields exercise trimming: the name and website
// have outer blanks, the phone is only blanks. Monday to Friday share their hours, Saturday
// differs and Sunday is unset, which gives two hours lines on the page.
struct AboutRoot : RootFixture {
    explicit AboutRoot(BuildSettings build = buildSettingsOfThisBuild())
        : RootFixture(true, [build] {
              // The build is captured by value and put into the store's environment, so a test can
              // make the page show another version than the one compiled in.
              AppEnvironment environment = testEnvironment();
              environment.build = build;
              return std::make_unique<AppStore>(environment);
          })
    {
        release();
        started = waitStarted();
        AppSnapshot snapshot = clubSnapshot(QStringLiteral("  Riverside Lanes "), DeviceMode::admin);
        snapshot.club.address = QStringLiteral("1200 River Rd, New Braunfels, TX");
        snapshot.club.phone = QStringLiteral("   ");
        snapshot.club.website = QStringLiteral(" riverside-lanes.example ");
        snapshot.club.pointOfContact = QStringLiteral("Greta Vogel");
        for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
            snapshot.club.hoursOfOperation[QString::fromLatin1(day)] = {QStringLiteral("17:00"),
                                                                        QStringLiteral("23:00")};
        snapshot.club.hoursOfOperation[QStringLiteral("Saturday")] = {QStringLiteral("12:00"), QStringLiteral("23:30")};
        install(app->store(), snapshot);
        window->resize(1100, 1300);
    }

    // The services capture `this`, so the page may use them only while the root lives. The feed's
    // address is copied, because the tests destroy the feed before the root.
    AboutScreen* open(const LocalFeed& feed)
    {
        AboutServices services;
        const QString url = feed.url();
        services.checkForUpdate = [url] {
            AppUpdateCheckOptions options = AppUpdateCheckOptions::fromBuild(buildSettingsOfThisBuild());
            options.feedUrl = url;
            // A held feed must be released within these ten seconds, or the check would reach its
            // time limit first.
            options.timeout = std::chrono::seconds(10);
            return AppUpdateService::checkForWindowsUpdate(options);
        };
        services.openDownloadPage = [this](HostedAppUpdate update) -> QCoro::Task<> {
            // The address is recorded before the throw, so a failed opening counts in `opened`
            // too. As this is a coroutine, the error is kept in the task and reaches the page when
            // it awaits the result.
            opened << update.downloadUrl;
            if (failOpening)
                throw StateError(QStringLiteral("no browser"));
            co_return;
        };
        services.openLink = [this](const QUrl& url) {
            links << url.toString();
            return linksOpen;
        };
        services.assets = AssetBundle(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/assets"));
        auto* screen = new AboutScreen(app->context(), services);
        app->navigator()->push(screen, QStringLiteral("/about"));
        return screen;
    }
    QString notice() const { return app->notices()->currentText(); }

    bool started = false;
    QStringList opened;
    QStringList links;
    bool failOpening = false;
    bool linksOpen = true;
};

// Pastes version and build unescaped into the JSON, so they must be plain text without quotes or
// backslashes. The default build 12 is lower than the compiled-in 110.
QByteArray feedFor(const char* version, const char* build = "12")
{
    return QByteArray(R"({"version":")") + version + R"(","buildNumber":")" + build
           + R"(","downloadUrl":"https://downloads.example/velmora-setup.exe",)"
             R"("notes":"Faster sync between tablets.","publishedAt":"2026-12-01"})";
}

// mouseClick delivers the press and release before it returns, so a handler's direct effects can
// be checked on the next line; work that waits on the event loop needs ASSERT_EVENTUALLY.
void tap(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

TEST(ClubHours, SummaryGroupsEqualHoursInOrderOfFirstOccurrence)
{
    // Days are taken in week order, whatever order a case lists them in, and days with equal texts
    // share one line. The label joins the group's first and last day: Monday and Wednesday at
    // 18:00-22:00 give "Monday - Wednesday" although Tuesday has its own line.
    struct Case {
        const char* name;
        // Day, opening and closing text. A blank opening or an empty closing text leaves the day
        // out, yet texts that are kept are not trimmed: " 6 PM" and "late " come out with their
        // blanks. Day names must match exactly, so "monday" is ignored.
        QList<std::tuple<QString, QString, QString>> days;
        QStringList lines;
    } cases[] = {
        {"nothing set", {}, {"Hours of operation not configured"}},
        {"only blanks", {{"Monday", " ", "17:00"}}, {"Hours of operation not configured"}},
        {"weekdays alike",
         {{"Monday", "09:00", "17:00"},
          {"Tuesday", "09:00", "17:00"},
          {"Wednesday", "09:00", "17:00"},
          {"Thursday", "09:00", "17:00"},
          {"Friday", "09:00", "17:00"},
          {"Saturday", "10:00", "14:00"}},
         {"Monday - Friday: 09:00-17:00", "Saturday: 10:00-14:00"}},
        {"groups need not be runs",
         {{"Wednesday", "18:00", "22:00"}, {"Monday", "18:00", "22:00"}, {"Tuesday", "17:00", "23:00"}},
         {"Monday - Wednesday: 18:00-22:00", "Tuesday: 17:00-23:00"}},
        {"a day without a close time is left out",
         {{"Monday", "18:00", "22:00"}, {"Tuesday", "18:00", ""}, {"Sunday", "13:00", "18:00"}},
         {"Monday: 18:00-22:00", "Sunday: 13:00-18:00"}},
        {"stored texts are kept as they are", {{"Friday", " 6 PM", "late "}}, {"Friday:  6 PM-late "}},
        {"names other than the week's days are ignored",
         {{"monday", "09:00", "17:00"}},
         {"Hours of operation not configured"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BowlingClub club;
        for (const auto& [day, open, close] : c.days)
            club.hoursOfOperation[day] = {open, close};
        EXPECT_EQ(AboutClubView::hoursSummary(club, AppL10n::l10n()), c.lines);
    }
}

// Builds the view data straight from a store, first without and then with package information. The
// club part must be the same both times; only the version fields depend on that information.
TEST(AboutPage, ViewShowsTheClubAndTheVersionOnceKnown)
{
    StoreFakes fakes;
    std::unique_ptr<AppStore> store = fakes.makeStore();
    QCoro::Task<> starting = store->initialize();
    QCoro::waitFor(starting);
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("  Riverside Lanes "), DeviceMode::admin);
    snapshot.club.phone = QStringLiteral(" (830) 555-0100 ");
    snapshot.club.pointOfContact = QStringLiteral("Greta Vogel");
    snapshot.club.hoursOfOperation[QStringLiteral("Sunday")] = {QStringLiteral("13:00"), QStringLiteral("18:00")};
    install(*store, snapshot);
    const AppLocalizations& texts = AppL10n::l10n();

    const AboutView unknown = AboutView::from(*store, texts, std::nullopt);
    EXPECT_EQ(unknown.club.name, QStringLiteral("Riverside Lanes"));
    EXPECT_EQ(unknown.club.details, (QStringList{"(830) 555-0100", "Contact: Greta Vogel"}));
    EXPECT_EQ(unknown.club.hours, QStringList{"Sunday: 13:00-18:00"});
    EXPECT_EQ(unknown.version, std::nullopt);
    EXPECT_EQ(unknown.whatsNewSubtitle, std::nullopt);

    const AboutView known =
        AboutView::from(*store, texts, AppPackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")});
    EXPECT_EQ(known.club, unknown.club);
    EXPECT_EQ(known.version, QStringLiteral("1.4.2"));
    EXPECT_EQ(known.versionLabel, QStringLiteral("Version 1.4.2  |  Build 37"));
    EXPECT_EQ(known.whatsNewSubtitle, texts.table<CommonTexts>().whatsNewSubtitle(QStringLiteral("1.4.2")));
    drainStore(*store);
}

// An empty build number is not dropped: the plus sign and the word Build stay with nothing after
// them.
TEST(PackageInfo, ShortFormAndLabel)
{
    EXPECT_EQ(AppPackageInfo::format({"1.2.3", "45"}), QStringLiteral("1.2.3+45"));
    EXPECT_EQ(AppPackageInfo::versionLabel({"1.2.3", "45"}), QStringLiteral("Version 1.2.3  |  Build 45"));
    EXPECT_EQ(AppPackageInfo::format({"1.2.3", ""}), QStringLiteral("1.2.3+"));
    EXPECT_EQ(AppPackageInfo::versionLabel({"1.2.3", ""}), QStringLiteral("Version 1.2.3  |  Build "));
}

TEST(AboutPage, ShowsTheVersionOfTheStoresBuild)
{
    BuildSettings build = buildSettingsOfThisBuild();
    build.appVersion = QStringLiteral("3.0.1");
    build.appBuildNumber = QStringLiteral("9");
    AboutRoot root(build);
    ASSERT_TRUE(root.started);
    LocalFeed feed;
    AboutScreen* about = root.open(feed);
    ASSERT_EVENTUALLY(about->packageVersion().has_value());
    EXPECT_EQ(about->identityPanel()->versionText()->text(), QStringLiteral("Version 3.0.1  |  Build 9"));
}

TEST(AboutPage, ShowsTheClubTheVersionAndTheDocuments)
{
    AboutRoot root;
    ASSERT_TRUE(root.started);
    LocalFeed feed;
    AboutScreen* about = root.open(feed);
    ASSERT_EVENTUALLY(about->packageVersion().has_value());
    // These numbers are the compiled-in version and build; they, and the same pair given to the
    // feed in the update test, change with them.
    EXPECT_EQ(about->identityPanel()->versionText()->text(), QStringLiteral("Version 1.19.0  |  Build 110"));
    EXPECT_EQ(about->clubSection()->nameLabel()->text(), QStringLiteral("Riverside Lanes"));
    EXPECT_EQ(about->clubSection()->detailLines(),
              (QStringList{"1200 River Rd, New Braunfels, TX", "riverside-lanes.example", "Contact: Greta Vogel"}));
    EXPECT_EQ(about->clubSection()->hoursLines(),
              (QStringList{"Monday - Friday: 17:00-23:00", "Saturday: 12:00-23:30"}));
    QTest::qWait(50);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("about.png"))));

    // The page follows the store: a club without a name.
    AppSnapshot unnamed = clubSnapshot(QStringLiteral("   "), DeviceMode::admin);
    install(root.app->store(), unnamed);
    ASSERT_EVENTUALLY_EQ(about->clubSection()->nameLabel()->text(), QStringLiteral("Club not configured yet"));
    EXPECT_TRUE(about->clubSection()->detailLines().isEmpty());
    EXPECT_EQ(about->clubSection()->hoursLines(), QStringList{"Hours of operation not configured"});

    // Links go to the system; one it cannot open gives a notice.
    root.linksOpen = false;
    tap(about->findChild<QWidget*>(QStringLiteral("aboutSetupGuide")));
    tap(about->findChild<QWidget*>(QStringLiteral("aboutFeedback")));
    ASSERT_EQ(root.links.size(), 2);
    EXPECT_TRUE(root.links.at(0).startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(root.links.at(1).startsWith(QStringLiteral("mailto:")));
    EXPECT_EQ(root.notice(), QStringLiteral("Unable to open link"));

    // The documents and the release notes open as pages.
    tap(about->findChild<QWidget*>(QStringLiteral("aboutEula")));
    // The cast gives null for any other page type, so the next check also shows that the right
    // page opened.
    auto* eula = qobject_cast<DocumentPdfScreen*>(root.app->navigator()->currentPage());
    ASSERT_TRUE(eula);
    EXPECT_EQ(eula->title(), QStringLiteral("End User License Agreement"));
    ASSERT_EVENTUALLY(eula->state() == DocumentPdfScreen::State::shown);
    root.app->navigator()->pop();
    tap(about->findChild<QWidget*>(QStringLiteral("aboutPrivacy")));
    auto* privacy = qobject_cast<DocumentPdfScreen*>(root.app->navigator()->currentPage());
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->title(), QStringLiteral("Privacy Policy"));
    ASSERT_EVENTUALLY(privacy->state() == DocumentPdfScreen::State::shown);
    root.app->navigator()->pop();
    tap(about->whatsNewTile());
    auto* notes = qobject_cast<WhatsNewScreen*>(root.app->navigator()->currentPage());
    ASSERT_TRUE(notes);
    ASSERT_EVENTUALLY(!notes->isLoading());
    EXPECT_FALSE(notes->releases().isEmpty());
    root.app->navigator()->pop();
    tap(about->findChild<QWidget*>(QStringLiteral("aboutLegalNotices")));
    QWidget* legal = root.app->navigator()->currentPage();
    ASSERT_EQ(legal->objectName(), QStringLiteral("legalNoticesScreen"));
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("legal_notices.png"))));
}

// One continuous story: the download button, the notices and the `opened` list carry over from
// step to step, so steps cannot be reordered or left out without changing the later counts.
TEST(AboutPage, UpdateActionAgainstALocalFeed)
{
    AboutRoot root;
    ASSERT_TRUE(root.started);
    LocalFeed feed;
    AboutScreen* about = root.open(feed);
    WindowsUpdateAction* action = about->updateAction();
    EXPECT_EQ(action->checkButton()->text(), QStringLiteral("Check for Updates"));
    EXPECT_FALSE(action->downloadButton()->isVisible());

    // While the feed has not answered the button cannot be pressed again.
    feed.serve(feedFor("1.19.0", "110"));
    feed.hold();
    tap(action->checkButton());
    ASSERT_EVENTUALLY_EQ(feed.requests, 1);
    EXPECT_TRUE(action->isChecking());
    EXPECT_EQ(action->checkButton()->text(), QStringLiteral("Checking..."));
    EXPECT_FALSE(action->checkButton()->isEnabled());
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("about_checking.png"))));
    tap(action->checkButton());
    feed.release();
    ASSERT_EVENTUALLY(!action->isChecking());
    // One request in all: the press on the disabled button sent none.
    EXPECT_EQ(feed.requests, 1);
    EXPECT_EQ(root.notice(), QStringLiteral("This Windows install is already up to date."));
    EXPECT_FALSE(action->downloadButton()->isVisible());
    EXPECT_EQ(root.app->overlay()->openCount(), 0);

    // A newer build opens the dialog at once.
    root.app->notices()->dismissCurrent();
    // The version decides before the build number: 1.20.0 counts as newer than 1.19.0 although its
    // build 12 is below 110.
    feed.serve(feedFor("1.20.0"));
    tap(action->checkButton());
    ASSERT_EVENTUALLY_EQ(root.app->overlay()->openCount(), 1);
    QWidget* dialog = root.app->overlay()->topContent();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Update Available"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("updateVersion"))->text(),
              QStringLiteral("Version 1.20.0 | Build 12"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("updatePublished"))->text(),
              QStringLiteral("Published: 2026-12-01"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("updateNotes"))->text(),
              QStringLiteral("Faster sync between tablets."));
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("about_update_dialog.png"))));
    tap(dialog->findChild<QWidget*>(QStringLiteral("updateLater")));
    ASSERT_EVENTUALLY_EQ(root.app->overlay()->openCount(), 0);
    EXPECT_TRUE(root.opened.isEmpty());
    EXPECT_TRUE(action->downloadButton()->isVisible()); // stays after "Later"

    // The button under the check opens the page; a failure says why.
    tap(action->downloadButton());
    ASSERT_EVENTUALLY_EQ(root.opened.size(), 1);
    EXPECT_EQ(root.opened.first(), QStringLiteral("https://downloads.example/velmora-setup.exe"));
    root.failOpening = true;
    tap(action->downloadButton());
    ASSERT_EVENTUALLY_EQ(root.notice(), QStringLiteral("Could not open download page: no browser"));

    // "Open Download" in the dialog closes it, then opens the page.
    root.failOpening = false;
    tap(action->checkButton());
    ASSERT_EVENTUALLY_EQ(root.app->overlay()->openCount(), 1);
    tap(root.app->overlay()->topContent()->findChild<QWidget*>(QStringLiteral("updateOpenDownload")));
    // Three entries: the first download, the failed one, which was recorded too, and this one. The
    // page opens after the dialog has closed, so openCount() needs no wait of its own.
    ASSERT_EVENTUALLY_EQ(root.opened.size(), 3);
    EXPECT_EQ(root.app->overlay()->openCount(), 0);

    // A later result that is not an update removes the button again.
    feed.serve("not json");
    tap(action->checkButton());
    // isChecking() is also false before a check starts, so the error status is needed to tell this
    // result from the earlier update. lastResult() can be read through because earlier checks have
    // set it.
    ASSERT_EVENTUALLY(!action->isChecking() && action->lastResult()->status == AppUpdateCheckStatus::error);
    EXPECT_FALSE(action->downloadButton()->isVisible());
    // An earlier notice may still be on show, in which case the new one waits in the queue; either
    // place will do.
    EXPECT_TRUE(root.app->notices()
                    ->pendingTexts()
                    .join(QLatin1Char('|'))
                    .contains(QStringLiteral("Unable to check for updates"))
                || root.notice().startsWith(QStringLiteral("Unable to check for updates")));
}
