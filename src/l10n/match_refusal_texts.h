#pragma once
// What the admin device did not take of this tablet's writes, and why, as
// the window tells it: "<what> on <lanes>" then ": <why>." or ".".
#include <QString>
#include <optional>

namespace velmora {

class MatchRefusalTexts {
public:
    QString refusalLanes(int lanePair, std::optional<int> lane) const
    {
        if (lane)
            return QStringLiteral("lane ") + QString::number(*lane);
        return QStringLiteral("lanes ") + QString::number(2 * lanePair - 1) + QLatin1Char('-')
               + QString::number(2 * lanePair);
    }
    QString refusedBalls(int balls, const QString& lanes) const
    {
        return QStringLiteral("The admin device did not take ") + QString::number(balls)
               + (balls == 1 ? QStringLiteral(" ball") : QStringLiteral(" balls")) + QStringLiteral(" on ") + lanes;
    }
    QString refusedTakeOver(const QString& lanes) const
    {
        return QStringLiteral("The admin device did not let this tablet take over the match on ") + lanes;
    }
    QString refusedNewMatch(const QString& lanes) const
    {
        return QStringLiteral("The admin device did not take the match this tablet started on ") + lanes;
    }
    QString refusedRemoval(const QString& lanes) const
    {
        return QStringLiteral("The admin device kept the match on ") + lanes
               + QStringLiteral(" that this tablet deleted");
    }
    QString refusedChange(const QString& lanes) const
    {
        return QStringLiteral("The admin device did not take this tablet's change to the match on ") + lanes;
    }
    QString refusedForLanes(bool oneLane) const
    {
        return oneLane ? QStringLiteral(": this tablet no longer scores that lane.")
                       : QStringLiteral(": this tablet no longer scores those lanes.");
    }
    QString refusedForOwner(const QString& owner) const
    {
        return QStringLiteral(": ") + owner + QStringLiteral(" is scoring this match.");
    }
    QString refusedForOwnerUnknown() const { return QStringLiteral(": another device is scoring this match."); }
    QString refusedWithoutReason() const { return QStringLiteral("."); }
};

} // namespace velmora
