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
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class QThread;

namespace velmora {

struct HttpLimits {
    // Request line and headers; past this the answer is 431 and the connection closes.
    qsizetype maxHeadBytes = 16 * 1024;
    // A declared body past this is answered 413 and the connection closes.
    qsizetype maxBodyBytes = 16 * 1024;
    // A connection with nothing to read or write for this long is closed.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(30);
    // A request must arrive whole within this long of its first byte (408 otherwise).
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
    // The handler's answer may take this long before the connection is dropped.
    std::chrono::milliseconds answerTimeout = std::chrono::seconds(60);
    int maxConnections = 1024;
    int maxConnectionsPerAddress = 32;
    // Anything but GET and HEAD is answered 405 without reaching the handler.
    bool onlyGetAndHead = true;
};

struct HttpRequest {
    QByteArray method;
    // The path as sent (still percent-encoded), without the query.
    QString path;
    // The query as sent, without the "?".
    QByteArray query;
    // Names in lower case, in the order received.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;

    // The first header of that name (any case), or a null array.
    QByteArray header(const QByteArray& name) const;
    // The first value of a query parameter, percent-decoded; null when absent.
    QString queryValue(const QString& name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse text(int status, const QByteArray& body);
};

class HttpConnection;
class HttpNetwork;
struct HttpRoute;

// The way back to one request's client, from any thread. Copies refer to the
// same request; only the first answer is sent, and an answer to a client
// that went away goes nowhere.
class HttpResponder {
public:
    HttpResponder() = default;
    void send(const HttpResponse& response) const;
    // The connection leaves its listener: closing or deleting the listener
    // no longer drops it. It closes after this request's answer.
    void detachFromListener() const;

private:
    friend class HttpConnection;
    friend class HttpNetwork;
    HttpResponder(std::shared_ptr<HttpRoute> route, quint64 connection, quint64 sequence);
    std::shared_ptr<HttpRoute> m_route;
    quint64 m_connection = 0;
    quint64 m_sequence = 0;
};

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
    friend class HttpConnection;
    friend class HttpNetwork;
    class Core;

    void handle(const HttpRequest& request, const HttpResponder& responder);

    HttpLimits m_limits;
    Handler m_handler;
    quint64 m_core = 0;
    quint16 m_port = 0;
    std::shared_ptr<std::atomic<int>> m_connectionCount;
};

} // namespace velmora
