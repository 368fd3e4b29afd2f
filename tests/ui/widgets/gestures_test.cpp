/*
 * Sends mouse, touch, key and context menu events to a long-press watcher and a reorderable list
 * and checks what they report. A hold fires from a timer, so the tests wait for it; that it does
 * not fire is shown by asserting that the hold has stopped and then running what is pending. The
 * list reorders its own rows and reports a from and a to index, which the owner applies to its
 * data to reach the same order.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "widgets/long_press.h"
#include "widgets/reorderable_list.h"

using namespace velmora;
using namespace std::chrono_literals;

TEST(LongPress, HoldFiresOnceWithoutAClickAndAShortPressOnlyClicks)
{
    QPushButton button(QStringLiteral("Lane 3"));
    button.resize(160, 48);
    button.show();
    QList<QPoint> presses;
    // The hold time is cut to 80 ms to keep the wait short. The callback writes into `presses`,
    // which has to exist for as long as holds can fire.
    LongPress* hold = LongPress::attach(
        &button, [&](QPoint at) { presses << at; }, 80ms);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);

    // Held with the mouse: one long press at the press point, no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EVENTUALLY_EQ(presses.size(), 1);
    EXPECT_EQ(presses.first(), QPoint(20, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    // The release that ends a long press must not count as a click, yet the button still has to
    // come up, as the next check shows.
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(button.isDown());

    // A short press clicks and does not fire later.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    // Once the hold has stopped there is no timer left to fire, so the test need not sleep through
    // the 80 ms.
    ASSERT_FALSE(hold->isHolding()) << "the release stops the hold";
    runPending();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(presses.size(), 1);

    // Moving away further than a drag starts cancels the hold.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 10), button.mapToGlobal(QPointF(80, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // The pointer travels 70 pixels, from x = 10 to x = 80, with the left button reported as held;
    // a move without it would not look like a drag.
    QApplication::sendEvent(&button, &move);
    ASSERT_FALSE(hold->isHolding()) << "the move stops the hold";
    runPending();
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_EQ(presses.size(), 1);
}

TEST(LongPress, TouchHoldAndTheContextMenuFallback)
{
    QLabel row(QStringLiteral("Abe Tablet"));
    row.resize(200, 40);
    row.show();
    QList<QPoint> presses;
    LongPress* hold = LongPress::attach(
        &row, [&](QPoint at) { presses << at; }, 80ms);

    QPointingDevice* touch = QTest::createTouchDevice();
    QTest::touchEvent(&row, touch).press(0, QPoint(30, 20));
    ASSERT_EVENTUALLY_EQ(presses.size(), 1);
    // Ends the first touch, so that the next press with the same id starts a new one.
    QTest::touchEvent(&row, touch).release(0, QPoint(30, 20));
    // A touch lifted early does nothing.
    QTest::touchEvent(&row, touch).press(0, QPoint(30, 20));
    QTest::touchEvent(&row, touch).release(0, QPoint(30, 20));
    ASSERT_FALSE(hold->isHolding()) << "the lift stops the hold";
    runPending();
    EXPECT_EQ(presses.size(), 1);

    // Right click, and the Menu key (at the widget's middle).
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(15, 5), row.mapToGlobal(QPoint(15, 5)));
    QApplication::sendEvent(&row, &mouse);
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), row.mapToGlobal(QPoint(0, 0)));
    // The key event carries (0, 0), but the reported point must be the middle of the 200 x 40 row,
    // which QRect rounds to (99, 19).
    QApplication::sendEvent(&row, &keyboard);
    // One press from the touch and one from each menu event. These two come without a wait, as no
    // timer is involved.
    ASSERT_EQ(presses.size(), 3);
    EXPECT_EQ(presses.at(1), QPoint(15, 5));
    EXPECT_EQ(presses.at(2), row.rect().center());
}

namespace {

// Four rows in a list that is really shown. The drag test aims by row geometry, which is settled
// only after the events in the constructor have run.
struct Lineup {
    Lineup()
    {
        list.resize(300, 400);
        for (const char* name : {"Ann", "Bob", "Cy", "Di"}) {
            auto* label = new QLabel(QString::fromLatin1(name));
            label->setFixedHeight(40);
            list.addRow(label);
        }
        list.show();
        QApplication::processEvents();
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << qobject_cast<QLabel*>(list.row(i))->text();
        return out;
    }
    // Measures the widget that wraps the row, not the label inside it. The drag test takes the
    // result as a point in the list's coordinates.
    QPoint middleOf(int index) const { return list.row(index)->parentWidget()->geometry().center(); }

    ReorderableList list;
};

// Applies a reported move the way an owner does.
QStringList applied(QStringList names, int from, int to)
{
    // QList::move() takes the final index, counted without the moved entry, just as the signal
    // does: 0 to 2 turns Ann, Bob, Cy, Di into Bob, Cy, Ann, Di.
    names.move(from, to);
    return names;
}

} // namespace

TEST(ReorderableList, DragReportsTheNewIndexCountedWithoutTheMovedRow)
{
    struct Case {
        int from;
        int dropOnto; // the row whose lower half the pointer is released over
        int expected;
    };
    // In the first case Ann is dropped just below the middle of Cy. That gap is number 3 with Ann
    // counted and 2 without her, so 2 is reported. Moving up needs no such step: Di dropped above
    // the middle of Ann gives 0.
    for (const Case& c : {Case{0, 2, 2}, Case{3, 0, 0}, Case{1, 3, 3}, Case{2, 1, 1}}) {
        Lineup lineup;
        QSignalSpy moves(&lineup.list, &ReorderableList::moved);
        const QStringList before = lineup.names();
        QWidget* grip = lineup.list.handle(c.from);
        QTest::mousePress(grip, Qt::LeftButton, {}, grip->rect().center());
        // Below the middle of the target row, or above it when moving up.
        const QPoint target = lineup.middleOf(c.dropOnto) + QPoint(0, c.dropOnto > c.from ? 5 : -5);
        // The handle got the press and so gets the rest of the drag. The target is converted to
        // its coordinates and may lie far outside it.
        const QPoint local = grip->mapFrom(&lineup.list, target);
        QMouseEvent move(QEvent::MouseMove, QPointF(local), grip->mapToGlobal(QPointF(local)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        // Checked before the release, while the drag is still going on.
        EXPECT_TRUE(lineup.list.findChild<QWidget*>(QStringLiteral("dropIndicator"))->isVisible());
        QTest::mouseRelease(grip, Qt::LeftButton, {}, local);
        ASSERT_EQ(moves.count(), 1) << c.from << "->" << c.dropOnto;
        EXPECT_EQ(moves.at(0).at(0).toInt(), c.from);
        EXPECT_EQ(moves.at(0).at(1).toInt(), c.expected);
        // The list already shows what the owner's data becomes.
        EXPECT_EQ(lineup.names(), applied(before, c.from, c.expected));
    }
}

TEST(ReorderableList, KeyboardMovesTheFocusedRowAndDroppingInPlaceReportsNothing)
{
    Lineup lineup;
    QSignalSpy moves(&lineup.list, &ReorderableList::moved);
    QWidget* grip = lineup.list.handle(1);
    grip->setFocus();
    QTest::keyClick(grip, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(lineup.names(), (QStringList{"Ann", "Cy", "Bob", "Di"}));
    EXPECT_TRUE(grip->hasFocus()); // the handle travels with its row
    QTest::keyClick(grip, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(grip, Qt::Key_Down, Qt::ControlModifier); // already last
    EXPECT_EQ(lineup.names(), (QStringList{"Ann", "Cy", "Di", "Bob"}));
    // Three key presses but two moves, 1 to 2 and 2 to 3: the last press finds Bob at the end and
    // reports nothing.
    ASSERT_EQ(moves.count(), 2);
    EXPECT_EQ(moves.at(1), (QVariantList{2, 3}));

    // A drag released where it started.
    QWidget* first = lineup.list.handle(0);
    QTest::mousePress(first, Qt::LeftButton, {}, first->rect().center());
    QTest::mouseRelease(first, Qt::LeftButton, {}, first->rect().center());
    EXPECT_EQ(moves.count(), 2);
    // Index 9 is beyond the four rows, so the move is refused with false.
    EXPECT_FALSE(lineup.list.moveRow(0, 9));
}
