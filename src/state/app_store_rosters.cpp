// Teams, bowlers and memberships.
#include "state/app_store.h"

#include <algorithm>

namespace velmora {

QString AppStore::playerName(const std::optional<QString>& playerId) const
{
    if (playerId) {
        const auto it = m_players.find(*playerId);
        if (it != m_players.end())
            return it->second.name();
    }
    return QStringLiteral("Unknown bowler");
}

std::optional<TeamMembership> AppStore::activeMembershipForPlayerOnTeam(const QString& playerId,
                                                                        const QString& teamId) const
{
    for (const auto& [id, membership] : m_memberships)
        if (membership.isActive && membership.playerId == playerId && membership.teamId == teamId)
            return membership;
    return std::nullopt;
}

void AppStore::refreshMembershipDerivedState()
{
    RecordMap<TeamMembership> kept;
    QHash<QString, QStringList> playerIdsByTeam;
    QHash<QString, QString> firstTeamByPlayer;
    for (const auto& [id, membership] : m_memberships) {
        const auto team = m_teams.find(membership.teamId);
        if (team == m_teams.end() || !m_players.contains(membership.playerId))
            continue;
        TeamMembership copy = membership;
        if (copy.leagueId != team->second.leagueId)
            copy.leagueId = team->second.leagueId;
        if (copy.isActive) {
            QStringList& ids = playerIdsByTeam[copy.teamId];
            if (!ids.contains(copy.playerId))
                ids.append(copy.playerId);
            if (!firstTeamByPlayer.contains(copy.playerId))
                firstTeamByPlayer.insert(copy.playerId, copy.teamId);
        }
        kept.insert({id, std::move(copy)});
    }
    m_memberships = std::move(kept);

    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        const auto team = firstTeamByPlayer.constFind(it->first);
        const std::optional<QString> teamId =
            team == firstTeamByPlayer.constEnd() ? std::nullopt : std::optional<QString>(team.value());
        if (it->second.teamId != teamId)
            it.value().teamId = teamId;
    }

    for (auto it = m_teams.begin(); it != m_teams.end(); ++it) {
        QStringList ids = playerIdsByTeam.value(it->first);
        std::stable_sort(ids.begin(), ids.end(),
                         [this](const QString& a, const QString& b) { return playerName(a) < playerName(b); });
        std::optional<QString> captain = it->second.captainId;
        if (captain) {
            const auto player = m_players.find(*captain);
            if (player == m_players.end() || !player->second.isActive || !ids.contains(*captain))
                captain.reset();
        }
        if (it->second.playerIds != ids || it->second.captainId != captain) {
            Team& team = it.value();
            team.playerIds = ids;
            team.captainId = captain;
        }
    }
}

} // namespace velmora
