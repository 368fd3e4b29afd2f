/*
 * Serves HTTP listeners from one network thread shared by the whole process, while each handler
 * runs on its listener's own thread. A listener holds just the id of its core, which lives on the
 * network thread with the server socket and the connections, and reaches it through blocking
 * calls. An accepted socket is checked against the limits and becomes a connection; a whole
 * request is posted to the listener's thread, and its answer is posted back by connection id and
 * sequence number. Ids take the place of pointers across threads, so an answer that comes too late
 * finds nothing and is dropped. At shutdown the owners go first, then the remaining connections,
 * then the network object and its thread.
 */
#include "data/servers/http_listener.h"

#include "data/async/thread_handoff.h"
#include "data/servers/http_connection.h"
#include "data/servers/http_network_private.h"
#include "data/servers/socket_watch.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#endif

Q_LOGGING_CATEGORY(lcHttp, "velmora.http")

namespace velmora {

namespace {

// Each connection holds at most its capped buffers; the process must be able
// to open that many sockets beside its database and LAN links.
int connectionCeiling(int wanted)
{
#ifndef Q_OS_WIN
    // Worked out once per process. The soft limit is raised toward the hard one, so a soft 1024
    // under a hard 4096 becomes 4096.
    static const rlim_t available = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return rlim_t(1024);
        // The cap also covers a hard limit of "unlimited", which would otherwise be asked for as
        // it stands.
        const rlim_t target = std::min<rlim_t>(limit.rlim_max, 65536);
        if (limit.rlim_cur < target) {
            rlimit raised = limit;
            raised.rlim_cur = target;
            // When raising fails, the old soft limit stays the basis of the sum.
            if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
                limit = raised;
        }
        return limit.rlim_cur;
    }();
    // A quarter of the descriptors, but at least 16: with 1024 available, a wanted 1000 becomes
    // 256 and a wanted 100 stays 100.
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

// Best effort, and it cannot block: a new socket's empty send buffer takes a
// short answer whole.
void sendAndClose(qintptr descriptor, const QByteArray& bytes)
{
    plain_socket::sendSome(descriptor, bytes.constData(), bytes.size());
    http_wire::shutDownSending(descriptor);
    http_wire::closeDescriptor(descriptor);
}

} // namespace

// --- The network thread and a listener's part on it ------------------------------

// A listener's server socket, connections and limits, on the network thread.
class HttpListener::Core : public HttpConnection::Owner {
public:
    Core(HttpLimits limits, HttpListener* listener, std::shared_ptr<std::atomic<int>> count);
    ~Core() override;

    quint16 listen(const QHostAddress& address, quint16 port);
    void close();
    void accept(qintptr descriptor);

    const HttpLimits& limits() const override { return m_limits; }
    bool deliver(HttpRequest&& request, const HttpResponder& responder) override;
    void forget(HttpConnection* connection) override;

    // Set before the core is adopted, so that the network thread can tell whether a handler exists
    // without touching the listener's m_handler.
    bool m_hasHandler = false;

private:
    void sweep();

    HttpLimits m_limits;
    // Not owned. It stays valid because the listener's destructor waits until this core is
    // deleted.
    HttpListener* m_listener;
    std::shared_ptr<std::atomic<int>> m_count;
    // Shared with connections that left the listener and outlive it.
    std::shared_ptr<SocketWatch> m_watch;
    DescriptorServer* m_server = nullptr;
    QTimer* m_sweepTimer = nullptr;
    // The connections that count against the limits; one that left through forget() is no longer
    // here even if it still lives.
    QList<HttpConnection*> m_connections;
    // Open connections by client address. An entry goes when its count reaches zero, so the table
    // does not grow with past clients.
    QHash<QHostAddress, int> m_perAddress;
};

namespace {
// Guards the two pointers below, which are set together on first use and cleared together at
// shutdown.
QMutex networkMutex;
HttpNetwork* runningNetwork = nullptr;
QThread* runningThread = nullptr;
} // namespace

void HttpRoute::post(std::function<void(HttpNetwork&)> work)
{
    // Posted under the lock that the network takes to say it is going, so
    // it is there when this is posted; what is still queued goes with it.
    QMutexLocker lock(&mutex);
    // The network has shut down: the work is dropped without a word to the caller.
    if (!network)
        return;
    HttpNetwork* target = network;
    QMetaObject::invokeMethod(target, handedOver([target, work = std::move(work)] { work(*target); }),
                              Qt::QueuedConnection);
}

HttpNetwork* HttpNetwork::instance()
{
    QMutexLocker lock(&networkMutex);
    if (!runningNetwork) {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("velmora-http"));
        auto* network = new HttpNetwork;
        // Moved before the thread starts, so everything later posted to the network runs there.
        network->moveToThread(thread);
        thread->start();
        runningThread = thread;
        runningNetwork = network;
        // Runs when the application object is destroyed, while the network thread can still be
        // stopped in order.
        qAddPostRoutine(&HttpNetwork::shutdown);
    }
    return runningNetwork;
}

