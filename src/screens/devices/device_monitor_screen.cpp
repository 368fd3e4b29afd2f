/*
 * Lays out the device setup page once, in the constructor, and from then on changes only what its
 * widgets show. build() turns the store's state, together with the screen's own selection and
 * refresh state, into one view value, and apply() writes that value into the widgets, redoing the
 * cards, device panel and preview only where they differ from the last view. Button taps reach
 * onAction(), which looks up the selected device through the shown view and hands a coroutine to
 * run(). Those coroutines ask in dialogs, call the store and report with a notice. The refresh
 * button and a timer both go through startRefresh(), which lets one refresh run at a time.
 */
#include "screens/devices/device_monitor_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>
#include <optional>
#include <qcoro/qcorotimer.h>

#include "l10n/common_texts.h"
#include "l10n/device_texts.h"
#include "l10n/shell_texts.h"
#include "screens/devices/device_monitor_parts.h"
#include "screens/devices/lane_overlap.h"
#include "screens/devices/managed_device_dialog.h"
#include "screens/devices/provisioning_qr_dialog.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/error_words.h"
#include "screens/shell/network_problems.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/dialogs.h"
#include "widgets/flow_layout.h"
#include "widgets/host_link_indicator.h"
#include "widgets/layout_helpers.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/panels.h"
#include "widgets/score_sheet/lane_display_board.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// Caps the device panel when it stands above the preview; side by side the cap is lifted, see
// layoutDetail().
constexpr int kStackedPanelMaxWidth = 520;
constexpr int kPageMaxWidth = 1460;

// Notes and empty states: the body text in the muted colour.
AppTextStyle secondaryText()
{
    // The theme is read at each call, which is why this is handed to followTextStyle() as a
    // function and not as a finished style.
    const AppTheme& t = appTheme();
    return t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant));
}

// Ties a button to its part of the view. `state` is a pointer to member, so apply() can update the
// whole header in one loop: for the sync entry, `view.*spec.state` is `view.sync`.
struct ActionSpec {
    DeviceMonitorAction action;
    const char* objectName;
    MaterialIcon icon;
    HeaderActionView DeviceMonitorView::*state;
};

// The header's actions in their order; a button's place in the list is its
// action's value.
constexpr ActionSpec kActions[] = {
    {DeviceMonitorAction::refresh, "refreshAction", MaterialIcon::refresh, &DeviceMonitorView::refresh},
    {DeviceMonitorAction::sync, "syncAction", MaterialIcon::sync, &DeviceMonitorView::sync},
    {DeviceMonitorAction::openTv, "openTvAction", MaterialIcon::tv, &DeviceMonitorView::openTv},
    {DeviceMonitorAction::remoteSubscriber, "remoteSubscriberAction", MaterialIcon::cast,
     &DeviceMonitorView::remoteSubscriber},
    {DeviceMonitorAction::session, "sessionAction", MaterialIcon::starBorder, &DeviceMonitorView::session},
    {DeviceMonitorAction::setupQr, "setupQrAction", MaterialIcon::qrCode2, &DeviceMonitorView::setupQr},
    {DeviceMonitorAction::edit, "editDeviceAction", MaterialIcon::edit, &DeviceMonitorView::edit},
    {DeviceMonitorAction::remove, "removeDeviceAction", MaterialIcon::deleteOutline, &DeviceMonitorView::remove},
};

// Checks at build time that each entry's index equals its action's value. Were sync and edit
// swapped, index 1 would hold edit, whose value is 6, and the build would stop.
constexpr bool actionsInOrder()
{
    for (int i = 0; i < int(std::size(kActions)); ++i)
        if (int(kActions[i].action) != i)
            return false;
    return true;
}
// The order check alone would accept a list cut short at its end, so the count is checked too:
// remove has the value 7, hence 8 entries. This covers the whole enum only while remove is its
// last value, so new actions belong before it, in both places.
static_assert(actionsInOrder() && std::size(kActions) == int(DeviceMonitorAction::remove) + 1);

} // namespace

// Takes the provisioning options from the build the store runs with; the other constructor lets
// the caller supply them.
DeviceMonitorScreen::DeviceMonitorScreen(const ViewContext& context, QWidget* parent)
    : DeviceMonitorScreen(context, ProvisioningServerOptions::forBuild(AppScope::read(context).build()), parent)
{
}

