/*
 * Collects platform services under plugin names and hands them to the application environment.
 * RegisterNativePlugins creates a registrar for each known name and lets the matching registration
 * function put its service there; takePlatformServices then resolves the services by type and name
 * and copies them into the environment. Registration therefore has to come first, since a service
 * registered later does not reach an environment already filled.
 */
#include "data/platform/service_registry.h"

#include <QDesktopServices>
#include <QUrl>

#include "data/firebase/firebase_runtime.h"
#include "data/platform/app_environment.h"
#include "data/security/secure_storage.h"

namespace velmora {

// Finds or creates, so asking twice for a name gives the same registrar and the name keeps its
// first place in the registration order.
PluginRegistrar& ServiceRegistry::registrarFor(const QString& name)
{
    for (const auto& registrar : m_registrars)
        if (registrar->name() == name)
            return *registrar;
    // Each registrar is held through its own pointer, so references returned earlier stay valid
    // when the list grows.
    m_registrars.push_back(std::make_unique<PluginRegistrar>(name));
    return *m_registrars.back();
}

const PluginRegistrar* ServiceRegistry::find(const QString& name) const
{
    for (const auto& registrar : m_registrars)
        if (registrar->name() == name)
            return registrar.get();
    return nullptr;
}

QStringList ServiceRegistry::registrationOrder() const
{
    QStringList names;
    for (const auto& registrar : m_registrars)
        names << registrar->name();
    return names;
}

void RegisterNativePlugins(ServiceRegistry& registry, const NativePlugins& plugins)
{
    // The table fixes the registration order. It points into the caller's plugins, which is enough
    // because it is used only during this call.
    const std::pair<const char*, const PluginRegistration*> order[] = {
        {plugin_names::firebaseCore, &plugins.firebaseCore},
        {plugin_names::firebaseDatabase, &plugins.firebaseDatabase},
        {plugin_names::firebaseStorage, &plugins.firebaseStorage},
        {plugin_names::secureStorage, &plugins.secureStorage},
        {plugin_names::printing, &plugins.printing},
        {plugin_names::crashReporting, nullptr}, // the registrar only
        {plugin_names::urlLauncher, &plugins.urlLauncher},
    };
    for (const auto& [name, registration] : order) {
        PluginRegistrar& registrar = registry.registrarFor(QString::fromLatin1(name));
        // The registrar exists by now even when there is no function to run, so the name is still
        // found and listed, with no service provided by this call.
        if (registration && *registration)
            (*registration)(registrar);
    }
}

NativePlugins standardNativePlugins(bool testRun, bool cloudEnabled)
{
    // The cloud plugins share the one runtime; with the build's cloud switch
    // off it answers "not ready" and touches nothing.
    auto runtime = std::make_shared<FirebaseRuntime>(cloudEnabled);
    // The lambda holds a shared pointer, and its three copies below register the same runtime
    // under three names.
    const PluginRegistration cloud = [runtime](PluginRegistrar& registrar) {
        registrar.provide<FirebaseRuntime>(runtime);
    };
    // Printing is not filled in here, so the standard set registers that name without a print
    // service.
    NativePlugins plugins;
    plugins.firebaseCore = cloud;
    plugins.firebaseDatabase = cloud;
    plugins.firebaseStorage = cloud;
    plugins.secureStorage = [testRun](PluginRegistrar& registrar) {
        // A test run keeps its secrets in memory and never touches the desktop keyring.
        if (testRun)
            registrar.provide<SecureStorage>(std::make_shared<InMemorySecureStorage>());
        else
            // qtkeychain does not tell whether the keyring shows a prompt
            // (unlock, a new keyring's password), so a call waits as long as
            // a person may take to answer one rather than a few seconds.
            registrar.provide<SecureStorage>(
                std::make_shared<KeychainSecureStorage>(QStringLiteral("Velmora"), std::chrono::minutes(5)));
    };
    plugins.urlLauncher = [](PluginRegistrar& registrar) {
        registrar.provide<UrlLauncher>(
            std::make_shared<UrlLauncher>([](const QUrl& url) { return QDesktopServices::openUrl(url); }));
    };
    return plugins;
}

void takePlatformServices(const ServiceRegistry& registry, AppEnvironment& environment)
{
    // Each field is overwritten only when its service was found; otherwise the environment keeps
    // the value it already had.
    if (auto storage = registry.resolve<SecureStorage>(QString::fromLatin1(plugin_names::secureStorage)))
        environment.secureStorage = std::move(storage);
    // Looked up under the core name alone, which suffices for the standard plugins because the
    // other cloud names share that runtime.
    if (auto runtime = registry.resolve<FirebaseRuntime>(QString::fromLatin1(plugin_names::firebaseCore)))
        environment.cloudRuntime = std::move(runtime);
    if (auto printing = registry.resolve<PdfPrintService>(QString::fromLatin1(plugin_names::printing)))
        environment.exports.printService = std::move(printing);
    if (auto launcher = registry.resolve<UrlLauncher>(QString::fromLatin1(plugin_names::urlLauncher)))
        environment.openAddress = [launcher](const QUrl& url) { return (*launcher)(url); };
}

ServiceRegistry& appServices()
{
    // Created on the first call and shared by the whole process from then on.
    static ServiceRegistry registry;
    return registry;
}

} // namespace velmora
