#pragma once
// A point in time with microseconds, local or UTC. QDateTime keeps only
// milliseconds, and the record time texts carry microseconds.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <compare>
#include <functional>
#include <memory>

namespace velmora {

class DateTime {
public:
    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(qint64 us, bool utc = false) { return DateTime(us, utc); }
    static DateTime fromMillisecondsSinceEpoch(qint64 ms, bool utc = false) { return DateTime(ms * 1000, utc); }
    static DateTime fromQDateTime(const QDateTime& dt);
    // Local wall-clock time; a time inside a daylight-saving gap moves forward.
    static DateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0, int microsecond = 0);
    static DateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
                        int microsecond = 0);
    static DateTime localFrom(const QDate& date, const QTime& time = QTime(0, 0));

    qint64 microsecondsSinceEpoch() const { return m_us; }
    qint64 millisecondsSinceEpoch() const;
    bool isUtc() const { return m_utc; }
    DateTime toLocal() const { return DateTime(m_us, false); }
    DateTime toUtc() const { return DateTime(m_us, true); }
    QDateTime toQDateTime() const; // millisecond precision

    // Calendar fields in this value's own zone (local or UTC).
    QDate date() const;
    QTime time() const; // millisecond precision
    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }
    int hour() const { return time().hour(); }
    int minute() const { return time().minute(); }
    int second() const { return time().second(); }
    int millisecond() const { return time().msec(); }
    int microsecond() const;                           // 0..999, below the millisecond
    int weekday() const { return date().dayOfWeek(); } // 1 = Monday ... 7 = Sunday

    DateTime addMicroseconds(qint64 us) const { return DateTime(m_us + us, m_utc); }
    DateTime addMilliseconds(qint64 ms) const { return DateTime(m_us + ms * 1000, m_utc); }
    DateTime addSeconds(qint64 s) const { return DateTime(m_us + s * 1000000, m_utc); }
    DateTime addMinutes(qint64 m) const { return addSeconds(m * 60); }
    DateTime addHours(qint64 h) const { return addSeconds(h * 3600); }
    // Calendar days: keeps the wall-clock time across daylight-saving changes.
    DateTime addDays(int days) const;
    // Local midnight (or UTC midnight) of this value's day.
    DateTime startOfDay() const;

    qint64 microsecondsTo(const DateTime& other) const { return other.m_us - m_us; }

    bool operator==(const DateTime& o) const { return m_us == o.m_us && m_utc == o.m_utc; }
    // Ordering compares instants only.
    std::strong_ordering operator<=>(const DateTime& o) const { return m_us <=> o.m_us; }
    bool isSameMoment(const DateTime& o) const { return m_us == o.m_us; }

private:
    DateTime(qint64 us, bool utc) : m_us(us), m_utc(utc) {}
    qint64 m_us = 0;
    bool m_utc = false;
};

// A source of the current time, handed to what reads it: the composition
// root puts one in AppEnvironment, the store and the views read the one they
// were given, and tests give a fixed or stepped one. A default clock follows
// the process clock below.
class WallClock {
public:
    WallClock() = default;
    explicit WallClock(std::function<DateTime()> source);

    DateTime now() const; // local time
    // Whether this is the default clock, which follows the process clock.
    bool followsProcessClock() const { return !m_source; }

private:
    std::shared_ptr<const std::function<DateTime()>> m_source;
};

// The process clock, for the few readers nothing hands a clock to (the
// defaults of records read without a time, the app bar's clock): the
// composition root makes it the environment's clock.
DateTime now();
// The source of now(); an empty function is the system clock.
void setClock(std::function<DateTime()> clock);

} // namespace velmora
