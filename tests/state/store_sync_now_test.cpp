// Sync Now on a scorer tablet and the admin device's push to one tablet,
// over a fake LAN link with short waits.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "data/storage_test_support.h"
#include "data/transport/full_sync_link.h"
#include "state/provisioning_rules.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The seeded tablet and the default setup message share this club id. A setup with a different id
// is ignored, which one test relies on.
const QString kClubId = QStringLiteral("club-lakeside");
const QString kTabletId = QStringLiteral("device-tablet");

// The LAN link as Sync Now sees it. A full-sync request can be answered,
// on the next turn of the event loop, with a setup message.
class FakeLanTransport : public FakeClubTransport, public FullSyncLink {
public:
    bool connected = false;
    // Lets a test begin unlinked and have the link come up only through a restart.
    bool connectOnRestart = false;
    bool acceptRequest = true;
    std::optional<Json> setupAnswer;
    int requests = 0;
    bool pushAnswer = true;
    QStringList pushedTo;

    QCoro::Task<> restart(ClubTransportBinding& b) override
    {
        // The base class does its part of the restart first; the link reports itself connected
        // only after that.
        co_await FakeClubTransport::restart(b);
        if (connectOnRestart)
            connected = true;
    }
    bool isConnected() const override { return connected; }
    bool requestFullSync() override
    {
        // Refused requests are counted as well, so a count of 0 proves that no request was tried.
        ++requests;
        if (acceptRequest && setupAnswer) {
            // The setup arrives after this call has returned, as a network answer would, so the
            // caller can begin its wait. It is copied into the callback, so a later change of
            // setupAnswer does not alter an answer already on its way.
            QTimer::singleShot(0, [this, setup = *setupAnswer]() { m_delivery.emplace(binding->applySetup(setup)); });
        }
        return acceptRequest;
    }
    QCoro::Task<bool> pushFullSyncToDevice(QString deviceId) override
    {
        // The id is noted before the answer is given, so pushes that fail are recorded too.
        pushedTo.append(deviceId);
        co_return pushAnswer;
    }

private:
    // Holds the task started by the timer callback, which would otherwise have no owner once the
    // callback returns. A later setup replaces it.
    std::optional<QCoro::Task<>> m_delivery;
};

// A setup of the tablet's club: one league, one bowler.
Json setupMessage(const QString& clubId = kClubId)
{
    // The message is made by the same provisioning code the app has, from a small snapshot. It
    // carries no matches, so a live match counted after a sync is one the tablet already held.
    AppSnapshot live;
    live.club.id = clubId;
    live.club.name = QStringLiteral("Lakeside Lanes");
    League league;
    league.id = QStringLiteral("league-1");
    live.leagues.insert({league.id, league});
    Player bowler;
    bowler.id = QStringLiteral("P0001");
    bowler.firstName = QStringLiteral("Ada");
    bowler.lastName = QStringLiteral("Pinn");
    live.players.insert({bowler.id, bowler});
    return provisioning::setupSyncJson(live, QStringLiteral("2468"));
}

LeagueMatch storeSyncNowMatch(const QString& id, MatchStatus status)
{
    LeagueMatch m;
    m.id = id;
    m.date = QStringLiteral("2026-03-14T19:00:00.000");
    m.status = status;
    return m;
}

