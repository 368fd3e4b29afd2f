/*
 * Gives tests an AppStore whose storage, outbox, display publishing and network are objects held
 * in memory, and a way into the store's private state. StoreFakes keeps shared pointers to the
 * same fakes it hands to the store, so a test sets stored data or error texts first, lets the
 * store act, and then reads the counters and lists. makeStore only constructs the store; the
 * caller still has to run its initialize, which is when the stored snapshot matters.
 * AppStoreTestAccess reaches through the store's d pointer, so its calls work on live state and
 * not on a copy held by the fakes.
 */
#pragma once
// Small fakes of the store's services: each records what the store asked of
// it and can be told to fail. They complete at once unless told to hold.
#include <QStringList>
#include <optional>
#include <qcoro/qcorofuture.h>

#include "data/display/display_publisher.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/outbox_sync_service.h"
#include "data/repositories/paired_device_repository.h"
#include "data/security/provisioning_secret_store.h"
#include "data/transport/club_transport.h"
#include "models/errors.h"
#include "state/app_store.h"
#include "state/app_store_private.h"

namespace velmora::testing {

class FakeRepository : public AppRepository {
public:
    std::optional<AppSnapshot> stored; // what a load answers (empty snapshot when none)
    std::optional<QString> loadError;  // a load fails with this
    std::optional<QString> saveError;  // saves fail with this
    // Set by the test and handed back unchanged by lastLoadSetAsideUnreadableData; loading does
    // not touch it.
    bool setAside = false;
    QList<AppSnapshot> saves;           // every state saved, in order (change sets applied)
    QList<SnapshotChanges> changeSaves; // every change set handed in, in order
    int wholeSaves = 0;                 // saves of a whole snapshot
    int loads = 0;
    int closes = 0;

    QCoro::Task<AppSnapshot> loadSnapshot() override
    {
        // Counted before the error check, so failed loads are included. The save methods check
        // first, so a failed save leaves the lists, wholeSaves and stored as they were.
        ++loads;
        // The body is a coroutine, so the exception is kept in the task and comes out where the
        // store awaits it, as a real storage failure would.
        if (loadError)
            throw StateError(*loadError);
        co_return stored.value_or(AppSnapshot::empty());
    }
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override
    {
        if (saveError)
            throw StateError(*saveError);
        ++wholeSaves;
        // Copied into the history before the move below empties the parameter. What ends up in
        // stored is what the next load answers.
        saves.append(snapshot);
        stored = std::move(snapshot);
        co_return;
    }
    QCoro::Task<> saveChanges(SnapshotChanges changes) override
    {
        if (saveError)
            throw StateError(*saveError);
        // Changes build on the last saved state, or on the empty snapshot when nothing was stored.
        // After one whole save and two change sets, saves holds three full states, changeSaves two
        // entries, and wholeSaves is 1.
        AppSnapshot next = stored.value_or(AppSnapshot::empty());
        changes.applyTo(next);
        saves.append(next);
        stored = std::move(next);
        // Moved last, because applyTo above still needs the change set.
        changeSaves.append(std::move(changes));
        co_return;
    }
    QCoro::Task<> close() override
    {
        ++closes;
        co_return;
    }
    bool lastLoadSetAsideUnreadableData() const override { return setAside; }
};

class FakeSyncService : public SyncService {
public:
    int pending = 0;
    int initializes = 0;
    int clears = 0;
    int closes = 0;
    std::optional<QString> initializeError;

    QCoro::Task<> initialize() override
    {
        ++initializes;
        if (initializeError)
            throw StateError(*initializeError);
        co_return;
    }
    QCoro::Task<> clearQueue() override
    {
        ++clears;
        // Clearing empties the count that pendingCount reports, so a test can set pending to 3 and
        // see it fall to 0.
        pending = 0;
        co_return;
    }
    QCoro::Task<> close() override
    {
        ++closes;
        co_return;
    }
    int pendingCount() const override { return pending; }
};

class FakeDisplayPublisher : public DisplayPublisher {
public:
    int initializes = 0;
    int closes = 0;
    std::optional<QString> initializeError;
    // Shared by publishLaneState and clearLane; while it is set, neither adds to its list.
    std::optional<QString> publishError;
    QList<LaneDisplayState> published;
    QStringList cleared;

