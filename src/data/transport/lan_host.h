#pragma once
// The admin device's side of the club network: the listener and adverts, the
// tablets' hellos and their proof, what each tablet may send, relays to the
// other tablets, full syncs and pings.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "data/transport/club_transport.h"
#include "data/transport/lan_pending_connections.h"
#include "models/json.h"

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace velmora {

class LanHelloCheck;
class LanLink;
struct LanRoleContext;
class LanRefusalAnswers;
class LanSnapshotReader;
class MdnsDiscoveryService;

class LanHost : public QObject {
    Q_OBJECT
public:
    // Works for the transport's front, which holds the context and
    // outlives it.
    LanHost(LanRoleContext& context, QObject* parent);
    ~LanHost() override;

    // Listens, advertises and announces itself; StateError when a port is taken.
    QCoro::Task<> start();
    QCoro::Task<> close();

    quint16 listeningPort() const;
    // Device ids of the authenticated tablets, in the order they proved.
    QStringList authenticatedDeviceIds() const;
    // Links and connections still waiting for their first envelope.
    int clientSocketCount() const { return int(m_tablets.size()) + m_pending->size(); }
    // Bytes waiting to go out on all links, or on that device's links.
    qint64 queuedBytes(const std::optional<QString>& deviceId = std::nullopt) const;

    // To every authenticated tablet but the one left out (by link key); a
    // tablet whose send fails is dropped.
    void broadcastText(const QString& type, const QByteArray& text, std::optional<QString> leaveOut);
    void broadcastEnvelope(const Json& envelope, std::optional<QString> leaveOut);
    void broadcastSnapshot(const AppSnapshot& snapshot, std::optional<QString> leaveOut);
    // A snapshot and the setup to that authenticated tablet; false when it is
    // not linked.
    QCoro::Task<bool> pushFullSyncToDevice(QString deviceId);
    // The setup alone to every authenticated tablet; how many it went to.
    int broadcastSetup();
    // Ends every link that proved itself as that device.
    void disconnectDevice(const QString& deviceId);

private:
    struct Tablet {
        LanLink* link = nullptr; // owned by the host
        bool authenticated = false;
        QString deviceId;
        qint64 authSequence = 0;
        QTimer* helloDeadline = nullptr;
    };

    void broadcastDiscoveryPacket();
    void accept(qintptr descriptor);
    // The connection's first envelope came: it becomes a link.
    void promote(LanPendingConnections::FirstEnvelope first);
    int waitingFrom(const QString& address) const;
    Tablet* tablet(const QString& key);
    void remove(const QString& key);
    std::vector<const Tablet*> authenticatedInOrder() const;
    QCoro::Task<> handleLine(QString key, QByteArray line);
    QCoro::Task<> dispatch(QString type, Json envelope, QString key, QByteArray text,
                           std::optional<LeagueMatch> carriedMatch = std::nullopt);
    QCoro::Task<> handleHello(Json hello, QString key);
    QCoro::Task<std::optional<QString>> validateHelloAuth(Json hello, QString deviceId);
    void sendHostAck(Tablet& tablet, const QString& deviceId, const Json& hello, const QString& secret);
    // Whether the line may be handled: the sender is an authenticated
    // tablet that may send this type (else it is dropped or the line ignored).
    bool admits(const QString& key, const QString& type, const Json& envelope,
                std::optional<LeagueMatch>* carriedMatch = nullptr);
    // Sends a tablet whose match write or deletion was refused the host's copy
    // of that match (or its removal when the host holds none), with the
    // reason, so its sheet shows what the club holds.
    void answerRefusedMatchWrite(Tablet& tablet, const QString& type, const Json& envelope, const QString& reason);
    QCoro::Task<> handleRepublish(LanSnapshotReader snapshot, QString key);
    QCoro::Task<> applyClientRepublish(LanSnapshotReader snapshot, QString deviceId);
    // The snapshot, then the setup: on a tablet's request, a push, and to
    // greet a tablet that links.
    QCoro::Task<> sendFullSync(QPointer<LanLink> link);
    static QByteArray setupText(const ClubTransportBinding& binding);
    // The club as it is now, in its place on the link; what is sent to the
    // link meanwhile follows it.
    QCoro::Task<> sendSnapshot(QPointer<LanLink> link);

    LanRoleContext& m_context;
    QTcpServer* m_server = nullptr;
    LanPendingConnections* m_pending; // a child
    QUdpSocket* m_discoverySocket = nullptr;
    QTimer* m_discoveryTimer = nullptr;
    MdnsDiscoveryService* m_mdns = nullptr;
    std::vector<std::unique_ptr<Tablet>> m_tablets; // in accept order
    qint64 m_authCounter = 0;
    std::unique_ptr<LanRefusalAnswers> m_refusalAnswers;
    std::unique_ptr<LanHelloCheck> m_helloCheck;
};

} // namespace velmora