// The fixture seeds a repository with a club, one tablet and two matches, then start() builds a
// store over it. Tests steer the fake through "link" and read its counters afterwards.
class SyncNow : public ::testing::Test {
protected:
    // setupWait: short where no setup ever comes (the wait's end is the
    // answer), long where one does, so that no load lets the wait win.
    void start(DeviceMode mode = DeviceMode::scorekeeper, bool lan = true,
               std::chrono::milliseconds setupWait = std::chrono::milliseconds(300))
    {
        AppSnapshot snapshot;
        snapshot.club.id = kClubId;
        snapshot.club.name = QStringLiteral("Lakeside Lanes");
        snapshot.hasCompletedWelcome = true;
        snapshot.deviceAccess.deviceId = mode == DeviceMode::admin ? QStringLiteral("device-admin") : kTabletId;
        snapshot.deviceAccess.mode = mode;
        ClubDevice tablet;
        tablet.id = kTabletId;
        tablet.name = QStringLiteral("Lanes 1-2");
        snapshot.devices.insert({tablet.id, tablet});
        // One live and one completed match: the "1 live match" in the synced text shows that the
        // completed one is not counted.
        for (const LeagueMatch& m : {storeSyncNowMatch(QStringLiteral("m1"), MatchStatus::inProgress),
                                     storeSyncNowMatch(QStringLiteral("m2"), MatchStatus::completed)})
            snapshot.matches.insert({m.id, m});
        fakes.repository->stored = snapshot;
        // Without this the store gets the transport that StoreFakes comes with, which is the case
        // of a device not using LAN sync.
        if (lan)
            fakes.transport = link;
        AppStoreOptions options;
        options.testRun = true;
        // The middle value is how long Sync Now waits for the link, the last how long it waits for
        // a setup.
        options.syncNowTimings = {std::chrono::milliseconds(10), std::chrono::milliseconds(200), setupWait};
        store = std::make_unique<AppStore>(fakes.services(), options);
        runTask(store->initialize());
        // Starting the store may use the link too, so the counters are cleared and the tests see
        // only what a sync does.
        link->restarts = 0;
        link->republished.clear();
    }

    // Shared with the store's services, so a test can still change and inspect the transport while
    // the store uses it.
    std::shared_ptr<FakeLanTransport> link = std::make_shared<FakeLanTransport>();
    StoreFakes fakes;
    std::unique_ptr<AppStore> store;
};

} // namespace

TEST_F(SyncNow, AConnectedTabletTakesTheSetupAndCountsWhatItHolds)
{
    start(DeviceMode::scorekeeper, true, std::chrono::seconds(60));
    link->connected = true;
    link->setupAnswer = setupMessage();
    // The league and bowler can only have come from the setup, since start() seeds neither; the
    // live match is m1.
    EXPECT_EQ(runTask(store->syncNow()), QStringLiteral("Synced: 1 league, 1 bowler, 1 live match."));
    EXPECT_EQ(link->restarts, 0) << "already linked: no restart";
    EXPECT_EQ(link->republished.size(), 1) << "its own state goes first";
    EXPECT_EQ(link->requests, 1);
    EXPECT_TRUE(store->lastSetupReceivedAt());
}

TEST_F(SyncNow, AnUnlinkedTabletRestartsTheLinkAndWaitsForIt)
{
    start(DeviceMode::scorekeeper, true, std::chrono::seconds(60));
    // The link starts out down and comes up inside the restart, so Sync Now has to notice the
    // change during its wait.
    link->connectOnRestart = true;
    link->setupAnswer = setupMessage();
    EXPECT_EQ(runTask(store->syncNow()), QStringLiteral("Synced: 1 league, 1 bowler, 1 live match."));
    EXPECT_EQ(link->restarts, 1);
}

TEST_F(SyncNow, EveryExpectedFailureIsAText)
{
    // The cases below run in turn on one store, each getting one step further than the last: no
    // link, a refused request, no answer, a useless answer.
    start();
    // The admin device stays off.
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(runTask(store->syncNow()),
              QStringLiteral("Could not reach the admin device. Check that it is on and on the same network, then try "
                             "again."));
    // 200 ms is the link wait set in start(); giving up sooner would mean the tablet had not been
    // given time to connect.
    EXPECT_GE(elapsed.elapsed(), 200) << "it waited for the link";
    EXPECT_EQ(link->restarts, 1);
    EXPECT_EQ(link->requests, 0);

    // Linked, but the request cannot go out.
    link->connected = true;
    link->acceptRequest = false;
    // A refused request has its own text and does not go on to wait for a setup that was never
    // asked for.
    EXPECT_EQ(runTask(store->syncNow()), QStringLiteral("Could not reach the admin device. Try again."));

    // The request goes out; no setup ever comes back.
    link->acceptRequest = true;
    EXPECT_EQ(runTask(store->syncNow()), QStringLiteral("The admin device did not answer. It may be running an older "
                                                        "version of Velmora; update it, then try again."));

    // A setup of another club is ignored, so the wait runs out too.
    link->setupAnswer = setupMessage(QStringLiteral("club-elsewhere"));
    EXPECT_EQ(runTask(store->syncNow()), QStringLiteral("The admin device did not answer. It may be running an older "
                                                        "version of Velmora; update it, then try again."));
}

