// The commit every command ends in, best-effort steps, and record ids.
#include "state/app_store_private.h"

#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

#include "data/async/start_detached.h"
#include "data/platform/crash_reporting.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/change_outbox.h"
#include "state/app_store_lane_states.h"
#include "state/store_errors.h"

namespace velmora {

namespace {

// Change records kept for peers while the transport fails. Beyond this the
// oldest go: a reconnect republishes the owned state anyway.
constexpr qsizetype kMaxUnsentMutations = 1000;
// Tries of one record before it is set aside so the later ones can go.
constexpr qint64 kMaxMutationTries = 5;

// Adds to `changes` the records of `current` that are new or differ from
// `saved` and the ids of `saved` that are gone, then makes `saved` current.
// An unchanged record still shares its data with its saved copy, so its
// comparison answers at once; the usual save, records replaced in place,
// walks both maps in step without a lookup.
template<typename Record>
void collectAllChanges(const RecordMap<Record>& current, RecordMap<Record>& saved, SnapshotChanges& changes)
{
    auto now = current.begin();
    auto was = saved.begin();
    for (; now != current.end() && was != saved.end() && now->first == was->first; ++now, ++was) {
        if (!(now->second == was->second)) {
            changes.upsert(now->second);
            was.value() = now->second;
        }
    }
    if (now == current.end() && was == saved.end())
        return;
    // Records were added, removed or moved.
    for (; now != current.end(); ++now) {
        const auto found = saved.find(now->first);
        if (found == saved.end() || !(found->second == now->second))
            changes.upsert(now->second);
    }
    for (; was != saved.end(); ++was)
        if (!current.contains(was->first))
            changes.remove<Record>(was->first);
    saved = current;
}

// Adds to `changes` the records of `saved` and `current` that differ, and
// makes `saved` current. Without its whole map written, only the ids written
// since the last save are looked at.
template<typename Record>
void collectChanges(TrackedRecords<Record>& current, RecordMap<Record>& saved, SnapshotChanges& changes)
{
    const auto forget = qScopeGuard([&] { current.forgetWrites(); });
    if (current.allWritten()) {
        collectAllChanges(current.all(), saved, changes);
        return;
    }
    for (const QString& id : current.writtenIds()) {
        const auto now = current.find(id);
        const auto was = saved.find(id);
        if (now == current.end()) {
            if (was != saved.end()) {
                changes.remove<Record>(id);
                saved.erase(was);
            }
        } else if (was == saved.end() || !(was->second == now->second)) {
            changes.upsert(now->second);
            saved.insert_or_assign(id, now->second);
        }
    }
#ifndef NDEBUG
    // A write that bypassed the tracking would be lost on disk: debug
    // builds, and so every test, look for one.
    SnapshotChanges missed;
    RecordMap<Record> copy = saved;
    collectAllChanges(current.all(), copy, missed);
    if (!missed.isEmpty())
        qFatal("A store record changed without its id being marked written");
#endif
}

// Adds to `changes` the records of `current` among `ids`, written again as a
// save writes them; one gone from `current` was removed by collectChanges.
template<typename Record>
void rewriteStale(const TrackedRecords<Record>& current, const QSet<QString>& ids, SnapshotChanges& changes)
{
    for (const QString& id : ids)
        if (const auto now = current.find(id); now != current.end())
            changes.upsert(now->second);
}

// Runs a write of the outbox; its failure as text.
QCoro::Task<std::optional<QString>> outboxWrite(QCoro::Task<> step)
{
    std::optional<QString> failure;
    try {
        co_await std::move(step);
    } catch (...) {
        failure = currentErrorText();
    }
    co_return failure;
}

// Puts the records the outbox does not hold yet into it, so a restart still
// sends them; a failure is logged and they wait in memory.
QCoro::Task<> keepInOutbox(QList<SyncMutation> records, std::shared_ptr<ChangeOutbox> outbox, QString label)
{
    QList<SyncMutation> unkept;
    for (const SyncMutation& record : std::as_const(records))
        if (!outbox->holds(record.id))
            unkept.append(record);
    if (unkept.isEmpty())
        co_return;
    QCoro::Task<> keepLeft = outbox->keep(std::move(unkept));
    const std::optional<QString> failure = co_await outboxWrite(std::move(keepLeft));
    if (failure)
        AppStorePrivate::logFailure(label + QStringLiteral(" outbox"), *failure, QStringLiteral("AppStore.") + label);
}

} // namespace

struct AppStorePrivate::SavedState {
    AppSnapshot root; // without its entity lists
    RecordMap<ClubDevice> devices;
    RecordMap<League> leagues;
    RecordMap<Team> teams;
    RecordMap<Player> players;
    RecordMap<TeamMembership> memberships;
    RecordMap<LeagueMatchup> matchups;
    RecordMap<LeagueMatch> matches;
    // The root row is not stored as a save writes it.
    bool rootStale = false;

