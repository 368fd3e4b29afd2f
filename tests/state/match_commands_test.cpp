// Match commands through the store: a whole match scored ball by ball, the
// write preparation's ownership rules, lineup commands and match creation.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "state/change_record_contract.h"
#include "state/match_store_fixture.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::testing;
using Access = MatchWritesTestAccess;

namespace {

// The clock is fixed to this time, so that completion and claim times can be compared exactly.
const DateTime kMatchCommandsLeagueNight = DateTime::local(2026, 3, 3, 19, 0);

// The mark must be one that outcomeForMark knows, because its result is dereferenced without a
// check.
BowlerAttempt firstBall(const QString& bowler, const QString& mark)
{
    return buildFirstBallAttempt(bowler, *outcomeForMark(mark));
}
// This attempt brings the second ball alone. The store has to join it with the first ball already
// recorded in the same row.
BowlerAttempt secondBall(const QString& bowler, const QString& mark)
{
    return buildSecondBallAttempt(bowler, *outcomeForMark(mark));
}

// Turns whose totals the scoring rules' own cases fix: 12 then 9 is 21, a
// miss then 7 is 7, ringer 9 then ringer 12 is 21, ringer 9 then 3 is 12.
struct Turn {
    const char* ball1;
    const char* ball2;
};
// The order matters, because the frame totals below are worked out from the indexes: the turns are
// worth 21, 7, 21 and 12.
const Turn kTurns[4] = {{"12", "9"}, {"-", "7"}, {"R9", "R12"}, {"R9", "3"}};

QList<int> frameScores(const TeamGameScore& score)
{
    QList<int> out;
    for (const ScoreFrame& f : score.frames)
        out.append(f.frameScore);
    return out;
}

// The reference points into `m`, so a caller must keep the match alive or copy what it needs, as
// the tests do with `const ScoreFrame`. An unknown team throws, which fails the test with a clear
// message.
const TeamGameScore& matchCommandsScoreOf(const LeagueMatch& m, int game, const QString& teamId)
{
    for (const TeamGameScore& s : m.gameSets[game].teamScores)
        if (s.teamId == teamId)
            return s;
    throw std::runtime_error("no such team score");
}

} // namespace

