#pragma once
// Tells the owners of many sockets when each can be read or written. With a
// QSocketNotifier per socket, poll(2) walks every open socket on every pass
// of the event loop, a thousand of them for a room of televisions; on Linux
// one epoll set behind one notifier makes a pass cost what is ready instead.
// A watch serves the thread it lives on.
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QSocketNotifier;

namespace velmora {

class SocketWatch : public QObject {
public:
    class Client {
    public:
        virtual void readable() = 0;
        virtual void writable() = 0;
        // The connection failed or was closed both ways under us.
        virtual void broken() = 0;

    protected:
        ~Client() = default;
    };

    // At most this many ready sockets are served per pass of the event loop:
    // the rest stay ready for the next one, after the loop's other work.
    explicit SocketWatch(int perPass = 64, QObject* parent = nullptr);
    ~SocketWatch() override;

    // Watches for reading; false when the socket cannot be watched.
    bool add(qintptr descriptor, Client* client);
    void remove(qintptr descriptor);
    void want(qintptr descriptor, bool read, bool write);
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        Client* client;
#ifdef Q_OS_LINUX
        bool read;
        bool write;
#else
        QSocketNotifier* read;
        QSocketNotifier* write;
#endif
    };

#ifdef Q_OS_LINUX
    void dispatch();
    int m_epoll = -1;
    QSocketNotifier* m_notifier = nullptr;
#endif
    int m_perPass;
    QHash<qintptr, Entry> m_entries;
};

// Plain descriptors for the servers that keep their sockets off Qt's socket
// objects until a connection has earned one.
namespace plain_socket {

void close(qintptr descriptor);
bool setNonBlocking(qintptr descriptor);
// Non-blocking with no Nagle delay: an answer is one write, and without it a
// second answer on one connection can wait for a delayed acknowledgement.
bool prepareForAnswers(qintptr descriptor);
// Bytes read (> 0), 0 when the peer closed, -1 when nothing is there now,
// -2 on a failed connection.
qint64 receiveSome(qintptr descriptor, char* data, qint64 size);
// Bytes sent (0 when the socket takes none now), or -1 on a failed connection.
qint64 sendSome(qintptr descriptor, const char* data, qint64 size);

} // namespace plain_socket

// A listener that hands each accepted connection on as a plain descriptor:
// no socket object is made for it.
class DescriptorServer : public QTcpServer {
public:
    DescriptorServer(std::function<void(qintptr)> accept, QObject* parent)
        : QTcpServer(parent), m_accept(std::move(accept))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};

} // namespace velmora
