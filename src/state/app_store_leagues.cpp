// Leagues and seasons: saving a league with its placeholder teams, a new
// season copied from a league, and deleting a league with all it holds.
#include "state/app_store_private.h"

#include <algorithm>

#include "models/record_support.h"
#include "state/league_rules.h"
#include "state/roster_rules.h"

namespace velmora {

// ---- Commands ------------------------------------------------------------------

QCoro::Task<int> AppStore::saveLeague(League league, bool autoCreateTeamsFromMax)
{
    d->requireWritable();
    // An empty id marks a new league; it decides on the id, the seeding and the kind of change
    // committed.
    const bool isNew = league.id.isEmpty();
    const QString id = isNew ? d->createId(QStringLiteral("league")) : league.id;
    // Later steps read the id from this copy, as the argument's own id is still empty for a new
    // league.
    const League normalized = d->normalizeLeagueForSave(league, id);
    // Stored whole: the editor hands in a complete copy of the league.
    d->m_leagues.insert_or_assign(id, normalized);
    // Has to follow the insert above: seeding stores the league once more with its team ids, and
    // the plain copy would overwrite them if it came second.
    const int created = isNew && autoCreateTeamsFromMax ? d->seedLeagueTeamsFromMaxTeams(normalized) : 0;
    d->refreshScheduledMatchupsForLeague(id);

    Json payload = Json::object();
    payload["autoCreatedTeams"] = created;
    co_await d->commit(
        d->buildMutation(isNew ? ChangeAction::create : ChangeAction::update, ChangeScope::league, id, payload));
    co_return created;
}

QCoro::Task<int> AppStore::cloneLeagueSeason(League league, QString sourceLeagueId)
{
    d->requireWritable();
    auto source = d->m_leagues.find(sourceLeagueId);
    // An unknown source gives 0 before anything is written or committed.
    if (source == d->m_leagues.end())
        co_return 0;

    const QString id = d->createId(QStringLiteral("league"));
    // The season's own data come from the `league` handed in; the stored source is only checked
    // for existence and lends its teams below.
    League copy = d->normalizeLeagueForSave(league_rules::newSeasonFrom(league, sourceLeagueId), id);
    d->m_leagues.insert_or_assign(id, copy);

    const QString createdAt = encodeDate(now());
    // Copied out of the map because the loop below inserts into m_teams; `active` does the same
    // for m_memberships.
    QList<Team> sourceTeams;
    for (const auto& [teamId, team] : d->m_teams)
        if (team.leagueId == sourceLeagueId)
            sourceTeams.append(team);
    // Stable, so teams with the same number keep the order of the map.
    std::stable_sort(sourceTeams.begin(), sourceTeams.end(),
                     [](const Team& a, const Team& b) { return a.teamNumber < b.teamNumber; });

    QStringList newTeamIds;
    int highestNumber = 0;
    for (const Team& sourceTeam : sourceTeams) {
        QList<TeamMembership> active;
        // Only active memberships move on: a bowler who has left the team is not in the new
        // season's roster.
        for (const auto& [membershipId, membership] : d->m_memberships)
            if (membership.teamId == sourceTeam.id && membership.isActive)
                active.append(membership);
        std::stable_sort(active.begin(), active.end(), [this](const TeamMembership& a, const TeamMembership& b) {
            return d->compareMemberships(a, b);
        });

        Team team;
        team.id = d->createId(QStringLiteral("team"));
        team.name = sourceTeam.name;
        team.leagueId = id;
        team.teamNumber = sourceTeam.teamNumber;
        for (const TeamMembership& membership : active)
            team.playerIds.append(membership.playerId);
        // The captain is carried over only if still among the active bowlers; otherwise the new
        // team starts without one.
        if (sourceTeam.captainId && team.playerIds.contains(*sourceTeam.captainId))
            team.captainId = sourceTeam.captainId;
        team.createdAt = createdAt;
        d->m_teams.insert_or_assign(team.id, team);
        newTeamIds.append(team.id);
        highestNumber = std::max(highestNumber, team.teamNumber);

        // New membership records are made and the old ones stay as they are, so the bowlers remain
        // in the source season too.
        for (const TeamMembership& membership : active) {
            TeamMembership moved;
            moved.id = d->createId(QStringLiteral("membership"));
            moved.playerId = membership.playerId;
            moved.teamId = team.id;
            moved.leagueId = id;
            moved.isActive = true;
            moved.createdAt = createdAt;
            d->m_memberships.insert_or_assign(moved.id, moved);
        }
    }

    copy.teamIds = newTeamIds;
    // Teams numbered 1, 2 and 5 give 6, so the next number is one not yet used; a source without
    // teams gives 1.
    copy.teamNumberSequence = highestNumber + 1;
    // Stored a second time, now with the team list and sequence known only after the loop. Both
    // refreshes come after it and so find the complete season.
    d->m_leagues.insert_or_assign(id, copy);
    d->refreshMembershipDerivedState();
    d->refreshScheduledMatchupsForLeague(id);

    const int copied = int(newTeamIds.size());
    Json payload = Json::object();
    payload["sourceLeagueId"] = sourceLeagueId;
    payload["copiedTeams"] = copied;
    co_await d->commit(d->buildMutation(ChangeAction::cloneSeason, ChangeScope::league, id, payload));
    co_return copied;
}

QCoro::Task<> AppStore::deleteLeague(QString leagueId)
{
    d->requireWritable();
    // False means the league was not there: nothing was changed and nothing is committed.
    if (!d->deleteLeagueFromState(leagueId))
        co_return;
    Json payload = Json::object();
    payload["deleted"] = true;
    co_await d->commit(d->buildMutation(ChangeAction::deleteEntity, ChangeScope::league, leagueId, payload));
}

// ---- Steps ---------------------------------------------------------------------

bool AppStorePrivate::deleteLeagueFromState(const QString& leagueId)
{
    if (m_leagues.find(leagueId) == m_leagues.end())
        return false;

    // All ids are gathered before the first erase, because erasing from a map while walking it
    // would upset the walk. The teams come first, as the memberships are matched against them.
    QSet<QString> teamIds;
    for (const auto& [id, team] : m_teams)
        if (team.leagueId == leagueId)
            teamIds.insert(id);
    QStringList membershipIds;
    // Either link is enough, so a membership that names one of the teams goes even if its own
    // league id differs.
    for (const auto& [id, membership] : m_memberships)
        if (membership.leagueId == leagueId || teamIds.contains(membership.teamId))
            membershipIds.append(id);
    QStringList matchupIds;
    for (const auto& [id, matchup] : m_matchups)
        if (matchup.leagueId == leagueId)
            matchupIds.append(id);
    QSet<QString> matchIds;
    for (const auto& [id, match] : m_matches)
        if (match.leagueId == leagueId)
            matchIds.insert(id);

    m_leagues.erase(leagueId);
    for (const QString& id : teamIds)
        m_teams.erase(id);
    for (const QString& id : membershipIds)
        m_memberships.erase(id);
    for (const QString& id : matchupIds)
        m_matchups.erase(id);
    for (const QString& id : matchIds) {
        m_matches.erase(id);
        // The baseline is kept under the match's id and has to go with it.
        m_matchBaselines.erase(id);
    }

    // Neither the store nor a device may go on naming a match that was just erased.
    if (m_activeMatchId && matchIds.contains(*m_activeMatchId))
        m_activeMatchId.reset();
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
        if (!it->second.activeMatchId || !matchIds.contains(*it->second.activeMatchId))
            continue;
        // Changed on a copy and put back under its existing key, so the walk over the devices
        // meets no added entry.
        ClubDevice cleared = it->second;
        cleared.activeMatchId.reset();
        m_devices.insert_or_assign(it->first, std::move(cleared));
    }
    // Comes after all the erasing, so that it works from what is left.
    refreshMembershipDerivedState();
    return true;
}

