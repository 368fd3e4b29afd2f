/*
 * Downloads a JSON release feed, picks the Windows release out of it and decides whether it is
 * newer than the running build. A check goes from fetchFeed, which turns the reply into text,
 * through readFeed, which accepts or rejects the document, to compareRelease; the outcome comes
 * back as a status with a message. openDownloadPage is a separate step that tests the release's
 * address again before opening it. No state is kept between calls.
 */
#include "data/platform/update_check.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <memory>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include "models/errors.h"
#include "models/json.h"
#include "models/record_support.h"

namespace velmora {

namespace {

const QString kNotConfiguredMessage = QStringLiteral(
    "No Windows update feed is configured yet. Add VELMORA_WINDOWS_UPDATE_FEED_URL when building the app.");

// The first key that gives a non-blank text form.
std::optional<QString> firstText(const Json& entry, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        const Json& value = field(entry, key);
        if (value.is_null())
            continue;
        const QString text = trimText(jsonValueText(value));
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

// Strict parsing rejects a malformed address instead of repairing it, and the host test turns away
// an address that has the scheme but names no server.
bool isHttpsAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && !url.host().isEmpty();
}

HostedAppUpdate readFeed(const Json& document)
{
    if (!document.is_object())
        throw FormatException(QStringLiteral("Update feed must decode to a JSON object."));
    // A windows object is used alone when there is one: a key missing there is not looked up in
    // the outer document. Without it the document itself is read as the release, so both a nested
    // and a flat feed work.
    const Json& windows = field(document, "windows");
    const Json& entry = windows.is_object() ? windows : document;
    const auto version = firstText(entry, {"version", "latestVersion"});
    const auto downloadUrl = firstText(entry, {"downloadUrl", "installerUrl", "url"});
    if (!version || !downloadUrl)
        throw FormatException(QStringLiteral("Update feed must include version and downloadUrl."));
    // A feed may only send users to a secure page.
    if (!isHttpsAddress(*downloadUrl))
        throw FormatException(
            QStringLiteral("Update feed download address must be an https address: %1").arg(*downloadUrl));
    HostedAppUpdate update;
    update.version = *version;
    update.buildNumber = firstText(entry, {"buildNumber", "latestBuildNumber"}).value_or(QStringLiteral("0"));
    update.downloadUrl = *downloadUrl;
    update.notes = firstText(entry, {"notes", "releaseNotes"});
    update.publishedAt = firstText(entry, {"publishedAt", "releaseDate"});
    return update;
}

// The body in the character set its content type names; JSON defaults to
// UTF-8 and anything else to ISO-8859-1.
QString decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    // The first part is the media type and the rest are parameters: application/json;
    // charset="utf-8" gives the charset utf-8 once the quotes are off. If charset is named twice,
    // the last one counts.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts.at(i).trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq > 0 && param.left(eq).trimmed().toLower() == "charset") {
            charset = param.mid(eq + 1).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty())
        charset = mediaType == "application/json" ? QByteArray("UTF-8") : QByteArray("ISO-8859-1");
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(body);
    return decoder.decode(body);
}

Json parseJson(const QString& text)
{
    return parseJsonText(text);
}

QCoro::Task<HostedAppUpdate> fetchFeed(QString feedUrl, std::chrono::milliseconds timeout)
{
    // A manager per check: a fresh connection, closed with the manager.
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request{QUrl(feedUrl)};
    QNetworkReply* reply = manager->get(request);
    const bool finished = co_await qCoro(reply).waitForFinished(timeout);
    if (!finished) {
        // The request is stopped before the throw; the unwinding then destroys the manager, which
        // owns the reply.
        reply->abort();
        throw StateError(QStringLiteral("Update server did not answer in time."));
    }
    // The status is looked at before error() because Qt reports a 404 as a network error too, and
    // this order gives the message with the HTTP code. The attribute is not valid when no HTTP
    // answer came.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code < 200 || code > 299)
            throw StateError(QStringLiteral("Update server responded with HTTP %1.").arg(code));
    }
    // Left for here are failures without a bad status, such as an unknown host or a connection
    // lost after a 200.
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    const QByteArray body = reply->readAll();
    const QString text = decodeBody(body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    co_return readFeed(parseJson(text));
}

} // namespace

QString HostedAppUpdate::versionLabel() const
{
    return QStringLiteral("Version ") + version + QStringLiteral(" | Build ") + buildNumber;
}

