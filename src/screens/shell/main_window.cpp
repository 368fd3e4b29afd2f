#include "screens/shell/main_window.h"

#include <QIcon>

#include "l10n/common_texts.h"
#include "screens/shell/window_showing.h"
#include "widgets/view_context.h"

namespace velmora {

std::unique_ptr<QMainWindow> createMainWindow(VelmoraAppOptions options)
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora.png")));
    auto* app = new VelmoraApp(std::move(options));
    window->setWindowTitle(app->context().l10n().table<CommonTexts>().appTitle());
    // Qt's logical pixels are 96-DPI units; high-DPI scaling is Qt's job.
    placeMainWindow(*window, QRect(kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight));
    window->setCentralWidget(app);
    return window;
}

} // namespace velmora
