// The store's side of the club transport.
#include "state/app_store.h"

#include "state/store_transport_binding.h"

namespace velmora {

ClubTransportBinding& AppStore::buildTransportBinding()
{
    m_presenceByDeviceId.clear();
    if (!m_transportBinding)
        m_transportBinding = std::make_unique<StoreTransportBinding>(*this);
    return *m_transportBinding;
}

QString StoreTransportBinding::clubId() const { return m_store.activeTransportClubId(); }
QString StoreTransportBinding::deviceId() const { return m_store.m_deviceAccess.deviceId; }
std::optional<QString> StoreTransportBinding::lanHostAddress() const { return m_store.m_deviceAccess.lanHostAddress; }
std::optional<int> StoreTransportBinding::syncPort() const { return m_store.m_settings.syncPort; }
DeviceMode StoreTransportBinding::deviceMode() const { return m_store.m_deviceAccess.mode; }
AppSnapshot StoreTransportBinding::buildSnapshot() const { return m_store.buildSnapshot(); }
std::optional<bool> StoreTransportBinding::hostProofSeen() const { return m_store.m_deviceAccess.hostProofSeen; }

std::optional<LeagueMatch> StoreTransportBinding::matchById(const QString& matchId) const
{
    const auto it = m_store.m_matches.find(matchId);
    return it == m_store.m_matches.end() ? std::nullopt : std::optional<LeagueMatch>(it->second);
}

std::optional<ClubDevice> StoreTransportBinding::deviceById(const QString& deviceId) const
{
    const auto it = m_store.m_devices.find(deviceId);
    return it == m_store.m_devices.end() ? std::nullopt : std::optional<ClubDevice>(it->second);
}

LaneAssignmentMode StoreTransportBinding::laneAssignmentMode() const { return m_store.m_club.laneAssignmentMode; }

// Placeholders until remote changes are applied: every change a peer sends
// is dropped and nothing is answered about pairing.
void StoreTransportBinding::beginRemoteBatch() {}
QCoro::Task<> StoreTransportBinding::endRemoteBatch() { co_return; }
QCoro::Task<> StoreTransportBinding::onConnectionChanged(bool) { co_return; }
QCoro::Task<> StoreTransportBinding::onReconnect() { co_return; }
QCoro::Task<> StoreTransportBinding::applyMutation(SyncMutation) { co_return; }
QCoro::Task<> StoreTransportBinding::applySession(ClubSession) { co_return; }
QCoro::Task<> StoreTransportBinding::applyDeviceUpsert(ClubDevice) { co_return; }
QCoro::Task<> StoreTransportBinding::applyDeviceRemove(QString) { co_return; }
QCoro::Task<> StoreTransportBinding::applyMatchUpsert(LeagueMatch) { co_return; }
QCoro::Task<> StoreTransportBinding::applyMatchRemove(QString) { co_return; }
QCoro::Task<> StoreTransportBinding::applyBranding(ClubBrandingSettings) { co_return; }
QCoro::Task<> StoreTransportBinding::applyPresentationSettings(Json) { co_return; }
void StoreTransportBinding::onClientConnected(QString) {}
void StoreTransportBinding::applyPresence(QString, bool) {}
QCoro::Task<std::optional<QString>> StoreTransportBinding::lookupPairedDeviceSecret(QString) { co_return std::nullopt; }
QCoro::Task<std::optional<QString>> StoreTransportBinding::currentProvisioningSecret() { co_return std::nullopt; }
Json StoreTransportBinding::buildSetupSyncJson() const { return Json::object(); }
QCoro::Task<> StoreTransportBinding::applySetup(Json) { co_return; }
QCoro::Task<> StoreTransportBinding::rememberHostProof() { co_return; }

} // namespace velmora