    QCoro::Task<> initialize() override
    {
        ++initializes;
        if (initializeError)
            throw StateError(*initializeError);
        co_return;
    }
    QCoro::Task<> publishLaneState(LaneDisplayState state) override
    {
        if (publishError)
            throw StateError(*publishError);
        published.append(state);
        co_return;
    }
    QCoro::Task<> clearLane(QString clubId, QString laneId) override
    {
        if (publishError)
            throw StateError(*publishError);
        // One string per cleared lane, club id first: club "club-a" and lane "7" are recorded as
        // "club-a/7".
        cleared.append(clubId + QLatin1Char('/') + laneId);
        co_return;
    }
    std::unique_ptr<LaneWatch> watchLane(QString, QString) override { return std::make_unique<EmptyLaneWatch>(); }
    bool isConfigured() const override { return false; }
    void close() override { ++closes; }
};

class FakeClubTransport : public ClubTransport {
public:
    int initializes = 0;
    int restarts = 0;
    int closes = 0;
    // Not owned. It is the binding last passed to initialize or restart, and close does not reset
    // it, so use it only while the object behind it is alive.
    ClubTransportBinding* binding = nullptr;
    QList<ClubDevice> publishedDevices;
    QList<SyncMutation> publishedMutations;
    QList<AppSnapshot> republished;
    std::optional<QString> initializeError;
    std::optional<QString> restartError;
    std::optional<QString> publishDeviceError;
    std::optional<QString> publishMutationError;
    // Counts failed calls as well, which publishedMutations leaves out. Two failures followed by a
    // success give 3 attempts and 1 published mutation. Devices have no such counter.
    int mutationAttempts = 0;

    QCoro::Task<> initialize(ClubTransportBinding& b) override
    {
        ++initializes;
        // Kept before the error check, so a test still has the binding after a start that was told
        // to fail.
        binding = &b;
        if (initializeError)
            throw StateError(*initializeError);
        co_return;
    }
    QCoro::Task<> restart(ClubTransportBinding& b) override
    {
        ++restarts;
        binding = &b;
        if (restartError)
            throw StateError(*restartError);
        co_return;
    }
    QCoro::Task<> close() override
    {
        ++closes;
        co_return;
    }
    QCoro::Task<> publishDevice(ClubDevice device) override
    {
        if (publishDeviceError)
            throw StateError(*publishDeviceError);
        publishedDevices.append(device);
        co_return;
    }
    QCoro::Task<> publishMutation(SyncMutation mutation) override
    {
        ++mutationAttempts;
        if (publishMutationError)
            throw StateError(*publishMutationError);
        publishedMutations.append(mutation);
        co_return;
    }
    QCoro::Task<> republishOwnedState(AppSnapshot snapshot) override
    {
        republished.append(snapshot);
        co_return;
    }
    std::optional<QString> connectedHostAddress() const override { return std::nullopt; }
    bool isConfigured() const override { return true; }
};

// The fakes wired into a store of a test run.
struct StoreFakes {
    std::shared_ptr<FakeRepository> repository = std::make_shared<FakeRepository>();
    std::shared_ptr<FakeSyncService> outbox = std::make_shared<FakeSyncService>();
    std::shared_ptr<FakeDisplayPublisher> publisher = std::make_shared<FakeDisplayPublisher>();
    std::shared_ptr<FakeClubTransport> transport = std::make_shared<FakeClubTransport>();
    ExportTargets exports; // none: the platform's documents folder, no picker
    WallClock clock;       // none: the process clock

