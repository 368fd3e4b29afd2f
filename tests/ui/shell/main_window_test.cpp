#include <gtest/gtest.h>

#include "data/platform/app_environment.h"
#include "screens/shell/main_window.h"

using namespace velmora;

TEST(MainWindow, HasTitlePlaceSizeAndTheRootView)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(window->geometry().size(), QSize(1280, 720));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(10, 10));
    // The program opens the real root view, not a stand-in.
    EXPECT_NE(qobject_cast<VelmoraApp*>(window->centralWidget()), nullptr);
}
