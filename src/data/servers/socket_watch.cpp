/*
 * Turns socket readiness into calls on each socket's Client. On Linux every watched descriptor
 * sits in one epoll set, and a single notifier on that set runs dispatch; elsewhere each
 * descriptor has a read and a write notifier of its own. Both forms look the client up by
 * descriptor in m_entries at the moment of the call, since a handler may have removed it. The
 * plain_socket functions below give the system calls one set of results on both platforms.
 */
#include "data/servers/socket_watch.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/epoll.h>
#endif

Q_LOGGING_CATEGORY(lcSocketWatch, "velmora.sockets")

namespace velmora {

// At least one per pass, because epoll_wait refuses a maximum of zero. If the epoll set cannot be
// made, m_epoll stays negative and add then refuses each socket.
SocketWatch::SocketWatch(int perPass, QObject* parent) : QObject(parent), m_perPass(std::max(1, perPass))
{
#ifdef Q_OS_LINUX
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll >= 0) {
        m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SocketWatch::dispatch);
    } else {
        qCWarning(lcSocketWatch) << "cannot watch sockets:" << strerror(errno);
    }
#endif
}

SocketWatch::~SocketWatch()
{
#ifdef Q_OS_LINUX
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    if (m_epoll >= 0)
        ::close(m_epoll);
#endif
}

bool SocketWatch::add(qintptr descriptor, Client* client)
{
#ifdef Q_OS_LINUX
    if (m_epoll < 0)
        return false;
    epoll_event event{};
    // Without EPOLLET this is level-triggered: a socket left unserved or half read is reported
    // again on the next pass.
    event.events = EPOLLIN;
    event.data.fd = int(descriptor);
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, int(descriptor), &event) != 0)
        return false;
    m_entries.insert(descriptor, Entry{client, true, false});
#else
    Entry entry{client, new QSocketNotifier(descriptor, QSocketNotifier::Read, this),
                new QSocketNotifier(descriptor, QSocketNotifier::Write, this)};
    // An idle socket can nearly always be written, so this notifier would fire without pause until
    // want asks for it.
    entry.write->setEnabled(false);
    connect(entry.read, &QSocketNotifier::activated, this, [this, descriptor] {
        if (const auto it = m_entries.constFind(descriptor); it != m_entries.cend())
            it->client->readable();
    });
    connect(entry.write, &QSocketNotifier::activated, this, [this, descriptor] {
        if (const auto it = m_entries.constFind(descriptor); it != m_entries.cend())
            it->client->writable();
    });
    m_entries.insert(descriptor, entry);
#endif
    return true;
}

// Call it before closing the descriptor: the system may give the same number to the next socket,
// which would then meet the old entry.
void SocketWatch::remove(qintptr descriptor)
{
    const auto it = m_entries.find(descriptor);
    if (it == m_entries.end())
        return;
#ifdef Q_OS_LINUX
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, int(descriptor), nullptr);
#else
    it->read->setEnabled(false);
    it->write->setEnabled(false);
    // A client may call remove from inside this notifier's own signal, so the deletion waits for
    // the event loop.
    it->read->deleteLater();
    it->write->deleteLater();
#endif
    m_entries.erase(it);
}

void SocketWatch::want(qintptr descriptor, bool read, bool write)
{
    const auto it = m_entries.find(descriptor);
    if (it == m_entries.end())
        return;
#ifdef Q_OS_LINUX
    if (it->read == read && it->write == write)
        return;
    epoll_event event{};
    event.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
    event.data.fd = int(descriptor);
    // The entry changes only when the call succeeds, so a failed change is tried again by the next
    // want.
    if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, int(descriptor), &event) == 0) {
        it->read = read;
        it->write = write;
    }
#else
    if (it->read->isEnabled() != read)
        it->read->setEnabled(read);
    if (it->write->isEnabled() != write)
        it->write->setEnabled(write);
#endif
}

#ifdef Q_OS_LINUX
void SocketWatch::dispatch()
{
    std::vector<epoll_event> events(static_cast<size_t>(m_perPass));
    // A zero timeout never blocks the event loop; on failure the count is -1 and the loop below
    // does not run.
    const int count = ::epoll_wait(m_epoll, events.data(), m_perPass, 0);
    // A handler may end the last owner of this watch.
    const QPointer<SocketWatch> self(this);
    for (int i = 0; i < count && self; ++i) {
        const qintptr descriptor = events[size_t(i)].data.fd;
        const quint32 flags = events[size_t(i)].events;
        // A handler may end its own socket or others': look each up afresh.
        const auto find = [&]() -> Client* {
            const auto it = m_entries.constFind(descriptor);
            return it == m_entries.cend() ? nullptr : it->client;
        };
        Client* const client = find();
        if (!client)
            continue;
        // Hang-ups and errors go to readable first, so that bytes still queued can be read before
        // broken is called.
        if (flags & (EPOLLIN | EPOLLHUP | EPOLLERR))
            client->readable();
        // The client is compared again because readable may have removed this socket, or replaced
        // it by another under the same number.
        if (self && (flags & EPOLLOUT) && find() == client)
            client->writable();
        if (self && (flags & (EPOLLHUP | EPOLLERR)) && find() == client)
            client->broken();
    }
}
#endif

namespace plain_socket {

namespace {

// Must follow the failed call directly, before anything else changes the error value.
bool wouldBlock()
{
#ifdef Q_OS_WIN
    const int error = WSAGetLastError();
    return error == WSAEWOULDBLOCK || error == WSAEINTR;
#else
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
#endif
}

} // namespace

void close(qintptr descriptor)
{
#ifdef Q_OS_WIN
    ::closesocket(SOCKET(descriptor));
#else
    ::close(int(descriptor));
#endif
}

bool setNonBlocking(qintptr descriptor)
{
#ifdef Q_OS_WIN
    u_long on = 1;
    return ::ioctlsocket(SOCKET(descriptor), FIONBIO, &on) == 0;
#else
    // The present flags are read first so that setting O_NONBLOCK keeps the others.
    const int flags = ::fcntl(int(descriptor), F_GETFL);
    return flags >= 0 && ::fcntl(int(descriptor), F_SETFL, flags | O_NONBLOCK) == 0;
#endif
}

bool prepareForAnswers(qintptr descriptor)
{
    if (!setNonBlocking(descriptor))
        return false;
#ifdef Q_OS_WIN
    const BOOL noDelay = TRUE;
    ::setsockopt(SOCKET(descriptor), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
#else
    const int noDelay = 1;
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
#endif
    return true;
}

qint64 receiveSome(qintptr descriptor, char* data, qint64 size)
{
#ifdef Q_OS_WIN
    const int n = ::recv(SOCKET(descriptor), data, int(std::min<qint64>(size, 1 << 30)), 0);
#else
    const ssize_t n = ::recv(int(descriptor), data, size_t(size), 0);
#endif
    if (n >= 0)
        return n;
    return wouldBlock() ? -1 : -2;
}

qint64 sendSome(qintptr descriptor, const char* data, qint64 size)
{
#ifdef Q_OS_WIN
    const int n = ::send(SOCKET(descriptor), data, int(std::min<qint64>(size, 1 << 30)), 0);
#else
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process.
    const ssize_t n = ::send(int(descriptor), data, size_t(size), MSG_NOSIGNAL);
#endif
    if (n >= 0)
        return n;
    return wouldBlock() ? 0 : -1;
}

} // namespace plain_socket

} // namespace velmora
