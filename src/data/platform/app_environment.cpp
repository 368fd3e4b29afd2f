#include "data/platform/app_environment.h"

namespace velmora {

AppEnvironment AppEnvironment::fromProcess()
{
    AppEnvironment environment;
    environment.testRun = qEnvironmentVariableIsSet("VELMORA_TEST");
    environment.deviceFacts = std::make_shared<DeviceFacts>();
    return environment;
}

void AppEnvironment::applyClock() const { setClock(clock); }

} // namespace velmora
