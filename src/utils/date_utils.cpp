/*
 * Formats dates and times for display and converts times of day between typed, stored and
 * displayed forms. Parsing goes through parseTimeString, on which normalizing, display of stored
 * times and the suggested time list are built, so they accept the same inputs. Month and weekday
 * names are English on any system.
 */
#include "utils/date_utils.h"

#include <QLocale>
#include <QRegularExpression>

#include "models/record_support.h"

namespace velmora {
namespace {

// English month and weekday names whatever the system locale is.
const QLocale& englishLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString monthShort(int month)
{
    return englishLocale().monthName(month, QLocale::ShortFormat);
}
QString monthLong(int month)
{
    return englishLocale().monthName(month, QLocale::LongFormat);
}

// The year as written by the "y" pattern: no padding.
QString plainYearText(int year)
{
    return QString::number(year);
}

QString shortDateText(const QDate& d)
{
    return monthShort(d.month()) + QLatin1Char(' ') + QString::number(d.day()) + QStringLiteral(", ")
           + plainYearText(d.year());
}

} // namespace

QString formatShortDate(const DateTime& date)
{
    return shortDateText(date.date());
}

QString formatLongDate(const DateTime& date)
{
    const QDate d = date.date();
    return weekdayName(d.dayOfWeek()) + QStringLiteral(", ") + monthLong(d.month()) + QLatin1Char(' ')
           + QString::number(d.day()) + QStringLiteral(", ") + plainYearText(d.year());
}

QString formatDateTime(const DateTime& date)
{
    return shortDateText(date.date()) + QStringLiteral(" \u2022 ") + formatDisplayTime(date.time());
}

QString formatDisplayTime(const QTime& time)
{
    // Hours 0 and 12 both show as 12: 0:05 becomes "12:05 AM", 12:05 becomes "12:05 PM" and 19:05
    // becomes "7:05 PM".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QString::number(hour12) + QLatin1Char(':') + QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'))
           + (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString formatStorageTime(const QTime& time)
{
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

std::optional<QTime> parseTimeString(const QString& text)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    // "HH:mm" and "H:mm" accept the same texts here (a one- or two-digit
    // 24-hour hour); "h:mm a" needs the marker.
    static const QRegularExpression twentyFour(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    static const QRegularExpression twelve(QStringLiteral("^([0-9]{1,2}):([0-9]{2})\\s*([AaPp][Mm])$"));
    // A text of this shape is settled here: "24:10" is refused at once, since the 12-hour pattern
    // could not match it without a marker.
    if (const auto m = twentyFour.match(trimmed); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const int minute = m.captured(2).toInt();
        if (hour <= 23 && minute <= 59)
            return QTime(hour, minute);
        return std::nullopt;
    }
    if (const auto m = twelve.match(trimmed); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const int minute = m.captured(2).toInt();
        // With a marker the hour must be 1 to 12, so "0:30 AM" and "13:00 PM" are refused.
        if (hour < 1 || hour > 12 || minute > 59)
            return std::nullopt;
        const bool pm = m.captured(3).at(0).toUpper() == QLatin1Char('P');
        // The remainder turns 12 into 0 before the afternoon shift: 12 AM gives 0, 12 PM gives 12
        // and 7 PM gives 19.
        return QTime((hour % 12) + (pm ? 12 : 0), minute);
    }
    return std::nullopt;
}

QString normalizeTime(const QString& text)
{
    const auto time = parseTimeString(text);
    return time ? formatStorageTime(*time) : trimText(text);
}

QString formatStoredTime(const QString& text)
{
    const auto time = parseTimeString(text);
    // Unlike normalizeTime, the fallback keeps surrounding spaces, as the text is returned
    // untrimmed.
    return time ? formatDisplayTime(*time) : text;
}

QStringList buildSuggestedTimes(const QString& opening, const QString& closing)
{
    const auto open = parseTimeString(opening);
    const auto close = parseTimeString(closing);
    QStringList out;
    if (!open || !close)
        return out;
    const int end = close->hour() * 60 + close->minute();
    // Counts in minutes since midnight, starting at the opening time rather than at a full half
    // hour: 09:15 to 10:30 gives 09:15, 09:45 and 10:15. The end is at most 1439, so the QTime
    // built here stays within one day.
    for (int t = open->hour() * 60 + open->minute(); t <= end; t += 30)
        out.append(formatStorageTime(QTime(t / 60, t % 60)));
    return out;
}

QString weekdayName(int weekday)
{
    static const QStringList names{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    // Numbers follow QDate::dayOfWeek, where Monday is 1, hence the shift by one for the list.
    return weekday >= 1 && weekday <= 7 ? names.at(weekday - 1) : QStringLiteral("Unknown");
}

bool sameDate(const DateTime& a, const DateTime& b)
{
    return a.date() == b.date();
}

} // namespace velmora
