// What the store does with changes from the club's other devices, through
// the binding it hands the transport: merges, replacements, coalesced saves,
// presence and connection, and the resend of what could not go out.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/lan_test_support.h"
#include "state/match_store_fixture.h"
#include "utils/match_merge.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;
using Access = MatchWritesTestAccess;
using velmora::lantest::waitUntil;

namespace {

// Builds a turn from two ball marks, with the bowler last in the call it makes. The tests compare
// whole turns, so an expected value is built by the same call as the input.
BowlerAttempt remoteChangesTurn(const QString& bowler, const char* ball1, const char* ball2)
{
    return attemptFromMarks(ball1, ball2, bowler);
}

// Returns a copy of the match with one more turn in the first frame of game 0 for the given team.
// The match comes in by value, so the caller's stays unchanged and calls can be nested to add
// turns for both teams. Game 0, the team and its first frame must already exist.
LeagueMatch remoteChangesWithTurn(LeagueMatch m, int teamIndex, const BowlerAttempt& attempt)
{
    ScoreFrame& frame = m.gameSets[0].teamScores[teamIndex].frames[0];
    frame.attempts.append(attempt);
    // The frames are recalculated after the append, so that what is derived from the turns agrees
    // with them. The assignment replaces the list that the frame reference points into, so that
    // reference must not be used afterwards.
    m.gameSets[0].teamScores[teamIndex].frames = recalculateFrames(m.gameSets[0].teamScores[teamIndex].frames, 6);
    return m;
}

} // namespace

TEST(RemoteChanges, FiftyChangesInOneBatchCostOneSave)
{
    MatchStore store(matchClubSnapshot());
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    QSignalSpy changed(store.store.get(), &AppStore::changed);
    // Waits until the store's background saving has come to rest. Without it a check on the number
    // of saves could run too early and pass or fail by timing.
    const auto savesDone = [&] { runTask(AppStoreTestAccess::remoteSavesDone(*store.store)); };

    // Two begins open a nested batch, so it takes two ends to close it.
    binding.beginRemoteBatch();
    binding.beginRemoteBatch();
    for (int i = 0; i < 50; ++i)
        runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-%1").arg(i), 1)));
    // This closes the inner level only. All 50 matches have been applied by now, yet neither a
    // save nor a change signal may appear.
    runTask(binding.endRemoteBatch());
    savesDone();
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty()) << "only the outermost end saves";
    EXPECT_EQ(changed.count(), 0) << "nothing is shown before the batch ends";
    runTask(binding.endRemoteBatch());
    savesDone();
    ASSERT_EQ(store.fakes.repository->saves.size(), 1);
    // The single save must hold the whole batch, not just the last change.
    EXPECT_EQ(store.fakes.repository->saves[0].matches.size(), 50);
    EXPECT_GE(changed.count(), 1);
    // An end without a begin must not push the nesting below zero or trigger another save.
    runTask(binding.endRemoteBatch()); // at rest: nothing
    savesDone();
    EXPECT_EQ(store.fakes.repository->saves.size(), 1);
}

