/*
 * Turns the store's bowlers and leagues into plain data for the directory. build() narrows a
 * search result by the filter, giving either a flat list or the teams of one league, and entries()
 * later flattens whichever was built into a single run of lines. The view holds its own strings
 * and flags, so showing it needs no further store access. The team choices for a new bowler are
 * worked out separately.
 */
#include "screens/admin/players_view.h"

#include <QHash>
#include <algorithm>

#include "l10n/bowler_texts.h"
#include "state/app_store.h"

namespace velmora {

namespace {

QString emailText(const Player& player, const BowlerTexts& texts)
{
    return player.email.isEmpty() ? texts.noEmail() : player.email;
}

} // namespace

QList<PlayersView::Entry> PlayersView::entries(const BowlerTexts& texts) const
{
    QList<Entry> out;
    auto add = [&](const Row& row) {
        out.append(
            {row.playerId, false, row.name, row.subtitle, row.active ? texts.activeChip() : texts.inactiveChip()});
    };
    if (grouped) {
        for (const Group& group : groups) {
            // The prefixed key keeps a heading apart from a bowler with the same id: team 7 gives
            // "team:7", bowler 7 stays "7".
            out.append({headingKey(group.teamId), true, group.teamName, {}, {}});
            for (const Row& row : group.rows)
                add(row);
        }
    } else {
        out.reserve(rows.size());
        for (const Row& row : rows)
            add(row);
    }
    return out;
}

PlayersView PlayersView::build(const AppStore& store, const QString& search, bool showInactive,
                               const std::optional<QString>& leagueFilter, const QString& allLeagues,
                               const BowlerTexts& texts)
{
    PlayersView view;
    view.filterEntries.append({allLeagues, QString()});
    view.filterEntries.append({texts.unassignedFilter(), kUnassignedFilter});
    for (const League& league : store.leagues())
        view.filterEntries.append({store.leagueDisplayName(league), league.id});

    const bool unassigned = leagueFilter == kUnassignedFilter;
    // The unassigned value is not a league id, so it skips the lookup. A filter that yields no
    // league falls through to the flat list of all candidates.
    const std::optional<League> league = unassigned ? std::nullopt : store.leagueById(leagueFilter);
    if (unassigned)
        view.filterValue = kUnassignedFilter;
    else if (league)
        view.filterValue = league->id;

    const QList<Player> candidates = store.searchPlayers(search, showInactive);
    const QString dot = texts.separator();

    if (league) {
        view.grouped = true;
        QHash<QString, QList<Player>> byTeam;
        // A candidate lands under at most one team; one without an active membership in this
        // league drops out.
        for (const Player& player : candidates)
            if (const std::optional<TeamMembership> m = store.activeMembershipForPlayerInLeague(player.id, league->id))
                byTeam[m->teamId].append(player);
        for (const Team& team : store.teamsForLeague(league->id)) {
            QList<Player> members = byTeam.value(team.id);
            if (members.isEmpty())
                continue;
            // The sort is stable, so equal names keep the order of the search result.
            std::stable_sort(members.begin(), members.end(),
                             [](const Player& a, const Player& b) { return a.name() < b.name(); });
            Group group{team.id, team.name, {}};
            for (const Player& player : members)
                group.rows.append(
                    Row{player.id, player.name(), player.id + dot + emailText(player, texts), player.isActive});
            view.groups.append(std::move(group));
        }
        if (view.groups.isEmpty())
            view.emptyText = texts.noBowlersForFilter();
        return view;
    }

    for (const Player& player : candidates) {
        // A single membership returned by the store is enough to leave a bowler out here.
        if (unassigned && !store.membershipsForPlayer(player.id).isEmpty())
            continue;
        view.rows.append(Row{player.id, player.name(),
                             player.id + dot + store.playerRosterSummary(player.id) + dot + emailText(player, texts),
                             player.isActive});
    }
    // isEmpty() looks only at emptyText, so it has to be set whenever no row was added.
    if (view.rows.isEmpty())
        view.emptyText = unassigned ? texts.noBowlersForFilter() : texts.noBowlersMatched();
    return view;
}

QList<std::pair<QString, QString>> startingTeamEntries(const AppStore& store, const BowlerTexts& texts)
{
    const QList<Team> teams = store.teams();
    QHash<QString, int> named;
    // Names are compared without outer spaces or case: "Aces" and " aces" share a count of 2, so
    // both get their league's name.
    const auto key = [](const Team& team) { return team.name.trimmed().toCaseFolded(); };
    for (const Team& team : teams)
        ++named[key(team)];
    QList<std::pair<QString, QString>> out;
    out.reserve(teams.size());
    for (const Team& team : teams) {
        const std::optional<League> league = store.leagueById(team.leagueId);
        // A team whose league isn't found keeps its plain name even when that name repeats.
        const bool repeated = named.value(key(team)) > 1 && league;
        out.append({repeated ? texts.teamOfLeague(team.name, store.leagueDisplayName(*league)) : team.name, team.id});
    }
    return out;
}

} // namespace velmora
