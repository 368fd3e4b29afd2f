#pragma once
// Date and time texts for display, times of day as leagues and club hours
// store them, and weekday names. Pure functions: no clock, no state.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "models/date_time.h"

namespace velmora {

// "Mar 4, 2024"
QString formatShortDate(const DateTime& date);
// "Monday, March 4, 2024"
QString formatLongDate(const DateTime& date);
// "Mar 4, 2024 • 7:05 PM"
QString formatDateTime(const DateTime& date);
// "7:05 PM"
QString formatDisplayTime(const QTime& time);
// "19:05"
QString formatStorageTime(const QTime& time);

// A time of day from "HH:mm", "h:mm a" or "H:mm" (tried in that order, each
// strictly, after trimming); none for blank or unparseable text.
std::optional<QTime> parseTimeString(const QString& text);
// The storage form ("HH:mm") of a parseable time, else the trimmed input.
QString normalizeTime(const QString& text);
// The display form ("h:mm a") of a parseable time, else the input unchanged.
QString formatStoredTime(const QString& text);
// Half-hour steps from opening to closing (both included when they fit), in
// the storage form; empty when either does not parse or opening is later.
QStringList buildSuggestedTimes(const QString& opening, const QString& closing);

// 1 "Monday" .. 7 "Sunday"; any other number "Unknown".
QString weekdayName(int weekday);
// Same year, month and day (each value in its own zone).
bool sameDate(const DateTime& a, const DateTime& b);

} // namespace velmora