TEST(RemoteChanges, AppliesReturnAtOnceAndABurstIsSavedByOneLoop)
{
    MatchStore store(matchClubSnapshot());
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    const auto savesDone = [&] { runTask(AppStoreTestAccess::remoteSavesDone(*store.store)); };
    // This is a reference to the fake's own list, so later saves show up in it without being
    // fetched again.
    const QList<AppSnapshot>& saves = store.fakes.repository->saves;

    // The transport waits for each apply before the peer's next line, so an
    // apply must not wait for the delayed save pass.
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-1"), 1)));
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-2"), 1)));
    // A session takes the same delayed road as the matches, which makes this the third change of
    // the burst.
    runTask(binding.applySession(ClubSession{QStringLiteral("device-admin"), std::nullopt, std::nullopt}));
    EXPECT_EQ(store->matchRecords().size(), 2) << "shown at once";
    EXPECT_TRUE(saves.isEmpty()) << "saved later";
    savesDone();
    // The first pass saves the first change; what came during it, one more.
    ASSERT_EQ(saves.size(), 2);
    // The last save has both matches and the session. Changes that arrive while a pass is under
    // way end up together in the next one.
    EXPECT_EQ(saves.last().matches.size(), 2);
    EXPECT_EQ(saves.last().session.hostDeviceId, QStringLiteral("device-admin"));

    // A failed save is logged; the next change starts a new loop and saves all.
    store.fakes.repository->saveError = QStringLiteral("disk full");
    // The match is taken into the store although its save fails, and the number of successful
    // saves stays at 2.
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-3"), 1)));
    savesDone();
    EXPECT_EQ(saves.size(), 2);
    store.fakes.repository->saveError.reset();
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-4"), 1)));
    savesDone();
    // One new save is enough for both remote-3 and remote-4, because a save writes the whole state
    // and not just the latest change. That makes four matches in it.
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves.last().matches.size(), 4);
}

TEST(RemoteChanges, SingleLaneCopiesMergeAndTheNewerOwnPartGoesBack)
{
    // Tablet device-b scores lane 1 of a single-lane club; device-c lane 2.
    AppSnapshot snapshot = withDevices(matchClubSnapshot(LaneAssignmentMode::singleLane, DeviceMode::scorekeeper,
                                                         QStringLiteral("device-b"), {1}, {1}),
                                       {"device-b", "device-c"});
    const LeagueMatch base =
        liveMatch(QStringLiteral("match-1"), 1, presentSlots(1), presentSlots(2), 1, ScorecardMode::single);
    // The base match is in the snapshot from the start, so both devices' turns grow from the same
    // copy.
    snapshot.matches.insert({base.id, base});
    MatchStore tablet(snapshot);
    ClubTransportBinding& binding = *tablet.fakes.transport->binding;

    // The own turn goes through the normal scoring call rather than being written into the match,
    // so the local copy is one that the store itself produced.
    runTask(tablet->recordAttempt(remoteChangesTurn(bowlerId(1, 1), "12", "9"), 0, 0, 0, base.id, kTeam1));
    const LeagueMatch local = tablet.match(base.id);
    const auto allowAll = [](const QString&) { return true; };
    // Stamps the other copy as device-c's work, measured against the same base. Team 1 is
    // unchanged in it and only team 2 has something new, so the merge has to take one part from
    // each side.
    const LeagueMatch remote = stampMatchRevisions(
        &base, allowAll, remoteChangesWithTurn(base, 1, remoteChangesTurn(bowlerId(2, 1), "R9", "3")),
        QStringLiteral("device-c"));
    // Clears what the fakes recorded for the own turn. The checks below rely on it, since they
    // expect the resend as the first mutation and exactly one save.
    tablet.forget();

    runTask(binding.applyMatchUpsert(remote));
    const LeagueMatch merged = tablet.match(base.id);
    // The remote copy has no turn for team 1. Taking that copy whole would lose this tablet's
    // ball.
    EXPECT_EQ(merged.gameSets[0].teamScores[0].frames[0].attempts.value(0),
              remoteChangesTurn(bowlerId(1, 1), "12", "9"));
    EXPECT_EQ(merged.gameSets[0].teamScores[1].frames[0].attempts.value(0),
              remoteChangesTurn(bowlerId(2, 1), "R9", "3"));
    // The baseline is the merged copy, not the one that came in, so the next comparison starts
    // from what the store now holds.
    EXPECT_EQ(Access::baselines(*tablet).at(base.id), merged);
    // The resend need not be out when the apply returns, so the test waits for it before it reads
    // the first entry.
    ASSERT_TRUE(waitUntil([&] { return !tablet.fakes.transport->publishedMutations.isEmpty(); }));
    const SyncMutation& resent = tablet.fakes.transport->publishedMutations[0];
    EXPECT_EQ(resent.action, QStringLiteral("resend-parts"));
    EXPECT_EQ(resent.payload["match"], local.toJson()) << "the own copy as it stood before the merge";
    runTask(AppStoreTestAccess::remoteSavesDone(*tablet.store));
    EXPECT_EQ(tablet.fakes.repository->saves.size(), 1);

    // The same copy again: it becomes the baseline, nothing is saved or shown.
    QSignalSpy changed(tablet.store.get(), &AppStore::changed);
    // Feeding the merged result back is what happens when another device echoes it. It must end
    // here, or two devices could keep answering each other.
    runTask(binding.applyMatchUpsert(merged));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(tablet.fakes.repository->saves.size(), 1);
}