// Plays 3 games x 6 frames x 2 teams x 6 bowlers x 2 balls, which is 432 commands, and then
// finalizes. Every ball goes through the store, so scores, completion and change records are
// checked along the way.
TEST(MatchCommands, ThreeGamesOfSixBowlersScoredToTheEnd)
{
    MatchStore store(matchClubSnapshot(), TestClock(kMatchCommandsLeagueNight));
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 3));

    // Team 1's bowler b bowls turn (b + f + g) mod 4 in frame f of game g;
    // team 2 bowls one kind of turn per game.
    const int team2Turn[3] = {3, 1, 0};
    // Counted by hand, to be compared at the end with the numbers of saves and of published
    // records.
    int commands = 0;
    for (int g = 0; g < 3; ++g) {
        for (int f = 0; f < 6; ++f) {
            for (int team = 1; team <= 2; ++team) {
                const QString teamId = team == 1 ? kTeam1 : kTeam2;
                for (int b = 0; b < 6; ++b) {
                    // In game 0, frame 0 the six bowlers of team 1 take turns 0, 1, 2, 3, 0, 1, so
                    // the frame is 21 + 7 + 21 + 12 + 21 + 7 = 89. In frame 2 they take 2, 3, 0,
                    // 1, 2, 3, which gives 94.
                    const Turn& t = kTurns[team == 1 ? (b + f + g) % 4 : team2Turn[g]];
                    const QString bowler = bowlerId(team, b + 1);
                    runTask(store->recordAttempt(firstBall(bowler, t.ball1), f, g, b, id, teamId));
                    runTask(store->recordAttempt(secondBall(bowler, t.ball2), f, g, b, id, teamId));
                    commands += 2;
                    // The two separate balls must end up as the same attempt that is built from
                    // both marks at once.
                    EXPECT_EQ(store.match(id).gameSets[g].teamScores[team - 1].frames[f].attempts[b],
                              attemptFromMarks(t.ball1, t.ball2, bowler));
                }
            }
        }
        // The last ball completes the game by itself; no command for ending a frame or game was
        // sent.
        EXPECT_TRUE(store.match(id).gameSets[g].isComplete) << "game " << g;
    }
    runTask(store->finalizeMatch(id));
    ++commands;

    const LeagueMatch done = store.match(id);
    EXPECT_EQ(done.status, MatchStatus::completed);
    EXPECT_EQ(done.completedAt, encodeDate(kMatchCommandsLeagueNight));
    EXPECT_EQ(frameScores(matchCommandsScoreOf(done, 0, kTeam1)), (QList<int>{89, 89, 94, 94, 89, 89}));
    // Game and frame index are added together, so each game shows the pattern of the game before,
    // moved on by one frame.
    EXPECT_EQ(frameScores(matchCommandsScoreOf(done, 1, kTeam1)), (QList<int>{89, 94, 94, 89, 89, 94}));
    EXPECT_EQ(frameScores(matchCommandsScoreOf(done, 2, kTeam1)), (QList<int>{94, 94, 89, 89, 94, 94}));
    QList<int> running;
    for (const ScoreFrame& f : matchCommandsScoreOf(done, 0, kTeam1).frames)
        running.append(f.runningTotal);
    EXPECT_EQ(running, (QList<int>{89, 178, 272, 366, 455, 544}));
    // Team 2 repeats one turn through a whole game: 6 x 12 = 72, 6 x 7 = 42 and 6 x 21 = 126 a
    // frame. Over six frames this makes the 432, 252 and 756 of the series below.
    EXPECT_EQ(frameScores(matchCommandsScoreOf(done, 0, kTeam2)), QList<int>(6, 72));
    EXPECT_EQ(frameScores(matchCommandsScoreOf(done, 1, kTeam2)), QList<int>(6, 42));
    EXPECT_EQ(frameScores(matchCommandsScoreOf(done, 2, kTeam2)), QList<int>(6, 126));
    EXPECT_EQ(matchCommandsScoreOf(done, 0, kTeam1).totalScore(), 544);
    EXPECT_EQ(matchCommandsScoreOf(done, 1, kTeam1).totalScore(), 549);
    EXPECT_EQ(matchCommandsScoreOf(done, 2, kTeam1).totalScore(), 554);
    EXPECT_EQ(seriesTotal(done, kTeam1), 1647);
    EXPECT_EQ(seriesTotal(done, kTeam2), 432 + 252 + 756);

    // Every command saved and sent one record of the contract.
    EXPECT_EQ(store.fakes.repository->saves.size(), commands);
    // An ASSERT and not an EXPECT, because first() and last() below need a list that is not empty.
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), commands);
    for (const SyncMutation& m : store.fakes.transport->publishedMutations)
        expectMatchesContract(m);
    const SyncMutation& firstRecord = store.fakes.transport->publishedMutations.first();
    EXPECT_EQ(firstRecord.action, QStringLiteral("record-attempt"));
    EXPECT_EQ(firstRecord.payload["gameIndex"], Json(0));
    EXPECT_EQ(firstRecord.payload["teamId"], Json(kTeam1));
    EXPECT_EQ(store.fakes.transport->publishedMutations.last().action, QStringLiteral("finalize"));
    EXPECT_EQ(store.fakes.transport->publishedMutations.last().payload["match"], done.toJson());

    // A completed match takes no more balls.
    runTask(store->recordAttempt(firstBall(bowlerId(1, 1), "9"), 0, 0, 0, id, kTeam1));
    EXPECT_EQ(store.match(id), done);
}

