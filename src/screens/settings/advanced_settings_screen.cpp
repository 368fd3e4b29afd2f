/*
 * Builds the page with the two port fields, the network status card and the diagnostics. Two paths
 * run through it and stay apart. The store's state goes through NetworkStatusView::build into
 * apply, which touches only the status card. The ports go the other way: the fields are filled in
 * the constructor, and both buttons lead to savePorts, with resetPorts first writing the defaults
 * into the fields. savePorts changes nothing unless validatePort accepts each field against the
 * other.
 */
#include "screens/settings/advanced_settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

#include "l10n/settings_texts.h"
#include "l10n/shell_texts.h"
#include "screens/settings/settings_changes.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/diagnostics_view.h"
#include "screens/shell/network_problems.h"
#include "screens/shell/route_navigation.h"
#include "state/app_store.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/flow_layout.h"
#include "widgets/form_field.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"
#include "widgets/settings_rows.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kPortFieldWidth = 220;
// The two defaults must differ and lie within 1 to 65535, since resetPorts sends them through the
// same validation as typed ports.
constexpr int kDefaultTvDisplayPort = 9090;
constexpr int kDefaultSyncPort = 9999;
// A fixed colour, unlike the error colour beside it in apply, which is taken from the theme.
constexpr quint32 kHealthyGreen = 0xFF1F7A45;

// Gives the port a text stands for, or none when it is empty, not a number or out of range. " 9090
// " gives 9090, while "0" and "65536" give none.
std::optional<int> portValue(const QString& text)
{
    bool ok = false;
    // Parsed wider than int, so 70000 or 3000000000 is turned down by the range check; a number
    // too long even for this type clears ok.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return int(value);
}

} // namespace

// Checks the field's own range first and the clash second, so a field shows one message at a time.
std::optional<QString> validatePort(const QString& text, const QString& otherText, const AppLocalizations& texts)
{
    const auto& t = texts.table<SettingsTexts>();
    const std::optional<int> port = portValue(text);
    if (!port)
        return t.portOutOfRange();
    // Compares numbers, not texts: "9090" and "09090" clash. port holds a value here, so another
    // field without a valid port gives none, which is unequal, and only that other field is
    // reported.
    if (portValue(otherText) == port)
        return t.portsMustDiffer();
    return std::nullopt;
}

NetworkStatusView NetworkStatusView::build(const AppStore& store, const AppLocalizations& texts)
{
    const auto& t = texts.table<SettingsTexts>();
    const bool admin = store.isAdminSession();
    NetworkStatusView view;
    view.offersDeviceSetup = admin;
    // An admin device counts as healthy without a connection, because it is the one that hosts;
    // another device needs to be connected.
    view.healthy = admin || store.isRemoteConnected();
    // Tested before the role, so with sync off neither tablets nor port problems are looked at,
    // and an admin device keeps its check mark.
    if (!store.isRemoteSyncConfigured()) {
        view.text = t.networkSyncOff();
    } else if (!admin) {
        view.text = store.isRemoteConnected() ? t.networkConnectedToAdmin() : t.networkNotConnectedToAdmin();
    } else {
        const int tablets = store.scorerTabletCount();
        // With three tablets of which two are online, the text is made from 2 and 3.
        view.text = tablets == 0 ? t.networkHostingNoTablets()
                                 : t.networkHostingTablets(store.onlineScorerTabletCount(), tablets);
        // What could not listen is told in place of the hosting line: no
        // tablet or TV can reach it until a port is changed.
        const QStringList problems = clubNetworkProblems(store, texts, ProblemPlace::advancedPage);
        if (!problems.isEmpty()) {
            // Puts each problem on a line of its own. failed is set only in this branch, so a
            // device that is merely not connected does not count as failed.
            view.text = problems.join(QLatin1Char('\n'));
            view.healthy = false;
            view.failed = true;
        }
    }
    return view;
}

