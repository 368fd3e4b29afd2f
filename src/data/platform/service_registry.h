#pragma once
// The native services the application reaches by name: the cloud plugins,
// secure storage, printing, crash reporting and the address launcher. Each
// plugin is registered once at start-up, in one fixed order, before the
// first page is shown; the application then resolves its service by name.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

class QUrl;

namespace velmora {

struct AppEnvironment;

// Registration names, in registration order.
namespace plugin_names {
inline constexpr char firebaseCore[] = "firebase_core";
inline constexpr char firebaseDatabase[] = "firebase_database";
inline constexpr char firebaseStorage[] = "firebase_storage";
inline constexpr char secureStorage[] = "secure_storage";
inline constexpr char printing[] = "printing";
inline constexpr char crashReporting[] = "crash_reporting";
inline constexpr char urlLauncher[] = "url_launcher";
} // namespace plugin_names

// What is registered under one plugin name: the service that the plugin's
// registration function provided, or nothing.
class PluginRegistrar {
public:
    explicit PluginRegistrar(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

    // Makes `service` the answer under this name, resolvable as T (named
    // explicitly: provide<SecureStorage>(...)). A later call replaces it.
    template<class T>
    void provide(std::type_identity_t<std::shared_ptr<T>> service)
    {
        m_service = std::move(service);
        m_type = typeid(T);
    }

    bool hasService() const { return m_service != nullptr; }

    // The service as T; null when there is none or it was provided as
    // another type.
    template<class T>
    std::shared_ptr<T> service() const
    {
        if (!m_service || m_type != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(m_service);
    }

private:
    QString m_name;
    std::shared_ptr<void> m_service;
    std::type_index m_type{typeid(void)};
};

class ServiceRegistry {
public:
    // The registrar of `name`, made on its first request; the order of first
    // requests is the registration order.
    PluginRegistrar& registrarFor(const QString& name);
    // Null when `name` was never requested.
    const PluginRegistrar* find(const QString& name) const;
    QStringList registrationOrder() const;

    template<class T>
    std::shared_ptr<T> resolve(const QString& name) const
    {
        const PluginRegistrar* registrar = find(name);
        return registrar ? registrar->service<T>() : nullptr;
    }

private:
    // Held by pointer so registrars handed out stay valid.
    std::vector<std::unique_ptr<PluginRegistrar>> m_registrars;
};

using PluginRegistration = std::function<void(PluginRegistrar&)>;

// One registration function per plugin; an empty one registers nothing.
// The crash-report plugin has none: it only gets its registrar.
struct NativePlugins {
    PluginRegistration firebaseCore;
    PluginRegistration firebaseDatabase;
    PluginRegistration firebaseStorage;
    PluginRegistration secureStorage;
    PluginRegistration printing;
    PluginRegistration urlLauncher;
};

// For each plugin in the fixed order (the three cloud plugins, secure
// storage, printing, crash reporting, address launcher): asks the registry
// for the registrar of its name and calls its registration function with it.
void RegisterNativePlugins(ServiceRegistry& registry, const NativePlugins& plugins);

// Opens an address with the system; false when it could not.
using UrlLauncher = std::function<bool(const QUrl&)>;

// This program's plugins except printing, which the application adds from
// its widgets: one cloud runtime for the three cloud plugins (switched off
// unless `cloudEnabled`), the desktop keyring as secure storage (memory
// under the test-run flag) and the system's address launcher.
NativePlugins standardNativePlugins(bool testRun, bool cloudEnabled);

// The environment takes its platform services from the registry, the one
// place they are chosen: secure storage, the cloud runtime, the print
// service and the address launcher. What the registry has none of is left
// as it was.
void takePlatformServices(const ServiceRegistry& registry, AppEnvironment& environment);

// The application's registry, filled once at start-up.
ServiceRegistry& appServices();

} // namespace velmora
