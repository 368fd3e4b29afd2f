/*
 * Shows a scorer tablet's connection, tools, identity, network and app version, and lets the user
 * sync or join again from a new setup code. Most rows come from the store: build makes a
 * ScorekeeperDeviceView and apply rewrites just the parts that differ from the previous one. The
 * network rows take a separate path, because loadNetwork waits for the platform's facts and
 * numbers its requests so that a late answer cannot overwrite a newer one. SyncNowButton runs its
 * own sync and reports through notices. The coroutines copy guarded pointers before they wait,
 * since the page can vanish meanwhile.
 */
#include "screens/devices/scorekeeper_device_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>
#include <optional>
#include <qcoro/qcorofuture.h>

#include "l10n/common_texts.h"
#include "l10n/match_setup_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "l10n/tablet_texts.h"
#include "models/errors.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/command_runner.h"
#include "screens/shell/route_navigation.h"
#include "screens/shell/welcome_setup_code.h"
#include "state/app_store.h"
#include "state/device_names.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_identity_panel.h"
#include "widgets/app_scaffold.h"
#include "widgets/busy_spinner.h"
#include "widgets/cards.h"
#include "widgets/dialogs.h"
#include "widgets/flow_layout.h"
#include "widgets/modal_overlay.h"
#include "widgets/navigator.h"
#include "widgets/notice_host.h"
#include "widgets/page_surface.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// A widget rather than layout spacing, so that a gap can be hidden together with the row it sets
// apart, as apply does with m_lastSyncGap.
QWidget* gap(int height)
{
    auto* spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

// Replaces the rows of `layout` with `rows` unless they are the same.
void showRows(QVBoxLayout* layout, const QList<DeviceRowView>& rows)
{
    // Taking an item out of a layout leaves its widget alive, so the widget and the item are
    // deleted separately. The loop clears whatever the layout holds, which is also how the loading
    // label leaves the network card. It rebuilds on each call; apply does the comparing
    // beforehand.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const DeviceRowView& row : rows)
        layout->addWidget(new LabelValueRow(row.label, row.value));
}

// Reads the texts back from the widgets themselves. The search goes through nested children, so
// `holder` can be a whole card and not just the box around the rows.
QList<DeviceRowView> rowsOf(const QWidget* holder)
{
    QList<DeviceRowView> rows;
    for (const LabelValueRow* row : holder->findChildren<LabelValueRow*>())
        rows << DeviceRowView{row->labelText()->text(), row->valueText()->text()};
    return rows;
}

// Hands back two things: the box to place in a card, and through `layout` the column that showRows
// later fills. The box owns that column, so the stored pointer is valid only while the box lives.
QWidget* rowsBox(QVBoxLayout** layout)
{
    auto* box = new QWidget;
    *layout = new QVBoxLayout(box);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(4);
    return box;
}

} // namespace

SyncNowButton::SyncNowButton(const ViewContext& context, QWidget* parent)
    : AppButton(context.l10n().table<TabletTexts>().syncNow(), AppButton::Kind::filled, parent), m_context(context)
{
    setObjectName(QStringLiteral("syncNowButton"));
    setLeadingIcon(MaterialIcon::sync);
    // Calling sync() runs it at once up to its first wait, and setSyncing(true) lies before that
    // wait. A second click therefore already finds m_syncing set and starts nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_syncing)
            runCommand(this, m_context, QStringLiteral("SyncNowButton.sync"), sync(), Failure::logOnly());
    });
}

// The flag, the enabled state, the label and the spinner change together here, so sync needs one
// call before its wait and one after it.
void SyncNowButton::setSyncing(bool syncing)
{
    m_syncing = syncing;
    const auto& t = m_context.l10n().table<TabletTexts>();
    setEnabled(!syncing);
    setText(syncing ? t.syncing() : t.syncNow());
    // The spinner takes the sync icon's place.
    setBusy(syncing);
}

QCoro::Task<> SyncNowButton::sync()
{
    // Copied before the wait so that the notice at the end depends on the host still existing and
    // not on this button's context.
    QPointer<NoticeHost> notices = m_context.notices;
    QPointer<AppStore> store = &AppScope::read(m_context);
    setSyncing(true);
    // A failure is not an outcome the user can act on: the button just frees
    // itself and the log keeps it.
    const Attempt<QString> answer = co_await guarded(this, attempt(store->syncNow()));
    setSyncing(false);
    if (!answer.value)
        logFailure(QStringLiteral("SyncNowButton.sync"), answer.error);
    else if (notices)
        notices->showNotice(*answer.value);
}

