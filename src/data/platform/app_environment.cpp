/*
 * Builds the environment from process variables, then pushes its clock, default PIN and loopback
 * flag into process-wide state.
 */
#include "data/platform/app_environment.h"

#include "data/platform/network_info.h"
#include "models/settings_models.h"

namespace velmora {

AppEnvironment AppEnvironment::fromProcess()
{
    AppEnvironment environment;
    environment.testRun = qEnvironmentVariableIsSet("VELMORA_TEST");
    // Only the exact value 1 turns loopback on, while the test flag counts as set with any value,
    // even an empty one.
    environment.loopbackOnly = qEnvironmentVariable("VELMORA_LOOPBACK") == QLatin1String("1");
    environment.deviceFacts = std::make_shared<DeviceFacts>();
    return environment;
}

void AppEnvironment::apply() const
{
    if (clock.followsProcessClock())
        setClock({});
    else
        setClock([source = clock] { return source.now(); });
    setDefaultAdminPin(build.defaultAdminPin);
    setLoopbackOnly(loopbackOnly);
}

} // namespace velmora
