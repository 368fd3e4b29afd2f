// Match lists, ownership, access and deletion.
#include "state/app_store_private.h"

#include <algorithm>

#include "data/files/exports.h"
#include "data/sync/match_write_access.h"
#include "models/record_support.h"
#include "state/device_names.h"
#include "state/match_ownership_rules.h"

namespace velmora {

namespace {

// Answers what this device may do with a match, and carries out claims, releases and deletions.
// Each permission question builds a fresh Viewer from the current settings, lanes and session
// host, and the match_ownership rules decide on it. The commands look up the match, apply those
// rules, change m_matches, and only then build and commit a record. Refused changes are collected
// per match and stay until takeMatchRefusals hands them out.
match_ownership::Viewer viewerFor(const AppStore& store, const LeagueMatch& match,
                                  const std::optional<QString>& sessionHostId)
{
    return match_ownership::Viewer{trimText(store.deviceAccess().deviceId), store.deviceAccess().mode, sessionHostId,
                                   store.canAccessLanePair(match.lanePair), store.isRemoteSyncConfigured()};
}

} // namespace

namespace {

// Newest first; equal dates keep the stored order.
void sortNewestFirst(QList<LeagueMatch>& list)
{
    // The comparison has to be strict: with >= two equal dates would each come before the other,
    // which the sort does not allow.
    std::stable_sort(list.begin(), list.end(),
                     [](const LeagueMatch& a, const LeagueMatch& b) { return a.date > b.date; });
}

} // namespace

// Returns copies of all matches, whatever lanes this device has; accessibleMatches is the filtered
// list.
QList<LeagueMatch> AppStore::matches() const
{
    QList<LeagueMatch> list;
    list.reserve(qsizetype(d->m_matches.size()));
    for (const auto& [id, match] : d->m_matches)
        list.append(match);
    sortNewestFirst(list);
    return list;
}

std::optional<LeagueMatch> AppStore::matchById(const QString& matchId) const
{
    const auto found = d->m_matches.find(matchId);
    if (found == d->m_matches.end())
        return std::nullopt;
    return found->second;
}

QList<LeagueMatch> AppStore::accessibleMatches() const
{
    // Only the matches of this device's lanes are copied.
    QList<LeagueMatch> list;
    for (const auto& [id, match] : d->m_matches)
        if (canAccessLanePair(match.lanePair))
            list.append(match);
    sortNewestFirst(list);
    return list;
}

// An unknown id gives false, as in the other checks by id below, so callers need not look the
// match up first.
bool AppStore::canAccessMatch(const QString& matchId) const
{
    const auto found = d->m_matches.find(matchId);
    return found != d->m_matches.end() && canAccessLanePair(found->second.lanePair);
}

bool AppStore::canEditMatch(const QString& matchId) const
{
    const auto found = d->m_matches.find(matchId);
    return found != d->m_matches.end()
           && match_ownership::canEdit(found->second,
                                       viewerFor(*this, found->second, d->normalizedSessionHostDeviceId()));
}

bool AppStore::canTakeOverMatch(const QString& matchId) const
{
    const auto found = d->m_matches.find(matchId);
    return found != d->m_matches.end()
           && match_ownership::canTakeOver(found->second,
                                           viewerFor(*this, found->second, d->normalizedSessionHostDeviceId()));
}

bool AppStore::canReleaseMatchOwnership(const QString& matchId) const
{
    const auto found = d->m_matches.find(matchId);
    return found != d->m_matches.end()
           && match_ownership::canRelease(found->second,
                                          viewerFor(*this, found->second, d->normalizedSessionHostDeviceId()));
}

// Takes the match itself, since deleteMatch has already found it.
bool AppStorePrivate::canDeleteMatch(const LeagueMatch& match) const
{
    return match_ownership::canDelete(match, viewerFor(*q, match, normalizedSessionHostDeviceId()));
}

std::optional<ClubDevice> AppStore::matchOwnerDevice(const LeagueMatch& match) const
{
    const std::optional<QString> owner = match_writes::ownerOf(match);
    if (!owner)
        return std::nullopt;
    const auto device = d->m_devices.find(*owner);
    // An owner id without a device record gives the same empty result as a match without an owner.
    if (device == d->m_devices.end())
        return std::nullopt;
    return device->second;
}

QString AppStore::matchOwnerLabel(const LeagueMatch& match) const
{
    return match_ownership::ownerLabel(matchOwnerDevice(match),
                                       viewerFor(*this, match, d->normalizedSessionHostDeviceId()));
}

void AppStorePrivate::noteMatchRefusal(const QString& matchId, const std::optional<LeagueMatch>& held,
                                       const QString& reason)
{
    const auto local = m_matches.find(matchId);
    // The local copy may be missing, in which case a null pointer is passed. When the rules return
    // no refusal, nothing is stored, no serial is used up and no signal is sent.
    std::optional<match_ownership::Refusal> refusal =
        match_ownership::refusalOf(local != m_matches.end() ? &local->second : nullptr, held,
                                   trimText(m_deviceAccess.deviceId), match_refusals::causeOf(reason));
    if (!refusal)
        return;
    // The name is filled in only if ownership was the cause, the held copy is known and its owner
    // has a device record.
    if (refusal->why == match_refusals::Cause::owner && held)
        if (const std::optional<ClubDevice> owner = q->matchOwnerDevice(*held))
            refusal->ownerName = device_names::shownName(*owner);
    // Balls refused again before the first ones were told add up.
    const auto untold = m_matchRefusals.constFind(matchId);
    // Only untold ball refusals with the same cause add up: 3 waiting and 2 new ones become 5.
    // With a different cause the new refusal replaces the waiting one.
    if (untold != m_matchRefusals.constEnd() && untold->what == match_ownership::Refusal::What::balls
        && refusal->what == match_ownership::Refusal::What::balls && untold->why == refusal->why)
        refusal->balls += untold->balls;
    refusal->matchId = matchId;
    refusal->serial = ++m_lastRefusalSerial;
    m_matchRefusals.insert(matchId, *refusal);
    // Kept apart from the refusal itself, because takeMatchRefusals empties only the other map and
    // the last serial must still be readable afterwards.
    m_matchRefusalSerials.insert(matchId, refusal->serial);
    // Sent last, so a slot that reads the refusal at once finds it complete.
    emit q->matchRefused();
}

// Only looks: the refusal stays waiting until takeMatchRefusals is called.
std::optional<match_ownership::Refusal> AppStore::matchRefusal(const QString& matchId) const
{
    const auto found = d->m_matchRefusals.constFind(matchId);
    if (found == d->m_matchRefusals.constEnd())
        return std::nullopt;
    return *found;
}

QList<match_ownership::Refusal> AppStore::takeMatchRefusals()
{
    // Taking the values and emptying the map are one step, so each refusal is handed out once.
    QList<match_ownership::Refusal> refusals = std::exchange(d->m_matchRefusals, {}).values();
    // The container is keyed by match id, so the serials restore the order of the refusals. A
    // summed-up refusal counts with its latest serial.
    std::sort(refusals.begin(), refusals.end(), [](const auto& a, const auto& b) { return a.serial < b.serial; });
    return refusals;
}

quint64 AppStore::lastMatchRefusalSerial(const QString& matchId) const
{
    // Gives 0 for a match without a recorded refusal.
    return d->m_matchRefusalSerials.value(matchId);
}

QCoro::Task<> AppStore::claimMatchOwnership(QString matchId)
{
    d->requireWritable();
    const auto found = d->m_matches.find(matchId);
    if (found == d->m_matches.end())
        co_return;
    // The rules tell a plain claim from a take-over. Both store the same owner fields and differ
    // only in the action of the record.
    const match_ownership::Claim claim =
        match_ownership::claimFor(found->second, viewerFor(*this, found->second, d->normalizedSessionHostDeviceId()));
    if (claim == match_ownership::Claim::refused)
        co_return;

    LeagueMatch claimed = found->second;
    claimed.ownerDeviceId = d->m_deviceAccess.deviceId;
    // The claim time changes together with the owner; both releasing paths clear the two fields
    // together as well.
    claimed.ownerClaimedAt = encodeDate(now());
    d->m_matches.insert_or_assign(matchId, std::move(claimed));

    Json payload = Json::object();
    payload["ownerDeviceId"] = d->m_deviceAccess.deviceId;
    SyncMutation mutation =
        d->buildMutation(claim == match_ownership::Claim::takeOver ? ChangeAction::takeOver : ChangeAction::claimOwner,
                         ChangeScope::match, matchId, payload);
    co_await d->commit(std::move(mutation));
}

QCoro::Task<> AppStore::releaseMatchOwnership(QString matchId)
{
    d->requireWritable();
    // This also covers an unknown id, so the at() below always finds its match.
    if (!canReleaseMatchOwnership(matchId))
        co_return;
    LeagueMatch released = d->m_matches.at(matchId);
    released.ownerDeviceId.reset();
    released.ownerClaimedAt.reset();
    d->m_matches.insert_or_assign(matchId, std::move(released));

    SyncMutation mutation = d->buildMutation(ChangeAction::releaseOwner, ChangeScope::match, matchId);
    co_await d->commit(std::move(mutation));
}

QCoro::Task<> AppStore::deleteMatch(QString matchId)
{
    d->requireWritable();
    const auto found = d->m_matches.find(matchId);
    if (found == d->m_matches.end() || !d->canDeleteMatch(found->second))
        co_return;
    // Copied before the erase, which makes found invalid.
    const std::optional<QString> leagueId = found->second.leagueId;
    d->m_matches.erase(matchId);
    // Gone for good: a later copy from a peer is compared with nothing.
    d->m_matchBaselines.erase(matchId);

    if (leagueId) {
        const auto league = d->m_leagues.find(*leagueId);
        if (league != d->m_leagues.end()) {
            League updated = league->second;
            updated.gameIds.removeAll(matchId);
            d->m_leagues.insert_or_assign(*leagueId, std::move(updated));
            // Runs after the league has dropped the match id, so the matchups are refreshed
            // against the shortened list.
            d->refreshScheduledMatchupsForLeague(leagueId);
        }
    }

    // Built after the erase: for a removal whose match is no longer in the map, buildMutation can
    // mark the body as deleted instead of attaching the match.
    SyncMutation mutation = d->buildMutation(ChangeAction::deleteEntity, ChangeScope::match, matchId);
    co_await d->commit(std::move(mutation));
}

QCoro::Task<QString> AppStore::printMatchPdf(QString matchId)
{
    const auto found = d->m_matches.find(matchId);
    // A match on lanes this device may not access gets the same answer as an unknown id.
    if (found == d->m_matches.end() || !canAccessLanePair(found->second.lanePair))
        co_return QStringLiteral("Match not found.");
    // Copies the match, so printing does not depend on the map entry, which may change or go
    // during the wait.
    const LeagueMatch match = found->second;
    BowlerNames names;
    for (const auto& [id, player] : d->m_players)
        names.insert(id, player.name());
    co_return co_await printScorecardPdf(d->m_options.exports, matchLeagueName(match), match, names,
                                         matchTeamName(match, match.team1Id), matchTeamName(match, match.team2Id),
                                         now());
}

} // namespace velmora
