/*
 * Takes pasted rows as text, parses them inside the dialog, and either stays open with the reasons
 * for a refusal or closes with a submission. Whoever awaits askBowlerImport therefore receives
 * parsed drafts and an optional league id, not raw text. Nothing is stored here: the import result
 * comes in as an argument, and cleanImportNotice tells whether one line of notice is enough or
 * showBowlerImportSummary has something to list. Rows that could not be read travel separately
 * from the warnings of the import itself, and either kind calls for the summary.
 */
#include "screens/admin/bowler_import_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/bowler_texts.h"
#include "l10n/club_texts.h"
#include "l10n/common_texts.h"
#include "l10n/tablet_texts.h"
#include "theme/theme_host.h"
#include "widgets/dropdown_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kImportWidth = 620;
constexpr int kSummaryWidth = 560;
// The paste field's height in text lines. The first value must not exceed the second, since
// std::clamp needs its bounds in order.
constexpr int kPasteLines = 10;
constexpr int kPasteMaxLines = 14;

} // namespace

// One usable row is enough to go on: 3 drafts with 2 issues give no refusal. With no drafts, 2
// issues give a text of two lines, and no issues at all give the request to paste a row.
std::optional<QString> bowlerImportRefusal(const BowlerImportParseResult& parsed, const BowlerTexts& texts)
{
    if (!parsed.drafts.isEmpty())
        return std::nullopt;
    if (parsed.issues.isEmpty())
        return texts.pasteAtLeastOneRow();
    return skippedRowTexts(parsed).join(QLatin1Char('\n'));
}

QStringList skippedRowTexts(const BowlerImportParseResult& parsed)
{
    QStringList lines;
    for (const BowlerImportIssue& issue : parsed.issues)
        lines << issue.displayMessage();
    return lines;
}

// A single skipped row or a single warning is enough to withhold the notice, however many bowlers
// were imported.
std::optional<QString> cleanImportNotice(const BowlerImportResult& result, const QStringList& skipped,
                                         const BowlerTexts& texts)
{
    if (!skipped.isEmpty() || !result.warnings.isEmpty())
        return std::nullopt;
    return texts.importedCount(result.importedCount);
}

// ---- The import dialog --------------------------------------------------------

