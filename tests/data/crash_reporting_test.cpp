/*
 * Checks when crash reports are sent, what they carry and how they are laid out for the server. A
 * test passes an app callback, an address and a client factory to runAppWithReporting; errors
 * given to recordError then reach the client, which copies them into lists owned by the fixture.
 * CrashReporting keeps its state in static form, so it is stopped before and after each test. The
 * last test needs no client and looks at the endpoint and the envelope text directly.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include "data/platform/crash_reporting.h"
#include "models/errors.h"
#include "models/json.h"

using namespace velmora;

namespace {

struct Report;
// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the same
// namespace as Report. It is declared ahead of the struct so that it is known before a comparison
// needs to print one; without it a failed check would show raw bytes.
void PrintTo(const Report& r, std::ostream* os);

struct Report {
    QString error;
    QString stack;
    QString where;
    bool operator==(const Report&) const = default;
};
void PrintTo(const Report& r, std::ostream* os)
{
    *os << (r.error + " | " + r.stack + " | " + r.where).toStdString();
}

// Records what it is given; its start completes when the test releases it.
class RecordingClient : public CrashReportClient {
public:
    // The lists belong to the fixture and are only pointed to, so they must outlive the client.
    // TearDown stops reporting while they still exist.
    explicit RecordingClient(QList<Report>* reports, QList<CrashReportOptions>* starts)
        : m_reports(reports), m_starts(starts)
    {
    }
    // The options come by value because the coroutine suspends, and a reference could dangle by
    // the time it resumes.
    QCoro::Task<> start(CrashReportOptions options) override
    {
        // Recorded before the wait, so a start counts as soon as it is asked for and not when it
        // completes.
        m_starts->append(options);
        // The wait needs a running event loop to end. Until then the client is still starting,
        // which gives the test a stretch of time in which reports must be dropped.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1)); // starting takes a moment
    }
    void captureError(const QString& error, const QString& stack, const QString& where) override
    {
        m_reports->append(Report{error, stack, where});
    }

private:
    QList<Report>* m_reports;
    QList<CrashReportOptions>* m_starts;
};

class CrashReportingTest : public ::testing::Test {
protected:
    // Clears what an earlier test may have left running in the shared state.
    void SetUp() override { CrashReporting::stop(); }
    void TearDown() override { CrashReporting::stop(); }
    CrashClientFactory recording()
    {
        // The factory captures the fixture, so it may be called only while the test is alive.
        return [this] { return std::make_unique<RecordingClient>(&reports, &starts); };
    }
    QList<Report> reports;
    QList<CrashReportOptions> starts;
};

TEST_F(CrashReportingTest, UsableAddresses)
{
    // A usable address has the https scheme in either case, a key before the @, a host and a
    // project after the slash; blanks around it are ignored. Each refused address that resembles a
    // real one lacks just one of these.
    const struct {
        const char* dsn;
        bool usable;
    } cases[] = {
        {"", false},
        {"   ", false},
        {"https://key@reports.example.com/42", true},
        {"  HTTPS://key@reports.example.com/42  ", true},
        {"http://key@reports.example.com/42", false},
        {"https://reports.example.com/42", false},
        {"https://key@reports.example.com", false},
        {"https://key@reports.example.com/", false},
        {"https://key@/42", false},
        {"not an address", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashReporting::isUsableDsn(QString::fromUtf8(c.dsn)), c.usable) << c.dsn;
}

TEST_F(CrashReportingTest, WithoutAddressRunsDirectlyAndReportsNothing)
{
    int runs = 0;
    // The task is kept but not awaited. It runs as soon as it is created, so the callback has
    // already been called when control returns here.
    auto task = CrashReporting::runAppWithReporting([&] { ++runs; }, QString(), QStringLiteral("1.19.0"), recording());
    EXPECT_EQ(runs, 1); // at once, no client
    CrashReporting::recordError(QStringLiteral("boom"), QString(), QStringLiteral("AppStore.initialize"));
    CrashReporting::recordError(StateError("x"), QStringLiteral("AppStore.save"));
    EXPECT_FALSE(CrashReporting::isEnabled());
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(CrashReportingTest, ReportsAfterStartCarryTheirLabel)
{
    int runs = 0;
    bool done = false;
    QEventLoop loop;
    // The captures live in the lambda object and not in the coroutine, so the lambda needs a name
    // and must stay in scope until the coroutine has finished.
    auto driver = [&]() -> QCoro::Task<> {
        co_await CrashReporting::runAppWithReporting([&] { ++runs; },
                                                     QStringLiteral(" https://key@reports.example.com/42 "),
                                                     QStringLiteral("2.3.1"), recording());
        done = true;
        loop.quit();
    };
    auto running = driver();
    // The app runs without waiting for the client, so a slow start of reporting cannot hold it up.
    EXPECT_EQ(runs, 1);
    // Still starting: dropped.
    CrashReporting::recordError(QStringLiteral("early"), QString(), QStringLiteral("AppStore.early"));
    // If the task had already finished, quit would have been called before exec, and the loop
    // would then wait forever.
    if (!done)
        loop.exec();
    ASSERT_TRUE(CrashReporting::isEnabled());
    ASSERT_EQ(starts.size(), 1);
    // The blanks around the address given above are gone: the client gets the trimmed form.
    EXPECT_EQ(starts[0].dsn, QStringLiteral("https://key@reports.example.com/42"));
    EXPECT_EQ(starts[0].release, QStringLiteral("2.3.1"));
    EXPECT_EQ(starts[0].environment, QStringLiteral("production"));
    EXPECT_EQ(starts[0].tracesSampleRate, 0.0);

    CrashReporting::recordError(StateError("Saved data could not be decrypted"), QStringLiteral("AppStore.initialize"));
    // Comparing the whole list also proves that the early report was dropped and not held back for
    // later. The "Bad state: " prefix comes from StateError, and the stack is empty because none
    // was passed.
    EXPECT_EQ(reports, (QList<Report>{{"Bad state: Saved data could not be decrypted", "", "AppStore.initialize"}}));
}

TEST_F(CrashReportingTest, StandardClientEnvelope)
{
    EXPECT_EQ(CrashReporting::envelopeEndpoint("https://abc@o1.reports.example.com/42"),
              QStringLiteral("https://o1.reports.example.com/api/42/envelope/"));
    // The port and the leading path are kept, the key before the @ is dropped, and the last path
    // segment is the project, which moves behind /api/.
    EXPECT_EQ(CrashReporting::envelopeEndpoint("https://abc@reports.example.com:8443/prefix/7"),
              QStringLiteral("https://reports.example.com:8443/prefix/api/7/envelope/"));
    EXPECT_EQ(CrashReporting::envelopeEndpoint("http://abc@reports.example.com/7"), QString());

    CrashReportOptions options;
    options.dsn = QStringLiteral("https://abc@reports.example.com/42");
    // The event id and the time in milliseconds are passed in, so the output does not depend on
    // the clock or on chance.
    const QByteArray envelope =
        CrashReporting::buildEnvelope(options, "0123456789abcdef0123456789abcdef", 1700000000500, "1.0.0",
                                      "Bad state: x", "#0 main", "AppStore.save");
    const QList<QByteArray> lines = envelope.split('\n');
    // The three lines are the envelope header, the item header and the event. Splitting after the
    // closing newline adds an empty fourth part.
    ASSERT_EQ(lines.size(), 4); // three lines and the closing newline
    const Json header = Json::parse(lines[0].toStdString());
    const Json item = Json::parse(lines[1].toStdString());
    const Json event = Json::parse(lines[2].toStdString());
    EXPECT_EQ(header["dsn"], "https://abc@reports.example.com/42");
    EXPECT_EQ(item["type"], "event");
    // The length counts the bytes of the event line without its newline. It must be taken from the
    // encoded text, as a count of characters would be too low for anything outside ASCII.
    EXPECT_EQ(item["length"], lines[2].size());
    EXPECT_EQ(event["tags"]["where"], "AppStore.save");
    EXPECT_EQ(event["environment"], "production");
    EXPECT_EQ(event["exception"]["values"][0]["value"], "Bad state: x");
    // 1700000000500 milliseconds become 1700000000.5 seconds. A half is exact in binary, so
    // comparing with equality is sound here.
    EXPECT_EQ(event["timestamp"], 1700000000.5);
}

} // namespace
