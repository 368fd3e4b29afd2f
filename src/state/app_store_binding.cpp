// The store's side of the club transport.
#include "state/app_store.h"

namespace velmora {

// Placeholder until remote changes are applied: the binding answers what the
// transport reads about this device and drops every change it brings.
ClubTransportBinding AppStore::buildTransportBinding()
{
    m_presenceByDeviceId.clear();
    ClubTransportBinding b;
    b.clubId = [this]() { return activeTransportClubId(); };
    b.deviceId = [this]() { return m_deviceAccess.deviceId; };
    b.lanHostAddress = [this]() { return m_deviceAccess.lanHostAddress; };
    b.syncPort = [this]() { return std::optional<int>(m_settings.syncPort); };
    b.deviceMode = [this]() { return m_deviceAccess.mode; };
    b.buildSnapshot = [this]() { return buildSnapshot(); };
    b.beginRemoteBatch = []() {};
    b.endRemoteBatch = []() -> QCoro::Task<> { co_return; };
    b.onConnectionChanged = [](bool) -> QCoro::Task<> { co_return; };
    b.onReconnect = []() -> QCoro::Task<> { co_return; };
    b.applyMutation = [](SyncMutation) -> QCoro::Task<> { co_return; };
    b.applySession = [](ClubSession) -> QCoro::Task<> { co_return; };
    b.applyDeviceUpsert = [](ClubDevice) -> QCoro::Task<> { co_return; };
    b.applyDeviceRemove = [](QString) -> QCoro::Task<> { co_return; };
    b.applyMatchUpsert = [](LeagueMatch) -> QCoro::Task<> { co_return; };
    b.applyMatchRemove = [](QString) -> QCoro::Task<> { co_return; };
    b.applyBranding = [](ClubBrandingSettings) -> QCoro::Task<> { co_return; };
    b.applyPresentationSettings = [](Json) -> QCoro::Task<> { co_return; };
    b.onClientConnected = [](QString) {};
    b.applyPresence = [](QString, bool) {};
    b.lookupPairedDeviceSecret = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    b.currentProvisioningSecret = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    b.buildSetupSyncJson = []() { return Json::object(); };
    b.applySetup = [](Json) -> QCoro::Task<> { co_return; };
    b.hostProofSeen = [this]() { return std::optional<bool>(m_deviceAccess.hostProofSeen); };
    b.rememberHostProof = []() -> QCoro::Task<> { co_return; };
    return b;
}

} // namespace velmora
