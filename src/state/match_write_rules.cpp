#include "state/match_write_rules.h"

#include <QRegularExpression>

#include "state/lane_access.h"

namespace velmora::match_writes {

namespace {

const QString kMatchPart = QStringLiteral("match");
const QString kLineupPrefix = QStringLiteral("lineup:");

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
    if (partKey == kMatchPart)
        return true;

    if (partKey.startsWith(kLineupPrefix)) {
        const QString teamId = partKey.mid(kLineupPrefix.size());
        if (match.gameSets.isEmpty())
            return true;
        for (const MatchGame& game : match.gameSets)
            if (teamOnLanes(match, game, teamId, accessibleLanes))
                return true;
        return false;
    }

    static const QRegularExpression gameKey(QStringLiteral("^game(\\d+):(.+)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch parts = gameKey.match(partKey);
    if (!parts.hasMatch())
        return true;
    bool ok = false;
    const qlonglong index = parts.captured(1).toLongLong(&ok);
    // Digits too many for a number name no game either.
    if (!ok || index >= match.gameSets.size())
        return true;
    const MatchGame& game = match.gameSets[qsizetype(index)];
    const QString teamId = parts.captured(2);
    bool ownLaneBowls = false;
    for (const TeamGameScore& score : game.teamScores)
        ownLaneBowls = ownLaneBowls || teamOnLanes(match, game, score.teamId, accessibleLanes);
    if (!ownLaneBowls)
        return true;
    return teamOnLanes(match, game, teamId, accessibleLanes);
}

MatchWriteAccess matchWriteAccess(const LeagueMatch& match, bool canAccessLanePair,
                                  const std::optional<QString>& sessionHostId, const QString& deviceId)
{
    if (match.status == MatchStatus::completed || !canAccessLanePair)
        return MatchWriteAccess::refused;
    switch (ownershipWrite(match, sessionHostId, deviceId)) {
    case OwnershipWrite::write:
        return MatchWriteAccess::write;
    case OwnershipWrite::claim:
        return MatchWriteAccess::claim;
    case OwnershipWrite::refused:
        break;
    }
    return MatchWriteAccess::refused;
}

LeagueMatch claimedBy(const LeagueMatch& match, const QString& deviceId, const QString& claimedAt)
{
    LeagueMatch claimed = match;
    claimed.ownerDeviceId = deviceId;
    claimed.ownerClaimedAt = claimedAt;
    return claimed;
}

} // namespace velmora::match_writes
