/*
 * Drives the date and time dialogs, the segmented control and the drop-down with simulated clicks
 * and keys, and checks both what the user sees and what the caller gets back. A dialog test opens
 * its picker over an OverlayWindow, lets collect() put the result into a shared Answer, takes the
 * panel from window.content(), acts on it and waits for the answer's done flag. A confirmed dialog
 * answers with a value, a dismissed one with std::nullopt. Size checks run pending events first,
 * since a widget has its real geometry only once its layout has run.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"
#include "ui/widgets/widget_test_support.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dropdown_field.h"
#include "widgets/segmented_control.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// League nights: Tuesdays of a season, without a skipped week.
DatePickerOptions tuesdays(QDate initial)
{
    const QDate skipped(2027, 1, 12);
    // Both ends are Tuesdays themselves, 12 weeks apart, so the first and the last day can be
    // picked. The predicate captures the skipped date by value because the options outlive this
    // call.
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
    // One window serves all the dialogs below, one after another, so each has to be closed before
    // the next one opens.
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
        // 13 January 2027 is a Wednesday. The 12th is closest but skipped, the 5th is eight days
        // back and the 19th six days ahead, so the 19th wins.
        EXPECT_EQ(calendar->selectedDate(), QDate(2027, 1, 19));
        EXPECT_TRUE(panel->confirmButton()->isEnabled());
        // A Wednesday, or the skipped week, cannot be confirmed; a pick of
        // one (double-click, Enter) is ignored.
        calendar->setSelectedDate(QDate(2027, 1, 20));
        EXPECT_FALSE(panel->confirmButton()->isEnabled());
        // The 12th is a Tuesday inside the range, so only the skipped-date half of the predicate
        // can refuse it.
        calendar->setSelectedDate(QDate(2027, 1, 12));
        EXPECT_FALSE(panel->confirmButton()->isEnabled());
        // Emitting the signal by hand takes the path that does not go through the disabled button.
        // Pending work runs before the check, so a wrongly given answer would have had time to
        // arrive.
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
    // Both ways out, the Cancel button and a click beside the dialog, must give the same empty
    // answer.
    for (bool cancel : {true, false}) {
        auto answer = std::make_shared<Answer<std::optional<QDate>>>();
        // A value the dialog could never give is put in first, so the std::nullopt expected below
        // can only come from the dismissal and not from a fresh Answer.
        answer->value = QDate(2000, 1, 1);
        auto running = collect(pickDate(window.overlay, tuesdays(QDate(2026, 1, 1))), answer);
        // The initial day lies a year before the range, so the nearest selectable day is the very
        // first one.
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
    // The range now runs from 30 March back to 5 January. The caller still gets an answer, an
    // empty one, so code waiting for it does not hang.
    std::swap(backwards.first, backwards.last);
    auto none = std::make_shared<Answer<std::optional<QDate>>>();
    auto running = collect(pickDate(window.overlay, backwards), none);
    ASSERT_EVENTUALLY(none->done);
    EXPECT_EQ(none->value, std::nullopt);
    EXPECT_EQ(window.overlay->openCount(), 0);
}

TEST(TimePicker, ShowsTheTwelveHourTimeWithTouchSizedSteppersAndTakesTyping)
{
    OverlayWindow window;
    auto answer = std::make_shared<Answer<std::optional<QTime>>>();
    // 19:40 is not on a 15-minute step. It goes down to 19:30, although 19:45 is nearer: the start
    // time is cut to the step, not rounded.
    auto running = collect(pickTime(window.overlay, {.initial = QTime(19, 40),
                                                     .minuteStep = 15,
                                                     .title = QStringLiteral("Opens"),
                                                     .confirmLabel = QStringLiteral("OK"),
                                                     .cancelLabel = QStringLiteral("Cancel")}),
                           answer);
    auto* panel = qobject_cast<TimePickerPanel*>(window.content());
    ASSERT_TRUE(panel);
    QCoreApplication::processEvents();
    // As every other time on the screens reads, down to the step.
    EXPECT_EQ(panel->shownTime(), QStringLiteral("7:30 PM"));
    EXPECT_EQ(panel->hourField()->text(), QStringLiteral("7"));
    EXPECT_EQ(panel->minuteField()->text(), QStringLiteral("30"));
    EXPECT_EQ(panel->meridiemField()->text(), QStringLiteral("PM"));

    // Six steppers, each at least the theme's touch target and whole in
    // the dialog's view.
    const QSize touch = appTheme().filledButton.resolve({}).minimumSize;
    const QList<QAbstractButton*> steppers = panel->steppers();
    ASSERT_EQ(steppers.size(), 6);
    QWidget* viewport = panel->bodyArea()->viewport();
    QWidget* content = panel->bodyArea()->widget();
    // A widget counts as whole only if it lies inside both rectangles: the viewport's, so nothing
    // is scrolled out of sight, and the content's, so nothing sticks out of the page itself.
    // mapTo() needs an ancestor as its target, which both are for the fields and steppers.
    auto whole = [viewport, content](QWidget* widget) {
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()))
               && content->rect().contains(QRect(widget->mapTo(content, QPoint(0, 0)), widget->size()));
    };
    for (QAbstractButton* stepper : steppers) {
        EXPECT_TRUE(stepper->isVisible()) << stepper->objectName().toStdString();
        EXPECT_GE(stepper->width(), touch.width()) << stepper->objectName().toStdString();
        // The height has a floor of 48 even if the theme's minimum is lower; the width follows the
        // theme alone.
        EXPECT_GE(stepper->height(), std::max(touch.height(), 48)) << stepper->objectName().toStdString();
        EXPECT_TRUE(whole(stepper)) << stepper->objectName().toStdString();
    }
    for (QSpinBox* field : {panel->hourField(), panel->minuteField(), panel->meridiemField()})
        EXPECT_TRUE(whole(field)) << field->objectName().toStdString();

    // The steppers: minutes by the step, wrapping; the hour 12 -> 1; AM/PM.
    auto click = [panel](const char* name) {
        QAbstractButton* stepper = panel->findChild<QAbstractButton*>(QLatin1String(name));
        // ASSERT_TRUE leaves only this lambda, so a missing stepper is reported with its name and
        // the test carries on.
        ASSERT_TRUE(stepper) << name;
        QTest::mouseClick(stepper, Qt::LeftButton);
    };
    // From 7:30 the clicks give 7:45 and then 7:00. The minutes wrap without carrying into the
    // hour, and the click down wraps back to 45 in the same way.
    click("minuteUp");
    click("minuteUp");
    EXPECT_EQ(panel->shownTime(), QStringLiteral("7:00 PM"));
    click("minuteDown");
    EXPECT_EQ(panel->shownTime(), QStringLiteral("7:45 PM"));
    // Six clicks go 8, 9, 10, 11, 12, 1. Passing 12 does not flip PM to AM; the meridiem changes
    // only through its own field.
    for (int i = 0; i < 6; ++i)
        click("hourUp");
    EXPECT_EQ(panel->shownTime(), QStringLiteral("1:45 PM"));
    click("meridiemDown");
    EXPECT_EQ(panel->time(), QTime(1, 45));

    // Typing: the hour, the minutes, and A or P wherever the cursor is.
    auto typeIn = [](QSpinBox* field, const QString& text) {
        // Selecting everything first makes the typed text replace the old value instead of being
        // added to it.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    };
    typeIn(panel->hourField(), QStringLiteral("12"));
    // Typed minutes are not held to the step: 5 stays 5 although the steppers move by 15.
    typeIn(panel->minuteField(), QStringLiteral("5"));
    EXPECT_EQ(panel->time(), QTime(0, 5)); // 12 AM is midnight
    // A lower-case letter is enough. The hour still shows 12, but the time moves from 0:05 to
    // 12:05.
    typeIn(panel->meridiemField(), QStringLiteral("p"));
    EXPECT_EQ(panel->shownTime(), QStringLiteral("12:05 PM"));
    EXPECT_EQ(panel->time(), QTime(12, 5));
    // End drops the selection and puts the cursor behind the text, where an ordinary field would
    // append the letter.
    QTest::keyClick(panel->meridiemField(), Qt::Key_End);
    QTest::keyClick(panel->meridiemField(), Qt::Key_A);
    EXPECT_EQ(panel->meridiemField()->text(), QStringLiteral("AM"));
    typeIn(panel->hourField(), QStringLiteral("8"));
    // The refused letter leaves the 5 typed earlier, so the time reads 8:05, and that off-step
    // time is also what confirming returns.
    typeIn(panel->minuteField(), QStringLiteral("x")); // not a number: ignored
    EXPECT_EQ(panel->time(), QTime(8, 5));
    QTest::mouseClick(window.find<QPushButton>("confirmButton"), Qt::LeftButton);
    ASSERT_EVENTUALLY(answer->done);
    EXPECT_EQ(answer->value, QTime(8, 5));

    // Without a time it starts at the given clock's, down to the step.
    auto dismissed = std::make_shared<Answer<std::optional<QTime>>>();
    // A fixed clock keeps the result independent of when the test runs: 21:52 cut to a step of 5
    // is 21:50.
    const WallClock clock([] { return DateTime::local(2026, 3, 4, 21, 52); });
    auto again = collect(pickTime(window.overlay, {.clock = clock, .minuteStep = 5}), dismissed);
    auto* fromClock = qobject_cast<TimePickerPanel*>(window.content());
    ASSERT_TRUE(fromClock);
    EXPECT_EQ(fromClock->time(), QTime(21, 50));
    EXPECT_EQ(fromClock->shownTime(), QStringLiteral("9:50 PM"));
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
    // The signal's argument is the index of the newly selected segment.
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);

    // From the keyboard, skipping a disabled segment; the ends stop it.
    control.segment(1)->setEnabled(false);
    control.setFocus();
    // The key goes to the control, not to a segment. From 2 it passes over the disabled 1 and
    // lands on 0; the second press finds nothing further left and reports nothing, which keeps the
    // count at 2.
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(control.selected(), 0);
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(control.selected(), 0);
    EXPECT_EQ(changes.count(), 2);

    // Set by the owner: no signal; out of range: ignored.
    control.setSelected(2);
    // Only indexes 0 to 2 exist, so 7 leaves the selection where the previous call put it.
    control.setSelected(7);
    EXPECT_EQ(control.selected(), 2);
    EXPECT_EQ(changes.count(), 2);
}

// Targets for a finger: the calendar's month arrows and the rows of an open
// drop-down, ours and a plain one, are at least the theme's touch minimum.
TEST(DatePicker, MonthArrowsAreTouchSized)
{
    // The theme host is shared by the whole process, so the theme is set here rather than taken
    // over from whichever test ran before.
    ThemeHost::instance().apply(AppTheme::fromPaletteId(std::nullopt));
    OverlayWindow window;
    auto answer = std::make_shared<Answer<std::optional<QDate>>>();
    auto running = collect(pickDate(window.overlay, tuesdays(QDate(2027, 2, 2))), answer);
    auto* panel = qobject_cast<DatePickerPanel*>(window.content());
    ASSERT_TRUE(panel);
    QCoreApplication::processEvents();
    // These are the object names Qt gives the calendar's own arrow buttons; there is no public
    // accessor for them.
    for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
        SCOPED_TRACE(name);
        auto* arrow = panel->calendar()->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_TRUE(arrow && arrow->isVisible());
        EXPECT_GE(arrow->width(), kTouchMinimum);
        EXPECT_GE(arrow->height(), kTouchMinimum);
    }
}

TEST(DropdownField, OpenRowsAreTouchSized)
{
    ThemeHost::instance().apply(AppTheme::fromPaletteId(std::nullopt));
    QWidget form;
    // The layout is installed on the form, so both widgets added to it become the form's children
    // and are deleted with it.
    auto* layout = new QVBoxLayout(&form);
    auto* field = new DropdownField(QStringLiteral("Seconds"));
    field->setItems(
        {{QStringLiteral("5 seconds"), QStringLiteral("5")}, {QStringLiteral("10 seconds"), QStringLiteral("10")}});
    auto* plain = new QComboBox;
    plain->addItems({QStringLiteral("5"), QStringLiteral("10")});
    layout->addWidget(field);
    layout->addWidget(plain);
    form.resize(400, 300);
    form.show();
    QCoreApplication::processEvents();
    for (QComboBox* combo : {field->comboBox(), plain}) {
        // Rows are laid out only once the popup is open, so it is shown and events are run before
        // measuring. The first row is checked by its real rectangle, the second by the height the
        // view asks for.
        combo->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* view = combo->view();
        EXPECT_GE(view->visualRect(view->model()->index(0, 0)).height(), kTouchMinimum);
        EXPECT_GE(view->sizeHintForRow(1), kTouchMinimum);
        combo->hidePopup();
    }
}
