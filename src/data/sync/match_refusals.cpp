/*
 * Builds the refusal sentences and reads the cause back from them, with both directions sharing
 * the same two endings.
 */
#include "data/sync/match_refusals.h"

namespace velmora::match_refusals {

namespace {

const QString kOwnedElsewhere = QStringLiteral(" is owned by another device");
const QString kOffLane = QStringLiteral(" is on a lane this tablet is not assigned to");

} // namespace

QString ownerText(const QString& matchId)
{
    return QStringLiteral("match ") + matchId + kOwnedElsewhere;
}

QString lanesText(const QString& matchId, const QString& partKey)
{
    const QString part = partKey.isEmpty() ? QString() : QStringLiteral(" part ") + partKey;
    return QStringLiteral("match ") + matchId + part + kOffLane;
}

Cause causeOf(const QString& reason)
{
    // Just the ending is compared, since the match id and part before it vary; a reason with
    // neither ending counts as other.
    if (reason.endsWith(kOwnedElsewhere))
        return Cause::owner;
    if (reason.endsWith(kOffLane))
        return Cause::lanes;
    return Cause::other;
}

} // namespace velmora::match_refusals