TEST(MatchCommands, ACommandChangesAndNotifiesBeforeItWaits)
{
    MatchStore store(matchClubSnapshot());
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1));
    // The spy is attached after the match has started, so it counts just the signals of the
    // commands below.
    QSignalSpy changed(store.store.get(), &AppStore::changed);
    // Two balls issued back to back: the second sees the first.
    QCoro::Task<> one = store->recordAttempt(firstBall(bowlerId(1, 1), "-"), 0, 0, 0, id, kTeam1);
    // The task has not been awaited yet, but the change and its signal have already happened. The
    // part of a command before its first suspension runs inside the call itself.
    EXPECT_EQ(changed.count(), 1);
    QCoro::Task<> two = store->recordAttempt(secondBall(bowlerId(1, 1), "7"), 0, 0, 0, id, kTeam1);
    // The second ball found the miss recorded by the first and was joined with it. Were the change
    // made after the wait, the second command would still see an empty row.
    EXPECT_EQ(matchCommandsScoreOf(store.match(id), 0, kTeam1).frames[0].attempts[0],
              attemptFromMarks("-", "7", bowlerId(1, 1)));
    // Both tasks are run to their end, so that no suspended command is left when the store goes
    // away.
    runTask(std::move(one));
    runTask(std::move(two));
}

TEST(MatchCommands, EndFrameWithOpenRowsAndGamesOfAnOpenMatch)
{
    MatchStore store(matchClubSnapshot());
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1));
    // Only two bowlers get a turn, so the frame cannot complete by itself and has to be ended by
    // command.
    for (int b = 0; b < 2; ++b) {
        runTask(store->recordAttempt(firstBall(bowlerId(1, b + 1), "12"), 0, 0, b, id, kTeam1));
        runTask(store->recordAttempt(secondBall(bowlerId(1, b + 1), "9"), 0, 0, b, id, kTeam1));
    }
    // Drops the records of the four balls, so that index 0 below is the record of endFrame.
    store.forget();
    // The 0 is the game index. The caller does not name a frame; the store picks the one in play
    // and reports it as frameIndex.
    runTask(store->endFrame(0, id, kTeam1));
    const ScoreFrame ended = matchCommandsScoreOf(store.match(id), 0, kTeam1).frames[0];
    EXPECT_TRUE(ended.isComplete);
    // Two turns of 21 make 42; the open rows add nothing.
    EXPECT_EQ(ended.frameScore, 42);
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 1);
    expectMatchesContract(store.fakes.transport->publishedMutations[0]);
    EXPECT_EQ(store.fakes.transport->publishedMutations[0].payload["frameIndex"], Json(0));

    // The next ball goes to frame 2 of the sheet.
    runTask(store->endFrame(0, id, kTeam1));
    // The same call again ended frame 1, as frame 0 was already complete.
    EXPECT_EQ(store.fakes.transport->publishedMutations[1].payload["frameIndex"], Json(1));

    // The match starts with one game, so two more reach the limit of three.
    runTask(store->addGameToMatch(id));
    runTask(store->addGameToMatch(id));
    EXPECT_EQ(store.match(id).gameSets.size(), 3);
    EXPECT_EQ(store.fakes.transport->publishedMutations.last().payload["gameCount"], Json(3));
    // Taken before the refused command, to show that it sends no record.
    const qsizetype records = store.fakes.transport->publishedMutations.size();
    runTask(store->addGameToMatch(id));
    EXPECT_EQ(store.match(id).gameSets.size(), 3);
    EXPECT_EQ(store.fakes.transport->publishedMutations.size(), records) << "a fourth game is refused silently";

    runTask(store->finalizeMatch(id));
    EXPECT_FALSE(store.match(id).gameSets[0].isComplete) << "finishing leaves games as they are";
    EXPECT_EQ(store.match(id).status, MatchStatus::completed);
}