League AppStorePrivate::normalizeLeagueForSave(const League& league, const QString& id) const
{
    return league_rules::normalizeForSave(league, id, m_club);
}

int AppStorePrivate::seedLeagueTeamsFromMaxTeams(const League& league)
{
    // A league that already has teams is left alone, and so is one without a positive maximum;
    // both return 0.
    if (!league.teamIds.isEmpty() || league.maxTeams < 1)
        return 0;
    League seeded = league;
    int sequence = league.teamNumberSequence;
    const QString createdAt = encodeDate(now());
    for (int i = 1; i <= league.maxTeams; ++i) {
        Team team;
        team.id = createId(QStringLiteral("team"));
        // The name counts from 1, the number follows the league's sequence: with maxTeams 3 and a
        // sequence of 5, "Team 1" to "Team 3" get the numbers 5 to 7, and 8 is stored as the next.
        team.name = QStringLiteral("Team ") + QString::number(i);
        team.leagueId = league.id;
        team.teamNumber = sequence++;
        team.createdAt = createdAt;
        m_teams.insert_or_assign(team.id, team);
        seeded.teamIds.append(team.id);
    }
    seeded.teamNumberSequence = sequence;
    // Replaces the league saveLeague() has just stored, adding the team ids and the advanced
    // sequence.
    m_leagues.insert_or_assign(league.id, seeded);
    return league.maxTeams;
}

// ---- Queries -------------------------------------------------------------------

QList<League> AppStore::leagues() const
{
    QList<League> all;
    all.reserve(qsizetype(d->m_leagues.size()));
    for (const auto& [id, league] : d->m_leagues)
        all.append(league);
    // QString compares by character code, so "beta" comes after "Zeta"; equal names keep the order
    // of the map.
    std::stable_sort(all.begin(), all.end(), [](const League& a, const League& b) { return a.name < b.name; });
    return all;
}

std::optional<League> AppStore::leagueById(const std::optional<QString>& leagueId) const
{
    if (!leagueId)
        return std::nullopt;
    auto it = d->m_leagues.find(*leagueId);
    // A copy, so changes to it do not reach the store. No id and an unknown id both give none.
    return it == d->m_leagues.end() ? std::nullopt : std::optional<League>(it->second);
}

QString AppStore::leagueName(const std::optional<QString>& leagueId) const
{
    // No id is treated as not found, so one test covers both; a match whose league was deleted is
    // therefore named the same way as one without a league.
    auto league = leagueId ? d->m_leagues.find(*leagueId) : d->m_leagues.end();
    if (league == d->m_leagues.end())
        return QStringLiteral("Independent Match");
    return league_rules::displayName(league->second);
}

QString AppStore::leagueDisplayName(const League& league) const
{
    return league_rules::displayName(league);
}

} // namespace velmora
