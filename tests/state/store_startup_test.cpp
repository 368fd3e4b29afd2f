// Start-up of the store: the steps, the load-failed state, failures that
// never keep start-up from ending, and disposal.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/storage_test_support.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The stored id and the counter at 7 differ from what a first start produces, so a test can see
// that they were kept.
AppSnapshot namedClubSnapshot(DeviceMode mode)
{
    AppSnapshot snapshot;
    snapshot.club.name = QStringLiteral("Lakeside Lanes");
    snapshot.hasCompletedWelcome = true;
    snapshot.deviceAccess.deviceId = QStringLiteral("device-1-1");
    snapshot.deviceAccess.mode = mode;
    snapshot.nextGeneratedId = 7;
    return snapshot;
}

// Start-up with an empty repository has to make the device's identity before it saves, as the one
// saved snapshot already contains the id and its device record. The clock is fixed because the id
// contains its time.
TEST(StoreStartup, FirstStartWithNothingStored)
{
    TestClock clock(DateTime::local(2026, 3, 5, 19, 0));
    StoreFakes fakes;
    fakes.clock = clock;
    auto store = fakes.makeStore();
    QSignalSpy changed(store.get(), &AppStore::changed);
    ASSERT_FALSE(store->isInitialized());
    EXPECT_EQ(fakes.repository->loads, 0) << "the constructor reads nothing";

    runTask(store->initialize());

    EXPECT_TRUE(store->isInitialized());
    EXPECT_FALSE(store->isLoadFailed());
    EXPECT_TRUE(store->startupFailures().isEmpty());
    EXPECT_EQ(store->club().id, QStringLiteral("club-1"));
    EXPECT_FALSE(store->hasConfiguredClub());
    // The id is built from the clock in microseconds and the counter, which starts at 1; using it
    // moves the next number to 2.
    const QString expectedId = QStringLiteral("device-%1-1").arg(clock.now().microsecondsSinceEpoch());
    EXPECT_EQ(store->deviceAccess().deviceId, expectedId);
    EXPECT_EQ(store->nextGeneratedId(), 2);
    EXPECT_EQ(store->currentActivity(), DeviceActivity::welcome);
    ASSERT_EQ(fakes.repository->saves.size(), 1);
    EXPECT_EQ(fakes.repository->saves[0].deviceAccess.deviceId, expectedId);
    EXPECT_TRUE(fakes.repository->saves[0].devices.contains(expectedId));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(fakes.outbox->initializes, 1);
    EXPECT_EQ(fakes.outbox->clears, 0);
    EXPECT_EQ(fakes.publisher->initializes, 1);
    EXPECT_EQ(fakes.transport->initializes, 1);
    ASSERT_TRUE(fakes.transport->binding);
    EXPECT_EQ(fakes.transport->binding->deviceId(), expectedId);
    // The store knows the club as club-1, but the network binding gets an empty id while the club
    // has no name.
    EXPECT_EQ(fakes.transport->binding->clubId(), QString());
    EXPECT_EQ(fakes.transport->republished.size(), 1);
    EXPECT_FALSE(store->appVersionLabel().has_value()) << "a test run reads no version label";
    EXPECT_FALSE(store->isTvDisplayServerAvailable());

    // A second call does nothing and notifies nobody.
    runTask(store->initialize());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(fakes.repository->saves.size(), 1);
}

TEST(StoreStartup, StartingActivityFollowsModeAndClub)
{
    struct Case {
        DeviceMode mode;
        bool named;
        DeviceActivity expected;
    };
    for (const Case& c : {Case{DeviceMode::scorekeeper, true, DeviceActivity::scorekeeperHome},
                          Case{DeviceMode::admin, true, DeviceActivity::dashboard},
                          Case{DeviceMode::admin, false, DeviceActivity::welcome}}) {
        StoreFakes fakes;
        AppSnapshot snapshot = namedClubSnapshot(c.mode);
        // Spaces alone count as no name, so the admin device starts in the welcome activity
        // instead of the dashboard.
        if (!c.named)
            snapshot.club.name = QStringLiteral("  ");
        fakes.repository->stored = snapshot;
        auto store = fakes.makeStore();
        runTask(store->initialize());
        EXPECT_EQ(store->currentActivity(), c.expected) << int(c.mode) << c.named;
        EXPECT_EQ(store->deviceAccess().deviceId, QStringLiteral("device-1-1")) << "a stored id is kept";
        // No new id was needed, so the counter isn't used up.
        EXPECT_EQ(store->nextGeneratedId(), 7);
    }
}

