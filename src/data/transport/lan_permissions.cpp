#include "data/transport/lan_permissions.h"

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

QString trimmedOwner(const std::optional<QString>& owner) { return owner ? trimText(*owner) : QString(); }

QList<int> pairLanes(int lanePair) { return {2 * lanePair - 1, 2 * lanePair}; }

bool anyAccessible(const QList<int>& lanes, const QList<int>& accessible)
{
    for (int lane : lanes)
        if (accessible.contains(lane))
            return true;
    return false;
}

const TeamGameScore* teamScore(const LeagueMatch& match, int game, const QString& teamId)
{
    if (game < 0 || game >= match.gameSets.size())
        return nullptr;
    for (const TeamGameScore& score : match.gameSets.at(game).teamScores)
        if (score.teamId == teamId)
            return &score;
    return nullptr;
}

int laneNumberForTeam(const LeagueMatch& match, int game, const QString& teamId)
{
    const TeamGameScore* score = teamScore(match, game, teamId);
    if (score && !score->frames.isEmpty())
        return score->frames.first().laneSide == LaneSide::odd ? 2 * match.lanePair - 1 : 2 * match.lanePair;
    return teamId == match.team1Id ? 2 * match.lanePair - 1 : 2 * match.lanePair;
}

MatchPartRevision revisionOf(const LeagueMatch* match, const QString& key)
{
    if (!match)
        return {};
    const auto it = match->syncRevisions.find(key);
    return it == match->syncRevisions.end() ? MatchPartRevision{} : it->second;
}

// Whether the part of a single-lane scorecard lies on the tablet's lanes.
bool mayWritePart(const LeagueMatch& match, const QString& key, const QList<int>& accessible)
{
    if (key.startsWith(QLatin1String("lineup:"))) {
        const QString teamId = key.mid(7);
        if (match.gameSets.isEmpty())
            return true;
        for (int g = 0; g < match.gameSets.size(); ++g)
            if (accessible.contains(laneNumberForTeam(match, g, teamId)))
                return true;
        return false;
    }
    if (key.startsWith(QLatin1String("game"))) {
        const int colon = key.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int g = colon > 4 ? key.mid(4, colon - 4).toInt(&ok) : -1;
        if (!ok || g < 0 || g >= match.gameSets.size())
            return true;
        const QString teamId = key.mid(colon + 1);
        bool anyOnOwnLane = false;
        for (const TeamGameScore& score : match.gameSets.at(g).teamScores)
            anyOnOwnLane = anyOnOwnLane || accessible.contains(laneNumberForTeam(match, g, score.teamId));
        if (!anyOnOwnLane)
            return true;
        return accessible.contains(laneNumberForTeam(match, g, teamId));
    }
    return true;
}

// The first part of a single-lane scorecard that the arriving copy changes
// although it lies on another tablet's lane. Lanes are read from the host's
// copy, never from the sender's. A part counts as unchanged when it is the
// host's part with the host's stamp, or when the host's stamp is newer and
// the store's merge will therefore keep the host's part.
std::optional<QString> foreignPartChange(const LeagueMatch& arriving, const LeagueMatch* stored,
                                         const QList<int>& accessible)
{
    if (!stored) {
        // A new match: nothing of another lane to overwrite, but a stamp on
        // another lane's part is still not the sender's to make.
        for (const auto& [key, revision] : arriving.syncRevisions)
            if (!mayWritePart(arriving, key, accessible) && revision.isNewerThan(MatchPartRevision{}))
                return key;
        return std::nullopt;
    }
    const MatchPartTexts arrivingParts = matchPartsJson(arriving);
    const MatchPartTexts heldParts = matchPartsJson(*stored);
    const bool merges = arriving.scorecardModeAtStart == ScorecardMode::single
                        && stored->scorecardModeAtStart == ScorecardMode::single && !arriving.syncRevisions.empty()
                        && !stored->syncRevisions.empty();
    const auto changes = [&](const QString& key) {
        if (mayWritePart(*stored, key, accessible))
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

QList<int> lanAccessibleLanes(const ClubTransportBinding& host, const QString& deviceId)
{
    const std::optional<ClubDevice> device = host.deviceById(deviceId);
    if (!device)
        return {};
    if (host.laneAssignmentMode() == LaneAssignmentMode::singleLane)
        return device->assignedLanes;
    QList<int> lanes;
    for (int pair : device->assignedLanePairs)
        lanes += pairLanes(pair);
    return lanes;
}

std::optional<QString> lanClientMatchDeleteDenial(const QString& matchId, const QString& deviceId,
                                                  const ClubTransportBinding& host)
{
    const std::optional<LeagueMatch> match = host.matchById(matchId);
    if (!match)
        return std::nullopt;
    const QString owner = trimmedOwner(match->ownerDeviceId);
    if (!owner.isEmpty() && owner != deviceId)
        return QStringLiteral("match ") + matchId + QStringLiteral(" is owned by another device");
    if (!anyAccessible(pairLanes(match->lanePair), lanAccessibleLanes(host, deviceId)))
        return QStringLiteral("match ") + matchId + QStringLiteral(" is on a lane this tablet is not assigned to");
    return std::nullopt;
}

std::optional<QString> lanClientMatchWriteDenial(const LeagueMatch& match, const QString& deviceId,
                                                 const ClubTransportBinding& host)
{
    const std::optional<LeagueMatch> storedCopy = host.matchById(match.id);
    const LeagueMatch* stored = storedCopy ? &*storedCopy : nullptr;
    const bool arrivingSingle = match.scorecardModeAtStart == ScorecardMode::single;
    const bool storedSingle = stored && stored->scorecardModeAtStart == ScorecardMode::single;
    const QString ownedByOther = QStringLiteral("match ") + match.id + QStringLiteral(" is owned by another device");
    // A pair scorecard has an owner (when the club has a session host) who
    // alone may write it; its parts then merge like a single-lane one's.
    if (!arrivingSingle || (stored && !storedSingle)) {
        const QString owner = trimmedOwner(match.ownerDeviceId);
        if (!owner.isEmpty() && owner != deviceId)
            return ownedByOther;
        const QString storedOwner = stored ? trimmedOwner(stored->ownerDeviceId) : QString();
        if (owner.isEmpty() && !storedOwner.isEmpty() && storedOwner != deviceId)
            return ownedByOther;
    }
    const QList<int> accessible = lanAccessibleLanes(host, deviceId);
    const QString offLane =
        QStringLiteral("match ") + match.id + QStringLiteral(" is on a lane this tablet is not assigned to");
    if (!anyAccessible(pairLanes(match.lanePair), accessible))
        return offLane;
    if (stored && !anyAccessible(pairLanes(stored->lanePair), accessible))
        return offLane;
    if ((arrivingSingle || storedSingle) && host.laneAssignmentMode() == LaneAssignmentMode::singleLane)
        if (const auto key = foreignPartChange(match, stored, accessible))
            return QStringLiteral("match ") + match.id + QStringLiteral(" part ") + *key
                   + QStringLiteral(" is on a lane this tablet is not assigned to");
    return std::nullopt;
}

std::optional<QString> lanClientMessageDenial(const QString& type, const Json& envelope, const QString& deviceId,
                                              const ClubTransportBinding& host, std::optional<LeagueMatch>* carriedMatch)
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
    case ChangeTabletRule::matchDelete:
        return lanClientMatchDeleteDenial(entity, deviceId, host);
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
