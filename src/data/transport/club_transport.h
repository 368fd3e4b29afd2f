#pragma once
// The club transport carries the club's shared state between the admin device
// and its scorer tablets. The store drives it through ClubTransport and is
// reached back only through the callbacks of one ClubTransportBinding.
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/branding_models.h"
#include "models/club_models.h"
#include "models/enums.h"
#include "models/json.h"
#include "models/match_models.h"
#include "data/sync/sync_models.h"

namespace velmora {

struct AppSnapshot;

// The 26 callbacks the store gives a transport, in their documented order.
// Synchronous ones answer at once; the others are awaited unless a transport
// says otherwise.
struct ClubTransportBinding {
    std::function<QString()> clubId;
    std::function<QString()> deviceId;
    std::function<std::optional<QString>()> lanHostAddress;
    std::function<std::optional<int>()> syncPort;
    std::function<DeviceMode()> deviceMode;
    std::function<AppSnapshot()> buildSnapshot;
    std::function<void()> beginRemoteBatch;
    std::function<QCoro::Task<>()> endRemoteBatch;
    std::function<QCoro::Task<>(bool connected)> onConnectionChanged;
    std::function<QCoro::Task<>()> onReconnect;
    std::function<QCoro::Task<>(SyncMutation)> applyMutation;
    std::function<QCoro::Task<>(ClubSession)> applySession;
    std::function<QCoro::Task<>(ClubDevice)> applyDeviceUpsert;
    std::function<QCoro::Task<>(QString deviceId)> applyDeviceRemove;
    std::function<QCoro::Task<>(LeagueMatch)> applyMatchUpsert;
    std::function<QCoro::Task<>(QString matchId)> applyMatchRemove;
    std::function<QCoro::Task<>(ClubBrandingSettings)> applyBranding;
    std::function<QCoro::Task<>(Json presentationSettings)> applyPresentationSettings;
    std::function<void(QString deviceId)> onClientConnected;
    std::function<void(QString deviceId, bool online)> applyPresence;
    std::function<QCoro::Task<std::optional<QString>>(QString deviceId)> lookupPairedDeviceSecret;
    std::function<QCoro::Task<std::optional<QString>>()> currentProvisioningSecret;
    std::function<Json()> buildSetupSyncJson;
    std::function<QCoro::Task<>(Json setup)> applySetup;
    std::function<std::optional<bool>()> hostProofSeen;
    std::function<QCoro::Task<>()> rememberHostProof;
};

class ClubTransport {
public:
    virtual ~ClubTransport() = default;

    virtual QCoro::Task<> initialize(ClubTransportBinding binding) = 0;
    virtual QCoro::Task<> restart(ClubTransportBinding binding) = 0;
    virtual QCoro::Task<> close() = 0;
    virtual QCoro::Task<> publishDevice(ClubDevice device) = 0;
    virtual QCoro::Task<> publishMutation(SyncMutation mutation) = 0;
    virtual QCoro::Task<> republishOwnedState(AppSnapshot snapshot) = 0;
    virtual std::optional<QString> connectedHostAddress() const = 0;
    virtual bool isConfigured() const = 0;
};

// The transport of a test run: completes everything at once, never calls
// the binding, and is not configured.
class NoopClubTransport : public ClubTransport {
public:
    QCoro::Task<> initialize(ClubTransportBinding binding) override;
    QCoro::Task<> restart(ClubTransportBinding binding) override;
    QCoro::Task<> close() override;
    QCoro::Task<> publishDevice(ClubDevice device) override;
    QCoro::Task<> publishMutation(SyncMutation mutation) override;
    QCoro::Task<> republishOwnedState(AppSnapshot snapshot) override;
    std::optional<QString> connectedHostAddress() const override { return std::nullopt; }
    bool isConfigured() const override { return false; }
};

} // namespace velmora
