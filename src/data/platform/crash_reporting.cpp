/*
 * Starts a crash-report client around the application and posts caught errors to it as envelopes.
 * An unusable address runs the application alone; a usable one installs the client, begins its
 * start, runs the application and then waits for the start to finish. The active client and the
 * enabled flag are process-wide, and recordError needs both, so errors that arrive before the
 * start completes or after stop() are dropped.
 */
#include "data/platform/crash_reporting.h"

#include <QDateTime>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include "models/errors.h"
#include "models/json.h"
#include "models/record_support.h"

namespace velmora {

// Set only once start() has finished with the same client still active; stop() clears it.
bool CrashReporting::s_enabled = false;

namespace {

// Owns the one active client; null before a usable address has been seen and again after stop().
std::unique_ptr<CrashReportClient>& activeClient()
{
    static std::unique_ptr<CrashReportClient> client;
    return client;
}

// Posts each report to the project's envelope endpoint; the public key of
// the address authenticates it.
class EnvelopeCrashReportClient final : public CrashReportClient {
public:
    QCoro::Task<> start(CrashReportOptions options) override
    {
        m_options = std::move(options);
        // The endpoint and key are worked out once here and reused for each report; an unusable
        // address leaves the endpoint empty, which captureError checks.
        m_endpoint = CrashReporting::envelopeEndpoint(m_options.dsn);
        m_publicKey = QUrl(trimText(m_options.dsn)).userName();
        m_manager = std::make_unique<QNetworkAccessManager>();
        co_return;
    }

    void captureError(const QString& error, const QString& stackTrace, const QString& where) override
    {
        if (!m_manager || m_endpoint.isEmpty())
            return;
        // Id128 gives 32 hex digits without braces or dashes, the form the envelope protocol
        // expects for event ids.
        const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
        const QByteArray body = CrashReporting::buildEnvelope(m_options, eventId, QDateTime::currentMSecsSinceEpoch(),
                                                              m_options.release, error, stackTrace, where);
        QNetworkRequest request{QUrl(m_endpoint)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-sentry-envelope"));
        request.setRawHeader("X-Sentry-Auth", QByteArray("Sentry sentry_version=7, sentry_client=velmora/")
                                                  + m_options.release.toUtf8()
                                                  + ", sentry_key=" + m_publicKey.toUtf8());
        request.setTransferTimeout(30000);
        QNetworkReply* reply = m_manager->post(request, body);
        // The reply deletes itself when finished and its result is not read, so a report that
        // fails to send is neither retried nor announced.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }

private:
    CrashReportOptions m_options;
    QString m_endpoint;
    QString m_publicKey;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace

bool CrashReporting::isUsableDsn(const QString& dsn)
{
    const QString text = trimText(dsn);
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.userInfo().isEmpty()
           && !url.host().isEmpty() && !segments.isEmpty();
}

QString CrashReporting::envelopeEndpoint(const QString& dsn)
{
    if (!isUsableDsn(dsn))
        return {};
    const QUrl url(trimText(dsn));
    QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    // The last path segment is the project and the ones before it are a prefix to keep: /relay/42
    // becomes /relay/api/42/envelope/, and /42 becomes /api/42/envelope/.
    const QString project = segments.takeLast();
    QUrl endpoint;
    endpoint.setScheme(QStringLiteral("https"));
    endpoint.setHost(url.host());
    // port() is -1 when the address names none, and setting -1 leaves the endpoint on the scheme's
    // default port.
    endpoint.setPort(url.port());
    // Without prefix segments this is already a single slash, so the check below keeps a second
    // one from being added.
    QString path = u'/' + segments.join(u'/');
    if (!path.endsWith(u'/'))
        path += u'/';
    endpoint.setPath(path + QStringLiteral("api/") + project + QStringLiteral("/envelope/"));
    return endpoint.toString();
}

QByteArray CrashReporting::buildEnvelope(const CrashReportOptions& options, const QString& eventId, qint64 timestampMs,
                                         const QString& release, const QString& error, const QString& stackTrace,
                                         const QString& where)
{
    Json header = Json::object();
    header["event_id"] = eventId;
    header["dsn"] = trimText(options.dsn);
    Json event = Json::object();
    event["event_id"] = eventId;
    // The event takes seconds with a fraction: 1500 ms becomes 1.5.
    event["timestamp"] = double(timestampMs) / 1000.0;
    event["platform"] = "native";
    event["level"] = "error";
    event["environment"] = options.environment;
    event["release"] = release;
    event["tags"] = Json{{"where", where}};
    Json exception = Json::object();
    exception["type"] = "Error";
    exception["value"] = error;
    event["exception"] = Json{{"values", Json::array({exception})}};
    if (!stackTrace.isEmpty())
        event["extra"] = Json{{"stackTrace", stackTrace}};
    // Serialised once, so that the length in the item header counts exactly the UTF-8 bytes
    // appended after it.
    const std::string payload = event.dump();
    Json itemHeader = Json::object();
    itemHeader["type"] = "event";
    itemHeader["length"] = payload.size();
    return QByteArray::fromStdString(header.dump() + "\n" + itemHeader.dump() + "\n" + payload + "\n");
}

QCoro::Task<> CrashReporting::runAppWithReporting(std::function<void()> runApp, QString dsn, QString release,
                                                  CrashClientFactory makeClient)
{
    if (!isUsableDsn(dsn)) {
        runApp();
        co_return;
    }
    std::unique_ptr<CrashReportClient> client =
        makeClient ? makeClient() : std::make_unique<EnvelopeCrashReportClient>();
    // Kept as a plain pointer because ownership moves to activeClient(); after the wait it serves
    // to tell whether this client is still the active one.
    CrashReportClient* started = client.get();
    activeClient() = std::move(client);
    CrashReportOptions options;
    options.dsn = trimText(dsn);
    options.release = std::move(release);
    // A QCoro task runs at once up to its first suspension, so the client is already starting
    // before runApp() is called.
    QCoro::Task<> starting = started->start(options);
    // The application runs while the client starts; its reports count from
    // the moment the client is up.
    runApp();
    co_await std::move(starting);
    // If stop() ran while the application was being launched or the start was pending, the active
    // client no longer matches and reporting stays off.
    if (activeClient().get() == started)
        s_enabled = true;
}

void CrashReporting::recordError(const QString& error, const QString& stackTrace, const QString& where)
{
    if (!s_enabled || !activeClient())
        return;
    // Callers are already handling an error of their own, so a standard exception from the client
    // is logged here and does not reach them.
    try {
        activeClient()->captureError(error, stackTrace, where);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Crash report failed:" << e.what();
    }
}

void CrashReporting::recordError(const std::exception& error, const QString& where)
{
    recordError(errorText(error), QString(), where);
}

bool CrashReporting::isEnabled()
{
    return s_enabled;
}

void CrashReporting::stop()
{
    s_enabled = false;
    // Destroying the standard client also destroys its network manager, and with it the posts
    // still in flight.
    activeClient().reset();
}

} // namespace velmora
