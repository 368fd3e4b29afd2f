#pragma once
// The running build's package information: version text and build number.
#include <QString>

namespace velmora {

struct BuildSettings;

struct AppPackageInfo {
    QString version;     // dotted numbers, e.g. "1.0.0"
    QString buildNumber; // e.g. "1"; "0" when the build carries none

    bool operator==(const AppPackageInfo&) const = default;

    // The package information of these build settings: compiled in, so it
    // is known at once.
    static AppPackageInfo of(const BuildSettings& build);

    // "1.2.3+45": the version, "+" and the build number.
    static QString format(const AppPackageInfo& info);
    // "Version 1.2.3  |  Build 45".
    static QString versionLabel(const AppPackageInfo& info);

    // Reads a build's version setting: "1.2.3" (build "0"), "1.2.3+45", or
    // a fourth dotted part as the build number ("1.2.3.45").
    static AppPackageInfo fromVersionText(const QString& text);
};

} // namespace velmora
