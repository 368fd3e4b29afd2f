#pragma once
// Shared helpers of the LAN tests: waiting on the event loop and free ports.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>
#include <functional>

namespace velmora::lantest {

// Runs the event loop until the predicate holds or the time is up.
inline bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// Runs the event loop for a while (lets timers and sockets settle).
inline void spin(int ms)
{
    waitUntil([] { return false; }, ms);
}

// A TCP port on 127.0.0.1 that was free a moment ago.
inline int freeTcpPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

inline int freeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

} // namespace velmora::lantest
