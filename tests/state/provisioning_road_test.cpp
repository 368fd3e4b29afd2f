// The provisioning road with real parts: the admin device plans a tablet,
// packs it and serves the package from its provisioning server on
// 127.0.0.1; a new tablet (its own process and store) fetches it by the join
// code over HTTP, installs it, links over the encrypted LAN transport and
// receives the admin's setup through Sync Now. It speaks only to the admin
// its package names: nothing reaches the sync port it was built with.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include "child_folder.h"
#include "data/servers/provisioning_server.h"
#include "state/lan_road_fixture.h"

using namespace velmora;
using namespace velmora::live_road;
using velmora::testing::runTask;
using namespace velmora::lantest;

TEST(ProvisioningRoad, ANewTabletJoinsByCodeAndSyncs)
{
    velmora::testing::ChildFolder folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    Device admin = runTask(startDevice(true, ports, folder.path(), DevicePairing::newSecret()));
    ASSERT_TRUE(admin.transport->isHost());

    ApplicationSettings settings = admin.store->settings();
    settings.adminPin = QStringLiteral("2468");
    runTask(admin.store->saveApplicationSettings(settings));
    const QString tabletId = runTask(
        admin.store->addPlannedDevice({2}, {3, 4}, DeviceMode::scorekeeper, QStringLiteral("Lanes 3-4"), QString()));
    const QString package = runTask(admin.store->buildProvisioningPackage(tabletId));

    ProvisioningServerOptions options;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    // Only shown in the QR payload; nothing connects to it.
    options.loadAddresses = []() -> QCoro::Task<QStringList> { co_return QStringList{QStringLiteral("10.0.0.7")}; };
    ProvisioningServer server(package, kAdminId, options);
    runTask(server.start());
    const QString code = server.displayCode().value().remove(QLatin1Char(' '));

    // The tablet's built-in sync port, where an admin of another club on
    // this computer would listen.
    QTcpServer builtInPort;
    ASSERT_TRUE(builtInPort.listen(QHostAddress::LocalHost, 0));
    int knocks = 0;
    QObject::connect(&builtInPort, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = builtInPort.nextPendingConnection()) {
            ++knocks;
            socket->deleteLater();
        }
    });

    QProcess tablet;
    folder.watch(tablet, QStringLiteral("tablet"));
    QStringList lines;
    QByteArray partial;
    QObject::connect(&tablet, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray chunk = tablet.readAllStandardOutput();
        folder.note(QStringLiteral("tablet"), chunk);
        partial += chunk;
        qsizetype end;
        while ((end = partial.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(partial.left(end));
            // The LAN transport's own log lines share the output.
            if (!line.startsWith(QLatin1String("[velmora.lan]")))
                lines.append(line);
            partial.remove(0, end + 1);
        }
    });
    tablet.start(QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-programs/live_road_provisioning"),
                 {QString::number(server.port()), code, QString::number(builtInPort.serverPort()),
                  QString::number(ports.discovery), folder.path(), QStringLiteral("2468")});
    ASSERT_TRUE(waitUntil([&] { return tablet.state() == QProcess::NotRunning; }, 120000))
        << lines.join('\n').toStdString();

    EXPECT_EQ(tablet.exitCode(), 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("imported Lakeside Lanes|2|3,4|pin ok"),
                                  QStringLiteral("synced Synced: 1 league, 12 bowlers, 1 live match."),
                                  QStringLiteral("linked yes")}));
    EXPECT_TRUE(server.claimed());
    // The tablet proved itself with the package's secret.
    EXPECT_EQ(admin.store->connectedClientId().value(), tabletId);
    // The kernel completes a connection to a listening port without the
    // event loop: one made before the tablet ended is pending by now.
    EXPECT_FALSE(builtInPort.hasPendingConnections());
    EXPECT_EQ(knocks, 0);

    server.stop();
    EXPECT_TRUE(endDevice(admin));
}
