// The wheel over a drop-down or spin box in a scrolling dialog scrolls the
// dialog and leaves the value alone, until the control has focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "widgets/date_time_pickers.h"
#include "widgets/dialogs.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"

using namespace velmora;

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

    // Once the user focuses it, the wheel is the drop-down's again.
    time->comboBox()->setFocus();
    ASSERT_TRUE(time->comboBox()->hasFocus());
    form.panel.bodyArea()->ensureWidgetVisible(time);
    const int before = form.bar()->value();
    wheelDownOver(time->comboBox());
    EXPECT_EQ(time->value(), QStringLiteral("19:30"));
    EXPECT_EQ(form.bar()->value(), before);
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
    EXPECT_EQ(picker.hourField()->value(), 19) << "the unfocused hour changed";
    picker.hourField()->setFocus();
    wheelDownOver(picker.hourField());
    EXPECT_EQ(picker.hourField()->value(), 18);
}
