/*
 * Decides whether a device may write a match by testing status and lane access before the
 * ownership rule, and builds the copy that records a new owner.
 */
#include "state/match_write_rules.h"

namespace velmora::match_writes {

MatchWriteAccess matchWriteAccess(const LeagueMatch& match, bool canAccessLanePair,
                                  const std::optional<QString>& sessionHostId, const QString& deviceId)
{
    // A completed match or an unreachable lane pair is refused before ownership is asked, so even
    // the owner is refused here.
    if (match.status == MatchStatus::completed || !canAccessLanePair)
        return MatchWriteAccess::refused;
    switch (ownershipWrite(match, sessionHostId, deviceId)) {
    case OwnershipWrite::write: return MatchWriteAccess::write;
    case OwnershipWrite::claim: return MatchWriteAccess::claim;
    case OwnershipWrite::refused: break;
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
