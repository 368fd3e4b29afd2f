// Installing a whole snapshot and the store-wide normalisation pass.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/storage_test_support.h"
#include "state/store_errors.h"
#include "state/store_fakes.h"
#include "state/store_test_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Starts a store from a chosen snapshot, so that an install is measured against a known running
// state. GoogleTest creates a new fixture for each test, so counters begin at zero and nothing
// carries over between tests.
class StoreInstall : public ::testing::Test {
protected:
    void start(AppSnapshot stored)
    {
        // Has to be in place before initialize, which loads it.
        fakes.repository->stored = std::move(stored);
        store = fakes.makeStore();
        runTask(store->initialize());
        // Drops whatever start-up saved, so saves then holds only what the test causes. Other
        // counters are left alone: an expectation on clears or restarts also covers start-up.
        fakes.repository->saves.clear();
    }
    // A named club with the welcome done and the given device id. It holds no device records,
    // which the test of missing records depends on.
    static AppSnapshot club(const QString& deviceId)
    {
        AppSnapshot s;
        s.club.id = QStringLiteral("club-a");
        s.club.name = QStringLiteral("Lakeside Lanes");
        s.hasCompletedWelcome = true;
        s.deviceAccess.deviceId = deviceId;
        return s;
    }

    StoreFakes fakes;
    // Declared after fakes, so it is destroyed first.
    std::unique_ptr<AppStore> store;
};