TEST(MatchCommands, ClearingBallsThroughTheStore)
{
    // With one bowler a side, a single turn completes a frame, so the test can watch the frame
    // open again.
    MatchStore store(matchClubSnapshot());
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1, presentSlots(1, 1), presentSlots(2, 1)));
    runTask(store->recordAttempt(firstBall(bowlerId(1, 1), "R9"), 0, 0, 0, id, kTeam1));
    runTask(store->recordAttempt(secondBall(bowlerId(1, 1), "3"), 0, 0, 0, id, kTeam1));
    ASSERT_TRUE(matchCommandsScoreOf(store.match(id), 0, kTeam1).frames[0].isComplete);
    store.forget();

    // Balls have to be cleared in reverse order. Taking ball 1 away first would leave a second
    // ball without a first.
    runTask(store->clearAttemptBall(1, 0, 0, 0, id, kTeam1));
    EXPECT_TRUE(store.fakes.transport->publishedMutations.isEmpty()) << "ball 1 stays while ball 2 is set";
    runTask(store->clearAttemptBall(2, 0, 0, 0, id, kTeam1));
    runTask(store->clearAttemptBall(1, 0, 0, 0, id, kTeam1));
    const ScoreFrame frame = matchCommandsScoreOf(store.match(id), 0, kTeam1).frames[0];
    // Clearing both balls leaves a pending turn in the row instead of removing it, so the rows
    // after it would keep their index, and the frame counts as open again.
    EXPECT_EQ(frame.attempts[0], buildPendingAttempt(bowlerId(1, 1)));
    EXPECT_FALSE(frame.isComplete);
    // Three commands but two records, since the refused one sent nothing.
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 2);
    for (const SyncMutation& m : store.fakes.transport->publishedMutations)
        expectMatchesContract(m);
    EXPECT_EQ(store.fakes.transport->publishedMutations[0].payload["ball"], Json(2));
}

TEST(MatchCommands, OwnershipOfPairScorecardsUnderASessionHost)
{
    // Tablet "device-b" on lane pair 1; a pair scorecard owned by tablet A.
    AppSnapshot snapshot = withDevices(
        matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper, QStringLiteral("device-b")),
        {"device-a", "device-b", "device-host"});
    // The lock on pair scorecards depends on this: it applies while the session names a host.
    snapshot.session.hostDeviceId = QStringLiteral("device-host");
    LeagueMatch owned = liveMatch(QStringLiteral("match-owned"), 1);
    owned.ownerDeviceId = QStringLiteral("device-a");
    owned.ownerClaimedAt = QStringLiteral("2026-03-03T19:00:00.000");
    snapshot.matches.insert({owned.id, owned});
    // Both this match and the single one are copies of `owned`, so that apart from the id they
    // differ just in what the lock looks at: the owner here, the scorecard mode there.
    LeagueMatch unowned = owned;
    unowned.id = QStringLiteral("match-unowned");
    unowned.ownerDeviceId.reset();
    unowned.ownerClaimedAt.reset();
    snapshot.matches.insert({unowned.id, unowned});
    LeagueMatch single = owned;
    single.id = QStringLiteral("match-single");
    single.scorecardModeAtStart = ScorecardMode::single;
    snapshot.matches.insert({single.id, single});

    TestClock clock(kMatchCommandsLeagueNight);
    MatchStore tablet(snapshot, clock);
    const BowlerAttempt ball = firstBall(bowlerId(1, 1), "9");
    runTask(tablet->recordAttempt(ball, 0, 0, 0, owned.id, kTeam1));
    EXPECT_EQ(tablet.match(owned.id), owned) << "another device's pair scorecard";
    EXPECT_TRUE(tablet.fakes.transport->publishedMutations.isEmpty());

    runTask(tablet->recordAttempt(ball, 0, 0, 0, single.id, kTeam1));
    // The write goes through, but the tablet does not become the owner by it.
    EXPECT_EQ(tablet.match(single.id).ownerDeviceId, QStringLiteral("device-a"))
        << "a single scorecard is never locked";
    EXPECT_EQ(tablet.fakes.transport->publishedMutations.size(), 1);

    // A refused command after a claim leaves no claimed copy behind.
    runTask(tablet->recordAttempt(ball, 0, 0, 9, unowned.id, kTeam1));
    // Row 9 does not exist in the lineup, so the ball is refused. The whole record is compared,
    // which would reveal a claim that had been stored before the refusal.
    EXPECT_EQ(tablet.match(unowned.id), unowned);
    EXPECT_EQ(tablet.fakes.transport->publishedMutations.size(), 1);
    runTask(tablet->ensureAutoAbsentProgress(0, unowned.id));
    EXPECT_EQ(tablet.match(unowned.id), unowned) << "nothing to fill: no claim either";

    // The first device that writes an unowned one claims it with that write.
    clock.set(kMatchCommandsLeagueNight.addMinutes(5));
    runTask(tablet->recordAttempt(ball, 0, 0, 0, unowned.id, kTeam1));
    EXPECT_EQ(tablet.match(unowned.id).ownerDeviceId, QStringLiteral("device-b"));
    EXPECT_EQ(tablet.match(unowned.id).ownerClaimedAt, encodeDate(clock.now()));
    // One record from the single scorecard and one from this write. The claim adds none of its
    // own.
    ASSERT_EQ(tablet.fakes.transport->publishedMutations.size(), 2);
    EXPECT_EQ(tablet.fakes.transport->publishedMutations[1].action, QStringLiteral("record-attempt"))
        << "the claim travels with the command's own record";
    EXPECT_EQ(tablet.fakes.transport->publishedMutations[1].payload["match"]["ownerDeviceId"], Json("device-b"));

    // The session host may write it and takes it over by doing so.
    snapshot.deviceAccess.deviceId = QStringLiteral("device-host");
    MatchStore host(snapshot, clock);
    runTask(host->recordAttempt(ball, 0, 0, 0, owned.id, kTeam1));
    EXPECT_EQ(host.match(owned.id).ownerDeviceId, QStringLiteral("device-host"));
    EXPECT_EQ(matchCommandsScoreOf(host.match(owned.id), 0, kTeam1).frames[0].attempts[0], ball);

    // Without a session host nobody is locked out.
    snapshot.deviceAccess.deviceId = QStringLiteral("device-b");
    // An id made of blanks counts as no host.
    snapshot.session.hostDeviceId = QStringLiteral("  ");
    MatchStore unlocked(snapshot, clock);
    runTask(unlocked->recordAttempt(ball, 0, 0, 0, owned.id, kTeam1));
    // The ball is recorded although device-a still owns the match. Without a host, a write neither
    // needs the ownership nor takes it over.
    EXPECT_EQ(unlocked.match(owned.id).ownerDeviceId, QStringLiteral("device-a"));
    EXPECT_EQ(matchCommandsScoreOf(unlocked.match(owned.id), 0, kTeam1).frames[0].attempts[0], ball);
}

