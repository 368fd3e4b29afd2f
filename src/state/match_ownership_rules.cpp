/*
 * Answers what a viewing device may do with a match and describes what was lost when the admin's
 * copy replaced its own. The permission checks take the owner from ownerOf and leave the take-over
 * and delete policies to the shared match_writes rules, adding lane access and scorecard
 * conditions around them. The refusal side compares two whole copies of a match, then picks one
 * loss to report. Nothing here changes a match or keeps state between calls.
 */
#include "state/match_ownership_rules.h"

#include "data/sync/match_write_access.h"
#include "models/record_support.h"
#include "state/device_names.h"
#include "state/match_write_rules.h"

namespace velmora::match_ownership {

bool canEdit(const LeagueMatch& match, const Viewer& viewer)
{
    return match_writes::matchWriteAccess(match, viewer.canAccessLanePair, viewer.sessionHostId, viewer.deviceId)
           != match_writes::MatchWriteAccess::refused;
}

bool canTakeOver(const LeagueMatch& match, const Viewer& viewer)
{
    if (!viewer.sessionHostId || match.scorecardModeAtStart != ScorecardMode::pair || !viewer.canAccessLanePair)
        return false;
    const std::optional<QString> owner = match_writes::ownerOf(match);
    // An unowned match is claimed rather than taken over, and the owner has nothing to take.
    if (!owner || *owner == viewer.deviceId)
        return false;
    return match_writes::mayTakeOver(viewer.sessionHostId, viewer.deviceId, viewer.mode);
}

bool canRelease(const LeagueMatch& match, const Viewer& viewer)
{
    if (!viewer.canAccessLanePair)
        return false;
    const std::optional<QString> owner = match_writes::ownerOf(match);
    if (!owner)
        return false;
    // The session host may release another device's match; isSessionHost is false for an empty
    // device id, so an unidentified device cannot pass as host.
    return *owner == viewer.deviceId || viewer.isSessionHost();
}

bool canDelete(const LeagueMatch& match, const Viewer& viewer)
{
    return viewer.canAccessLanePair
           && match_writes::ownershipAllowsDelete(match, viewer.sessionHostId, viewer.deviceId);
}

Claim claimFor(const LeagueMatch& match, const Viewer& viewer)
{
    // An empty device id is refused because a claim records the device id as the owner.
    if (match.status == MatchStatus::completed || !viewer.canAccessLanePair || viewer.deviceId.isEmpty())
        return Claim::refused;
    const std::optional<QString> owner = match_writes::ownerOf(match);
    if (!owner)
        return Claim::claim;
    if (*owner == viewer.deviceId)
        return Claim::refused;
    return match_writes::mayTakeOver(viewer.sessionHostId, viewer.deviceId, viewer.mode) ? Claim::takeOver
                                                                                         : Claim::refused;
}

namespace {

// Balls of `local` that `held` does not have: a mark this device wrote where
// the admin's copy has none or another. Absentee turns are no balls.
int ballsNotIn(const LeagueMatch& local, const LeagueMatch& held)
{
    // Finds the held score by game index and team id, so a different order of the teams inside a
    // game does not matter.
    const auto heldScore = [&](qsizetype game, const QString& teamId) -> const TeamGameScore* {
        if (game >= held.gameSets.size())
            return nullptr;
        for (const TeamGameScore& score : held.gameSets[game].teamScores)
            if (score.teamId == teamId)
                return &score;
        return nullptr;
    };
    int balls = 0;
    for (qsizetype g = 0; g < local.gameSets.size(); ++g) {
        for (const TeamGameScore& score : local.gameSets[g].teamScores) {
            const TeamGameScore* other = heldScore(g, score.teamId);
            for (qsizetype f = 0; f < score.frames.size(); ++f) {
                const QList<BowlerAttempt>& attempts = score.frames[f].attempts;
                for (qsizetype i = 0; i < attempts.size(); ++i) {
                    const BowlerAttempt& mine = attempts[i];
                    if (mine.ball1Result == QLatin1String("ABS"))
                        continue;
                    // Turns are paired by position in the frame, not by bowler; a missing game,
                    // team, frame or turn leaves null and reads as two blank balls.
                    const BowlerAttempt* theirs = nullptr;
                    if (other && f < other->frames.size() && i < other->frames[f].attempts.size())
                        theirs = &other->frames[f].attempts[i];
                    const QString heldBall1 = theirs ? theirs->ball1Result : QString();
                    const QString heldBall2 = theirs ? theirs->ball2Result : QString();
                    // Only marks present locally count: local 7 and / against held 7 and blank
                    // adds 1, while a blank local ball against a held mark adds 0.
                    if (!trimText(mine.ball1Result).isEmpty() && mine.ball1Result != heldBall1)
                        ++balls;
                    if (!trimText(mine.ball2Result).isEmpty() && mine.ball2Result != heldBall2)
                        ++balls;
                }
            }
        }
    }
    return balls;
}

} // namespace

std::optional<Refusal> refusalOf(const LeagueMatch* local, const std::optional<LeagueMatch>& held,
                                 const QString& ownDeviceId, match_refusals::Cause why)
{
    if (!local && !held)
        return std::nullopt;
    if (local && held && *local == *held)
        return std::nullopt;
    const LeagueMatch& shown = local ? *local : *held;
    Refusal refusal;
    refusal.why = why;
    refusal.lanePair = shown.lanePair;
    if (shown.scorecardModeAtStart == ScorecardMode::single)
        refusal.lane = shown.scoringLaneNumber;
    // The absent copies are tested first because ballsNotIn needs both. The fields matchId,
    // ownerName and serial are not set here and keep their defaults.
    if (!held) {
        refusal.what = Refusal::What::newMatch;
    } else if (!local) {
        refusal.what = Refusal::What::removal;
    } else if (const int balls = ballsNotIn(*local, *held); balls > 0) {
        // The scorer's balls matter most, whatever else went with them.
        refusal.what = Refusal::What::balls;
        refusal.balls = balls;
    } else if (!ownDeviceId.isEmpty() && match_writes::ownerOf(*local) == ownDeviceId
               && match_writes::ownerOf(*held) != ownDeviceId) {
        // Reached when no ball was lost and only the local copy names this device as owner; any
        // other difference keeps the default change.
        refusal.what = Refusal::What::takeOver;
    }
    return refusal;
}

QString ownerLabel(const std::optional<ClubDevice>& ownerDevice, const Viewer& viewer)
{
    if (ownerDevice) {
        // An empty viewer id matches no device, so a blank owner id is not labelled as this one.
        const bool isThisDevice = !viewer.deviceId.isEmpty() && trimText(ownerDevice->id) == viewer.deviceId;
        const QString name = device_names::shownName(*ownerDevice);
        return isThisDevice ? name + QStringLiteral(" (This Device)") : name;
    }
    // A match shared over the club network is not local, session host or not.
    return viewer.sessionHostId || viewer.inClubNetwork ? QStringLiteral("Unclaimed") : QStringLiteral("Local only");
}

} // namespace velmora::match_ownership
