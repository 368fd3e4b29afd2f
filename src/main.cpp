#include "main.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <vector>

#include "data/async/background_pool.h"
#include "data/async/start_detached.h"
#include "data/platform/app_environment.h"
#include "data/platform/local_time_zone.h"
#include "data/platform/service_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/shell_texts.h"
#include "models/settings_models.h"
#include "screens/shell/main_window.h"
#include "screens/shell/single_instance.h"
#include "screens/shell/window_showing.h"
#include "velmora/build_config.h"
#include "widgets/file_dialogs.h"
#include "widgets/pdf_print_service.h"

#ifdef _WIN32
#include "data/platform/win32_main_window.h"
#endif
#ifdef VELMORA_TEST_DRIVER
#include "test_driver.h"
#endif

namespace velmora {

namespace {

// The one place the build header is read.
BuildSettings buildSettingsOfThisBuild()
{
    BuildSettings settings;
    settings.transportMode = QString::fromUtf8(build::transportMode);
    settings.lanRole = QString::fromUtf8(build::lanRole);
    settings.discoveryPort = build::discoveryPort;
    settings.syncPort = build::syncPort;
    settings.lanHost = QString::fromUtf8(build::lanHost);
    settings.broadcastAddress = QString::fromUtf8(build::broadcastAddress);
    settings.updateFeedUrl = QString::fromUtf8(build::updateFeedUrl);
    settings.crashReportDsn = QString::fromUtf8(build::crashReportDsn);
    settings.cloudEnabled = build::cloudEnabled;
    settings.defaultAdminPin = QString::fromUtf8(build::defaultAdminPin);
    settings.provisioningPort = build::provisioningPort;
    settings.defaultTvDisplayPort = build::defaultTvDisplayPort;
    settings.appVersion = QString::fromUtf8(build::appVersion);
    settings.appBuildNumber = QString::fromUtf8(build::appBuildNumber);
    return settings;
}

} // namespace

int runApplication(const QStringList& arguments)
{
    // QApplication wants argv[0]; the host passes the arguments without it.
    std::vector<QByteArray> storage;
    storage.emplace_back("velmora");
    for (const QString& a : arguments)
        storage.emplace_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());

    readLocalTimeZoneOnce();
    QApplication application(argc, argv.data());
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    // The composition root: build settings and platform services are chosen
    // here once and handed down. Every native service is registered before
    // the first page shows, and the environment takes them from the registry.
    AppEnvironment environment = AppEnvironment::fromProcess();
    environment.build = buildSettingsOfThisBuild();
#ifdef VELMORA_TEST_DRIVER
    TestDriver::applyTestPorts(environment.build);
#endif

    // The catalogue of the start-up messages and the native file and print dialogs.
    const std::shared_ptr<const AppLocalizations> texts = AppLocalizationsDelegate::load(QLocale(QLocale::English));

    // One program per data folder (a test run keeps its data in memory).
    std::unique_ptr<SingleInstance> instance;
    if (!environment.testRun) {
        instance = std::make_unique<SingleInstance>(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        const SingleInstance::Claim claim = instance->claim();
        if (claim != SingleInstance::Claim::first) {
            std::fprintf(stderr, "%s\n", qPrintable(texts->table<ShellTexts>().alreadyRunning()));
            if (claim == SingleInstance::Claim::running)
                QMessageBox::information(nullptr, texts->table<CommonTexts>().appTitle(),
                                         texts->table<ShellTexts>().alreadyRunning());
            return 0;
        }
    }

    NativePlugins plugins = standardNativePlugins(environment.testRun, environment.build.cloudEnabled);
    plugins.printing = [texts](PluginRegistrar& registrar) {
        registrar.provide<PdfPrintService>(std::make_shared<QtPdfPrintService>(texts));
    };
    RegisterNativePlugins(appServices(), plugins);
    takePlatformServices(appServices(), environment);
#ifdef VELMORA_TEST_DRIVER
    TestDriver::setClockIfAsked(environment);
#endif
    environment.exports.filePicker = std::make_shared<QtFilePicker>(texts);
    environment.apply();

    std::unique_ptr<QMainWindow> window;
    // With a crash-report address the client finishes starting while the
    // window is already up; the window is built at once either way.
    startDetached(CrashReporting::runAppWithReporting(
                      [&window, &environment, &instance] {
                          window = createMainWindow(VelmoraAppOptions::from(environment));
#ifdef _WIN32
                          const auto handle = reinterpret_cast<HWND>(window->winId());
                          win32::PlaceWindow(handle, {kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight});
                          win32::FollowTitleBarTheme(handle);
#endif
                          showOnFirstFrame(*window);
                          if (instance)
                              QObject::connect(instance.get(), &SingleInstance::raiseRequested, window.get(),
                                               [&window] { bringToFront(*window); });
                      },
                      environment.build.crashReportDsn, environment.build.appVersion, environment.crashClient),
                  QStringLiteral("CrashReporting.runAppWithReporting"));
#ifdef VELMORA_TEST_DRIVER
    TestDriver::startIfAsked(&application);
#endif
    const int code = QApplication::exec();
    CrashReporting::stop();
    // The process ends with this code also when its end leaves a job behind.
    setExitCodeIfWorkIsLeft(code);
    return code;
}

} // namespace velmora

namespace {
int runFromC(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]); // the hosts hand over UTF-8
    return velmora::runApplication(arguments);
}
} // namespace

#ifdef _WIN32
#define VELMORA_APP_EXPORT __declspec(dllexport)
#else
#define VELMORA_APP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VELMORA_APP_EXPORT int velmora_app_main(int argc, const char* const* argv)
{
    return runFromC(argc, argv);
}
