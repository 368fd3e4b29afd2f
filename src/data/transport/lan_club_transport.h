#pragma once
// The club transport of this build: the admin device hosts the club network
// (TCP sync port, UDP adverts) and each scorer tablet links to it. Every link
// is authenticated with the tablet's pairing secret and encrypted.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "data/transport/club_transport.h"
#include "data/transport/full_sync_link.h"
#include "data/transport/lan_role_context.h"
#include "data/transport/lan_transport_config.h"
#include "models/date_time.h"

namespace velmora {

class LanClient;
class LanHost;

// A thin front over the role this device plays: the host (the admin device)
// or a client (a scorer tablet), each over one LanLink per socket.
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
    bool isConfigured() const override { return m_context.config.enabled; }
    // Host: drops that tablet's links.
    void disconnectDevice(const QString& deviceId) override;
    // False on a client that has no link to its host.
    bool canSendChanges() const override;

    // Client: asks the host for a snapshot and the setup; false on the host
    // or without a link.
    bool requestFullSync() override;
    // Host: runs a full sync to that authenticated tablet; false when it is
    // not linked.
    QCoro::Task<bool> pushFullSyncToDevice(QString deviceId) override;
    // Host: the setup alone to every authenticated tablet.
    int pushSetupToLinkedTablets() override;

    // State queries.
    const LanTransportConfig& config() const { return m_context.config; }
    const ClubTransportBinding* binding() const { return m_context.binding; }
    bool isHost() const { return m_isHost; }
    bool isConnected() const override { return m_context.connected; }
    std::optional<DateTime> lastHostMessageAt() const { return m_context.lastHostMessageAt; }
    std::optional<DateTime> disconnectedSince() const { return m_context.disconnectedSince; }

    // Host: the port the listener is bound to (0 when not listening).
    quint16 listeningPort() const;
    // Host: device ids of the authenticated tablets, in the order they proved.
    QStringList authenticatedDeviceIds() const;
    int clientSocketCount() const;
    // Host: bytes waiting to go out on all its links, or on that device's.
    qint64 queuedBytes(const std::optional<QString>& deviceId = std::nullopt) const;
    // Client: the host proved itself on the current link.
    bool hostProven() const;

private:
    bool resolveIsHost(const ClubTransportBinding& binding) const;
    void startHeartbeatLoop();
    QCoro::Task<> heartbeatTick();
    // To every tablet (host) or to the host (client).
    void publishEnvelope(Json envelope);
    void publishText(QString type, QByteArray text);
    // Ends the role object after its close.
    QCoro::Task<> closeRole();

    // Shared with the role object, which the front outlives.
    LanRoleContext m_context;
    bool m_isHost = false;
    QPointer<LanHost> m_host;
    QPointer<LanClient> m_client;
    QTimer* m_heartbeatTimer = nullptr;
};

} // namespace velmora
