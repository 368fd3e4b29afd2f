#include "state/match_ownership_rules.h"

#include "models/record_support.h"
#include "state/match_write_rules.h"

namespace velmora::match_ownership {

std::optional<QString> ownerOf(const LeagueMatch& match)
{
    return match_writes::ownerOf(match);
}

bool canEdit(const LeagueMatch& match, const Viewer& viewer)
{
    return match_writes::matchWriteAccess(match, viewer.canAccessLanePair, viewer.sessionHostId, viewer.deviceId)
           != match_writes::MatchWriteAccess::refused;
}

bool canTakeOver(const LeagueMatch& match, const Viewer& viewer)
{
    if (!viewer.sessionHostId || match.scorecardModeAtStart != ScorecardMode::pair || !viewer.canAccessLanePair)
        return false;
    const std::optional<QString> owner = ownerOf(match);
    if (!owner || *owner == viewer.deviceId)
        return false;
    return match_writes::mayTakeOver(viewer.sessionHostId, viewer.deviceId, viewer.mode);
}

bool canRelease(const LeagueMatch& match, const Viewer& viewer)
{
    if (!viewer.canAccessLanePair)
        return false;
    const std::optional<QString> owner = ownerOf(match);
    if (!owner)
        return false;
    return *owner == viewer.deviceId || viewer.isSessionHost();
}

bool canDelete(const LeagueMatch& match, const Viewer& viewer)
{
    return viewer.canAccessLanePair
           && match_writes::ownershipAllowsDelete(match, viewer.sessionHostId, viewer.deviceId);
}

Claim claimFor(const LeagueMatch& match, const Viewer& viewer)
{
    if (match.status == MatchStatus::completed || !viewer.canAccessLanePair || viewer.deviceId.isEmpty())
        return Claim::refused;
    const std::optional<QString> owner = ownerOf(match);
    if (!owner)
        return Claim::claim;
    if (*owner == viewer.deviceId)
        return Claim::refused;
    return match_writes::mayTakeOver(viewer.sessionHostId, viewer.deviceId, viewer.mode) ? Claim::takeOver
                                                                                         : Claim::refused;
}

bool isAdminWithDefaultName(const ClubDevice& device)
{
    return device.mode == DeviceMode::admin && trimText(device.name) == DeviceAccessConfig{}.scorekeeperName;
}

QString shownDeviceName(const ClubDevice& device)
{
    return isAdminWithDefaultName(device) ? QStringLiteral("Admin Device") : device.name;
}

QString ownerLabel(const std::optional<ClubDevice>& ownerDevice, const Viewer& viewer)
{
    if (ownerDevice) {
        const bool isThisDevice = !viewer.deviceId.isEmpty() && trimText(ownerDevice->id) == viewer.deviceId;
        const QString name = shownDeviceName(*ownerDevice);
        return isThisDevice ? name + QStringLiteral(" (This Device)") : name;
    }
    return viewer.sessionHostId ? QStringLiteral("Unclaimed") : QStringLiteral("Local only");
}

} // namespace velmora::match_ownership
