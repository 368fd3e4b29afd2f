// The page surface's shadow is painted by the widget under it and reaches
// past the surface: when the surface moves or shrinks, the old shadow must
// be painted over, not left in the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "ui/eventually.h"
#include "widgets/page_surface.h"

using namespace velmora;

namespace {

// Pixels of `shown` that differ from `fresh` inside `area`.
int differing(const QImage& shown, const QImage& fresh, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y))
                ++count;
    return count;
}

} // namespace

TEST(SurfaceShadow, ARelaidPageLeavesNoShadowWhereItsSurfaceWas)
{
    QWidget window;
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setFixedHeight(600);
    auto* surface = new AppSurface(content, {.scrollable = true});
    layout->addWidget(surface);
    window.resize(800, 1280);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    runPending();
    QWidget* frame = surface->surface();
    const QRect before(frame->mapTo(&window, QPoint(0, 0)), frame->size());

    // The content shrinks (cards that went away), as a page does after a
    // store change: the surface ends 83 px higher.
    content->setFixedHeight(600 - 83);
    runPending();
    ASSERT_EVENTUALLY(frame->height() == before.height() - 83);
    runPending();
    const QRect after(frame->mapTo(&window, QPoint(0, 0)), frame->size());

    // What the window shows (its backing store) against a fresh paint of
    // the window, from the new surface's end to well past the old one's.
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    const QRect band(before.left() - 24, after.bottom() + 1, before.width() + 48,
                     before.bottom() - after.bottom() + 40);
    EXPECT_EQ(differing(shown, fresh, band & window.rect()), 0);
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/widgets");
    QDir().mkpath(folder);
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/surface_shadow_after_relayout.png")));
}
