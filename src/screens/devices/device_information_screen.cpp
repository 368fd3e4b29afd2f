/*
 * Shows this device's own settings as a card of labelled rows and runs the steps for changing
 * them. build() makes a plain view from the store and apply() puts it on widgets that the
 * constructor has laid out once. Editing is a coroutine: it opens the dialog, checks for lane
 * overlaps, asks about a role change where needed and saves, and a "no" at any question ends it
 * with nothing saved. The diagnostics section stands apart from this path and is created on its
 * first opening.
 */
#include "screens/devices/device_information_screen.h"

#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "l10n/common_texts.h"
#include "l10n/device_texts.h"
#include "screens/devices/device_access_dialog.h"
#include "screens/devices/lane_overlap.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/diagnostics_view.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// The wording follows the role the device would take on, not the one it has.
ConfirmOptions roleQuestion(const AppLocalizations& texts, bool toAdmin)
{
    const auto& device = texts.table<DeviceTexts>();
    const auto& common = texts.table<CommonTexts>();
    if (toAdmin)
        return {.title = device.makeAdminDeviceTitle(),
                .message = device.makeAdminDeviceMessage(),
                .confirmLabel = device.makeAdminDevice(),
                .cancelLabel = common.cancel()};
    return {.title = device.makeScorerTabletTitle(),
            .message = device.makeScorerTabletMessage(),
            .confirmLabel = device.makeScorerTablet(),
            .cancelLabel = common.cancel()};
}

} // namespace

// The sources are kept because the diagnostics that need them are not created until
// toggleDiagnostics() first runs.
DeviceInformationScreen::DeviceInformationScreen(const ViewContext& context, DiagnosticsSources sources,
                                                 QWidget* parent)
    : ViewScreen(context, parent), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("deviceInformationScreen"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("deviceRows"));
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    m_lockedNote = new QLabel(texts().lockedTabletNote());
    m_lockedNote->setObjectName(QStringLiteral("lockedNote"));
    m_lockedNote->setTextFormat(Qt::PlainText);
    m_lockedNote->setWordWrap(true);
    m_diagnosticsToggle = new AppButton(texts().diagnosticsForSupport(), AppButton::Kind::text);
    m_diagnosticsToggle->setObjectName(QStringLiteral("diagnosticsToggle"));
    m_diagnosticsToggle->setLeadingIcon(MaterialIcon::chevronRight);
    // An empty holder reserves the place under the toggle, where the diagnostics are inserted
    // later.
    auto* diagnostics = new QWidget;
    m_diagnosticsBox = new QVBoxLayout(diagnostics);
    m_diagnosticsBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows);
    column->addWidget(m_lockedNote);
    column->addWidget(m_diagnosticsToggle, 0, Qt::AlignLeft);
    column->addWidget(diagnostics);
    followTheme(m_lockedNote, [this] {
        const AppTheme& t = appTheme();
        applyTextStyle(m_lockedNote, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });

    m_edit = new AppButton(texts().editAction(), AppButton::Kind::tonal);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_edit->setLeadingIcon(MaterialIcon::edit);
    m_card = new SectionCard(texts().deviceInformationTitle(), content, QString(), m_edit);
    m_card->setObjectName(QStringLiteral("deviceInformationCard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = texts().deviceInformationTitle(),
                                       .section = AppSection::settings,
                                       .body = new PageBody({m_card}),
                                       .showNavigation = true}));

    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        // A refusal of the store shows its message; nothing else is caught.
        run(QStringLiteral("editDeviceAccess"), editDeviceAccess(), Failure::refusalsOnly());
    });
    connect(m_diagnosticsToggle, &QAbstractButton::clicked, this, [this] { toggleDiagnostics(); });
}

DeviceInformationView DeviceInformationScreen::build()
{
    return buildDeviceInformationView(AppScope::read(context()), l10n());
}

void DeviceInformationScreen::apply(const DeviceInformationView* old, const DeviceInformationView& view)
{
    // old is null when there is no earlier view to compare with. Afterwards the row widgets are
    // replaced only if their contents differ, so a change of the subtitle alone leaves them
    // standing.
    if (!old || view.rows != old->rows) {
        // takeAt() hands over the layout item, and deleting the item does not delete its widget,
        // so both are deleted here. Taking index 0 until null empties the layout without skipping
        // entries as it shrinks.
        while (QLayoutItem* item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const DeviceRowView& row : view.rows)
            m_rows->addWidget(new LabelValueRow(row.label, row.value));
    }
    m_card->setSubtitle(view.subtitle);
    m_edit->setEnabled(view.canManage);
    m_lockedNote->setVisible(view.showLockedNote);
}

