#pragma once
// The lenient reading rules every record uses, and the date texts.
#include <climits>

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

#include "models/date_time.h"
#include "models/enums.h"
#include "models/errors.h"
#include "models/json.h"

namespace velmora {

// --- Numbers and flags -------------------------------------------------------

// JSON integer as is, real truncated toward zero, whole-integer text (with
// optional sign, decimal or 0x hex, surrounding white space ignored); anything
// else gives the fallback. Never clamps.
qint64 readInt64(const Json& value, qint64 fallback = 0);
inline int readInt(const Json& value, int fallback = 0)
{
    const qint64 v = readInt64(value, fallback);
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}
// JSON boolean as is; a text is true exactly when its lower case is "true";
// anything else gives the fallback.
bool readBool(const Json& value, bool fallback = false);
// True only for the JSON boolean true.
bool readStrictBool(const Json& value);
// Must be a JSON boolean or null (null gives the default); else JsonTypeError.
bool readTypedBool(const Json& value, bool defaultValue, std::string_view key = {});
// Real numbers (from numbers or numeric text).
double readDouble(const Json& value, double fallback);

inline int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}
inline int replaceOutOfRange(int value, int low, int high, int defaultValue)
{
    return (value < low || value > high) ? defaultValue : value;
}

// --- Texts ---------------------------------------------------------------------

// A scalar's text form: a JSON text as it is, a number or flag as printed.
QString jsonValueText(const Json& value);
// Text with a default: missing or null gives the default; not trimmed.
QString readText(const Json& value, const QString& defaultValue = {});
// Optional text: missing or null is none; not trimmed.
std::optional<QString> readOptionalText(const Json& value);
// Trimmed optional text: trimmed text form, empty is none.
std::optional<QString> readTrimmedOptionalText(const Json& value);
// Typed text: must be a JSON text or null (null gives the default).
QString readTypedText(const Json& value, const QString& defaultValue, std::string_view key = {});
std::optional<QString> readTypedOptionalText(const Json& value, std::string_view key = {});

// Removes Unicode white space and the byte-order mark at both ends.
QString trimText(const QString& text);
// Lower-cases the ASCII letters only.
QString asciiLower(const QString& text);
QString asciiUpper(const QString& text);

// --- Enumerations ------------------------------------------------------------

// Missing or null takes the default name; an unknown name the fallback (the
// same value in every reader).
template<typename E>
E readEnum(const Json& value, E fallback)
{
    if (value.is_null())
        return fallback;
    return enumFromName<E>(jsonValueText(value)).value_or(fallback);
}
// None when missing or null, else read as above.
template<typename E>
std::optional<E> readOptionalEnum(const Json& value, E fallback)
{
    if (value.is_null())
        return std::nullopt;
    return readEnum<E>(value, fallback);
}
template<typename E>
Json enumJson(E value)
{
    return Json(enumName(value));
}
template<typename E>
Json optionalEnumJson(const std::optional<E>& value)
{
    return value ? Json(enumName(*value)) : Json(nullptr);
}

// --- Lists and objects -------------------------------------------------------

// Lane and lane-pair lists: missing or null gives the default; a non-array
// fails the read; elements read with fallback 1; <= 0 and repeats dropped;
// sorted ascending.
QList<int> readIntList(const Json& value, const QList<int>& defaultValue, std::string_view key = {});
// Each element's text form, in order; anything but an array gives [].
QStringList readStringList(const Json& value);
// Independent deep copy through JSON text.
Json deepCloneMap(const Json& object);

// The member `key` of an object, or null when missing (or when `object` is
// not an object).
const Json& field(const Json& object, std::string_view key);
// Fails the read unless `value` is an object.
const Json& requireObject(const Json& value, std::string_view what = {});
// A nested record: missing or null reads as {}, another kind fails the read.
const Json& nestedObject(const Json& object, std::string_view key);
// A list of records: missing or null is empty; a non-array, or an element
// that is not an object, fails the read.
template<typename T, typename... ReadArgs>
QList<T> readRecordList(const Json& object, std::string_view key, const ReadArgs&... readArgs)
{
    const Json& value = field(object, key);
    QList<T> out;
    if (value.is_null())
        return out;
    if (!value.is_array())
        throw JsonTypeError(
            QStringLiteral("'%1' must be a list").arg(QLatin1String(key.data(), qsizetype(key.size()))));
    out.reserve(qsizetype(value.size()));
    for (const Json& element : value) {
        if (!element.is_object())
            throw JsonTypeError(
                QStringLiteral("'%1' must hold objects").arg(QLatin1String(key.data(), qsizetype(key.size()))));
        out.append(T::fromJson(element, readArgs...));
    }
    return out;
}
template<typename T>
Json recordListJson(const QList<T>& records)
{
    Json out = Json::array();
    for (const T& r : records)
        out.push_back(r.toJson());
    return out;
}
Json intListJson(const QList<int>& values);
Json stringListJson(const QStringList& values);
inline Json optionalTextJson(const std::optional<QString>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

// --- Dates -------------------------------------------------------------------

// ISO-8601 extended form; local without zone, UTC with "Z"; milliseconds
// always, microseconds only when not zero.
QString encodeDate(const DateTime& time);
// encodeDate of local midnight of the time's local day.
QString dateOnly(const DateTime& time);
// Years beyond this (either side of year 0) are not dates we can read.
constexpr int maxDateYear = 9999;
// Date or date-time text to a local time; FormatException otherwise.
DateTime parseDate(const QString& text);
// parseDate that gives none instead of failing (blank text is none).
std::optional<DateTime> tryParseDate(const QString& text);

} // namespace velmora
