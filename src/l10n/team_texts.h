/*
 * Supplies the wording for listing, locking and editing league teams, including what to show when
 * the list is empty. One row line is put together from a league name and a bowler count.
 */
#pragma once
// Texts of the teams page and its team editor.
#include <QString>

namespace velmora {

class TeamTexts {
public:
    QString addTeam() const { return QStringLiteral("Add Team"); }
    QString leagueTeamsTitle() const { return QStringLiteral("League Teams"); }
    QString leagueTeamsSubtitle() const
    {
        return QStringLiteral("The Leagues team numbers are fixed. Team names remain editable.");
    }
    QString noTeamsYet() const { return QStringLiteral("No teams yet. Use the + button in the app bar to add one."); }
    // Separate from noTeamsYet() because teams can exist while the chosen league has none; telling
    // the user to add a first one would then mislead.
    QString noTeamsForFilter() const { return QStringLiteral("No teams match this league filter yet."); }
    QString teamRowSubtitle(const QString& league, int bowlers) const
    {
        return league + QStringLiteral(" \u2022 ") + QString::number(bowlers) + QStringLiteral(" bowlers");
    }
    QString lockedChip() const { return QStringLiteral("Locked"); }
    QString editTeam() const { return QStringLiteral("Edit team"); }
    QString teamLocked() const { return QStringLiteral("Team locked"); }
    QString createLeagueFirst() const { return QStringLiteral("Create a league before adding teams."); }
    QString newTeamTitle() const { return QStringLiteral("New Team"); }
    QString editTeamTitle() const { return QStringLiteral("Edit Team"); }
    QString teamNameLabel() const { return QStringLiteral("Team Name"); }
};

} // namespace velmora
