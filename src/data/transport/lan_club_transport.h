#pragma once
// The club transport of this build: the admin device hosts the club network
// (TCP sync port, UDP adverts) and each scorer tablet links to it. Every link
// is authenticated with the tablet's pairing secret and encrypted.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <deque>
#include <memory>
#include <optional>

#include "data/security/lan_crypto.h"
#include "data/transport/club_transport.h"
#include "data/transport/full_sync_link.h"
#include "data/transport/lan_framing.h"
#include "data/transport/lan_transport_config.h"
#include "models/date_time.h"

namespace velmora {

class MdnsDiscoveryService;

class LanClubTransport : public QObject, public ClubTransport, public FullSyncLink {
    Q_OBJECT
public:
    explicit LanClubTransport(LanTransportConfig config, QObject* parent = nullptr);
    ~LanClubTransport() override;

    QCoro::Task<> initialize(ClubTransportBinding& binding) override;
    QCoro::Task<> restart(ClubTransportBinding& binding) override;
    QCoro::Task<> close() override;
    QCoro::Task<> publishDevice(ClubDevice device) override;
    QCoro::Task<> publishMutation(SyncMutation mutation) override;
    QCoro::Task<> republishOwnedState(AppSnapshot snapshot) override;
    std::optional<QString> connectedHostAddress() const override;
    bool isConfigured() const override { return m_config.enabled; }

    // Client: asks the host for a snapshot and the setup; false on the host
    // or without a link.
    bool requestFullSync() override;
    // Host: runs a full sync to that authenticated tablet; false when it is
    // not linked.
    QCoro::Task<bool> pushFullSyncToDevice(QString deviceId) override;

    // State queries.
    const LanTransportConfig& config() const { return m_config; }
    const ClubTransportBinding* binding() const { return m_binding; }
    bool isHost() const { return m_isHost; }
    bool isConnected() const override { return m_isConnected; }
    std::optional<DateTime> lastHostMessageAt() const { return m_lastHostMessageAt; }
    std::optional<DateTime> disconnectedSince() const { return m_disconnectedSince; }

    // Host: the port the listener is bound to (0 when not listening).
    quint16 listeningPort() const;
    // Host: device ids of the authenticated tablets, in the order they proved.
    QStringList authenticatedDeviceIds() const;
    int clientSocketCount() const { return int(m_clients.size()); }
    // Client: the host proved itself on the current link.
    bool hostProven() const { return m_hostProven; }

    // The transport form of a snapshot.
    static Json snapshotToTransportJson(const AppSnapshot& snapshot);
    // The text of {"type": type, "snapshot": <transport form>}, written
    // record by record: the bytes of the whole envelope's encoding without
    // the club ever being one Json tree.
    static QByteArray snapshotEnvelopeText(const char* type, const AppSnapshot& snapshot);

    static constexpr int protocolVersion = 2;

private:
    struct LineQueue {
        std::deque<QByteArray> lines;
        bool running = false;
        bool cancelled = false;
    };
    struct ServerClient {
        QString key;
        QString address;
        QPointer<QTcpSocket> socket;
        std::unique_ptr<LanLineSplitter> splitter;
        qint64 preHelloBytes = 0;
        bool authenticated = false;
        QString deviceId;
        qint64 authSequence = 0;
        QTimer* helloDeadline = nullptr;
        std::shared_ptr<LineQueue> queue;
        std::shared_ptr<LanLineCipher> receiveCipher;
    };
    using Binding = ClubTransportBinding*; // owned by the caller

    // Common.
    bool resolveIsHost(const ClubTransportBinding& binding) const;
    int syncPort() const;
    QString ownClubId() const;
    void setConnected(bool value);
    void startHeartbeatLoop();
    QCoro::Task<> heartbeatTick();
    QCoro::Task<> handleSocketLine(QByteArray line, std::optional<QString> clientKey);
    QCoro::Task<> drainLines(std::shared_ptr<LineQueue> queue, std::optional<QString> clientKey,
                             QPointer<QTcpSocket> hostSocket);
    // `text` is the envelope's line as received (relays pass it on as is).
    QCoro::Task<> handleEnvelope(Json envelope, std::optional<QString> clientKey, QByteArray text = {});
    QCoro::Task<> dispatch(const QString& type, Json envelope, std::optional<QString> clientKey, Binding binding,
                           QByteArray text);
    void sendSocketEnvelope(QTcpSocket* socket, const Json& envelope);
    // Queues the envelope and completes once the socket has handed it to the
    // system; fails when the link goes first.
    QCoro::Task<> sendSocketEnvelopeWritten(QPointer<QTcpSocket> socket, Json envelope);
    static QCoro::Task<> waitUntilWritten(QPointer<QTcpSocket> socket);
    void sendSocketText(QTcpSocket* socket, QByteArray text);
    QCoro::Task<> broadcastEnvelope(Json envelope, std::optional<QString> leaveOut);
    void broadcastText(const QString& type, const QByteArray& text, std::optional<QString> leaveOut);
    QCoro::Task<> broadcastSnapshot(const AppSnapshot& snapshot, std::optional<QString> leaveOut,
                                    QTcpSocket* target);
    QCoro::Task<> publishEnvelope(Json envelope);
    // The same with the envelope's text (the client holds it while the host
    // proves itself).
    QCoro::Task<> publishText(QString type, QByteArray text);
    QCoro::Task<> flushHeldClientEnvelopes();
    QCoro::Task<> applyDerivedStateForMutation(const SyncMutation& mutation, Binding binding);
    QCoro::Task<> broadcastDerivedStateForMutation(const SyncMutation& mutation, std::optional<QString> leaveOut);
    static std::optional<Json> derivedEnvelopeForMutation(const SyncMutation& mutation);
    void notifyConnectionChanged(bool value);
    std::weak_ptr<int> lifetime() const { return m_lifetime; }

