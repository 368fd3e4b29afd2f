#include "data/servers/http_listener.h"

#include "data/servers/http_connection.h"
#include "data/servers/http_head.h"
#include "data/servers/socket_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QSet>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/epoll.h>
#endif

Q_LOGGING_CATEGORY(lcHttp, "velmora.http")

namespace velmora {

namespace {

// Each connection holds at most its capped buffers; the process must be able
// to open that many sockets beside its database and LAN links.
int connectionCeiling(int wanted)
{
#ifndef Q_OS_WIN
    static const rlim_t available = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return rlim_t(1024);
        const rlim_t target = std::min<rlim_t>(limit.rlim_max, 65536);
        if (limit.rlim_cur < target) {
            rlimit raised = limit;
            raised.rlim_cur = target;
            if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
                limit = raised;
        }
        return limit.rlim_cur;
    }();
    return int(std::min<rlim_t>(rlim_t(wanted), std::max<rlim_t>(16, available / 4)));
#else
    return wanted;
#endif
}

} // namespace

// --- Client sockets and their readiness ----------------------------------------

namespace {

#ifdef Q_OS_WIN
using SocketHandle = SOCKET;
#else
using SocketHandle = int;
#endif

using plain_socket::sendSome;

// Best effort, and it cannot block: a new socket's empty send buffer takes a
// short answer whole.
void sendAndClose(qintptr descriptor, const QByteArray& bytes)
{
    sendSome(descriptor, bytes.constData(), bytes.size());
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(descriptor), SD_SEND);
#else
    ::shutdown(int(descriptor), SHUT_WR);
#endif
    http_wire::closeDescriptor(descriptor);
}

} // namespace

// --- The network thread and a listener's part on it ------------------------------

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
// that it went). It runs until the application object goes.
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
    quint64 adopt(HttpListener::Core* core)
    {
        m_cores.insert(++m_nextId, core);
        return m_nextId;
    }
    HttpListener::Core* core(quint64 id) const { return m_cores.value(id); }
    void release(quint64 id);

private:
    HttpNetwork() : m_route(std::make_shared<HttpRoute>()) { m_route->network = this; }
    static void shutdown();

    std::shared_ptr<HttpRoute> m_route;
    QHash<quint64, HttpConnection*> m_connections;
    QHash<quint64, HttpListener::Core*> m_cores;
    quint64 m_nextId = 0;
};

// A listener's server socket, connections and limits, on the network thread.
class HttpListener::Core : public QObject {
public:
    Core(HttpLimits limits, HttpListener* owner, std::shared_ptr<std::atomic<int>> count);
    ~Core() override;

    quint16 listen(const QHostAddress& address, quint16 port);
    void close();
    // Hands a whole request to the owner's thread; false when there is no
    // handler to take it.
    bool deliver(const HttpRequest& request, const HttpResponder& responder);
    void accept(qintptr descriptor);
    void forget(HttpConnection* connection);
    const HttpLimits& limits() const { return m_limits; }

    bool m_hasHandler = false;

private:
    void sweep();

    HttpLimits m_limits;
    HttpListener* m_owner;
    std::shared_ptr<std::atomic<int>> m_count;
    // Shared with connections that left the listener and outlive it.
    std::shared_ptr<SocketWatch> m_watch;
    DescriptorServer* m_server = nullptr;
    QTimer* m_sweepTimer = nullptr;
    QList<HttpConnection*> m_connections;
    QHash<QHostAddress, int> m_perAddress;
};

namespace {
QMutex networkMutex;
HttpNetwork* runningNetwork = nullptr;
QThread* runningThread = nullptr;
} // namespace

void HttpRoute::post(std::function<void(HttpNetwork&)> work)
{
    // Posted under the lock that the network takes to say it is going, so
    // it is there when this is posted; what is still queued goes with it.
    QMutexLocker lock(&mutex);
    if (!network)
        return;
    HttpNetwork* target = network;
    QMetaObject::invokeMethod(target, [target, work = std::move(work)] { work(*target); }, Qt::QueuedConnection);
}

HttpNetwork* HttpNetwork::instance()
{
    QMutexLocker lock(&networkMutex);
    if (!runningNetwork) {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("velmora-http"));
        auto* network = new HttpNetwork;
        network->moveToThread(thread);
        thread->start();
        runningThread = thread;
        runningNetwork = network;
        qAddPostRoutine(&HttpNetwork::shutdown);
    }
    return runningNetwork;
}

HttpNetwork* HttpNetwork::existing()
{
    QMutexLocker lock(&networkMutex);
    return runningNetwork;
}

