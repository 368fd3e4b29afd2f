// Teams, bowlers and memberships: the roster commands with the lock while a
// team plays, the derived roster fields and the bowler lists.
#include "state/app_store_private.h"

#include <algorithm>

#include "models/errors.h"
#include "models/record_support.h"
#include "state/roster_rules.h"
#include "state/store_normalization.h"

namespace velmora {

namespace {

// Names are compared by character code, so upper case comes before lower case: Zed sorts before
// adam. Equal names keep the order they had in the list.
void sortPlayers(QList<Player>& players)
{
    std::stable_sort(players.begin(), players.end(),
                     [](const Player& a, const Player& b) { return a.name() < b.name(); });
}

} // namespace

// ---- Commands ------------------------------------------------------------------

QCoro::Task<> AppStore::saveTeam(QString leagueId, QString name, std::optional<QString> teamId)
{
    d->requireWritable();
    // An unknown league ends the command silently, whereas an unknown team id further down throws.
    auto league = d->m_leagues.find(leagueId);
    if (league == d->m_leagues.end())
        co_return;
    QString entityId;
    ChangeAction action = ChangeAction::create;
    if (teamId) {
        // A team in a running match cannot be renamed; the lock has no override here.
        if (isTeamRosterLocked(*teamId))
            co_return;
        auto stored = d->m_teams.find(*teamId);
        if (stored == d->m_teams.end())
            throw ArgumentError(QStringLiteral("No team with this id"), *teamId);
        Team renamed = stored->second;
        renamed.name = trimText(name);
        d->m_teams.insert_or_assign(stored->first, std::move(renamed));
        entityId = *teamId;
        action = ChangeAction::update;
    } else {
        // A new team changes two records, itself and its league, so the league is edited as a copy
        // and stored together with the team.
        League updated = league->second;
        Team team;
        team.id = d->createId(QStringLiteral("team"));
        team.name = trimText(name);
        team.leagueId = leagueId;
        // The league hands out team numbers from its own sequence. With the sequence at 5, the
        // team gets number 5 and the league moves on to 6, so the number does not depend on how
        // many teams the league has.
        team.teamNumber = updated.teamNumberSequence;
        team.createdAt = encodeDate(now());
        d->m_teams.insert_or_assign(team.id, team);
        updated.teamIds.append(team.id);
        updated.teamNumberSequence += 1;
        d->m_leagues.insert_or_assign(leagueId, std::move(updated));
        entityId = team.id;
    }
    // Must follow the stores above, because the rebuild reads the teams and leagues from the maps.
    d->refreshScheduledMatchupsForLeague(leagueId);

    Json payload = Json::object();
    payload["leagueId"] = leagueId;
    co_await d->commit(d->buildMutation(action, ChangeScope::team, entityId, payload));
}

// An empty playerId takes the captaincy away, and an unknown team is ignored. The roster lock is
// not consulted, so this also works while the team plays.
QCoro::Task<> AppStore::setCaptain(QString teamId, std::optional<QString> playerId)
{
    d->requireWritable();
    auto team = d->m_teams.find(teamId);
    if (team == d->m_teams.end())
        co_return;
    // Not checked here: the next refresh drops a captain who is not an
    // active bowler on the team.
    Team updated = team->second;
    updated.captainId = playerId;
    d->m_teams.insert_or_assign(team->first, std::move(updated));

    Json payload = Json::object();
    payload["captainId"] = optionalTextJson(playerId);
    co_await d->commit(d->buildMutation(ChangeAction::setCaptain, ChangeScope::team, teamId, payload));
}

// Moves a bowler as well as adding one: activateMembershipForTeam ends an active membership on
// another team of the same league.
QCoro::Task<> AppStore::addExistingPlayerToTeam(QString playerId, QString teamId, bool adminOverride)
{
    d->requireWritable();
    if (!d->m_players.contains(playerId))
        co_return;
    if (isTeamRosterLocked(teamId) && !adminOverride)
        co_return;
    d->activateMembershipForTeam(playerId, teamId);

    Json payload = Json::object();
    payload["teamId"] = teamId;
    co_await d->commit(d->buildMutation(ChangeAction::assignTeam, ChangeScope::player, playerId, payload));
}

QCoro::Task<> AppStore::removePlayerFromTeam(QString playerId, QString teamId, bool adminOverride)
{
    d->requireWritable();
    if (!d->m_players.contains(playerId) || !d->m_teams.contains(teamId))
        co_return;
    // Someone who is not on the team at present leaves nothing to end, so no mutation is
    // committed.
    const std::optional<TeamMembership> membership = activeMembershipForPlayerOnTeam(playerId, teamId);
    if (!membership)
        co_return;
    if (isTeamRosterLocked(teamId) && !adminOverride)
        co_return;

    // The membership is ended, not deleted. If the bowler comes back to this team,
    // activateMembershipForTeam finds this record and revives it under the same id.
    TeamMembership ended = *membership;
    ended.isActive = false;
    ended.endedAt = encodeDate(now());
    d->m_memberships.insert_or_assign(ended.id, ended);
    // The team was found above, so the iterator is used without another check.
    auto team = d->m_teams.find(teamId);
    if (team->second.captainId == playerId) {
        Team updated = team->second;
        updated.captainId.reset();
        d->m_teams.insert_or_assign(team->first, std::move(updated));
    }
    d->refreshMembershipDerivedState();

    Json payload = Json::object();
    payload["teamId"] = teamId;
    payload["membershipId"] = ended.id;
    co_await d->commit(d->buildMutation(ChangeAction::removeTeam, ChangeScope::player, playerId, payload));
}

// Creates a bowler when fields.playerId is empty and updates the stored one otherwise. An update
// does not move the bowler between teams: teamId then serves the lock check and the payload, while
// addExistingPlayerToTeam and removePlayerFromTeam change the roster.
QCoro::Task<> AppStore::savePlayer(PlayerFields fields)
{
    d->requireWritable();
    // A teamId that names no stored team cannot be locked and, further down, creates no
    // membership.
    const bool namesStoredTeam = fields.teamId && d->m_teams.contains(*fields.teamId);
    if (namesStoredTeam && isTeamRosterLocked(*fields.teamId) && !fields.adminOverride)
        co_return;

    // Carries just the typed text through normalization. The remaining fields are set separately
    // in the two branches below.
    Player input;
    input.firstName = fields.firstName;
    input.lastName = fields.lastName;
    input.phone = fields.phone;
    input.email = fields.email;
    input = normalization::normalizePlayer(input);
    input.nickname = trimText(fields.nickname);

    // Both failures come before anything changes.
    const QString signupText = trimText(fields.signupDate);
    // A blank date means today. Whatever time the text holds is cut to the start of the local day
    // before it is stored.
    const DateTime signupDay = signupText.isEmpty() ? now() : parseDate(signupText).toLocal();
    const QString signupDate = encodeDate(signupDay.startOfDay());
    if (fields.playerId && !d->m_players.contains(*fields.playerId))
        throw ArgumentError(QStringLiteral("No bowler with this id"), *fields.playerId);

    QString id;
    if (!fields.playerId) {
        Player player = input;
        // Uses up a number of the player sequence, which is why it comes after the checks that can
        // throw.
        player.id = d->createPlayerId();
        player.sex = fields.sex;
        player.signupDate = signupDate;
        // Provisional: both calls below lead to refreshMembershipDerivedState, which sets teamId
        // from the active memberships. A teamId without a stored team is therefore cleared again.
        player.teamId = fields.teamId;
        player.isActive = true;
        player.createdAt = encodeDate(now());
        // Has to be stored before the membership is activated, since activateMembershipForTeam
        // returns at once for an unknown bowler.
        d->m_players.insert_or_assign(player.id, player);
        id = player.id;
        if (namesStoredTeam)
            d->activateMembershipForTeam(id, *fields.teamId);
        else
            d->refreshMembershipDerivedState();
    } else {
        id = *fields.playerId;
        auto stored = d->m_players.find(id);
        // Starting from the stored record keeps what the form does not carry, such as id, teamId,
        // isActive and createdAt.
        Player player = stored->second;
        player.firstName = input.firstName;
        player.lastName = input.lastName;
        player.nickname = input.nickname;
        player.phone = input.phone;
        player.email = input.email;
        player.sex = fields.sex;
        player.signupDate = signupDate;
        d->m_players.insert_or_assign(stored->first, std::move(player));
        // Needed even though no membership changed: a team's playerIds are ordered by name, and
        // the name may be new.
        d->refreshMembershipDerivedState();
    }

    Json payload = Json::object();
    payload["teamId"] = optionalTextJson(fields.teamId);
    co_await d->commit(d->buildMutation(fields.playerId ? ChangeAction::update : ChangeAction::create,
                                        ChangeScope::player, id, payload));
}

// Switches the bowler off without ending memberships. The bowler stays in the teams' playerIds but
// drops out of playersForTeam unless inactive bowlers are asked for.
QCoro::Task<> AppStore::deactivatePlayer(QString playerId)
{
    d->requireWritable();
    auto player = d->m_players.find(playerId);
    if (player == d->m_players.end())
        co_return;
    Player updated = player->second;
    updated.isActive = false;
    d->m_players.insert_or_assign(player->first, std::move(updated));
    // A bowler can captain teams in several leagues, so the whole map is searched. Each store
    // replaces the value under an existing key and adds no entry.
    for (auto it = d->m_teams.begin(); it != d->m_teams.end(); ++it) {
        if (it->second.captainId != playerId)
            continue;
        Team team = it->second;
        team.captainId.reset();
        d->m_teams.insert_or_assign(it->first, std::move(team));
    }
    d->refreshMembershipDerivedState();
    co_await d->commit(d->buildMutation(ChangeAction::deactivate, ChangeScope::player, playerId));
}

// The memberships survived deactivation, so the bowler is back on the same teams at once. A
// captaincy was cleared then and does not return; it has to be set again.
QCoro::Task<> AppStore::reactivatePlayer(QString playerId)
{
    d->requireWritable();
    auto player = d->m_players.find(playerId);
    if (player == d->m_players.end())
        co_return;
    Player updated = player->second;
    updated.isActive = true;
    d->m_players.insert_or_assign(player->first, std::move(updated));
    d->refreshMembershipDerivedState();
    co_await d->commit(d->buildMutation(ChangeAction::reactivate, ChangeScope::player, playerId));
}

// ---- Steps ---------------------------------------------------------------------

void AppStorePrivate::activateMembershipForTeam(const QString& playerId, const QString& teamId)
{
    // Keeps a bowler on at most one team per league. Say the bowler is active on team A in league
    // L and on team C in league M: activating team B of league L ends the membership on A, revives
    // or creates the one on B, and leaves C alone. An unknown team or bowler changes nothing.
    auto team = m_teams.find(teamId);
    if (team == m_teams.end() || !m_players.contains(playerId))
        return;
    const QString nowText = encodeDate(now());
    const QString leagueId = team->second.leagueId;

    std::optional<TeamMembership> kept;
    // Changes are gathered here and written after the loop, so the map is not modified while it is
    // being walked.
    QList<TeamMembership> changed;
    QStringList captainsToClear;
    for (const auto& [id, membership] : m_memberships) {
        if (membership.playerId != playerId)
            continue;
        if (membership.leagueId == leagueId && membership.teamId != teamId && membership.isActive) {
            TeamMembership ended = membership;
            ended.isActive = false;
            ended.endedAt = nowText;
            changed.append(ended);
            // Remembers the team being left, whose captain may be this bowler.
            captainsToClear.append(membership.teamId);
        } else if (membership.teamId == teamId && membership.leagueId == leagueId) {
            TeamMembership current = membership;
            // A revived membership keeps its id and createdAt; just the end mark goes. One that is
            // already active passes through unchanged.
            if (!current.isActive) {
                current.isActive = true;
                current.endedAt.reset();
            }
            // Should several records fit, the last one visited is kept and the others stay as they
            // are.
            kept = current;
        }
    }
    // Reached when the bowler has no earlier record on this team, active or ended.
    if (!kept) {
        TeamMembership created;
        created.id = createId(QStringLiteral("membership"));
        created.playerId = playerId;
        created.teamId = teamId;
        created.leagueId = leagueId;
        created.isActive = true;
        created.createdAt = nowText;
        kept = created;
    }
    changed.append(*kept);
    for (const TeamMembership& membership : changed)
        m_memberships.insert_or_assign(membership.id, membership);
    // A captaincy does not move with the bowler. The team left behind loses its captain only if
    // that was this bowler.
    for (const QString& otherTeamId : captainsToClear) {
        auto other = m_teams.find(otherTeamId);
        if (other == m_teams.end() || other->second.captainId != playerId)
            continue;
        Team cleared = other->second;
        cleared.captainId.reset();
        m_teams.insert_or_assign(other->first, std::move(cleared));
    }
    // Comes last, because it derives teamId, playerIds and captains from the memberships just
    // written.
    refreshMembershipDerivedState();
}

// Every call advances the sequence, so two calls do not use the same number. Call it once the
// bowler is certain to be created.
QString AppStorePrivate::createPlayerId()
{
    const QString id = roster_rules::playerIdForSequence(m_nextPlayerSequence);
    ++m_nextPlayerSequence;
    return id;
}

// Gives memberships one order for the lists and for choosing a bowler's main team. The key is made
// of activity, league name, team number and creation time; a membership whose team is gone counts
// as team number 0.
bool AppStorePrivate::compareMemberships(const TeamMembership& a, const TeamMembership& b) const
{
    const auto keyOf = [this](const TeamMembership& m) {
        auto team = m_teams.find(m.teamId);
        return roster_rules::MembershipOrderKey{m.isActive, q->leagueName(m.leagueId),
                                                team == m_teams.end() ? 0 : team->second.teamNumber, m.createdAt};
    };
    return roster_rules::membershipOrderLess(keyOf(a), keyOf(b));
}

// Looks at the lineups, not at memberships, so a substitute counts as playing too. ignoredMatchId
// leaves out one match, so that its own bowlers are not reported as taken while its lineup is
// being changed.
bool AppStorePrivate::playerIsInProgressMatch(const QString& playerId,
                                              const std::optional<QString>& ignoredMatchId) const
{
    for (const auto& [id, match] : m_matches) {
        if (match.status != MatchStatus::inProgress || (ignoredMatchId && id == *ignoredMatchId))
            continue;
        for (const QString& teamId : {match.team1Id, match.team2Id})
            for (const MatchLineupSlot& slot : match.lineupSlotsForTeam(teamId))
                if (slot.playerId == playerId)
                    return true;
    }
    return false;
}

// Treats the memberships as the source and brings three things in line with them: the memberships'
// own leagueId, each player's teamId, and each team's playerIds and captain. Call it after any
// change to memberships, to a bowler's name or activity, or to a captain; otherwise these fields
// keep their old values.
void AppStorePrivate::refreshMembershipDerivedState()
{
    RecordMap<TeamMembership> kept;
    QHash<QString, QStringList> playerIdsByTeam;
    QHash<QString, QList<TeamMembership>> activeByPlayer;
    for (const auto& [id, membership] : m_memberships) {
        auto team = m_teams.find(membership.teamId);
        // A membership whose team or bowler is no longer stored is left out of kept and so
        // disappears with the replaceAll below.
        if (team == m_teams.end() || !m_players.contains(membership.playerId))
            continue;
        TeamMembership copy = membership;
        // The team decides the league: a membership that names another one is corrected here.
        copy.leagueId = team->second.leagueId;
        // Ended memberships are kept as records but count towards neither rosters nor a bowler's
        // teamId.
        if (copy.isActive) {
            QStringList& ids = playerIdsByTeam[copy.teamId];
            // Two active memberships of one bowler on the same team still give a single roster
            // entry.
            if (!ids.contains(copy.playerId))
                ids.append(copy.playerId);
            activeByPlayer[copy.playerId].append(copy);
        }
        kept.insert({id, std::move(copy)});
    }
    // Swapped in after the loop, since the loop reads the old map.
    m_memberships.replaceAll(std::move(kept));

    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        // Stays empty for a bowler without an active membership, which clears a teamId left from
        // before.
        std::optional<QString> teamId;
        const auto active = activeByPlayer.constFind(it->first);
        if (active != activeByPlayer.constEnd()) {
            // A bowler active in several leagues has several teams but one teamId. The membership
            // that sorts first under compareMemberships wins, so the choice does not depend on the
            // order in which they were visited.
            const auto first = std::min_element(
                active->begin(), active->end(),
                [this](const TeamMembership& a, const TeamMembership& b) { return compareMemberships(a, b); });
            teamId = first->teamId;
        }
        if (it->second.teamId != teamId)
            m_players.edit(it->first)->teamId = teamId;
    }

