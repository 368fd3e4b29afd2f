#pragma once
// Importing bowlers from pasted spreadsheet or CSV rows: the dialog that
// takes the text and the league scope, and the summary shown afterwards.
#include <QList>
#include <QStringList>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "utils/bowler_import_utils.h"
#include "widgets/dialogs.h"

class QLabel;
class QPlainTextEdit;

namespace velmora {

class AppLocalizations;
class BowlerTexts;
class DropdownField;
class ModalOverlay;

struct BowlerImportSubmission {
    BowlerImportParseResult parsed;
    std::optional<QString> leagueId;
};

// Why a parse cannot be imported (it holds no row): the issues one per line,
// or the ask for one valid row. None when there is something to import.
std::optional<QString> bowlerImportRefusal(const BowlerImportParseResult& parsed, const BowlerTexts& texts);

// The issues' display messages, in order.
QStringList skippedRowTexts(const BowlerImportParseResult& parsed);

// The notice of a clean import; none when the summary must show instead.
std::optional<QString> cleanImportNotice(const BowlerImportResult& result, const QStringList& skipped,
                                         const BowlerTexts& texts);

class BowlerImportPanel : public DialogPanel {
    Q_OBJECT
public:
    // `leagues`: (display name, id) of every league; the scope drop-down
    // shows only when there is one.
    BowlerImportPanel(const AppLocalizations& l10n, const QList<std::pair<QString, QString>>& leagues,
                      QWidget* parent = nullptr);

    QPlainTextEdit* pasteField() const { return m_paste; }
    DropdownField* scopeDropdown() const { return m_scope; }
    QLabel* errorText() const { return m_error; }
    AppButton* importButton() const { return m_import; }
    std::optional<QString> leagueScope() const;

    // Import: closes with the submission, or shows why it cannot.
    void submit();

private:
    void fitPasteField();

    const BowlerTexts& m_texts;
    QPlainTextEdit* m_paste;
    DropdownField* m_scope = nullptr;
    QLabel* m_error;
    AppButton* m_import;
};

// Shows the import dialog; none for Cancel and for dismissing.
QCoro::Task<std::optional<BowlerImportSubmission>> askBowlerImport(ModalOverlay* overlay, const AppLocalizations& l10n,
                                                                   QList<std::pair<QString, QString>> leagues);

// Shows the summary and waits until it is closed.
QCoro::Task<> showBowlerImportSummary(ModalOverlay* overlay, const AppLocalizations& l10n, BowlerImportResult result,
                                      QStringList skipped);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::BowlerImportSubmission)
