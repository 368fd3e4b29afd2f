/*
 * Holds one process-wide settings value, replaced in place, so references handed out earlier read
 * the new contents.
 */
#include "data/platform/build_settings.h"

namespace velmora {

namespace {

BuildSettings& processSettings()
{
    static BuildSettings settings;
    return settings;
}

} // namespace

const BuildSettings& buildSettings() { return processSettings(); }

void setBuildSettings(BuildSettings settings) { processSettings() = std::move(settings); }

} // namespace velmora