TEST(MatchCommands, NoLaneAccessNoWrite)
{
    // The tablet is assigned lane pair 2, so the first match below is out of its reach and the
    // second within it.
    AppSnapshot snapshot = matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper,
                                             QStringLiteral("device-b"), {2}, {3, 4});
    MatchStore tablet(snapshot);
    const QString other = tablet.start(liveMatch(QStringLiteral("match-pair-1"), 1));
    const QString own = tablet.start(liveMatch(QStringLiteral("match-pair-2"), 1, presentSlots(1), presentSlots(2), 2));
    // Both matches get the same five commands, so the difference in the outcome can come just from
    // the lane pair.
    for (const QString& id : {other, own}) {
        runTask(tablet->recordAttempt(firstBall(bowlerId(1, 1), "9"), 0, 0, 0, id, kTeam1));
        runTask(tablet->endFrame(0, id, kTeam2));
        runTask(tablet->addGameToMatch(id));
        runTask(tablet->ensureAutoAbsentProgress(0, id));
        runTask(tablet->finalizeMatch(id));
    }
    // Compared with a freshly built match, so any trace of the five refused commands would show.
    EXPECT_EQ(tablet.match(other), liveMatch(QStringLiteral("match-pair-1"), 1)) << "lane pair 1 is not this tablet's";
    EXPECT_EQ(tablet.match(own).status, MatchStatus::completed);
    // Four records from five commands: the match on pair 2 has no absentee, so
    // ensureAutoAbsentProgress had nothing to write.
    EXPECT_EQ(tablet.fakes.transport->publishedMutations.size(), 4);
}