    for (auto it = m_teams.begin(); it != m_teams.end(); ++it) {
        // A team without active memberships gets an empty list here, which removes ids left from
        // before.
        QStringList ids = playerIdsByTeam.value(it->first);
        std::stable_sort(ids.begin(), ids.end(),
                         [this](const QString& a, const QString& b) { return q->playerName(a) < q->playerName(b); });
        std::optional<QString> captain = it->second.captainId;
        // A captain has to exist, be active and be on the roster. If setCaptain stored a bowler
        // from another team, that captain is dropped here.
        if (captain) {
            auto player = m_players.find(*captain);
            if (player == m_players.end() || !player->second.isActive || !ids.contains(*captain))
                captain.reset();
        }
        // Records that already agree are not opened for editing.
        if (it->second.playerIds != ids || it->second.captainId != captain) {
            Team& team = *m_teams.edit(it->first);
            team.playerIds = ids;
            team.captainId = captain;
        }
    }
}

// ---- Queries -------------------------------------------------------------------

QList<Team> AppStore::teams() const
{
    QList<Team> all;
    all.reserve(qsizetype(d->m_teams.size()));
    for (const auto& [id, team] : d->m_teams)
        all.append(team);
    // Teams are grouped by league id, not by league name, and ordered by number within each
    // league.
    std::stable_sort(all.begin(), all.end(), [](const Team& a, const Team& b) {
        if (a.leagueId != b.leagueId)
            return a.leagueId < b.leagueId;
        return a.teamNumber < b.teamNumber;
    });
    return all;
}