// Changes left from an earlier run are dropped in a single clear at start-up. The first-start test
// shows the other side: with none pending, no clear is made.
TEST(StoreStartup, OutboxLeftoversAreCleared)
{
    StoreFakes fakes;
    fakes.outbox->pending = 3;
    auto store = fakes.makeStore();
    runTask(store->initialize());
    EXPECT_EQ(fakes.outbox->clears, 1);
}

// After a failed load the stored data may still be there, so nothing may overwrite it: no save, no
// new identity, no emptied outbox. Commits throw until a snapshot is installed.
TEST(StoreStartup, FailedLoadStartsEmptyReadOnlyAndWritesNothing)
{
    LogCapture log;
    StoreFakes fakes;
    fakes.repository->loadError = QStringLiteral("disk on fire");
    // Two pending changes give start-up something to clear, so the zero clears below prove that it
    // held back.
    fakes.outbox->pending = 2;
    auto store = fakes.makeStore();
    runTask(store->initialize());

    EXPECT_TRUE(store->isInitialized());
    EXPECT_TRUE(store->isLoadFailed());
    EXPECT_EQ(store->loadFailureText().value_or(QString()), QStringLiteral("Bad state: disk on fire"));
    EXPECT_TRUE(log.contains(QStringLiteral("AppStore.initialize loadSnapshot failed: Bad state: disk on fire")));
    ASSERT_EQ(store->startupFailures().size(), 1);
    EXPECT_EQ(store->startupFailures()[0].label, QStringLiteral("initialize loadSnapshot"));
    EXPECT_FALSE(store->hasConfiguredClub());
    EXPECT_TRUE(store->deviceAccess().deviceId.isEmpty()) << "no identity is made up for a club we could not read";
    EXPECT_TRUE(fakes.repository->saves.isEmpty());
    EXPECT_EQ(fakes.outbox->clears, 0) << "the outbox is not emptied either";
    EXPECT_TRUE(fakes.transport->republished.isEmpty());

    // Commands are refused with a message and still write nothing.
    QSignalSpy changed(store.get(), &AppStore::changed);
    // The refusal comes before the signal and the save, so listeners aren't told of a change that
    // didn't happen.
    EXPECT_THROW(runTask(AppStoreTestAccess::commit(*store)), StateError);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(fakes.repository->saves.isEmpty());

    // A restored backup ends the read-only state and is saved.
    AppSnapshot backup = namedClubSnapshot(DeviceMode::admin);
    runTask(AppStoreTestAccess::installSnapshot(*store, backup, true));
    EXPECT_FALSE(store->isLoadFailed());
    EXPECT_EQ(store->deviceAccess().deviceId, QStringLiteral("device-1-1"))
        << "this device's own backup is not re-owned";
    ASSERT_EQ(fakes.repository->saves.size(), 1);
    EXPECT_EQ(fakes.repository->saves[0].club.name, QStringLiteral("Lakeside Lanes"));
    // The same call that threw before the backup now passes and makes the second save.
    runTask(AppStoreTestAccess::commit(*store));
    EXPECT_EQ(fakes.repository->saves.size(), 2);
}

