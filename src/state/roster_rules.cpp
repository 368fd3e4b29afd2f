/*
 * Makes bowler ids and supplies the ordering, summary and search used for bowler lists, each from
 * its arguments alone.
 */
#include "state/roster_rules.h"

#include <QStringList>

namespace velmora::roster_rules {

// Four is a minimum width: 42 gives "P0042" and 12345 gives "P12345".
QString playerIdForSequence(qint64 sequence)
{
    return QLatin1Char('P') + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

// Each key decides only when those before it are equal. Names and creation times compare as plain
// text, and fully equal keys give false, as a sort requires.
bool membershipOrderLess(const MembershipOrderKey& a, const MembershipOrderKey& b)
{
    if (a.isActive != b.isActive)
        return a.isActive;
    if (a.leagueName != b.leagueName)
        return a.leagueName < b.leagueName;
    if (a.teamNumber != b.teamNumber)
        return a.teamNumber < b.teamNumber;
    return a.createdAt < b.createdAt;
}

QString rosterSummary(int activeMemberships, const QString& onlyTeamName)
{
    if (activeMemberships <= 0)
        return QStringLiteral("Free Agent");
    if (activeMemberships == 1)
        return onlyTeamName;
    return QString::number(activeMemberships) + QStringLiteral(" active rosters");
}

bool playerMatchesQuery(const Player& player, const QString& normalizedQuery)
{
    if (normalizedQuery.isEmpty())
        return true;
    // Only the record's text is lower-cased here, so a query holding capitals would find nothing.
    const QString text = QStringList{player.id,    player.firstName, player.lastName, player.nickname,
                                     player.phone, player.email,     player.name()}
                             .join(QLatin1Char(' '))
                             .toLower();
    return text.contains(normalizedQuery);
}

} // namespace velmora::roster_rules
