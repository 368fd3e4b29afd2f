// Match lists, claiming, taking over, releasing and deleting through the
// store: what each command changes and the one change record it sends.
#include <gtest/gtest.h>

#include "models/record_support.h"
#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;
using Access = MatchWritesTestAccess;

namespace {

// Drives the ownership commands through a store and checks the match, the change record sent and
// the saved snapshot after them. clubWithHost decides who is looking and whether a session host
// exists, and owned() builds the match to act on, which start() then puts into the store. An
// accepted command sends one record, while a refused one leaves records and saves as they were.
// The last test covers the order of the match list and the limit to the lane pairs a tablet can
// reach.
const DateTime kMatchOwnershipStoreNight = DateTime::local(2026, 3, 3, 19, 30);
const QString kMatchOwnershipStoreTabletA = QStringLiteral("tablet-a");
const QString kMatchOwnershipStoreTabletB = QStringLiteral("tablet-b");
const QString kMatchOwnershipStoreAdmin = QStringLiteral("device-admin");

// Pairs and lanes are given separately and have to fit together: pair 1 goes with lanes 1 and 2,
// pair 2 with lanes 3 and 4. Without a host the snapshot's session is left alone.
AppSnapshot clubWithHost(DeviceMode mode, const QString& deviceId, const std::optional<QString>& host,
                         QList<int> pairs = {1}, QList<int> lanes = {1, 2})
{
    AppSnapshot s = withDevices(matchClubSnapshot(LaneAssignmentMode::lanePair, mode, deviceId, pairs, lanes),
                                {kMatchOwnershipStoreTabletA, kMatchOwnershipStoreTabletB, kMatchOwnershipStoreAdmin});
    if (host)
        s.session = ClubSession{*host, encodeDate(kMatchOwnershipStoreNight), encodeDate(kMatchOwnershipStoreNight)};
    return s;
}

// The claim time is set only together with an owner. It is 19:00, half an hour before the test
// clock, so a take-over that kept the old time would be noticed.
LeagueMatch owned(const QString& id, const std::optional<QString>& owner, int pair = 1,
                  ScorecardMode mode = ScorecardMode::pair)
{
    LeagueMatch m = liveMatch(id, 1, presentSlots(1), presentSlots(2), pair, mode);
    m.ownerDeviceId = owner;
    if (owner)
        m.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    return m;
}

} // namespace

TEST(MatchOwnershipStore, ClaimAndTakeOverRecordTheirOwnChange)
{
    TestClock clock(kMatchOwnershipStoreNight);
    MatchStore store(clubWithHost(DeviceMode::scorekeeper, kMatchOwnershipStoreTabletB, kMatchOwnershipStoreAdmin),
                     clock);
    store.start(owned(QStringLiteral("free"), std::nullopt));
    store.start(owned(QStringLiteral("taken"), kMatchOwnershipStoreTabletA));

    // Under a session host another device's pair match is locked, but a scorekeeper with access to
    // the lanes may still take it over.
    EXPECT_FALSE(store->canEditMatch(QStringLiteral("taken")));
    EXPECT_TRUE(store->canTakeOverMatch(QStringLiteral("taken")));
    // The same command serves both matches. The owner found at that moment decides the action:
    // none gives claim-owner, another device gives take-over.
    runTask(store->claimMatchOwnership(QStringLiteral("free")));
    runTask(store->claimMatchOwnership(QStringLiteral("taken")));

    // Being a reference, this follows the transport's list, so the check at the end of the test
    // also sees records sent later. The count of 2 shows too that start() sends nothing itself.
    const auto& sent = store.fakes.transport->publishedMutations;
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].action, QStringLiteral("claim-owner"));
    EXPECT_EQ(sent[1].action, QStringLiteral("take-over"));
    for (const SyncMutation& m : sent) {
        EXPECT_EQ(m.scope, QStringLiteral("match"));
        // A missing key falls back to an empty string, which then fails the comparison.
        EXPECT_EQ(m.payload.value("ownerDeviceId", std::string()), kMatchOwnershipStoreTabletB.toStdString());
    }
    for (const QString& id : {QStringLiteral("free"), QStringLiteral("taken")}) {
        EXPECT_EQ(store.match(id).ownerDeviceId, kMatchOwnershipStoreTabletB);
        EXPECT_EQ(store.match(id).ownerClaimedAt, encodeDate(kMatchOwnershipStoreNight));
    }
    EXPECT_TRUE(store->canEditMatch(QStringLiteral("taken")));
    EXPECT_EQ(store.fakes.repository->saves.size(), 2);

    // Claiming it again, or a completed match, changes nothing.
    LeagueMatch done = owned(QStringLiteral("done"), std::nullopt);
    // The match has no owner and lies on a reachable pair, so its completed status is what makes
    // the claim fail.
    done.status = MatchStatus::completed;
    store.start(done);
    runTask(store->claimMatchOwnership(QStringLiteral("taken")));
    runTask(store->claimMatchOwnership(QStringLiteral("done")));
    runTask(store->claimMatchOwnership(QStringLiteral("no-such-match")));
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(store.fakes.repository->saves.size(), 2);
}

