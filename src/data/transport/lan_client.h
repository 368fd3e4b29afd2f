#pragma once
// A scorer tablet's side of the club network: finding the host, the
// handshake with the host's proof, lines held until then, snapshots from the
// host, reconnects.
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/json.h"

class QUdpSocket;

namespace velmora {

class ClubTransportBinding;
struct LeagueMatch;
class LanLink;
struct LanRoleContext;
class LanSnapshotReader;
class MdnsDiscoveryService;

class LanClient : public QObject {
    Q_OBJECT
public:
    // Works for the transport's front, which holds the context and
    // outlives it.
    LanClient(LanRoleContext& context, QObject* parent);
    ~LanClient() override;

    // Connects to the configured host, or listens for its adverts.
    QCoro::Task<> start();
    QCoro::Task<> close();

    const std::optional<QString>& hostAddress() const { return m_hostAddress; }
    bool hasHostLink() const;
    bool hostProven() const { return m_hostProven; }

    // Sends the envelope's text to the host, holding it while the host has
    // not yet proven itself; dropped without a link.
    void publish(QString type, QByteArray text);
    // Ends the link as lost and schedules a reconnect.
    void dropHostLink();
    // A change of that match is on its way to the host: until a host copy
    // shows it, this tablet's copy is kept.
    void noteOwnMatchChange(const QString& matchId) { m_agreedMatches.remove(matchId); }

private:
    void handleDiscoveryPacket(const QByteArray& datagram, const QHostAddress& sender);
    QCoro::Task<> connectToHost(QString hostAddress);
    QCoro::Task<Json> buildHello();
    void resetHandshake();
    QCoro::Task<> handleLine(QByteArray line);
    QCoro::Task<> handleHostAck(Json envelope);
    void onHostAckTimeout();
    QCoro::Task<> dispatch(QString type, Json envelope);
    QCoro::Task<> applySnapshot(LanSnapshotReader snapshot);
    // The host's answer to a refused write: its copy, or the removal of a
    // match it does not hold, taken whole.
    QCoro::Task<> applyRefusalAnswer(QString type, Json envelope);
    bool holdsUnagreedChange(const LeagueMatch* mine, const LeagueMatch& hostCopy) const;
    void flushHeld();
    void scheduleReconnect();

    LanRoleContext& m_context;
    bool m_closed = false;
    std::optional<QString> m_hostAddress;
    bool m_connecting = false;
    QPointer<LanLink> m_link;
    QUdpSocket* m_discoverySocket = nullptr;
    MdnsDiscoveryService* m_mdns = nullptr;
    std::optional<QString> m_clientNonce;
    QString m_offeredEnc;
    bool m_awaitingHostAck = false;
    bool m_hostProven = false;
    QTimer* m_hostAckTimer = nullptr;
    struct HeldLine {
        QString type;
        QByteArray text;
    };
    QList<HeldLine> m_held;
    // Each match as host and tablet last agreed on it, from the hello on: a
    // local copy that differs holds a change of this tablet that a host
    // snapshot may have been built before. Copies of the store's records
    // share their data with them, so an unchanged match costs little to hold
    // and to compare.
    QHash<QString, LeagueMatch> m_agreedMatches;
    QTimer* m_reconnectTimer = nullptr;
};

} // namespace velmora
