#include <gtest/gtest.h>

#include "ui/eventually.h"
#include "ui/widgets/widget_test_support.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextCharFormat>

#include "widgets/date_time_pickers.h"
#include "widgets/segmented_control.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// League nights: Tuesdays of a season, without a skipped week.
DatePickerOptions tuesdays(QDate initial)
{
    const QDate skipped(2027, 1, 12);
    return {.first = QDate(2027, 1, 5),
            .last = QDate(2027, 3, 30),
            .initial = initial,
            .selectable = [skipped](QDate d) { return d.dayOfWeek() == Qt::Tuesday && d != skipped; },
            .title = QStringLiteral("League night"),
            .confirmLabel = QStringLiteral("OK"),
            .cancelLabel = QStringLiteral("Cancel")};
}

} // namespace

TEST(DatePicker, LimitsTheRangeSkipsUnselectableDaysAndGivesNoneWhenDismissed)
{
    OverlayWindow window;
    {
        // An initial day outside the range or not selectable moves to the
        // nearest day that is.
        auto answer = std::make_shared<Answer<std::optional<QDate>>>();
        auto running = collect(pickDate(window.overlay, tuesdays(QDate(2027, 1, 13))), answer);
        auto* panel = qobject_cast<DatePickerPanel*>(window.content());
        ASSERT_TRUE(panel);
        QCalendarWidget* calendar = panel->calendar();
        EXPECT_EQ(calendar->minimumDate(), QDate(2027, 1, 5));
        EXPECT_EQ(calendar->maximumDate(), QDate(2027, 3, 30));
        EXPECT_EQ(calendar->selectedDate(), QDate(2027, 1, 19));
        EXPECT_TRUE(panel->confirmButton()->isEnabled());
        // A Wednesday, or the skipped week, cannot be confirmed; a pick of
        // one (double-click, Enter) is ignored.
        calendar->setSelectedDate(QDate(2027, 1, 20));
        EXPECT_FALSE(panel->confirmButton()->isEnabled());
        calendar->setSelectedDate(QDate(2027, 1, 12));
        EXPECT_FALSE(panel->confirmButton()->isEnabled());
        emit calendar->activated(QDate(2027, 1, 12));
        runPending();
        EXPECT_FALSE(answer->done);
        EXPECT_TRUE(calendar->dateTextFormat(QDate(2027, 1, 12)).fontStrikeOut());
        EXPECT_FALSE(calendar->dateTextFormat(QDate(2027, 1, 19)).fontStrikeOut());

        calendar->setSelectedDate(QDate(2027, 2, 2));
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        ASSERT_EVENTUALLY(answer->done);
        EXPECT_EQ(answer->value, QDate(2027, 2, 2));
    }
    for (bool cancel : {true, false}) {
        auto answer = std::make_shared<Answer<std::optional<QDate>>>();
        answer->value = QDate(2000, 1, 1);
        auto running = collect(pickDate(window.overlay, tuesdays(QDate(2026, 1, 1))), answer);
        EXPECT_EQ(qobject_cast<DatePickerPanel*>(window.content())->calendar()->selectedDate(), QDate(2027, 1, 5));
        if (cancel)
            QTest::mouseClick(window.find<QPushButton>("cancelButton"), Qt::LeftButton);
        else
            window.clickOutside();
        ASSERT_EVENTUALLY(answer->done);
        EXPECT_EQ(answer->value, std::nullopt);
    }
    // A range that ends before it starts opens nothing.
    DatePickerOptions backwards = tuesdays(QDate(2027, 1, 5));
    std::swap(backwards.first, backwards.last);
    auto none = std::make_shared<Answer<std::optional<QDate>>>();
    auto running = collect(pickDate(window.overlay, backwards), none);
    ASSERT_EVENTUALLY(none->done);
    EXPECT_EQ(none->value, std::nullopt);
    EXPECT_EQ(window.overlay->openCount(), 0);
}

TEST(TimePicker, StepsTheMinutesAndGivesTheTimeOrNone)
{
    OverlayWindow window;
    auto answer = std::make_shared<Answer<std::optional<QTime>>>();
    auto running = collect(pickTime(window.overlay, {.initial = QTime(19, 40),
                                                     .minuteStep = 15,
                                                     .title = QStringLiteral("Opens"),
                                                     .confirmLabel = QStringLiteral("OK"),
                                                     .cancelLabel = QStringLiteral("Cancel")}),
                           answer);
    auto* panel = qobject_cast<TimePickerPanel*>(window.content());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->time(), QTime(19, 30)); // down to the step
    EXPECT_EQ(panel->minuteField()->text(), QStringLiteral("30"));
    panel->minuteField()->stepUp();
    panel->minuteField()->stepUp();
    EXPECT_EQ(panel->minuteField()->value(), 0); // wraps
    panel->hourField()->setValue(8);
    EXPECT_EQ(panel->hourField()->text(), QStringLiteral("08"));
    QTest::mouseClick(window.find<QPushButton>("confirmButton"), Qt::LeftButton);
    ASSERT_EVENTUALLY(answer->done);
    EXPECT_EQ(answer->value, QTime(8, 0));

    // Without a time it starts at the given clock's, down to the step.
    auto dismissed = std::make_shared<Answer<std::optional<QTime>>>();
    const WallClock clock([] { return DateTime::local(2026, 3, 4, 21, 52); });
    auto again = collect(pickTime(window.overlay, {.clock = clock, .minuteStep = 5}), dismissed);
    auto* fromClock = qobject_cast<TimePickerPanel*>(window.content());
    ASSERT_TRUE(fromClock);
    EXPECT_EQ(fromClock->time(), QTime(21, 50));
    window.overlay->dismissTop();
    ASSERT_EVENTUALLY(dismissed->done);
    EXPECT_EQ(dismissed->value, std::nullopt);
}

TEST(SegmentedControl, OneSelectedReportedOnlyWhenTheUserChanges)
{
    SegmentedControl control({QStringLiteral("Standings"), QStringLiteral("Leaders"), QStringLiteral("Schedule")}, 0);
    control.resize(control.sizeHint().expandedTo(QSize(420, 40)));
    control.show();
    QSignalSpy changes(&control, &SegmentedControl::selectedChanged);
    EXPECT_TRUE(control.segment(0)->isChecked());

    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    EXPECT_EQ(control.selected(), 2);
    EXPECT_TRUE(control.segment(2)->isChecked());
    EXPECT_FALSE(control.segment(0)->isChecked());
    QTest::mouseClick(control.segment(2), Qt::LeftButton); // again: no change
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);

    // From the keyboard, skipping a disabled segment; the ends stop it.
    control.segment(1)->setEnabled(false);
    control.setFocus();
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(control.selected(), 0);
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(control.selected(), 0);
    EXPECT_EQ(changes.count(), 2);

    // Set by the owner: no signal; out of range: ignored.
    control.setSelected(2);
    control.setSelected(7);
    EXPECT_EQ(control.selected(), 2);
    EXPECT_EQ(changes.count(), 2);
}
