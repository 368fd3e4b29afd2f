// Match lists, ownership, access and deletion.
#include "state/app_store.h"

#include <algorithm>


#include "models/record_support.h"
#include "data/files/exports.h"
#include "state/match_ownership_rules.h"

namespace velmora {

namespace {

match_ownership::Viewer viewerFor(const AppStore& store, const LeagueMatch& match,
                                  const std::optional<QString>& sessionHostId)
{
    return match_ownership::Viewer{trimText(store.deviceAccess().deviceId), store.deviceAccess().mode,
                                   sessionHostId, store.canAccessLanePair(match.lanePair)};
}

} // namespace

namespace {

// Newest first; equal dates keep the stored order.
void sortNewestFirst(QList<LeagueMatch>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const LeagueMatch& a, const LeagueMatch& b) { return a.date > b.date; });
}

} // namespace

QList<LeagueMatch> AppStore::matches() const
{
    QList<LeagueMatch> list;
    list.reserve(qsizetype(m_matches.size()));
    for (const auto& [id, match] : m_matches)
        list.append(match);
    sortNewestFirst(list);
    return list;
}

std::optional<LeagueMatch> AppStore::matchById(const QString& matchId) const
{
    const auto found = m_matches.find(matchId);
    if (found == m_matches.end())
        return std::nullopt;
    return found->second;
}

QList<LeagueMatch> AppStore::accessibleMatches() const
{
    // Only the matches of this device's lanes are copied.
    QList<LeagueMatch> list;
    for (const auto& [id, match] : m_matches)
        if (canAccessLanePair(match.lanePair))
            list.append(match);
    sortNewestFirst(list);
    return list;
}

bool AppStore::canAccessMatch(const QString& matchId) const
{
    const auto found = m_matches.find(matchId);
    return found != m_matches.end() && canAccessLanePair(found->second.lanePair);
}

bool AppStore::canEditMatch(const QString& matchId) const
{
    const auto found = m_matches.find(matchId);
    return found != m_matches.end() &&
           match_ownership::canEdit(found->second, viewerFor(*this, found->second, normalizedSessionHostDeviceId()));
}

bool AppStore::canTakeOverMatch(const QString& matchId) const
{
    const auto found = m_matches.find(matchId);
    return found != m_matches.end() &&
           match_ownership::canTakeOver(found->second,
                                        viewerFor(*this, found->second, normalizedSessionHostDeviceId()));
}

bool AppStore::canReleaseMatchOwnership(const QString& matchId) const
{
    const auto found = m_matches.find(matchId);
    return found != m_matches.end() &&
           match_ownership::canRelease(found->second,
                                       viewerFor(*this, found->second, normalizedSessionHostDeviceId()));
}

bool AppStore::canDeleteMatch(const LeagueMatch& match) const
{
    return match_ownership::canDelete(match, viewerFor(*this, match, normalizedSessionHostDeviceId()));
}

std::optional<ClubDevice> AppStore::matchOwnerDevice(const LeagueMatch& match) const
{
    const std::optional<QString> owner = match_ownership::ownerOf(match);
    if (!owner)
        return std::nullopt;
    const auto device = m_devices.find(*owner);
    if (device == m_devices.end())
        return std::nullopt;
    return device->second;
}

QString AppStore::matchOwnerLabel(const LeagueMatch& match) const
{
    return match_ownership::ownerLabel(matchOwnerDevice(match),
                                       viewerFor(*this, match, normalizedSessionHostDeviceId()));
}

QCoro::Task<> AppStore::claimMatchOwnership(QString matchId)
{
    requireWritable();
    const auto found = m_matches.find(matchId);
    if (found == m_matches.end())
        co_return;
    const match_ownership::Claim claim =
        match_ownership::claimFor(found->second, viewerFor(*this, found->second, normalizedSessionHostDeviceId()));
    if (claim == match_ownership::Claim::refused)
        co_return;

    LeagueMatch claimed = found->second;
    claimed.ownerDeviceId = m_deviceAccess.deviceId;
    claimed.ownerClaimedAt = encodeDate(now());
    m_matches.insert_or_assign(matchId, std::move(claimed));

    Json payload = Json::object();
    payload["ownerDeviceId"] = m_deviceAccess.deviceId;
    SyncMutation mutation =
        buildMutation(claim == match_ownership::Claim::takeOver ? ChangeAction::takeOver : ChangeAction::claimOwner,
                      ChangeScope::match, matchId, payload);
    co_await commit(std::move(mutation));
}

QCoro::Task<> AppStore::releaseMatchOwnership(QString matchId)
{
    requireWritable();
    if (!canReleaseMatchOwnership(matchId))
        co_return;
    LeagueMatch released = m_matches.at(matchId);
    released.ownerDeviceId.reset();
    released.ownerClaimedAt.reset();
    m_matches.insert_or_assign(matchId, std::move(released));

    SyncMutation mutation = buildMutation(ChangeAction::releaseOwner, ChangeScope::match, matchId);
    co_await commit(std::move(mutation));
}

QCoro::Task<> AppStore::deleteMatch(QString matchId)
{
    requireWritable();
    const auto found = m_matches.find(matchId);
    if (found == m_matches.end() || !canDeleteMatch(found->second))
        co_return;
    const std::optional<QString> leagueId = found->second.leagueId;
    m_matches.erase(matchId);
    // Gone for good: a later copy from a peer is compared with nothing.
    m_matchBaselines.erase(matchId);

    if (leagueId) {
        const auto league = m_leagues.find(*leagueId);
        if (league != m_leagues.end()) {
            League updated = league->second;
            updated.gameIds.removeAll(matchId);
            m_leagues.insert_or_assign(*leagueId, std::move(updated));
            refreshScheduledMatchupsForLeague(leagueId);
        }
    }

    SyncMutation mutation = buildMutation(ChangeAction::deleteEntity, ChangeScope::match, matchId);
    co_await commit(std::move(mutation));
}

QCoro::Task<QString> AppStore::printMatchPdf(QString matchId)
{
    const auto found = m_matches.find(matchId);
    if (found == m_matches.end() || !canAccessLanePair(found->second.lanePair))
        co_return QStringLiteral("Match not found.");
    const LeagueMatch match = found->second;
    BowlerNames names;
    for (const auto& [id, player] : m_players)
        names.insert(id, player.name());
    co_return co_await printScorecardPdf(m_options.exports, matchLeagueName(match), match, names,
                                         matchTeamName(match, match.team1Id), matchTeamName(match, match.team2Id));
}

} // namespace velmora
