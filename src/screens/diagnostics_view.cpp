/*
 * Gathers a plain text report about the app, this device and its network, and shows it as rows of
 * label and value. Each refresh starts rebuild(), which waits for buildReport() and hands the text
 * to showReport() unless a report started later is already on screen. The text itself is kept in
 * m_report, and copying uses that rather than the labels. Two counters, m_started and m_shown, put
 * overlapping runs in order.
 */
#include "screens/diagnostics_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

#include "screens/app_scope.h"
#include "state/app_store.h"
#include "state/store_errors.h"
#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/common_views.h"
#include "widgets/notice_host.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

constexpr int kLabelColumnWidth = 150;

// Version "1.4.0" with build number "27" gives "1.4.0+27".
QString packageShortForm(const AppPackageInfo& info) { return info.version + QLatin1Char('+') + info.buildNumber; }

// A value of blanks only counts as missing; any other is returned untrimmed.
QString orUnavailable(const QString& value, const AppLocalizations& texts)
{
    return value.trimmed().isEmpty() ? texts.diagnosticsUnavailable() : value;
}

} // namespace

// Only the first colon splits, so a value may hold more of them: "A: b: c" gives "A" and "b: c". A
// line without a colon becomes a label with an empty value.
DiagnosticsLine splitDiagnosticsLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {line, QString()};
    return {line.left(colon), line.mid(colon + 1).trimmed()};
}

// A static coroutine that touches no widget. It takes `sources` by value because a coroutine keeps
// its own copy of such a parameter across the waits. The two reads that may throw have a try block
// each, so one failing costs only its own lines; the result has ten entries, or eleven on a scorer
// tablet.
QCoro::Task<QString> DeviceDiagnostics::buildReport(AppStore& store, const AppLocalizations& texts,
                                                    DiagnosticsSources sources)
{
    // What the report reads of the store is taken before the first wait.
    const DeviceAccessConfig access = store.deviceAccess();
    const bool scorerTablet = access.mode == DeviceMode::scorekeeper;
    const std::optional<ClubDevice> device = store.currentDevice();
    const ApplicationSettings settings = store.settings();
    QStringList lines;

    // Set before the try, so a read that throws leaves this text in place.
    QString version = texts.diagnosticsUnavailable();
    try {
        QFuture<AppPackageInfo> package = sources.packageInfo ? sources.packageInfo() : AppPackageInfo::current();
        const AppPackageInfo info = co_await package;
        version = packageShortForm(info);
    } catch (...) {
    }
    lines << texts.diagnosticsAppVersion() + version;
    lines << texts.diagnosticsRole() + (scorerTablet ? texts.diagnosticsScorerTablet() : texts.diagnosticsAdminDevice());
    lines << texts.diagnosticsDeviceId()
                 + (access.deviceId.trimmed().isEmpty() ? texts.diagnosticsNotProvisioned() : access.deviceId);
    lines << texts.diagnosticsSessionRole()
                 + (device ? store.sessionRoleLabelFor(*device) : texts.diagnosticsUnregistered());
    // Three states: off when no sync is configured, otherwise connected or not. The connection is
    // asked for only when there is one to have.
    QString network = texts.diagnosticsNetworkOff();
    if (store.isRemoteSyncConfigured())
        network = store.isRemoteConnected() ? texts.diagnosticsConnected() : texts.diagnosticsNotConnected();
    lines << texts.diagnosticsClubNetwork() + network;
    if (scorerTablet) {
        // An address never set and one of blanks read the same in the report.
        const QString host = access.lanHostAddress.value_or(QString()).trimmed();
        lines << texts.diagnosticsAdminDeviceIp() + (host.isEmpty() ? texts.diagnosticsNotSet() : host);
    }

    // Stays empty when loading throws. The lines below then read the same as for a device that
    // reports blank fields.
    std::optional<RuntimeDeviceInfo> info;
    try {
        QCoro::Task<RuntimeDeviceInfo> loading = sources.deviceInfo ? sources.deviceInfo()
                                                                   : loadRuntimeDeviceInfo(std::make_shared<DeviceFacts>());
        // A QCoro task can be moved but not copied, hence the move into the wait.
        RuntimeDeviceInfo loaded = co_await std::move(loading);
        info = std::move(loaded);
    } catch (...) {
    }
    const QString unavailable = texts.diagnosticsUnavailable();
    const QString addresses = info ? info->ipAddresses.join(QStringLiteral(", ")) : QString();
    lines << texts.diagnosticsIpAddress() + (addresses.isEmpty() ? unavailable : addresses);
    lines << texts.diagnosticsPlatform() + (info ? orUnavailable(info->platform, texts) : unavailable);
    lines << texts.diagnosticsOsVersion() + (info ? orUnavailable(info->osVersion, texts) : unavailable);
    lines << texts.diagnosticsHardwareId() + (info ? orUnavailable(info->hardwareId, texts) : unavailable);
    lines << texts.diagnosticsPorts(settings.tvDisplayPort, settings.syncPort);
    co_return lines.join(QLatin1Char('\n'));
}