// The options are only kept here; they are used when the setup QR action opens the provisioning
// package.
DeviceMonitorScreen::DeviceMonitorScreen(const ViewContext& context, ProvisioningServerOptions provisioning,
                                         QWidget* parent)
    : ViewScreen(context, parent), m_provisioning(std::move(provisioning)), m_refreshTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("deviceMonitorScreen"));

    // Rail of registered devices.
    auto* railTitle = plainTextLabel(QString(), QStringLiteral("railTitle"));
    railTitle->setWordWrap(false);
    railTitle->setText(texts().registeredDevices());
    followTextStyle(railTitle, [] { return appTheme().text.titleMedium.withWeight(700); });
    m_addDevice = new AppButton(texts().addDevice(), AppButton::Kind::tonal);
    m_addDevice->setObjectName(QStringLiteral("addDeviceButton"));
    m_addDevice->setLeadingIcon(MaterialIcon::add);
    auto* railHead = new QWidget;
    auto* railHeadRow = new QHBoxLayout(railHead);
    railHeadRow->setContentsMargins(0, 0, 0, 0);
    // The stretch goes to the title, which pushes the add button to the right edge.
    railHeadRow->addWidget(railTitle, 1);
    railHeadRow->addWidget(m_addDevice);
    m_cardBox = new QWidget;
    m_cardBox->setObjectName(QStringLiteral("deviceCards"));
    m_cardFlow = new FlowLayout(m_cardBox, 12, 12);
    m_noDevices = plainTextLabel(QString(), QStringLiteral("noDevicesText"));
    m_noDevices->setText(texts().noRegisteredDevicesYet());
    followTextStyle(m_noDevices, secondaryText);
    auto* rail = new MonitorPanel(columnOf({railHead, m_cardBox, m_noDevices}, 12));
    rail->setObjectName(QStringLiteral("deviceRail"));

    // Header of the chosen device.
    m_title = plainTextLabel(QString(), QStringLiteral("headerTitle"));
    followTextStyle(m_title, [] { return appTheme().text.headlineSmall; });
    m_subtitle = plainTextLabel(QString(), QStringLiteral("headerSubtitle"));
    followTextStyle(m_subtitle, secondaryText);
    m_refreshTag = new HeaderTag;
    m_refreshTag->setObjectName(QStringLiteral("refreshTag"));
    m_laneTag = new HeaderTag;
    m_laneTag->setObjectName(QStringLiteral("laneTag"));
    auto* tags = new QWidget;
    auto* tagRow = new QHBoxLayout(tags);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(8);
    tagRow->addWidget(m_refreshTag);
    tagRow->addWidget(m_laneTag);
    tagRow->addStretch(1);
    auto* actionBox = new QWidget;
    auto* actionFlow = new FlowLayout(actionBox, 6, 6);
    for (const ActionSpec& spec : kActions) {
        auto* button = new AppIconButton(spec.icon, QString());
        button->setObjectName(QString::fromLatin1(spec.objectName));
        // The action is copied into the handler, so one slot serves all the buttons and onAction()
        // tells them apart.
        connect(button, &QAbstractButton::clicked, this, [this, action = spec.action] { onAction(action); });
        actionFlow->addWidget(button);
        // Appended in table order, which gives each button the index that the static_assert above
        // ties to its action.
        m_actions.append(button);
    }
    auto* header = new MonitorPanel(columnOf({m_title, m_subtitle, tags, actionBox}, 8));
    header->setObjectName(QStringLiteral("deviceHeader"));

    // Detail: the device panel and the lane display preview.
    m_panelEmpty = plainTextLabel(QString(), QStringLiteral("panelEmptyText"));
    m_panelEmpty->setText(texts().noDevicesAddOne());
    followTextStyle(m_panelEmpty, secondaryText);
    m_panelName = plainTextLabel(QString(), QStringLiteral("panelName"));
    followTextStyle(m_panelName, [] { return appTheme().text.titleLarge.withWeight(700); });
    m_panelKind = plainTextLabel(QString(), QStringLiteral("panelKind"));
    followTextStyle(m_panelKind, secondaryText);
    // Starts empty; showPanel() fills it with one row per entry and clears it again on each
    // change.
    m_panelRows = columnOf({}, 0);
    m_panelRows->setObjectName(QStringLiteral("panelRows"));
    auto* panelColumn = columnOf({m_panelEmpty, m_panelName, m_panelKind, m_panelRows}, 6);
    // The stretch takes up spare height below the rows, so the text stays at the top when the
    // panel is taller than its content. The cast relies on columnOf() using a QVBoxLayout.
    qobject_cast<QVBoxLayout*>(panelColumn->layout())->addStretch(1);
    m_devicePanel = new MonitorPanel(panelColumn);
    m_devicePanel->setObjectName(QStringLiteral("devicePanel"));

    m_previewEmpty = plainTextLabel(QString(), QStringLiteral("previewEmptyText"));
    m_previewEmpty->setText(texts().noActiveLaneSession());
    followTextStyle(m_previewEmpty, secondaryText);
    m_board = new LaneDisplayBoard(context.l10n());
    m_urlPill = new UrlRoutePill(context, texts().tvBrowserUrl());
    m_previewNote = plainTextLabel(QString(), QStringLiteral("previewNote"));
    followTextStyle(m_previewNote, secondaryText);
    auto* remoteNote = plainTextLabel(QString(), QStringLiteral("remoteSubscriberNote"));
    remoteNote->setText(texts().remoteSubscriberNote());
    followTextStyle(remoteNote, secondaryText);
    m_previewContent = columnOf({m_board, m_urlPill, m_previewNote}, 12);
    auto* preview = new MonitorPanel(columnOf({m_previewEmpty, m_previewContent, remoteNote}, 12));
    preview->setObjectName(QStringLiteral("previewPanel"));

    m_detail = new ResponsiveRow({m_devicePanel, preview}, {30, 46}, std::nullopt, 16);
    m_detail->setObjectName(QStringLiteral("detailArea"));
    // The watcher wraps the detail area so that the choice between side by side and stacked
    // follows the width this area really gets, not the window's.
    auto* watcher = new WidthWatcher;
    watcher->onResize = [this] { layoutDetail(); };
    auto* watcherLayout = new QVBoxLayout(watcher);
    watcherLayout->setContentsMargins(0, 0, 0, 0);
    watcherLayout->addWidget(m_detail);
    // Must be set before the first resize arrives and before the layoutDetail() call below, since
    // layoutDetail() reads the width from it.
    m_detailHost = watcher;

    // Above the rail, where the admin looks for this device's state.
    m_networkNotice = new NetworkProblemNotice(context);
    auto* content = columnOf({m_networkNotice, rail, header, m_detailHost}, 16);
    auto* surface = new AppSurface(content, {.scrollable = true, .maxWidth = kPageMaxWidth});
    auto* tracked = new DeviceActivityTracker(DeviceActivity::setup, std::nullopt, surface, activityReporter(context));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = l10n().table<ShellTexts>().deviceSetupTitle(),
                                       .section = AppSection::setup,
                                       .body = tracked,
                                       .showNavigation = true}));

    connect(m_addDevice, &QAbstractButton::clicked, this,
            [this] { run(QStringLiteral("showCreateDialog"), showCreateDialog(), Failure::refusalsOnly()); });
    // Only the interval is set here. The timer is started after the first refresh has been
    // requested, so no periodic refresh can come before it.
    m_refreshTimer->setInterval(kRefreshInterval);
    // Periodic refreshes give no notice when they finish, and a failure is only logged, so an idle
    // page does not keep interrupting.
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { startRefresh(false, true); });

    // Puts the panel's width cap and the arrangement in place before any resize has been reported.
    layoutDetail();
    // After the first frame: one refresh, and the periodic ones from then on.
    QTimer::singleShot(0, this, [this] {
        startRefresh(false, false);
        m_refreshTimer->start();
    });
}

