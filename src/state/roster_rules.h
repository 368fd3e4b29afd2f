#pragma once
// Bowler ids, the order of memberships and the texts of bowler lists. Pure
// functions over records.
#include <QString>
#include <QtGlobal>

#include "models/league_models.h"

namespace velmora::roster_rules {

// "P" and the sequence, zero-padded to four digits (longer numbers in full).
QString playerIdForSequence(qint64 sequence);

// What memberships are listed by: active first, then the league's display
// name, the team's number and the creation time.
struct MembershipOrderKey {
    bool isActive = false;
    QString leagueName;
    int teamNumber = 0;
    QString createdAt;
};
bool membershipOrderLess(const MembershipOrderKey& a, const MembershipOrderKey& b);

// "Free Agent", the one team's name, or "<n> active rosters".
QString rosterSummary(int activeMemberships, const QString& onlyTeamName);

// Whether the bowler matches a trimmed, lower-cased query; an empty query
// matches everyone. Adjacent fields are joined by a space, so a query can
// span a first and a last name.
bool playerMatchesQuery(const Player& player, const QString& normalizedQuery);

} // namespace velmora::roster_rules
