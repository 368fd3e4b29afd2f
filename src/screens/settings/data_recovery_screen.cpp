/*
 * Builds the page once, in the constructor, and after that changes only what a DataRecoveryView
 * decides: which buttons are enabled and which note shows. A click starts one of four coroutines
 * and hands it to run() with a log name and the failure text for that action. Export goes straight
 * to the store. Restore, demo data and reset first wait for a PIN dialog and end quietly when it
 * is not confirmed. The success notice comes after the store's work has been awaited, so a failed
 * action never reaches it.
 */
#include "screens/settings/data_recovery_screen.h"

#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "l10n/data_recovery_texts.h"
#include "l10n/shell_texts.h"
#include "screens/settings/data_recovery_dialogs.h"
#include "screens/settings/data_recovery_view.h"
#include "screens/shell/app_scope.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/flow_layout.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// The button is made without a parent; buttonRow() puts it into a layout later. The object name is
// read as Latin-1, so it should stay a plain ASCII literal.
AppButton* actionButton(const QString& label, AppButton::Kind kind, MaterialIcon icon, const char* objectName)
{
    auto* button = new AppButton(label, kind);
    button->setLeadingIcon(icon);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

// The buttons in a wrapping row 12 apart, then what follows them.
QWidget* buttonRow(const QList<QWidget*>& buttons, QWidget* after = nullptr)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The buttons wrap inside a widget of their own, so `after` stays below the whole block even
    // when a narrow window breaks the row into several lines.
    auto* row = new QWidget;
    auto* flow = new FlowLayout(row, 12, 12);
    for (QWidget* button : buttons)
        flow->addWidget(button);
    column->addWidget(row);
    if (after)
        column->addWidget(after);
    return box;
}

} // namespace

DataRecoveryScreen::DataRecoveryScreen(const ViewContext& context, QWidget* parent) : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("dataRecoveryScreen"));
    const DataRecoveryTexts& t = texts();
    // The member pointers have no initial value in the class, so they are all set here, before the
    // connections and the theme callback that use them.
    m_export = actionButton(t.exportBackup(), AppButton::Kind::filled, MaterialIcon::backup, "exportBackupButton");
    m_restore =
        actionButton(t.restoreBackup(), AppButton::Kind::outlined, MaterialIcon::restore, "restoreBackupButton");
    m_loadDemo =
        actionButton(t.loadDemoData(), AppButton::Kind::outlined, MaterialIcon::playArrow, "loadDemoDataButton");
    m_reset =
        actionButton(t.resetToEmpty(), AppButton::Kind::outlined, MaterialIcon::deleteOutline, "resetToEmptyButton");
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("dataRecoveryNote"));
    // Plain text keeps Qt from reading characters of the note as markup.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);

    // Each failure names its action, refusals of the store too, and then
    // says in plain words what went wrong: the store's own words, or the
    // file, the folder and the system's reason, with no error class name.
    connect(m_export, &QAbstractButton::clicked, this, [this] {
        // A QCoro task starts when it is called, so exportBackup() runs up to its first real wait
        // before run() takes it over. The failure text is made at the click, with an empty
        // argument in the place of the reason.
        run(QStringLiteral("exportBackup"), exportBackup(),
            Failure::everyBehind(texts().couldNotExportBackup(QString())));
    });
    connect(m_restore, &QAbstractButton::clicked, this, [this] {
        run(QStringLiteral("restoreBackup"), restoreBackup(),
            Failure::everyBehind(texts().couldNotRestoreBackup(QString())));
    });
    connect(m_loadDemo, &QAbstractButton::clicked, this, [this] {
        run(QStringLiteral("loadDemoData"), loadDemoData(),
            Failure::everyBehind(texts().couldNotLoadDemoData(QString())));
    });
    connect(m_reset, &QAbstractButton::clicked, this, [this] {
        run(QStringLiteral("resetToEmpty"), resetToEmpty(),
            Failure::everyBehind(texts().couldNotResetLocalData(QString())));
    });

    auto* backups = new SectionCard(t.backupsTitle(), buttonRow({m_export, m_restore}), t.backupsSubtitle());
    backups->setObjectName(QStringLiteral("backupsCard"));
    auto* tools =
        new SectionCard(t.recoveryToolsTitle(), buttonRow({m_loadDemo, m_reset}, m_note), t.recoveryToolsSubtitle());
    tools->setObjectName(QStringLiteral("recoveryToolsCard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = l10n().table<ShellTexts>().dataAndRecoveryTitle(),
                                       .section = AppSection::settings,
                                       .body = new PageBody({backups, tools}),
                                       .showNavigation = true}));
    followTheme(this, [this] {
        const AppTheme& theme = appTheme();
        applyTextStyle(m_note, theme.text.bodySmall.withColor(theme.role(&MaterialScheme::onSurfaceVariant)));
    });
}

DataRecoveryView DataRecoveryScreen::build()
{
    return DataRecoveryView::build(AppScope::read(context()), texts());
}

// The old view is not compared: each call sets every control, so it can be repeated with the same
// view without harm.
void DataRecoveryScreen::apply(const DataRecoveryView*, const DataRecoveryView& view)
{
    m_export->setEnabled(view.canExport);
    m_restore->setEnabled(view.canRestore);
    m_loadDemo->setEnabled(view.canLoadDemo);
    m_reset->setEnabled(view.canReset);
    // Without a note the label is emptied and also hidden, so it keeps no old text and takes no
    // room in the card.
    m_note->setText(view.note.value_or(QString()));
    m_note->setVisible(view.note.has_value());
}

// Needs no PIN dialog, since it does not change the stored data. The notice names the path that
// the store returns.
QCoro::Task<> DataRecoveryScreen::exportBackup()
{
    AppStore& store = AppScope::read(context());
    const QString path = co_await guard(store.exportBackup());
    notify(texts().backupExportedTo(path));
}

// Two waits in a fixed order: the PIN first, then the store. Leaving the dialog unconfirmed
// returns before the store is asked to do anything.
QCoro::Task<> DataRecoveryScreen::restoreBackup()
{
    AppStore& store = AppScope::read(context());
    const bool confirmed =
        co_await guard(askDataRecoveryDialog(context().overlay, new PinConfirmDialog(PinConfirmKind::restore, &store)));
    if (!confirmed)
        co_return;
    // The store may return no file name without failing. That ends the action without a notice,
    // because there is no restored backup to name.
    const std::optional<QString> fileName = co_await guard(store.restoreBackup());
    if (fileName)
        notify(texts().backupRestoredFrom(*fileName));
}

// The same order as restoreBackup(), but the store call returns no value, so reaching the notice
// is itself the sign of success.
QCoro::Task<> DataRecoveryScreen::loadDemoData()
{
    AppStore& store = AppScope::read(context());
    const bool confirmed =
        co_await guard(askDataRecoveryDialog(context().overlay, new PinConfirmDialog(PinConfirmKind::demo, &store)));
    if (!confirmed)
        co_return;
    co_await guard(store.loadDemoData());
    notify(texts().demoDataLoaded());
}

// Open to more devices than the demo data: canReset follows the right to manage, while canLoadDemo
// needs the admin device. An unlocked scorer tablet can therefore start this action but not
// loadDemoData().
QCoro::Task<> DataRecoveryScreen::resetToEmpty()
{
    AppStore& store = AppScope::read(context());
    const bool confirmed =
        co_await guard(askDataRecoveryDialog(context().overlay, new PinConfirmDialog(PinConfirmKind::reset, &store)));
    if (!confirmed)
        co_return;
    co_await guard(store.resetAll());
    notify(texts().allDataReset());
}

} // namespace velmora
