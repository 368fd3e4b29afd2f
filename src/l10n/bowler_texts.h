/*
 * Returns the English wording for finding, adding and importing bowlers. Most texts are fixed
 * literals; a few join in a name, date or count that the caller supplies. The object holds no
 * data, so calls may come in any order and the same arguments give the same text. The import texts
 * lean on one another: both help texts and the sample in pasteHint() name the same eight columns.
 */
#pragma once
// Texts of the bowler directory, its New Bowler dialog and the bowler import.
#include <QString>

namespace velmora {

// Has to stay default-constructible, because AppLocalizations::table() builds it with
// std::make_shared and no arguments. That call hands out a const reference, so a member that is
// not const could not be called through it.
class BowlerTexts {
public:
    // The directory.
    QString importBowlers() const { return QStringLiteral("Import Bowlers"); }
    QString addBowler() const { return QStringLiteral("Add Bowler"); }
    QString directoryTitle() const { return QStringLiteral("Bowler Directory"); }
    QString directorySubtitle() const
    {
        return QStringLiteral("Search by first name, last name, nickname, bowler ID, phone, or email.");
    }
    QString searchBowlers() const { return QStringLiteral("Search Bowlers"); }
    QString showDeactivated() const { return QStringLiteral("Show deactivated bowlers"); }
    QString unassignedFilter() const { return QStringLiteral("Unassigned / Free Agents"); }
    QString noBowlersForFilter() const { return QStringLiteral("No bowlers match this filter yet."); }
    QString noBowlersMatched() const
    {
        return QStringLiteral("No bowlers matched the current filters. Use the + button in the app bar to add one.");
    }
    QString noEmail() const { return QStringLiteral("No email"); }
    // The spaces on both sides are part of the text, so parts are joined to it without adding
    // more.
    QString separator() const { return QStringLiteral(" \u2022 "); }
    QString activeChip() const { return QStringLiteral("Active"); }
    QString inactiveChip() const { return QStringLiteral("Inactive"); }

    // The New Bowler dialog.
    QString startingTeam() const { return QStringLiteral("Starting Team"); }
    QString freeAgentEntry() const { return QStringLiteral("Free Agent / Not Assigned"); }
    // A starting team whose name another league's team also has.
    QString teamOfLeague(const QString& team, const QString& league) const
    {
        // "Pin Pals" and "Monday Mixed" give "Pin Pals · Monday Mixed". The middle dot is a
        // different sign from the bullet of separator().
        return team + QStringLiteral(" \u00B7 ") + league;
    }
    QString enrollDateLine(const QString& date) const { return QStringLiteral("Enroll Date: ") + date; }

    // The import dialog.
    QString importHelp() const
    {
        return QStringLiteral("Paste CSV or spreadsheet rows here. Supported columns are First Name, Last Name, "
                              "Nickname, Phone, Email, Sex, Enroll Date, and Team.");
    }
    QString importHeaderHelp() const
    {
        // The order stated here has to match the header line in pasteHint().
        return QStringLiteral("A header row is optional. Without headers, the app assumes the order: First Name, "
                              "Last Name, Nickname, Phone, Email, Sex, Enroll Date, Team.");
    }
    QString leagueScope() const { return QStringLiteral("League Scope"); }
    QString leagueScopeHelp() const
    {
        return QStringLiteral("Match team labels within one league to avoid ambiguous Team 1 / Team 2 imports.");
    }
    QString pasteRows() const { return QStringLiteral("Paste rows"); }
    QString pasteHint() const
    {
        // The \n ends the header line, so the hint shows two rows: eight column names, then eight
        // values in the same order.
        return QStringLiteral("First Name,Last Name,Nickname,Phone,Email,Sex,Enroll Date,Team\n"
                              "Jane,Doe,JD,5551234567,jane.doe@example.com,Female,01/15/2024,Pin Pals");
    }
    QString importAction() const { return QStringLiteral("Import"); }
    QString pasteAtLeastOneRow() const { return QStringLiteral("Paste at least one valid bowler row to continue."); }
    QString importedCount(int count) const
    {
        // The first arg() fills %1 and the second fills %2 with the plural ending. A count of 1
        // gives "Imported 1 bowler."; 0 gives "Imported 0 bowlers." and 3 gives "Imported 3
        // bowlers.".
        return QStringLiteral("Imported %1 bowler%2.").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
    }
    QString summaryTitle() const { return QStringLiteral("Bowler Import Summary"); }
    // With the number after the colon, the wording fits a count of 1 as well as 5, so no plural
    // ending is worked out.
    QString assignedToTeams(int count) const { return QStringLiteral("Assigned to teams: %1").arg(count); }
    QString importedAsFreeAgents(int count) const { return QStringLiteral("Imported as free agents: %1").arg(count); }
    QString skippedRows() const { return QStringLiteral("Skipped Rows"); }
    QString importWarnings() const { return QStringLiteral("Import Warnings"); }
};

} // namespace velmora
