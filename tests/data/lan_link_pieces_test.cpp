// A full sync's line leaves a link sealed piece by piece; what is sent
// meanwhile follows it on the wire, in order. A line written on a worker
// keeps the place it was reserved in.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <qcoro/qcorotask.h>

#include "data/lan_test_peers.h"
#include "data/transport/lan_link.h"

using namespace velmora;
using velmora::lantest::waitUntil;

namespace {

// Two linked ends on 127.0.0.1, sealed one way; the receiver keeps its lines.
struct LinkedPair {
    QTcpServer server;
    std::unique_ptr<LanLink> sender;
    std::unique_ptr<LanLink> receiver;
    QList<QByteArray> received;

    LinkedPair()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        auto* dialing = new QTcpSocket;
        dialing->connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket* accepted = server.nextPendingConnection();
        EXPECT_TRUE(waitUntil([&] { return dialing->state() == QAbstractSocket::ConnectedState; }));
        const QByteArray key(32, 'k');
        constexpr qint64 maxLine = qint64(64) << 20;
        sender = std::make_unique<LanLink>(dialing, maxLine, QStringLiteral("sender"));
        receiver = std::make_unique<LanLink>(accepted, maxLine, QStringLiteral("receiver"));
        sender->setSendCipher(std::make_shared<LanLineCipher>(key));
        receiver->setReceiveCipher(std::make_shared<LanLineCipher>(key));
        receiver->setLineHandler([this](QByteArray line) -> QCoro::Task<> {
            received.append(line);
            co_return;
        });
    }
};

} // namespace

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

TEST(LanLinkPieces, AReservedLineKeepsItsPlaceWhateverIsWrittenFirst)
{
    LinkedPair pair;
    LanLink& sender = *pair.sender;
    QByteArray large(LanLink::streamedLineBytes + 777, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char('A' + i % 19);

    sender.send("before");
    const auto first = sender.reserveLine();
    sender.send("after-first");
    const auto second = sender.reserveLine();
    sender.send("after-second");
    const auto dropped = sender.reserveLine();
    sender.send("last");
    // The second is written first; it waits for the first, sent in pieces.
    QCoro::Task<> sendingSecond = sender.sendReserved(second, "second");
    QCoro::Task<> sendingFirst = sender.sendReserved(first, large);
    QCoro::waitFor(std::move(sendingSecond));
    QCoro::waitFor(std::move(sendingFirst));
    ASSERT_TRUE(waitUntil([&] { return pair.received.size() == 5; }, 20000));
    // "last" waits behind the reservation still open.
    EXPECT_EQ(sender.queuedBytes(), 4);
    // A reservation let go lets the lines behind it go.
    sender.cancelReserved(dropped);
    ASSERT_TRUE(waitUntil([&] { return pair.received.size() == 6; }));

    ASSERT_EQ(pair.received.size(), 6);
    EXPECT_EQ(pair.received[0], "before");
    EXPECT_TRUE(pair.received[1] == large);
    EXPECT_EQ(pair.received[2], "after-first");
    EXPECT_EQ(pair.received[3], "second");
    EXPECT_EQ(pair.received[4], "after-second");
    EXPECT_EQ(pair.received[5], "last");
    EXPECT_EQ(sender.queuedBytes(), 0);
}

TEST(LanLinkPieces, AReservedLineFailsOnceTheLinkEnds)
{
    LinkedPair pair;
    const auto reserved = pair.sender->reserveLine();
    pair.sender->send("behind");
    pair.sender->end();
    EXPECT_TRUE(velmora::lantest::run(pair.sender->sendReserved(reserved, "late")).has_value());
    EXPECT_EQ(pair.sender->queuedBytes(), 0);
}
