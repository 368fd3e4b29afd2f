/*
 * Fetches a provisioning package with a single GET and sorts what goes wrong into the failure
 * kinds a page can show. While the transfer runs, a size check and a connect timer may abort it;
 * both leave a flag, because an aborted reply by itself only looks cancelled. After the wait the
 * flags are read first, then the HTTP status, then the network error, and that order decides which
 * kind is reported. The fetch by code builds on the plain fetch and opens the sealed answer on a
 * worker thread.
 */
#include "data/servers/provisioning_client.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "data/async/background.h"
#include "data/servers/provisioning_server.h"
#include "models/errors.h"

namespace velmora {

namespace {

// The switch has no default label, so a compiler can warn when a new kind lacks its text; the last
// return covers values outside the enum.
const char* failureText(ProvisioningFetchFailure failure)
{
    switch (failure) {
    case ProvisioningFetchFailure::alreadyUsed: return "provisioning package already handed out";
    case ProvisioningFetchFailure::tooManyTries: return "too many wrong codes";
    case ProvisioningFetchFailure::noMatch: return "no package for this code";
    case ProvisioningFetchFailure::timedOut: return "the admin device did not answer in time";
    case ProvisioningFetchFailure::connectionFailed: return "the connection failed";
    case ProvisioningFetchFailure::unreachable: return "the admin device could not be reached";
    case ProvisioningFetchFailure::tooLarge: return "the answer is larger than a provisioning package can be";
    }
    return "provisioning fetch failed";
}

} // namespace

ProvisioningFetchError::ProvisioningFetchError(ProvisioningFetchFailure failure)
    : std::runtime_error(failureText(failure)), m_failure(failure)
{
}

// An exception_ptr can only be examined by rethrowing it. A null pointer is sorted out first,
// because rethrowing null is undefined.
std::optional<ProvisioningFetchFailure> provisioningFetchFailureOf(std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ProvisioningFetchError& refusal) {
        return refusal.failure();
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<QString> fetchProvisioningPackage(QString host, QString path, ProvisioningFetchOptions options)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(options.port);
    // The path is taken as decoded text, so a "?" in it would be escaped and not start a query.
    url.setPath(path);
    QNetworkAccessManager manager;
    // A device on the club's network is reached directly, never through a proxy.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    // Qt restarts this timeout whenever bytes move, so it bounds a stall and not the length of the
    // whole download.
    request.setTransferTimeout(int(options.transferTimeout.count()));
    // Declared after the manager, so the reply is destroyed first; the manager, its parent, would
    // otherwise delete it too.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // The announced length and what has arrived are both checked, so an
    // oversized answer is dropped before it is held, with or without a length.
    bool tooLarge = false;
    QNetworkReply* watched = reply.get();
    // An answer of exactly the limit still passes. A total of -1, Qt's sign for an unknown length,
    // never exceeds it, so then only the received bytes count. The flag also keeps the abort from
    // being queued twice.
    auto refuseOversized = [watched, &tooLarge, limit = options.maxAnswerBytes](qint64 received, qint64 total) {
        if (!tooLarge && (received > limit || total > limit)) {
            tooLarge = true;
            // Not from inside the reply's own signal: aborting finishes it,
            // and the waiting coroutine would free it mid-emission.
            QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, refuseOversized] {
        const QVariant length = watched->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseOversized(0, length.toLongLong());
    });
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched, refuseOversized);
    // The request goes out once the connection stands; until then the
    // shorter connect limit runs.
    bool connectTimedOut = false;
    QTimer connectLimit;
    connectLimit.setSingleShot(true);
    QObject::connect(watched, &QNetworkReply::requestSent, &connectLimit, &QTimer::stop);
    QObject::connect(&connectLimit, &QTimer::timeout, watched, [watched, &connectTimedOut] {
        connectTimedOut = true;
        watched->abort();
    });
    connectLimit.start(options.connectTimeout);
    co_await qCoro(watched).waitForFinished();
    // The flags must be read before the status: an oversized answer may already carry a 200 and
    // end as cancelled, which the code below would report as timedOut.
    if (tooLarge)
        throw ProvisioningFetchError(ProvisioningFetchFailure::tooLarge);
    if (connectTimedOut)
        throw ProvisioningFetchError(ProvisioningFetchFailure::unreachable);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without any HTTP answer there is no status; 0 sends that case on to the network errors.
    const int code = status.isValid() ? status.toInt() : 0;
    if (code == 200 && reply->error() == QNetworkReply::NoError) {
        const QByteArray body = reply->readAll();
        QStringDecoder decode(QStringDecoder::Utf8);
        QString text = decode(body);
        if (decode.hasError())
            throw FormatException(QStringLiteral("The setup package is not UTF-8 text."));
        co_return text;
    }
    // A 200 cut short is a broken transfer, not a package.
    switch (code) {
    case 0:
    case 200: break;
    case 410: throw ProvisioningFetchError(ProvisioningFetchFailure::alreadyUsed);
    case 429: throw ProvisioningFetchError(ProvisioningFetchFailure::tooManyTries);
    // This takes in the server's 404 for a wrong code as well as its 500 for a failed sealing.
    default: throw ProvisioningFetchError(ProvisioningFetchFailure::noMatch);
    }
    // The aborts made above have already thrown, so a cancelled reply here points to the transfer
    // timeout, which Qt reports the same way.
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError: throw ProvisioningFetchError(ProvisioningFetchFailure::timedOut);
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure: throw ProvisioningFetchError(ProvisioningFetchFailure::connectionFailed);
    default: throw ProvisioningFetchError(ProvisioningFetchFailure::unreachable);
    }
}

QCoro::Task<QString> fetchPackageByCode(QString host, QString digits, ProvisioningFetchOptions options)
{
    QCoro::Task<QString> fetching = fetchProvisioningPackage(host, QStringLiteral("/code/") + digits, options);
    // Awaited outside the try below, so a body that is not UTF-8 still reaches the caller as a
    // FormatException and is not taken for a wrong code.
    const QString answer = co_await std::move(fetching);
    // The lambda holds copies because it runs on another thread.
    auto open = [digits, answer] { return openProvisioningCodeAnswer(digits, answer); };
    QCoro::Task<QString> opening = runInBackground(std::move(open));
    std::optional<QString> package;
    try {
        package = co_await std::move(opening);
    } catch (const FormatException&) {
        // Sealed under another code (or not by the admin device at all): to
        // the user that is a code that did not match.
    }
    if (!package)
        throw ProvisioningFetchError(ProvisioningFetchFailure::noMatch);
    co_return QString(*package);
}

} // namespace velmora
