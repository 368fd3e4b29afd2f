/*
 * Checks that a window from createMainWindow() has its title, size and position once it is shown.
 */
#include <gtest/gtest.h>

#include "screens/main_window.h"

TEST(MainWindow, HasTitlePlaceAndSize)
{
    auto window = velmora::createMainWindow();
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(window->geometry().size(), QSize(1280, 720));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(10, 10));
}
