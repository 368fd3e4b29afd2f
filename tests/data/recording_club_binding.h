/*
 * Lets a test drive a transport against an in-memory store and then inspect both the resulting
 * state and the order of calls. Every override first logs its own name in `used`; many of the
 * changes also append a text to `calls`. Session, device and match writes land in `state`, which
 * buildSnapshot and the lookup methods read back, so a later read sees an earlier write. The
 * public fields can be preset to steer the answers, and the hooks run test code at the moment a
 * call arrives.
 */
#pragma once
// The store side of a club transport for the transport tests: keeps the
// state the transport writes into it, answers its reads from that state, and
// records every call.
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

#include "data/models/app_snapshot.h"
#include "data/transport/club_transport.h"

namespace velmora::testing {

class RecordingClubBinding : public ClubTransportBinding {
public:
    RecordingClubBinding(QString deviceId, DeviceMode mode) : deviceIdValue(std::move(deviceId)), mode(mode)
    {
        // Matches the default of clubIdValue. The two are separate fields, so a test that changes
        // one must change the other to keep clubId() and the snapshot in agreement.
        state.club.id = QStringLiteral("club-1");
        state.club.name = QStringLiteral("Lakeside Lanes");
    }

    // What the reads answer.
    QString deviceIdValue;
    DeviceMode mode;
    QString clubIdValue = QStringLiteral("club-1");
    std::optional<QString> hostAddress;
    std::optional<int> syncPortValue;
    AppSnapshot state;
    QHash<QString, QString> pairedSecrets;
    std::optional<QString> ownSecret;
    // Three answers are possible: no value, false and true. It starts as false, and
    // rememberHostProof turns it to true.
    std::optional<bool> proofSeen = false;
    Json setupJson = Json{{"setup", true}};
    // Runs inside onReconnect, as the store's republish would.
    std::function<QCoro::Task<>()> reconnectHook;
    // Runs inside buildSnapshot.
    std::function<void()> snapshotHook;
    // Runs inside onClientConnected.
    std::function<void(const QString&)> clientConnectedHook;

    // What the transport did: the changes, as "kind:id" texts in call order
    // ("connection:true", "reconnect", "mutation:<id>", "session:<host id or ->",
    // "device:<id>", "deviceRemove:<id>", "match:<id>", "matchRemove:<id>",
    // "branding", "presentation", "setup"), and the name of every member
    // called, reads included.
    QStringList calls;
    // Mutable because the const reads log themselves here too, through note().
    mutable QStringList used;
    QList<SyncMutation> mutations;
    QList<Json> setups;
    // Goes up on begin and down on end, so it is 0 when the calls balance. Two begins and one end
    // leave 1 here and 1 in batchesEnded.
    int batchDepth = 0;
    int batchesEnded = 0;
    QList<bool> connectionChanges;
    int reconnects = 0;
    QStringList connectedClients;
    QMap<QString, bool> presence;
    int proofsRemembered = 0;

    // Compares whole texts, not prefixes: "device:d1" does not count "deviceRemove:d1".
    int count(const QString& call) const { return int(calls.count(call)); }
    // The calls since the last look, and forgets them.
    QStringList take() { return std::exchange(calls, {}); }
    // The members called that are not among `allowed`.
    QStringList usedOutside(const QStringList& allowed) const
    {
        QStringList out;
        for (const QString& name : QSet<QString>(used.begin(), used.end()))
            if (!allowed.contains(name))
                out.append(name);
        // The set above drops repeated names but has no fixed order; sorting makes the result
        // comparable with a literal list.
        out.sort();
        return out;
    }