BowlerImportPanel::BowlerImportPanel(const AppLocalizations& l10n, const QList<std::pair<QString, QString>>& leagues,
                                     QWidget* parent)
    : DialogPanel(l10n.table<BowlerTexts>().importBowlers(), kImportWidth, parent), m_texts(l10n.table<BowlerTexts>())
{
    setObjectName(QStringLiteral("bowlerImportDialog"));
    // The member is a reference into the localization tables and submit() reads it later, so those
    // tables must outlive the panel.
    const BowlerTexts& texts = m_texts;

    auto* help = plainTextLabel(texts.importHelp(), QStringLiteral("importHelp"));
    body()->addWidget(help);
    body()->addSpacing(8);
    auto* headerHelp = plainTextLabel(texts.importHeaderHelp(), QStringLiteral("importHeaderHelp"));
    body()->addWidget(headerHelp);

    // Without leagues m_scope stays null, and leagueScope() then reports no league.
    if (!leagues.isEmpty()) {
        body()->addSpacing(12);
        m_scope = new DropdownField(texts.leagueScope());
        m_scope->setObjectName(QStringLiteral("leagueScopeField"));
        // The empty id stands for all leagues; leagueScope() turns it into an empty optional.
        QList<DropdownField::Item> items{{l10n.table<ClubTexts>().allLeagues(), QString()}};
        for (const auto& [label, id] : leagues)
            items.append({label, id});
        m_scope->setItems(items);
        // With one league there is nothing to be ambiguous about.
        m_scope->setValue(leagues.size() == 1 ? leagues.first().second : QString());
        m_scope->setHelper(texts.leagueScopeHelp());
        body()->addWidget(m_scope);
    }

    body()->addSpacing(12);
    auto* pasteLabel = plainTextLabel(texts.pasteRows(), QStringLiteral("pasteRowsLabel"));
    body()->addWidget(pasteLabel);
    m_paste = new QPlainTextEdit;
    m_paste->setObjectName(QStringLiteral("pasteRowsField"));
    m_paste->setAccessibleName(texts.pasteRows());
    m_paste->setPlaceholderText(texts.pasteHint());
    m_paste->setInputMethodHints(Qt::ImhNoAutoUppercase);
    // Without wrapping, a pasted row stays on one line, so the line count used by fitPasteField is
    // the number of rows and not of wrapped pieces.
    m_paste->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key types a tab into the text instead of moving the focus, so columns can be
    // separated by hand.
    m_paste->setTabChangesFocus(false);
    body()->addWidget(m_paste);
    connect(m_paste->document(), &QTextDocument::contentsChanged, this, [this] { fitPasteField(); });

    m_error = plainTextLabel(QString(), QStringLiteral("importError"));
    m_error->setVisible(false);
    body()->addSpacing(12);
    body()->addWidget(m_error);

    // The paste field's height is worked out from its font metrics, so it is fitted again whenever
    // the styles are applied. The closure uses m_paste and m_error, which is why it is registered
    // after both exist.
    followTheme(this, [this, help, headerHelp, pasteLabel] {
        const AppTheme& t = appTheme();
        applyTextStyle(help, t.text.bodyMedium);
        applyTextStyle(headerHelp, t.text.bodyMedium.withSize(13).withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(pasteLabel, t.text.labelLarge.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(m_error, t.text.bodyMedium.withSize(13).withColor(t.role(&MaterialScheme::error)));
        fitPasteField();
    });

    addAnswer(l10n.table<CommonTexts>().cancel(), QVariant(), AppButton::Kind::text, QStringLiteral("cancelButton"));
    m_import = new AppButton(texts.importAction(), AppButton::Kind::filled);
    m_import->setObjectName(QStringLiteral("importButton"));
    m_import->setLeadingIcon(MaterialIcon::fileUpload);
    addAction(m_import);
    connect(m_import, &QAbstractButton::clicked, this, [this] { submit(); });
}

// Returns no league in two cases: the drop-down was never built, or its entry for all leagues is
// selected.
std::optional<QString> BowlerImportPanel::leagueScope() const
{
    if (!m_scope)
        return std::nullopt;
    const QString id = m_scope->value().value_or(QString());
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

void BowlerImportPanel::fitPasteField()
{
    // Ten lines high, growing to fourteen before it scrolls.
    const int lines = std::clamp(m_paste->document()->lineCount(), kPasteLines, kPasteMaxLines);
    // Everything that takes up height besides the text: the frame and the document margin at top
    // and bottom, plus the contents margins. With a frame of 1, a document margin of 4 and no
    // contents margins this is 10, so 3 rows at a line spacing of 18 give 10 * 18 + 10 = 190. 12
    // rows count as 12, and 40 rows count as 14.
    const int frame = 2 * m_paste->frameWidth() + int(2 * m_paste->document()->documentMargin())
                      + m_paste->contentsMargins().top() + m_paste->contentsMargins().bottom();
    m_paste->setFixedHeight(lines * m_paste->fontMetrics().lineSpacing() + frame);
}

// Parses on each press of Import. After a refusal the dialog and the pasted text stay, so the user
// can correct the rows and press again.
void BowlerImportPanel::submit()
{
    BowlerImportParseResult parsed = parseBowlerImportText(m_paste->toPlainText());
    if (const std::optional<QString> refusal = bowlerImportRefusal(parsed, m_texts)) {
        m_error->setText(*refusal);
        m_error->setVisible(true);
        return;
    }
    // The parse result is moved out only here, after the refusal check has finished reading it.
    // The league is read at the same moment, so the submission carries the scope selected when
    // Import was pressed.
    ModalOverlay::answer(this, QVariant::fromValue(BowlerImportSubmission{std::move(parsed), leagueScope()}));
}

QCoro::Task<std::optional<BowlerImportSubmission>> askBowlerImport(ModalOverlay* overlay, const AppLocalizations& l10n,
                                                                   QList<std::pair<QString, QString>> leagues)
{
    if (!overlay)
        co_return std::nullopt;
    auto* panel = new BowlerImportPanel(l10n, leagues);
    const QVariant answer = co_await overlay->show(panel, ModalKind::dialog, QVariant());
    // Cancel answers an invalid QVariant, which does not convert and so becomes no submission.
    if (!answer.canConvert<BowlerImportSubmission>())
        co_return std::nullopt;
    co_return answer.value<BowlerImportSubmission>();
}

// ---- The summary ------------------------------------------------------------------

QCoro::Task<> showBowlerImportSummary(ModalOverlay* overlay, const AppLocalizations& l10n, BowlerImportResult result,
                                      QStringList skipped)
{
    if (!overlay)
        co_return;
    const BowlerTexts& texts = l10n.table<BowlerTexts>();
    auto* panel = new DialogPanel(texts.summaryTitle(), kSummaryWidth);
    panel->setObjectName(QStringLiteral("bowlerImportSummary"));

    // Hundreds of warnings scroll in the dialog's body.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("summaryContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QLabel*> plain;
    QList<QLabel*> headings;
    // Collects each label as it is added, so that the text styles can be applied in one pass once
    // all the lines exist.
    auto line = [&](const QString& text, const char* name) {
        QLabel* label = plainTextLabel(text, name);
        plain << label;
        column->addWidget(label);
    };
    // Spacing is 16 above the heading, 8 below it and 6 between lines, with none before the first
    // line. The entries go through line() and so get the plain style, while the heading is
    // collected separately for the bold one.
    auto section = [&](const QString& heading, const QStringList& lines, const char* name) {
        column->addSpacing(16);
        QLabel* title = plainTextLabel(heading, name);
        headings << title;
        column->addWidget(title);
        column->addSpacing(8);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                column->addSpacing(6);
            line(lines[i], "summaryLine");
        }
    };
    line(texts.importedCount(result.importedCount), "summaryImported");
    column->addSpacing(8);
    line(texts.assignedToTeams(result.assignedCount), "summaryAssigned");
    line(texts.importedAsFreeAgents(result.unassignedCount), "summaryFreeAgents");
    // A section appears only when it has entries, so no heading stands above an empty list.
    if (!skipped.isEmpty())
        section(texts.skippedRows(), skipped, "skippedRowsHeading");
    if (!result.warnings.isEmpty())
        section(texts.importWarnings(), result.warnings, "importWarningsHeading");
    const AppTheme& t = appTheme();
    for (QLabel* label : plain)
        applyTextStyle(label, t.text.bodyMedium);
    for (QLabel* label : headings)
        applyTextStyle(label, t.text.titleSmall.withWeight(700));

    panel->body()->addWidget(content);

    panel->addAnswer(l10n.table<TabletTexts>().close(), QVariant(), AppButton::Kind::filled,
                     QStringLiteral("closeButton"));
    (void)co_await overlay->show(panel, ModalKind::dialog, QVariant());
}

} // namespace velmora
