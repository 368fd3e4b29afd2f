/*
 * Words the history page: the all-time leaders card, the match list with its status filter, and
 * the question asked before a match is deleted. The methods only format what they are given;
 * filtering, ranking and deleting happen in the caller.
 */
#pragma once
// Texts of the match history page.
#include <QString>

namespace velmora {

class HistoryTexts {
public:
    QString lifetimeLeaders() const { return QStringLiteral("Lifetime Leaders"); }
    QString lifetimeLeadersSubtitle() const
    {
        // States the scope of the figures, completed league matches only, so the query behind the
        // card has to keep to it.
        return QStringLiteral(
            "All completed league matches across the club. Expand to review the all-time top bowlers.");
    }
    QString pinfall() const { return QStringLiteral("Pinfall"); }
    QString ringers() const { return QStringLiteral("Ringers"); }
    QString splits() const { return QStringLiteral("Splits"); }
    // The numbers 25 and 3 are part of the wording and must equal the row limits the list really
    // uses when expanded and collapsed.
    QString showTop25() const { return QStringLiteral("Show Top 25"); }
    QString showTop3() const { return QStringLiteral("Show Top 3"); }
    QString noDataYet() const { return QStringLiteral("No data yet."); }
    QString rank(int n) const { return QString::number(n) + QLatin1Char('.'); }
    QString matches() const { return QStringLiteral("Matches"); }
    QString matchesSubtitle() const
    {
        return QStringLiteral("Filter by status, reopen live matches, print scorecards, or delete local records.");
    }
    QString filterAll() const { return QStringLiteral("All"); }
    QString filterInProgress() const { return QStringLiteral("In Progress"); }
    QString filterCompleted() const { return QStringLiteral("Completed"); }
    QString noMatchesForFilter() const { return QStringLiteral("No matches match this filter yet."); }
    // Keep the same team order here and in seriesLine(), which shows totals without names.
    QString matchTitle(const QString& team1, const QString& team2) const
    {
        return team1 + QStringLiteral(" vs ") + team2;
    }
    QString leagueAndDate(const QString& league, const QString& date) const
    {
        return league + QStringLiteral(" • ") + date;
    }
    // Totals of 1890 and 1765 give "Series: 1890 - 1765"; the first belongs to team1.
    QString seriesLine(int team1, int team2) const
    {
        return QStringLiteral("Series: ") + QString::number(team1) + QStringLiteral(" - ") + QString::number(team2);
    }
    QString printScorecard() const { return QStringLiteral("Print Scorecard"); }
    QString deleteMatch() const { return QStringLiteral("Delete"); }
    QString deleteMatchTitle() const { return QStringLiteral("Delete match?"); }
    // Speaks of local history only and makes no promise about copies elsewhere.
    QString deleteMatchMessage() const { return QStringLiteral("This removes the match from local history."); }
    QString cancel() const { return QStringLiteral("Cancel"); }
};

} // namespace velmora
