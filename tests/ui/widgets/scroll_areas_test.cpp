/*
 * Checks how a PlainScrollArea sizes itself around its content: a sideways strip sets its own
 * height, a contentHigh column asks for the whole content, and a page asks for less. Blocks of
 * known size stand in for real content, so the expected heights are plain sums.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "widgets/scroll_areas.h"

using namespace velmora;

namespace {

// A block of a fixed least width whose height is set by a spacer.
QWidget* scrollAreasBlock(int width, int height, QVBoxLayout** layout = nullptr)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* spacer = new QWidget;
    spacer->setFixedSize(width, height);
    column->addWidget(spacer);
    // Handing out the layout lets a test add widgets later and so change the content's height.
    if (layout)
        *layout = column;
    return block;
}

} // namespace

TEST(PlainScrollArea, ASidewaysStripTakesItsContentsHeightAndTheBarsWhenNarrow)
{
    QVBoxLayout* column = nullptr;
    PlainScrollArea strip(PlainScrollArea::Kind::sideways, scrollAreasBlock(600, 80, &column));
    strip.setAttribute(Qt::WA_DontShowOnScreen);
    // 800 is wider than the 600 of content, so no bar is needed and the requested 10 must give way
    // to the content's 80.
    strip.resize(800, 10);
    strip.show();
    EXPECT_EQ(strip.height(), 80);
    EXPECT_EQ(strip.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    const int bar = strip.horizontalScrollBar()->sizeHint().height();
    strip.resize(300, strip.height());
    EXPECT_EQ(strip.height(), 80 + bar) << "a narrow strip keeps room for its bar";
    strip.resize(800, strip.height());
    EXPECT_EQ(strip.height(), 80);

    // Content that grows after its layout runs: the strip follows.
    auto* more = new QWidget;
    more->setFixedSize(600, 40);
    column->addWidget(more);
    // 80 + 40 with no spacing, and still no bar at width 800. The relayout goes through the event
    // loop, hence the wait.
    ASSERT_EVENTUALLY_EQ(strip.height(), 120);
}

TEST(PlainScrollArea, AColumnAsksForItsWholeContentAndAPageForNoMore)
{
    PlainScrollArea column(PlainScrollArea::Kind::contentHigh, scrollAreasBlock(200, 900));
    EXPECT_EQ(column.sizeHint(), QSize(200 + column.verticalScrollBar()->sizeHint().width(), 900));
    EXPECT_EQ(column.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(column.widget()->autoFillBackground());

    PlainScrollArea page(PlainScrollArea::Kind::page, scrollAreasBlock(200, 900));
    EXPECT_LT(page.sizeHint().height(), 900);
    page.fitHeight(); // only a sideways strip fits its height
    EXPECT_EQ(page.maximumHeight(), QWIDGETSIZE_MAX);
}