// Four steps are made to fail in the same run, so each later failure shows that the one before it
// didn't stop start-up.
TEST(StoreStartup, EveryFailingStepIsLoggedAndStartUpStillEnds)
{
    LogCapture log;
    StoreFakes fakes;
    fakes.repository->stored = namedClubSnapshot(DeviceMode::admin);
    fakes.repository->saveError = QStringLiteral("read-only disk");
    fakes.outbox->initializeError = QStringLiteral("no outbox");
    fakes.publisher->initializeError = QStringLiteral("no publisher");
    fakes.transport->initializeError = QStringLiteral("no network");
    auto store = fakes.makeStore();
    QSignalSpy changed(store.get(), &AppStore::changed);
    runTask(store->initialize());

    EXPECT_TRUE(store->isInitialized());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(store->isLoadFailed()) << "a failed save is not a failed load";
    QStringList labels;
    for (const StoreStepFailure& f : store->startupFailures())
        labels << f.label;
    // The labels come in the order the steps run, so a changed order of the start-up steps shows
    // up here.
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("initialize saveSnapshot"), QStringLiteral("initialize syncService"),
                           QStringLiteral("initialize displayPublisher"), QStringLiteral("initialize clubTransport")}));
    for (const QString& line : {QStringLiteral("AppStore.initialize saveSnapshot failed: Bad state: read-only disk"),
                                QStringLiteral("AppStore.initialize syncService failed: Bad state: no outbox"),
                                QStringLiteral("AppStore.initialize displayPublisher failed: Bad state: no publisher"),
                                QStringLiteral("AppStore.initialize clubTransport failed: Bad state: no network")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    // The republish is still asked for although the transport's own initialize failed.
    EXPECT_EQ(fakes.transport->republished.size(), 1) << "later steps still run";
}

// Rows put aside are a lesser case than a failed load: the store isn't in the load-failed state,
// and start-up makes its usual save.
TEST(StoreStartup, SetAsideRowsAreReported)
{
    StoreFakes fakes;
    fakes.repository->setAside = true;
    auto store = fakes.makeStore();
    runTask(store->initialize());
    EXPECT_TRUE(store->savedDataSetAside());
    EXPECT_FALSE(store->isLoadFailed());
    EXPECT_EQ(fakes.repository->saves.size(), 1);
}

TEST(StoreStartup, DisposeClosesEveryServiceAndDropsListeners)
{
    StoreFakes fakes;
    auto store = fakes.makeStore();
    runTask(store->initialize());
    QSignalSpy changed(store.get(), &AppStore::changed);
    int heard = 0;
    QObject::connect(store.get(), &AppStore::changed, [&heard]() { ++heard; });
    store->dispose();
    EXPECT_TRUE(store->isDisposed());
    // Pending events are run before the counts are read, so closing work queued on the event loop
    // is counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(fakes.repository->closes, 1);
    EXPECT_EQ(fakes.outbox->closes, 1);
    EXPECT_EQ(fakes.publisher->closes, 1);
    EXPECT_EQ(fakes.transport->closes, 1);
    store->dispose();
    EXPECT_EQ(fakes.repository->closes, 1) << "a second dispose does nothing";
}

TEST(StoreStartup, ActiveClubIdAndAdFolder)
{
    QTemporaryDir dir;
    StoreFakes fakes;
    // The store is built directly instead of by makeStore() because this test needs its own
    // default ad folder.
    AppStoreOptions options;
    options.testRun = true;
    options.tvAdDefaultFolder = dir.filePath(QStringLiteral("TV Ads"));
    AppSnapshot snapshot;
    snapshot.club.id = QStringLiteral("  club-9  ");
    snapshot.tvAdSettings.folderPath = QStringLiteral("   ");
    fakes.repository->stored = snapshot;
    // As the last local it is destroyed before the fakes and the temporary folder it uses.
    AppStore store(fakes.services(), options);
    runTask(store.initialize());
    ASSERT_TRUE(fakes.transport->binding);
    EXPECT_EQ(fakes.transport->binding->clubId(), QString()) << "an unnamed club takes part in no network";
    // The stored folder path is only spaces, which counts as not set, so the default folder is
    // given.
    EXPECT_EQ(runTask(store.tvAdFolder()), dir.filePath(QStringLiteral("TV Ads")));
}

} // namespace