// Null before the first listener and after shutdown. Callers that are closing use this instead of
// instance(), which would start a new thread for them.
HttpNetwork* HttpNetwork::existing()
{
    QMutexLocker lock(&networkMutex);
    return runningNetwork;
}

// Returns once the work is done, so the work may capture the caller's locals by reference. The
// work must not wait for the calling thread, which is blocked meanwhile.
void HttpNetwork::run(const std::function<void()>& work)
{
    // A blocking call queued to the thread it is made from would wait for itself forever.
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(this, handedOver([&work] {
                                  work();
                                  handOver(&work);
                              }),
                              Qt::BlockingQueuedConnection);
    takeOver(&work);
}

void HttpNetwork::release(quint64 id)
{
    // Taken out before it is deleted, so a lookup during its destructor finds nothing. An unknown
    // id yields null, and deleting that does nothing.
    delete m_owners.take(id);
}

void HttpNetwork::shutdown()
{
    HttpNetwork* network = existing();
    if (!network)
        return;
    QThread* thread = network->thread();
    QMetaObject::invokeMethod(network, handedOver([network] {
                                  // Deleting a core abandons its connections; those that had left
                                  // their listener are deleted by the second loop.
                                  for (HttpConnection::Owner* owner : std::as_const(network->m_owners))
                                      delete owner;
                                  network->m_owners.clear();
                                  // values() is a copy, so the loop holds even if a deleted
                                  // connection changes the table.
                                  for (HttpConnection* connection : network->m_connections.values())
                                      delete connection;
                                  {
                                      // From here on post() finds no network. Work posted before
                                      // this is still queued on the network object and is
                                      // discarded with it.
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
                              }),
                              Qt::QueuedConnection);
    // Destroying a QThread that still runs would end the program, so if it has not finished after
    // five seconds its object is left alone.
    if (thread->wait(5000))
        delete thread;
}

HttpResponder::HttpResponder(std::shared_ptr<HttpRoute> route, quint64 connection, quint64 sequence)
    : m_route(std::move(route)), m_connection(connection), m_sequence(sequence)
{
}

// May be called from any thread, also after the handler has returned. The response is copied into
// the posted work, so the caller's may go at once.
void HttpResponder::send(const HttpResponse& response) const
{
    if (!m_route)
        return;
    const quint64 id = m_connection;
    const quint64 sequence = m_sequence;
    m_route->post([id, sequence, response](HttpNetwork& network) {
        // Looked up on the network thread, where the connection cannot disappear between the
        // lookup and the call.
        if (HttpConnection* connection = network.find(id))
            connection->send(sequence, response);
    });
}

void HttpResponder::detachFromListener() const
{
    if (!m_route)
        return;
    const quint64 id = m_connection;
    // Takes the same queue as send(), so a detach and an answer from one thread arrive in the
    // order they were made.
    m_route->post([id](HttpNetwork& network) {
        if (HttpConnection* connection = network.find(id))
            connection->detach();
    });
}

// --- The listener --------------------------------------------------------------

HttpListener::Core::Core(HttpLimits limits, HttpListener* listener, std::shared_ptr<std::atomic<int>> count)
    : m_limits(std::move(limits)), m_listener(listener), m_count(std::move(count)),
      m_watch(std::make_shared<SocketWatch>())
{
    m_sweepTimer = new QTimer(this);
    const auto shortest = std::min({m_limits.idleTimeout, m_limits.requestTimeout, m_limits.answerTimeout});
    // A quarter of the shortest timeout, between 10 ms and 1 s: 2000 ms gives a sweep each 500 ms,
    // 30 s gives 1 s, and 20 ms gives 10 ms. A timeout is thus noticed about one interval late at
    // most.
    m_sweepTimer->setInterval(std::clamp(shortest / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000)));
    connect(m_sweepTimer, &QTimer::timeout, this, &Core::sweep);
}

HttpListener::Core::~Core()
{
    // Done while the lists and the count still exist; QObject's destructor, which deletes
    // children, runs after they are gone.
    close();
}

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
    // The port really bound, which matters when 0 was asked for and the system chose one.
    return m_server->serverPort();
}

void HttpListener::Core::close()
{
    if (m_server)
        m_server->close();
    m_sweepTimer->stop();
    // The lists are emptied before any connection is told, so a forget() arriving meanwhile finds
    // nothing to remove and cannot lower a count already reset.
    const QList<HttpConnection*> open = m_connections;
    m_connections.clear();
    m_perAddress.clear();
    m_count->store(0);
    for (HttpConnection* connection : open)
        connection->abandon();
}