// Puts up the loading text and keeps the copy button disabled until a report arrives. refresh()
// comes last, since rebuild() runs at once up to its first wait and needs the button and the row
// layout in place.
DeviceDiagnostics::DeviceDiagnostics(const ViewContext& context, DiagnosticsSources sources, QWidget* parent)
    : ScreenBase(context, parent), m_sources(std::move(sources)), m_lines(new QVBoxLayout)
{
    setObjectName(QStringLiteral("deviceDiagnostics"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(0);
    column->addLayout(m_lines);
    column->addSpacing(8);
    m_copy = new AppButton(l10n().copyForSupport(), AppButton::Kind::outlined);
    m_copy->setObjectName(QStringLiteral("copyForSupportButton"));
    m_copy->setLeadingIcon(MaterialIcon::contentCopy);
    m_copy->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_copy);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    showReport(l10n().diagnosticsLoading());
    m_report.clear();
    connect(m_copy, &QPushButton::clicked, this, [this] { copyReport(); });
    // Walks m_rows at each run, so rows added after this point are restyled as well.
    followTheme(this, [this] {
        const AppTheme& t = appTheme();
        for (auto [label, value] : m_rows) {
            applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
            applyTextStyle(value, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurface)));
        }
    });
    AppScope::of(this);
    refresh();
}

// The task is not awaited; rebuild() finishes on its own, and several may be running at once.
void DeviceDiagnostics::refresh() { rebuild(); }

QCoro::Task<> DeviceDiagnostics::rebuild()
{
    // The view can be deleted during the wait, so `self` is tested before any member is touched
    // afterwards.
    QPointer<DeviceDiagnostics> self = this;
    // Numbers the runs in order of start. If run 2 arrives before run 1, m_shown is 2 and run 1 is
    // dropped, as 1 < 2; if run 1 arrives first it is shown until run 2 replaces it.
    const quint64 generation = ++m_started;
    QPointer<AppStore> store = &AppScope::read(context());
    const AppLocalizations& texts = l10n();
    QCoro::Task<QString> building = buildReport(*store, texts, m_sources);
    const QString report = co_await std::move(building);
    // A report started later may have arrived first: it stays.
    if (!self || generation < m_shown)
        co_return;
    m_shown = generation;
    m_report = report;
    showReport(report);
    // From here on the button stays enabled, also during a later refresh, when the report still on
    // screen can be copied.
    m_copy->setEnabled(true);
}

// Rows are added when missing and hidden when left over, never deleted. Going from eleven lines to
// ten hides the last row, and the next longer report uses it again.
void DeviceDiagnostics::showReport(const QString& report)
{
    const QStringList lines = report.split(QLatin1Char('\n'));
    const AppTheme& t = appTheme();
    while (m_rows.size() < lines.size()) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("diagnosticsLabel"));
        label->setFixedWidth(kLabelColumnWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("diagnosticsValue"));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Styled here as well, because the theme callback reached only the rows that existed when
        // it last ran.
        applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        applyTextStyle(value, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurface)));
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 5, 0, 5);
        layout->setSpacing(0);
        layout->addWidget(label, 0, Qt::AlignTop);
        layout->addWidget(value, 1);
        m_lines->addWidget(row);
        m_rows.append(std::pair{label, value});
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        auto [label, value] = m_rows[i];
        const bool shown = i < lines.size();
        // The label's parent is the row widget, which took it over through its layout, so this
        // shows or hides label and value together.
        label->parentWidget()->setVisible(shown);
        if (!shown)
            continue;
        const DiagnosticsLine line = splitDiagnosticsLine(lines[i]);
        label->setText(line.label);
        value->setText(line.value);
    }
}

// Asks isHidden, not isVisible: a row counts as shown even while the window around it is not on
// screen.
QList<DiagnosticsLine> DeviceDiagnostics::shownLines() const
{
    QList<DiagnosticsLine> lines;
    for (auto [label, value] : m_rows)
        if (!label->parentWidget()->isHidden())
            lines.append(DiagnosticsLine{label->text(), value->text()});
    return lines;
}

void DeviceDiagnostics::copyReport()
{
    // Nothing to copy before the first report; the loading text is never put in m_report.
    if (m_report.isEmpty())
        return;
    // The clipboard holds the report before the notice says so.
    QGuiApplication::clipboard()->setText(m_report);
    // Without a notice host the report is still copied, only without a word about it.
    if (NoticeHost* notices = context().notices)
        notices->showNotice(l10n().copiedForSupport());
}

} // namespace velmora