TEST(RemoteChanges, APairCopyReplacesTheLocalOneEvenWithFewerBalls)
{
    MatchStore store(matchClubSnapshot());
    const LeagueMatch base = liveMatch(QStringLiteral("match-1"), 1);
    // The local copy has a turn for each team, while the remote one below has a single turn for
    // team 1. If pair copies were merged, team 2's turn would survive.
    const LeagueMatch richer =
        remoteChangesWithTurn(remoteChangesWithTurn(base, 0, remoteChangesTurn(bowlerId(1, 1), "12", "9")), 1,
                              remoteChangesTurn(bowlerId(2, 1), "-", "7"));
    store.put(richer);
    const LeagueMatch remote = remoteChangesWithTurn(base, 0, remoteChangesTurn(bowlerId(1, 1), "9", "3"));
    runTask(store.fakes.transport->binding->applyMatchUpsert(remote));
    // The whole match equals the remote copy, so team 2's local turn is gone and team 1's is
    // replaced.
    EXPECT_EQ(store.match(base.id), remote);
    EXPECT_TRUE(store.fakes.transport->publishedMutations.isEmpty()) << "pair copies are never resent";

    // Removing the match takes away the record but leaves its baseline, so a baseline may exist
    // for an id that has no match.
    runTask(store.fakes.transport->binding->applyMatchRemove(base.id));
    EXPECT_FALSE(store->matchRecords().contains(base.id));
    EXPECT_TRUE(Access::baselines(*store).contains(base.id)) << "the baseline stays";
}

TEST(RemoteChanges, AppliesDuringAnInstallationAreDropped)
{
    MatchStore store(matchClubSnapshot());
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    // Access returns a reference to the store's own flag, so this puts the store in the middle of
    // an installation without running one.
    Access::installing(*store) = true;
    runTask(binding.applyMatchUpsert(liveMatch(QStringLiteral("remote-1"), 1)));
    runTask(binding.applySession(ClubSession{QStringLiteral("device-x"), std::nullopt, std::nullopt}));
    ClubDevice device;
    device.id = QStringLiteral("device-x");
    runTask(binding.applyDeviceUpsert(device));
    // The flag is cleared before the checks. A change that had only been held back would then have
    // its chance to appear.
    Access::installing(*store) = false;
    EXPECT_TRUE(store->matchRecords().empty());
    EXPECT_FALSE(store->session().hostDeviceId);
    EXPECT_FALSE(store->deviceRecords().contains(QStringLiteral("device-x")));
    // Waiting first makes the empty list meaningful, since a save that was merely delayed would
    // have been written by now.
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    EXPECT_TRUE(store.fakes.repository->saves.isEmpty()) << "dropped, not queued";
}