QList<Team> AppStore::teamsForLeague(const QString& leagueId) const
{
    QList<Team> out;
    for (const auto& [id, team] : d->m_teams)
        if (team.leagueId == leagueId)
            out.append(team);
    std::stable_sort(out.begin(), out.end(), [](const Team& a, const Team& b) { return a.teamNumber < b.teamNumber; });
    return out;
}

std::optional<Team> AppStore::teamById(const std::optional<QString>& teamId) const
{
    if (!teamId)
        return std::nullopt;
    auto it = d->m_teams.find(*teamId);
    return it == d->m_teams.end() ? std::nullopt : std::optional<Team>(it->second);
}

QString AppStore::teamName(const std::optional<QString>& teamId) const
{
    // No id and an unknown id give the same text, so a caller cannot tell them apart by the
    // result.
    auto team = teamId ? d->m_teams.find(*teamId) : d->m_teams.end();
    return team == d->m_teams.end() ? QStringLiteral("Unassigned") : team->second.name;
}

QString AppStore::matchTeamName(const LeagueMatch& match, const QString& teamId) const
{
    // The name recorded with the match comes first, so renaming the team later does not change how
    // that match reads. A blank snapshot falls through to the team's present name.
    if (teamId == match.team1Id && !trimText(match.team1NameSnapshot).isEmpty())
        return match.team1NameSnapshot;
    if (teamId == match.team2Id && !trimText(match.team2NameSnapshot).isEmpty())
        return match.team2NameSnapshot;
    return teamName(teamId);
}

