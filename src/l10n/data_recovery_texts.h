/*
 * Returns the English wording for exporting, restoring, resetting and loading demo data, from the
 * buttons through the confirmation dialogs to the closing notices. Each of the three dialogs has
 * its own title, message and prompt, while the PIN texts and general answers are shared. Reset and
 * demo also have a word to type, which several texts repeat and which has to stay the same in
 * them. Failure notices take the error as an argument and place it last.
 */
#pragma once
// The texts of the data and recovery page and its three dialogs.
#include <QString>

namespace velmora {

// Holds its own "Cancel" although CommonTexts has one too, so these dialogs can be worded from
// this table alone; the two copies change independently.
class DataRecoveryTexts {
public:
    QString backupsTitle() const { return QStringLiteral("Backups"); }
    QString backupsSubtitle() const
    {
        return QStringLiteral(
            "Backup and export the current data to a file or restore a previous data backup file for this device.");
    }
    QString recoveryToolsTitle() const { return QStringLiteral("Recovery Tools"); }
    QString recoveryToolsSubtitle() const
    {
        return QStringLiteral("Load the pre-populated demo dataset for training/testing, or reset this device to an "
                              "empty local state.");
    }
    QString exportBackup() const { return QStringLiteral("Export Backup"); }
    QString restoreBackup() const { return QStringLiteral("Restore Backup"); }
    QString loadDemoData() const { return QStringLiteral("Load Demo Data"); }
    QString resetToEmpty() const { return QStringLiteral("Reset to Empty"); }
    QString enterPinNote() const
    {
        return QStringLiteral("Enter the admin PIN on this tablet before exporting a backup or resetting it.");
    }
    QString adminDeviceOnlyNote() const
    {
        return QStringLiteral("Restoring a backup and loading demo data are done on the admin device.");
    }

    // Notices.
    QString backupExportedTo(const QString& path) const { return QStringLiteral("Backup exported to ") + path; }
    QString couldNotExportBackup(const QString& error) const
    {
        return QStringLiteral("Could not export backup: ") + error;
    }
    QString backupRestoredFrom(const QString& fileName) const
    {
        // The full stop after the name is added here: "club.bak" gives "Backup restored from
        // club.bak. A recovery backup was saved first."
        return QStringLiteral("Backup restored from ") + fileName
               + QStringLiteral(". A recovery backup was saved first.");
    }
    QString couldNotRestoreBackup(const QString& error) const
    {
        return QStringLiteral("Could not restore backup: ") + error;
    }
    QString demoDataLoaded() const
    {
        // States that a recovery backup exists, as do the restore and reset notices, so it may be
        // shown only after that backup has been written.
        return QStringLiteral("Demo data loaded locally. A recovery backup was saved first.");
    }
    QString couldNotLoadDemoData(const QString& error) const
    {
        return QStringLiteral("Could not load demo data: ") + error;
    }
    QString allDataReset() const
    {
        return QStringLiteral("All local app data was reset. A recovery backup was saved first.");
    }
    QString couldNotResetLocalData(const QString& error) const
    {
        return QStringLiteral("Could not reset local data: ") + error;
    }

    // Dialogs.
    QString adminPin() const { return QStringLiteral("Admin PIN"); }
    QString cancel() const { return QStringLiteral("Cancel"); }
    QString next() const { return QStringLiteral("Next"); }
    QString done() const { return QStringLiteral("Done"); }
    // The minute is fixed wording, so it has to be changed along with the length of the lockout.
    QString pinLockedOut() const { return QStringLiteral("Too many wrong PINs. Wait a minute, then try again."); }
    QString pinDidNotMatch() const { return QStringLiteral("PIN did not match."); }
    QString adminPinDidNotMatch() const { return QStringLiteral("Admin PIN did not match."); }

    QString resetTitle() const { return QStringLiteral("Reset all data?"); }
    QString resetMessage() const
    {
        return QStringLiteral("This clears the local club, leagues, teams, bowlers, and matches from this device.");
    }
    QString resetPrompt() const
    {
        return QStringLiteral("Enter the local admin PIN and type I agree to confirm the reset.");
    }
    QString typeIAgree() const { return QStringLiteral("Type I agree"); }
    // The phrase by itself. resetPrompt(), typeIAgree() and typeIAgreeExactly() spell it out
    // again, so it has to be changed in all four, or users are told to type something other than
    // this word.
    QString agreeWord() const { return QStringLiteral("I agree"); }
    QString typeIAgreeExactly() const { return QStringLiteral("Type I agree exactly."); }
    QString reset() const { return QStringLiteral("Reset"); }

    QString restoreTitle() const { return QStringLiteral("Restore backup?"); }
    QString restoreMessage() const
    {
        return QStringLiteral("This replaces the local club, leagues, teams, bowlers, matches, and device settings "
                              "with the selected backup file.");
    }
    // Asks for the PIN alone, while the reset and demo prompts also ask for a typed word.
    QString restorePrompt() const { return QStringLiteral("Enter the local admin PIN to continue."); }
    QString chooseBackup() const { return QStringLiteral("Choose Backup"); }

    QString demoTitle() const { return QStringLiteral("Load demo data?"); }
    QString demoMessage() const
    {
        return QStringLiteral("This replaces the local app data with a pre-populated demo league, teams, bowlers, "
                              "and completed matches.");
    }
    QString demoUse() const
    {
        // Mentions the button by its label, so it has to follow any change to restoreBackup().
        return QStringLiteral(
            "Use this for training or demos. To get your real club data back, use Restore Backup instead.");
    }
    QString demoPrompt() const { return QStringLiteral("Enter the admin PIN and type DEMO to continue."); }
    QString typeDemoToConfirm() const { return QStringLiteral("Type DEMO to confirm"); }
    // Repeated in demoPrompt(), typeDemoToConfirm() and typeDemoExactly(), which have to change
    // together with it. The capitals are part of the word.
    QString demoWord() const { return QStringLiteral("DEMO"); }
    QString typeDemoExactly() const { return QStringLiteral("Type DEMO exactly."); }
    QString loadDemo() const { return QStringLiteral("Load Demo"); }
};

} // namespace velmora
