#pragma once
// The settings this program was built with (CMake cache variables). The
// composition root reads them from the generated build header, the one file
// that includes it, and hands them down in AppEnvironment.
#include <QString>

namespace velmora {

struct BuildSettings {
    QString transportMode = QStringLiteral("lan"); // "lan" or "firebase"
    QString lanRole = QStringLiteral("auto");      // "host", "client" or "auto"
    int discoveryPort = 0;
    int syncPort = 0;
    QString lanHost;          // empty: discover
    QString broadcastAddress; // the UDP discovery broadcast
    QString updateFeedUrl;    // empty: no update check
    QString crashReportDsn;   // empty: no crash reports
    bool cloudEnabled = false;
    QString defaultAdminPin;
    int provisioningPort = 0;
    int defaultTvDisplayPort = 0;
    QString appVersion;     // "1.19.0"
    QString appBuildNumber; // "110"
};

} // namespace velmora
