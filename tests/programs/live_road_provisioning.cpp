// A new scorer tablet in its own process for the provisioning road: it
// fetches its package from the admin device's provisioning server by the
// six-digit code, installs it into an empty store over a real SQLite file,
// links to the admin device over the LAN transport and runs Sync Now. It
// prints one line per step and ends:
//   imported <club name>|<lane pairs>|<lanes>|<pin ok|pin wrong>
//   synced <Sync Now's text>
//   linked yes|no
// or "error <text>" and exit code 1.
// Arguments: provisioning port, join code, the sync port this tablet was
// built with (the package names the admin's own), discovery port, data
// folder, the admin PIN the tablet should know.
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <cstdio>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include "data/servers/provisioning_server.h"
#include "live_road_setup.h"

using namespace velmora;
using namespace velmora::live_road;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString joined(const QList<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts.append(QString::number(n));
    return parts.join(QLatin1Char(','));
}

QCoro::Task<QString> fetchPackage(int port, QString code)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/code/%2").arg(port).arg(code))));
    co_await qCoro(reply, &QNetworkReply::finished);
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        throw StateError(QStringLiteral("fetch failed: ") + reply->errorString());
    const QString answer = QString::fromUtf8(reply->readAll());
    co_return openProvisioningCodeAnswer(code, answer);
}

QCoro::Task<int> run(QStringList args)
{
    const int provisioningPort = args[1].toInt();
    const QString code = args[2];
    const Ports ports{args[3].toInt(), args[4].toInt(), 0};
    const QString folder = args[5];

    const QString package = co_await fetchPackage(provisioningPort, code);

    // A tablet fresh out of the box: no club, its own empty database.
    auto database = std::make_shared<LocalDatabase>(QDir(folder).filePath(QStringLiteral("new-tablet.db")),
                                                    std::make_shared<InMemoryRecordKeyStore>());
    // Built for a default port, as a shipped tablet is: only the package
    // names the admin's.
    auto transport = std::make_shared<LanClubTransport>(transportConfig(false, ports));
    AppPersistenceServices services = roadServices(database, transport);
    AppStoreOptions options;
    options.testRun = true;
    options.build.syncPort = ports.sync;
    AppStore store(std::move(services), options);
    co_await store.initialize();

    const ClubDevice own = co_await store.importProvisioningPackage(package, QStringLiteral("127.0.0.1"));
    const bool pinOk = store.matchesAdminPin(args[6]) && own.id == store.deviceAccess().deviceId;
    say(QStringLiteral("imported %1|%2|%3|%4")
            .arg(store.club().name, joined(store.deviceAccess().assignedLanePairs),
                 joined(store.deviceAccess().assignedLanes),
                 pinOk ? QStringLiteral("pin ok") : QStringLiteral("pin wrong")));

    // The user taps Sync Now once the tablet shows its link (a loaded
    // machine may need longer than Sync Now's own wait).
    for (int i = 0; i < 600 && !transport->isConnected(); ++i)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    const QString synced = co_await store.syncNow();
    say(QStringLiteral("synced ") + synced);
    say(transport->isConnected() && transport->hostProven() ? QStringLiteral("linked yes")
                                                            : QStringLiteral("linked no"));
    store.dispose();
    co_return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    [](QStringList arguments) -> QCoro::Task<> {
        int code = 1;
        try {
            code = co_await run(std::move(arguments));
        } catch (const std::exception& e) {
            say(QStringLiteral("error ") + QString::fromStdString(e.what()));
        }
        QCoreApplication::exit(code);
    }(args);
    return app.exec();
}