// Reads the order from the layout, because m_cards is a hash and has none. The widgets stay owned
// by the page, and a later showCards() may delete them.
QList<DeviceStripCard*> DeviceMonitorScreen::cards() const
{
    QList<DeviceStripCard*> ordered;
    for (int i = 0; i < m_cardFlow->count(); ++i)
        if (auto* card = qobject_cast<DeviceStripCard*>(m_cardFlow->itemAt(i)->widget()))
            ordered.append(card);
    return ordered;
}

void DeviceMonitorScreen::selectDevice(const QString& deviceId)
{
    // The id is stored unchecked. It is only an input to build(); the actions go by the id in the
    // resulting view, see selectedDevice().
    m_selectedDeviceId = deviceId;
    refresh();
}

// The selection, the last refresh time and the refreshing flag live only in this screen, so a
// change to one of them shows up only after refresh() is called.
DeviceMonitorView DeviceMonitorScreen::build()
{
    return buildDeviceMonitorView(AppScope::read(context()), l10n(),
                                  {.selectedDeviceId = m_selectedDeviceId,
                                   .lastRefreshedAt = m_lastRefreshedAt,
                                   .refreshing = m_refreshing,
                                   .now = AppScope::read(context()).now()});
}

// `old` is null the first time, and then every part is filled. Later the plain texts are simply
// set again, while cards, panel and preview are compared first, because redoing them rearranges or
// recreates widgets.
void DeviceMonitorScreen::apply(const DeviceMonitorView* old, const DeviceMonitorView& view)
{
    m_networkNotice->setProblems(view.networkProblems);
    if (!old || view.cards != old->cards)
        showCards(view.cards);
    m_noDevices->setVisible(view.cards.isEmpty());
    m_cardBox->setVisible(!view.cards.isEmpty());
    m_title->setText(view.title);
    m_subtitle->setText(view.subtitle);
    m_refreshTag->setText(view.refreshTag);
    m_laneTag->setText(view.laneTag);

    for (const ActionSpec& spec : kActions) {
        AppIconButton* button = action(spec.action);
        const HeaderActionView& state = view.*spec.state;
        button->setToolTip(state.label);
        // The buttons show only an icon, so the label serves as the tooltip and as the name for
        // screen readers.
        button->setAccessibleName(state.label);
        button->setEnabled(state.enabled);
    }
    // The filled star means that the next tap clears the session host; onAction() decides by the
    // same flag.
    action(DeviceMonitorAction::session)->setIcon(view.sessionClears ? MaterialIcon::star : MaterialIcon::starBorder);

    if (!old || view.panel != old->panel)
        showPanel(view.panel);
    if (!old || view.preview != old->preview)
        showPreview(view.preview);
}