TEST(MatchOwnershipStore, AnAdminThatIsNotTheHostNeitherTakesOverNorReleases)
{
    MatchStore store(clubWithHost(DeviceMode::admin, kMatchOwnershipStoreAdmin, kMatchOwnershipStoreTabletB));
    store.start(owned(QStringLiteral("taken"), kMatchOwnershipStoreTabletA));

    // The admin has access to the pair but is not the session host, tablet B is. Each of the three
    // commands therefore has to end without changing, sending or saving anything.
    runTask(store->claimMatchOwnership(QStringLiteral("taken")));
    runTask(store->releaseMatchOwnership(QStringLiteral("taken")));
    runTask(store->deleteMatch(QStringLiteral("taken")));

    EXPECT_EQ(store.match(QStringLiteral("taken")).ownerDeviceId, kMatchOwnershipStoreTabletA);
    EXPECT_TRUE(store.fakes.transport->publishedMutations.isEmpty());
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty());
    EXPECT_EQ(store->matchOwnerLabel(store.match(QStringLiteral("taken"))), kMatchOwnershipStoreTabletA);
}

TEST(MatchOwnershipStore, TheOwnerReleasesAndTheLabelFollows)
{
    MatchStore store(clubWithHost(DeviceMode::scorekeeper, kMatchOwnershipStoreTabletA, kMatchOwnershipStoreAdmin));
    store.start(owned(QStringLiteral("mine"), kMatchOwnershipStoreTabletA));
    // The next check dereferences the current device, so the test has to stop here if there is
    // none.
    ASSERT_TRUE(store->currentDevice().has_value());
    EXPECT_EQ(store->matchOwnerLabel(store.match(QStringLiteral("mine"))),
              store->currentDevice()->name + QStringLiteral(" (This Device)"));

    runTask(store->releaseMatchOwnership(QStringLiteral("mine")));

    const LeagueMatch released = store.match(QStringLiteral("mine"));
    // Owner and claim time have to go together, or an unclaimed match would still carry the time
    // of its former owner's claim.
    EXPECT_FALSE(released.ownerDeviceId.has_value());
    EXPECT_FALSE(released.ownerClaimedAt.has_value());
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 1);
    EXPECT_EQ(store.fakes.transport->publishedMutations[0].action, QStringLiteral("release-owner"));
    EXPECT_EQ(store->matchOwnerLabel(released), QStringLiteral("Unclaimed"));
}

