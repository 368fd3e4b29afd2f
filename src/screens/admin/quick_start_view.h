#pragma once
// What the league-night start page shows, built from the store without
// widgets: one card per active league with its scheduled dates, the
// matchups of the chosen date and how many of them can start now.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "models/date_time.h"
#include "models/league_models.h"

namespace velmora {

class AppStore;
class AppLocalizations;

struct QuickStartDateItem {
    QString label; // "Mar 5, 2026 | Week 9"
    QString value; // the date's date-only text
    bool operator==(const QuickStartDateItem&) const = default;
};

struct QuickStartMatchupView {
    QString title;    // "Lane 1-2"
    QString subtitle; // "Team A vs Team B"
    bool operator==(const QuickStartMatchupView&) const = default;
};

struct QuickStartCardView {
    QString leagueId;
    QString title;
    QString subtitle; // season | Week n of m | start time
    // Without playable dates the card shows only this message.
    bool hasDates = false;
    QList<QuickStartDateItem> dates;
    std::optional<QString> dateValue;
    int scheduled = 0;
    int ready = 0;
    int alreadyStarted = 0;
    QList<QuickStartMatchupView> readyRows;
    std::optional<QString> message;
    QString startLabel; // "Start 2 Matches"
    bool startEnabled = false;
    bool datesEnabled = true;
    bool operator==(const QuickStartCardView&) const = default;
};

struct QuickStartView {
    QList<QuickStartCardView> cards;
    bool startAllEnabled = false;
    bool operator==(const QuickStartView&) const = default;
};

// The active leagues, by season, then name (both ignoring case).
QList<League> quickStartLeagues(const AppStore& store);

// The date chosen for each league card; a league's first build stores the
// recommended date, so later builds keep it.
class QuickStartDates {
public:
    std::optional<DateTime> selectedFor(const AppStore& store, const League& league);
    void choose(const QString& leagueId, const DateTime& date) { m_dates.insert(leagueId, date); }

private:
    QHash<QString, DateTime> m_dates;
};

QuickStartView buildQuickStartView(const AppStore& store, QuickStartDates& dates, bool busy,
                                   const AppLocalizations& texts);

// One league of a start-all run.
struct QuickStartBatch {
    League league;
    DateTime date;
    int ready = 0;
};
QList<QuickStartBatch> quickStartBatches(const AppStore& store, QuickStartDates& dates);

} // namespace velmora
