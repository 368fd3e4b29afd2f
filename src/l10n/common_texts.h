/*
 * Returns English words and short messages that are not tied to one family of screens. Most are
 * fixed; the others insert a version, a document name, a page number or a file filter. Nothing is
 * stored between calls.
 */
#pragma once
// Words and texts many pages share: the product name, dialog answers, files and printing.
#include <QString>

namespace velmora {

// A change here recompiles every includer, so a text used by one family of screens is better kept
// in that family's own table.
class CommonTexts {
public:
    // Application.
    QString appTitle() const { return QStringLiteral("Velmora"); }

    // Shared words.
    QString add() const { return QStringLiteral("Add"); }
    QString name() const { return QStringLiteral("Name"); }
    QString startMatch() const { return QStringLiteral("Start Match"); }
    QString noLeagueAssignmentsAreScheduledToday() const
    {
        return QStringLiteral("No league assignments are scheduled today for the assigned lanes. "
                              "You can still start a match manually on an authorized lane.");
    }
    QString highFrame() const { return QStringLiteral("High Frame"); }
    QString highSeries() const { return QStringLiteral("High Series"); }
    QString highGame() const { return QStringLiteral("High Game"); }
    QString noCompletedMatchesYet() const { return QStringLiteral("No completed matches yet."); }
    QString whatsNewSubtitle(const QString& version) const { return QStringLiteral("Version ") + version; }

    // Files and printing.
    QString back() const { return QStringLiteral("Back"); }
    QString chooseAFile() const { return QStringLiteral("Choose a file"); }
    QString fileTypeFilter(const QString& kinds, const QString& patterns) const
    {
        // Giving both values to one arg() call fills the markers in a single pass, so a "%2"
        // inside kinds stays as it is. "Image" and "*.png *.jpg" give "Image files (*.png *.jpg)",
        // the form Qt file dialogs read their patterns from.
        return QStringLiteral("%1 files (%2)").arg(kinds, patterns);
    }
    QString printDocument(const QString& name) const { return QStringLiteral("Print ") + name; }
    QString printPrepareFailed() const { return QStringLiteral("The document could not be prepared for printing."); }
    QString printReadFailed() const { return QStringLiteral("The document could not be read for printing."); }
    QString printerOpenFailed() const { return QStringLiteral("The printer could not be opened."); }
    QString printPageFailed(int page) const
    {
        // The page is shown as passed, so a page index that starts at 0 needs one added first.
        return QStringLiteral("Page %1 could not be rendered for printing.").arg(page);
    }

    // Dialog answers.
    QString ok() const { return QStringLiteral("OK"); }
    QString cancel() const { return QStringLiteral("Cancel"); }
};

} // namespace velmora
