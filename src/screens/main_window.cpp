#include "screens/main_window.h"

#include "l10n/app_localizations.h"

namespace velmora {

std::unique_ptr<QMainWindow> createMainWindow(VelmoraAppOptions options)
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(AppL10n::l10n().appTitle());
    // Qt's logical pixels are 96-DPI units; high-DPI scaling is Qt's job.
    window->setGeometry(kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight);
    window->setCentralWidget(new VelmoraApp(std::move(options)));
    return window;
}

} // namespace velmora