// Reuses the card of every device that is still listed. With cards for A, B and C and a new list
// C, A, D, the cards of C and A are updated and placed in that order, D gets a new card, and B,
// left over in m_cards, is deleted at the end. Device ids must be unique within the list, since
// each one is taken out of m_cards when it is met.
void DeviceMonitorScreen::showCards(const QList<DeviceCardView>& cards)
{
    // Cards are kept by device id and only put in their new order.
    while (QLayoutItem* item = m_cardFlow->takeAt(0))
        delete item;
    QHash<QString, DeviceStripCard*> kept;
    for (const DeviceCardView& card : cards) {
        // take() gives a null pointer for an unknown id, which marks a device that has no card
        // yet. It also removes the entry, so whatever remains after the loop is no longer listed.
        DeviceStripCard* widget = m_cards.take(card.deviceId);
        if (!widget) {
            widget = new DeviceStripCard(card);
            // The handler needs its own copy of the id, because `card` refers into a list that may
            // be gone by the time of a tap.
            const QString id = card.deviceId;
            connect(widget, &QAbstractButton::clicked, this, [this, id] { selectDevice(id); });
        } else {
            widget->setView(card);
        }
        m_cardFlow->addWidget(widget);
        kept.insert(card.deviceId, widget);
    }
    // Must come after the loop: only then does m_cards hold nothing but the cards of devices that
    // have left the list.
    qDeleteAll(m_cards);
    m_cards = kept;
}

// Unlike the cards, the rows hold no state or handlers worth keeping, so they are thrown away and
// built anew on each change.
void DeviceMonitorScreen::showPanel(const std::optional<DevicePanelView>& panel)
{
    m_panelEmpty->setVisible(!panel);
    m_panelName->setVisible(panel.has_value());
    m_panelKind->setVisible(panel.has_value());
    m_panelRows->setVisible(panel.has_value());
    QLayout* rows = m_panelRows->layout();
    // Deleting a layout item does not delete its widget, so both are deleted here. In showCards()
    // only the item goes, because the card is used again.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Returns only after the old rows are cleared, so no row of an earlier device is left behind.
    if (!panel)
        return;
    m_panelName->setText(panel->name);
    m_panelKind->setText(panel->kind);
    for (const DeviceRowView& row : panel->rows)
        rows->addWidget(new MonitorInfoRow(row.label, row.value));
}

// Without a preview the content is only hidden; the board and the address keep their last values
// until the next preview overwrites them.
void DeviceMonitorScreen::showPreview(const std::optional<DisplayPreviewView>& preview)
{
    m_previewEmpty->setVisible(!preview);
    m_previewContent->setVisible(preview.has_value());
    if (!preview)
        return;
    m_board->setInputs(preview->board);
    // The address may be missing, and then the second argument is shown in its place. The notice
    // for Copy is fixed here with the lane number, so it has to be set again whenever the preview
    // changes.
    m_urlPill->setAddress(preview->tvUrl, texts().tvBrowserUrlUnavailable(),
                          texts().tvBrowserUrlCopied(preview->laneNumber));
    m_previewNote->setText(preview->note);
}