    static std::shared_ptr<SavedState> of(const AppSnapshot& snapshot)
    {
        auto saved = std::make_shared<SavedState>();
        saved->root = snapshotRootPart(snapshot);
        saved->devices = snapshot.devices;
        saved->leagues = snapshot.leagues;
        saved->teams = snapshot.teams;
        saved->players = snapshot.players;
        saved->memberships = snapshot.memberships;
        saved->matchups = snapshot.matchups;
        saved->matches = snapshot.matches;
        return saved;
    }

    // Records stored in another form than a save writes them, by kind.
    QHash<QString, QSet<QString>> staleRecords;

    // Records stored in another form than a save writes them count as
    // unsaved: the next save writes them even when they did not change. They
    // stay in the saved state, so one the store drops before that save (an
    // orphan the start-up removes) has its row removed.
    void forget(const StaleRows& stale)
    {
        for (auto it = stale.records.constBegin(); it != stale.records.constEnd(); ++it)
            staleRecords[it.key()].unite(it.value());
        rootStale = rootStale || stale.root;
    }

    // What the store changed since this state, which becomes the store's.
    SnapshotChanges changesSince(AppStorePrivate& store)
    {
        SnapshotChanges changes;
        collectChanges(store.m_devices, devices, changes);
        collectChanges(store.m_leagues, leagues, changes);
        collectChanges(store.m_teams, teams, changes);
        collectChanges(store.m_players, players, changes);
        collectChanges(store.m_memberships, memberships, changes);
        collectChanges(store.m_matchups, matchups, changes);
        collectChanges(store.m_matches, matches, changes);
        if (!staleRecords.isEmpty()) {
            const auto& kinds = snapshotEntityKinds();
            rewriteStale(store.m_devices, staleRecords.value(kinds[0]), changes);
            rewriteStale(store.m_leagues, staleRecords.value(kinds[1]), changes);
            rewriteStale(store.m_teams, staleRecords.value(kinds[2]), changes);
            rewriteStale(store.m_players, staleRecords.value(kinds[3]), changes);
            rewriteStale(store.m_memberships, staleRecords.value(kinds[4]), changes);
            rewriteStale(store.m_matchups, staleRecords.value(kinds[5]), changes);
            rewriteStale(store.m_matches, staleRecords.value(kinds[6]), changes);
            staleRecords.clear();
        }
        AppSnapshot rootNow = rootOf(store);
        if (rootStale || !(rootNow == root)) {
            changes.setRoot(rootNow);
            root = std::move(rootNow);
            rootStale = false;
        }
        return changes;
    }

    // After a whole save nothing written so far is unsaved.
    static void forgetWrites(AppStorePrivate& store)
    {
        store.m_devices.forgetWrites();
        store.m_leagues.forgetWrites();
        store.m_teams.forgetWrites();
        store.m_players.forgetWrites();
        store.m_memberships.forgetWrites();
        store.m_matchups.forgetWrites();
        store.m_matches.forgetWrites();
    }