TEST(MatchOwnershipStore, DeletingRespectsTheOwnerAndLeavesTheLeague)
{
    // Under a session host another device's match stays, single scorecard too.
    AppSnapshot club = clubWithHost(DeviceMode::scorekeeper, kMatchOwnershipStoreTabletB, kMatchOwnershipStoreAdmin);
    // A single scorecard may be edited by other devices, which makes it the case where deleting
    // could wrongly be allowed along with editing.
    LeagueMatch theirs = owned(QStringLiteral("theirs"), kMatchOwnershipStoreTabletA, 1, ScorecardMode::single);
    LeagueMatch mine = owned(QStringLiteral("mine"), kMatchOwnershipStoreTabletB);
    // Completion stops editing but not deleting, so the owner can still remove this match.
    mine.status = MatchStatus::completed;
    club.matches.insert({theirs.id, theirs});
    club.matches.insert({mine.id, mine});
    MatchStore store(club);
    // The test only fills the snapshot's match map, yet the league lists both matches once the
    // store is built. The deletion below relies on this list being filled.
    ASSERT_EQ(store->leagueRecords().at(kLeagueId).gameIds.size(), 2);

    runTask(store->deleteMatch(QStringLiteral("theirs")));
    EXPECT_TRUE(store->matchById(QStringLiteral("theirs")).has_value());
    EXPECT_TRUE(store.fakes.transport->publishedMutations.isEmpty());

    runTask(store->deleteMatch(QStringLiteral("mine")));
    EXPECT_FALSE(store->matchById(QStringLiteral("mine")).has_value());
    // Only the deleted id leaves the league's list. An id left behind would point to a match that
    // no longer exists.
    EXPECT_EQ(store->leagueRecords().at(kLeagueId).gameIds, QStringList{QStringLiteral("theirs")});
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 1);
    const SyncMutation& removal = store.fakes.transport->publishedMutations[0];
    EXPECT_EQ(removal.action, QStringLiteral("delete"));
    EXPECT_EQ(removal.entityId, QStringLiteral("mine"));
    EXPECT_EQ(removal.payload.value("deleted", false), true);
    // The saved snapshot is checked as well, since a match removed only from memory would come
    // back on the next load.
    EXPECT_FALSE(store.fakes.repository->stored->matches.contains(QStringLiteral("mine")));
}

TEST(MatchOwnershipStore, ListsNewestFirstAndOnlyReachableLanePairsOnATablet)
{
    MatchStore store(clubWithHost(DeviceMode::scorekeeper, kMatchOwnershipStoreTabletA, std::nullopt, {2}, {3, 4}));
    // Matches are started in the order old, new, mid. Neither that order, its reverse nor the
    // order of the ids gives new, mid, old, so only sorting by date can pass.
    const auto at = [&](const QString& id, const char* date, int pair) {
        LeagueMatch m = owned(id, std::nullopt, pair);
        m.date = QString::fromLatin1(date);
        store.start(m);
    };
    at(QStringLiteral("old"), "2026-01-06T19:00:00.000", 2);
    at(QStringLiteral("new"), "2026-03-03T19:00:00.000", 1);
    at(QStringLiteral("mid"), "2026-02-03T19:00:00.000", 2);

    QStringList all, reachable;
    for (const LeagueMatch& m : store->matches())
        all.append(m.id);
    for (const LeagueMatch& m : store->accessibleMatches())
        reachable.append(m.id);
    EXPECT_EQ(all, (QStringList{QStringLiteral("new"), QStringLiteral("mid"), QStringLiteral("old")}));
    EXPECT_EQ(reachable, (QStringList{QStringLiteral("mid"), QStringLiteral("old")}));
    // The newest match is on pair 1, which this tablet cannot reach. That alone bars editing, even
    // though no session host locks anything.
    EXPECT_FALSE(store->canAccessMatch(QStringLiteral("new")));
    EXPECT_FALSE(store->canEditMatch(QStringLiteral("new")));
    // No session host: every reachable match is editable, and no device's.
    // The tablet's club network shares it, so it is not "Local only".
    EXPECT_TRUE(store->canEditMatch(QStringLiteral("mid")));
    EXPECT_EQ(store->matchOwnerLabel(store.match(QStringLiteral("mid"))), QStringLiteral("Unclaimed"));
}
