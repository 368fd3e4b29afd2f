#pragma once
// The local calendar day of match date texts, and the texts made from it,
// for queries that walk every match. Local-time conversions are slow (each
// one consults the time zone), so a text written as local time is read
// directly and the texts are made once per day.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "data/models/app_snapshot.h"

namespace velmora {

class MatchDays {
public:
    // The day of the text read as local time; none when it is no date.
    std::optional<QDate> dayOf(const QString& dateText) const;
    // "Jan 6, 2025"; a text that is no date is given back trimmed.
    QString shortDate(const QString& dateText);
    // The date-only text of the day (local midnight); as above otherwise.
    QString dateOnlyText(const QString& dateText);

private:
    QHash<QDate, QString> m_shortDates;
    QHash<QDate, QString> m_dateOnlyTexts;
};

// Pointers into a list of matches, kept in its order.
using MatchRefs = QList<const LeagueMatch*>;
MatchRefs refsOf(const QList<LeagueMatch>& matches);
// In insertion order.
MatchRefs refsOf(const RecordMap<LeagueMatch>& matches);
// The matches newest first by date text, equal texts in insertion order:
// the order of the store's match list, without copying a match.
MatchRefs newestFirst(const RecordMap<LeagueMatch>& matches);
// The same over a list in the store's insertion order.
MatchRefs newestFirst(const QList<LeagueMatch>& matches);

} // namespace velmora
