// The process set-up of the test binaries above the domain: the build
// settings and default admin PIN, applied as the composition root does.
#include "data/platform/app_environment.h"
#include "test_build_settings.h"

void velmoraTestEnvironment()
{
    velmora::AppEnvironment environment;
    environment.build = velmora::testing::buildSettingsOfThisBuild();
    environment.apply();
}
