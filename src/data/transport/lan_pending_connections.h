#pragma once
// The admin device's connections that have not sent an envelope yet. They are
// plain sockets in one readiness watch, not socket objects the event loop
// walks on every pass: a thousand of them cost what the ready ones do. Each
// is bounded (bytes before its hello, connections per address) and has until
// its hello deadline, which run out in accept order; the first envelope hands
// the connection, with everything read so far, to a link of its own.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velmora {

struct LanTransportConfig;
class SocketWatch;

class LanPendingConnections : public QObject {
    Q_OBJECT
public:
    // A connection whose first envelope came: the descriptor is the
    // receiver's from now on.
    struct FirstEnvelope {
        qintptr descriptor = -1;
        QString address;
        QString key;
        QByteArray received;
        // What is left of its hello deadline, at least 1 ms.
        qint64 msLeft = 1;
    };
    using FirstEnvelopeHandler = std::function<void(FirstEnvelope)>;

    LanPendingConnections(const LanTransportConfig& config, FirstEnvelopeHandler onFirstEnvelope,
                          QObject* parent = nullptr);
    // Closes every connection still waiting.
    ~LanPendingConnections() override;

    // "address" and "address:port" of an accepted descriptor, set
    // non-blocking; none when the peer is unknown or the descriptor unusable
    // (it is closed then).
    struct Peer {
        QString address;
        QString key;
    };
    static std::optional<Peer> acceptedPeer(qintptr descriptor);
    static void closeDescriptor(qintptr descriptor);

    // The deadlines are checked while started.
    void start();
    // Stops the checks and closes every connection still waiting.
    void stop();
    // Waits for the connection's first envelope; closes it when it cannot
    // be watched.
    void add(qintptr descriptor, const Peer& peer);
    int waitingFrom(const QString& address) const { return m_perAddress.value(address); }
    int size() const { return int(m_pending.size()); }

private:
    struct Pending;

    void readable(Pending& pending);
    void drop(qintptr descriptor);
    void handOver(Pending& pending);
    void sweep();

    const LanTransportConfig& m_config;
    FirstEnvelopeHandler m_onFirstEnvelope;
    std::unique_ptr<SocketWatch> m_watch;
    QHash<qintptr, std::shared_ptr<Pending>> m_pending;
    QHash<QString, int> m_perAddress;
    std::deque<std::pair<qint64, std::weak_ptr<Pending>>> m_deadlines;
    QTimer* m_sweep = nullptr;
};

} // namespace velmora
