#pragma once
// The network thread every HTTP listener's sockets live on, and the way to
// it from other threads. Only the listener's and the connection's files
// include it.
#include <QHash>
#include <QMutex>
#include <QObject>
#include <functional>
#include <memory>

#include "data/servers/http_connection_owner.h"

namespace velmora {

class HttpConnection;
class HttpNetwork;

// The way from any thread to the network thread; it leads nowhere once that
// has stopped.
struct HttpRoute {
    QMutex mutex;
    HttpNetwork* network = nullptr;

    void post(std::function<void(HttpNetwork&)> work);
};

// The thread all listeners' sockets live on, with the connections of every
// listener by id, so that answers from other threads find theirs (or find
// that it went), and each listener's part on it by id. It runs until the
// application object goes.
class HttpNetwork : public QObject {
public:
    // Started on first use.
    static HttpNetwork* instance();
    // None before the first use and after the application object went.
    static HttpNetwork* existing();

    const std::shared_ptr<HttpRoute>& route() const { return m_route; }
    // Runs the work on the network thread and waits for it.
    void run(const std::function<void()>& work);

    quint64 enroll(HttpConnection* connection)
    {
        m_connections.insert(++m_nextId, connection);
        return m_nextId;
    }
    void unenroll(quint64 id) { m_connections.remove(id); }
    HttpConnection* find(quint64 id) const { return m_connections.value(id); }
    // Keeps a listener's part until it is released or the thread stops.
    quint64 adopt(HttpConnectionOwner* owner)
    {
        m_owners.insert(++m_nextId, owner);
        return m_nextId;
    }
    HttpConnectionOwner* owner(quint64 id) const { return m_owners.value(id); }
    void release(quint64 id);

private:
    HttpNetwork() : m_route(std::make_shared<HttpRoute>()) { m_route->network = this; }
    static void shutdown();

    std::shared_ptr<HttpRoute> m_route;
    QHash<quint64, HttpConnection*> m_connections;
    QHash<quint64, HttpConnectionOwner*> m_owners;
    quint64 m_nextId = 0;
};

} // namespace velmora