    AppPersistenceServices services() const
    {
        // The order has to match the members of AppPersistenceServices. The four fakes are shared
        // between calls, while the paired devices and provisioning secrets are new each time, so a
        // second store from the same StoreFakes sees the saved snapshot but not the first store's
        // pairings.
        return {repository,
                outbox,
                publisher,
                transport,
                std::make_shared<InMemoryPairedDeviceRepository>(),
                std::make_shared<InMemoryProvisioningSecretStore>()};
    }
    std::unique_ptr<AppStore> makeStore() const
    {
        AppStoreOptions options;
        options.testRun = true;
        // A TV server a test starts listens on 127.0.0.1 only.
        options.tvServerOptions.bindAddress = QHostAddress(QHostAddress::LocalHost);
        // Read at this moment, so a test assigns exports and clock before it calls makeStore.
        options.exports = exports;
        options.clock = clock;
        return std::make_unique<AppStore>(services(), options);
    }
};

} // namespace velmora::testing

namespace velmora {

// The store's private steps, for tests.
class AppStoreTestAccess {
public:
    static QCoro::Task<> commit(AppStore& store, std::optional<SyncMutation> mutation = std::nullopt)
    {
        // Not a coroutine itself: it passes on the store's own task, so errors reach the test just
        // as the store raised them.
        return store.d->commit(std::move(mutation));
    }
    static QString createId(AppStore& store, const QString& kind) { return store.d->createId(kind); }
    static QCoro::Task<> installSnapshot(AppStore& store, AppSnapshot snapshot, bool isBackupRestore)
    {
        return store.d->installSnapshot(std::move(snapshot), isBackupRestore);
    }
    static AppSnapshot buildSnapshot(const AppStore& store) { return store.d->buildSnapshot(); }
    static void applySnapshot(AppStore& store, const AppSnapshot& snapshot) { store.d->applySnapshot(snapshot); }
    static void normalizeData(AppStore& store) { store.d->normalizeData(); }
    // A reference into the running store. Writing through it does not itself save or signal; a
    // test that needs that calls commit afterwards.
    static TrackedRecords<LeagueMatch>& matches(AppStore& store) { return store.d->m_matches; }
    static ApplicationSettings& settings(AppStore& store) { return store.d->m_settings; }
    static TvAdSettings& tvAdSettings(AppStore& store) { return store.d->m_tvAdSettings; }
    static void finalResultTimerTick(AppStore& store) { store.d->finalResultTimerTick(); }
    // The time is an argument, so a test can ask about a chosen moment without waiting or moving
    // the store's clock.
    static QList<LeagueMatch> matchesWithFinalResultOnTvs(const AppStore& store, const DateTime& time)
    {
        return store.d->matchesWithFinalResultOnTvs(time);
    }
    // Waits until the coalesced save of remote changes has run its passes.
    static QCoro::Task<> remoteSavesDone(AppStore& store)
    {
        // Checked again after each wait, since another drain may have been started by the time
        // this one finishes.
        while (store.d->m_persistDrain) {
            // Copied out first, because the store may reset or replace m_persistDrain while this
            // coroutine is suspended, and a reference into it would then dangle.
            QFuture<void> running = *store.d->m_persistDrain;
            co_await running;
        }
    }
    // Replaces the TV display server with one built by the store on a free
    // port of 127.0.0.1, started.
    static QCoro::Task<std::shared_ptr<TvDisplayServer>> startTvServerOnFreePort(AppStore& store)
    {
        // Port 0 lets the operating system pick a free port, so parallel test runs do not collide.
        // It is set before the build so that the new server can take it from the settings.
        store.d->m_settings.tvDisplayPort = 0;
        store.d->m_tvDisplayServer = store.d->buildTvDisplayServer();
        // A shared pointer of its own keeps the server alive across the await, even if the store
        // swaps its member meanwhile.
        std::shared_ptr<TvDisplayServer> server = store.d->m_tvDisplayServer;
        co_await server->initialize();
        co_return server;
    }
};

} // namespace velmora
