#pragma once
// The club transport carries the club's shared state between the admin device
// and its scorer tablets. The store drives it through ClubTransport and is
// reached back only through the callbacks of one ClubTransportBinding.
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/sync/sync_models.h"
#include "models/branding_models.h"
#include "models/club_models.h"
#include "models/enums.h"
#include "models/json.h"
#include "models/match_models.h"

namespace velmora {

struct AppSnapshot;

// What a transport reads from and writes into the store: the 26 members the
// store implements, in their documented order, and the narrow reads the
// host's write checks make. Synchronous members answer at once; the others
// are awaited unless a transport says otherwise. Reads give the store's state
// at the moment of the call.
class ClubTransportBinding {
public:
    virtual ~ClubTransportBinding() = default;

    virtual QString clubId() const = 0;
    virtual QString deviceId() const = 0;
    virtual std::optional<QString> lanHostAddress() const = 0;
    virtual std::optional<int> syncPort() const = 0;
    virtual DeviceMode deviceMode() const = 0;
    virtual AppSnapshot buildSnapshot() const = 0;
    virtual void beginRemoteBatch() = 0;
    virtual QCoro::Task<> endRemoteBatch() = 0;
    virtual QCoro::Task<> onConnectionChanged(bool connected) = 0;
    virtual QCoro::Task<> onReconnect() = 0;
    virtual QCoro::Task<> applyMutation(SyncMutation mutation) = 0;
    virtual QCoro::Task<> applySession(ClubSession session) = 0;
    virtual QCoro::Task<> applyDeviceUpsert(ClubDevice device) = 0;
    virtual QCoro::Task<> applyDeviceRemove(QString deviceId) = 0;
    virtual QCoro::Task<> applyMatchUpsert(LeagueMatch match) = 0;
    virtual QCoro::Task<> applyMatchRemove(QString matchId) = 0;
    virtual QCoro::Task<> applyBranding(ClubBrandingSettings branding) = 0;
    virtual QCoro::Task<> applyPresentationSettings(Json presentationSettings) = 0;
    virtual void onClientConnected(QString deviceId) = 0;
    virtual void applyPresence(QString deviceId, bool online) = 0;
    virtual QCoro::Task<std::optional<QString>> lookupPairedDeviceSecret(QString deviceId) = 0;
    virtual QCoro::Task<std::optional<QString>> currentProvisioningSecret() = 0;
    virtual Json buildSetupSyncJson() const = 0;
    virtual QCoro::Task<> applySetup(Json setup) = 0;
    virtual std::optional<bool> hostProofSeen() const = 0;
    virtual QCoro::Task<> rememberHostProof() = 0;

    // Narrow reads for the host's checks of what a tablet sends, so that a
    // check does not copy the whole club: the stored match or device with
    // that id, the club's number of lanes and lane assignment mode, and the
    // session host's id (trimmed, none when blank).
    virtual std::optional<LeagueMatch> matchById(const QString& matchId) const = 0;
    virtual std::optional<ClubDevice> deviceById(const QString& deviceId) const = 0;
    virtual int numberOfLanes() const = 0;
    virtual LaneAssignmentMode laneAssignmentMode() const = 0;
    virtual std::optional<QString> sessionHostId() const = 0;
    // Matches with a change of this device that has not gone out yet (also
    // one kept in the outbox across a restart): a peer has not agreed on them.
    virtual QSet<QString> matchesWithUnsentChanges() const { return {}; }
    // The host refused this device's write of a match and answered with its
    // own copy, or with none when it holds no such match. Unlike a peer's
    // copy it is taken whole: the refused parts must not be merged back in
    // and sent again. A binding without merging takes it as any other copy.
    virtual QCoro::Task<> applyMatchRefusal(QString matchId, std::optional<LeagueMatch> held, QString reason)
    {
        Q_UNUSED(reason);
        if (held)
            return applyMatchUpsert(std::move(*held));
        return applyMatchRemove(std::move(matchId));
    }
    // The club record as the host holds it: a scorer tablet's lanes are read
    // against its number of lanes. A binding that keeps no club takes none.
    virtual QCoro::Task<> applyClub(BowlingClub club)
    {
        Q_UNUSED(club);
        co_return;
    }
};

// The store drives a transport through these operations. `initialize` and
// `restart` take the binding by reference: the caller owns it and keeps it
// alive until the transport is destroyed (a restart may hand over the same
// object again). The transport keeps the binding it was last given, also
// after `close`.
class ClubTransport {
public:
    virtual ~ClubTransport() = default;

    virtual QCoro::Task<> initialize(ClubTransportBinding& binding) = 0;
    virtual QCoro::Task<> restart(ClubTransportBinding& binding) = 0;
    virtual QCoro::Task<> close() = 0;
    virtual QCoro::Task<> publishDevice(ClubDevice device) = 0;
    virtual QCoro::Task<> publishMutation(SyncMutation mutation) = 0;
    virtual QCoro::Task<> republishOwnedState(AppSnapshot snapshot) = 0;
    virtual std::optional<QString> connectedHostAddress() const = 0;
    virtual bool isConfigured() const = 0;
    // Whether a change published now can leave this device. A client
    // without a link to its host says no: its changes wait, in order, for
    // the link instead of being lost.
    virtual bool canSendChanges() const { return true; }
    // Ends at once every link of a device that is no longer of the club. A
    // transport without links of its own to each device has none to end.
    virtual void disconnectDevice(const QString& deviceId) { Q_UNUSED(deviceId); }
};

// The transport of a test run: completes everything at once, never calls
// the binding, and is not configured.
class NoopClubTransport : public ClubTransport {
public:
    QCoro::Task<> initialize(ClubTransportBinding& binding) override;
    QCoro::Task<> restart(ClubTransportBinding& binding) override;
    QCoro::Task<> close() override;
    QCoro::Task<> publishDevice(ClubDevice device) override;
    QCoro::Task<> publishMutation(SyncMutation mutation) override;
    QCoro::Task<> republishOwnedState(AppSnapshot snapshot) override;
    std::optional<QString> connectedHostAddress() const override { return std::nullopt; }
    bool isConfigured() const override { return false; }
};

} // namespace velmora
