#include "data/platform/service_registry.h"

#include <QDesktopServices>
#include <QUrl>

#include "data/firebase/firebase_runtime.h"
#include "data/security/secure_storage.h"

namespace velmora {

PluginRegistrar& ServiceRegistry::registrarFor(const QString& name)
{
    for (const auto& registrar : m_registrars)
        if (registrar->name() == name)
            return *registrar;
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
        if (registration && *registration)
            (*registration)(registrar);
    }
}

NativePlugins standardNativePlugins(bool testRun)
{
    // The cloud plugins share the one runtime; with the build's cloud switch
    // off it answers "not ready" and touches nothing.
    const PluginRegistration cloud = [](PluginRegistrar& registrar) {
        registrar.provide<FirebaseRuntime>(
            std::shared_ptr<FirebaseRuntime>(std::shared_ptr<void>(), &FirebaseRuntime::instance()));
    };
    NativePlugins plugins;
    plugins.firebaseCore = cloud;
    plugins.firebaseDatabase = cloud;
    plugins.firebaseStorage = cloud;
    plugins.secureStorage = [testRun](PluginRegistrar& registrar) {
        if (testRun)
            registrar.provide<SecureStorage>(std::make_shared<InMemorySecureStorage>());
        else
            registrar.provide<SecureStorage>(std::make_shared<KeychainSecureStorage>());
    };
    plugins.urlLauncher = [](PluginRegistrar& registrar) {
        registrar.provide<UrlLauncher>(
            std::make_shared<UrlLauncher>([](const QUrl& url) { return QDesktopServices::openUrl(url); }));
    };
    return plugins;
}

ServiceRegistry& appServices()
{
    static ServiceRegistry registry;
    return registry;
}

} // namespace velmora
