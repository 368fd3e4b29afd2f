// A full sync's line leaves a link sealed piece by piece; what is sent
// meanwhile follows it on the wire, in order.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <qcoro/qcorotask.h>

#include "data/lan_test_support.h"
#include "data/transport/lan_link.h"

using namespace velmora;
using velmora::lantest::waitUntil;

TEST(LanLinkPieces, ALargeLineArrivesWholeAndLinesSentMeanwhileFollowIt)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto* dialing = new QTcpSocket;
    dialing->connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    QTcpSocket* accepted = server.nextPendingConnection();
    ASSERT_TRUE(waitUntil([&] { return dialing->state() == QAbstractSocket::ConnectedState; }));

    const QByteArray key(32, 'k');
    constexpr qint64 maxLine = qint64(64) << 20;
    LanLink sender(dialing, maxLine, QStringLiteral("sender"));
    LanLink receiver(accepted, maxLine, QStringLiteral("receiver"));
    sender.setSendCipher(std::make_shared<LanLineCipher>(key));
    receiver.setReceiveCipher(std::make_shared<LanLineCipher>(key));
    QList<QByteArray> received;
    receiver.setLineHandler([&received](QByteArray line) -> QCoro::Task<> {
        received.append(line);
        co_return;
    });

    QByteArray large(2 * LanLink::streamedLineBytes + 12345, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char('a' + i % 23);
    // The send holds its place while the socket drains; these wait for it.
    QCoro::Task<> sending = sender.sendWritten(large);
    sender.send("after-1");
    sender.send("after-2");
    QCoro::waitFor(std::move(sending));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }, 20000));
    EXPECT_TRUE(received[0] == large);
    EXPECT_EQ(received[1], "after-1");
    EXPECT_EQ(received[2], "after-2");

    // A small line afterwards is sealed whole and opens in turn.
    QCoro::waitFor(sender.sendWritten("last"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 4; }));
    EXPECT_EQ(received[3], "last");
}