ScorekeeperDeviceScreen::ScorekeeperDeviceScreen(const ViewContext& context, DiagnosticsSources sources,
                                                 QWidget* parent)
    : ViewScreen(context, parent), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("scorekeeperDeviceScreen"));
    const auto& shell = l10n().table<ShellTexts>();

    // Connection: the rows, Last Sync set apart, then the two actions.
    auto* connection = new QWidget;
    auto* connectionColumn = new QVBoxLayout(connection);
    connectionColumn->setContentsMargins(0, 0, 0, 0);
    connectionColumn->setSpacing(0);
    // The card's rows are split over two boxes so that apply can rebuild the connection rows and
    // the last sync row independently.
    connectionColumn->addWidget(rowsBox(&m_connectionRows));
    m_lastSyncGap = gap(12);
    connectionColumn->addWidget(m_lastSyncGap);
    connectionColumn->addWidget(rowsBox(&m_lastSyncRow));
    connectionColumn->addWidget(gap(8));
    auto* actions = new QWidget;
    auto* actionFlow = new FlowLayout(actions, 10, 10);
    m_syncNow = new SyncNowButton(context);
    m_rescan = new AppButton(texts().rescanSetupQr(), AppButton::Kind::outlined);
    m_rescan->setObjectName(QStringLiteral("rescanSetupQrButton"));
    m_rescan->setLeadingIcon(MaterialIcon::qrCodeScanner);
    actionFlow->addWidget(m_syncNow);
    actionFlow->addWidget(m_rescan);
    connectionColumn->addWidget(actions);
    auto* connectionCard = new SectionCard(texts().connectionCardTitle(), connection);
    connectionCard->setObjectName(QStringLiteral("connectionCard"));

    auto* tools = new QWidget;
    auto* toolFlow = new FlowLayout(tools, 10, 10);
    // One table entry per button: the loop below turns each into an AppButton that opens its
    // route.
    struct Tool {
        QString label;
        AppButton::Kind kind;
        MaterialIcon icon;
        QString route;
        const char* objectName;
    };
    for (const Tool& tool : {Tool{shell.deviceSettingsTitle(), AppButton::Kind::tonal, MaterialIcon::tabletAndroid,
                                  AppRoutes::deviceSettings, "deviceSettingsButton"},
                             Tool{shell.dataAndRecoveryTitle(), AppButton::Kind::tonal,
                                  MaterialIcon::settingsBackupRestore, AppRoutes::dataRecovery, "dataRecoveryButton"},
                             Tool{texts().rulesButton(), AppButton::Kind::outlined, MaterialIcon::menuBook,
                                  AppRoutes::rules, "rulesButton"},
                             Tool{shell.aboutTitle(), AppButton::Kind::outlined, MaterialIcon::infoOutline,
                                  AppRoutes::about, "aboutButton"}}) {
        auto* button = new AppButton(tool.label, tool.kind);
        button->setObjectName(QString::fromLatin1(tool.objectName));
        button->setLeadingIcon(tool.icon);
        // Copied out because `tool` refers to an entry of a temporary list that is gone once the
        // loop ends, while the click handler lives as long as the button.
        const QString route = tool.route;
        connect(button, &QPushButton::clicked, this, [this, route] { pushRoute(this->context(), route); });
        toolFlow->addWidget(button);
    }
    m_tools = new SectionCard(texts().tabletToolsTitle(), tools, texts().tabletToolsSubtitle());
    m_tools->setObjectName(QStringLiteral("tabletToolsCard"));

    auto* thisDevice = new SectionCard(texts().thisDeviceTitle(), rowsBox(&m_thisDeviceRows));
    thisDevice->setObjectName(QStringLiteral("thisDeviceCard"));
    auto* network = new SectionCard(texts().networkTitle(), rowsBox(&m_networkRows));
    network->setObjectName(QStringLiteral("networkCard"));
    auto* loading = new QLabel(l10n().table<SettingsTexts>().diagnosticsLoading());
    loading->setObjectName(QStringLiteral("networkLoading"));
    // Put among the network rows so that the first successful loadNetwork removes it through
    // showRows. If the facts cannot be read, it stays.
    m_networkRows->addWidget(loading);
    m_identity = new AppIdentityPanel(this->l10n(),
                                      AppPackageInfo::versionLabel(AppPackageInfo::of(AppScope::read(context).build())),
                                      nullptr, context.store ? context.store->clock() : WallClock());
    auto* app = new SectionCard(texts().appCardTitle(), m_identity);
    app->setObjectName(QStringLiteral("appCard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold({.context = context,
                                       .title = l10n().table<MatchSetupTexts>().deviceInfoTitle(),
                                       .section = AppSection::home,
                                       .body = new PageBody({connectionCard, m_tools, thisDevice, network, app}),
                                       .showNavigation = false}));

    connect(m_rescan, &QPushButton::clicked, this, [this] {
        // Format and state errors show unchanged; any other failure is only logged.
        run(QStringLiteral("rescanQr"), rescanQr(), Failure::refusalsOnly());
    });
    // Started after the layouts exist, since the task begins running inside this call and writes
    // to m_networkRows when it finishes.
    run(QStringLiteral("loadNetwork"), loadNetwork(), Failure::logOnly());
}

