#include "main.h"

#include <QApplication>
#include <vector>

#include "data/platform/crash_reporting.h"
#include "screens/main_window.h"
#include "widgets/file_dialogs.h"
#include "widgets/pdf_print_service.h"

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
    std::unique_ptr<QMainWindow> window;
    // Kept until the loop ends: with a crash-report address the client
    // finishes starting while the window is already up.
    QCoro::Task<> reporting = CrashReporting::runAppWithReporting([&window] {
        window = createMainWindow();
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
        arguments << QString::fromLocal8Bit(argv[i]);
    return velmora::runApplication(arguments);
}
} // namespace

extern "C" __attribute__((visibility("default"))) int velmora_app_main(int argc, const char* const* argv)
{
    return runFromC(argc, argv);
}
