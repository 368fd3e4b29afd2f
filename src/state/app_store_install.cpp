// Snapshot assembly, application, installation and normalisation.
#include "state/app_store_private.h"

#include <QScopeGuard>

#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/sync/lane_access.h"
#include "models/record_support.h"
#include "state/save_watch.h"
#include "state/store_errors.h"
#include "state/store_normalization.h"

namespace velmora {

// Counterpart of applySnapshot. A persistent field has to appear in both: left out here it is not
// saved, left out there it is not loaded, and putBackReplaced could not restore it.
AppSnapshot AppStorePrivate::buildSnapshot() const
{
    AppSnapshot snapshot;
    snapshot.schemaVersion = AppSnapshot::currentSchemaVersion;
    snapshot.nextGeneratedId = m_nextGeneratedId;
    snapshot.nextPlayerSequence = m_nextPlayerSequence;
    snapshot.hasCompletedWelcome = m_hasCompletedWelcome;
    snapshot.applicationSettings = m_settings;
    snapshot.clubBrandingSettings = m_branding;
    snapshot.deviceAccess = m_deviceAccess;
    snapshot.devices = m_devices;
    snapshot.session = m_session;
    snapshot.club = m_club;
    snapshot.leagues = m_leagues;
    snapshot.teams = m_teams;
    snapshot.players = m_players;
    snapshot.memberships = m_memberships;
    snapshot.matchups = m_matchups;
    snapshot.matches = m_matches;
    snapshot.tvAdSettings = m_tvAdSettings;
    return snapshot;
}

// Replaces the members only; it does not normalise, save or notify, which is left to the caller.
// The schema version is written by buildSnapshot but has no member to go back to.
void AppStorePrivate::applySnapshot(const AppSnapshot& snapshot)
{
    m_nextGeneratedId = snapshot.nextGeneratedId;
    m_nextPlayerSequence = snapshot.nextPlayerSequence;
    m_hasCompletedWelcome = snapshot.hasCompletedWelcome;
    m_settings = snapshot.applicationSettings;
    m_branding = snapshot.clubBrandingSettings;
    m_tvAdSettings = snapshot.tvAdSettings;
    m_deviceAccess = snapshot.deviceAccess;
    m_session = snapshot.session;
    m_club = snapshot.club;
    m_devices = snapshot.devices;
    m_leagues = snapshot.leagues;
    m_teams = snapshot.teams;
    m_players = snapshot.players;
    m_memberships = snapshot.memberships;
    m_matchups = snapshot.matchups;
    // Every loaded match starts as its own baseline for part comparisons.
    m_matches = snapshot.matches;
    m_matchBaselines = snapshot.matches;
}

// Replaces the whole state: re-own a foreign backup, apply, normalise, write, then show it and
// tell the network. A failed write restores the old state and throws. An error after the write,
// such as a failed transport restart, also reaches the caller, but the new state is then already
// in place and saved.
QCoro::Task<> AppStorePrivate::installSnapshot(AppSnapshot snapshot, bool isBackupRestore)
{
    // These values are read before applySnapshot overwrites them; the end of the method compares
    // them with the new ones to decide whether the transport must restart.
    const QString previousClubId = activeTransportClubId();
    const DeviceMode previousMode = m_deviceAccess.mode;
    const std::optional<QString> previousHost = m_deviceAccess.lanHostAddress;
    const int previousSyncPort = m_settings.syncPort;
    const QString currentDeviceId = trimText(m_deviceAccess.deviceId);

    if (isBackupRestore && normalization::isForeignBackup(snapshot, currentDeviceId)) {
        snapshot = normalization::reownForeignBackup(std::move(snapshot), currentDeviceId);
        // Without this device's record the normalisation below would take the
        // host role and the matches it was just given away again.
        const auto own = m_devices.find(currentDeviceId);
        if (own != m_devices.end() && !snapshot.devices.contains(currentDeviceId))
            snapshot.devices.insert({currentDeviceId, own->second});
    }
    // A club with a name counts as welcomed, even if the snapshot says otherwise.
    snapshot.hasCompletedWelcome = snapshot.hasCompletedWelcome || !trimText(snapshot.club.name).isEmpty();

    // Must be taken before applySnapshot, since putBackReplaced has nothing else to restore from.
    ReplacedState replaced = replacedState();
    m_installingSnapshot = true;
    const StoreAlive alive(q);
    // Clears the flag on each way out, exceptions included. The alive test is needed because the
    // store may be destroyed while the coroutine waits.
    auto endInstall = qScopeGuard([this, alive] {
        if (alive)
            m_installingSnapshot = false;
    });

    applySnapshot(snapshot);
    // The user chose this state: the store is writable again.
    m_loadFailure.reset();
    // As at start-up, this device's record comes before the normalisation,
    // which forgets owners and hosts that name no device.
    m_currentActivity = bootstrapDeviceActivity();
    ensureCurrentDeviceIdentity();
    upsertCurrentDeviceRecord(true);
    normalizeData();
    // The record is built a second time because normalisation may have changed the session and the
    // access settings that the first one was based on. Clearing the active match first keeps a
    // match of the replaced club out of it.
    m_currentActivity = bootstrapDeviceActivity();
    m_activeMatchId.reset();
    m_lastDeviceRecordAt.reset();
    ensureCurrentDeviceIdentity();
    upsertCurrentDeviceRecord(true);
    m_kioskUnlocked = false;

    // Changes of the state being replaced are never sent. The screens show
    // the new club once it is written: one that cannot be is put back.
    m_unsentMutations.clear();
    // An empty list, so writeInstalledState clears the outbox and puts nothing back into it.
    QList<SyncMutation> nothingKept;
    const InstallWrites written = co_await writeInstalledState(std::move(nothingKept));
    if (!alive)
        co_return;
    // putBackReplaced ends by throwing, so the code below runs only for a state that was written.
    if (written.failure)
        co_await putBackReplaced(std::move(replaced), written.failure);
    ++m_installedSnapshotSaves;
    notifyListeners();
    prepareBoards();
    co_await restartTvDisplayServer();
    if (!alive)
        co_return;

    // Mode, host address, sync port and club id must all be unchanged for the running transport to
    // stay. A backup of the same club with another sync port forces a restart.
    const bool sameNetwork = m_deviceAccess.mode == previousMode && m_deviceAccess.lanHostAddress == previousHost
                             && m_settings.syncPort == previousSyncPort && activeTransportClubId() == previousClubId;
    if (!sameNetwork) {
        ClubTransportBinding& binding = buildTransportBinding();
        try {
            co_await m_clubTransport->restart(binding);
            if (!alive)
                co_return;
            noteClubTransportStart(nullptr);
        } catch (...) {
            if (!alive)
                throw;
            // The outcome is recorded and the error passed on, so the two publishing steps below
            // are skipped when the restart fails.
            noteClubTransportStart(std::current_exception());
            throw;
        }
    }
    co_await publishLaneDisplayStates();
    if (!alive)
        co_return;
    // Built from the members at this point and not from the parameter, so it includes
    // normalisation and whatever changed during the waits above.
    AppSnapshot owned = buildSnapshot();
    co_await m_clubTransport->republishOwnedState(std::move(owned));
}

// Holds what a snapshot does not: match baselines, activity, active match, record time, kiosk
// lock, load failure and unsent mutations. These would be lost if only the snapshot were put back.
AppStorePrivate::ReplacedState AppStorePrivate::replacedState() const
{
    return ReplacedState{buildSnapshot(),      m_matchBaselines, m_currentActivity, m_activeMatchId,
                         m_lastDeviceRecordAt, m_kioskUnlocked,  m_loadFailure,     m_unsentMutations};
}

// Empties the outbox, puts back the mutations to keep, then saves. An error is returned in the
// result, not thrown, so the caller can await putBackReplaced, which a catch handler could not do.
QCoro::Task<AppStorePrivate::InstallWrites> AppStorePrivate::writeInstalledState(QList<SyncMutation> kept)
{
    const StoreAlive alive(q);
    // A QPointer, since the watch may be destroyed during the waits; it then reads as null and the
    // release below is skipped.
    QPointer<SaveWatch> watch = SaveWatch::of(*q);
    if (watch)
        watch->holdFailures(true);
    std::exception_ptr failure;
    try {
        co_await m_syncService->clearQueue();
        if (alive && !kept.isEmpty())
            if (const auto outbox = std::dynamic_pointer_cast<ChangeOutbox>(m_syncService))
                co_await outbox->keep(kept);
        if (alive)
            co_await saveSnapshot();
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success and failure alike, because the handler above swallows the exception.
    // Without it the failures would stay held.
    if (watch)
        watch->holdFailures(false);
    InstallWrites written{failure};
    co_return written;
}

QCoro::Task<> AppStorePrivate::putBackReplaced(ReplacedState replaced, std::exception_ptr cause)
{
    // Comes first because applySnapshot resets the baselines to the loaded matches; the saved
    // baselines have to be written over that.
    applySnapshot(replaced.snapshot);
    m_matchBaselines = std::move(replaced.matchBaselines);
    m_currentActivity = replaced.activity;
    m_activeMatchId = std::move(replaced.activeMatchId);
    m_lastDeviceRecordAt = std::move(replaced.lastDeviceRecordAt);
    m_kioskUnlocked = replaced.kioskUnlocked;
    m_loadFailure = std::move(replaced.loadFailure);
    m_unsentMutations = std::move(replaced.unsentMutations);
    notifyListeners();
    prepareBoards();
    // The outbox may have been emptied before the save failed.
    const std::shared_ptr<ChangeOutbox> outbox = std::dynamic_pointer_cast<ChangeOutbox>(m_syncService);
    if (outbox && !m_unsentMutations.isEmpty()) {
        // C++ allows no co_await inside a handler, so the handler only keeps the text and the
        // logging follows after it. A failure here is logged and does not hide the cause thrown
        // below.
        std::optional<QString> kept;
        try {
            co_await outbox->keep(m_unsentMutations);
        } catch (...) {
            kept = currentErrorText();
        }
        if (kept)
            logFailure(QStringLiteral("installSnapshot outbox"), *kept, QStringLiteral("AppStore.installSnapshot"));
    }
    // Thrown whether or not the outbox could be refilled: the old state is back, but the
    // installation the caller asked for did not happen.
    throw ReplacementNotSaved(cause);
}

std::optional<QString> AppStorePrivate::normalizedSessionHostDeviceId() const
{
    return normalization::trimmedId(m_session.hostDeviceId);
}

// The order matters. Memberships are repaired before the state derived from them is refreshed, and
// the lane scope comes last because it reads the normalised club and access settings.
void AppStorePrivate::normalizeData()
{
    m_club = normalization::normalizeClub(m_club, m_settings);
    m_deviceAccess = normalization::normalizeAccessSettings(m_deviceAccess, m_settings);

    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        m_players.insert_or_assign(it->first, normalization::normalizePlayer(it->second));
        const qint64 sequence = normalization::playerSequenceFromId(it->first);
        // Keeps the counter above each sequence found in a bowler id. With the counter at 5, an id
        // with sequence 12 raises it to 13, and a later id with sequence 7 leaves it there.
        if (sequence >= m_nextPlayerSequence)
            m_nextPlayerSequence = sequence + 1;
    }

    normalizeMembershipsFromLegacyFields();
    refreshMembershipDerivedState();
    m_session = normalization::normalizeSession(m_session, m_devices);

    // One pass over teams and matches, then each league takes its share.
    QHash<QString, QList<Team>> teamsByLeague;
    for (const auto& [id, team] : m_teams)
        teamsByLeague[team.leagueId].append(team);
    // Matches without a league are left out, and a league with no entry gets an empty list from
    // value().
    QHash<QString, QStringList> gameIdsByLeague;
    for (const auto& [id, match] : m_matches)
        if (match.leagueId)
            gameIdsByLeague[*match.leagueId].append(id);
    for (auto it = m_leagues.begin(); it != m_leagues.end(); ++it) {
        const QString& leagueId = it->second.id;
        m_leagues.insert_or_assign(it->first, normalization::normalizeLeague(it->second, teamsByLeague.value(leagueId),
                                                                             gameIdsByLeague.value(leagueId)));
    }

    for (auto it = m_matches.begin(); it != m_matches.end(); ++it) {
        LeagueMatch normalized = normalization::normalizeMatch(it->second, m_devices, m_teams);
        // Writes only matches that really differ. The lane display cache looks at records written
        // since its last look, so rewriting thousands of unchanged ones could cost it that
        // advantage.
        if (!(normalized == it->second))
            m_matches.insert_or_assign(it->first, std::move(normalized));
    }

    rebuildScheduledMatchups();
    m_deviceAccess = lanes::normalizeLaneScope(m_club, m_deviceAccess);
}

// Drops memberships whose team or bowler is gone, then creates those that only the older fields, a
// bowler's teamId or a team's playerIds, still express. Running it again adds nothing for a pair
// that already has an active membership.
void AppStorePrivate::normalizeMembershipsFromLegacyFields()
{
    RecordMap<TeamMembership> kept;
    for (const auto& [id, membership] : m_memberships) {
        const auto team = m_teams.find(membership.teamId);
        if (team == m_teams.end() || !m_players.contains(membership.playerId))
            continue;
        TeamMembership copy = membership;
        // The team decides the league, so a membership left with another league id is brought into
        // line.
        copy.leagueId = team->second.leagueId;
        kept.insert({id, std::move(copy)});
    }
    m_memberships.replaceAll(std::move(kept));

    // Pairs "bowler|team" in insertion order, without repeats.
    QStringList pairs;
    QSet<QString> seen;
    const auto addPair = [&](const QString& playerId, const QString& teamId) {
        const QString pair = playerId + QLatin1Char('|') + teamId;
        if (!seen.contains(pair)) {
            seen.insert(pair);
            pairs.append(pair);
        }
    };
    for (const auto& [id, player] : m_players)
        if (player.teamId && m_teams.contains(*player.teamId))
            addPair(id, *player.teamId);
    for (const auto& [teamId, team] : m_teams) {
        for (const QString& playerId : team.playerIds) {
            const auto player = m_players.find(playerId);
            if (player == m_players.end())
                continue;
            // A bowler's own teamId outranks team lists. If p1 has teamId t1 but t2 also lists p1,
            // only "p1|t1" is added; a bowler without a teamId is taken from each list that names
            // them.
            if (!player->second.teamId || *player->second.teamId == teamId)
                addPair(playerId, teamId);
        }
    }

    for (const QString& pair : pairs) {
        const QStringList parts = pair.split(QLatin1Char('|'));
        // A pair must split into exactly a bowler id and a team id; anything else is passed over.
        if (parts.size() != 2)
            continue;
        const QString& playerId = parts[0];
        const QString& teamId = parts[1];
        const auto team = m_teams.find(teamId);
        if (team == m_teams.end() || q->activeMembershipForPlayerOnTeam(playerId, teamId))
            continue;
        TeamMembership membership;
        membership.id = createId(QStringLiteral("membership"));
        membership.playerId = playerId;
        membership.teamId = teamId;
        membership.leagueId = team->second.leagueId;
        membership.isActive = true;
        membership.createdAt = encodeDate(now());
        m_memberships.insert_or_assign(membership.id, membership);
    }
}

} // namespace velmora
