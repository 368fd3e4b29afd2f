#pragma once
// A small HTTP/1.1 server on QTcpServer for the club's plain-HTTP services
// (TV displays, provisioning). It exists for its limits: a request's head and
// body are capped, idle and slow connections are dropped, the number of open
// connections is capped in total and per client address (the surplus is
// refused at once, so a connected television keeps its connection), a
// refused client is closed without reading what it still sends, and
// "Connection: close" and HTTP/1.0 close after the answer.
//
// Its sockets live on a network thread of their own, shared by every
// listener of the process, so no client can hold up the window's loop: only
// whole requests cross to the listener's own thread, where the handler
// answers them; the answer crosses back. The sockets are read and written
// directly; on Linux one epoll set per listener watches them all, so a
// thousand open connections do not slow every pass of the loop.
#include <QHostAddress>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "data/servers/http_message.h"

class QThread;

namespace velmora {

class HttpListener : public QObject {
    Q_OBJECT
public:
    // Called on the thread the listener lives on, which runs an event loop.
    using Handler = std::function<void(const HttpRequest& request, const HttpResponder& responder)>;

    HttpListener(HttpLimits limits, Handler handler, QObject* parent = nullptr);
    ~HttpListener() override;

    // The bound port, or 0 when the bind failed.
    quint16 listen(const QHostAddress& address, quint16 port);
    bool isListening() const;
    quint16 serverPort() const;
    // Stops listening (the port is free at once) and drops every connection
    // that has not left the listener.
    void close();

    // Connections open now (not those that left the listener).
    int connectionCount() const { return m_connectionCount->load(); }
    const HttpLimits& limits() const { return m_limits; }

    // The thread every listener's sockets are served on; started with the
    // first listener (benchmarks watch how busy it is).
    static QThread* networkThread();

private:
    class Core;

    void handle(const HttpRequest& request, const HttpResponder& responder);

    HttpLimits m_limits;
    Handler m_handler;
    quint64 m_core = 0;
    quint16 m_port = 0;
    std::shared_ptr<std::atomic<int>> m_connectionCount;
};

} // namespace velmora
