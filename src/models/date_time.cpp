/*
 * Converts between a microsecond count since the epoch and calendar values, and supplies the
 * current time. Calendar work goes through QDateTime, which stops at milliseconds, so the methods
 * add the remaining microseconds back where they must survive. WallClock::now() uses its own
 * source if it has one, else the process clock, which in turn falls back to the system clock.
 */
#include "models/date_time.h"

#include <QTimeZone>
#include <chrono>

namespace velmora {
namespace {

// Rounds towards minus infinity, where plain division rounds towards zero. For -1500 / 1000 the
// quotient -1 is lowered to -2, so a time before 1970 splits into -2 ms and 500 µs, and
// microsecond() stays within 0 to 999.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::function<DateTime()>& clockFunction()
{
    static std::function<DateTime()> clock;
    return clock;
}

} // namespace

DateTime DateTime::fromQDateTime(const QDateTime& dt)
{
    // Any other time spec, such as a fixed offset, becomes local; the instant is unchanged.
    const bool utc = dt.timeSpec() == Qt::UTC;
    return DateTime(dt.toMSecsSinceEpoch() * 1000, utc);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         int microsecond)
{
    const QDateTime dt(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::LocalTime);
    return DateTime(dt.toMSecsSinceEpoch() * 1000 + microsecond, false);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond, int microsecond)
{
    const QDateTime dt(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::UTC);
    return DateTime(dt.toMSecsSinceEpoch() * 1000 + microsecond, true);
}

DateTime DateTime::localFrom(const QDate& date, const QTime& time)
{
    return DateTime(QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch() * 1000, false);
}

qint64 DateTime::millisecondsSinceEpoch() const
{
    return floorDiv(m_us, 1000);
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), m_utc ? Qt::UTC : Qt::LocalTime);
}

QDate DateTime::date() const
{
    return toQDateTime().date();
}
QTime DateTime::time() const
{
    return toQDateTime().time();
}

int DateTime::microsecond() const
{
    return int(m_us - millisecondsSinceEpoch() * 1000);
}

DateTime DateTime::addDays(int days) const
{
    // The trip through QDateTime drops the microseconds, so the next line adds them back.
    const QDateTime moved = toQDateTime().addDays(days);
    return DateTime(moved.toMSecsSinceEpoch() * 1000 + microsecond(), m_utc);
}

DateTime DateTime::startOfDay() const
{
    // Gives the day's first valid moment, which is later than 00:00 where a clock change skips
    // midnight.
    const QDateTime midnight = date().startOfDay(m_utc ? Qt::UTC : Qt::LocalTime);
    return DateTime(midnight.toMSecsSinceEpoch() * 1000, m_utc);
}

namespace {

// The system clock with its microseconds: time texts and ids carry them.
DateTime systemNow()
{
    const qint64 us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return DateTime::fromMicrosecondsSinceEpoch(us, false);
}

} // namespace

WallClock::WallClock(std::function<DateTime()> source)
    : m_source(source ? std::make_shared<const std::function<DateTime()>>(std::move(source)) : nullptr)
{
}

DateTime WallClock::now() const
{
    return m_source ? (*m_source)().toLocal() : velmora::now();
}

DateTime now()
{
    if (auto& clock = clockFunction())
        return clock().toLocal();
    return systemNow();
}

void setClock(std::function<DateTime()> clock)
{
    clockFunction() = std::move(clock);
}

} // namespace velmora
