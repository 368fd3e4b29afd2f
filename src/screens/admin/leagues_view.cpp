/*
 * Builds the leagues page's content as plain values from the store, the switch and the texts.
 * build filters the leagues and makes one row for each that shows, using absenteeSummary for part
 * of the subtitle.
 */
#include "screens/admin/leagues_view.h"

#include <QStringList>

#include "l10n/league_texts.h"
#include "state/app_store.h"
#include "utils/date_utils.h"

namespace velmora {

QString LeaguesView::absenteeSummary(const League& league, const LeagueTexts& texts)
{
    // A static league without a stored score reads as 0. A declining one lists as many scores as
    // are stored, so 10, 8 and 6 become "10/8/6".
    if (league.absenteeScoreMode == AbsenteeScoreMode::staticScore)
        return texts.staticAbsenteeSummary(league.absenteeScores.value(0, 0));
    QStringList scores;
    for (int score : league.absenteeScores)
        scores << QString::number(score);
    return texts.decliningAbsenteeSummary(scores.join(QLatin1Char('/')));
}

LeaguesView LeaguesView::build(const AppStore& store, bool showInactive, const LeagueTexts& texts)
{
    LeaguesView view;
    const QList<League> leagues = store.leagues();
    view.hasLeagues = !leagues.isEmpty();
    if (!view.hasLeagues) {
        view.emptyText = texts.noLeaguesYet();
        return view;
    }
    // Looks through all leagues before any row is made, because the filter below depends on the
    // result.
    for (const League& league : leagues)
        view.anyInactive = view.anyInactive || !league.isActive;
    // The switch counts only while there is a deactivated league to show, so the page never shows
    // it on with nothing behind it.
    view.showInactive = showInactive && view.anyInactive;
    view.switchSubtitle = view.anyInactive ? texts.showDeactivatedSubtitle() : texts.noDeactivatedSubtitle();
    for (const League& league : leagues) {
        if (!league.isActive && !view.showInactive)
            continue;
        view.rows.append({.leagueId = league.id,
                          .title = store.leagueDisplayName(league),
                          .subtitle = texts.leagueRowSubtitle(
                              weekdayName(league.bowlingDay), formatStoredTime(league.startTime), league.gamesPerNight,
                              absenteeSummary(league, texts), league.currentWeek, league.totalWeeks),
                          .teamCount = int(store.teamsForLeague(league.id).size()),
                          .active = league.isActive});
    }
    // Leagues exist here, so an empty list means that all are deactivated and hidden, which needs
    // another text than having none.
    if (view.rows.isEmpty())
        view.emptyText = texts.noActiveLeagues();
    return view;
}

} // namespace velmora
