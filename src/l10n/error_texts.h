/*
 * Builds failure messages from small pieces: clauses that say what failed, clauses that say why,
 * and two joiners that link them and add the closing period. Pieces without a period are meant for
 * a joiner; those ending in one are complete and stand alone. Choosing the pieces that fit an
 * error is left to the caller.
 */
#pragma once
// Failures in words a club volunteer can act on: what could not be done and
// the system's reason after a colon, or why after "because". A notice puts
// them after the text that names its action.
#include <QString>

namespace velmora {

class ErrorTexts {
public:
    // "<what>: <reason>." and "<what>, because <why>."
    QString withReason(const QString& what, const QString& reason) const
    {
        // Without a reason the colon is dropped too, so the text never ends in ": ." A what of
        // "Printing did not work" with reason "no paper" gives "Printing did not work: no paper."
        // The reason must not bring its own period.
        return reason.isEmpty() ? what + u'.' : what + QStringLiteral(": ") + reason + u'.';
    }
    QString because(const QString& what, const QString& why) const
    {
        // Has no branch for an empty why, so call it only when the cause is known.
        return what + QStringLiteral(", because ") + why + u'.';
    }

    // Files and folders.
    QString fileNotSaved(const QString& name) const
    {
        return QStringLiteral("The file %1 could not be saved").arg(name);
    }
    // Starts with a space because it is appended to fileNotSaved(), before a joiner adds the
    // cause.
    QString inTheFolder(const QString& folder) const { return QStringLiteral(" in the folder %1").arg(folder); }
    QString folderNotMade(const QString& folder) const
    {
        return QStringLiteral("The folder %1 could not be made").arg(folder);
    }
    QString folderMissingNotMade(const QString& folder) const
    {
        return QStringLiteral("The folder %1 does not exist and could not be made.").arg(folder);
    }
    QString tooManyFilesOfThatName(const QString& name, const QString& folder) const
    {
        // Both names go into one arg() call, which fills the markers in a single pass. With two
        // chained calls, a file name containing "%2" would have the folder put into it.
        return QStringLiteral("The file %1 could not be saved, because the folder %2 already holds too many files "
                              "of that name.")
            .arg(name, folder);
    }
    // This clause and those down to diskFull() start in mid-sentence and have no period, as
    // because() expects for its why.
    QString folderMissing(const QString& folder) const
    {
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    }
    QString notAFolder(const QString& path) const { return QStringLiteral("%1 is a file, not a folder").arg(path); }
    QString notPermitted(const QString& folder) const
    {
        return QStringLiteral("this user may not write to the folder %1").arg(folder);
    }
    QString readOnlyDisk(const QString& folder) const
    {
        return QStringLiteral("the folder %1 is on a disk that cannot be written to").arg(folder);
    }
    QString diskFull() const { return QStringLiteral("the disk is full"); }
    QString fileOrFolderProblem() const { return QStringLiteral("A file or folder could not be used"); }

    // The club's own data and keys.
    QString clubDataNotReadOrSaved() const
    {
        return QStringLiteral("The club's data on this device could not be read or saved");
    }
    QString savedDataNotOpened() const { return QStringLiteral("Saved data could not be opened or sealed"); }
    QString keyringFailed() const { return QStringLiteral("The system keyring could not be used"); }
    // "it" means the saved data, so this cause reads properly only after savedDataNotOpened().
    QString keyNoLongerStored() const
    {
        return QStringLiteral("the key that sealed it is no longer in the system keyring");
    }
    QString nothingWasChanged() const { return QStringLiteral("Nothing was changed."); }

    // Data in the wrong form, links, printing, anything else.
    QString dataOfWrongKind() const { return QStringLiteral("Some of the data is not of the kind expected"); }
    QString linkNotSecured() const { return QStringLiteral("The connection to the other device could not be secured"); }
    QString cloudRefused() const { return QStringLiteral("The club's online database did not take the change"); }
    QString printingFailed() const { return QStringLiteral("Printing did not work"); }
    QString unexpected() const { return QStringLiteral("Something unexpected went wrong."); }
};

} // namespace velmora
