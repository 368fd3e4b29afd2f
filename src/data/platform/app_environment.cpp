#include "data/platform/app_environment.h"

#include "models/settings_models.h"

namespace velmora {

AppEnvironment AppEnvironment::fromProcess()
{
    AppEnvironment environment;
    environment.testRun = qEnvironmentVariableIsSet("VELMORA_TEST");
    environment.deviceFacts = std::make_shared<DeviceFacts>();
    return environment;
}

void AppEnvironment::apply() const
{
    setClock(clock);
    setDefaultAdminPin(build.defaultAdminPin);
    setBuildSettings(build);
}

} // namespace velmora
