#include "widgets/date_time_pickers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <array>
#include <functional>
#include <optional>

#include "models/date_time.h"
#include "theme/theme_host.h"
#include "theme/theme_painting.h"
#include "utils/date_utils.h"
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

// The width of each of the time picker's three columns.
constexpr int kTimeColumnWidth = 80;

// A field of the time picker: typing and the arrow keys change it, the
// wheel only once it has the focus; the buttons above and below step it.
class TimeSpinBox : public QSpinBox {
public:
    TimeSpinBox()
    {
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setAlignment(Qt::AlignCenter);
        setWrapping(true);
        takeWheelOnlyWhenFocused(this);
    }
};

// Minutes read with two digits, as in "7:05 PM".
class MinuteSpinBox : public TimeSpinBox {
protected:
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

// AM (0) or PM (1). A typed A or P sets it.
class MeridiemSpinBox : public TimeSpinBox {
public:
    MeridiemSpinBox() { setRange(0, 1); }

protected:
    QString textFromValue(int value) const override { return value == 1 ? QStringLiteral("PM") : QStringLiteral("AM"); }
    int valueFromText(const QString& text) const override
    {
        return text.trimmed().startsWith(QLatin1Char('P'), Qt::CaseInsensitive) ? 1 : 0;
    }
    QValidator::State validate(QString& text, int&) const override
    {
        const QString typed = text.trimmed().toUpper();
        if (typed.isEmpty())
            return QValidator::Intermediate;
        static const QStringList kAccepted{QStringLiteral("A"), QStringLiteral("AM"), QStringLiteral("P"),
                                           QStringLiteral("PM")};
        return kAccepted.contains(typed) ? QValidator::Acceptable : QValidator::Invalid;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Wherever the cursor stands in the text.
        if (event->key() == Qt::Key_A || event->key() == Qt::Key_P) {
            setValue(event->key() == Qt::Key_P ? 1 : 0);
            selectAll();
            return;
        }
        TimeSpinBox::keyPressEvent(event);
    }
};

// The room a finger needs: the theme's smallest button, and no less than
// the theme's touch minimum high.
QSize timeStepperSize()
{
    const QSize touch = appTheme().filledButton.resolve({}).minimumSize;
    return {std::max(kTimeColumnWidth, touch.width()), std::max(kTouchMinimum, touch.height())};
}

// The button above (up) or below (down) a time field: a chevron on a
// tonal box. It never takes the focus, so typing stays in the field, and
// repeats while held.
class TimeStepper : public QAbstractButton {
public:
    TimeStepper(bool up, const QString& name) : m_up(up)
    {
        setObjectName(name);
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return timeStepperSize(); }
    QSize minimumSizeHint() const override { return timeStepperSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& t = appTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        paintRoundedBox(p, box, 12, t.role(&MaterialScheme::secondaryContainer), Qt::transparent, 0);
        if (isDown() || underMouse())
            paintRoundedBox(p, box, 12, withOpacity(t.role(&MaterialScheme::onSurface), isDown() ? 0.12 : 0.08),
                            Qt::transparent, 0);
        // The font's chevron points down; up is the same glyph turned over.
        if (m_up) {
            p.translate(box.center());
            p.rotate(180);
            p.translate(-box.center());
        }
        paintMaterialIcon(p, box, MaterialIcon::expandMore, 32, t.role(&MaterialScheme::onSecondaryContainer));
    }

private:
    bool m_up;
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
    : DialogPanel(options.title, options.width, parent), m_hour(new TimeSpinBox), m_minute(new MinuteSpinBox),
      m_meridiem(new MeridiemSpinBox)
{
    setObjectName(QStringLiteral("timePicker"));
    const int step = std::clamp(options.minuteStep, 1, 30);
    m_hour->setObjectName(QStringLiteral("hourField"));
    m_hour->setRange(1, 12);
    m_minute->setObjectName(QStringLiteral("minuteField"));
    m_minute->setRange(0, 59 - 59 % step);
    m_minute->setSingleStep(step);
    m_meridiem->setObjectName(QStringLiteral("meridiemField"));
    setTime(options.initial.isValid() ? options.initial : options.clock.now().time());

    auto* colon = new QLabel(QStringLiteral(":"));
    colon->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    const std::array<std::pair<QSpinBox*, QString>, 3> columns{{{m_hour, QStringLiteral("hour")},
                                                                {m_minute, QStringLiteral("minute")},
                                                                {m_meridiem, QStringLiteral("meridiem")}}};
    for (const auto& [field, name] : columns) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        auto* up = new TimeStepper(true, name + QStringLiteral("Up"));
        auto* down = new TimeStepper(false, name + QStringLiteral("Down"));
        connect(up, &QAbstractButton::clicked, field, [field] { field->stepBy(1); });
        connect(down, &QAbstractButton::clicked, field, [field] { field->stepBy(-1); });
        m_steppers << up << down;
        column->addWidget(up);
        column->addWidget(field);
        column->addWidget(down);
        row->addLayout(column);
        if (field == m_hour)
            row->addWidget(colon, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    body()->addLayout(row);
    followTheme(this, [this, colon] {
        const AppTextStyle big = appTheme().text.headlineMedium;
        const QSize touch = timeStepperSize();
        for (QSpinBox* field : {m_hour, m_minute, m_meridiem}) {
            field->setFont(big.font());
            field->setFixedWidth(touch.width());
            field->setMinimumHeight(touch.height() + 8);
        }
        for (QAbstractButton* stepper : m_steppers)
            stepper->setFixedSize(touch);
        applyTextStyle(colon, big);
    });
    addAnswer(options.cancelLabel, QVariant(), AppButton::Kind::text, QStringLiteral("cancelButton"));
    auto* confirm = new AppButton(options.confirmLabel, AppButton::Kind::filled);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    addAction(confirm);
    connect(confirm, &QAbstractButton::clicked, this, [this] { ModalOverlay::answer(this, time()); });
}

QString TimePickerPanel::shownTime() const
{
    // From the values: a field being typed in shows its text as typed.
    return formatDisplayTime(time());
}

QTime TimePickerPanel::time() const
{
    return QTime(m_hour->value() % 12 + (m_meridiem->value() == 1 ? 12 : 0), m_minute->value());
}

void TimePickerPanel::setTime(QTime time)
{
    if (!time.isValid())
        return;
    const int step = m_minute->singleStep();
    m_hour->setValue(time.hour() % 12 == 0 ? 12 : time.hour() % 12);
    m_minute->setValue(time.minute() - time.minute() % step);
    m_meridiem->setValue(time.hour() >= 12 ? 1 : 0);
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
