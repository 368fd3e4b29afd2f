/*
 * Reads loosely typed JSON values into plain field types, and writes lists and time stamps back. A
 * record reader fetches a member with field() or nestedObject(), which give a shared null or empty
 * object for a missing one, and passes it on to a value reader. The lenient readers convert what
 * they can or fall back; the typed ones accept null or the exact kind and throw JsonTypeError for
 * the rest. The only lasting state is constants built on first use: those shared values and the
 * date pattern.
 */
#include "models/record_support.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Gives the name shown in error messages. A string_view need not end in a zero, so its size is
// passed along.
QString keyName(std::string_view key)
{
    return key.empty() ? QStringLiteral("value") : QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// isSpace() does not cover U+FEFF, the byte order mark that can lead a text.
bool isTrimmable(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

// Accepts an optional sign, then decimal digits or 0x with hex digits, and nothing else: "-0x1F"
// notes the sign, skips the prefix and gives -31, while "12.5" gives no value. A magnitude that
// fits 64 unsigned bits but not qint64 is clamped to the nearer limit.
std::optional<qint64> parseWholeInteger(const QString& raw)
{
    const QString text = trimText(raw);
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    QStringView rest = QStringView(text).mid(i);
    int base = 10;
    if (rest.size() > 2 && rest[0] == QLatin1Char('0')
        && (rest[1] == QLatin1Char('x') || rest[1] == QLatin1Char('X'))) {
        base = 16;
        rest = rest.mid(2);
    }
    if (rest.isEmpty())
        return std::nullopt;
    // toULongLong() would itself take a plus sign or leading blanks, so checking each character
    // keeps out "-+5" and "+ 5".
    for (QChar c : rest) {
        const bool ok =
            base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9')) : isxdigit(c.toLatin1()) && c.unicode() < 128;
        if (!ok)
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = rest.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // The negative side reaches one further, to -2^63. Subtracting in unsigned arithmetic forms
    // that value without signed overflow.
    if (negative)
        return magnitude > qulonglong(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                              : qint64(0 - magnitude);
    return magnitude > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                      : qint64(magnitude);
}

QString pad(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString yearText(int year)
{
    // Years beyond four digits get an explicit sign and six digits: 12 becomes "0012", -44 "-0044"
    // and 12345 "+012345".
    if (year >= -9999 && year <= 9999) {
        if (year < 0)
            return QLatin1Char('-') + pad(-year, 4);
        return pad(year, 4);
    }
    return (year < 0 ? QLatin1Char('-') : QLatin1Char('+')) + pad(std::abs(year), 6);
}

} // namespace

qint64 readInt64(const Json& value, qint64 fallback)
{
    // is_number_integer() also holds for unsigned values, which may exceed qint64, so those are
    // capped before the cast.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? qint64(std::min<quint64>(value.get<quint64>(), quint64(LLONG_MAX)))
                                          : value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d))
            return fallback;
        // Casting a double outside the qint64 range is undefined, so both ends clamp a little
        // inside 2^63, about 9.22e18. The rest lose their fraction toward zero: -2.7 gives -2.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(std::trunc(d));
    }
    if (value.is_string())
        return parseWholeInteger(value.get<QString>()).value_or(fallback);
    return fallback;
}

bool readBool(const Json& value, bool fallback)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Text other than "true", in whatever casing, is false and does not use the fallback.
    if (value.is_string())
        return value.get<QString>().toLower() == QLatin1String("true");
    return fallback;
}

bool readStrictBool(const Json& value)
{
    return value.is_boolean() && value.get<bool>();
}

// Only null takes the default. The text "true" throws here, though readBool() would accept it.
bool readTypedBool(const Json& value, bool defaultValue, std::string_view key)
{
    if (value.is_null())
        return defaultValue;
    if (!value.is_boolean())
        throw JsonTypeError(QStringLiteral("'%1' must be a boolean").arg(keyName(key)));
    return value.get<bool>();
}

double readDouble(const Json& value, double fallback)
{
    if (value.is_number()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? d : fallback;
    }
    if (value.is_string()) {
        bool ok = false;
        const double d = trimText(value.get<QString>()).toDouble(&ok);
        return ok && std::isfinite(d) ? d : fallback;
    }
    return fallback;
}

QString jsonValueText(const Json& value)
{
    if (value.is_string())
        return value.get<QString>();
    if (value.is_null())
        return {};
    // Other kinds become their JSON text: 7 gives "7" and true gives "true".
    return QString::fromStdString(value.dump());
}

QString readText(const Json& value, const QString& defaultValue)
{
    return value.is_null() ? defaultValue : jsonValueText(value);
}

// Keeps an empty text as a value, whereas readTrimmedOptionalText() turns blank text into no
// value.
std::optional<QString> readOptionalText(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return jsonValueText(value);
}

std::optional<QString> readTrimmedOptionalText(const Json& value)
{
    const QString trimmed = trimText(jsonValueText(value));
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString readTypedText(const Json& value, const QString& defaultValue, std::string_view key)
{
    if (value.is_null())
        return defaultValue;
    if (!value.is_string())
        throw JsonTypeError(QStringLiteral("'%1' must be a text").arg(keyName(key)));
    return value.get<QString>();
}

std::optional<QString> readTypedOptionalText(const Json& value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw JsonTypeError(QStringLiteral("'%1' must be a text").arg(keyName(key)));
    return value.get<QString>();
}

QString trimText(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmable(text[start]))
        ++start;
    // Stopping at start matters for an all-blank text: the two ends meet and the result is empty.
    while (end > start && isTrimmable(text[end - 1]))
        --end;
    return (start == 0 && end == text.size()) ? text : text.mid(start, end - start);
}

