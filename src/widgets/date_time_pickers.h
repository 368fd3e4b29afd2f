#pragma once
// Date and time pickers as awaited dialogs on the modal overlay. Dismissing
// or cancelling gives none.
#include <QDate>
#include <QTime>
#include <functional>
#include <optional>

#include "models/date_time.h"
#include "widgets/dialogs.h"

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

class TimePickerPanel : public DialogPanel {
    Q_OBJECT
public:
    explicit TimePickerPanel(TimePickerOptions options, QWidget* parent = nullptr);

    QSpinBox* hourField() const { return m_hour; }
    QSpinBox* minuteField() const { return m_minute; }
    QTime time() const;

private:
    QSpinBox* m_hour;
    QSpinBox* m_minute;
};

QCoro::Task<std::optional<QTime>> pickTime(ModalOverlay* overlay, TimePickerOptions options);

} // namespace velmora