TEST(MatchCommands, AbsentRowsAreFilledAsPlayReachesThem)
{
    MatchStore store(matchClubSnapshot());
    // Team 1 has its bowler first and then two absentees, team 2 an absentee first and then a
    // bowler. The two sides therefore reach their absent rows at different moments.
    QList<MatchLineupSlot> team1 = presentSlots(1, 3);
    team1[1] = MatchLineupSlot::absent(1, 120);
    team1[2] = MatchLineupSlot::absent(2, 110);
    QList<MatchLineupSlot> team2 = presentSlots(2, 2);
    team2[0] = MatchLineupSlot::absent(0, 100);
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1, team1, team2));

    // Each team is filled on its own: team 2's leading absentee gets a row while team 1 still
    // waits for its bowler. One command covers the whole game and sends one record.
    runTask(store->ensureAutoAbsentProgress(0, id));
    LeagueMatch m = store.match(id);
    EXPECT_TRUE(matchCommandsScoreOf(m, 0, kTeam1).frames[0].attempts.isEmpty()) << "a present bowler comes first";
    EXPECT_EQ(matchCommandsScoreOf(m, 0, kTeam2).frames[0].attempts.size(), 1);
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 1);
    expectMatchesContract(store.fakes.transport->publishedMutations[0]);
    runTask(store->ensureAutoAbsentProgress(0, id));
    EXPECT_EQ(store.fakes.transport->publishedMutations.size(), 1) << "nothing new to fill";

    // The attempt carries both balls, so the bowler's turn is finished at once. The same command
    // then fills the absentees behind it, without another call to ensureAutoAbsentProgress.
    runTask(store->recordAttempt(attemptFromMarks("12", "9", bowlerId(1, 1)), 0, 0, 0, id, kTeam1));
    m = store.match(id);
    const ScoreFrame& frame = matchCommandsScoreOf(m, 0, kTeam1).frames[0];
    EXPECT_EQ(frame.attempts.size(), 3);
    EXPECT_TRUE(frame.isComplete);
    // 21 for the bowler plus the absentees' 120 and 110 makes 251, which completes the frame.
    EXPECT_EQ(frame.frameScore, 21 + 120 + 110);
    // Frame 1 begins with the present bowler, so the fill stops there.
    EXPECT_TRUE(matchCommandsScoreOf(m, 0, kTeam1).frames[1].attempts.isEmpty());
}

TEST(MatchCommands, ReorderOnlyBeforeTheFirstBall)
{
    MatchStore store(matchClubSnapshot());
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 2));
    // The slots are reversed as they are, with their position numbers 5 down to 0, because the
    // store is expected to keep those numbers.
    QList<MatchLineupSlot> reversed = presentSlots(1);
    std::reverse(reversed.begin(), reversed.end());
    runTask(store->reorderLineupSlots(id, reversed, kTeam1));
    EXPECT_EQ(store.match(id).team1LineupSlots, reversed) << "positions are kept, not renumbered";
    // The id list is rebuilt from the new slot order, so the sixth bowler now leads it.
    EXPECT_EQ(store.match(id).team1LineupIds.first(), bowlerId(1, 6));
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 1);
    // A copy and not a reference, because later commands append to the same list and may move its
    // elements.
    const SyncMutation reorder = store.fakes.transport->publishedMutations[0];
    expectMatchesContract(reorder);
    EXPECT_EQ(reorder.payload["slotIds"], stringListJson(store.match(id).team1LineupIds));

    // An empty lineup is refused without a record. The count at the end shows this: one record for
    // the reorder and one for the ball.
    runTask(store->reorderLineupSlots(id, {}, kTeam1));
    // A miss by team 2 is enough to block team 1 as well: the check looks at the whole match, and
    // a miss is a recorded ball.
    runTask(store->recordAttempt(firstBall(bowlerId(2, 1), "-"), 0, 0, 0, id, kTeam2));
    const LeagueMatch before = store.match(id);
    runTask(store->reorderLineupSlots(id, presentSlots(1), kTeam1));
    EXPECT_EQ(store.match(id), before) << "no reorder once a ball is recorded";
    EXPECT_EQ(store.fakes.transport->publishedMutations.size(), 2);
}
