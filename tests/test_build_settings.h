#pragma once
// The build settings as the composition root reads them, for the test mains
// and the programs tests start (they stand in for the composition root).
#include "data/platform/build_settings.h"
#include "velmora/build_config.h"

namespace velmora::testing {

inline BuildSettings buildSettingsOfThisBuild()
{
    BuildSettings settings;
    settings.transportMode = QString::fromUtf8(build::transportMode);
    settings.lanRole = QString::fromUtf8(build::lanRole);
    settings.discoveryPort = build::discoveryPort;
    settings.syncPort = build::syncPort;
    settings.lanHost = QString::fromUtf8(build::lanHost);
    settings.broadcastAddress = QString::fromUtf8(build::broadcastAddress);
    settings.updateFeedUrl = QString::fromUtf8(build::updateFeedUrl);
    settings.crashReportDsn = QString::fromUtf8(build::crashReportDsn);
    settings.cloudEnabled = build::cloudEnabled;
    settings.defaultAdminPin = QString::fromUtf8(build::defaultAdminPin);
    settings.provisioningPort = build::provisioningPort;
    settings.defaultTvDisplayPort = build::defaultTvDisplayPort;
    settings.appVersion = QString::fromUtf8(build::appVersion);
    settings.appBuildNumber = QString::fromUtf8(build::appBuildNumber);
    return settings;
}

} // namespace velmora::testing
