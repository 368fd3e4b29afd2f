/*
 * Turns match date texts into local calendar days and orders matches by date without copying them.
 * A text goes first to the strict plain reader and only on its failure to the general parser; the
 * resulting day is the key under which the two formatted texts are cached in the MatchDays object.
 * The list functions return pointers into the caller's container, so that container has to outlive
 * them and stay unmodified while they are used.
 */
#include "state/match_days.h"

#include <algorithm>

#include "models/record_support.h"
#include "utils/date_utils.h"

namespace velmora {

namespace {

// Digits at [from, from + count) as a number, -1 when any is no digit.
int digitsAt(const QString& text, qsizetype from, int count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-ddTHH:mm:ss" with an optional fraction and no zone: the form the
// store writes. Anything else goes through the full reader.
std::optional<QDate> plainLocalDay(const QString& text)
{
    // The length test comes first because at() requires a valid index; the shortest accepted text
    // is 19 characters.
    if (text.size() < 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':'
        || text.at(16) != u':')
        return std::nullopt;
    if (text.size() > 19) {
        // A text ending in Z or an offset fails here, so its conversion to local time is left to
        // the full reader.
        if (text.at(19) != u'.' || text.size() == 20 || digitsAt(text, 20, int(text.size() - 20)) < 0)
            return std::nullopt;
    }
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

std::optional<QDate> MatchDays::dayOf(const QString& dateText) const
{
    if (const std::optional<QDate> day = plainLocalDay(dateText))
        return day;
    if (const std::optional<DateTime> parsed = tryParseDate(dateText))
        return parsed->toLocal().date();
    return std::nullopt;
}

QString MatchDays::shortDate(const QString& dateText)
{
    const std::optional<QDate> day = dayOf(dateText);
    if (!day)
        return trimText(dateText);
    auto it = m_shortDates.find(*day);
    // Midday exists even on days when a daylight saving change skips midnight, so the built time
    // stays on the day.
    if (it == m_shortDates.end())
        it = m_shortDates.insert(*day, formatShortDate(DateTime::localFrom(*day, QTime(12, 0))));
    return it.value();
}

QString MatchDays::dateOnlyText(const QString& dateText)
{
    const std::optional<QDate> day = dayOf(dateText);
    if (!day)
        return trimText(dateText);
    auto it = m_dateOnlyTexts.find(*day);
    if (it == m_dateOnlyTexts.end())
        it = m_dateOnlyTexts.insert(*day, dateOnly(DateTime::localFrom(*day, QTime(12, 0))));
    return it.value();
}

MatchRefs refsOf(const QList<LeagueMatch>& matches)
{
    MatchRefs refs;
    refs.reserve(matches.size());
    for (const LeagueMatch& match : matches)
        refs.append(&match);
    return refs;
}

MatchRefs refsOf(const RecordMap<LeagueMatch>& matches)
{
    MatchRefs refs;
    refs.reserve(qsizetype(matches.size()));
    // The binding must be a reference: a copied pair would leave the pointers dangling.
    for (const auto& [id, match] : matches)
        refs.append(&match);
    return refs;
}

namespace {

MatchRefs sortedNewestFirst(MatchRefs refs)
{
    // Dates are compared as text, which follows time only for texts of one form; the stable sort
    // keeps input order for equal ones.
    std::stable_sort(refs.begin(), refs.end(),
                     [](const LeagueMatch* a, const LeagueMatch* b) { return a->date > b->date; });
    return refs;
}

} // namespace

MatchRefs newestFirst(const RecordMap<LeagueMatch>& matches)
{
    return sortedNewestFirst(refsOf(matches));
}

MatchRefs newestFirst(const QList<LeagueMatch>& matches)
{
    return sortedNewestFirst(refsOf(matches));
}

} // namespace velmora
