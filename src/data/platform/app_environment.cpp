#include "data/platform/app_environment.h"

#include <openssl/crypto.h>

#include "data/platform/network_info.h"
#include "models/settings_models.h"

namespace velmora {

AppEnvironment AppEnvironment::fromProcess()
{
    AppEnvironment environment;
    environment.testRun = qEnvironmentVariableIsSet("VELMORA_TEST");
    environment.loopbackOnly = qEnvironmentVariable("VELMORA_LOOPBACK") == QLatin1String("1");
    environment.deviceFacts = std::make_shared<DeviceFacts>();
    return environment;
}

void AppEnvironment::apply() const
{
    // OpenSSL's exit handler frees its global state, and with it the list of
    // every thread's own OpenSSL state, while the threads of our pools, which
    // are not joined, may still be ending and freeing their own state against
    // that list: the same blocks freed twice on a pool thread, or a thread's
    // blocks left behind. Without the handler the global state lives until the
    // process is gone, and each thread frees its own. Before any other use of
    // OpenSSL, which installs the handler.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (clock.followsProcessClock())
        setClock({});
    else
        setClock([source = clock] { return source.now(); });
    setDefaultAdminPin(build.defaultAdminPin);
    setLoopbackOnly(loopbackOnly);
}

} // namespace velmora