QList<Player> AppStore::players() const
{
    QList<Player> all;
    all.reserve(qsizetype(d->m_players.size()));
    for (const auto& [id, player] : d->m_players)
        all.append(player);
    sortPlayers(all);
    return all;
}

std::optional<Player> AppStore::playerById(const std::optional<QString>& playerId) const
{
    if (!playerId)
        return std::nullopt;
    auto it = d->m_players.find(*playerId);
    return it == d->m_players.end() ? std::nullopt : std::optional<Player>(it->second);
}

QString AppStore::playerName(const std::optional<QString>& playerId) const
{
    // An empty id and an id that is not stored both end in the fallback below. While rosters are
    // being sorted, ids always belong to stored bowlers, because refreshMembershipDerivedState has
    // filtered them.
    if (playerId) {
        auto it = d->m_players.find(*playerId);
        if (it != d->m_players.end())
            return it->second.name();
    }
    return QStringLiteral("Unknown bowler");
}

// Includes ended memberships, unlike the lists for a team or a bowler below.
QList<TeamMembership> AppStore::memberships() const
{
    QList<TeamMembership> all;
    all.reserve(qsizetype(d->m_memberships.size()));
    for (const auto& [id, membership] : d->m_memberships)
        all.append(membership);
    std::stable_sort(all.begin(), all.end(),
                     [this](const TeamMembership& a, const TeamMembership& b) { return d->compareMemberships(a, b); });
    return all;
}

