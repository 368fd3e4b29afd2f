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
    bool isConfigured() const override { return m_config.enabled; }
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
    int clientSocketCount() const;
    // Host: bytes waiting to go out on all its links, or on that device's.
    qint64 queuedBytes(const std::optional<QString>& deviceId = std::nullopt) const;
    // Client: the host proved itself on the current link.
    bool hostProven() const;

    // The transport form of a snapshot.
    static Json snapshotToTransportJson(const AppSnapshot& snapshot);
    // The text of {"type": type, "snapshot": <transport form>}, written
    // record by record: the bytes of the whole envelope's encoding without
    // the club ever being one Json tree.
    static QByteArray snapshotEnvelopeText(const char* type, const AppSnapshot& snapshot);
    struct EnvelopeText {
        QString type;
        QByteArray text;
    };
    // What the host sends beside a relayed change: the record it derives.
    // `carriedMatch`, the change's match as already read, is written
    // straight to text; it reads back as the same record.
    static std::optional<EnvelopeText> derivedEnvelopeForMutation(const SyncMutation& mutation,
                                                                  const LeagueMatch* carriedMatch = nullptr);
    // The change of a received "mutation" member; its payload is moved out
    // of the envelope rather than copied.
    static SyncMutation takeMutation(Json& object);
    // The text of {"type":"mutation","mutation":..,"originDeviceId":..},
    // the payload written in place rather than copied into an envelope.
    static QByteArray mutationEnvelopeText(const SyncMutation& mutation, const Json& originDeviceId);

    static constexpr int protocolVersion = 2;

private:
    friend class LanHost;
    friend class LanClient;

    bool resolveIsHost(const ClubTransportBinding& binding) const;
    int syncPort() const;
    void setConnected(bool value);
    void startHeartbeatLoop();
    QCoro::Task<> heartbeatTick();
    // Applies the records one envelope carries, on either side: a removed
    // match or device, the session, a match.
    static QCoro::Task<> applyRecordEnvelope(QString type, Json envelope, ClubTransportBinding& binding);
    // `carriedMatch`, when given, is the change's match as already read.
    static QCoro::Task<> applyDerivedStateForMutation(const SyncMutation& mutation, ClubTransportBinding& binding,
                                                      std::optional<LeagueMatch> carriedMatch = std::nullopt);
    // To every tablet (host) or to the host (client).
    void publishEnvelope(Json envelope);
    void publishText(QString type, QByteArray text);
    // Ends the role object after its close.
    QCoro::Task<> closeRole();

    LanTransportConfig m_config;
    ClubTransportBinding* m_binding = nullptr; // owned by the caller
    bool m_isHost = false;
    bool m_isConnected = false;
    QPointer<LanHost> m_host;
    QPointer<LanClient> m_client;
    QTimer* m_heartbeatTimer = nullptr;
    std::optional<DateTime> m_lastHostMessageAt;
    std::optional<DateTime> m_disconnectedSince;
};

} // namespace velmora
