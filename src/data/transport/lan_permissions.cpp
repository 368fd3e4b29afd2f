#include "data/transport/lan_permissions.h"

#include "data/sync/device_fields.h"
#include "data/sync/lane_access.h"
#include "data/sync/match_refusals.h"
#include "data/sync/match_write_access.h"
#include "data/sync/sync_change_kinds.h"
#include "data/transport/club_transport.h"
#include "data/transport/lan_framing.h"
#include "models/record_support.h"
#include "utils/match_merge.h"

namespace velmora {

namespace {

const QString ownDeviceOnly = QStringLiteral("a tablet may only update its own device record");
const QString carryOwnDevice = QStringLiteral("a device change must carry the sender's own device record");
const QString carryNamedMatch = QStringLiteral("a match change must carry the match it names");
const QString adminRemovesDevices = QStringLiteral("only the admin device removes devices");

// The sender's lane access as the host holds it: the lanes of the host's
// record of the device (a device it does not know has none), read against
// the club by the same rule the sender's own store applies to itself. A
// device on a link to the host is a scorer tablet, whatever mode it has
// declared for itself.
struct SenderLanes {
    BowlingClub club;
    DeviceAccessConfig access;
    QList<int> lanes;

    SenderLanes(const ClubTransportBinding& host, const QString& deviceId)
    {
        club.numberOfLanes = host.numberOfLanes();
        club.laneAssignmentMode = host.laneAssignmentMode();
        if (const std::optional<ClubDevice> device = host.deviceById(deviceId)) {
            access = lanes::deviceLaneScope(club, *device);
        } else {
            access.deviceId = deviceId;
            access.assignedLanePairs.clear();
            access.assignedLanes.clear();
        }
        access.mode = DeviceMode::scorekeeper;
        lanes = lanes::accessibleLanes(club, access);
    }
    bool mayScorePair(int pair) const { return lanes::canAccessLanePair(access, pair); }
    bool mayWritePart(const LeagueMatch& match, const QString& key) const
    {
        return match_writes::canWriteMatchPart(club, access, lanes, match, key);
    }
};

MatchPartRevision revisionOf(const LeagueMatch* match, const QString& key)
{
    if (!match)
        return {};
    const auto it = match->syncRevisions.find(key);
    return it == match->syncRevisions.end() ? MatchPartRevision{} : it->second;
}

// The first part of a single-lane scorecard that the arriving copy changes
// although it lies on another tablet's lane. Lanes are read from the host's
// copy, never from the sender's. A part counts as unchanged when it is the
// host's part with the host's stamp, or when the host's stamp is newer and
// the store's merge will therefore keep the host's part.
std::optional<QString> foreignPartChange(const LeagueMatch& arriving, const LeagueMatch* stored,
                                         const SenderLanes& sender)
{
    if (!stored) {
        // A new match: nothing of another lane to overwrite, but a stamp on
        // another lane's part is still not the sender's to make.
        for (const auto& [key, revision] : arriving.syncRevisions)
            if (!sender.mayWritePart(arriving, key) && revision.isNewerThan(MatchPartRevision{}))
                return key;
        return std::nullopt;
    }
    const MatchPartTexts arrivingParts = matchPartsJson(arriving);
    const MatchPartTexts heldParts = matchPartsJson(*stored);
    const bool merges = arriving.scorecardModeAtStart == ScorecardMode::single
                        && stored->scorecardModeAtStart == ScorecardMode::single && !arriving.syncRevisions.empty()
                        && !stored->syncRevisions.empty();
    const auto changes = [&](const QString& key) {
        if (sender.mayWritePart(*stored, key))
            return false;
        const auto a = arrivingParts.find(key);
        const auto h = heldParts.find(key);
        const bool inArriving = a != arrivingParts.end();
        const bool inHeld = h != heldParts.end();
        const MatchPartRevision arrivingStamp = revisionOf(&arriving, key);
        const MatchPartRevision heldStamp = revisionOf(stored, key);
        if (inArriving == inHeld && (!inArriving || a->second == h->second) && arrivingStamp == heldStamp)
            return false;
        return !(merges && inArriving && inHeld && heldStamp.isNewerThan(arrivingStamp));
    };
    for (const auto& [key, text] : arrivingParts)
        if (changes(key))
            return key;
    for (const auto& [key, text] : heldParts)
        if (changes(key))
            return key;
    for (const auto& [key, revision] : arriving.syncRevisions)
        if (changes(key))
            return key;
    return std::nullopt;
}

} // namespace

ClubDevice lanTabletReport(ClubDevice reported, const std::optional<ClubDevice>& held)
{
    if (held)
        device_fields::takeFields(reported, *held, device_fields::Owner::admin);
    return reported;
}

std::optional<QString> lanClientMatchDeleteDenial(const QString& matchId, const QString& deviceId,
                                                  const ClubTransportBinding& host)
{
    const std::optional<LeagueMatch> match = host.matchById(matchId);
    if (!match)
        return std::nullopt;
    // The tablet's own store asks the same before it deletes.
    if (!match_writes::ownershipAllowsDelete(*match, host.sessionHostId(), deviceId))
        return match_refusals::ownerText(matchId);
    if (!SenderLanes(host, deviceId).mayScorePair(match->lanePair))
        return match_refusals::lanesText(matchId);
    return std::nullopt;
}

std::optional<QString> lanClientMatchWriteDenial(const LeagueMatch& match, const QString& deviceId,
                                                 const ClubTransportBinding& host)
{
    const std::optional<LeagueMatch> storedCopy = host.matchById(match.id);
    const LeagueMatch* stored = storedCopy ? &*storedCopy : nullptr;
    const bool arrivingSingle = match.scorecardModeAtStart == ScorecardMode::single;
    const bool storedSingle = stored && stored->scorecardModeAtStart == ScorecardMode::single;
    // The rule the tablet's own store applies before it writes, so that no
    // write is taken on one side and refused on the other.
    const std::optional<ClubDevice> sender = host.deviceById(deviceId);
    const DeviceMode senderMode = sender ? sender->mode : DeviceMode::scorekeeper;
    if (!match_writes::peerMayWrite(stored, match, host.sessionHostId(), deviceId, senderMode))
        return match_refusals::ownerText(match.id);
    const SenderLanes scope(host, deviceId);
    const QString offLane = match_refusals::lanesText(match.id);
    if (!scope.mayScorePair(match.lanePair))
        return offLane;
    if (stored && !scope.mayScorePair(stored->lanePair))
        return offLane;
    if ((arrivingSingle || storedSingle) && scope.club.laneAssignmentMode == LaneAssignmentMode::singleLane)
        if (const auto key = foreignPartChange(match, stored, scope))
            return match_refusals::lanesText(match.id, *key);
    return std::nullopt;
}

std::optional<QString> lanClientMessageDenial(const QString& type, const Json& envelope, const QString& deviceId,
                                              const ClubTransportBinding& host,
                                              std::optional<LeagueMatch>* carriedMatch)
{
    if (deviceId.isEmpty())
        return QStringLiteral("sender has no proven device id");
    if (type == QLatin1String("device")) {
        const Json* device = envelopeObject(envelope, "device");
        const QString id = device ? trimText(envelopeText(*device, "id")) : QString();
        return id == deviceId ? std::nullopt : std::optional<QString>(ownDeviceOnly);
    }
    if (type == QLatin1String("device_remove"))
        return adminRemovesDevices;
    if (type == QLatin1String("session") || type == QLatin1String("snapshot") || type == QLatin1String("setup")
        || type == QLatin1String("hello_ack"))
        return QStringLiteral("only the admin device sends \"") + type + QLatin1Char('"');
    if (type == QLatin1String("match_remove"))
        return lanClientMatchDeleteDenial(trimText(envelopeText(envelope, "matchId")), deviceId, host);
    if (type == QLatin1String("match")) {
        const Json* match = envelopeObject(envelope, "match");
        if (!match)
            return std::nullopt;
        return lanClientMatchWriteDenial(LeagueMatch::fromJson(*match), deviceId, host);
    }
    if (type != QLatin1String("mutation"))
        return std::nullopt;

    const Json* mutation = envelopeObject(envelope, "mutation");
    if (!mutation)
        return std::nullopt;
    const QString scope = envelopeText(*mutation, "scope");
    const QString action = envelopeText(*mutation, "action");
    const QString entity = trimText(envelopeText(*mutation, "entityId"));
    const std::optional<ChangeKind> kind = changeKindOf(scope, action);
    if (!kind)
        return std::nullopt; // a scope nobody acts on
    const Json* payload = envelopeObject(*mutation, "payload");
    switch (kind->tabletRule) {
    case ChangeTabletRule::adminOnly:
        if (kind->derives == ChangeDerivation::deviceRemove)
            return adminRemovesDevices;
        return QStringLiteral("scope \"") + scope + QStringLiteral("\" is admin-only");
    case ChangeTabletRule::ownDeviceRecord: {
        if (entity != deviceId)
            return ownDeviceOnly;
        // The record applied is the payload's, so its id must match as well.
        const Json* device = payload ? envelopeObject(*payload, "device") : nullptr;
        if (!device)
            return carryOwnDevice;
        if (trimText(envelopeText(*device, "id")) != deviceId)
            return ownDeviceOnly;
        return std::nullopt;
    }
    case ChangeTabletRule::matchDelete: return lanClientMatchDeleteDenial(entity, deviceId, host);
    case ChangeTabletRule::matchWrite: {
        // What the host applies and relays is the carried match: it must be
        // the one the change names.
        const Json* match = payload ? envelopeObject(*payload, "match") : nullptr;
        if (!match || entity.isEmpty())
            return carryNamedMatch;
        LeagueMatch carried = LeagueMatch::fromJson(*match);
        if (carried.id != entity)
            return carryNamedMatch;
        std::optional<QString> denial = lanClientMatchWriteDenial(carried, deviceId, host);
        if (!denial && carriedMatch)
            *carriedMatch = std::move(carried);
        return denial;
    }
    }
    return std::nullopt;
}

} // namespace velmora