void DeviceMonitorScreen::layoutDetail()
{
    const bool sideBySide = deviceDetailSideBySide(m_detailHost->width());
    // This runs on every resize, so the row is rearranged only when the answer changes and not at
    // each step of a window drag.
    if (sideBySide != m_detail->isSideBySide())
        m_detail->setSideBySide(sideBySide);
    m_devicePanel->setMaximumWidth(sideBySide ? QWIDGETSIZE_MAX : kStackedPanelMaxWidth);
}

// Looks up the shown view's device in the store's current records. The result is empty when
// nothing is selected or when the device has been removed since the view was built. It is a copy,
// so it stays valid while a dialog is open and the records change.
std::optional<ClubDevice> DeviceMonitorScreen::selectedDevice() const
{
    if (!m_view.selectedDeviceId)
        return std::nullopt;
    const RecordMap<ClubDevice>& devices = AppScope::read(context()).deviceRecords();
    const auto it = devices.find(*m_view.selectedDeviceId);
    if (it == devices.end())
        return std::nullopt;
    return it->second;
}

void DeviceMonitorScreen::onAction(DeviceMonitorAction action)
{
    AppStore& store = AppScope::read(context());
    // Handled before the device lookup, because a refresh has to work with no device selected.
    if (action == DeviceMonitorAction::refresh) {
        startRefresh(true, false);
        return;
    }
    const std::optional<ClubDevice> device = selectedDevice();
    if (!device)
        return;
    switch (action) {
    // Refresh has already returned above, and remoteSubscriber starts nothing here. Both are
    // listed so that the switch names every action.
    case DeviceMonitorAction::refresh:
    case DeviceMonitorAction::remoteSubscriber: break;
    case DeviceMonitorAction::sync:
        run(QStringLiteral("syncDevice"), syncDevice(device->id), Failure::refusalsOnly());
        break;
    case DeviceMonitorAction::openTv:
        // Without a lane for the TV page there is nowhere to go, and the tap does nothing.
        if (m_view.tvLaneId)
            pushRoute(context(), AppRoutes::displayForLane(*m_view.tvLaneId));
        break;
    case DeviceMonitorAction::session:
        // The header and panel show the new role; nothing else is said.
        run(QStringLiteral("sessionHost"),
            m_view.sessionClears ? store.clearSessionHost() : store.setSessionHost(device->id), Failure::logOnly());
        break;
    case DeviceMonitorAction::setupQr:
        run(QStringLiteral("setupQr"), showProvisioningPackage(context(), this, *device, m_provisioning),
            Failure::logOnly());
        break;
    case DeviceMonitorAction::edit:
        run(QStringLiteral("showEditDialog"), showEditDialog(*device), Failure::refusalsOnly());
        break;
    case DeviceMonitorAction::remove:
        run(QStringLiteral("confirmDelete"), confirmDelete(*device), Failure::logOnly());
        break;
    }
}

// `feedback` asks for a notice on success, `silent` keeps a failure to the log. The button passes
// true and false, the timer false and true, and the first refresh false for both. A call during a
// running refresh is dropped, not queued, so a tap at that moment brings no notice of its own.
void DeviceMonitorScreen::startRefresh(bool feedback, bool silent)
{
    if (m_refreshing)
        return;
    run(QStringLiteral("refresh"), refreshNow(feedback),
        silent ? Failure::logOnly() : Failure::everyBehind(texts().refreshFailed(QString())));
}

QCoro::Task<> DeviceMonitorScreen::refreshNow(bool feedback)
{
    // The store already holds the live state: a refresh re-reads it and
    // stamps the time.
    m_refreshing = true;
    // Shows the refreshing state at once; the pause that follows keeps it on screen long enough to
    // be seen.
    refresh();
    QCoro::Task<> pause = QCoro::sleepFor(kRefreshPause);
    co_await guard(std::move(pause));
    m_lastRefreshedAt = AppScope::read(context()).now();
    if (feedback && context().notices)
        context().notices->showNotice(texts().deviceSetupRefreshed());
    // Cleared before the last refresh(), so that the view is built with the new time and without
    // the refreshing state. While the flag is set, startRefresh() turns every call away.
    m_refreshing = false;
    refresh();
}

