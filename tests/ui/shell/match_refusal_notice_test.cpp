// What the admin device refuses of a tablet's writes is told in the tablet's
// window as the answer comes, whatever page it shows, and never again later.
// An admin device and a tablet, each over its own SQLite file and the real
// LAN transport on 127.0.0.1; the tablet's store runs in a real window.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/lan_test_support.h"
#include "programs/live_road_setup.h"
#include "screens/devices/scorekeeper_home_screen.h"
#include "screens/scoring/game_scoring_screen.h"
#include "state/lan_road_fixture.h"
#include "task_test_support.h"
#include "utils/scoring_utils.h"

#include "ui/notice_log.h"
#include "ui/root_fixture.h"
#include "ui/store_drain.h"

using namespace velmora;
using namespace velmora::live_road;
using namespace velmora::lantest;
using velmora::testing::runTask;

namespace {

void movePair(Device& admin, int pair)
{
    ClubDevice moved = admin.store->deviceRecords().at(kTabletId);
    moved.assignedLanePairs = {pair};
    moved.assignedLanes = {2 * pair - 1, 2 * pair};
    runTask(admin.store->updateManagedDevice(moved));
}

QList<MatchLineupSlot> lineupOf(int team)
{
    QList<MatchLineupSlot> lineup;
    for (int n = 1; n <= kLineupSize; ++n)
        lineup.append(MatchLineupSlot::present(QStringLiteral("Bowler %1").arg(n), bowlerId(team, n), n - 1));
    return lineup;
}

QString refusalShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/refusals");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// The admin device and the tablet, linked; the tablet's store runs in its
// window, which shows the tablet's home page.
struct LinkedTablet {
    QTemporaryDir folder;
    Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    QHash<QString, QString> secrets{{kTabletId, DevicePairing::newSecret()}};
    Device admin;
    Device tablet;
    std::unique_ptr<velmora::testing::RootFixture> root;
    std::unique_ptr<velmora::testing::NoticeLog> notices;

    LinkedTablet()
    {
        admin = runTask(
            startClubDevice(clubSnapshot(true, ports), ports, folder.path(), QStringLiteral("admin.db"), secrets));
        tablet = runTask(
            startClubDevice(clubSnapshot(false, ports), ports, folder.path(), QStringLiteral("tablet.db"), secrets));
        auto started = std::make_shared<std::unique_ptr<AppStore>>(std::move(tablet.store));
        root = std::make_unique<velmora::testing::RootFixture>(true, [started] { return std::move(*started); });
        root->window->resize(1280, 720);
        notices = std::make_unique<velmora::testing::NoticeLog>(root->app->notices());
    }
    ~LinkedTablet()
    {
        runTask(AppStoreTestAccess::remoteSavesDone(store()));
        runTask(AppStoreTestAccess::remoteSavesDone(*admin.store));
        velmora::testing::drainStore(store());
        root.reset();
        admin.store->dispose();
    }

    AppStore& store() const { return root->app->store(); }
    bool onHome() const { return qobject_cast<ScorekeeperHomeScreen*>(root->topContent()) != nullptr; }
    bool linked() const { return tablet.transport->hostProven(); }
    qsizetype told(const QString& text) const { return notices->shown().count(text); }
    QString allTold() const { return notices->shown().join(QLatin1Char('\n')); }

    // The admin is out of the tablet's reach while it gives the tablet's
    // lanes to another pair; the tablet scores on, and links again.
    void away(const std::function<void()>& meanwhile)
    {
        runTask(tablet.transport->close());
        ASSERT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds().isEmpty(); }, kBusyWaitMs));
        movePair(admin, 2);
        meanwhile();
        auto& binding = const_cast<ClubTransportBinding&>(*tablet.transport->binding());
        runTask(tablet.transport->restart(binding));
        ASSERT_TRUE(waitUntil([&] { return linked(); }, kBusyWaitMs));
    }
};

} // namespace

TEST(MatchRefusalNotice, IsToldOnTheHomePageWhenTheAnswerComesAndNeverAgain)
{
    LinkedTablet club;
    ASSERT_TRUE(waitUntil([&] { return club.linked() && club.onHome(); }, kBusyWaitMs));
    const QString balls =
        QStringLiteral("The admin device did not take 2 balls on lanes 1-2: this tablet no longer scores those lanes.");
    club.away([&] {
        for (int row = 0; row < 2; ++row)
            runTask(club.store().recordAttempt(
                buildFirstBallAttempt(bowlerId(1, row + 1), *outcomeForMark(QStringLiteral("8"))), 0, 0, row, kMatchId,
                kTeam1));
    });
    ASSERT_TRUE(waitUntil([&] { return club.told(balls) > 0; }, kBusyWaitMs)) << club.allTold().toStdString();
    EXPECT_TRUE(club.onHome());
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        club.root->window->resize(size);
        QTest::qWait(40);
        EXPECT_TRUE(club.root->window->grab().save(
            refusalShot(QStringLiteral("home_refused_balls_%1x%2.png").arg(size.width()).arg(size.height()))));
    }

    // Back on those lanes, the match's sheet says nothing of it: the reason
    // is no longer true.
    movePair(club.admin, 1);
    ASSERT_TRUE(waitUntil([&] { return club.store().canEditMatch(kMatchId); }, kBusyWaitMs));
    auto* sheet = new GameScoringScreen(club.root->app->context(), kMatchId, 0);
    club.root->app->navigator()->push(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible() && sheet->view().page == ScoreSheetView::Page::sheet; },
                          kBusyWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(club.told(balls), 1) << club.allTold().toStdString();
}

TEST(MatchRefusalNotice, AMatchStartedWhereTheAdminDoesNotLetTheTabletIsToldAsItGoes)
{
    LinkedTablet club;
    ASSERT_TRUE(waitUntil([&] { return club.linked() && club.onHome(); }, kBusyWaitMs));
    // The pair's match is over, so the tablet may start another there.
    runTask(club.admin.store->finalizeMatch(kMatchId));
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<LeagueMatch> match = club.store().matchById(kMatchId);
            return match && match->status == MatchStatus::completed;
        },
        kBusyWaitMs));
    std::optional<LeagueMatch> started;
    club.away([&] {
        started = runTask(club.store().createMatch(club.store().now(), 1, std::nullopt, MatchType::open, kTeam1,
                                                   lineupOf(1), kTeam2, lineupOf(2)));
    });
    ASSERT_TRUE(started);
    const QString newMatch = QStringLiteral("The admin device did not take the match this tablet started on lanes "
                                            "1-2: this tablet no longer scores those lanes.");
    ASSERT_TRUE(waitUntil([&] { return club.told(newMatch) > 0; }, kBusyWaitMs)) << club.allTold().toStdString();
    EXPECT_FALSE(club.store().matchById(started->id));
    EXPECT_FALSE(club.admin.store->matchById(started->id));
    EXPECT_TRUE(club.onHome());
}