ScorekeeperDeviceView ScorekeeperDeviceScreen::build()
{
    return buildScorekeeperDeviceView(AppScope::read(context()), l10n());
}

// `old` is null when there is no earlier view, and then each group is filled. Afterwards a group
// is rebuilt only if its data differs, which spares the other widgets from being deleted and
// recreated.
void ScorekeeperDeviceScreen::apply(const ScorekeeperDeviceView* old, const ScorekeeperDeviceView& view)
{
    if (!old || view.connectionRows != old->connectionRows)
        showRows(m_connectionRows, view.connectionRows);
    if (!old || view.lastSync != old->lastSync)
        showRows(m_lastSyncRow, view.lastSync ? QList<DeviceRowView>{*view.lastSync} : QList<DeviceRowView>{});
    if (!old || view.thisDeviceRows != old->thisDeviceRows)
        showRows(m_thisDeviceRows, view.thisDeviceRows);
    m_lastSyncGap->setVisible(view.lastSync.has_value());
    m_tools->setVisible(view.showTabletTools);
}

void ScorekeeperDeviceScreen::showEvent(QShowEvent* event)
{
    ScreenBase::showEvent(event);
    // Back from another page: the network may have changed meanwhile.
    if (m_networkRequests > 0 && !event->spontaneous())
        run(QStringLiteral("loadNetwork"), loadNetwork(), Failure::logOnly());
}

// An unknown card name gives an empty list. So does the network card while it is loading, because
// its placeholder is a plain label and not a LabelValueRow.
QList<DeviceRowView> ScorekeeperDeviceScreen::shownRows(const QString& cardObjectName) const
{
    const QWidget* card = findChild<QWidget*>(cardObjectName);
    return card ? rowsOf(card) : QList<DeviceRowView>{};
}

QCoro::Task<> ScorekeeperDeviceScreen::loadNetwork()
{
    // Each call takes the next number. If request 1 is still waiting when request 2 starts,
    // m_networkRequests is 2, so the answer to 1 is discarded on arrival, even if 2 has failed by
    // then. A failed request leaves the rows as they were.
    const quint64 request = ++m_networkRequests;
    QCoro::Task<RuntimeDeviceInfo> loading =
        m_sources.deviceInfo ? m_sources.deviceInfo() : loadRuntimeDeviceInfo(std::make_shared<DeviceFacts>());
    const std::optional<RuntimeDeviceInfo> info =
        co_await guard(valueOrNone(QStringLiteral("ScorekeeperDeviceScreen.deviceInfo"), std::move(loading)));
    // Only the newest request shows.
    if (!info || request != m_networkRequests)
        co_return;
    showRows(m_networkRows, networkRows(*info, l10n()));
}

// Runs in steps that can each end it quietly: confirm, scan, import. Only after a completed import
// does it show the notice and reset navigation to the home page.
QCoro::Task<> ScorekeeperDeviceScreen::rescanQr()
{
    QPointer<ModalOverlay> overlay = context().overlay;
    // Window-wide: a successful import replaces this page before the notice.
    QPointer<NoticeHost> notices = context().notices;
    QPointer<Navigator> navigator = context().navigator;
    QPointer<AppStore> store = &AppScope::read(context());
    // The page may be gone by the notice; its texts are the catalogue's.
    const auto& t = texts();
    if (!overlay)
        co_return;
    QCoro::Task<bool> asking = confirm(overlay, {.title = texts().rescanSetupQr(),
                                                 .message = texts().rescanSetupQrPrompt(),
                                                 .confirmLabel = texts().scan(),
                                                 .cancelLabel = l10n().table<CommonTexts>().cancel()});
    const bool confirmed = co_await guard(std::move(asking));
    if (!confirmed)
        co_return;
    const std::optional<ProvisioningScanResult> scanned = co_await guard(QrScanScreen::open(context()));
    // No result from the scanner means there is nothing to import, so the device keeps its present
    // setup.
    if (!scanned || !store)
        co_return;
    // Awaited without guard, unlike the steps before it, because the code below must still run
    // when the import has removed this page. From here on only locals may be used, not members or
    // context(). An import failure skips the notice and the navigation and goes to the handler
    // given in the constructor.
    const ClubDevice device = co_await store->importProvisioningPackage(scanned->package, scanned->host);
    if (notices)
        notices->showNotice(t.deviceReprovisioned(device_names::shownName(device)));
    // Replaces the whole route stack, so no page opened under the previous setup stays behind to
    // return to.
    if (navigator)
        navigator->replaceAllNamed(AppRoutes::home);
}

} // namespace velmora