TEST_F(SyncNow, AFailedSaveOfTheSetupEndsTheWaitAtOnceWithThatFailure)
{
    start();
    // The first store goes before the second is built over the same fakes, so two stores never
    // share them.
    store.reset();
    // A long wait: the failure must not wait for it.
    AppStoreOptions options;
    options.testRun = true;
    options.syncNowTimings.setupWait = std::chrono::seconds(30);
    store = std::make_unique<AppStore>(fakes.services(), options);
    runTask(store->initialize());
    link->connected = true;
    link->setupAnswer = setupMessage();
    // Set after initialize(), so that starting the store is not what fails.
    fakes.repository->saveError = QStringLiteral("disk full");

    QElapsedTimer elapsed;
    elapsed.start();
    try {
        // The save failure is thrown out of the sync rather than returned as a text like the
        // expected failures.
        runTask(store->syncNow());
        FAIL() << "no failure";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("disk full"));
    }
    // 10 s lies well under the 30 s setup wait, so passing means the failure itself ended the
    // wait, with room for a slow machine.
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_EQ(store->club().name, QStringLiteral("Lakeside Lanes")) << "the setup is shown all the same";
}

TEST_F(SyncNow, OnlyTheNewestWaitingSyncNowIsWokenBySetup)
{
    // The first waits out its time; the second's setup comes well within it.
    start(DeviceMode::scorekeeper, true, std::chrono::seconds(3));
    link->connected = true;
    // The task begins to run when it is created and is kept unfinished. setupAnswer is still
    // unset, so the setup that arrives belongs to the second call.
    QCoro::Task<QString> first = store->syncNow();
    link->setupAnswer = setupMessage();
    const QString second = runTask(store->syncNow());
    EXPECT_EQ(second, QStringLiteral("Synced: 1 league, 1 bowler, 1 live match."));
    // The setup has already been taken in by now, yet the first call reports no answer: the second
    // took over the wake-up, and the first runs out its 3 s.
    EXPECT_EQ(runTask(std::move(first)), QStringLiteral("The admin device did not answer. It may be running an "
                                                        "older version of Velmora; update it, then try again."));
}

TEST_F(SyncNow, WithoutTheLanTransportThereIsNothingToSync)
{
    start(DeviceMode::scorekeeper, false);
    EXPECT_EQ(runTask(store->syncNow()),
              QStringLiteral("Sync Now works over the club network (LAN sync). This device is not using LAN sync."));
    // syncDevice() checks for the LAN link as well, with a text of its own.
    EXPECT_EQ(runTask(store->syncDevice(QStringLiteral("device-other"))),
              QStringLiteral("Sync works over the club network (LAN sync), which this device is not using."));
}

TEST_F(SyncNow, TheAdminPushesToOneTabletByName)
{
    start(DeviceMode::admin);
    // The text shows the name from the device record, "Lanes 1-2", not the id.
    EXPECT_EQ(runTask(store->syncDevice(kTabletId)), QStringLiteral("Sent the latest setup and matches to Lanes 1-2."));
    link->pushAnswer = false;
    // An id with no device record is still handed to the link; it is the link's false that leads
    // to this text.
    EXPECT_EQ(runTask(store->syncDevice(QStringLiteral("device-gone"))),
              QStringLiteral("That device is not connected right now. Turn it on and open the app; it syncs when it "
                             "connects."));
    // The device's own id is caught before the link is asked, so the text differs although
    // pushAnswer is still false.
    EXPECT_EQ(runTask(store->syncDevice(QStringLiteral("device-admin"))),
              QStringLiteral("This is the admin device; it already has the latest data."));
    EXPECT_EQ(link->pushedTo, (QStringList{kTabletId, QStringLiteral("device-gone")})) << "its own id never reaches it";
}
