#pragma once
// Texts of the live score sheet's presentation mode and its TV help.
#include <QString>

namespace velmora {

class PresentationTexts {
public:
    QString presentation() const { return QStringLiteral("Presentation"); }
    QString presentationOn() const { return QStringLiteral("Presentation On"); }
    QString needsMoreSpace() const
    {
        return QStringLiteral("Presentation mode needs landscape orientation and more screen space.");
    }
    QString mirroringTitle() const { return QStringLiteral("Using Screen Mirroring?"); }
    QString mirroringMessage() const
    {
        return QStringLiteral("Turn on Presentation Mode for a fixed mirrored scoring layout.");
    }
    QString notNow() const { return QStringLiteral("Not Now"); }
    QString turnOn() const { return QStringLiteral("Turn On"); }
    QString showOnTv() const { return QStringLiteral("Show on TV"); }
    QString showOnTvMessage() const
    {
        return QStringLiteral("Presentation Mode is designed to mirror exactly what the scorekeeper is doing.");
    }
    QString mirrorScreen() const { return QStringLiteral("Mirror scorekeeper screen"); }
    QString mirrorScreenLine() const
    {
        return QStringLiteral("Use your device's Screen Mirroring / Cast / Smart View to mirror this scoring screen.");
    }
    QString done() const { return QStringLiteral("Done"); }
    QString tv() const { return QStringLiteral("TV"); }
    QString readOnly() const { return QStringLiteral("Read-only on this device"); }
    QString laneAndTeam(int lane, const QString& team) const
    {
        return QStringLiteral("Lane ") + QString::number(lane) + QStringLiteral(" • ") + team;
    }
    QString clubAndLeague(const QString& club, const QString& league) const
    {
        return club + QStringLiteral(" • ") + league;
    }
};

} // namespace velmora