TEST(RemoteChanges, DeviceRecordsPresenceAndConnection)
{
    MatchStore store(withDevices(matchClubSnapshot(), {"device-b"}));
    ClubTransportBinding& binding = *store.fakes.transport->binding;

    // A removal naming this device is ignored, while the one for device-b further down is carried
    // out.
    runTask(binding.applyDeviceRemove(QStringLiteral("device-admin")));
    EXPECT_TRUE(store->deviceRecords().contains(QStringLiteral("device-admin"))) << "never this device's own";
    ClubDevice own = store->deviceRecords().at(QStringLiteral("device-admin"));
    own.notes = QStringLiteral("moved to the front desk");
    // An edit to this device's own record is accepted from outside. Only its removal is refused.
    runTask(binding.applyDeviceUpsert(own));
    EXPECT_EQ(store->deviceRecords().at(QStringLiteral("device-admin")).notes, own.notes);
    // A copy of this device's record that never saw it report in (a planned
    // record in a full sync) changes its name but not what it reported.
    const ClubDevice reported = store->deviceRecords().at(QStringLiteral("device-admin"));
    // The checks below need a record that has reported in. Without that there would be nothing for
    // the incoming copy to overwrite.
    ASSERT_TRUE(reported.hasReportedIn());
    ClubDevice planned = reported;
    planned.name = QStringLiteral("Front Desk");
    // With both times cleared the copy looks like one that never reported in, while its new name
    // still has to be taken.
    planned.lastSeenAt.reset();
    planned.lastActivityAt.reset();
    // Picks an activity that differs from the reported one whatever that is, so an overwrite can't
    // go unnoticed.
    planned.activity =
        reported.activity == DeviceActivity::scoring ? DeviceActivity::provisioning : DeviceActivity::scoring;
    runTask(binding.applyDeviceUpsert(planned));
    const ClubDevice kept = store->deviceRecords().at(QStringLiteral("device-admin"));
    EXPECT_EQ(kept.name, planned.name);
    EXPECT_EQ(kept.lastSeenAt, reported.lastSeenAt);
    EXPECT_EQ(kept.activity, reported.activity);
    // A newer report is taken whole.
    ClubDevice newer = planned;
    // The date lies far ahead so that it is later than the time this device reported. The
    // different activity set above must now be taken along with it.
    newer.lastSeenAt = QStringLiteral("2099-01-01T00:00:00.000");
    runTask(binding.applyDeviceUpsert(newer));
    EXPECT_EQ(store->deviceRecords().at(QStringLiteral("device-admin")).lastSeenAt, newer.lastSeenAt);
    EXPECT_EQ(store->deviceRecords().at(QStringLiteral("device-admin")).activity, newer.activity);
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    // The count is read after the saves have settled, so the earlier edits of the own record do
    // not blur the checks on device-b.
    const qsizetype saves = store.fakes.repository->saves.size();

    // A last-seen change alone is shown, not saved.
    ClubDevice tablet = store->deviceRecords().at(QStringLiteral("device-b"));
    tablet.lastSeenAt = QStringLiteral("2026-03-03T19:05:00.000");
    QSignalSpy changed(store.store.get(), &AppStore::changed);
    runTask(binding.applyDeviceUpsert(tablet));
    // The signal shows that the new time reached the record, and the save count two lines on shows
    // that it caused no write. Frequent presence reports therefore don't each cost a save.
    EXPECT_EQ(changed.count(), 1);
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    EXPECT_EQ(store.fakes.repository->saves.size(), saves);
    runTask(binding.applyDeviceRemove(QStringLiteral("device-b")));
    EXPECT_FALSE(store->deviceRecords().contains(QStringLiteral("device-b")));
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    // Unlike a last-seen time, a removed device has to be written, so exactly one save follows.
    EXPECT_EQ(store.fakes.repository->saves.size(), saves + 1);

    binding.applyPresence(QStringLiteral("device-b"), true);
    // The same presence is reported twice, and a repeat must leave the device present.
    binding.applyPresence(QStringLiteral("device-b"), true);
    EXPECT_EQ(Access::presence(*store).value(QStringLiteral("device-b")), true);
    runTask(binding.onConnectionChanged(true));
    EXPECT_TRUE(store->isRemoteConnected());
    runTask(binding.onConnectionChanged(false));
    // Without a connection nothing is known about who is online, so the whole map is emptied
    // rather than marked as absent.
    EXPECT_TRUE(Access::presence(*store).isEmpty()) << "disconnection forgets presence";
}

