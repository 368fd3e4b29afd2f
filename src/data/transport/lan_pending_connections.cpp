/*
 * Keeps accepted sockets in a readiness watch until one delivers a line that decodes as an
 * envelope, then passes the socket and the bytes read so far to a callback. add() enters a socket
 * in the map that owns it, in the count for its address and in a deadline queue that refers to it
 * only weakly. Breaks, overruns and timeouts leave through drop(); a first envelope leaves through
 * handOver(), which uses drop() for the bookkeeping but keeps the socket open. start() must come
 * before add(), which closes the descriptor when there is no watch.
 */
#include "data/transport/lan_pending_connections.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <algorithm>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "data/lan_logger.h"
#include "data/servers/socket_watch.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_transport_config.h"

namespace velmora {

namespace {

// Counts from the first call and ignores changes to the system clock, so deadlines can be compared
// with it but not with wall time.
qint64 monotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

// The watch is given a raw pointer to this object, so it must be unwatched before the last shared
// pointer goes. The descriptor is -1 once the socket is closed or handed over.
struct LanPendingConnections::Pending : SocketWatch::Client {
    LanPendingConnections* owner = nullptr;
    qintptr descriptor = -1;
    QString address;
    QString key;
    QByteArray received;
    // Finds where lines end and checks them as the link would; the link
    // splits the received bytes again once it takes them.
    LanLineSplitter lines{0};
    qint64 deadline = 0;

