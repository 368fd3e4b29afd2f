#pragma once
// Tells the owners of many sockets when each can be read or written. With a
// QSocketNotifier per socket, poll(2) walks every open socket on every pass
// of the event loop, a thousand of them for a room of televisions; on Linux
// one epoll set behind one notifier makes a pass cost what is ready instead.
// A watch serves the thread it lives on.
#include <QHash>
#include <QObject>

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

} // namespace velmora