// Reads the texts back from the labels in the layout, so it reports what is on the page and not
// what the last view asked for.
QList<DeviceRowView> DeviceInformationScreen::shownRows() const
{
    QList<DeviceRowView> rows;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* row = qobject_cast<LabelValueRow*>(m_rows->itemAt(i)->widget()))
            rows.append({row->labelText()->text(), row->valueText()->text()});
    return rows;
}

void DeviceInformationScreen::toggleDiagnostics()
{
    // Built on first opening: it reads the platform's facts.
    if (!m_diagnostics) {
        m_diagnostics = new DeviceDiagnostics(context(), m_sources);
        m_diagnostics->setObjectName(QStringLiteral("deviceDiagnostics"));
        m_diagnosticsBox->addWidget(m_diagnostics);
        // A child added to a page already on screen is not visible at once. Showing it explicitly
        // makes isVisible() below true in this same call, so the icon turns on the first click.
        m_diagnostics->setVisible(true);
    } else {
        m_diagnostics->setVisible(!m_diagnostics->isVisible());
    }
    // isVisible() also needs every ancestor to be visible. That holds for a click on the shown
    // page; a call while the page is hidden would read an open section as closed.
    const bool open = m_diagnostics->isVisible();
    m_diagnosticsToggle->setLeadingIcon(open ? MaterialIcon::expandMore : MaterialIcon::chevronRight);
}

// The context is taken by value: this coroutine is static and may be suspended while the question
// is open, so it keeps its own copy instead of leaning on a screen.
QCoro::Task<bool> DeviceInformationScreen::confirmRoleChange(ViewContext context, bool toAdmin)
{
    const AppLocalizations& texts = context.l10n();
    ConfirmOptions question = roleQuestion(texts, toAdmin);
    QCoro::Task<bool> asking = confirm(context.overlay, std::move(question));
    const bool answer = co_await std::move(asking);
    co_return answer;
}

QCoro::Task<> DeviceInformationScreen::editDeviceAccess()
{
    AppStore* store = &AppScope::read(context());
    // A copy, not a reference: the store may change while the questions are open, and the role
    // comparison below needs the configuration the dialog started from.
    const DeviceAccessConfig current = store->deviceAccess();
    DeviceAccessDialogInputs inputs{current, store->club().laneAssignmentMode, store->club().numberOfLanes};
    QCoro::Task<std::optional<DeviceAccessConfig>> editing =
        DeviceAccessDialog::ask(context().overlay, l10n(), std::move(inputs));
    const std::optional<DeviceAccessConfig> answer = co_await guard(std::move(editing));
    if (!answer)
        co_return;
    // Checked with the answer's lanes and role but this device's own id, and before the role
    // question, so declining the overlap spares the user a second question.
    QCoro::Task<bool> overlap = confirmLaneOverlap(context(), store, current.deviceId, answer->assignedLanePairs,
                                                   answer->assignedLanes, answer->mode);
    if (!co_await guard(std::move(overlap)))
        co_return;
    const bool roleChanges = answer->mode != current.mode;
    // Becoming a scorer tablet is asked about in every case, becoming an admin only if the store
    // lists no other admin device. With another admin listed, the change goes to the save without
    // this question. An edit that keeps the role, such as a new name, skips it too.
    if (roleChanges && (answer->mode == DeviceMode::scorekeeper || store->otherAdminDevices().isEmpty())) {
        QCoro::Task<bool> asking = confirmRoleChange(context(), answer->mode == DeviceMode::admin);
        if (!co_await guard(std::move(asking)))
            co_return;
    }
    // The notice and the navigation wait for the save to finish, so a refusal thrown by the store
    // is not followed by a message of success.
    QCoro::Task<> saving = store->saveDeviceAccess(*answer);
    co_await guard(std::move(saving));
    notify(texts().deviceSettingsUpdated());
    // A scorer tablet's home is its own page: nothing to go back to.
    if (answer->mode == DeviceMode::scorekeeper && context().navigator)
        context().navigator->replaceAllNamed(AppRoutes::home);
}

} // namespace velmora
