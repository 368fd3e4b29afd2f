#pragma once
// Date and time pickers as awaited dialogs on the modal overlay. Dismissing
// or cancelling gives none.
#include <QDate>
#include <QList>
#include <QTime>
#include <functional>
#include <optional>

#include "models/date_time.h"
#include "widgets/dialogs.h"

class QAbstractButton;
class QCalendarWidget;
class QSpinBox;

namespace velmora {

struct DatePickerOptions {
    QDate first;   // the earliest day shown
    QDate last;    // the latest day shown
    QDate initial; // taken into [first, last]
    // Days for which it answers false are shown dimmed and cannot be
    // picked; without it every day in the range can.
    std::function<bool(QDate)> selectable;
    QString title;
    QString confirmLabel;
    QString cancelLabel;
    int width = 360;
};

class DatePickerPanel : public DialogPanel {
    Q_OBJECT
public:
    explicit DatePickerPanel(DatePickerOptions options, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    AppButton* confirmButton() const { return m_confirm; }
    bool isSelectable(QDate day) const;

private:
    void markMonth();
    void selectionChanged();
    void pick(QDate day);

    DatePickerOptions m_options;
    QCalendarWidget* m_calendar;
    AppButton* m_confirm;
};

// None when dismissed, cancelled, or when the range holds no day.
QCoro::Task<std::optional<QDate>> pickDate(ModalOverlay* overlay, DatePickerOptions options);

struct TimePickerOptions {
    QTime initial;      // the clock's time of day when not valid
    WallClock clock;    // read only when `initial` is not valid
    int minuteStep = 1; // the minutes field steps by this much
    QString title;
    QString confirmLabel;
    QString cancelLabel;
    int width = 300;
};

// The time as every screen shows it ("7:00 PM"): an hour 1 to 12, the
// minutes and AM or PM, each a field that takes typing with a button
// above that steps it up and one below that steps it down.
class TimePickerPanel : public DialogPanel {
    Q_OBJECT
public:
    explicit TimePickerPanel(TimePickerOptions options, QWidget* parent = nullptr);

    QSpinBox* hourField() const { return m_hour; }         // 1 .. 12
    QSpinBox* minuteField() const { return m_minute; }     // "00" .. "59"
    QSpinBox* meridiemField() const { return m_meridiem; } // "AM" (0) or "PM" (1)
    // The up and down buttons of hour, minutes and AM/PM, in that order
    // ("hourUp", "hourDown", "minuteUp", ...).
    QList<QAbstractButton*> steppers() const { return m_steppers; }
    // The time as the rest of the program writes it ("7:05 PM").
    QString shownTime() const;
    QTime time() const;
    void setTime(QTime time);

private:
    QSpinBox* m_hour;
    QSpinBox* m_minute;
    QSpinBox* m_meridiem;
    QList<QAbstractButton*> m_steppers;
};

QCoro::Task<std::optional<QTime>> pickTime(ModalOverlay* overlay, TimePickerOptions options);

} // namespace velmora
