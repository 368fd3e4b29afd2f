/*
 * Collects facts about the app and the device and sets them out, together with the store's state,
 * as labelled lines. loadDiagnosticsFacts awaits the two sources one after the other; a source
 * whose task or future fails leaves its fact empty and does not stop the other.
 * DiagnosticsView::from then has reportLines write the full lines, splits each into label and
 * value, and joins the unsplit lines into the report text. Until the facts are there, it gives a
 * single loading line and no report.
 */
#include "screens/shell/diagnostics_report.h"

#include <QStringList>

#include "l10n/app_localizations.h"
#include "l10n/settings_texts.h"
#include "screens/shell/command_runner.h"
#include "state/app_store.h"

namespace velmora {

namespace {

QString packageShortForm(const AppPackageInfo& info)
{
    // Version "1.4.0" with build number "27" gives "1.4.0+27".
    return info.version + QLatin1Char('+') + info.buildNumber;
}

QString orUnavailable(const QString& value, const SettingsTexts& texts)
{
    // Trimming only decides whether the value is blank; any other value is returned with its
    // blanks kept.
    return value.trimmed().isEmpty() ? texts.diagnosticsUnavailable() : value;
}

// The order of appending is the order of both the view and the report. The label texts come from
// the localization table, and the values are appended straight to them.
QStringList reportLines(const AppStore& store, const AppLocalizations& texts, const DiagnosticsFacts& facts)
{
    const auto& t = texts.table<SettingsTexts>();
    const DeviceAccessConfig& access = store.deviceAccess();
    const bool scorerTablet = access.mode == DeviceMode::scorekeeper;
    const std::optional<ClubDevice> device = store.currentDevice();
    const ApplicationSettings& settings = store.settings();
    const QString unavailable = t.diagnosticsUnavailable();
    QStringList lines;
    lines << t.diagnosticsAppVersion() + (facts.package ? packageShortForm(*facts.package) : unavailable);
    lines << t.diagnosticsRole() + (scorerTablet ? t.diagnosticsScorerTablet() : t.diagnosticsAdminDevice());
    lines << t.diagnosticsDeviceId()
                 + (access.deviceId.trimmed().isEmpty() ? t.diagnosticsNotProvisioned() : access.deviceId);
    // The store may know no current device; the session role then reads as unregistered.
    lines << t.diagnosticsSessionRole() + (device ? store.sessionRoleLabelFor(*device) : t.diagnosticsUnregistered());
    // Three states: off while remote sync is not configured, and only otherwise connected or not
    // connected.
    QString network = t.diagnosticsNetworkOff();
    if (store.isRemoteSyncConfigured())
        network = store.isRemoteConnected() ? t.diagnosticsConnected() : t.diagnosticsNotConnected();
    lines << t.diagnosticsClubNetwork() + network;
    // Only a scorer tablet has this line, so its report has eleven lines and that of an admin
    // device ten.
    if (scorerTablet) {
        const QString host = access.lanHostAddress.value_or(QString()).trimmed();
        lines << t.diagnosticsAdminDeviceIp() + (host.isEmpty() ? t.diagnosticsNotSet() : host);
    }
    const std::optional<RuntimeDeviceInfo>& info = facts.device;
    // Missing device info and an empty address list both end as an empty string, so one check
    // covers the two.
    const QString addresses = info ? info->ipAddresses.join(QStringLiteral(", ")) : QString();
    lines << t.diagnosticsIpAddress() + (addresses.isEmpty() ? unavailable : addresses);
    lines << t.diagnosticsPlatform() + (info ? orUnavailable(info->platform, t) : unavailable);
    lines << t.diagnosticsOsVersion() + (info ? orUnavailable(info->osVersion, t) : unavailable);
    lines << t.diagnosticsHardwareId() + (info ? orUnavailable(info->hardwareId, t) : unavailable);
    lines << t.diagnosticsPorts(settings.tvDisplayPort, settings.syncPort);
    return lines;
}

} // namespace

QCoro::Task<DiagnosticsFacts> loadDiagnosticsFacts(DiagnosticsSources sources, BuildSettings build)
{
    DiagnosticsFacts facts;
    // An empty source function falls back to the build settings, wrapped in a finished future so
    // that both cases are awaited alike.
    QFuture<AppPackageInfo> package =
        sources.packageInfo ? sources.packageInfo() : QtFuture::makeReadyFuture(AppPackageInfo::of(build));
    facts.package = co_await valueOrNone(QStringLiteral("DeviceDiagnostics.packageInfo"), std::move(package));
    // Created only after the package info has been awaited, so the two reads do not overlap.
    QCoro::Task<RuntimeDeviceInfo> device =
        sources.deviceInfo ? sources.deviceInfo() : loadRuntimeDeviceInfo(std::make_shared<DeviceFacts>());
    facts.device = co_await valueOrNone(QStringLiteral("DeviceDiagnostics.deviceInfo"), std::move(device));
    co_return facts;
}

DiagnosticsLine splitDiagnosticsLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // A line without a colon becomes all label, with an empty value.
    if (colon < 0)
        return {line, QString()};
    // Only the first colon splits, so values may hold colons themselves: "IP: fe80::1" gives "IP"
    // and "fe80::1".
    return {line.left(colon), line.mid(colon + 1).trimmed()};
}

DiagnosticsView DiagnosticsView::from(const AppStore& store, const AppLocalizations& texts,
                                      const std::optional<DiagnosticsFacts>& facts)
{
    DiagnosticsView view;
    // No facts means still loading, unlike facts whose members are empty, which give a full report
    // with the unavailable text in their places.
    if (!facts) {
        view.lines = {splitDiagnosticsLine(texts.table<SettingsTexts>().diagnosticsLoading())};
        return view;
    }
    const QStringList lines = reportLines(store, texts, *facts);
    for (const QString& line : lines)
        view.lines.append(splitDiagnosticsLine(line));
    // Joined from the unsplit lines, so the report keeps the colons and spacing that splitting
    // removes.
    view.report = lines.join(QLatin1Char('\n'));
    view.ready = true;
    return view;
}

} // namespace velmora