QList<TeamMembership> AppStore::membershipsForTeam(const QString& teamId) const
{
    QList<TeamMembership> out;
    for (const auto& [id, membership] : d->m_memberships)
        if (membership.isActive && membership.teamId == teamId)
            out.append(membership);
    std::stable_sort(out.begin(), out.end(),
                     [this](const TeamMembership& a, const TeamMembership& b) { return d->compareMemberships(a, b); });
    return out;
}

// Holds at most one entry per league as long as memberships are changed through
// activateMembershipForTeam.
QList<TeamMembership> AppStore::membershipsForPlayer(const QString& playerId) const
{
    QList<TeamMembership> out;
    for (const auto& [id, membership] : d->m_memberships)
        if (membership.isActive && membership.playerId == playerId)
            out.append(membership);
    std::stable_sort(out.begin(), out.end(),
                     [this](const TeamMembership& a, const TeamMembership& b) { return d->compareMemberships(a, b); });
    return out;
}

std::optional<TeamMembership> AppStore::activeMembershipForPlayerOnTeam(const QString& playerId,
                                                                        const QString& teamId) const
{
    for (const auto& [id, membership] : d->m_memberships)
        if (membership.isActive && membership.playerId == playerId && membership.teamId == teamId)
            return membership;
    return std::nullopt;
}

