/*
 * Explains how to move the admin role to another device and offers two steps: exporting a backup
 * and opening the welcome page. The texts come from AdminElsewhereView, which is built from the
 * localizations alone; the store is needed only when the export runs. The constructor lays out the
 * widgets and connects the buttons, apply() fills in the texts, and exportBackup() reports its
 * outcome as a notice.
 */
#include "screens/devices/admin_elsewhere_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "l10n/device_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/error_words.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"

namespace velmora {

AdminElsewhereScreen::AdminElsewhereScreen(const ViewContext& context, QWidget* parent)
    : ViewScreen(context, parent, StoreUse::readOnce)
{
    setObjectName(QStringLiteral("adminElsewhereScreen"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Created blank; the steps appear when apply() runs.
    m_steps = new QLabel;
    m_steps->setObjectName(QStringLiteral("adminElsewhereSteps"));
    // Plain text keeps the label from reading characters such as < in the steps as markup.
    m_steps->setTextFormat(Qt::PlainText);
    m_steps->setWordWrap(true);
    // Built here only because the buttons take their labels on construction; apply() sets the same
    // labels again from each later view.
    const AdminElsewhereView view = AdminElsewhereView::build(l10n());
    m_export = new AppButton(view.exportLabel, AppButton::Kind::filled);
    m_export->setObjectName(QStringLiteral("exportBackupButton"));
    m_export->setLeadingIcon(MaterialIcon::backup);
    m_setUp = new AppButton(view.setUpLabel, AppButton::Kind::outlined);
    m_setUp->setObjectName(QStringLiteral("setUpAsScorerTabletButton"));
    m_setUp->setLeadingIcon(MaterialIcon::qrCodeScanner);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_export);
    buttons->addWidget(m_setUp);
    // Fills the rest of the row, so the buttons keep their width at the left.
    buttons->addStretch(1);
    column->addWidget(m_steps);
    column->addLayout(buttons);

    auto* card = new SectionCard(texts().adminElsewhereCardTitle(), content, texts().adminElsewhereCardSubtitle());
    card->setObjectName(QStringLiteral("adminElsewhereCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = texts().adminElsewhereTitle(),
                                       .section = AppSection::home,
                                       .body = new PageBody({card}),
                                       .showNavigation = false}));

    connect(m_export, &QAbstractButton::clicked, this,
            [this] { run(QStringLiteral("exportBackup"), exportBackup(), Failure::logOnly()); });
    // this-> is needed because the constructor's parameter hides the context() method.
    connect(m_setUp, &QAbstractButton::clicked, this, [this] { pushRoute(this->context(), AppRoutes::welcome); });
}

AdminElsewhereView AdminElsewhereScreen::build()
{
    return AdminElsewhereView::build(l10n());
}

void AdminElsewhereScreen::apply(const AdminElsewhereView*, const AdminElsewhereView& view)
{
    m_steps->setText(view.steps);
    m_export->setText(view.exportLabel);
    m_setUp->setText(view.setUpLabel);
}

QCoro::Task<> AdminElsewhereScreen::exportBackup()
{
    AppStore* store = &AppScope::read(context());
    // The attempt turns the outcome into a result with either a value or an error, so a failed
    // export can be told to the user below and not just logged.
    QCoro::Task<Attempt<QString>> exporting = attempt(store->exportBackup(QStringLiteral("move_admin")));
    const Attempt<QString> saved = co_await guard(std::move(exporting));
    // A value is the place where the backup was saved, which the notice shows. Without one, the
    // error is put into plain words first.
    if (saved.value)
        notify(texts().backupSavedAt(*saved.value));
    else
        notify(texts().couldNotExportBackup(errorInPlainWords(saved.error)));
}

} // namespace velmora