TEST(RemoteChanges, ReconnectRepublishesAndSendsWhatFailedInItsOrder)
{
    MatchStore store(matchClubSnapshot());
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1));
    // From here each publish fails. Both turns are still recorded locally, and their mutations
    // collect in the unsent list.
    store.fakes.transport->publishMutationError = QStringLiteral("host gone");
    runTask(store->recordAttempt(remoteChangesTurn(bowlerId(1, 1), "12", "9"), 0, 0, 0, id, kTeam1));
    runTask(store->recordAttempt(remoteChangesTurn(bowlerId(1, 2), "-", "7"), 0, 0, 1, id, kTeam1));
    ASSERT_EQ(store->unsentMutations().size(), 2);
    // The ids are kept now because the list is emptied by the resend, and they are needed to check
    // the order.
    const QString first = store->unsentMutations()[0].id;
    const QString second = store->unsentMutations()[1].id;

    store.fakes.transport->publishMutationError.reset();
    // Starting the match may already have republished something, so the check below counts from
    // this point.
    const qsizetype republished = store.fakes.transport->republished.size();
    runTask(store.fakes.transport->binding->onReconnect());
    EXPECT_EQ(store.fakes.transport->republished.size(), republished + 1);
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 2);
    // The order matters because the second turn was scored after the first. The ids also show that
    // the original mutations are sent, not new ones.
    EXPECT_EQ(store.fakes.transport->publishedMutations[0].id, first);
    EXPECT_EQ(store.fakes.transport->publishedMutations[1].id, second);
    // What has gone out leaves the list, otherwise the next reconnect would send it again.
    EXPECT_TRUE(store->unsentMutations().isEmpty());
}

TEST(RemoteChanges, TabletsTakeTheAdminsPresentationSettings)
{
    Json settings = Json::object();
    // 5.0 is above the range the tablet accepts. It is stored as 2.0, as the last check shows.
    settings["scoreSheetFontScale"] = 5.0;
    settings["defaultPresentationModeEnabled"] = true;
    const SyncMutation record = SyncMutation::pending("sync-1", "app", "update-settings", "device-admin", settings);

    MatchStore admin(matchClubSnapshot());
    // The same record goes to both stores, so the device's mode alone explains the different
    // results.
    runTask(admin.fakes.transport->binding->applyMutation(record));
    EXPECT_FALSE(admin->settings().defaultPresentationModeEnabled) << "only scorer tablets follow";

    MatchStore tablet(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, "device-b"));
    runTask(tablet.fakes.transport->binding->applyMutation(record));
    EXPECT_TRUE(tablet->settings().defaultPresentationModeEnabled);
    EXPECT_EQ(tablet->settings().scoreSheetFontScale, 2.0);
}

