/*
 * Shows the support report as rows of label and value, and copies it to the clipboard. The
 * constructor draws once without facts, then starts loadFacts(), which fills m_facts and draws
 * again. Each redraw goes through refresh(): it builds a new DiagnosticsView from the store, the
 * texts and m_facts, and show() puts it into the labels and keeps it as m_view, which copying and
 * the accessors read. buildReport() gives the same text without a widget.
 */
#include "screens/shell/diagnostics_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

#include "l10n/settings_texts.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/notice_host.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kLabelColumnWidth = 150;

} // namespace

// `store` and `texts` are held by reference while the task waits, so both must outlive it;
// `sources` is the task's own copy.
QCoro::Task<QString> DeviceDiagnostics::buildReport(const AppStore& store, const AppLocalizations& texts,
                                                    DiagnosticsSources sources)
{
    const DiagnosticsFacts facts = co_await loadDiagnosticsFacts(std::move(sources), store.build());
    // The store is read after the wait, so the report tells its state when the facts arrived, not
    // when the call was made.
    co_return DiagnosticsView::from(store, texts, facts).report;
}

DeviceDiagnostics::DeviceDiagnostics(const ViewContext& context, DiagnosticsSources sources, QWidget* parent)
    : ScreenBase(context, parent), m_lines(new QVBoxLayout)
{
    setObjectName(QStringLiteral("deviceDiagnostics"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(0);
    column->addLayout(m_lines);
    column->addSpacing(8);
    m_copy = new AppButton(l10n().table<SettingsTexts>().copyForSupport(), AppButton::Kind::outlined);
    m_copy->setObjectName(QStringLiteral("copyForSupportButton"));
    m_copy->setLeadingIcon(MaterialIcon::contentCopy);
    // Stays off until show() is given a ready view.
    m_copy->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_copy);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    connect(m_copy, &QPushButton::clicked, this, [this] { copyReport(); });
    // Restyles the rows that exist when it runs. Rows made later get their colours in show(), so a
    // change of style or colour role belongs in both places.
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        for (auto [label, value] : m_rows) {
            applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            applyTextStyle(value, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurface)));
        }
    });
    AppScope::of(this);
    refresh();
    run(QStringLiteral("loadFacts"), loadFacts(std::move(sources)), Failure::logOnly());
}

QCoro::Task<> DeviceDiagnostics::loadFacts(DiagnosticsSources sources)
{
    // m_facts has to be set before refresh(), which reads it to leave the loading state.
    m_facts = co_await guard(loadDiagnosticsFacts(std::move(sources), AppScope::read(context()).build()));
    refresh();
}

void DeviceDiagnostics::refresh()
{
    const DiagnosticsView view = DiagnosticsView::from(AppScope::read(context()), l10n(), m_facts);
    // An equal view is skipped only once rows exist, so the first draw always reaches show().
    if (view == m_view && !m_rows.isEmpty())
        return;
    show(view);
}

// Rows are made once and reused; only changed texts are set.
void DeviceDiagnostics::show(const DiagnosticsView& view)
{
    m_view = view;
    const QList<DiagnosticsLine>& lines = view.lines;
    const AppTheme& t = appTheme();
    // Rows are added but never removed. Going from 1 line to 8 makes seven more; falling back to 6
    // hides the last two, and they are used again when the report grows.
    while (m_rows.size() < lines.size()) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("diagnosticsLabel"));
        label->setFixedWidth(kLabelColumnWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("diagnosticsValue"));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(value, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurface)));
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 5, 0, 5);
        layout->setSpacing(0);
        layout->addWidget(label, 0, Qt::AlignTop);
        layout->addWidget(value, 1);
        // The layout makes the row a child of this widget, which then owns it; m_rows only points
        // at the labels inside.
        m_lines->addWidget(row);
        m_rows.append(std::pair{label, value});
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        auto [label, value] = m_rows[i];
        const bool shown = i < lines.size();
        // The label's parent is the row widget, so this hides or shows label and value together.
        label->parentWidget()->setVisible(shown);
        if (!shown)
            continue;
        if (label->text() != lines[i].label)
            label->setText(lines[i].label);
        if (value->text() != lines[i].value)
            value->setText(lines[i].value);
    }
    m_copy->setEnabled(view.ready);
}

QList<DiagnosticsLine> DeviceDiagnostics::shownLines() const
{
    QList<DiagnosticsLine> lines;
    // isHidden() tells the row's own state, so the lines are listed even while the window itself
    // is not on screen, where isVisible() would be false for every row.
    for (auto [label, value] : m_rows)
        if (!label->parentWidget()->isHidden())
            lines.append(DiagnosticsLine{label->text(), value->text()});
    return lines;
}

void DeviceDiagnostics::copyReport()
{
    // Before the view is ready the report is empty, and copying it would wipe what the clipboard
    // holds.
    if (!m_view.ready)
        return;
    // The clipboard holds the report before the notice says so.
    QGuiApplication::clipboard()->setText(m_view.report);
    // Without a notice host the report is still copied, just not announced.
    if (NoticeHost* notices = context().notices)
        notices->showNotice(l10n().table<SettingsTexts>().copiedForSupport());
}

} // namespace velmora
