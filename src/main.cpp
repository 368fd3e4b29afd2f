#include "main.h"

#include <QApplication>
#include <vector>

#include "data/platform/crash_reporting.h"
#include "data/platform/service_registry.h"
#include "screens/main_window.h"
#include "widgets/file_dialogs.h"
#include "widgets/pdf_print_service.h"

#ifdef _WIN32
#include "data/platform/win32_main_window.h"
#endif

namespace velmora {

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

    QApplication application(argc, argv.data());
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    installQtFilePicker();
    installQtPdfPrintService();
    // Every native service is resolvable before the first page shows.
    NativePlugins plugins = standardNativePlugins(qEnvironmentVariableIsSet("VELMORA_TEST"));
    plugins.printing = [](PluginRegistrar& registrar) { registrar.provide<PdfPrintService>(pdfPrintService()); };
    RegisterNativePlugins(appServices(), plugins);
    std::unique_ptr<QMainWindow> window;
    // Kept until the loop ends: with a crash-report address the client
    // finishes starting while the window is already up.
    QCoro::Task<> reporting = CrashReporting::runAppWithReporting([&window] {
        window = createMainWindow();
#ifdef _WIN32
        const auto handle = reinterpret_cast<HWND>(window->winId());
        win32::PlaceWindow(handle, {kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight});
        win32::FollowTitleBarTheme(handle);
#endif
        window->show();
    });
    return QApplication::exec();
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