void HttpNetwork::run(const std::function<void()>& work)
{
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(this, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

void HttpNetwork::release(quint64 id)
{
    delete m_cores.take(id);
}

// --- Requests, answers and responders --------------------------------------

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpRequest::queryValue(const QString& name) const
{
    const QUrlQuery parsed(QString::fromLatin1(query));
    if (!parsed.hasQueryItem(name))
        return {};
    return parsed.queryItemValue(name, QUrl::FullyDecoded);
}

HttpResponse HttpResponse::text(int status, const QByteArray& body)
{
    return HttpResponse{status, body.isEmpty() ? QByteArray() : QByteArrayLiteral("text/plain; charset=utf-8"), {},
                        body};
}

void HttpNetwork::shutdown()
{
    HttpNetwork* network = existing();
    if (!network)
        return;
    QThread* thread = network->thread();
    QMetaObject::invokeMethod(
        network,
        [network] {
            for (HttpListener::Core* core : std::as_const(network->m_cores))
                delete core;
            network->m_cores.clear();
            for (HttpConnection* connection : network->m_connections.values())
                delete connection;
            {
                QMutexLocker lock(&network->m_route->mutex);
                network->m_route->network = nullptr;
            }
            {
                QMutexLocker lock(&networkMutex);
                runningNetwork = nullptr;
                runningThread = nullptr;
            }
            network->deleteLater();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (thread->wait(5000))
        delete thread;
}

HttpResponder::HttpResponder(std::shared_ptr<HttpRoute> route, quint64 connection, quint64 sequence)
    : m_route(std::move(route)), m_connection(connection), m_sequence(sequence)
{
}

void HttpResponder::send(const HttpResponse& response) const
{
    if (!m_route)
        return;
    const quint64 id = m_connection;
    const quint64 sequence = m_sequence;
    m_route->post([id, sequence, response](HttpNetwork& network) {
        if (HttpConnection* connection = network.find(id))
            connection->send(sequence, response);
    });
}

void HttpResponder::detachFromListener() const
{
    if (!m_route)
        return;
    const quint64 id = m_connection;
    m_route->post([id](HttpNetwork& network) {
        if (HttpConnection* connection = network.find(id))
            connection->detach();
    });
}

// --- One connection's ties to its listener and the network thread ------------

HttpConnection::HttpConnection(HttpListener::Core* core, std::shared_ptr<SocketWatch> watch, qintptr descriptor,
                               QHostAddress peer)
    : QObject(core), m_core(core), m_watch(std::move(watch)), m_descriptor(descriptor), m_peer(std::move(peer)),
      m_lastActivity(http_wire::nowMs())
{
    m_id = HttpNetwork::instance()->enroll(this);
}

HttpConnection::~HttpConnection()
{
    closeSocket();
    if (HttpNetwork* network = HttpNetwork::existing())
        network->unenroll(m_id);
}

const HttpLimits& HttpConnection::currentLimits() const
{
    static const HttpLimits detachedLimits;
    return m_core ? m_core->limits() : detachedLimits;
}

void HttpConnection::deliver(const HttpRequest& request, quint64 sequence)
{
    if (!m_core || !m_core->deliver(request, HttpResponder(HttpNetwork::instance()->route(), m_id, sequence)))
        send(sequence, HttpResponse::text(404, "Not found"));
}

void HttpConnection::detach()
{
    if (m_detached)
        return;
    m_detached = true;
    if (m_core)
        m_core->forget(this);
    m_core = nullptr;
    // Kept by the network thread, which outlives every listener.
    setParent(HttpNetwork::instance());
    // Delivered or not, it goes within the answer timeout.
    QTimer::singleShot(std::chrono::seconds(30), this, [this] { abort(); });
}

void HttpConnection::finish()
{
    m_state = State::closing;
    closeSocket();
    if (m_finished)
        return;
    m_finished = true;
    if (m_core)
        m_core->forget(this);
    m_core = nullptr;
    deleteLater();
}

// --- The listener --------------------------------------------------------------


HttpListener::Core::Core(HttpLimits limits, HttpListener* owner, std::shared_ptr<std::atomic<int>> count)
    : m_limits(std::move(limits)), m_owner(owner), m_count(std::move(count)), m_watch(std::make_shared<SocketWatch>())
{
    m_sweepTimer = new QTimer(this);
    const auto shortest = std::min({m_limits.idleTimeout, m_limits.requestTimeout, m_limits.answerTimeout});
    m_sweepTimer->setInterval(std::clamp(shortest / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000)));
    connect(m_sweepTimer, &QTimer::timeout, this, &Core::sweep);
}

HttpListener::Core::~Core() { close(); }

quint16 HttpListener::Core::listen(const QHostAddress& address, quint16 port)
{
    if (!m_server) {
        m_server = new DescriptorServer([this](qintptr descriptor) { accept(descriptor); }, this);
        // Qt's default of 50 overflows when a room of televisions reconnects
        // at once (after a restart); an overflowed connect waits a second or
        // more for the retransmission. The system caps it to its own limit.
        m_server->setListenBacklogSize(std::max(50, m_limits.maxConnections));
    }
    if (!m_server->listen(address, port))
        return 0;
    m_sweepTimer->start();
    return m_server->serverPort();
}

void HttpListener::Core::close()
{
    if (m_server)
        m_server->close();
    m_sweepTimer->stop();
    const QList<HttpConnection*> open = m_connections;
    m_connections.clear();
    m_perAddress.clear();
    m_count->store(0);
    for (HttpConnection* connection : open) {
        connection->m_core = nullptr;
        connection->abort();
        connection->deleteLater();
    }
}

bool HttpListener::Core::deliver(const HttpRequest& request, const HttpResponder& responder)
{
    if (!m_owner || !m_hasHandler)
        return false;
    HttpListener* owner = m_owner;
    // Posted on this thread, where the owner's going is also told (it
    // deletes this core first), so the owner is there when this is posted;
    // an event still queued when it goes is dropped with it.
    QMetaObject::invokeMethod(owner, [owner, request, responder] { owner->handle(request, responder); },
                              Qt::QueuedConnection);
    return true;
}

void HttpListener::Core::accept(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t addressLength = sizeof address;
    if (::getpeername(SocketHandle(descriptor), reinterpret_cast<sockaddr*>(&address), &addressLength) != 0) {
        http_wire::closeDescriptor(descriptor);
        return;
    }
    const QHostAddress peer(reinterpret_cast<const sockaddr*>(&address));
    const auto known = m_perAddress.constFind(peer);
    const int fromPeer = known == m_perAddress.cend() ? 0 : known.value();
    if (int(m_connections.size()) >= m_limits.maxConnections || fromPeer >= m_limits.maxConnectionsPerAddress) {
        // Refused at once: the connections already open keep their share.
        // No socket object is made for it: a client that keeps reconnecting
        // costs one accept, one write and one close each time.
        static const QByteArray refusal =
            http_wire::serialize(HttpResponse::text(503, "Too many connections"), true, true);
        sendAndClose(descriptor, refusal);
        return;
    }
    if (!plain_socket::prepareForAnswers(descriptor)) {
        http_wire::closeDescriptor(descriptor);
        return;
    }
    auto* connection = new HttpConnection(this, m_watch, descriptor, peer);
    if (!connection->start()) {
        delete connection;
        return;
    }
    ++m_perAddress[peer];
    m_connections.append(connection);
    m_count->store(int(m_connections.size()));
}

void HttpListener::Core::forget(HttpConnection* connection)
{
    if (!m_connections.removeOne(connection))
        return;
    m_count->store(int(m_connections.size()));
    const auto it = m_perAddress.find(connection->peer());
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}

void HttpListener::Core::sweep()
{
    const qint64 now = http_wire::nowMs();
    QList<QPointer<HttpConnection>> open;
    open.reserve(m_connections.size());
    for (HttpConnection* connection : std::as_const(m_connections))
        open.append(connection);
    // A check may close its connection.
    for (const QPointer<HttpConnection>& connection : open)
        if (connection && connection->m_core == this)
            connection->check(now, m_limits);
}

HttpListener::HttpListener(HttpLimits limits, Handler handler, QObject* parent)
    : QObject(parent), m_limits(std::move(limits)), m_handler(std::move(handler)),
      m_connectionCount(std::make_shared<std::atomic<int>>(0))
{
    m_limits.maxConnections = connectionCeiling(m_limits.maxConnections);
    HttpNetwork* network = HttpNetwork::instance();
    const bool hasHandler = bool(m_handler);
    network->run([this, network, hasHandler] {
        auto* core = new Core(m_limits, this, m_connectionCount);
        core->m_hasHandler = hasHandler;
        m_core = network->adopt(core);
    });
}

HttpListener::~HttpListener()
{
    const quint64 id = std::exchange(m_core, 0);
    if (HttpNetwork* network = HttpNetwork::existing())
        network->run([network, id] { network->release(id); });
}

quint16 HttpListener::listen(const QHostAddress& address, quint16 port)
{
    HttpNetwork* network = HttpNetwork::existing();
    quint16 bound = 0;
    if (network)
        network->run([&] {
            if (Core* core = network->core(m_core))
                bound = core->listen(address, port);
        });
    if (bound != 0)
        m_port = bound;
    return bound;
}

bool HttpListener::isListening() const { return m_port != 0; }

quint16 HttpListener::serverPort() const { return m_port; }

void HttpListener::close()
{
    m_port = 0;
    if (HttpNetwork* network = HttpNetwork::existing())
        network->run([&] {
            if (Core* core = network->core(m_core))
                core->close();
        });
}

void HttpListener::handle(const HttpRequest& request, const HttpResponder& responder)
{
    try {
        m_handler(request, responder);
    } catch (const std::exception& e) {
        qCWarning(lcHttp) << "request" << request.path << "failed:" << e.what();
        responder.send(HttpResponse::text(500, "Internal error"));
    }
}

QThread* HttpListener::networkThread() { return HttpNetwork::instance()->thread(); }

} // namespace velmora
