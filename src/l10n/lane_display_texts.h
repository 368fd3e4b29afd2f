/*
 * Words the lane display's exit button and the two cases where it has no lane to show: a bad route
 * and a missing publisher.
 */
#pragma once
// Texts of the full-screen lane display.
#include <QString>

namespace velmora {

class LaneDisplayTexts {
public:
    QString invalidRoute() const { return QStringLiteral("Invalid lane display route."); }
    QString exit() const { return QStringLiteral("Exit"); }
    QString remoteNotConfiguredTitle() const { return QStringLiteral("Remote Subscriber Not Configured"); }
    // Lane 5 gives "Lane 5 can display locally"; the 64-bit number is printed without narrowing.
    QString remoteNotConfiguredMessage(qint64 lane) const
    {
        return QStringLiteral("Lane ") + QString::number(lane)
               + QStringLiteral(" can display locally on this device, but the remote subscriber route only works "
                                "when a display publisher is configured.");
    }
};

} // namespace velmora
