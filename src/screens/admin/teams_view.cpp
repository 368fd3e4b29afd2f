/*
 * Builds the teams page's data in one pass over the store, without touching widgets: first the
 * filter entries, then the filter in force, then the rows that pass it.
 */
#include "screens/admin/teams_view.h"

#include "l10n/team_texts.h"
#include "state/app_store.h"

namespace velmora {

TeamsView TeamsView::build(const AppStore& store, const std::optional<QString>& leagueFilter, const QString& allLeagues,
                           const TeamTexts& texts)
{
    TeamsView view;
    view.filterEntries.append({allLeagues, QString()});
    for (const League& league : store.leagues())
        view.filterEntries.append({store.leagueDisplayName(league), league.id});
    // A filter for a league that no longer exists is dropped here, so the page falls back to all
    // teams.
    if (leagueFilter && store.leagueById(leagueFilter))
        view.filterValue = *leagueFilter;

    const QList<Team> teams = store.teams();
    // Taken before filtering, so that the empty text can tell a club without teams from a filter
    // that matches none.
    view.hasTeams = !teams.isEmpty();
    for (const Team& team : teams) {
        if (!view.filterValue.isEmpty() && team.leagueId != view.filterValue)
            continue;
        view.rows.append(Row{team.id, team.name,
                             texts.teamRowSubtitle(store.leagueName(team.leagueId), int(team.playerIds.size())),
                             store.isTeamRosterLocked(team.id)});
    }
    view.emptyText = view.hasTeams ? texts.noTeamsForFilter() : texts.noTeamsYet();
    return view;
}

} // namespace velmora