AppUpdateCheckOptions AppUpdateCheckOptions::fromBuild(const BuildSettings& build)
{
    AppUpdateCheckOptions options;
    options.feedUrl = build.updateFeedUrl;
    // The settings are captured by copy, so the function can be called after the caller's object
    // is gone.
    options.packageInfo = [build] { return QtFuture::makeReadyFuture(AppPackageInfo::of(build)); };
    return options;
}

bool AppUpdateService::isConfigured(const BuildSettings& build)
{
    return !trimText(build.updateFeedUrl).isEmpty();
}

QCoro::Task<AppUpdateCheckResult> AppUpdateService::checkForWindowsUpdate(AppUpdateCheckOptions options)
{
    // Read before the guarded part: its failure is the caller's.
    if (!options.packageInfo)
        throw StateError(QStringLiteral("The running build's package information is not known."));
    // The package information is awaited before the feed address is looked at, so its failure
    // reaches the caller even when no feed is configured.
    const QFuture<AppPackageInfo> package = options.packageInfo();
    const AppPackageInfo running = co_await package;
    const QString feedUrl = trimText(options.feedUrl);
    if (feedUrl.isEmpty())
        co_return AppUpdateCheckResult{AppUpdateCheckStatus::notConfigured, kNotConfiguredMessage, std::nullopt};

    QString failure;
    try {
        const HostedAppUpdate update = co_await fetchFeed(feedUrl, options.timeout);
        // Only a strictly older running build gets the update: 2.1.0 build 56 against a feed of
        // 2.1.0 build 57 gives -1, while an equal or newer running build is up to date.
        if (compareRelease(running.version, running.buildNumber, update.version, update.buildNumber) < 0) {
            co_return AppUpdateCheckResult{AppUpdateCheckStatus::updateAvailable,
                                           QStringLiteral("A newer Windows build is available to download."), update};
        }
        co_return AppUpdateCheckResult{AppUpdateCheckStatus::upToDate,
                                       QStringLiteral("This Windows install is already up to date."), std::nullopt};
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    co_return AppUpdateCheckResult{AppUpdateCheckStatus::error,
                                   QStringLiteral("Unable to check for updates: ") + failure, std::nullopt};
}

QCoro::Task<> AppUpdateService::openDownloadPage(HostedAppUpdate update, AddressOpener open)
{
    const QUrl url(update.downloadUrl, QUrl::StrictMode);
    // Tested first because isHttpsAddress also refuses an address that does not parse, and that
    // case has to give FormatException, not StateError.
    if (!url.isValid())
        throw FormatException(url.errorString());
    if (!isHttpsAddress(update.downloadUrl)) {
        throw StateError(
            QStringLiteral("Refusing to open %1: only https download addresses are opened.").arg(update.downloadUrl));
    }
    const bool opened = open ? open(url) : QDesktopServices::openUrl(url);
    if (!opened)
        throw StateError(QStringLiteral("Could not open ") + update.downloadUrl + QStringLiteral("."));
    co_return;
}

qint64 AppUpdateService::safeParseInt(const QString& text)
{
    bool ok = false;
    // The conversion fails for empty text, letters and values beyond 64 bits, and all of these
    // count as 0.
    const qint64 value = trimText(text).toLongLong(&ok, 10);
    return ok ? value : 0;
}

QList<qint64> AppUpdateService::parseVersionParts(const QString& version)
{
    QList<qint64> parts;
    // Empty parts are kept, so each number holds its position: "2..1" gives 2, 0, 1, and an empty
    // version gives a single 0.
    for (const QString& part : version.split(u'.'))
        parts.append(safeParseInt(part));
    return parts;
}

int AppUpdateService::compareRelease(const QString& runningVersion, const QString& runningBuild,
                                     const QString& feedVersion, const QString& feedBuild)
{
    const QList<qint64> running = parseVersionParts(runningVersion);
    const QList<qint64> feed = parseVersionParts(feedVersion);
    const qsizetype length = std::max(running.size(), feed.size());
    for (qsizetype i = 0; i < length; ++i) {
        // A part past the end of the shorter list counts as 0, so 2.1 equals 2.1.0. Parts are
        // compared as numbers from the left, which puts 2.10 after 2.9.
        const qint64 a = running.value(i, 0);
        const qint64 b = feed.value(i, 0);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // Builds decide only between equal versions: 2.2.0 build 1 is newer than 2.1.0 build 90.
    const qint64 a = safeParseInt(runningBuild);
    const qint64 b = safeParseInt(feedBuild);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace velmora
