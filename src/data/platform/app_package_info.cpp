/*
 * Parses version text into a version and build number pair and formats that pair for display.
 * Build settings are joined with a plus and go through the same parser, so its defaults cover them
 * too.
 */
#include "data/platform/app_package_info.h"

#include "data/platform/build_settings.h"

namespace velmora {

QString AppPackageInfo::format(const AppPackageInfo& info)
{
    return info.version + QLatin1Char('+') + info.buildNumber;
}

QString AppPackageInfo::versionLabel(const AppPackageInfo& info)
{
    return QStringLiteral("Version ") + info.version + QStringLiteral("  |  Build ") + info.buildNumber;
}

AppPackageInfo AppPackageInfo::fromVersionText(const QString& text)
{
    QString version = text.trimmed();
    QString build;
    const qsizetype plus = version.indexOf(u'+');
    if (plus >= 0) {
        build = version.mid(plus + 1).trimmed();
        version = version.left(plus).trimmed();
    } else {
        const QStringList parts = version.split(u'.');
        if (parts.size() == 4) {
            build = parts.at(3).trimmed();
            version = parts.mid(0, 3).join(u'.');
        }
    }
    if (version.isEmpty())
        version = QStringLiteral("0.0.0");
    if (build.isEmpty())
        build = QStringLiteral("0");
    return AppPackageInfo{version, build};
}

AppPackageInfo AppPackageInfo::of(const BuildSettings& build)
{
    return fromVersionText(build.appVersion + QLatin1Char('+') + build.appBuildNumber);
}

} // namespace velmora
