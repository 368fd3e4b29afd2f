#pragma once
// Asks the hosted update feed whether a newer Windows release exists, and
// opens its download page.
#include <QFuture>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/platform/app_package_info.h"
#include "data/platform/build_settings.h"

namespace velmora {

enum class AppUpdateCheckStatus { notConfigured, upToDate, updateAvailable, error };

struct HostedAppUpdate {
    QString version;
    QString buildNumber; // "0" when the feed gives none
    QString downloadUrl; // always an https address
    std::optional<QString> notes;
    std::optional<QString> publishedAt;

    // "Version 2.1.0 | Build 57"
    QString versionLabel() const;
    bool operator==(const HostedAppUpdate&) const = default;
};

struct AppUpdateCheckResult {
    AppUpdateCheckStatus status = AppUpdateCheckStatus::error;
    QString message;
    std::optional<HostedAppUpdate> update; // only with updateAvailable

    bool operator==(const AppUpdateCheckResult&) const = default;
};

// Opens an address with the platform's URL launcher; false when it could not.
using AddressOpener = std::function<bool(const QUrl&)>;

// Where the feed lives, how long a check may wait for it, and where the
// running build's package information comes from (none: it cannot be read).
struct AppUpdateCheckOptions {
    QString feedUrl;
    std::chrono::milliseconds timeout{15000};
    std::function<QFuture<AppPackageInfo>()> packageInfo{};

    // The build's feed address and package information, and the standard
    // time limit.
    static AppUpdateCheckOptions fromBuild(const BuildSettings& build);
};

class AppUpdateService {
public:
    AppUpdateService() = delete;

    // True when the build's feed address is not blank.
    static bool isConfigured(const BuildSettings& build);

    // Never fails on account of the network or the feed: those give the
    // error status. Fails only when the package information cannot be read.
    static QCoro::Task<AppUpdateCheckResult> checkForWindowsUpdate(AppUpdateCheckOptions options);

    // Opens the https download address with `open` (none: the platform's URL
    // launcher). FormatException for an address that does not parse;
    // StateError for one that is not https or that could not be opened.
    static QCoro::Task<> openDownloadPage(HostedAppUpdate update, AddressOpener open = {});

private:
    // Sign of the running build compared with the feed's release.
    static int compareRelease(const QString& runningVersion, const QString& runningBuild, const QString& feedVersion,
                              const QString& feedBuild);
    static QList<qint64> parseVersionParts(const QString& version);
    static qint64 safeParseInt(const QString& text);
};

} // namespace velmora
