#include "widgets/date_time_pickers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "models/date_time.h"
#include "theme/theme_host.h"
#include "widgets/modal_overlay.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"
#include "widgets/wheel_guard.h"

namespace velmora {

namespace {

// The nearest day to `day` inside the range that may be picked, looking
// forward first; invalid when there is none.
QDate nearestSelectable(QDate day, const DatePickerOptions& o, const std::function<bool(QDate)>& ok)
{
    day = std::clamp(day, o.first, o.last);
    for (qint64 step = 0; step <= o.first.daysTo(o.last); ++step) {
        const QDate later = day.addDays(step);
        if (later <= o.last && ok(later))
            return later;
        const QDate earlier = day.addDays(-step);
        if (earlier >= o.first && ok(earlier))
            return earlier;
    }
    return {};
}

// Zero-padded two-digit fields for hours and minutes.
class TwoDigitSpinBox : public QSpinBox {
public:
    TwoDigitSpinBox() { takeWheelOnlyWhenFocused(this); }

protected:
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

// The calendar's month table turns the month on the wheel. The dialog
// focuses the table when it opens, so focus alone does not say the user
// chose it: the wheel is the table's only once the user clicked, typed or
// tabbed into it, and goes back to the dialog or page when focus leaves.
// Its viewport takes the wheel first; an ignored wheel passes on to the
// table and then to the scrolling parents.
class CalendarWheelGate : public QObject {
public:
    explicit CalendarWheelGate(QAbstractItemView* table) : QObject(table), m_table(table)
    {
        table->installEventFilter(this);
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            m_chosen = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                       || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
            break;
        }
        case QEvent::FocusOut: m_chosen = false; break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress: m_chosen = true; break;
        case QEvent::Wheel:
            if (m_chosen && m_table->hasFocus())
                break;
            event->ignore();
            return true;
        default: break;
        }
        return false;
    }

private:
    QAbstractItemView* m_table;
    bool m_chosen = false;
};

void takeCalendarWheelOnlyWhenChosen(QCalendarWidget* calendar)
{
    if (auto* table = calendar->findChild<QAbstractItemView*>())
        new CalendarWheelGate(table);
    // The year field, shown while the year is edited, as any spin box.
    for (QSpinBox* field : calendar->findChildren<QSpinBox*>())
        takeWheelOnlyWhenFocused(field);
}

} // namespace

DatePickerPanel::DatePickerPanel(DatePickerOptions options, QWidget* parent)
    : DialogPanel(options.title, options.width, parent), m_options(std::move(options)), m_calendar(new QCalendarWidget)
{
    setObjectName(QStringLiteral("datePicker"));
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setFixedWidth(contentWidth());
    m_calendar->setMinimumHeight(280);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setDateRange(m_options.first, m_options.last);
    takeCalendarWheelOnlyWhenChosen(m_calendar);
    body()->addWidget(m_calendar);
    addAnswer(m_options.cancelLabel, QVariant(), AppButton::Kind::text, QStringLiteral("cancelButton"));
    m_confirm = new AppButton(m_options.confirmLabel, AppButton::Kind::filled);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    addAction(m_confirm);

    const QDate start = nearestSelectable(m_options.initial.isValid() ? m_options.initial : m_options.first, m_options,
                                          [this](QDate d) { return isSelectable(d); });
    if (start.isValid())
        m_calendar->setSelectedDate(start);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] { markMonth(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { selectionChanged(); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate day) { pick(day); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { pick(m_calendar->selectedDate()); });
    followTheme(this, [this] { markMonth(); });
    selectionChanged();
}

bool DatePickerPanel::isSelectable(QDate day) const
{
    if (!day.isValid() || day < m_options.first || day > m_options.last)
        return false;
    return !m_options.selectable || m_options.selectable(day);
}

void DatePickerPanel::markMonth()
{
    // Only the days of the page on show (with the spill of the weeks
    // around it) get a format: ranges of years stay cheap.
    const QDate firstOfMonth(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    QTextCharFormat dimmed;
    dimmed.setForeground(withOpacity(appTheme().role(&MaterialScheme::onSurface), 0.30));
    dimmed.setFontStrikeOut(true);
    for (QDate day = firstOfMonth.addDays(-7); day <= firstOfMonth.addMonths(1).addDays(14); day = day.addDays(1))
        m_calendar->setDateTextFormat(day, isSelectable(day) ? QTextCharFormat() : dimmed);
}

void DatePickerPanel::selectionChanged()
{
    m_confirm->setEnabled(isSelectable(m_calendar->selectedDate()));
}

void DatePickerPanel::pick(QDate day)
{
    if (isSelectable(day))
        ModalOverlay::answer(this, day);
}

QCoro::Task<std::optional<QDate>> pickDate(ModalOverlay* overlay, DatePickerOptions options)
{
    if (!overlay || !options.first.isValid() || !options.last.isValid() || options.first > options.last)
        co_return std::nullopt;
    auto* dialog = new DatePickerPanel(std::move(options));
    const QVariant answer = co_await overlay->show(dialog, ModalKind::dialog, QVariant());
    if (answer.typeId() != QMetaType::QDate)
        co_return std::nullopt;
    co_return answer.toDate();
}

TimePickerPanel::TimePickerPanel(TimePickerOptions options, QWidget* parent)
    : DialogPanel(options.title, options.width, parent), m_hour(new TwoDigitSpinBox), m_minute(new TwoDigitSpinBox)
{
    setObjectName(QStringLiteral("timePicker"));
    const QTime initial = options.initial.isValid() ? options.initial : options.clock.now().time();
    const int step = std::clamp(options.minuteStep, 1, 30);
    m_hour->setObjectName(QStringLiteral("hourField"));
    m_hour->setRange(0, 23);
    m_hour->setWrapping(true);
    m_hour->setValue(initial.hour());
    m_minute->setObjectName(QStringLiteral("minuteField"));
    m_minute->setRange(0, 59 - 59 % step);
    m_minute->setSingleStep(step);
    m_minute->setWrapping(true);
    m_minute->setValue(initial.minute() - initial.minute() % step);
    auto* colon = new QLabel(QStringLiteral(":"));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(m_hour);
    row->addWidget(colon);
    row->addWidget(m_minute);
    row->addStretch(1);
    body()->addLayout(row);
    followTheme(this, [this, colon] {
        const AppTextStyle big = appTheme().text.headlineMedium;
        for (QSpinBox* field : {m_hour, m_minute}) {
            field->setFont(big.font());
            field->setAlignment(Qt::AlignCenter);
            field->setMinimumWidth(88);
        }
        applyTextStyle(colon, big);
    });
    addAnswer(options.cancelLabel, QVariant(), AppButton::Kind::text, QStringLiteral("cancelButton"));
    auto* confirm = new AppButton(options.confirmLabel, AppButton::Kind::filled);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    addAction(confirm);
    connect(confirm, &QAbstractButton::clicked, this, [this] { ModalOverlay::answer(this, time()); });
}

QTime TimePickerPanel::time() const
{
    return QTime(m_hour->value(), m_minute->value());
}

QCoro::Task<std::optional<QTime>> pickTime(ModalOverlay* overlay, TimePickerOptions options)
{
    if (!overlay)
        co_return std::nullopt;
    auto* dialog = new TimePickerPanel(std::move(options));
    const QVariant answer = co_await overlay->show(dialog, ModalKind::dialog, QVariant());
    if (answer.typeId() != QMetaType::QTime)
        co_return std::nullopt;
    co_return answer.toTime();
}

} // namespace velmora