    // buildSnapshot() without copying the entity lists: they are lent to a
    // local meanwhile, so whatever else the snapshot holds is compared.
    static AppSnapshot rootOf(AppStorePrivate& store)
    {
        AppSnapshot lists;
        auto lend = [&] {
            store.m_devices.lend(lists.devices);
            store.m_leagues.lend(lists.leagues);
            store.m_teams.lend(lists.teams);
            store.m_players.lend(lists.players);
            store.m_memberships.lend(lists.memberships);
            store.m_matchups.lend(lists.matchups);
            store.m_matches.lend(lists.matches);
        };
        lend();
        const auto giveBack = qScopeGuard(lend);
        return store.buildSnapshot();
    }
};

void AppStorePrivate::takeLoadedAsSaved(const AppSnapshot& loaded, const StaleRows& stale)
{
    std::shared_ptr<SavedState> saved = SavedState::of(loaded);
    saved->forget(stale);
    m_savedState = std::move(saved);
}

QCoro::Task<> AppStorePrivate::commit(std::optional<SyncMutation> mutation)
{
    QList<SyncMutation> records;
    if (mutation)
        records.append(std::move(*mutation));
    return commitRecords(std::move(records));
}

QCoro::Task<> AppStorePrivate::commitRecords(QList<SyncMutation> records)
{
    requireWritable();
    notifyListeners();
    const StoreAlive alive(q);
    // A failed save fails the command; nothing of it is published then.
    // The records are kept with the save: a crash before they reach the
    // peers still sends them after the restart, in their order.
    // Only after the records before them, though: kept out of order, a
    // restart would send them first. (Records that wait unkept, as after a
    // failed outbox write, are kept in order by the publishing below.)
    const auto outbox = std::dynamic_pointer_cast<ChangeOutbox>(m_syncService);
    const bool earlierKept = !outbox
                             || std::all_of(m_unsentMutations.cbegin(), m_unsentMutations.cend(),
                                            [&](const SyncMutation& earlier) { return outbox->holds(earlier.id); });
    if (!records.isEmpty() && earlierKept) {
        const bool kept = co_await saveSnapshotKeeping(records);
        if (!alive)
            co_return;
        if (kept && outbox)
            for (const SyncMutation& record : std::as_const(records))
                outbox->noteKept(record.id);
    } else {
        co_await saveSnapshot();
    }
    if (!alive)
        co_return;
    if (records.isEmpty())
        noteSetupChange(nullptr);
    for (const SyncMutation& record : std::as_const(records))
        noteSetupChange(&record);

    const auto own = m_devices.find(m_deviceAccess.deviceId);
    if (own != m_devices.end()) {
        std::function<QCoro::Task<>()> publishDevice = [transport = m_clubTransport, device = own->second]() {
            return transport->publishDevice(device);
        };
        co_await runBestEffort(QStringLiteral("_commit publishDevice"), std::move(publishDevice));
        if (!alive)
            co_return;
    }
    m_unsentMutations.append(std::move(records));
    while (m_unsentMutations.size() > kMaxUnsentMutations) {
        const SyncMutation dropped = m_unsentMutations.takeFirst();
        qWarning().noquote() << QStringLiteral("AppStore._commit publishMutation set aside change %1 (%2 %3): "
                                               "too many changes wait")
                                    .arg(dropped.id, dropped.scope, dropped.action);
        if (const auto outbox = std::dynamic_pointer_cast<ChangeOutbox>(m_syncService);
            outbox && outbox->holds(dropped.id))
            startDetached(outbox, outbox->forget(dropped.id), QStringLiteral("_commit publishMutation outbox"));
    }
    if (!m_unsentMutations.isEmpty())
        co_await publishPendingMutations(QStringLiteral("_commit publishMutation"));
    if (!alive)
        co_return;
    std::function<QCoro::Task<>()> publishLanes = [this]() { return publishLaneDisplayStates(); };
    co_await runBestEffort(QStringLiteral("_commit publishLaneDisplayStates"), std::move(publishLanes));
}

QCoro::Task<> AppStorePrivate::publishPendingMutations(QString label)
{
    // One sender at a time keeps the records in order; a record added while
    // it runs is sent by the running loop.
    if (m_publishingMutations)
        co_return;
    // A store closed while a send or an outbox write is under way (a role
    // switch, a test's next store) is gone when they come back.
    const StoreAlive alive(q);
    m_publishingMutations = true;
    const auto done = qScopeGuard([this, alive] {
        if (alive)
            m_publishingMutations = false;
    });
    // Without an outbox that keeps records (tests' fakes) they wait in memory.
    const std::shared_ptr<ChangeOutbox> outbox = std::dynamic_pointer_cast<ChangeOutbox>(m_syncService);
    // Outbox writes are best effort: the record stays queued in memory.
    const QString outboxLabel = label + QStringLiteral(" outbox");
    std::optional<QString> outboxFailure;
    while (!m_unsentMutations.isEmpty() && !m_disposed) {
        // Without a link they would be lost on the way: they wait for it,
        // in order, and no try is counted.
        if (!m_clubTransport->canSendChanges()) {
            if (outbox)
                co_await keepInOutbox(m_unsentMutations, outbox, label);
            break;
        }
        // One copy for the transport: a match's change holds the whole match.
        const QString nextId = m_unsentMutations.first().id;
        std::optional<QString> error;
        try {
            co_await m_clubTransport->publishMutation(m_unsentMutations.first());
        } catch (...) {
            error = currentErrorText();
        }
        if (!alive)
            co_return;
        if (m_unsentMutations.isEmpty() || m_unsentMutations.first().id != nextId)
            continue; // the queue was emptied meanwhile (a new state)
        if (!error || m_unsentMutations.first().attemptCount + 1 >= kMaxMutationTries) {
            SyncMutation gone = m_unsentMutations.takeFirst();
            if (error) {
                // Refused every time: it would hold back every later change.
                logFailure(label, *error, QStringLiteral("AppStore.") + label);
                qWarning().noquote() << QStringLiteral("AppStore.%1 set aside change %2 (%3 %4) after %5 failed tries")
                                            .arg(label, gone.id, gone.scope, gone.action)
                                            .arg(gone.attemptCount + 1);
            }
            if (outbox && outbox->holds(nextId)) {
                QCoro::Task<> forgetIt = outbox->forget(nextId);
                outboxFailure = co_await outboxWrite(std::move(forgetIt));
                if (!alive)
                    co_return;
                if (outboxFailure)
                    logFailure(outboxLabel, *outboxFailure, QStringLiteral("AppStore.") + label);
            }
            continue;
        }
        logFailure(label, *error, QStringLiteral("AppStore.") + label);
        const qint64 tries = ++m_unsentMutations.first().attemptCount;
        if (!outbox)
            break;
        // What is left waits in the outbox, so a restart still sends it.
        if (outbox->holds(nextId)) {
            QCoro::Task<> noteTry = outbox->noteFailedTry(nextId, tries);
            outboxFailure = co_await outboxWrite(std::move(noteTry));
            if (!alive)
                co_return;
            if (outboxFailure)
                logFailure(outboxLabel, *outboxFailure, QStringLiteral("AppStore.") + label);
        }
        co_await keepInOutbox(m_unsentMutations, outbox, label);
        break;
    }
}

QCoro::Task<> AppStorePrivate::saveSnapshot()
{
    co_await saveSnapshotKeeping({});
}

QCoro::Task<bool> AppStorePrivate::saveSnapshotKeeping(QList<SyncMutation> records)
{
    requireWritable();
    // The save forgets which records were written; the lane states kept
    // between changes still need to know.
    if (LaneStateCache* laneStates = LaneStateCache::find(*q))
        laneStates->keepWrites(LaneStateRecords{m_matches, m_leagues, m_teams, m_players, m_devices});
    if (!records.isEmpty()) {
        const auto outbox = std::dynamic_pointer_cast<ChangeOutbox>(m_syncService);
        const LocalDatabase* database = m_appRepository->database();
        if (!outbox || !database || outbox->keepingDatabase() != database)
            records.clear();
    }
    const StoreAlive alive(q);
    // Kept across the waits: the store may be closed before they end.
    const std::shared_ptr<AppRepository> repository = m_appRepository;
    try {
        if (m_savedState && !m_installingSnapshot) {
            // Also an empty change set: the save completes once every earlier
            // save is written.
            SnapshotChanges changes = m_savedState->changesSince(*this);
            for (const SyncMutation& record : std::as_const(records))
                changes.keepInOutbox(record);
            co_await m_appRepository->saveChanges(std::move(changes));
        } else {
            AppSnapshot snapshot = buildSnapshot();
            m_savedState = SavedState::of(snapshot);
            SavedState::forgetWrites(*this);
            co_await repository->saveSnapshot(std::move(snapshot));
            // A whole save keeps the record in a write of its own; the state
            // is saved by now, so a failure there only leaves the record to
            // the outbox's usual road.
            if (!records.isEmpty()) {
                SnapshotChanges keep;
                for (const SyncMutation& record : std::as_const(records))
                    keep.keepInOutbox(record);
                std::optional<QString> failure;
                try {
                    co_await repository->saveChanges(std::move(keep));
                } catch (...) {
                    failure = currentErrorText();
                }
                if (failure) {
                    logFailure(QStringLiteral("_commit outbox"), *failure, QStringLiteral("AppStore._commit"));
                    records.clear();
                }
            }
        }
    } catch (...) {
        // What the repository holds is unknown now: the next save is whole.
        if (alive)
            m_savedState.reset();
        throw;
    }
    co_return !records.isEmpty();
}

QCoro::Task<> AppStorePrivate::runBestEffort(QString label, std::function<QCoro::Task<>()> step)
{
    try {
        co_await step();
    } catch (...) {
        logFailure(label, currentErrorText(), QStringLiteral("AppStore.") + label);
    }
}

void AppStorePrivate::logFailure(const QString& label, const QString& error, const QString& crashContext)
{
    // No stack trace survives a C++ exception; the label names the step.
    qWarning().noquote() << QStringLiteral("AppStore.") + label + QStringLiteral(" failed: ") + error;
    if (!crashContext.isEmpty())
        CrashReporting::recordError(error, QString(), crashContext);
}

void AppStorePrivate::startDetached(std::shared_ptr<void> keepAlive, QCoro::Task<> task, QString label)
{
    QString context = QStringLiteral("AppStore.") + label;
    velmora::startDetached(std::move(task), context, std::move(keepAlive),
                           [context](const QString& error) { CrashReporting::recordError(error, QString(), context); });
}

QString AppStorePrivate::createId(const QString& kind)
{
    const QString id = kind + QLatin1Char('-') + QString::number(now().microsecondsSinceEpoch()) + QLatin1Char('-')
                       + QString::number(m_nextGeneratedId);
    ++m_nextGeneratedId;
    return id;
}

} // namespace velmora