TEST_F(StoreInstall, ForeignBackupIsReOwnedAndTheNetworkRebound)
{
    start(club(QStringLiteral("device-me")));
    AppSnapshot backup = club(QStringLiteral("device-other"));
    // Differs from the running "club-a"; this is what makes the single transport restart below
    // necessary.
    backup.club.id = QStringLiteral("club-b");
    // Put only in the application settings, not in deviceAccess, so the later check proves that
    // the install carries it over.
    backup.applicationSettings.adminPin = QStringLiteral("1234");
    backup.devices.insert({QStringLiteral("device-other"), ClubDevice{.id = QStringLiteral("device-other")}});
    LeagueMatch m;
    m.id = QStringLiteral("match-1");
    m.ownerDeviceId = QStringLiteral("device-other");
    backup.matches.insert({m.id, m});
    backup.session.hostDeviceId = QStringLiteral("device-other");

    // Created after start, so changes signalled during start-up are not counted and the install
    // has to signal exactly once.
    QSignalSpy changed(store.get(), &AppStore::changed);
    runTask(AppStoreTestAccess::installSnapshot(*store, backup, true));

    EXPECT_EQ(store->deviceAccess().deviceId, QStringLiteral("device-me"));
    EXPECT_EQ(store->deviceAccess().adminPin, QStringLiteral("1234")) << "the PIN follows the restored settings";
    EXPECT_FALSE(store->deviceRecords().contains(QStringLiteral("device-other")));
    EXPECT_TRUE(store->deviceRecords().contains(QStringLiteral("device-me")));
    // The expected value is wrapped in an optional, so a match left without an owner shows up as a
    // failed comparison.
    EXPECT_EQ(store->matchRecords().at(QStringLiteral("match-1")).ownerDeviceId,
              std::optional<QString>(QStringLiteral("device-me")));
    EXPECT_EQ(store->session().hostDeviceId, std::optional<QString>(QStringLiteral("device-me")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(fakes.outbox->clears, 1);
    EXPECT_EQ(fakes.repository->saves.size(), 1);
    EXPECT_EQ(fakes.transport->restarts, 1) << "another club id rebinds the network";
    EXPECT_EQ(fakes.transport->republished.size(), 2);
    EXPECT_FALSE(store->isInstallingSnapshot());
}

TEST_F(StoreInstall, MatchesOfThisDeviceKeepTheirOwnerWhenTheSnapshotHasNoRecordOfIt)
{
    start(club(QStringLiteral("device-me")));
    // The same device id as the running store, so there is nothing to take over from another
    // device; only the record of this device is absent.
    AppSnapshot installed = club(QStringLiteral("device-me"));
    LeagueMatch m;
    m.id = QStringLiteral("match-1");
    m.ownerDeviceId = QStringLiteral("device-me");
    installed.matches.insert({m.id, m});
    installed.session.hostDeviceId = QStringLiteral("device-me");
    // Guards the premise: if club() ever added a device record, this test would pass without
    // covering its case.
    ASSERT_TRUE(installed.devices.empty());

    runTask(AppStoreTestAccess::installSnapshot(*store, installed, false));

    EXPECT_TRUE(store->deviceRecords().contains(QStringLiteral("device-me")));
    // An owner with no device record is removed in the normalisation test below. This device must
    // escape that, although the snapshot did not list it.
    EXPECT_EQ(store->matchRecords().at(QStringLiteral("match-1")).ownerDeviceId,
              std::optional<QString>(QStringLiteral("device-me")));
    EXPECT_EQ(store->session().hostDeviceId, std::optional<QString>(QStringLiteral("device-me")));
}

TEST_F(StoreInstall, SameNetworkIsNotRestartedAndWelcomeFollowsANamedClub)
{
    start(club(QStringLiteral("device-me")));
    AppSnapshot same = club(QStringLiteral("device-me"));
    // The snapshot says the welcome is still open, yet the store must report it done, because the
    // club has a name.
    same.hasCompletedWelcome = false;
    runTask(AppStoreTestAccess::installSnapshot(*store, same, false));
    // Both snapshots carry "club-a", so the transport keeps running; the zero also shows that
    // start-up did not restart it.
    EXPECT_EQ(fakes.transport->restarts, 0);
    EXPECT_TRUE(store->hasCompletedWelcome());
    EXPECT_EQ(store->currentActivity(), DeviceActivity::dashboard);
}

TEST_F(StoreInstall, FailedSaveStillEndsTheInstallation)
{
    start(club(QStringLiteral("device-me")));
    // Set after start, so that only the save made by the install fails.
    fakes.repository->saveError = QStringLiteral("disk full");
    // The fake throws a StateError; the caller must get ReplacementNotSaved in its place.
    EXPECT_THROW(runTask(AppStoreTestAccess::installSnapshot(*store, club(QStringLiteral("device-me")), false)),
                 ReplacementNotSaved);
    // The flag has to drop on the error path too, or the store would go on reporting an
    // installation that has ended.
    EXPECT_FALSE(store->isInstallingSnapshot());
    EXPECT_EQ(store->club().name, QStringLiteral("Lakeside Lanes"));
}

TEST_F(StoreInstall, NormalisationOfTheWholeState)
{
    AppSnapshot s = club(QStringLiteral("device-me"));
    s.club.numberOfLanes = 4;
    s.club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    s.club.phone = QStringLiteral("5551234567");
    s.deviceAccess.mode = DeviceMode::scorekeeper;
    // With four lanes, 5 is out of range and 3 is valid, so only 3 is expected to remain.
    s.deviceAccess.assignedLanes = {5, 3};
    s.deviceAccess.assignedLanePairs = {4};
    // Lower than the ids in use. The highest is P0042, so the next free number is at least 43.
    s.nextPlayerSequence = 1;
    s.players.insert({QStringLiteral("P0042"), Player{.id = QStringLiteral("P0042"),
                                                      .firstName = QStringLiteral("ann"),
                                                      .lastName = QStringLiteral("lee"),
                                                      .teamId = QStringLiteral("team-a")}});
    s.players.insert({QStringLiteral("P0007"), Player{.id = QStringLiteral("P0007"),
                                                      .firstName = QStringLiteral("Bo"),
                                                      .lastName = QStringLiteral("Ray"),
                                                      .teamId = QStringLiteral("team-b")}});
    League league;
    league.id = QStringLiteral("league-1");
    league.absenteeScoreMode = AbsenteeScoreMode::staticScore;
    league.absenteeScores = {15, 3};
    s.leagues.insert({league.id, league});
    s.teams.insert({QStringLiteral("team-a"), Team{.id = QStringLiteral("team-a"),
                                                   .name = QStringLiteral("A"),
                                                   .leagueId = QStringLiteral("league-1"),
                                                   .teamNumber = 1}});
    // P0007 is listed here but names team-b as its team: no membership here.
    s.teams.insert({QStringLiteral("team-b"), Team{.id = QStringLiteral("team-b"),
                                                   .name = QStringLiteral("B"),
                                                   .leagueId = QStringLiteral("league-1"),
                                                   .teamNumber = 2,
                                                   .playerIds = {QStringLiteral("P0007")}}});
    // The lists and the players disagree on purpose: team-a lists P0007, who names team-b, while
    // P0042 names team-a but is on no list. The player's own teamId has to win.
    s.teams[QStringLiteral("team-a")].playerIds = {QStringLiteral("P0007")};
    LeagueMatch owned;
    owned.id = QStringLiteral("match-1");
    owned.team1Id = QStringLiteral("team-a");
    owned.team2Id = QStringLiteral("team-b");
    // There is no device record with this id, so the claim on the match cannot stand.
    owned.ownerDeviceId = QStringLiteral("device-vanished");
    owned.ownerClaimedAt = QStringLiteral("2026-03-05T19:00:00.000");
    s.matches.insert({owned.id, owned});
    // Takes over the teams and the vanished owner, and differs from match-1 only in its id and in
    // already having a league.
    LeagueMatch inLeague = owned;
    inLeague.id = QStringLiteral("match-2");
    inLeague.leagueId = QStringLiteral("league-1");
    s.matches.insert({inLeague.id, inLeague});
    // The normalisation under test runs as part of initialize on the loaded state; normalizeData
    // is not called directly.
    start(s);

    EXPECT_EQ(store->club().phone, QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(store->deviceAccess().assignedLanes, QList<int>{3});
    // The given pair 4 does not exist, as four lanes make two pairs. Pair 2 is the last of them
    // and also the one that holds lane 3.
    EXPECT_EQ(store->deviceAccess().assignedLanePairs, QList<int>{2});
    EXPECT_GE(store->nextPlayerSequence(), 43);
    EXPECT_EQ(store->playerRecords().at(QStringLiteral("P0042")).firstName, QStringLiteral("Ann"));
    const League& l = store->leagueRecords().at(QStringLiteral("league-1"));
    EXPECT_EQ(l.absenteeScores, QList<int>{12});
    // The league was stored with no teams; the list is rebuilt from the leagueId of the teams.
    EXPECT_EQ(l.teamIds, (QStringList{QStringLiteral("team-a"), QStringLiteral("team-b")}));
    // Game ids are gathered before a match without a league takes one.
    EXPECT_EQ(l.gameIds, QStringList{QStringLiteral("match-2")});
    const LeagueMatch& m = store->matchRecords().at(QStringLiteral("match-1"));
    // Owner and claim time go together, so no claim time is left without an owner.
    EXPECT_FALSE(m.ownerDeviceId);
    EXPECT_FALSE(m.ownerClaimedAt);
    // Both of its teams play in league-1, which gives the match its league.
    EXPECT_EQ(m.leagueId, std::optional<QString>(QStringLiteral("league-1")));

    QStringList pairs;
    for (const auto& [id, ms] : store->membershipRecords())
        pairs << ms.playerId + QLatin1Char('|') + ms.teamId;
    // The comparison includes order, and exactly two entries must exist: the listing of P0007
    // under team-a creates no third membership.
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("P0042|team-a"), QStringLiteral("P0007|team-b")}));
    // The team lists are brought into line with the memberships: P0007 leaves team-a and P0042
    // takes the place there.
    EXPECT_EQ(store->teamRecords().at(QStringLiteral("team-a")).playerIds, QStringList{QStringLiteral("P0042")});
    EXPECT_EQ(store->teamRecords().at(QStringLiteral("team-b")).playerIds, QStringList{QStringLiteral("P0007")});
}

} // namespace
