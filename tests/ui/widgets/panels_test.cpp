/*
 * Checks two containers that react to size and to dragging. ResponsiveRow must switch from stacked
 * to side by side exactly at its threshold, and SwipePager must turn the page only when a drag is
 * long enough. Swipes are made of synthetic mouse events, and each check waits until the animation
 * has ended.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "widgets/panels.h"
#include "widgets/swipe_pager.h"

using namespace velmora;

TEST(ResponsiveRow, SideBySideFromItsThresholdOn)
{
    auto* left = new QLabel(QStringLiteral("left"));
    auto* right = new QLabel(QStringLiteral("right"));
    ResponsiveRow row({left, right}, {2, 1}, 600, 16);
    row.resize(599, 200);
    row.show();
    QApplication::processEvents();
    EXPECT_FALSE(row.isSideBySide());
    EXPECT_GT(right->y(), left->y());
    row.resize(600, 200);
    QApplication::processEvents();
    EXPECT_TRUE(row.isSideBySide());
    EXPECT_EQ(right->y(), left->y());
    EXPECT_GT(left->width(), right->width()); // 2 : 1
}

TEST(SwipePager, AFifthOfTheWidthTurnsThePageAndLessSnapsBack)
{
    SwipePager pager({new QLabel(QStringLiteral("one")), new QLabel(QStringLiteral("two"))});
    pager.resize(500, 300);
    pager.show();
    QSignalSpy reached(&pager, &SwipePager::pageReached);
    auto swipe = [&](int dx) {
        QTest::mousePress(&pager, Qt::LeftButton, {}, QPoint(300, 150));
        // Built by hand so that it looks like a drag: no button caused the move, but the left one
        // is held.
        QMouseEvent move(QEvent::MouseMove, QPointF(300 + dx, 150), pager.mapToGlobal(QPointF(300 + dx, 150)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&pager, &move);
        QTest::mouseRelease(&pager, Qt::LeftButton, {}, QPoint(300 + dx, 150));
    };
    // A fifth of 500 is 100, so 90 must snap back and 110 must turn the page.
    swipe(-90); // under a fifth
    ASSERT_EVENTUALLY(!pager.isAnimating());
    EXPECT_EQ(pager.page(), 0);
    swipe(-110);
    ASSERT_EVENTUALLY(!pager.isAnimating());
    EXPECT_EQ(pager.page(), 1);
    EXPECT_EQ(reached.count(), 1);
    EXPECT_FALSE(pager.pageWidget(0)->isVisible()); // out of sight, out of the focus chain
    swipe(-200);                                    // past the last page it stays
    ASSERT_EVENTUALLY(!pager.isAnimating());
    EXPECT_EQ(pager.page(), 1);
}
