#include <gtest/gtest.h>

#include "data/platform/app_environment.h"
#include "screens/shell/main_window.h"
#include "screens/shell/window_showing.h"
#include "ui/eventually.h"

using namespace velmora;

TEST(MainWindow, HasTitlePlaceSizeIconAndTheRootView)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(window->geometry().size(), QSize(1280, 720));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(10, 10));
    EXPECT_FALSE(window->windowIcon().isNull()) << "the program's icon";
    // The program opens the real root view, not a stand-in.
    EXPECT_NE(qobject_cast<VelmoraApp*>(window->centralWidget()), nullptr);
}

TEST(MainWindow, IsSeenOnlyOnceItsFirstFrameIsPainted)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
    struct PaintWatch : QObject {
        QMainWindow* window = nullptr;
        int paints = 0;
        bool firstPaintSeen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && ++paints == 1)
                firstPaintSeen = window->windowOpacity() > 0;
            return false;
        }
    } watch;
    watch.window = window.get();
    window->installEventFilter(&watch);

    showOnFirstFrame(*window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowOpacity(), 0.0) << "nothing of it is seen before its first frame";
    ASSERT_EVENTUALLY(window->windowOpacity() == 1.0);
    EXPECT_GE(watch.paints, 1);
    EXPECT_FALSE(watch.firstPaintSeen) << "its first frame is painted while it is still transparent";
}
