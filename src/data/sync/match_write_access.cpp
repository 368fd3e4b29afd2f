/*
 * Decides who may write, claim or delete a match and which records a peer may publish again.
 * Ownership is judged from the match's trimmed owner id, the asking device and the session host's
 * id. peerMayWrite applies the rule of ownershipWrite to a copy arriving from another device and
 * adds checks on the owner that copy names. canWriteMatchPart is a separate test by lane, for
 * scorer tablets in single-lane clubs.
 */
#include "data/sync/match_write_access.h"

#include "data/sync/lane_access.h"
#include "models/record_support.h"
#include "utils/match_part_keys.h"

namespace velmora::match_writes {

std::optional<QString> ownerOf(const LeagueMatch& match)
{
    if (!match.ownerDeviceId)
        return std::nullopt;
    const QString owner = trimText(*match.ownerDeviceId);
    if (owner.isEmpty())
        return std::nullopt;
    return owner;
}

namespace {

bool isSessionHost(const std::optional<QString>& sessionHostId, const QString& deviceId)
{
    return sessionHostId && !trimText(deviceId).isEmpty() && deviceId == *sessionHostId;
}

} // namespace

OwnershipWrite ownershipWrite(const LeagueMatch& match, const std::optional<QString>& sessionHostId,
                              const QString& deviceId)
{
    if (!sessionHostId || match.scorecardModeAtStart == ScorecardMode::single)
        return OwnershipWrite::write;
    const std::optional<QString> owner = ownerOf(match);
    if (owner && *owner == deviceId)
        return OwnershipWrite::write;
    if (!owner)
        return OwnershipWrite::claim;
    // By now another device owns the match: the session host may still claim it, and any other
    // device is refused.
    return isSessionHost(sessionHostId, deviceId) ? OwnershipWrite::claim : OwnershipWrite::refused;
}

bool ownershipAllowsDelete(const LeagueMatch& match, const std::optional<QString>& sessionHostId,
                           const QString& deviceId)
{
    if (!sessionHostId)
        return true;
    const std::optional<QString> owner = ownerOf(match);
    return !owner || *owner == deviceId || isSessionHost(sessionHostId, deviceId);
}

bool mayTakeOver(const std::optional<QString>& sessionHostId, const QString& deviceId, DeviceMode mode)
{
    return mode == DeviceMode::scorekeeper || isSessionHost(sessionHostId, deviceId);
}

bool peerMayWrite(const LeagueMatch* held, const LeagueMatch& arriving, const std::optional<QString>& sessionHostId,
                  const QString& senderId, DeviceMode senderMode)
{
    // Single-lane scorecards are never owner-locked; a copy that turns one
    // into a pair scorecard is judged as a pair scorecard.
    const LeagueMatch& basis = held ? *held : arriving;
    if (basis.scorecardModeAtStart == ScorecardMode::single && arriving.scorecardModeAtStart == ScorecardMode::single)
        return true;
    const std::optional<QString> named = ownerOf(arriving);
    // A sender may name a third device as owner only if the held copy already names that same
    // device, so it cannot hand the match to someone new.
    if (named && *named != senderId && (!held || ownerOf(*held) != named))
        return false;
    if (!sessionHostId)
        return true;
    // ownershipWrite lets single scorecards through, so without this mark a held single scorecard
    // arriving as a pair one would skip the owner check.
    LeagueMatch asPair = basis;
    asPair.scorecardModeAtStart = ScorecardMode::pair;
    if (ownershipWrite(asPair, sessionHostId, senderId) != OwnershipWrite::refused)
        return true;
    // Taking a match over from its owner names the sender as the new owner.
    return mayTakeOver(sessionHostId, senderId, senderMode) && named == senderId;
}

bool republishCarriesDevice(const ClubDevice& device, const QString& senderId)
{
    const QString sender = trimText(senderId);
    return !sender.isEmpty() && trimText(device.id) == sender;
}

bool republishCarriesMatch(const LeagueMatch& match, const QString& senderId, const LeagueMatch* held)
{
    if (match.scorecardModeAtStart == ScorecardMode::single)
        return true;
    const QString sender = trimText(senderId);
    if (sender.isEmpty() || ownerOf(match) != sender)
        return false;
    // A held copy must name the sender too; one without an owner also keeps the match from being
    // carried.
    return !held || ownerOf(*held) == sender;
}

namespace {

bool teamOnLanes(const LeagueMatch& match, const MatchGame& game, const QString& teamId, const QList<int>& lanes)
{
    return lanes.contains(lanes::laneNumberForTeam(match, game, teamId));
}

} // namespace

bool canWriteMatchPart(const BowlingClub& club, const DeviceAccessConfig& access, const QList<int>& accessibleLanes,
                       const LeagueMatch& match, const QString& partKey)
{
    if (access.mode != DeviceMode::scorekeeper || club.laneAssignmentMode != LaneAssignmentMode::singleLane)
        return true;
    const std::optional<match_parts::PartKey> part = match_parts::parsePartKey(partKey);
    // A key that names no part changes nothing.
    if (!part || part->kind == match_parts::PartKind::match)
        return true;

    if (part->kind == match_parts::PartKind::lineup) {
        if (match.gameSets.isEmpty())
            return true;
        // A lineup is not tied to one game, so a single game with the team on the tablet's lanes
        // is enough.
        for (const MatchGame& game : match.gameSets)
            if (teamOnLanes(match, game, part->teamId, accessibleLanes))
                return true;
        return false;
    }

    // The index counts from 0: with 3 games, index 3 names a game the match does not have, so
    // there is no lane to judge by.
    if (part->game >= match.gameSets.size())
        return true;
    const MatchGame& game = match.gameSets[part->game];
    bool ownLaneBowls = false;
    for (const TeamGameScore& score : game.teamScores)
        ownLaneBowls = ownLaneBowls || teamOnLanes(match, game, score.teamId, accessibleLanes);
    // Lanes separate the teams only within a game that has a team on this tablet's lanes; if it
    // has none, the write passes this test.
    if (!ownLaneBowls)
        return true;
    return teamOnLanes(match, game, part->teamId, accessibleLanes);
}

} // namespace velmora::match_writes
