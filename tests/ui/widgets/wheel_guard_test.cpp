// The wheel over a drop-down or spin box in a scrolling dialog scrolls the
// dialog and leaves the value alone, until the control has focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "ui/eventually.h"
#include "ui/widgets/widget_test_support.h"

#include <QAbstractItemView>
#include <QCalendarWidget>

#include "widgets/date_time_pickers.h"
#include "widgets/dialogs.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// One notch down over the middle of `widget`, delivered as the window
// system delivers it (so it travels up to the parents when ignored).
void wheelDownOver(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

// A dialog of many fields, too low for all of them, and the field under test.
struct ScrollingForm {
    DialogPanel panel{QStringLiteral("New League"), 420};
    QList<DropdownField*> dropdowns;
    QSpinBox* spin = nullptr;

    ScrollingForm()
    {
        for (int i = 0; i < 8; ++i) {
            auto* field = new DropdownField(QStringLiteral("Suggested Start Time %1").arg(i));
            field->setItems({{QStringLiteral("7:00 PM"), QStringLiteral("19:00")},
                             {QStringLiteral("7:30 PM"), QStringLiteral("19:30")},
                             {QStringLiteral("8:30 PM"), QStringLiteral("20:30")}});
            field->setValue(QStringLiteral("19:00"));
            panel.body()->addWidget(field);
            panel.body()->addWidget(new FormField({.label = QStringLiteral("Name %1").arg(i)}));
            dropdowns << field;
        }
        panel.resize(panel.sizeHint().width(), 360);
        panel.show();
        QApplication::setActiveWindow(&panel);
        (void)QTest::qWaitForWindowExposed(&panel);
    }
    QScrollBar* bar() const { return panel.bodyArea()->verticalScrollBar(); }
};

} // namespace

TEST(WheelGuard, ScrollsTheFormInsteadOfChangingAnUnfocusedValue)
{
    ScrollingForm form;
    ASSERT_GT(form.bar()->maximum(), 0) << "the form must scroll for this test";
    DropdownField* time = form.dropdowns.at(1);
    ASSERT_FALSE(time->comboBox()->hasFocus());
    EXPECT_NE(time->comboBox()->focusPolicy(), Qt::WheelFocus) << "the wheel would focus it first";

    wheelDownOver(time->comboBox());
    EXPECT_EQ(time->value(), QStringLiteral("19:00")) << "the value changed under the wheel";
    EXPECT_FALSE(time->comboBox()->hasFocus());
    EXPECT_GT(form.bar()->value(), 0) << "the form did not scroll";

    // Focused (a dialog focuses its first field), the closed drop-down
    // still leaves the wheel to the form: only opening it changes it.
    time->comboBox()->setFocus();
    ASSERT_TRUE(time->comboBox()->hasFocus());
    form.panel.bodyArea()->ensureWidgetVisible(time);
    form.bar()->setValue(0);
    wheelDownOver(time->comboBox());
    EXPECT_EQ(time->value(), QStringLiteral("19:00"));
    EXPECT_GT(form.bar()->value(), 0);
}

TEST(WheelGuard, TimePickerFieldsTakeTheWheelOnlyWhenFocused)
{
    TimePickerPanel picker({.initial = QTime(19, 0), .title = QStringLiteral("Pick Time")});
    picker.show();
    QApplication::setActiveWindow(&picker);
    (void)QTest::qWaitForWindowExposed(&picker);
    picker.minuteField()->setFocus();
    ASSERT_TRUE(picker.minuteField()->hasFocus());
    wheelDownOver(picker.hourField());
    EXPECT_EQ(picker.time(), QTime(19, 0)) << "the unfocused hour changed";
    picker.hourField()->setFocus();
    wheelDownOver(picker.hourField());
    EXPECT_EQ(picker.time(), QTime(18, 0));
}

TEST(WheelGuard, TheCalendarTurnsItsMonthOnlyOnceTheUserWorksInIt)
{
    // A window too low for the picker: its dialog scrolls.
    OverlayWindow window({900, 420});
    auto answer = std::make_shared<Answer<std::optional<QDate>>>();
    auto running = collect(pickDate(window.overlay, {.first = QDate(2027, 1, 1),
                                                     .last = QDate(2027, 12, 31),
                                                     .initial = QDate(2027, 3, 16),
                                                     .title = QStringLiteral("League night"),
                                                     .confirmLabel = QStringLiteral("OK"),
                                                     .cancelLabel = QStringLiteral("Cancel")}),
                           answer);
    auto* panel = qobject_cast<DatePickerPanel*>(window.content());
    ASSERT_TRUE(panel);
    QApplication::setActiveWindow(&window.window);
    QCalendarWidget* calendar = panel->calendar();
    auto* table = calendar->findChild<QAbstractItemView*>();
    ASSERT_TRUE(table);
    QScrollBar* bar = panel->bodyArea()->verticalScrollBar();
    ASSERT_EVENTUALLY(bar->maximum() > 0);

    // Opened, the dialog hands the calendar its focus; the wheel still
    // scrolls the dialog and the month stays.
    for (QWidget* over : {table->viewport(), static_cast<QWidget*>(table)}) {
        wheelDownOver(over);
        EXPECT_EQ(calendar->monthShown(), 3) << "the month turned under the wheel";
    }
    EXPECT_GT(bar->value(), 0) << "the dialog did not scroll";

    // A day clicked: the wheel turns the calendar's month, not the dialog.
    panel->bodyArea()->ensureWidgetVisible(calendar);
    const QRect day = table->visualRect(table->model()->index(3, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, day.center());
    ASSERT_TRUE(table->hasFocus());
    const int scrolled = bar->value();
    wheelDownOver(table->viewport());
    EXPECT_EQ(calendar->monthShown(), 4);
    EXPECT_EQ(bar->value(), scrolled);

    // Focus elsewhere gives the wheel back to the dialog.
    panel->confirmButton()->setFocus(Qt::TabFocusReason);
    wheelDownOver(table->viewport());
    EXPECT_EQ(calendar->monthShown(), 4);
    QTest::mouseClick(window.find<QPushButton>("cancelButton"), Qt::LeftButton);
    ASSERT_EVENTUALLY(answer->done);
}