AdvancedSettingsScreen::AdvancedSettingsScreen(const ViewContext& context, QWidget* parent)
    : ViewScreen(context, parent)
{
    setObjectName(QStringLiteral("advancedSettingsScreen"));
    // Filled once: later changes of the store never overwrite what is typed.
    const ApplicationSettings& settings = AppScope::read(this->context()).settings();
    m_tvPort = new FormField({.label = texts().tvDisplayPortLabel(),
                              .helper = texts().tvDisplayPortHelper(),
                              .text = QString::number(settings.tvDisplayPort),
                              .digitsOnly = true,
                              .width = kPortFieldWidth});
    m_tvPort->lineEdit()->setObjectName(QStringLiteral("tvDisplayPortField"));
    m_syncPort = new FormField({.label = texts().tabletSyncPortLabel(),
                                .helper = texts().tabletSyncPortHelper(),
                                .text = QString::number(settings.syncPort),
                                .digitsOnly = true,
                                .width = kPortFieldWidth});
    m_syncPort->lineEdit()->setObjectName(QStringLiteral("syncPortField"));
    m_save = new AppButton(texts().savePorts(), AppButton::Kind::filled);
    m_save->setObjectName(QStringLiteral("savePortsButton"));
    m_reset = new AppButton(texts().resetPorts(), AppButton::Kind::outlined);
    m_reset->setObjectName(QStringLiteral("resetPortsButton"));

    auto* fields = new QWidget;
    auto* fieldFlow = new FlowLayout(fields, 16, 12);
    fieldFlow->setContentsMargins(0, 0, 0, 0);
    fieldFlow->addWidget(m_tvPort);
    fieldFlow->addWidget(m_syncPort);
    auto* buttons = new QWidget;
    auto* buttonFlow = new FlowLayout(buttons, 12, 8);
    buttonFlow->setContentsMargins(0, 0, 0, 0);
    buttonFlow->addWidget(m_save);
    buttonFlow->addWidget(m_reset);
    auto* ports = new QWidget;
    auto* portsColumn = new QVBoxLayout(ports);
    portsColumn->setContentsMargins(0, 0, 0, 0);
    portsColumn->setSpacing(16);
    portsColumn->addWidget(new SettingsNotice(texts().clubNetworkPortsNotice()));
    portsColumn->addWidget(fields);
    portsColumn->addWidget(buttons);

    // The icon and the empty colour only fill the place until apply sets both from the status.
    m_statusIcon = new MaterialIconView(MaterialIcon::check, 24, QColor());
    m_statusIcon->setObjectName(QStringLiteral("networkStatusIcon"));
    m_statusText = new QLabel;
    m_statusText->setObjectName(QStringLiteral("networkStatusText"));
    m_statusText->setWordWrap(true);
    m_deviceSetup = new AppButton(texts().openDeviceSetup(), AppButton::Kind::text);
    m_deviceSetup->setObjectName(QStringLiteral("openDeviceSetupButton"));
    auto* status = new QWidget;
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(12);
    statusRow->addWidget(m_statusIcon, 0, Qt::AlignVCenter);
    statusRow->addWidget(m_statusText, 1);
    statusRow->addWidget(m_deviceSetup, 0, Qt::AlignVCenter);

    m_diagnostics = new DeviceDiagnostics(context);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold(
        {.context = context,
         .title = l10n().table<ShellTexts>().advancedTitle(),
         .section = AppSection::settings,
         .body = new PageBody(
             {new SectionCard(texts().clubNetworkPorts(), ports), new SectionCard(texts().networkStatusTitle(), status),
              new SectionCard(texts().diagnosticsTitle(), m_diagnostics, texts().diagnosticsSubtitle())}),
         .showNavigation = true}));

    followTheme(this, [this] {
        refreshWhole(); // the error colours follow the theme
    });
    connect(m_save, &QAbstractButton::clicked, this,
            [this] { run(QStringLiteral("savePorts"), savePorts(), Failure::logOnly()); });
    connect(m_reset, &QAbstractButton::clicked, this, [this] { resetPorts(); });
    connect(m_deviceSetup, &QAbstractButton::clicked, this, [this] { pushRoute(this->context(), AppRoutes::devices); });
}

NetworkStatusView AdvancedSettingsScreen::build()
{
    return NetworkStatusView::build(AppScope::read(context()), l10n());
}

// Ignores the old view and sets everything again, which lets a theme change reuse it when the
// status itself is the same.
void AdvancedSettingsScreen::apply(const NetworkStatusView*, const NetworkStatusView& status)
{
    m_statusText->setText(status.text);
    const AppTheme& t = appTheme();
    // failed colours the text and healthy picks the icon, so a device that is not connected shows
    // the error icon beside text in the normal colour.
    applyTextStyle(m_statusText,
                   status.failed ? t.text.bodyLarge.withColor(t.role(&MaterialScheme::error)) : t.text.bodyLarge);
    m_statusIcon->setIcon(status.healthy ? MaterialIcon::check : MaterialIcon::error);
    m_statusIcon->setColor(status.healthy ? argbColor(kHealthyGreen) : appTheme().role(&MaterialScheme::error));
    m_deviceSetup->setVisible(status.offersDeviceSetup);
}

bool AdvancedSettingsScreen::validate()
{
    // Each field is checked against the other, and both results are ready before either is shown.
    // With 9090 in both, both fields say that the ports must differ; a field without a fault is
    // given none, which takes its earlier message away.
    const std::optional<QString> tv = validatePort(m_tvPort->text(), m_syncPort->text(), l10n());
    const std::optional<QString> sync = validatePort(m_syncPort->text(), m_tvPort->text(), l10n());
    m_tvPort->setError(tv);
    m_syncPort->setError(sync);
    return !tv && !sync;
}

QCoro::Task<> AdvancedSettingsScreen::savePorts()
{
    if (!validate())
        co_return;
    // The conversion cannot fail here: validate has just accepted the same trimmed texts as
    // numbers from 1 to 65535.
    const int tvPort = m_tvPort->text().trimmed().toInt();
    const int syncPort = m_syncPort->text().trimmed().toInt();
    // A copy kept in the coroutine's own frame, so the code below does not reach back into the
    // screen for it.
    const ViewContext context = this->context();
    // Sets just the two ports in whatever settings it is handed and returns the rest as they came,
    // so it carries no old copy of the other settings from this page.
    SettingsTransform change = [tvPort, syncPort](ApplicationSettings settings) {
        settings.tvDisplayPort = tvPort;
        settings.syncPort = syncPort;
        return settings;
    };
    QCoro::Task<> saving =
        applySettingsChange(context, std::move(change), context.l10n().table<SettingsTexts>().portsSaved());
    co_await std::move(saving);
}

// Replaces what was typed and saves at once, with no press of the save button needed. Going
// through savePorts also runs validate, which clears error messages left from the earlier texts.
void AdvancedSettingsScreen::resetPorts()
{
    m_tvPort->setText(QString::number(kDefaultTvDisplayPort));
    m_syncPort->setText(QString::number(kDefaultSyncPort));
    run(QStringLiteral("resetPorts"), savePorts(), Failure::logOnly());
}

} // namespace velmora
