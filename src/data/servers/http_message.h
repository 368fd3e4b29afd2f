#pragma once
// What an HTTP listener, its connections and its handlers pass between them:
// the limits a listener keeps, a whole request, its answer, and the way back
// to the request's client.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <utility>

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
    HttpResponder(std::shared_ptr<HttpRoute> route, quint64 connection, quint64 sequence);
    std::shared_ptr<HttpRoute> m_route;
    quint64 m_connection = 0;
    quint64 m_sequence = 0;
};

} // namespace velmora
