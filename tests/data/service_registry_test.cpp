/*
 * Tests how platform plugins are registered under fixed names and later looked up by name and
 * type. Small marker services show which registrar answered, then the standard plugin set is
 * checked for test and real runs, and finally the services are copied into an AppEnvironment.
 * Registration comes first in each test, since lookups answer null for whatever has not been
 * provided.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "data/files/file_export_target_io.h"
#include "data/firebase/firebase_runtime.h"
#include "data/platform/app_environment.h"
#include "data/platform/service_registry.h"
#include "data/security/secure_storage.h"

using namespace velmora;

namespace {

// The order every registration must produce, whatever the handlers do.
const QStringList kOrder = {QStringLiteral("firebase_core"),    QStringLiteral("firebase_database"),
                            QStringLiteral("firebase_storage"), QStringLiteral("secure_storage"),
                            QStringLiteral("printing"),         QStringLiteral("crash_reporting"),
                            QStringLiteral("url_launcher")};

// Carries the name of the registrar that provided it, so a lookup that reaches the wrong plugin is
// noticed.
struct Marker {
    QString plugin;
};

} // namespace

TEST(ServiceRegistry, PluginsRegisterInTheFixedOrder)
{
    ServiceRegistry registry;
    QStringList calls;
    const auto recording = [&calls](PluginRegistrar& registrar) {
        calls << registrar.name();
        registrar.provide<Marker>(std::make_shared<Marker>(Marker{registrar.name()}));
    };
    // Six handlers for seven names: crash_reporting has none, which is why it is taken out of the
    // expected calls below.
    NativePlugins plugins{recording, recording, recording, recording, recording, recording};
    RegisterNativePlugins(registry, plugins);

    EXPECT_EQ(registry.registrationOrder(), kOrder);
    QStringList withHandlers = kOrder;
    withHandlers.removeAll(QStringLiteral("crash_reporting"));
    EXPECT_EQ(calls, withHandlers);
    for (const QString& name : withHandlers) {
        // Stops on null, since the next line dereferences the result.
        ASSERT_NE(registry.resolve<Marker>(name), nullptr) << name.toStdString();
        EXPECT_EQ(registry.resolve<Marker>(name)->plugin, name);
    }
    // The crash-report plugin gets a registrar and nothing answers under it.
    const PluginRegistrar* crash = registry.find(QStringLiteral("crash_reporting"));
    ASSERT_NE(crash, nullptr);
    EXPECT_FALSE(crash->hasService());
    EXPECT_EQ(registry.resolve<Marker>(QStringLiteral("crash_reporting")), nullptr);
}

TEST(ServiceRegistry, ResolvesOnlyWhatWasProvidedAsThatType)
{
    ServiceRegistry registry;
    // Empty handlers must be skipped rather than called, and the names must still be registered in
    // order.
    RegisterNativePlugins(registry, NativePlugins{}); // every registration empty
    EXPECT_EQ(registry.registrationOrder(), kOrder);
    EXPECT_EQ(registry.resolve<Marker>(QStringLiteral("printing")), nullptr);
    EXPECT_EQ(registry.find(QStringLiteral("no_such_plugin")), nullptr);

    registry.registrarFor(QStringLiteral("printing")).provide<Marker>(std::make_shared<Marker>());
    EXPECT_NE(registry.resolve<Marker>(QStringLiteral("printing")), nullptr);
    // The type is part of the lookup: a Marker is present under this name, but asking for a
    // SecureStorage gives null.
    EXPECT_EQ(registry.resolve<SecureStorage>(QStringLiteral("printing")), nullptr);
    // Asking again keeps the first position.
    registry.registrarFor(QStringLiteral("firebase_core"));
    EXPECT_EQ(registry.registrationOrder(), kOrder);
}

TEST(ServiceRegistry, StandardPluginsShareTheCloudRuntimeUnderItsSwitch)
{
    ServiceRegistry registry;
    RegisterNativePlugins(registry, standardNativePlugins(/*testRun=*/true, /*cloudEnabled=*/false));
    const auto shared = registry.resolve<FirebaseRuntime>(QString::fromLatin1(plugin_names::firebaseCore));
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->cloudEnabled());
    // Compares pointers, so the database and storage plugins must hold the very same runtime as
    // the core, not an equal one.
    for (const char* name : {plugin_names::firebaseDatabase, plugin_names::firebaseStorage})
        EXPECT_EQ(registry.resolve<FirebaseRuntime>(QString::fromLatin1(name)), shared) << name;
    const auto storage = registry.resolve<SecureStorage>(QStringLiteral("secure_storage"));
    // A test run keeps secrets in memory; the real run further down must get the keychain storage
    // instead.
    EXPECT_NE(std::dynamic_pointer_cast<InMemorySecureStorage>(storage), nullptr);
    const auto launcher = registry.resolve<UrlLauncher>(QStringLiteral("url_launcher"));
    ASSERT_NE(launcher, nullptr);
    // Checks that the launcher holds a callable, without opening an address.
    EXPECT_TRUE(bool(*launcher));
    // Printing comes from the widgets; without them nothing answers.
    EXPECT_EQ(registry.resolve<Marker>(QStringLiteral("printing")), nullptr);
    EXPECT_FALSE(registry.find(QStringLiteral("crash_reporting"))->hasService());

    ServiceRegistry real;
    RegisterNativePlugins(real, standardNativePlugins(/*testRun=*/false, /*cloudEnabled=*/true));
    EXPECT_NE(
        std::dynamic_pointer_cast<KeychainSecureStorage>(real.resolve<SecureStorage>(QStringLiteral("secure_storage"))),
        nullptr);
    EXPECT_TRUE(real.resolve<FirebaseRuntime>(QStringLiteral("firebase_core"))->cloudEnabled());
}

TEST(ServiceRegistry, TheEnvironmentTakesItsPlatformServicesFromTheRegistry)
{
    struct Printer : PdfPrintService {
        QCoro::Task<> printPdf(QByteArray, QString) override { co_return; }
    };
    auto printer = std::make_shared<Printer>();
    NativePlugins plugins = standardNativePlugins(/*testRun=*/true, /*cloudEnabled=*/false);
    // Provided under the base type, because takePlatformServices has to find it as a
    // PdfPrintService and not as the local Printer. The capture shares ownership with the test.
    plugins.printing = [printer](PluginRegistrar& registrar) { registrar.provide<PdfPrintService>(printer); };
    ServiceRegistry registry;
    RegisterNativePlugins(registry, plugins);

    AppEnvironment environment;
    takePlatformServices(registry, environment);
    // Both sides must be the same object: the environment shares the registry's services and does
    // not create its own.
    EXPECT_EQ(environment.secureStorage, registry.resolve<SecureStorage>(QStringLiteral("secure_storage")));
    EXPECT_EQ(environment.cloudRuntime, registry.resolve<FirebaseRuntime>(QStringLiteral("firebase_core")));
    EXPECT_EQ(environment.exports.printService, printer);
    EXPECT_TRUE(bool(environment.openAddress));

    // An empty registry leaves what the environment has.
    AppEnvironment kept;
    // Set beforehand to show that a lookup without a result does not overwrite it with null;
    // secureStorage, never set, stays null.
    kept.exports.printService = printer;
    takePlatformServices(ServiceRegistry(), kept);
    EXPECT_EQ(kept.exports.printService, printer);
    EXPECT_EQ(kept.secureStorage, nullptr);
}