    // The comma operator runs note() first and then yields the value, which keeps logging and
    // answer in one expression.
    QString clubId() const override { return note("clubId"), clubIdValue; }
    QString deviceId() const override { return note("deviceId"), deviceIdValue; }
    std::optional<QString> lanHostAddress() const override { return note("lanHostAddress"), hostAddress; }
    std::optional<int> syncPort() const override { return note("syncPort"), syncPortValue; }
    DeviceMode deviceMode() const override { return note("deviceMode"), mode; }
    AppSnapshot buildSnapshot() const override
    {
        note("buildSnapshot");
        // The hook runs before `state` is copied out, so changes it makes to the state are part of
        // the returned snapshot.
        if (snapshotHook)
            snapshotHook();
        return state;
    }
    void beginRemoteBatch() override
    {
        note("beginRemoteBatch");
        ++batchDepth;
    }
    // A QCoro task starts running when it is called, so the counters change during the call itself
    // and not when the result is awaited.
    QCoro::Task<> endRemoteBatch() override
    {
        note("endRemoteBatch");
        --batchDepth;
        ++batchesEnded;
        co_return;
    }
    QCoro::Task<> onConnectionChanged(bool connected) override
    {
        note("onConnectionChanged");
        calls.append(QStringLiteral("connection:") + (connected ? "true" : "false"));
        connectionChanges.append(connected);
        co_return;
    }
    QCoro::Task<> onReconnect() override
    {
        note("onReconnect");
        calls.append(QStringLiteral("reconnect"));
        ++reconnects;
        // The call is logged and counted before the hook is awaited, so whatever the hook causes
        // comes after "reconnect" in `calls`.
        if (reconnectHook)
            co_await reconnectHook();
    }
    QCoro::Task<> applyMutation(SyncMutation m) override
    {
        note("applyMutation");
        calls.append(QStringLiteral("mutation:") + m.id);
        mutations.append(m);
        co_return;
    }
    QCoro::Task<> applySession(ClubSession s) override
    {
        note("applySession");
        // A session without a host is logged as "session:-".
        calls.append(QStringLiteral("session:") + s.hostDeviceId.value_or(QStringLiteral("-")));
        state.session = s;
        co_return;
    }
    QCoro::Task<> applyDeviceUpsert(ClubDevice d) override
    {
        note("applyDeviceUpsert");
        calls.append(QStringLiteral("device:") + d.id);
        state.devices[d.id] = d;
        co_return;
    }
    QCoro::Task<> applyDeviceRemove(QString id) override
    {
        note("applyDeviceRemove");
        calls.append(QStringLiteral("deviceRemove:") + id);
        // The device's own entry stays in the state even though the removal is logged: with
        // deviceIdValue "d1", removing "d1" adds "deviceRemove:d1" and erases nothing.
        if (id != deviceIdValue)
            state.devices.erase(id);
        co_return;
    }
    QCoro::Task<> applyMatchUpsert(LeagueMatch m) override
    {
        note("applyMatchUpsert");
        calls.append(QStringLiteral("match:") + m.id);
        state.matches[m.id] = m;
        co_return;
    }
    QCoro::Task<> applyMatchRemove(QString id) override
    {
        note("applyMatchRemove");
        calls.append(QStringLiteral("matchRemove:") + id);
        // Erasing an unknown id changes nothing, yet the call is still in the log.
        state.matches.erase(id);
        co_return;
    }
    // The settings themselves are dropped; a test can only see that the call came. The
    // presentation settings below are handled the same way.
    QCoro::Task<> applyBranding(ClubBrandingSettings) override
    {
        note("applyBranding");
        calls.append(QStringLiteral("branding"));
        co_return;
    }
    QCoro::Task<> applyPresentationSettings(Json) override
    {
        note("applyPresentationSettings");
        calls.append(QStringLiteral("presentation"));
        co_return;
    }
    void onClientConnected(QString id) override
    {
        note("onClientConnected");
        // Goes to its own list and not to `calls`, so count() and take() do not show it. The same
        // holds for presence, which keeps only the latest value for each id.
        connectedClients.append(id);
        if (clientConnectedHook)
            clientConnectedHook(id);
    }
    void applyPresence(QString id, bool online) override
    {
        note("applyPresence");
        presence[id] = online;
    }
    QCoro::Task<std::optional<QString>> lookupPairedDeviceSecret(QString id) override
    {
        note("lookupPairedDeviceSecret");
        // Checked first because value() would give an empty string for an unknown id, which the
        // caller could not tell from a stored one.
        if (pairedSecrets.contains(id))
            co_return pairedSecrets.value(id);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> currentProvisioningSecret() override
    {
        note("currentProvisioningSecret");
        // A copy: QCoro's co_return moves from a non-const lvalue.
        const std::optional<QString> secret = ownSecret;
        co_return secret;
    }
    Json buildSetupSyncJson() const override { return note("buildSetupSyncJson"), setupJson; }
    QCoro::Task<> applySetup(Json setup) override
    {
        note("applySetup");
        calls.append(QStringLiteral("setup"));
        setups.append(setup);
        co_return;
    }
    std::optional<bool> hostProofSeen() const override { return note("hostProofSeen"), proofSeen; }
    QCoro::Task<> rememberHostProof() override
    {
        note("rememberHostProof");
        ++proofsRemembered;
        proofSeen = true;
        co_return;
    }
    std::optional<LeagueMatch> matchById(const QString& id) const override
    {
        note("matchById");
        const auto it = state.matches.find(id);
        // Hands out a copy, so the caller cannot change the stored match through it; an unknown id
        // gives no value.
        return it == state.matches.end() ? std::nullopt : std::optional<LeagueMatch>(it->second);
    }
    std::optional<ClubDevice> deviceById(const QString& id) const override
    {
        note("deviceById");
        const auto it = state.devices.find(id);
        return it == state.devices.end() ? std::nullopt : std::optional<ClubDevice>(it->second);
    }
    int numberOfLanes() const override
    {
        note("numberOfLanes");
        return state.club.numberOfLanes;
    }
    LaneAssignmentMode laneAssignmentMode() const override
    {
        note("laneAssignmentMode");
        return state.club.laneAssignmentMode;
    }
    std::optional<QString> sessionHostId() const override
    {
        note("sessionHostId");
        // A missing, empty or blank host id all count as no host, and " d1 " is answered as "d1".
        const QString id = state.session.hostDeviceId.value_or(QString()).trimmed();
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    }

private:
    void note(const char* member) const { used.append(QString::fromLatin1(member)); }
};

} // namespace velmora::testing