// Changes A to Z alone, so a letter such as "Ä" stays as it is and the length is kept.
QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

QString asciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

// Keeps the positive numbers once each in rising order, so [3, 0, 3, 2] gives [2, 3]. The default
// serves null only; an empty list stays empty.
QList<int> readIntList(const Json& value, const QList<int>& defaultValue, std::string_view key)
{
    if (value.is_null())
        return defaultValue;
    if (!value.is_array())
        throw JsonTypeError(QStringLiteral("'%1' must be a list").arg(keyName(key)));
    QList<int> out;
    for (const Json& element : value) {
        const int v = readInt(element, 1);
        if (v > 0 && !out.contains(v))
            out.append(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QStringList readStringList(const Json& value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    // No element is dropped, so positions hold. A null becomes the word "null", where
    // jsonValueText() would give an empty text.
    for (const Json& element : value)
        out.append(element.is_null() ? QStringLiteral("null") : jsonValueText(element));
    return out;
}

// A Json value owns its members, so a copy is already deep and keeps integers
// and reals apart; no text round trip is needed.
Json deepCloneMap(const Json& object)
{
    return object;
}

// A missing member, an explicit null and a non-object all give the same static null, so callers
// need one check. Otherwise the reference points into object and must not outlive it.
const Json& field(const Json& object, std::string_view key)
{
    static const Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

const Json& requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throw JsonTypeError(QStringLiteral("%1 must be an object").arg(keyName(what)));
    return value;
}

// Missing or null reads as an empty object, letting nested readers apply their own defaults;
// another kind throws.
const Json& nestedObject(const Json& object, std::string_view key)
{
    static const Json empty = Json::object();
    const Json& value = field(object, key);
    if (value.is_null())
        return empty;
    if (!value.is_object())
        throw JsonTypeError(QStringLiteral("'%1' must be an object").arg(keyName(key)));
    return value;
}

Json intListJson(const QList<int>& values)
{
    // Starting from an array makes an empty list come out as [] and not null.
    Json out = Json::array();
    for (int v : values)
        out.push_back(v);
    return out;
}

Json stringListJson(const QStringList& values)
{
    Json out = Json::array();
    for (const QString& v : values)
        out.push_back(v);
    return out;
}

QString encodeDate(const DateTime& time)
{
    const QDateTime dt = time.toQDateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out = yearText(d.year()) + QLatin1Char('-') + pad(d.month(), 2) + QLatin1Char('-') + pad(d.day(), 2)
                  + QLatin1Char('T') + pad(t.hour(), 2) + QLatin1Char(':') + pad(t.minute(), 2) + QLatin1Char(':')
                  + pad(t.second(), 2) + QLatin1Char('.') + pad(t.msec(), 3);
    // Microseconds follow the milliseconds as three more digits: 123 and 45 end in ".123045".
    if (time.microsecond() != 0)
        out += pad(time.microsecond(), 3);
    if (time.isUtc())
        out += QLatin1Char('Z');
    return out;
}

// Converts to local time first, so the day is the local one. The text still carries a time part.
QString dateOnly(const DateTime& time)
{
    return encodeDate(time.toLocal().startOfDay());
}

// Takes dashed or compact dates; for "20240115" the year group backs off from six digits to four
// so that month and day can match. The zone sits inside the time group, so a date alone never has
// one.
DateTime parseDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        throw FormatException(QStringLiteral("Invalid date format\n%1").arg(text));
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    int micros = 0;
    if (!m.captured(7).isEmpty()) {
        // Pads or cuts the fraction to six digits: "5" becomes 500000, and a seventh digit is
        // dropped. QTime holds the milliseconds; the remainder is added to the epoch count.
        const QString digits = (m.captured(7) + QStringLiteral("000000")).left(6);
        micros = digits.toInt();
    }
    const QDate date(year, month, day);
    // Far years would overflow the microsecond count; no real date is there.
    if (year < -maxDateYear || year > maxDateYear || !date.isValid() || hour > 23 || minute > 59 || second > 59)
        throw FormatException(QStringLiteral("Invalid date format\n%1").arg(text));
    const QTime clock(hour, minute, second, micros / 1000);
    const bool hasZone = !m.captured(8).isEmpty();
    if (!hasZone) {
        // Text without a zone is read as this device's local time.
        const QDateTime local(date, clock, Qt::LocalTime);
        return DateTime::fromMicrosecondsSinceEpoch(local.toMSecsSinceEpoch() * 1000 + micros % 1000, false);
    }
    qint64 offsetSeconds = 0;
    if (!m.captured(9).isEmpty()) {
        offsetSeconds = m.captured(10).toInt() * 3600 + (m.captured(11).isEmpty() ? 0 : m.captured(11).toInt() * 60);
        if (m.captured(9) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    const QDateTime utc(date, clock, Qt::UTC);
    // The clock fields are taken as UTC and the offset subtracted, so 12:00+02:00 becomes the
    // instant 10:00 UTC.
    const qint64 us = (utc.toMSecsSinceEpoch() - offsetSeconds * 1000) * 1000 + micros % 1000;
    return DateTime::fromMicrosecondsSinceEpoch(us, false);
}

std::optional<DateTime> tryParseDate(const QString& text)
{
    // parseDate() does not trim, so surrounding blanks are removed here. Blank text gives no value
    // without an exception being thrown.
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    try {
        return parseDate(trimmed);
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

} // namespace velmora
