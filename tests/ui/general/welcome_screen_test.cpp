/*
 * Drives the welcome screen in a real root window: paging, layout at several window sizes,
 * restoring a backup and joining a club with a setup code. Apart from the field rules, the tests
 * build a WelcomeRoot, wait until the welcome screen is on top, then act through its buttons and
 * wait for the outcome. The setup-code tests talk over loopback, either to a scripted server with
 * chosen statuses or to the real provisioning server. What a root's store or pages depend on is
 * declared before the root, so that it outlives it.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "data/files/file_export_target_io.h"
#include "data/servers/provisioning_server.h"
#include "models/provisioning_package.h"
#include "screens/general/welcome_screen.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/welcome_setup_code.h"
#include "widgets/app_buttons.h"
#include "widgets/app_identity_panel.h"
#include "widgets/busy_spinner.h"
#include "widgets/notice_host.h"

#include "ui/notice_log.h"
#include "ui/page_scroll.h"
#include "ui/root_fixture.h"
#include "ui/store_drain.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A provisioning server of the test's own on 127.0.0.1: it answers every
// request with the scripted status and body and notes the paths asked.
class ScriptedHttpServer : public QObject {
public:
    ScriptedHttpServer()
    {
        // Port 0 lets the system pick a free port, which port() reports afterwards. Tests hand
        // that number to the page, so runs side by side do not collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The socket is also the context object, so this connection ends with the socket
                // and the captured pointer is not used after its deletion.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_buffers[socket] += socket->readAll();
                    const QByteArray& request = m_buffers[socket];
                    // A request can arrive in several pieces. The pieces are gathered per socket,
                    // and nothing is noted or answered until the blank line that ends the headers
                    // is there.
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The second word of the request line is the path: "GET /code/123456 HTTP/1.1"
                    // gives "/code/123456". It is noted before the hold check, so a waiting
                    // request already counts in `paths`.
                    paths << QString::fromLatin1(request.split(' ').value(1));
                    if (hold)
                        held << socket;
                    else
                        answer(socket);
                });
                // Sockets delete themselves once disconnected. That turns the guarded pointers in
                // `held` null, which the spinner test uses to see that a late answer has gone out.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Answers the requests kept while `hold` was set.
    void releaseHeld()
    {
        // Holding ends here, so a test that wants the next request to wait must set `hold` again.
        // The list is emptied before the answers go out, and a socket whose client has already
        // left is skipped as null.
        hold = false;
        for (const QPointer<QTcpSocket>& socket : std::exchange(held, {}))
            if (socket)
                answer(socket);
    }

    // Read when the answer is written, not when the request arrives: a held request gets the
    // status and body in force at its release.
    int status = 200;
    QByteArray body;
    QStringList paths;
    // Requests wait unanswered while set.
    bool hold = false;
    QList<QPointer<QTcpSocket>> held;

private:
    void answer(QTcpSocket* socket)
    {
        // Content-Length tells the client where the body ends, also when it is empty.
        // disconnectFromHost() still sends what is waiting to be written before it closes, so the
        // answer is not cut off.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// The admin device's real provisioning server on 127.0.0.1, serving one
// package by its join code.
struct AdminProvisioning {
    explicit AdminProvisioning(const QString& packageText)
        : server(packageText, QStringLiteral("admin-1"), localOptions())
    {
        // Runs the start to its end before the constructor returns, because the port and the join
        // code are read straight afterwards. Without a display code, `code` stays empty.
        QCoro::Task<QString> starting = server.start();
        QCoro::waitFor(starting);
        code = server.displayCode().value_or(QString());
    }
    static ProvisioningServerOptions localOptions()
    {
        ProvisioningServerOptions options;
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        // The system picks a free port; joinThrough() reads the real one from the server.
        options.port = 0;
        // Only shown in the QR payload; the test types 127.0.0.1.
        options.loadAddresses = []() -> QCoro::Task<QStringList> { co_return QStringList{QStringLiteral("10.0.0.7")}; };
        return options;
    }
    ProvisioningServer server;
    QString code; // "042 917"
};

// Stands in for the file dialog. While `next` is empty a pick counts as cancelled; once set, the
// same file is handed out on each pick until the test changes it.
class ScriptedPicker : public FilePicker {
public:
    std::optional<PickedFile> next;
    int picks = 0;
    QCoro::Task<std::optional<PickedFile>> pickSingleFile(QStringList, bool) override
    {
        // Counted because a cancelled pick shows nothing on screen: the count is the test's sign
        // that the picker was really asked.
        ++picks;
        co_return next;
    }
};

// A root window brought up to its started state at 1280x720, which is a wide layout. The
// constructor cannot use a fatal assertion, so it keeps the result in `started` for the tests to
// assert first.
struct WelcomeRoot : RootFixture {
    explicit WelcomeRoot(std::function<std::unique_ptr<AppStore>()> createStore = {})
        : RootFixture(true, std::move(createStore))
    {
        window->resize(1280, 720);
        release();
        started = waitStarted();
    }
    // Runs before the base fixture is destroyed, so the app and its store still exist while the
    // store is drained.
    ~WelcomeRoot() { drainStore(app->store()); }
    // Null while another screen is on top, so it serves both as the accessor and as the check that
    // the welcome screen is showing. The helpers below use it unchecked and need the welcome
    // screen in front.
    WelcomeScreen* welcome() const { return qobject_cast<WelcomeScreen*>(topContent()); }
    QStringList footerTexts() const
    {
        QStringList texts;
        // Hidden buttons are left out, so one comparison checks which buttons the current page
        // offers and in what order.
        for (QAbstractButton* b : welcome()->footerButtons())
            if (b->isVisible())
                texts << b->text();
        return texts;
    }
    QString calloutTitles() const
    {
        QStringList titles;
        // Visibility is asked relative to the third page, not the screen. A callout hidden within
        // that page is dropped, while one on a page that is merely scrolled out of view would
        // still count.
        for (QLabel* label : welcome()->findChildren<QLabel*>(QStringLiteral("calloutTitle")))
            if (label->isVisibleTo(welcome()->pager()->pageWidget(2)))
                titles << label->text();
        return titles.join(QLatin1Char('|'));
    }
    bool started = false;
};

void click(QAbstractButton* button)
{
    // A fatal assertion leaves only this helper. The failure is recorded and the null button is
    // not clicked, but the calling test runs on.
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void shoot(const WelcomeRoot& root, const char* name)
{
    QTest::qWait(260); // the dots' animation
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QString::fromLatin1(name))));
}

// The blank band between the shown page's last card and the page dots:
// the page's margin and the column's gap when the pager ends at the page's
// content.
int blankAboveDots(WelcomeScreen* welcome)
{
    // Both edges are measured in the welcome screen's coordinates. With the lowest visible card
    // ending at 500 and the dots starting at 520, the result is 20. Hidden children are skipped,
    // since their geometry would not match what is shown.
    QWidget* page = welcome->pager()->pageWidget(welcome->currentPage());
    int lowest = 0;
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(page))
            lowest = std::max(lowest, child->mapTo(welcome, QPoint(0, child->height())).y());
    QWidget* dot = welcome->findChild<QWidget*>(QStringLiteral("welcomeDot"));
    return dot->mapTo(welcome, QPoint(0, 0)).y() - lowest;
}

} // namespace

TEST(WelcomeScreen, PagesHeaderDotsAndFooterFollowThePager)
{
    WelcomeRoot root;
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.welcome());
    WelcomeScreen* welcome = root.welcome();
    ASSERT_EVENTUALLY(welcome->isWide());
    ASSERT_EVENTUALLY(welcome->identityPanel()->versionText()->isVisible());
    EXPECT_TRUE(welcome->identityPanel()->versionText()->text().startsWith(QStringLiteral("Version ")));
    EXPECT_TRUE(welcome->identityPanel()->versionText()->text().contains(QStringLiteral("  |  Build ")));
    shoot(root, "welcome_intro_wide.png");

    EXPECT_EQ(welcome->currentPage(), 0);
    EXPECT_TRUE(welcome->skipIntroButton()->isVisible());
    EXPECT_EQ(root.footerTexts(), QStringList{QStringLiteral("Next")});
    // The animation check follows at once, without a wait, so a scroll wrongly started by this
    // call would still be running and be caught.
    welcome->previousPage(); // nothing before the first page
    EXPECT_FALSE(welcome->pager()->isAnimating());

    click(welcome->footerButton(QStringLiteral("nextButton")));
    ASSERT_EVENTUALLY_EQ(welcome->currentPage(), 1);
    EXPECT_EQ(welcome->activeDot(), 1);
    EXPECT_TRUE(welcome->skipIntroButton()->isVisible());
    EXPECT_EQ(root.footerTexts(), (QStringList{QStringLiteral("Back"), QStringLiteral("Next")}));
    shoot(root, "welcome_workflow_wide.png");
    click(welcome->footerButton(QStringLiteral("backButton")));
    ASSERT_EVENTUALLY_EQ(welcome->currentPage(), 0);

    // Skip Intro switches everything at once; the pager follows.
    click(welcome->skipIntroButton());
    // Checked without waiting: page number, dot and footer must have switched within the click
    // itself. Only the pager's own page is compared after its animation has ended.
    EXPECT_EQ(welcome->currentPage(), 2);
    EXPECT_EQ(welcome->activeDot(), 2);
    EXPECT_FALSE(welcome->skipIntroButton()->isVisible());
    EXPECT_EQ(root.footerTexts(), (QStringList{QStringLiteral("Back"), QStringLiteral("Restore Backup"),
                                               QStringLiteral("Add This Device"), QStringLiteral("Create a Club")}));
    ASSERT_EVENTUALLY(!welcome->pager()->isAnimating());
    EXPECT_EQ(welcome->pager()->page(), 2);
    welcome->nextPage(); // nothing after the last page
    EXPECT_FALSE(welcome->pager()->isAnimating());
    EXPECT_EQ(root.calloutTitles(), QStringLiteral("Adding a scorer tablet?|Recommended next step"));
    shoot(root, "welcome_start_wide.png");
    // Back and then Skip Intro in quick succession: the first dot ends small.
    QList<int> dotWidths;
    // The widths are final here because shoot() has just waited out the dots' animation. The
    // active dot is 32 wide and the other two are back at 12.
    for (QWidget* dot : welcome->findChildren<QWidget*>(QStringLiteral("welcomeDot")))
        dotWidths << dot->width();
    EXPECT_EQ(dotWidths, (QList<int>{12, 12, 32}));

    // Create a Club opens the club screen over the welcome pages.
    click(welcome->footerButton(QStringLiteral("createClubButton")));
    EXPECT_EQ(root.app->navigator()->currentRouteName(), AppRoutes::club);
    // Two levels: the welcome screen on the start route and the club screen pushed over it.
    EXPECT_EQ(root.app->navigator()->depth(), 2);
}

TEST(WelcomeScreen, NarrowSurfaceStacksAndTabletsSeeTheLockedCallout)
{
    // The store factory captures this by reference, so it has to stand before the root and outlive
    // it.
    StoreFakes fakes;
    AppSnapshot tablet = AppSnapshot::empty();
    tablet.deviceAccess.mode = DeviceMode::scorekeeper;
    tablet.deviceAccess.deviceId = QStringLiteral("device-this");
    // The stored snapshot makes the device a scorekeeper, which changes the callout on the last
    // page. The set-aside flag is what brings up the unreadable-data notice; the two are checked
    // independently.
    fakes.repository->stored = tablet;
    fakes.repository->setAside = true;
    WelcomeRoot root([&fakes] { return fakes.makeStore(); });
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.welcome());
    WelcomeScreen* welcome = root.welcome();
    // The set-aside notice shows on every page.
    ASSERT_EVENTUALLY(welcome->unreadableNotice()->isVisible());
    EXPECT_TRUE(welcome->unreadableNotice()->text().startsWith(
        QStringLiteral("This device's saved data couldn't be unlocked")));

    root.window->resize(820, 720);
    ASSERT_EVENTUALLY(!welcome->isWide());
    // The identity panel stands under the intro card.
    QWidget* introCard =
        welcome->identityPanel()->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).first();
    // Stacked means a larger y at the same x. The wait gives the layout time to settle after the
    // resize.
    ASSERT_EVENTUALLY(welcome->identityPanel()->y() > introCard->y());
    EXPECT_EQ(welcome->identityPanel()->x(), introCard->x());
    shoot(root, "welcome_intro_narrow_unreadable.png");

    welcome->jumpToLastPage();
    ASSERT_EVENTUALLY(!welcome->pager()->isAnimating());
    EXPECT_TRUE(welcome->unreadableNotice()->isVisible());
    // Only the second callout differs from the one a fresh device sees, which is "Recommended next
    // step".
    EXPECT_EQ(root.calloutTitles(), QStringLiteral("Adding a scorer tablet?|This device is locked for scoring"));
    shoot(root, "welcome_start_narrow_tablet.png");
}

// The page ends at its content on every page, whichever size the window
// had before: no blank band above the dots, and scrolled to the end the
// last button shows above the surface's inset and margin, nothing under.
TEST(WelcomeScreen, ScrollsToItsLastControlAndNoFurther)
{
    WelcomeRoot root;
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.welcome());
    WelcomeScreen* welcome = root.welcome();
    // The first size comes again at the end, so the wide layout is also checked after the window
    // has been tall and narrow, when heights left over from before would show up.
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600), QSize(800, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        root.window->resize(size);
        // A width of 1024 is still wide: 1024x600 must give the wide layout and 800x1280 the
        // narrow one.
        ASSERT_EVENTUALLY(welcome->isWide() == (size.width() >= 1024));
        for (int page = 0; page <= WelcomeScreen::kLastPage; ++page) {
            SCOPED_TRACE(page);
            // Page 0 is already current for each size, because the steps after this loop walk back
            // to it. Only the later pages need a move.
            if (welcome->currentPage() != page) {
                welcome->nextPage();
                ASSERT_EVENTUALLY(welcome->currentPage() == page && !welcome->pager()->isAnimating());
            }
            runPending();
            // At most the page's margin of 4 plus the column's gap of 16. A pager left taller than
            // its page would push the dots down and exceed 20.
            EXPECT_LE(blankAboveDots(welcome), 4 + 16);
            EXPECT_EQ(scrollPastContent(welcome), 0);
            auto* scroll = welcome->findChild<QScrollArea*>(QStringLiteral("welcomeScroll"));
            ASSERT_TRUE(scroll);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QAbstractButton* last = welcome->footerButtons().last();
            // Measured in the viewport after scrolling to the end. In a viewport 600 high, a
            // button ending at 580 passes and one ending at 610 is cut off.
            EXPECT_LE(last->mapTo(scroll->viewport(), QPoint(0, last->height())).y(), scroll->viewport()->height());
            shoot(root, QStringLiteral("welcome_end_%1x%2_page%3.png")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(page)
                            .toLatin1()
                            .constData());
        }
        // Goes back one page at a time, from 2 to 1 to 0, and waits for each animation, so that
        // the next size starts on the first page at rest.
        welcome->previousPage();
        ASSERT_EVENTUALLY(welcome->currentPage() == 1 && !welcome->pager()->isAnimating());
        welcome->previousPage();
        ASSERT_EVENTUALLY(welcome->currentPage() == 0 && !welcome->pager()->isAnimating());
    }
}

// Every page whole on its first visit and on the next, at every window
// size the program runs in: no scroll bar inside the pager (the surface
// scrolls, not the page), and the page area ends at its content, its last
// card neither cut nor followed by a blank band.
TEST(WelcomeScreen, EveryPageIsWholeOnItsFirstVisitAndAfter)
{
    for (const QSize size :
         {QSize(1920, 1080), QSize(1366, 768), QSize(1280, 720), QSize(1024, 600), QSize(800, 1280)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        // A new root for each size makes the first visit a real one: no page has been shown or
        // laid out at an earlier size of the list.
        WelcomeRoot root;
        ASSERT_TRUE(root.started);
        ASSERT_EVENTUALLY(root.welcome());
        WelcomeScreen* welcome = root.welcome();
        root.window->resize(size);
        ASSERT_EVENTUALLY(welcome->isWide() == (size.width() >= 1024));
        runPending();
        SwipePager* pager = welcome->pager();
        for (const char* visit : {"first", "second"}) {
            SCOPED_TRACE(visit);
            for (int index = 0; index <= WelcomeScreen::kLastPage; ++index) {
                SCOPED_TRACE(index);
                if (welcome->currentPage() != index) {
                    welcome->nextPage();
                    ASSERT_EVENTUALLY(welcome->currentPage() == index && !pager->isAnimating());
                }
                runPending();
                for (QScrollBar* bar : pager->findChildren<QScrollBar*>())
                    EXPECT_FALSE(bar->isVisible()) << "a scroll bar inside the pager";
                // Cards are measured in the pager's coordinates, so that their lowest edge can be
                // held against the pager's own height.
                QWidget* content = pager->pageWidget(index);
                int lowest = 0;
                for (QWidget* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    if (child->isVisibleTo(content))
                        lowest = std::max(lowest, child->mapTo(pager, QPoint(0, child->height())).y());
                // The page column's own margin under its last card, no more, no less.
                EXPECT_EQ(pager->height() - lowest, 4);
                // The picture is taken on the first visit only, as the second would use the same
                // file name. The comparison is by text, not by pointer.
                if (std::string_view(visit) == "first")
                    shoot(root, QStringLiteral("welcome_first_visit_%1_page%2.png")
                                    .arg(name)
                                    .arg(index)
                                    .toLatin1()
                                    .constData());
            }
            // Returns to page 0 in the same root, so that the second visit meets pages that have
            // been shown before.
            welcome->previousPage();
            ASSERT_EVENTUALLY(welcome->currentPage() == 1 && !pager->isAnimating());
            welcome->previousPage();
            ASSERT_EVENTUALLY(welcome->currentPage() == 0 && !pager->isAnimating());
        }
    }
}

TEST(WelcomeScreen, RestoreBackupCancelledThenRestored)
{
    // Declared before the root, so the export folder is removed only after the store that writes
    // to it is gone.
    QTemporaryDir documents;
    // Shared between the test and the store's environment: copying the environment copies the
    // pointer, so setting `next` later still reaches the picker in use.
    auto picker = std::make_shared<ScriptedPicker>();
    AppEnvironment environment = testEnvironment();
    environment.testRun = true;
    environment.exports = ExportTargets{documents.path(), picker, nullptr};
    WelcomeRoot root([environment] { return std::make_unique<AppStore>(environment); });
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.welcome());
    root.welcome()->jumpToLastPage();

    // Cancelled in the picker: nothing shows and the page stays.
    click(root.welcome()->footerButton(QStringLiteral("restoreBackupButton")));
    ASSERT_EVENTUALLY_EQ(picker->picks, 1);
    // Gives a wrong notice the chance to appear before the text is checked for being empty.
    runPending();
    EXPECT_EQ(root.app->notices()->currentText(), QString());
    EXPECT_TRUE(root.welcome());
    EXPECT_EQ(root.welcome()->currentPage(), 2);

    // A file that is no backup: the error behind the fixed prefix.
    picker->next = PickedFile{QStringLiteral("notes.json"), QByteArray("[1, 2")};
    click(root.welcome()->footerButton(QStringLiteral("restoreBackupButton")));
    ASSERT_EVENTUALLY(root.app->notices()->currentText().startsWith(QStringLiteral("Could not restore backup: ")));
    EXPECT_TRUE(root.welcome());
    root.app->notices()->dismissCurrent();

    // A full snapshot of an admin device with a named club, written out as JSON. The file name
    // given to the picker comes back in the success message.
    AppSnapshot backup = clubSnapshot(QStringLiteral("Restored Lanes"), DeviceMode::admin);
    picker->next = PickedFile{QStringLiteral("club_backup.json"), QByteArray::fromStdString(backup.toJson().dump(2))};
    click(root.welcome()->footerButton(QStringLiteral("restoreBackupButton")));
    ASSERT_EVENTUALLY_EQ(root.app->notices()->currentText(),
                         QStringLiteral("Backup restored from club_backup.json. A recovery backup was saved first."));
    ASSERT_EVENTUALLY(root.topContent()->findChild<QWidget*>(QStringLiteral("dashboardScreen")));
    // Still one level: the start route now shows the dashboard in place of the welcome pages, and
    // nothing was pushed over it.
    EXPECT_EQ(root.app->navigator()->depth(), 1);
    EXPECT_EQ(root.app->store().club().name, QStringLiteral("Restored Lanes"));
}

TEST(WelcomeScreen, SetupCodeFieldRules)
{
    const struct {
        const char* text;
        bool valid;
    } addresses[] = {{"192.168.1.20", true}, {" 10.0.0.7 ", true}, {"::1", true},        {"fe80::1%eth0", false},
                     {"admin.local", false}, {"", false},          {"256.1.1.1", false}, {"http://10.0.0.7", false}};
    for (const auto& c : addresses)
        EXPECT_EQ(isValidAdminAddress(QString::fromUtf8(c.text)), c.valid) << c.text;

    // Everything but digits is dropped, then exactly six must remain: "12a3456" gives "123456".
    // Five or seven digits give no value instead of being padded or cut. The result is text, so
    // the leading zero of " 012 345" survives.
    const struct {
        const char* text;
        std::optional<QString> digits;
    } codes[] = {{"123456", QStringLiteral("123456")},
                 {"123 456", QStringLiteral("123456")},
                 {" 012 345", QStringLiteral("012345")},
                 {"12a3456", QStringLiteral("123456")},
                 {"12345", std::nullopt},
                 {"1234567", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : codes)
        EXPECT_EQ(joinCodeDigits(QString::fromUtf8(c.text)), c.digits) << c.text;
}

TEST(WelcomeScreen, SetupCodeEntryChecksItsFieldsAndShowsRefusals)
{
    ScriptedHttpServer server;
    WelcomeRoot root;
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.welcome());
    root.welcome()->jumpToLastPage();
    click(root.welcome()->footerButton(QStringLiteral("addThisDeviceButton")));
    ASSERT_EVENTUALLY(qobject_cast<PairingCodeScreen*>(root.app->navigator()->currentPage()));
    auto* page = qobject_cast<PairingCodeScreen*>(root.app->navigator()->currentPage());
    // The page has to be pointed at the port the system picked for the scripted server.
    page->setPort(server.port());

    // Bad fields never reach the network.
    QTest::keyClicks(page->addressField(), QStringLiteral("admin.local"));
    QTest::keyClicks(page->codeField(), QStringLiteral("12a3 45"));
    EXPECT_EQ(page->codeField()->text(), QStringLiteral("123 45"));
    click(page->connectButton());
    EXPECT_TRUE(page->addressError()->isVisible());
    EXPECT_TRUE(page->codeError()->isVisible());
    EXPECT_TRUE(server.paths.isEmpty());
    shoot(root, "setup_code_entry_invalid.png");

    // The blanks around the address and inside the code must not count as errors, and they must
    // not reach the request path either.
    page->addressField()->setText(QStringLiteral(" 127.0.0.1 "));
    page->codeField()->setText(QStringLiteral("123 456"));
    struct Case {
        int status;
        QString message;
    };
    for (const Case& c :
         {Case{404, QStringLiteral("That code did not match, or it has expired. Check the code on the admin device.")},
          Case{410, QStringLiteral("This setup code has already been used. Show a new one on the admin device.")},
          Case{429, QStringLiteral("Too many wrong codes. Close and reopen the setup code on the admin device.")}}) {
        // Set before Enter is pressed, because the server answers with whatever status holds when
        // the request comes in.
        server.status = c.status;
        QTest::keyClick(page->codeField(), Qt::Key_Return);
        ASSERT_EVENTUALLY(page->errorLabel()->isVisible() && !page->isConnecting());
        EXPECT_EQ(page->errorLabel()->text(), c.message);
        EXPECT_FALSE(page->addressError()->isVisible());
        EXPECT_EQ(root.app->navigator()->currentPage(), page);
    }
    // Exactly three equal paths: each refusal cost one request, and the entry with bad fields sent
    // none.
    EXPECT_EQ(server.paths, QStringList(3, QStringLiteral("/code/123456")));

    // An answer that does not open with the code reads like any wrong code; the page stays.
    server.status = 200;
    // A successful status with plain JSON in place of a package locked with the code. The user
    // sees the same message as for a 404.
    server.body = R"({"type": "device_provisioning"})";
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    ASSERT_EVENTUALLY(page->errorLabel()->isVisible() && !page->isConnecting());
    EXPECT_EQ(page->errorLabel()->text(),
              QStringLiteral("That code did not match, or it has expired. Check the code on the admin device."));
    EXPECT_EQ(root.app->navigator()->currentPage(), page);

    // Going back gives no result: the welcome pages stay, with no notice.
    ASSERT_TRUE(root.app->navigator()->pop());
    ASSERT_EVENTUALLY(root.welcome());
    runPending();
    EXPECT_EQ(root.app->notices()->currentText(), QString());
}

TEST(WelcomeScreen, ConnectShowsItsSpinnerUntilTheRequestEnds)
{
    ScriptedHttpServer server;
    // With the answer held back, the connecting state lasts as long as the test needs to look at
    // it.
    server.hold = true;
    server.status = 404;
    WelcomeRoot root;
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.welcome());
    root.welcome()->jumpToLastPage();
    click(root.welcome()->footerButton(QStringLiteral("addThisDeviceButton")));
    ASSERT_EVENTUALLY(qobject_cast<PairingCodeScreen*>(root.app->navigator()->currentPage()));
    // A guarded pointer, so that the deletion of the page after the pop further down can be
    // observed.
    QPointer<PairingCodeScreen> page = qobject_cast<PairingCodeScreen*>(root.app->navigator()->currentPage());
    page->setPort(server.port());
    page->addressField()->setText(QStringLiteral("127.0.0.1"));
    page->codeField()->setText(QStringLiteral("123 456"));
    AppButton* connect = page->connectButton();

    // While the admin device has not answered: the 18 px spinner in place of
    // the icon, the button disabled, and Enter starts no second request.
    click(connect);
    // Once the path is noted, the request has arrived and is being held, so the busy state checked
    // next cannot end on its own account.
    ASSERT_EVENTUALLY(server.paths.size() == 1);
    EXPECT_TRUE(page->isConnecting());
    EXPECT_FALSE(connect->isEnabled());
    ASSERT_TRUE(connect->isBusy());
    auto* spinner = connect->findChild<BusySpinner*>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->size(), QSize(18, 18));
    EXPECT_TRUE(connect->rect().contains(spinner->geometry()));
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        root.window->resize(size);
        shoot(root, QStringLiteral("setup_code_connecting_%1x%2.png")
                        .arg(size.width())
                        .arg(size.height())
                        .toLatin1()
                        .constData());
    }
    // Its effect is checked after the release: the server must still have seen a single request.
    QTest::keyClick(page->codeField(), Qt::Key_Return);

    // A refusal ends it: the message, the button back.
    server.releaseHeld();
    ASSERT_EVENTUALLY(page->errorLabel()->isVisible() && !page->isConnecting());
    EXPECT_FALSE(connect->isBusy());
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_EQ(server.paths.size(), 1);

    // Leaving the page while it waits: the page goes, the late answer changes nothing.
    server.hold = true;
    click(connect);
    ASSERT_EVENTUALLY(server.paths.size() == 2 && connect->isBusy());
    ASSERT_TRUE(root.app->navigator()->pop());
    ASSERT_EVENTUALLY(root.welcome() && !page);
    // Copied before the release, which empties the server's own list. The copies go null as the
    // sockets are deleted.
    const QList<QPointer<QTcpSocket>> late = server.held;
    server.releaseHeld();
    // Answered and closed: the late answer has gone out to the page's client.
    ASSERT_EVENTUALLY(std::none_of(late.begin(), late.end(), [](const QPointer<QTcpSocket>& s) { return bool(s); }));
    runPending();
    EXPECT_TRUE(root.welcome());
    EXPECT_EQ(root.app->notices()->currentText(), QString());
}

namespace {

// Opens the setup-code entry from the start page and connects to the admin.
void joinThrough(const WelcomeRoot& root, AdminProvisioning& admin)
{
    // Returns right after the click, while the join is still running, so callers wait for the
    // notice or page they expect. The code goes in as displayed, with its blank in the middle.
    root.welcome()->jumpToLastPage();
    click(root.welcome()->footerButton(QStringLiteral("addThisDeviceButton")));
    ASSERT_EVENTUALLY(qobject_cast<PairingCodeScreen*>(root.app->navigator()->currentPage()));
    auto* page = qobject_cast<PairingCodeScreen*>(root.app->navigator()->currentPage());
    page->setPort(admin.server.port());
    page->addressField()->setText(QStringLiteral("127.0.0.1"));
    page->codeField()->setText(admin.code);
    click(page->connectButton());
}

} // namespace

TEST(WelcomeScreen, AFailingJoinShowsTheRefusalUnchangedAndStays)
{
    // The server hands over the text without judging its type, so the code exchange succeeds and
    // the fault is found only at the import.
    AdminProvisioning admin(QStringLiteral(R"({"type": "something_else"})"));
    WelcomeRoot root;
    ASSERT_TRUE(root.started);
    ASSERT_EVENTUALLY(root.welcome());
    // Created before the join begins, so that a notice shown early is logged too.
    NoticeLog notices(root.app->notices());
    joinThrough(root, admin);

    // The package reaches the import, whose refusal shows in its own words.
    ASSERT_EVENTUALLY(notices.contains(QStringLiteral("That text is not a Velmora device provisioning package.")));
    ASSERT_EVENTUALLY(root.welcome());
    // The package was fetched, so the code counts as claimed even though the import failed. The
    // store is left without a club, and the setup-code page is gone again.
    EXPECT_TRUE(admin.server.claimed());
    EXPECT_FALSE(root.app->store().hasConfiguredClub());
    EXPECT_EQ(root.app->navigator()->depth(), 1);
    shoot(root, "welcome_join_failed.png");
}

TEST(WelcomeScreen, AJoinedDeviceNamesItsClubOrTheClub)
{
    struct Case {
        QString clubName;
        QString notice;
        QString home; // what the start route shows afterwards
    };
    // A named club replaces the welcome page while the join still runs: the
    // notice must come from the window, not the page.
    for (const Case& c :
         {Case{QString(), QStringLiteral("Lane 7 Tablet joined the club."), QStringLiteral("welcomeScreen")},
          Case{QStringLiteral("Sunset Lanes"), QStringLiteral("Lane 7 Tablet joined Sunset Lanes."),
               QStringLiteral("scorekeeperHomeScreen")}}) {
        SCOPED_TRACE(c.notice.toStdString());
        // The same id runs through the device list, the target device and the device access, so
        // the package describes one tablet that the club already knows.
        ClubDevice tablet;
        tablet.id = QStringLiteral("tablet-7");
        tablet.name = QStringLiteral("Lane 7 Tablet");
        tablet.mode = DeviceMode::scorekeeper;
        AppSnapshot club = AppSnapshot::empty();
        club.club.id = QStringLiteral("club-0123456789abcdef0123456789abcdef");
        club.club.name = c.clubName;
        club.devices.insert({tablet.id, tablet});
        DeviceProvisioningPackage package;
        package.clubId = club.club.id;
        package.targetDeviceId = tablet.id;
        package.targetDevice = tablet;
        package.deviceAccess.deviceId = tablet.id;
        package.deviceAccess.mode = DeviceMode::scorekeeper;
        package.snapshot = club.toJson();
        package.provisioningSecret = QStringLiteral("c2TheaZ5KMVqP1EcyZ4oRIKfRZHtx0AtqlK2HA==");

        // Each case gets its own server and root: a code is claimed by a join, and the first case
        // leaves its device already joined.
        AdminProvisioning admin(package.encode());
        WelcomeRoot root;
        ASSERT_TRUE(root.started);
        ASSERT_EVENTUALLY(root.welcome());
        NoticeLog notices(root.app->notices());
        joinThrough(root, admin);

        ASSERT_EVENTUALLY(notices.contains(c.notice));
        // The whole log is compared, so a second notice or a repeated one fails the test.
        EXPECT_EQ(notices.shown(), QStringList{c.notice});
        EXPECT_EQ(root.app->store().deviceAccess().deviceId, QStringLiteral("tablet-7"));
        EXPECT_EQ(root.app->store().deviceAccess().lanHostAddress, std::optional<QString>(QStringLiteral("127.0.0.1")));
        ASSERT_EVENTUALLY_EQ(root.app->navigator()->depth(), 1);
        EXPECT_EQ(root.app->navigator()->currentRouteName(), AppRoutes::home);
        // The joined but unnamed club still leads to the welcome screen, the named one to the
        // scorekeeper's home. The null check covers the moment when the start route is changing
        // its content.
        ASSERT_EVENTUALLY(root.topContent() && root.topContent()->objectName() == c.home);
    }
}