bool HttpListener::Core::deliver(HttpRequest&& request, const HttpResponder& responder)
{
    // Tested before the request is moved from, so on false the caller still has it whole.
    if (!m_listener || !m_hasHandler)
        return false;
    HttpListener* listener = m_listener;
    // Posted on this thread, where the listener's going is also told (it
    // deletes this core first), so the listener is there when this is
    // posted; an event still queued when it goes is dropped with it.
    // The request is moved in whole: nothing of it stays on this thread.
    QMetaObject::invokeMethod(listener, handedOver([listener, request = std::move(request), responder] {
                                  listener->handle(request, responder);
                              }),
                              Qt::QueuedConnection);
    return true;
}

// Takes over the descriptor: each way out closes it or leaves it to a connection.
void HttpListener::Core::accept(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t addressLength = sizeof address;
    // Fails, for one, when the client has already gone.
    if (::getpeername(SocketHandle(descriptor), reinterpret_cast<sockaddr*>(&address), &addressLength) != 0) {
        http_wire::closeDescriptor(descriptor);
        return;
    }
    const QHostAddress peer(reinterpret_cast<const sockaddr*>(&address));
    const auto known = m_perAddress.constFind(peer);
    const int fromPeer = known == m_perAddress.cend() ? 0 : known.value();
    // Both limits are tested before the new one is counted: with 8 per address, the eighth is let
    // in and the ninth refused.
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
    // Counted only after a successful start, so a failed one leaves no count to take back.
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
    // A connection no longer listed, after close() or an earlier call, changes nothing; without
    // this its address would be counted down twice.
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
    // Guarded pointers in a separate list: a check may delete connections or make them leave,
    // which changes m_connections. The owner test below skips those that left.
    QList<QPointer<HttpConnection>> open;
    open.reserve(m_connections.size());
    for (HttpConnection* connection : std::as_const(m_connections))
        open.append(connection);
    // A check may close its connection.
    for (const QPointer<HttpConnection>& connection : open)
        if (connection && connection->owner() == this)
            connection->check(now, m_limits);
}

HttpListener::HttpListener(HttpLimits limits, Handler handler, QObject* parent)
    : QObject(parent), m_limits(std::move(limits)), m_handler(std::move(handler)),
      m_connectionCount(std::make_shared<std::atomic<int>>(0))
{
    // Lowered before the core copies the limits, since the core enforces its own copy.
    m_limits.maxConnections = connectionCeiling(m_limits.maxConnections);
    HttpNetwork* network = HttpNetwork::instance();
    const bool hasHandler = bool(m_handler);
    network->run([this, network, hasHandler] {
        // Made on the network thread so that the core and its timer belong there. The caller
        // waits, so m_core is set when the constructor returns.
        auto* core = new Core(m_limits, this, m_connectionCount);
        core->m_hasHandler = hasHandler;
        m_core = network->adopt(core);
    });
}

HttpListener::~HttpListener()
{
    const quint64 id = std::exchange(m_core, 0);
    // Waits until the core is gone, after which no request can be posted to this listener. After
    // shutdown there is no network and nothing to release.
    if (HttpNetwork* network = HttpNetwork::existing())
        network->run([network, id] { network->release(id); });
}

quint16 HttpListener::listen(const QHostAddress& address, quint16 port)
{
    HttpNetwork* network = HttpNetwork::existing();
    quint16 bound = 0;
    if (network)
        network->run([&] {
            if (auto* core = static_cast<Core*>(network->owner(m_core)))
                bound = core->listen(address, port);
        });
    // A failed attempt returns 0 and leaves m_port as it was.
    if (bound != 0)
        m_port = bound;
    return bound;
}

bool HttpListener::isListening() const
{
    return m_port != 0;
}

quint16 HttpListener::serverPort() const
{
    return m_port;
}

void HttpListener::close()
{
    // The core stays, so listen() may be called again. Requests already queued for the handler
    // still run.
    m_port = 0;
    if (HttpNetwork* network = HttpNetwork::existing())
        network->run([&] {
            if (auto* core = static_cast<Core*>(network->owner(m_core)))
                core->close();
        });
}

// Runs on the listener's thread. The request lasts only for this call, but the handler may copy
// the responder and answer later.
void HttpListener::handle(const HttpRequest& request, const HttpResponder& responder)
{
    try {
        m_handler(request, responder);
    } catch (const std::exception& e) {
        // An exception must not travel through Qt's event loop, so it ends here and the client
        // still gets an answer.
        qCWarning(lcHttp) << "request" << request.path << "failed:" << e.what();
        responder.send(HttpResponse::text(500, "Internal error"));
    }
}

QThread* HttpListener::networkThread()
{
    // Starts the network thread if it is not running yet.
    return HttpNetwork::instance()->thread();
}

} // namespace velmora
