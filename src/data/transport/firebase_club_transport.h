#pragma once
// The club transport over the cloud realtime database. Every device writes
// its own changes into the club's node, as an event log and as the current
// session, device and match records; it hands what other devices write to the
// store through the binding, and keeps a presence record that the cloud
// removes by itself when the connection drops. While the cloud runtime is
// not ready (the build's cloud switch off) it does nothing but keep its
// binding.
#include <QObject>
#include <optional>
#include <vector>

#include "data/firebase/cloud_database.h"
#include "data/transport/club_transport.h"

namespace velmora {

class FirebaseRuntime;

class FirebaseClubTransport : public QObject, public ClubTransport {
    Q_OBJECT
public:
    explicit FirebaseClubTransport(FirebaseRuntime& runtime, QObject* parent = nullptr);
    // Uses FirebaseRuntime::instance().
    explicit FirebaseClubTransport(QObject* parent = nullptr);
    ~FirebaseClubTransport() override;

    QCoro::Task<> initialize(ClubTransportBinding& binding) override;
    QCoro::Task<> restart(ClubTransportBinding& binding) override;
    QCoro::Task<> close() override;
    QCoro::Task<> publishDevice(ClubDevice device) override;
    QCoro::Task<> publishMutation(SyncMutation mutation) override;
    QCoro::Task<> republishOwnedState(AppSnapshot snapshot) override;
    // The cloud has no host to show.
    std::optional<QString> connectedHostAddress() const override { return std::nullopt; }
    // True once the cloud is ready.
    bool isConfigured() const override;

    bool isConnected() const { return m_connected; }
    const std::optional<QString>& activeClubId() const { return m_activeClubId; }

private:
    QCoro::Task<bool> ensureReady();
    QCoro::Task<> subscribeToClub(QString clubId);
    QCoro::Task<> clearClubSubscriptions(bool clearActiveClub = true);
    QCoro::Task<> armPresence();
    QCoro::Task<> releasePresence();
    QCoro::Task<> handleConnectionValue(Json value);
    QCoro::Task<> handleRemoteMutationEvent(Json value);
    void handlePresenceEvent(const QString& deviceId, const Json& value);

    CloudReference clubRef(const QString& below) const;
    // Runs one delivered event as its own task; its failure is logged and the
    // listener goes on.
    void spawn(QCoro::Task<> task, const char* label);
    CloudEventHandler recordHandler(void (FirebaseClubTransport::*handler)(const CloudEvent&));
    void onSessionValue(const CloudEvent& event);
    void onDeviceChild(const CloudEvent& event);
    void onMatchChild(const CloudEvent& event);
    void onEventChild(const CloudEvent& event);
    void onPresenceChild(const CloudEvent& event);

    FirebaseRuntime& m_runtime;
    ClubTransportBinding* m_binding = nullptr; // owned by the caller
    CloudSubscription m_connectionListener;
    CloudSubscription m_sessionListener;
    std::vector<CloudSubscription> m_deviceListeners;
    std::vector<CloudSubscription> m_eventListeners;
    std::vector<CloudSubscription> m_matchListeners;
    std::vector<CloudSubscription> m_presenceListeners;
    std::optional<QString> m_activeClubId;
    std::optional<CloudReference> m_presenceDeviceNode;
    std::optional<CloudReference> m_presenceConnectionNode;
    bool m_connected = false;
};

} // namespace velmora