TEST(RemoteChanges, ATabletTakesTheAdminsClubAndTheLanesItGaveInEitherOrder)
{
    // The admin's club grew from 4 to 6 lanes, and it gave this tablet pair 3.
    AppSnapshot start = withDevices(
        matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, QStringLiteral("device-b")),
        {QStringLiteral("device-b")});
    start.club.id = QStringLiteral("club-1");
    start.club.numberOfLanes = 4;
    BowlingClub grown = start.club;
    grown.numberOfLanes = 6;
    // This port differs from the tablet's own. If the record were copied whole, the check on the
    // port would catch it.
    grown.tvDisplayPort = 18090;
    Json payload = Json::object();
    payload["club"] = grown.toJson();
    const SyncMutation clubChange = SyncMutation::pending("sync-1", "club", "upsert", "club-1", payload);
    // Pair 3 is lanes 5 and 6, which do not exist in a club of 4 lanes. The assignment makes sense
    // only together with the grown club.
    ClubDevice moved = start.devices.at(QStringLiteral("device-b"));
    moved.assignedLanePairs = {3};
    moved.assignedLanes = {5, 6};

    // Each order starts with a fresh store. The two changes are separate messages, so the tablet
    // can't count on the club arriving first.
    for (const bool clubFirst : {true, false}) {
        MatchStore tablet(start);
        ClubTransportBinding& binding = *tablet.fakes.transport->binding;
        const int ownTvPort = tablet->club().tvDisplayPort;
        if (clubFirst)
            runTask(binding.applyMutation(clubChange));
        // When this comes first, the tablet still has 4 lanes. Trimming the assignment to the
        // known lanes for good would lose lanes 5 and 6 before the club record brings them.
        runTask(binding.applyDeviceUpsert(moved));
        if (!clubFirst)
            runTask(binding.applyMutation(clubChange));
        // Six lanes make three pairs, so the list has to reach pair 3 in both orders.
        EXPECT_EQ(tablet->allLanePairs(), (QList<int>{1, 2, 3})) << clubFirst;
        EXPECT_EQ(tablet->deviceAccess().assignedLanePairs, QList<int>{3}) << clubFirst;
        EXPECT_EQ(tablet->deviceAccess().assignedLanes, (QList<int>{5, 6})) << clubFirst;
        EXPECT_EQ(tablet->club().tvDisplayPort, ownTvPort) << "this device's own port";
        runTask(AppStoreTestAccess::remoteSavesDone(*tablet.store));
        ASSERT_FALSE(tablet.fakes.repository->saves.isEmpty());
        // The new size must be in the saved state too, or a restart would bring back 4 lanes.
        EXPECT_EQ(tablet.fakes.repository->saves.last().club.numberOfLanes, 6);
    }

    // Another club's record, and the admin's own club, stay as they are.
    MatchStore other(start);
    SyncMutation foreign = clubChange;
    // Only the id inside the club record is changed. The mutation still names club-1, so the
    // refusal has to come from the record itself.
    foreign.payload["club"]["id"] = "club-2";
    runTask(other.fakes.transport->binding->applyMutation(foreign));
    EXPECT_EQ(other->club().numberOfLanes, 4);
    AppSnapshot adminStart = withDevices(matchClubSnapshot(), {QStringLiteral("device-b")});
    // The admin gets the same club id as in the change. What keeps its club at 4 lanes is
    // therefore its role and not a different id.
    adminStart.club = start.club;
    MatchStore admin(adminStart);
    runTask(admin.fakes.transport->binding->applyMutation(clubChange));
    EXPECT_EQ(admin->club().numberOfLanes, 4);
}

TEST(RemoteChanges, ALeagueDeletedElsewhereGoesWithItsTeamsAndMatches)
{
    MatchStore store(matchClubSnapshot());
    store.start(liveMatch(QStringLiteral("match-1"), 1));
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    // Starting the match may have saved already, so the saves below are counted from here.
    const qsizetype saves = store.fakes.repository->saves.size();

    // Nothing to remove: no save.
    for (const std::optional<QString>& id : {std::optional<QString>(), std::optional<QString>(QStringLiteral("  ")),
                                             std::optional<QString>(QStringLiteral("league-unknown"))})
        runTask(binding.applyMutation(SyncMutation::pending("sync-x", "league", "delete", id, Json::object())));
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    EXPECT_EQ(store.fakes.repository->saves.size(), saves);
    ASSERT_EQ(store->matchRecords().size(), 1);

    // The id is padded with spaces and must be trimmed before the lookup, or the league would not
    // be found.
    runTask(binding.applyMutation(
        SyncMutation::pending("sync-1", "league", "delete", QStringLiteral(" %1 ").arg(kLeagueId), Json::object())));
    runTask(AppStoreTestAccess::remoteSavesDone(*store.store));
    // The league, its teams and its matches go in a single save. Separate saves could leave
    // matches on disk whose league is already gone.
    ASSERT_EQ(store.fakes.repository->saves.size(), saves + 1);
    const AppSnapshot& saved = store.fakes.repository->saves.last();
    EXPECT_TRUE(saved.leagues.empty());
    EXPECT_TRUE(saved.teams.empty());
    EXPECT_TRUE(saved.matches.empty());
    EXPECT_TRUE(store->matchRecords().empty());
}