std::optional<TeamMembership> AppStore::activeMembershipForPlayerInLeague(const QString& playerId,
                                                                          const QString& leagueId) const
{
    for (const auto& [id, membership] : d->m_memberships)
        if (membership.isActive && membership.playerId == playerId && membership.leagueId == leagueId)
            return membership;
    return std::nullopt;
}

// Reads the memberships, not the team's playerIds. includeInactive concerns the bowler's own
// isActive flag; a bowler whose membership has ended is left out either way.
QList<Player> AppStore::playersForTeam(const QString& teamId, bool includeInactive) const
{
    QSet<QString> onTeam;
    for (const auto& [id, membership] : d->m_memberships)
        if (membership.isActive && membership.teamId == teamId)
            onTeam.insert(membership.playerId);
    QList<Player> out;
    for (const auto& [id, player] : d->m_players)
        if (onTeam.contains(id) && (includeInactive || player.isActive))
            out.append(player);
    sortPlayers(out);
    return out;
}

// Offers bowlers who are on another team as well, even in the same league. Adding such a bowler
// through addExistingPlayerToTeam moves them off the other team.
QList<Player> AppStore::assignablePlayersForTeam(const QString& teamId) const
{
    if (!d->m_teams.contains(teamId))
        return {};
    QList<Player> out;
    for (const auto& [id, player] : d->m_players)
        if (player.isActive && !activeMembershipForPlayerOnTeam(id, teamId))
            out.append(player);
    sortPlayers(out);
    return out;
}

