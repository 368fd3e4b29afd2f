#pragma once
// Runs the application inside a crash-report client when the build carries
// a usable crash-report address, and lets the program report errors it
// caught and survived. Without an address nothing is started or sent.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace velmora {

struct CrashReportOptions {
    QString dsn;
    QString release; // the program's version the reports name
    QString environment = QStringLiteral("production");
    double tracesSampleRate = 0.0; // no performance traces
};

// The crash-report client. The standard one sends each report as an event
// envelope over https to the address's project.
class CrashReportClient {
public:
    virtual ~CrashReportClient() = default;
    virtual QCoro::Task<> start(CrashReportOptions options) = 0;
    // Fire and forget: never blocks and never fails its caller.
    virtual void captureError(const QString& error, const QString& stackTrace, const QString& where) = 0;
};

// Makes the client a usable address starts; none: the standard client.
using CrashClientFactory = std::function<std::unique_ptr<CrashReportClient>()>;

class CrashReporting {
public:
    CrashReporting() = delete;

    // The address, trimmed: https, with user info, host and a path.
    static bool isUsableDsn(const QString& dsn);

    // `runApp` builds the root view and runs it as the application's root.
    // With a usable address it runs once the client is starting, and reports
    // are taken once the client has started; otherwise it runs at once.
    // `release` is the program's version, as the reports name it.
    static QCoro::Task<> runAppWithReporting(std::function<void()> runApp, QString dsn, QString release,
                                             CrashClientFactory makeClient = {});

    // Does nothing until the client has started.
    static void recordError(const QString& error, const QString& stackTrace, const QString& where);
    static void recordError(const std::exception& error, const QString& where);

    static bool isEnabled();

    // Drops the started client, while the event loop still exists; reports
    // are dropped from then on.
    static void stop();

    // One report as the envelope the standard client posts, and the address
    // it posts to ("" when the address is not usable).
    static QByteArray buildEnvelope(const CrashReportOptions& options, const QString& eventId, qint64 timestampMs,
                                    const QString& release, const QString& error, const QString& stackTrace,
                                    const QString& where);
    static QString envelopeEndpoint(const QString& dsn);

private:
    static bool s_enabled;
};

} // namespace velmora