TEST(RemoteChanges, OwnMatchKeepsItsOwnerWhenThisDeviceHasNoRecordYet)
{
    AppSnapshot snapshot = matchClubSnapshot();
    LeagueMatch own = liveMatch(QStringLiteral("match-own"), 1);
    own.ownerDeviceId = QStringLiteral("device-admin");
    own.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    // The orphan differs from the own match only in its id and its owner, so the owner alone
    // decides what happens to it.
    LeagueMatch orphan = own;
    orphan.id = QStringLiteral("match-orphan");
    orphan.ownerDeviceId = QStringLiteral("device-gone");
    snapshot.matches.insert({own.id, own});
    snapshot.matches.insert({orphan.id, orphan});
    // The starting point is a snapshot with no device records at all. Looking the owner up in them
    // would find neither device.
    ASSERT_TRUE(snapshot.devices.empty());
    MatchStore store(snapshot);
    // This device counts as known although the snapshot had no record of it, so its claim and the
    // time of the claim survive.
    EXPECT_EQ(store.match(own.id).ownerDeviceId, QStringLiteral("device-admin"));
    EXPECT_EQ(store.match(own.id).ownerClaimedAt, own.ownerClaimedAt);
    // An owner that is neither this device nor on record is cleared, so the match is not tied to a
    // device that is gone.
    EXPECT_FALSE(store.match(orphan.id).ownerDeviceId);
    // The store has added a record for this device while starting up.
    EXPECT_TRUE(store->deviceRecords().contains(QStringLiteral("device-admin")));
}

// A copy that changes what the matchup index follows re-files it; a ball
// changes none of it.
TEST(RemoteChanges, TheMatchupIndexFollowsTheFieldsItShows)
{
    MatchStore store(matchClubSnapshot());
    ClubTransportBinding& binding = *store.fakes.transport->binding;
    const LeagueMatch base = liveMatch(QStringLiteral("match-1"), 1);
    runTask(binding.applyMatchUpsert(base));
    // Reading the optional directly needs a match with a matchup id, which the fixture's live
    // match has here.
    const QString matchupId = *base.matchupId;
    ASSERT_TRUE(store->matchupRecords().contains(matchupId));
    // This is a copy and not a reference, so it keeps the old state for the comparison after the
    // next change.
    const LeagueMatchup before = store->matchupRecords().at(matchupId);
    EXPECT_EQ(before.status, MatchupStatus::inProgress);

    runTask(binding.applyMatchUpsert(remoteChangesWithTurn(base, 0, remoteChangesTurn(bowlerId(1, 1), "9", "3"))));
    // The whole record is compared, so a change to any field of the entry would be noticed.
    EXPECT_EQ(store->matchupRecords().at(matchupId), before) << "a ball";

    // Built with the same ball as the copy before it, so only the name and the status are new.
    LeagueMatch renamed = remoteChangesWithTurn(base, 0, remoteChangesTurn(bowlerId(1, 1), "9", "3"));
    renamed.team1NameSnapshot = QStringLiteral("Pin Pals II");
    renamed.status = MatchStatus::completed;
    runTask(binding.applyMatchUpsert(renamed));
    const LeagueMatchup after = store->matchupRecords().at(matchupId);
    EXPECT_EQ(after.status, MatchupStatus::completed);
    // The entry under the same matchup id now has both new values, so it was updated in place and
    // not filed under another id.
    EXPECT_EQ(after.team1NameSnapshot, QStringLiteral("Pin Pals II"));
}