    void readable() override { owner->readable(*this); }
    void writable() override {}
    void broken() override { owner->drop(descriptor); }
};

LanPendingConnections::LanPendingConnections(const LanTransportConfig& config, FirstEnvelopeHandler onFirstEnvelope,
                                             QObject* parent)
    : QObject(parent), m_config(config), m_onFirstEnvelope(std::move(onFirstEnvelope))
{
}

LanPendingConnections::~LanPendingConnections()
{
    const QList<qintptr> pending = m_pending.keys();
    for (const qintptr descriptor : pending)
        drop(descriptor);
}

std::optional<LanPendingConnections::Peer> LanPendingConnections::acceptedPeer(qintptr descriptor)
{
    sockaddr_storage peer{};
#ifdef Q_OS_WIN
    int peerLength = sizeof peer;
    const bool known = ::getpeername(SOCKET(descriptor), reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
#else
    socklen_t peerLength = sizeof peer;
    const bool known = ::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
#endif
    // readable() reads in a loop, which could stall the thread on a blocking socket.
    if (!known || !plain_socket::setNonBlocking(descriptor)) {
        closeDescriptor(descriptor);
        return std::nullopt;
    }
    quint16 peerPort = 0;
    const QHostAddress peerAddress(reinterpret_cast<const sockaddr*>(&peer));
    if (peer.ss_family == AF_INET)
        peerPort = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
    else if (peer.ss_family == AF_INET6)
        peerPort = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
    const QString address = peerAddress.toString();
    return Peer{address, address + QLatin1Char(':') + QString::number(peerPort)};
}

void LanPendingConnections::closeDescriptor(qintptr descriptor)
{
    plain_socket::close(descriptor);
}

void LanPendingConnections::start()
{
    if (!m_watch)
        m_watch = std::make_unique<SocketWatch>();
    if (!m_sweep) {
        m_sweep = new QTimer(this);
        // A quarter of the deadline, within limits: 2000 ms gives a sweep every 500 ms, 20 ms
        // gives 10 rather than 5. A silent connection can outlast its deadline by about one
        // interval.
        m_sweep->setInterval(
            std::clamp(m_config.helloDeadline / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000)));
        connect(m_sweep, &QTimer::timeout, this, &LanPendingConnections::sweep);
    }
    m_sweep->start();
}

void LanPendingConnections::stop()
{
    if (m_sweep)
        m_sweep->stop();
    const QList<qintptr> pending = m_pending.keys();
    for (const qintptr descriptor : pending)
        drop(descriptor);
}

void LanPendingConnections::add(qintptr descriptor, const Peer& peer)
{
    auto pending = std::make_shared<Pending>();
    pending->owner = this;
    pending->descriptor = descriptor;
    pending->address = peer.address;
    pending->key = peer.key;
    pending->lines.setMaxLineBytes(m_config.maxPreHelloBytes + 1);
    pending->deadline = monotonicMs() + m_config.helloDeadline.count();
    // Watched before it is counted, so a failure leaves only the descriptor to close.
    if (!m_watch || !m_watch->add(descriptor, pending.get())) {
        closeDescriptor(descriptor);
        return;
    }
    lanLog(QStringLiteral("Accepted client socket from ") + peer.key);
    m_pending.insert(descriptor, pending);
    ++m_perAddress[peer.address];
    // Appending keeps the queue sorted as long as helloDeadline stays the same; sweep() relies on
    // that order.
    m_deadlines.emplace_back(pending->deadline, pending);
}

void LanPendingConnections::drop(qintptr descriptor)
{
    const auto it = m_pending.find(descriptor);
    if (it == m_pending.end())
        return;
    // Callers may hold a reference to this object; the copy keeps it alive past the erase, but
    // possibly only until drop() returns.
    const std::shared_ptr<Pending> pending = it.value();
    m_pending.erase(it);
    const auto count = m_perAddress.find(pending->address);
    if (count != m_perAddress.end() && --count.value() <= 0)
        m_perAddress.erase(count);
    // Unwatched before closing, because the system may give the number to a new socket at once.
    m_watch->remove(descriptor);
    if (pending->descriptor >= 0)
        closeDescriptor(pending->descriptor);
    pending->descriptor = -1;
}

void LanPendingConnections::readable(Pending& pending)
{
    const qintptr descriptor = pending.descriptor;
    // One byte past the budget is enough to know it was passed.
    char chunk[4096];
    bool sawLine = false;
    for (;;) {
        // With a budget of 100 and 60 bytes held, at most 41 are read: 40 fit exactly, 41 end the
        // connection.
        const qint64 room = m_config.maxPreHelloBytes + 1 - pending.received.size();
        const qint64 n = plain_socket::receiveSome(descriptor, chunk, std::min<qint64>(room, qint64(sizeof chunk)));
        if (n == -1)
            break;
        // The peer went, failed, or sent too much before its hello ("Client
        // sent too much before its hello"): it goes without a word, as a link would.
        if (n <= 0 || pending.received.size() + n > m_config.maxPreHelloBytes) {
            drop(descriptor);
            return;
        }
        const QByteArray bytes(chunk, qsizetype(n));
        pending.received += bytes;
        QList<QByteArray> complete;
        try {
            complete = pending.lines.feed(bytes);
        } catch (const std::exception&) {
            drop(descriptor);
            return;
        }
        // Lines that are no envelope are ignored, as on a link; the first
        // envelope goes to a link of its own with everything after it.
        for (const QByteArray& line : complete)
            sawLine = sawLine || decodeEnvelope(line).has_value();
        if (sawLine)
            break;
        // A smaller read that passed the budget check got less than it asked for, so the socket
        // had no more to give just then.
        if (n < qint64(sizeof chunk))
            break;
    }
    if (sawLine)
        handOver(pending);
}

void LanPendingConnections::handOver(Pending& pending)
{
    // Copied out first, since drop() can end the life of pending. A deadline 600 ms away gives
    // 600, one already past gives 1.
    FirstEnvelope first{pending.descriptor, pending.address, pending.key, pending.received,
                        std::max<qint64>(pending.deadline - monotonicMs(), 1)};
    // The receiver takes the descriptor over.
    m_watch->remove(first.descriptor);
    // With -1 here drop() skips the close.
    pending.descriptor = -1;
    drop(first.descriptor);
    // Runs last, when size() and waitingFrom() no longer count the connection.
    m_onFirstEnvelope(std::move(first));
}

void LanPendingConnections::sweep()
{
    const qint64 now = monotonicMs();
    while (!m_deadlines.empty() && m_deadlines.front().first <= now) {
        const std::shared_ptr<Pending> pending = m_deadlines.front().second.lock();
        m_deadlines.pop_front();
        // Queue entries outlive their connections and are discarded here when their time comes.
        if (!pending || pending->descriptor < 0)
            continue;
        lanLog(QStringLiteral("Dropping ") + pending->key + QStringLiteral(" \u2014 no valid hello within deadline"));
        drop(pending->descriptor);
    }
}

} // namespace velmora