    // Host.
    QCoro::Task<> startHost();
    void broadcastDiscoveryPacket();
    void acceptClient(QTcpSocket* socket);
    void readClient(const QString& key);
    void enqueueClientLine(const QString& key, const QByteArray& line);
    void removeServerClient(const QString& key);
    ServerClient* client(const QString& key);
    QCoro::Task<> handleHello(Json hello, QString clientKey, Binding binding);
    QCoro::Task<std::optional<QString>> validateHelloAuth(Json hello, QString deviceId, Binding binding);
    void sendHostAck(const QString& clientKey, const QString& deviceId, const Json& hello, const QString& secret,
                     QTcpSocket* socket);
    std::optional<QString> clientMessageDenial(const QString& type, const Json& envelope, const QString& deviceId,
                                               const Binding& binding) const;
    QCoro::Task<> applyClientRepublish(Json snapshot, QString deviceId, Binding binding);
    QCoro::Task<> sendFullSync(QPointer<QTcpSocket> socket);

    // Client.
    QCoro::Task<> startClient();
    void handleDiscoveryPacket(const QByteArray& datagram, const QHostAddress& sender);
    QCoro::Task<> connectToHost(QString hostAddress);
    QCoro::Task<Json> buildClientHello(Binding binding);
    void resetHostHandshake();
    QCoro::Task<> handleHostAck(Json envelope, Binding binding);
    void onHostAckTimeout();
    QCoro::Task<> applySnapshotTransportJson(Json snapshot, Binding binding);
    bool holdsUnagreedChange(const LeagueMatch* mine, const LeagueMatch& hostCopy) const;
    void handleClientDisconnect();
    void readHost();
    // Lifts the tight bounds of an unproven host.
    void resumeProvenHostReading();

    LanTransportConfig m_config;
    Binding m_binding = nullptr;
    bool m_isHost = false;
    bool m_isConnected = false;
    bool m_closed = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    QHash<QTcpSocket*, std::shared_ptr<LanLineCipher>> m_sendCiphers;
    QUdpSocket* m_discoverySocket = nullptr;
    QTimer* m_heartbeatTimer = nullptr;
    MdnsDiscoveryService* m_mdns = nullptr;

    // Host.
    QTcpServer* m_serverSocket = nullptr;
    QTimer* m_discoveryTimer = nullptr;
    std::vector<std::unique_ptr<ServerClient>> m_clients; // in accept order
    qint64 m_authCounter = 0;
    QHash<QString, qint64> m_seenHelloNonces; // device id + "|" + nonce -> UTC seconds

    // Client.
    std::optional<QString> m_hostAddress;
    bool m_connecting = false;
    QPointer<QTcpSocket> m_hostSocket;
    std::unique_ptr<LanLineSplitter> m_hostSplitter;
    std::shared_ptr<LineQueue> m_hostLineQueue;
    std::shared_ptr<LanLineCipher> m_hostReceiveCipher;
    std::optional<QString> m_clientNonce;
    QString m_offeredEnc;
    bool m_awaitingHostAck = false;
    bool m_hostProven = false;
    QTimer* m_hostAckTimer = nullptr;
    struct HeldLine {
        QString type;
        QByteArray text;
    };
    QList<HeldLine> m_heldEnvelopes;
    // Each match as host and tablet last agreed on it (a hash of its JSON
    // text), from the hello on: a local copy that differs holds a change of
    // this tablet that a host snapshot may have been built before.
    QHash<QString, size_t> m_agreedMatches;
    // The host's first line (its hello_ack) has been read; nothing more is
    // read until the host has proven itself.
    bool m_hostFirstLineRead = false;
    QTimer* m_reconnectTimer = nullptr;
    std::optional<DateTime> m_lastHostMessageAt;
    std::optional<DateTime> m_disconnectedSince;
};

} // namespace velmora
