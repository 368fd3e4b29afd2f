#include "screens/main_window.h"

#include <QLabel>

namespace velmora {

std::unique_ptr<QMainWindow> createMainWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(QStringLiteral("Velmora"));
    // Qt's logical pixels are 96-DPI units; high-DPI scaling is Qt's job.
    window->setGeometry(kMainWindowX, kMainWindowY, kMainWindowWidth, kMainWindowHeight);
    auto* placeholder = new QLabel(QStringLiteral("Velmora"), window.get());
    placeholder->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(placeholder);
    return window;
}

} // namespace velmora