QList<Player> AppStore::availableMatchPlayersForTeam(const QString& teamId, const QSet<QString>& excludedPlayerIds,
                                                     const std::optional<QString>& excludingMatchId) const
{
    // Ids are trimmed before comparing, and blank entries, which name no bowler, are dropped.
    QSet<QString> excluded;
    for (const QString& id : excludedPlayerIds) {
        const QString trimmed = trimText(id);
        if (!trimmed.isEmpty())
            excluded.insert(trimmed);
    }
    QList<Player> out;
    for (const Player& player : playersForTeam(teamId))
        if (!excluded.contains(player.id) && !d->playerIsInProgressMatch(player.id, excludingMatchId))
            out.append(player);
    // Passing on the roster bowlers already listed keeps them from appearing a second time among
    // the substitutes.
    QSet<QString> rosterAndExcluded = excluded;
    for (const Player& player : out)
        rosterAndExcluded.insert(player.id);
    // The result has two parts, each sorted by name: the team's own bowlers first, then the
    // substitutes. Sorting the whole list again would mix them.
    out.append(availableSubstitutePlayersForTeam(teamId, rosterAndExcluded, excludingMatchId));
    return out;
}

QList<Player> AppStore::availableSubstitutePlayersForTeam(const QString& teamId, const QSet<QString>& excludedPlayerIds,
                                                          const std::optional<QString>& ignoredMatchId) const
{
    auto team = d->m_teams.find(teamId);
    if (team == d->m_teams.end())
        return {};
    const QString leagueId = team->second.leagueId;
    QList<Player> out;
    for (const auto& [id, player] : d->m_players) {
        // A substitute must be active, have no active membership in this team's league and not be
        // playing elsewhere. Membership in a different league is no obstacle.
        if (!player.isActive || excludedPlayerIds.contains(id) || activeMembershipForPlayerInLeague(id, leagueId)
            || d->playerIsInProgressMatch(id, ignoredMatchId))
            continue;
        out.append(player);
    }
    sortPlayers(out);
    return out;
}

// The lock is not stored anywhere: it follows from the match status and lifts by itself once the
// team has no match in progress.
bool AppStore::isTeamRosterLocked(const QString& teamId) const
{
    for (const auto& [id, match] : d->m_matches)
        if (match.status == MatchStatus::inProgress && (match.team1Id == teamId || match.team2Id == teamId))
            return true;
    return false;
}

QString AppStore::playerRosterSummary(const QString& playerId) const
{
    const QList<TeamMembership> active = membershipsForPlayer(playerId);
    // The team name is looked up for exactly one membership; with none or several, the rule
    // receives the count and an empty name.
    return roster_rules::rosterSummary(int(active.size()),
                                       active.size() == 1 ? teamName(active.first().teamId) : QString());
}

QList<Player> AppStore::searchPlayers(const QString& query, bool includeInactive) const
{
    // Trimmed and lower-cased once, before the loop, so every bowler is tested against the same
    // text.
    const QString normalized = trimText(query).toLower();
    QList<Player> out;
    for (const auto& [id, player] : d->m_players)
        if ((player.isActive || includeInactive) && roster_rules::playerMatchesQuery(player, normalized))
            out.append(player);
    sortPlayers(out);
    return out;
}

} // namespace velmora
