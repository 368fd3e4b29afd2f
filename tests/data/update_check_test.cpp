/*
 * Exercises the update checker against a live loopback HTTP server, so status codes, headers,
 * timeouts and decoding are tested as they arrive over a socket. A test scripts the next reply
 * with answer(), sets the installed version through the packageInfo function and calls check().
 * That hands both to the service and blocks in run(), whose nested event loop also lets the server
 * accept and reply. Feed and network problems are expected back as error results with a common
 * text prefix, while a failing package info lookup is expected to throw. Further tests cover
 * opening the download page and reading version texts.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "data/platform/app_package_info.h"
#include "data/platform/update_check.h"
#include "models/errors.h"

using namespace velmora;

namespace {

// A one-route HTTP server on 127.0.0.1 that answers every request with the
// given status, content type and body, or never answers at all.
class FeedServer {
public:
    // Port 0 lets the system pick a free port, so url() has a usable address only after this
    // listen has succeeded.
    FeedServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // drained until it returns null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The server owns its sockets, so they are released with it and not when a single
                // exchange ends.
                socket->setParent(&m_server);
                // The socket is also the context object, which drops this handler when the socket
                // is destroyed.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    // A request may arrive in pieces, so nothing is sent until the blank line that
                    // ends the headers is in the buffer. A silent server stops here too, which
                    // leaves the connection open and the request uncounted.
                    if (!m_request.contains("\r\n\r\n") || m_silent)
                        return;
                    ++m_requests;
                    // The reason phrase is a filler, since clients act on the number. Connection:
                    // close announces the disconnect that follows the body.
                    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nConnection: close\r\n";
                    // An empty content type leaves the header out altogether.
                    if (!m_contentType.isEmpty())
                        head += "Content-Type: " + m_contentType + "\r\n";
                    head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
                    socket->write(head + m_body);
                    // Qt sends what is still queued before it closes the connection, so the reply
                    // is not cut short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // Scripts the reply for the next request and ends a silence() set earlier. Call it before each
    // check that expects a reply.
    void answer(int status, const QByteArray& body, const QByteArray& contentType = "application/json")
    {
        m_status = status;
        m_body = body;
        m_contentType = contentType;
        m_silent = false;
        // The buffer is shared by all connections. Without this reset the previous request's blank
        // line would still be found, and the next request would be answered at its first fragment.
        m_request.clear();
    }
    // Stays in force until the next answer().
    void silence() { m_silent = true; }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/velmora/windows/latest.json").arg(m_server.serverPort());
    }
    // Counts answered requests over the whole life of the server; answer() does not reset it.
    int requests() const { return m_requests; }

private:
    QTcpServer m_server;
    QByteArray m_request;
    QByteArray m_body;
    QByteArray m_contentType;
    int m_status = 200;
    bool m_silent = false;
    int m_requests = 0;
};

// Drives a coroutine to its end from plain test code and returns its value or rethrows its
// exception. T cannot be void, because the result is kept in a std::optional.
template<typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> out;
    std::exception_ptr failure;
    QEventLoop loop;
    // The lambda refers to the locals above. They outlive it because run() does not return before
    // a value or an exception has been stored.
    auto driver = [&]() -> QCoro::Task<> {
        try {
            out = co_await std::move(task);
        } catch (...) {
            // The exception is kept and rethrown after the loop has ended, so it reaches the test
            // as an ordinary throw and does not stay inside the driver task.
            failure = std::current_exception();
        }
        loop.quit();
    };
    auto running = driver();
    // A task that never suspends has finished by now, and its quit() came before any exec().
    // Entering the loop then would wait for ever, so exec() runs only while neither result is set.
    if (!out && !failure)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    return *out;
}

// Gives each test its own server and a default installed build, both of which check() passes on to
// the service.
class UpdateCheck : public ::testing::Test {
protected:
    // Unless a test says otherwise, version 1.2 build 7 counts as installed.
    void SetUp() override { runningBuild(QStringLiteral("1.2"), QStringLiteral("7")); }
    void runningBuild(const QString& version, const QString& build)
    {
        // The texts are captured by value, so the function stays usable after the caller's strings
        // are gone. The future is already finished when handed out.
        packageInfo = [=] { return QtFuture::makeReadyFuture(AppPackageInfo{version, build}); };
    }
    // Reads server and packageInfo at the time of the call, so a test can change either between
    // two checks. The ten seconds are an upper bound; the silent server test passes a shorter one.
    AppUpdateCheckResult check(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return run(AppUpdateService::checkForWindowsUpdate(AppUpdateCheckOptions{server.url(), timeout, packageInfo}));
    }
    std::function<QFuture<AppPackageInfo>()> packageInfo;
    FeedServer server;
};

// Prefix expected on the message of error results; the text of the underlying failure follows it.
const QString kUnable = QStringLiteral("Unable to check for updates: ");

// The outer version 0.1 is older than the installed 1.2, so an update can be reported only if the
// nested windows object is the one read.
TEST_F(UpdateCheck, ReadsInnerWindowsEntry)
{
    server.answer(200, R"({"version":"0.1","windows":{"latestVersion":"2.1.0","latestBuildNumber":57,
        "installerUrl":"https://updates.example.com/velmora-2.1.0.exe","releaseNotes":"  ","releaseDate":"2026-05-01"}})");
    const AppUpdateCheckResult r = check();
    ASSERT_EQ(r.status, AppUpdateCheckStatus::updateAvailable) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("A newer Windows build is available to download."));
    // The numeric build 57 is expected as text, and the release notes made of blanks as no value
    // at all.
    const HostedAppUpdate expected{"2.1.0", "57", "https://updates.example.com/velmora-2.1.0.exe", std::nullopt,
                                   QStringLiteral("2026-05-01")};
    EXPECT_EQ(r.update, expected);
    EXPECT_EQ(r.update->versionLabel(), QStringLiteral("Version 2.1.0 | Build 57"));
    EXPECT_EQ(server.requests(), 1);
}

// Versions are expected to decide first and builds only on a tie. Installed 1.2 build 7 equals
// 1.2.0, so build 8 is an update, while 2.9 build 900 is not offered to an installed 3.0. Parts
// compare as numbers, which puts 1.10.0 above 1.9.9.
TEST_F(UpdateCheck, FeedShapesAndComparisons)
{
    // One feed, the build it is compared with and the expected outcome. The name appears in
    // failure output, since the cases share one set of assertions.
    struct Case {
        const char* name;
        QString running;
        QString runningBuild;
        QByteArray feed;
        AppUpdateCheckStatus status;
        QString message; // checked when not empty
    } cases[] = {
        {"windows is a string: top level read",
         "1.0",
         "1",
         R"({"windows":"x","version":"2.0","url":"https://u.example/d"})",
         AppUpdateCheckStatus::updateAvailable,
         {}},
        {"only the inner object is read", "1.0", "1",
         R"({"version":"2.0","downloadUrl":"https://u.example/d","windows":{"notes":"n"}})",
         AppUpdateCheckStatus::error, kUnable + "FormatException: Update feed must include version and downloadUrl."},
        {"blank version falls through",
         "1.0",
         "1",
         R"({"version":"  ","latestVersion":"2.0","downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::updateAvailable,
         {}},
        {"same release", "1.2", "7", R"({"version":"1.2.0","buildNumber":"7","downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::upToDate, QStringLiteral("This Windows install is already up to date.")},
        {"missing part is 0, build decides",
         "1.2",
         "7",
         R"({"version":"1.2.0","buildNumber":8,"downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::updateAvailable,
         {}},
        {"parts compare as numbers",
         "1.10.0",
         "1",
         R"({"version":"1.9.9","downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::upToDate,
         {}},
        {"older feed never offered",
         "3.0",
         "1",
         R"({"version":"2.9","buildNumber":"900","downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::upToDate,
         {}},
        {"suffix part counts as 0",
         "1.2.3",
         "5",
         R"({"version":"1.2.3-beta","buildNumber":"5","downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::upToDate,
         {}},
        {"57.0 is not a whole number",
         "1.0",
         "1",
         R"({"version":"1.0","buildNumber":57.0,"downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::upToDate,
         {}},
        {"57 is",
         "1.0",
         "1",
         R"({"version":"1.0","buildNumber":57,"downloadUrl":"https://u.example/d"})",
         AppUpdateCheckStatus::updateAvailable,
         {}},
        {"list feed", "1.0", "1", R"([{"version":"9"}])", AppUpdateCheckStatus::error,
         kUnable + "FormatException: Update feed must decode to a JSON object."},
        {"malformed feed", "1.0", "1", R"({"version": )", AppUpdateCheckStatus::error, {}},
        {"http download refused", "1.0", "1", R"({"version":"2.0","downloadUrl":"http://u.example/d"})",
         AppUpdateCheckStatus::error,
         kUnable + "FormatException: Update feed download address must be an https address: http://u.example/d"},
        {"no version at all", "1.0", "1", R"({"downloadUrl":"https://u.example/d"})", AppUpdateCheckStatus::error, {}},
    };
    for (const Case& c : cases) {
        // Both the installed build and the reply must be in place before check(), which uses them
        // at once.
        runningBuild(c.running, c.runningBuild);
        server.answer(200, c.feed);
        const AppUpdateCheckResult r = check();
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.message.toStdString();
        // Cases without a message pin down the status only.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(r.message, c.message) << c.name;
        }
        if (r.status == AppUpdateCheckStatus::error) {
            EXPECT_TRUE(r.message.startsWith(kUnable)) << c.name;
        }
        // An update is attached exactly when one is available, so callers must test the status or
        // the optional before using it.
        EXPECT_EQ(r.update.has_value(), r.status == AppUpdateCheckStatus::updateAvailable) << c.name;
    }
}

TEST_F(UpdateCheck, HttpAndNetworkFailures)
{
    server.answer(404, "nope", "text/plain");
    EXPECT_EQ(check().message, kUnable + QStringLiteral("Bad state: Update server responded with HTTP 404."));

    // 204 is a success status, so the failure has to come from parsing the empty body and not from
    // the status check.
    server.answer(204, "");
    const AppUpdateCheckResult empty = check();
    EXPECT_EQ(empty.status, AppUpdateCheckStatus::error);
    EXPECT_TRUE(empty.message.startsWith(kUnable + QStringLiteral("FormatException: "))) << empty.message.toStdString();

    // A server that accepts the connection and never answers.
    server.silence();
    // The short timeout keeps the test quick: no reply will come, so the whole 300 ms are waited
    // out.
    const AppUpdateCheckResult silent = check(std::chrono::milliseconds(300));
    EXPECT_EQ(silent.status, AppUpdateCheckStatus::error);
    EXPECT_EQ(silent.message, kUnable + QStringLiteral("Bad state: Update server did not answer in time."));

    // Nothing listens on the port any more.
    QTcpServer probe;
    // Binding to port 0 and closing again yields a port number that was free a moment ago, so the
    // connection attempt is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    const AppUpdateCheckResult refused = run(AppUpdateService::checkForWindowsUpdate(AppUpdateCheckOptions{
        QStringLiteral("http://127.0.0.1:%1/feed.json").arg(closedPort), std::chrono::seconds(10), packageInfo}));
    EXPECT_EQ(refused.status, AppUpdateCheckStatus::error);
    // The wording after the prefix comes from the network layer, so the test asks only that some
    // text follows.
    EXPECT_GT(refused.message.size(), kUnable.size());
}

TEST_F(UpdateCheck, CharsetOfTheContentType)
{
    // "é" in ISO-8859-1 is the byte E9; the declared charset decodes it.
    server.answer(200,
                  QByteArray("{\"version\":\"2.0\",\"downloadUrl\":\"https://u.example/d\",\"notes\":\"caf\xE9\"}"),
                  "application/json; charset=iso-8859-1");
    EXPECT_EQ(check().update->notes, QStringLiteral("caf\u00E9"));
    server.answer(200,
                  QByteArray("{\"version\":\"2.0\",\"downloadUrl\":\"https://u.example/d\",\"notes\":\"caf\xC3\xA9\"}"),
                  "application/json");
    // Without a declared charset the bytes C3 A9 are expected to be read as UTF-8, giving the same
    // single character as the byte E9 above.
    EXPECT_EQ(check().update->notes, QStringLiteral("caf\u00E9"));
}

// An address made of blanks counts as no address, and the result is a status of its own and not an
// error.
TEST_F(UpdateCheck, NotConfiguredMakesNoRequest)
{
    const AppUpdateCheckResult r = run(AppUpdateService::checkForWindowsUpdate(
        AppUpdateCheckOptions{QStringLiteral("  "), std::chrono::seconds(10), packageInfo}));
    EXPECT_EQ(r.status, AppUpdateCheckStatus::notConfigured);
    EXPECT_EQ(r.message, QStringLiteral("No Windows update feed is configured yet. Add VELMORA_WINDOWS_UPDATE_FEED_URL "
                                        "when building the app."));
    EXPECT_EQ(server.requests(), 0);
}

// The exception must leave check() unchanged and not turn into an error result.
TEST_F(UpdateCheck, PackageInfoFailureReachesTheCaller)
{
    packageInfo = [] {
        return QtFuture::makeExceptionalFuture<AppPackageInfo>(std::make_exception_ptr(StateError("no package")));
    };
    EXPECT_THROW(check(), StateError);
    // An empty function is expected to fail in the same way as one whose future holds an
    // exception.
    packageInfo = nullptr;
    EXPECT_THROW(check(), StateError);
    // No request was answered, which shows that the package info is needed before the feed is
    // fetched.
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(UpdateCheck, OpenDownloadPageOnlyOpensHttps)
{
    QList<QUrl> opened;
    bool launcherWorks = true;
    // Stands in for the system browser: it records each address it is given and reports success or
    // failure as launcherWorks says at that moment.
    const AddressOpener open = [&](const QUrl& url) {
        opened.append(url);
        return launcherWorks;
    };
    HostedAppUpdate update{"2.0", "1", "https://u.example/d", std::nullopt, std::nullopt};
    // The wrapper returns a bool because run() needs a value to store. The temporary lambda lives
    // until the full expression ends, so its captures stay valid while the coroutine is suspended.
    run([&]() -> QCoro::Task<bool> {
        co_await AppUpdateService::openDownloadPage(update, open);
        co_return true;
    }());
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://u.example/d")});

    // Tries to open the given address and returns the error text, or an empty string if nothing
    // was thrown. It changes the shared update object.
    const auto failureOf = [&](const QString& address) -> QString {
        update.downloadUrl = address;
        try {
            run([&]() -> QCoro::Task<bool> {
                co_await AppUpdateService::openDownloadPage(update, open);
                co_return true;
            }());
        } catch (const std::exception& e) {
            return errorText(e);
        }
        return {};
    };
    EXPECT_EQ(
        failureOf("http://u.example/d"),
        QStringLiteral("Bad state: Refusing to open http://u.example/d: only https download addresses are opened."));
    // Thirty characters reach just two letters into the address, enough to show which address was
    // refused.
    EXPECT_EQ(failureOf("file:///etc/passwd").left(30), QStringLiteral("Bad state: Refusing to open fi"));
    // A malformed address fails as a format error, distinct from the refusal of a well-formed
    // address with another scheme.
    EXPECT_TRUE(failureOf("https://exa mple.com/%zz").startsWith(QStringLiteral("FormatException: ")));
    // Still one entry: none of the three rejected addresses got as far as the opener.
    EXPECT_EQ(opened.size(), 1);
    launcherWorks = false;
    // Here the address is acceptable and the opener is called, but its false result must become an
    // error.
    EXPECT_EQ(failureOf("https://u.example/e"), QStringLiteral("Bad state: Could not open https://u.example/e."));
}

// Feed address and installed version both come from BuildSettings here, not from the fixture's
// packageInfo.
TEST_F(UpdateCheck, TheBuildsFeedAndVersionAreTheOnesHandedIn)
{
    BuildSettings build;
    // The leading blank must not keep the address from working.
    build.updateFeedUrl = QStringLiteral(" ") + server.url();
    build.appVersion = QStringLiteral("2.1.0");
    // Same version as the feed, one build behind its 57. Raising it to 57 below turns the result
    // into up to date.
    build.appBuildNumber = QStringLiteral("56");
    EXPECT_TRUE(AppUpdateService::isConfigured(build));
    server.answer(200, R"({"windows":{"latestVersion":"2.1.0","latestBuildNumber":57,
        "installerUrl":"https://updates.example.com/velmora-2.1.0.exe"}})");
    EXPECT_EQ(run(AppUpdateService::checkForWindowsUpdate(AppUpdateCheckOptions::fromBuild(build))).status,
              AppUpdateCheckStatus::updateAvailable);
    build.appBuildNumber = QStringLiteral("57");
    server.answer(200, R"({"windows":{"latestVersion":"2.1.0","latestBuildNumber":57,
        "installerUrl":"https://updates.example.com/velmora-2.1.0.exe"}})");
    EXPECT_EQ(run(AppUpdateService::checkForWindowsUpdate(AppUpdateCheckOptions::fromBuild(build))).status,
              AppUpdateCheckStatus::upToDate);

    build.updateFeedUrl = QStringLiteral("  ");
    EXPECT_FALSE(AppUpdateService::isConfigured(build));
    EXPECT_EQ(run(AppUpdateService::checkForWindowsUpdate(AppUpdateCheckOptions::fromBuild(build))).status,
              AppUpdateCheckStatus::notConfigured);
}

TEST(AppPackageInfoTest, VersionTexts)
{
    EXPECT_EQ(AppPackageInfo::fromVersionText("1.0.0"), (AppPackageInfo{"1.0.0", "0"}));
    EXPECT_EQ(AppPackageInfo::fromVersionText("1.2.3+45"), (AppPackageInfo{"1.2.3", "45"}));
    EXPECT_EQ(AppPackageInfo::fromVersionText("1.2.3.45"), (AppPackageInfo{"1.2.3", "45"}));
    BuildSettings build;
    build.appVersion = QStringLiteral("1.19.0");
    build.appBuildNumber = QStringLiteral("110");
    EXPECT_EQ(AppPackageInfo::of(build), (AppPackageInfo{"1.19.0", "110"}));
    // Default settings must still give a usable version and not empty texts.
    EXPECT_EQ(AppPackageInfo::of(BuildSettings{}), (AppPackageInfo{"0.0.0", "0"}));
}

} // namespace
