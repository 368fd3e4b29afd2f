#pragma once
// The store's side of the club transport: one object for the store's whole
// life, whose reads answer from the store at the moment they are called.
// A transport may call it while it closes after the store is gone: it then
// applies nothing and answers empty values.
#include <QPointer>

#include "data/transport/club_transport.h"

namespace velmora {

class AppStore;

class StoreTransportBinding : public ClubTransportBinding {
public:
    explicit StoreTransportBinding(AppStore& store);

    QString clubId() const override;
    QString deviceId() const override;
    std::optional<QString> lanHostAddress() const override;
    std::optional<int> syncPort() const override;
    DeviceMode deviceMode() const override;
    AppSnapshot buildSnapshot() const override;
    void beginRemoteBatch() override;
    QCoro::Task<> endRemoteBatch() override;
    QCoro::Task<> onConnectionChanged(bool connected) override;
    QCoro::Task<> onReconnect() override;
    QCoro::Task<> applyMutation(SyncMutation mutation) override;
    QCoro::Task<> applySession(ClubSession session) override;
    QCoro::Task<> applyDeviceUpsert(ClubDevice device) override;
    QCoro::Task<> applyDeviceRemove(QString deviceId) override;
    QCoro::Task<> applyMatchUpsert(LeagueMatch match) override;
    QCoro::Task<> applyMatchRemove(QString matchId) override;
    QCoro::Task<> applyBranding(ClubBrandingSettings branding) override;
    QCoro::Task<> applyPresentationSettings(Json presentationSettings) override;
    void onClientConnected(QString deviceId) override;
    void applyPresence(QString deviceId, bool online) override;
    QCoro::Task<std::optional<QString>> lookupPairedDeviceSecret(QString deviceId) override;
    QCoro::Task<std::optional<QString>> currentProvisioningSecret() override;
    Json buildSetupSyncJson() const override;
    QCoro::Task<> applySetup(Json setup) override;
    std::optional<bool> hostProofSeen() const override;
    QCoro::Task<> rememberHostProof() override;
    std::optional<LeagueMatch> matchById(const QString& matchId) const override;
    QSet<QString> matchesWithUnsentChanges() const override;
    QCoro::Task<> applyMatchRefusal(QString matchId, std::optional<LeagueMatch> held, QString reason) override;
    QCoro::Task<> applyClub(BowlingClub club) override;
    std::optional<ClubDevice> deviceById(const QString& deviceId) const override;
    int numberOfLanes() const override;
    LaneAssignmentMode laneAssignmentMode() const override;
    std::optional<QString> sessionHostId() const override;

private:
    QPointer<AppStore> m_store;
};

} // namespace velmora
