#include "screens/main_window.h"

namespace velmora {

std::unique_ptr<QMainWindow> createMainWindow(VelmoraAppOptions options)
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(QStringLiteral("Velmora"));
    // Qt's logical pixels are 96-DPI units; high-DPI scaling is Qt's job.
    window->setGeometry(kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight);
    window->setCentralWidget(new VelmoraApp(std::move(options)));
    return window;
}

} // namespace velmora