// Runs in three steps: the dialog, the question about overlapping lanes, the store. Cancelling the
// dialog or declining the overlap ends it before anything is stored.
QCoro::Task<> DeviceMonitorScreen::showCreateDialog()
{
    AppStore* store = &AppScope::read(context());
    // No device is passed, which is what sets adding apart from editing. The lane mode and the
    // number of lanes are those in force when the dialog opens.
    ManagedDeviceDialogInputs inputs{std::nullopt, store->club().laneAssignmentMode, store->club().numberOfLanes};
    QCoro::Task<std::optional<ManagedDeviceDraft>> editing =
        ManagedDeviceDialog::ask(context().overlay, l10n(), std::move(inputs));
    const std::optional<ManagedDeviceDraft> draft = co_await guard(std::move(editing));
    if (!draft)
        co_return;
    QCoro::Task<bool> asking =
        confirmLaneOverlap(context(), store, QString(), draft->assignedLanePairs, draft->assignedLanes, draft->mode);
    const bool assign = co_await guard(std::move(asking));
    if (!assign)
        co_return;
    QCoro::Task<QString> adding =
        store->addPlannedDevice(draft->assignedLanePairs, draft->assignedLanes, draft->mode, draft->name, draft->notes);
    co_await guard(std::move(adding));
    // The count is read only after the add has finished, so it reflects the store as it is then.
    notify(texts().deviceAdded(store->deviceCountLabel()));
}

// The device is taken by value on purpose: the coroutine outlives the onAction() call that started
// it, and a reference to the local there would dangle after the first wait. confirmDelete() and
// syncDevice() take their arguments by value for the same reason.
QCoro::Task<> DeviceMonitorScreen::showEditDialog(ClubDevice device)
{
    AppStore* store = &AppScope::read(context());
    ManagedDeviceDialogInputs inputs{device, store->club().laneAssignmentMode, store->club().numberOfLanes};
    QCoro::Task<std::optional<ManagedDeviceDraft>> editing =
        ManagedDeviceDialog::ask(context().overlay, l10n(), std::move(inputs));
    const std::optional<ManagedDeviceDraft> draft = co_await guard(std::move(editing));
    if (!draft)
        co_return;
    // The device's own lanes are no overlap.
    QCoro::Task<bool> asking =
        confirmLaneOverlap(context(), store, device.id, draft->assignedLanePairs, draft->assignedLanes, draft->mode);
    const bool assign = co_await guard(std::move(asking));
    if (!assign)
        co_return;
    // Starting from the full record keeps the id and every other field that the draft does not
    // carry; only the five edited ones are replaced.
    ClubDevice changed = device;
    changed.name = draft->name;
    changed.mode = draft->mode;
    changed.assignedLanePairs = draft->assignedLanePairs;
    changed.assignedLanes = draft->assignedLanes;
    changed.notes = draft->notes;
    QCoro::Task<> updating = store->updateManagedDevice(changed);
    co_await guard(std::move(updating));
    notify(texts().deviceUpdated(device_names::shownName(device)));
}

QCoro::Task<> DeviceMonitorScreen::confirmDelete(ClubDevice device)
{
    AppStore* store = &AppScope::read(context());
    ConfirmOptions question{.title = texts().removeDevice(),
                            .message = texts().removeDeviceMessage(device_names::shownName(device)),
                            .confirmLabel = texts().removeAction(),
                            .cancelLabel = l10n().table<CommonTexts>().cancel()};
    QCoro::Task<bool> asking = confirm(context().overlay, std::move(question));
    const bool remove = co_await guard(std::move(asking));
    if (!remove)
        co_return;
    // outcomeOf() turns a failure into a value, so the notice below can name the device and the
    // cause. run() is told only to log for this action.
    QCoro::Task<Outcome> removing = outcomeOf(store->removePlannedDevice(device.id));
    const Outcome outcome = co_await guard(std::move(removing));
    // By now the removal has been tried either way; without a notice host there is just nobody to
    // tell.
    if (!context().notices)
        co_return;
    if (outcome.error)
        context().notices->showNotice(
            texts().couldNotRemoveDevice(device_names::shownName(device), errorInPlainWords(outcome.error)));
    else
        context().notices->showNotice(texts().deviceRemoved(device_names::shownName(device)));
}

// The store's answer is shown as it comes, so the wording of the result is decided there and not
// on this page.
QCoro::Task<> DeviceMonitorScreen::syncDevice(QString deviceId)
{
    AppStore* store = &AppScope::read(context());
    QCoro::Task<QString> syncing = store->syncDevice(deviceId);
    const QString answer = co_await guard(std::move(syncing));
    notify(answer);
}

} // namespace velmora
