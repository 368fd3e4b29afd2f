// Starting a match and changing its lineups through the store.
#include <gtest/gtest.h>

#include "state/change_record_contract.h"
#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;
using Access = MatchWritesTestAccess;

namespace {

// Starts matches and changes lineups through a store built from a club snapshot, then reads the
// result back from three places: the stored match, the change records handed to the fake
// transport, and the saves in the fake repository. The helper create() runs the command's task to
// its end, so a check can follow on the next line. Where a test passes a clock, it stands at
// kLeagueNight, which makes stored dates and claim times exact values. A refused command shows as
// an empty result or as an unchanged number of records.
const DateTime kLeagueNight = DateTime::local(2026, 3, 3, 19, 0);

// The defaults describe a start that is accepted: two different teams, filled lineups, pair 1 and
// a claim by this device. A test overrides just the argument it is about, so a refusal can be put
// down to that argument. An empty optional means the store refused.
std::optional<LeagueMatch> create(MatchStore& store, std::optional<QString> leagueId, MatchType type, int lanePair = 1,
                                  QString team1 = kTeam1, QString team2 = kTeam2,
                                  QList<MatchLineupSlot> slots1 = presentSlots(1),
                                  QList<MatchLineupSlot> slots2 = presentSlots(2), bool claim = true,
                                  std::optional<int> scoringLane = std::nullopt, DateTime date = kLeagueNight)
{
    return runTask(
        store->createMatch(date, lanePair, leagueId, type, team1, slots1, team2, slots2, claim, scoringLane));
}

// The snapshot is taken by value, so the edited league exists only in the returned copy. Looking
// the league up with at() makes a missing kLeagueId throw instead of quietly adding an empty
// league.
AppSnapshot withLeague(AppSnapshot s, int gamesPerNight, AbsenteeScoreMode mode = AbsenteeScoreMode::staticScore,
                       QList<int> scores = {120})
{
    League& league = s.leagues.at(kLeagueId);
    league.gamesPerNight = gamesPerNight;
    league.absenteeScoreMode = mode;
    league.absenteeScores = scores;
    return s;
}

} // namespace

TEST(MatchCreation, GamesFollowTheLeagueAndTheMatchType)
{
    TestClock clock(kLeagueNight);
    struct Case {
        const char* name;
        int gamesPerNight;
        std::optional<QString> leagueId;
        MatchType type;
        int games;
    };
    // League matches take the league's games per night held within 1 to 3: 5 becomes 3, 0 becomes
    // 1 and 2 stays 2. An open match has one game even though its league says 3. With an unknown
    // or absent league the count is 3, so the 2 set on the club's own league must not leak in.
    const Case cases[] = {
        {"open match", 3, kLeagueId, MatchType::open, 1},
        {"league of five a night", 5, kLeagueId, MatchType::league, 3},
        {"league of none a night", 0, kLeagueId, MatchType::league, 1},
        {"league of two", 2, kLeagueId, MatchType::league, 2},
        {"unknown league", 2, QStringLiteral("league-gone"), MatchType::league, 3},
        {"no league", 2, std::nullopt, MatchType::league, 3},
    };
    for (const Case& c : cases) {
        // Each case needs its own store, because a second league match on the same pair and night
        // would be refused.
        MatchStore store(withLeague(matchClubSnapshot(), c.gamesPerNight), clock);
        const auto match = create(store, c.leagueId, c.type);
        ASSERT_TRUE(match) << c.name;
        EXPECT_EQ(match->gameSets.size(), c.games) << c.name;
        EXPECT_EQ(store.match(match->id), *match) << c.name;
    }
}

TEST(MatchCreation, ALeagueMatchIsBuiltStoredListedAndSent)
{
    TestClock clock(kLeagueNight);
    MatchStore store(matchClubSnapshot(), clock);
    const auto match = create(store, kLeagueId, MatchType::league);
    ASSERT_TRUE(match);
    EXPECT_TRUE(match->id.startsWith(QStringLiteral("match-")));
    EXPECT_EQ(match->status, MatchStatus::inProgress);
    // The match keeps the date passed to create(), while the claim time below comes from the
    // clock. Both are kLeagueNight here, so they encode to the same text.
    EXPECT_EQ(match->date, encodeDate(kLeagueNight));
    EXPECT_EQ(match->team1LineupIds.first(), bowlerId(1, 1));
    EXPECT_EQ(match->ownerDeviceId, QStringLiteral("device-admin"));
    EXPECT_EQ(match->ownerClaimedAt, encodeDate(kLeagueNight));
    EXPECT_EQ(match->scorecardModeAtStart, ScorecardMode::pair);
    EXPECT_EQ(match->team1NameSnapshot, QStringLiteral("Pin Pals"));
    EXPECT_EQ(match->leagueNameSnapshot, QStringLiteral("Tuesday Night (2026)"));
    EXPECT_FALSE(match->syncRevisions.empty()) << "a pair scorecard leaves stamped too";
    EXPECT_EQ(store->leagueRecords().at(kLeagueId).gameIds, QStringList{match->id});

    // The size is asserted, not just expected, because the next line indexes the list and must not
    // run when it is empty.
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 1);
    const SyncMutation& record = store.fakes.transport->publishedMutations[0];
    expectMatchesContract(record);
    EXPECT_EQ(record.action, QStringLiteral("create"));
    EXPECT_EQ(record.payload["leagueId"], Json(kLeagueId));
    // The record carries the whole match exactly as the caller received it, so a field changed on
    // one side only would show up here.
    EXPECT_EQ(record.payload["match"], match->toJson());
    EXPECT_EQ(store.fakes.repository->saves.size(), 1);
}

TEST(MatchCreation, Refusals)
{
    TestClock clock(kLeagueNight);
    MatchStore store(matchClubSnapshot(), clock);
    EXPECT_FALSE(create(store, kLeagueId, MatchType::league, 1, kTeam1, kTeam1)) << "same team twice";
    EXPECT_FALSE(create(store, kLeagueId, MatchType::league, 1, kTeam1, kTeam2, {})) << "empty lineup";
    EXPECT_FALSE(create(store, kLeagueId, MatchType::league, 1, kTeam1, kTeam2, presentSlots(1), {}));
    EXPECT_FALSE(create(store, kLeagueId, MatchType::league, 1, kTeam1, QStringLiteral("team-gone")));

    // This scorekeeper tablet is assigned pair 2 with lanes 3 and 4, so a start on pair 1 lies
    // outside its reach although teams and lineups are valid.
    MatchStore tablet(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper,
                                        QStringLiteral("device-b"), {2}, {3, 4}),
                      clock);
    EXPECT_FALSE(create(tablet, kLeagueId, MatchType::league, 1)) << "not this tablet's pair";
    // All the attempts so far must have failed before anything was sent or stored. The same store
    // is therefore still empty for the sequence that follows, where each step builds on the one
    // before.
    EXPECT_TRUE(tablet.fakes.transport->publishedMutations.isEmpty());
    EXPECT_TRUE(store.fakes.transport->publishedMutations.isEmpty());
    EXPECT_TRUE(store->matchRecords().empty());

    // One league match per night and pair, also once the first is finished.
    const auto first = create(store, kLeagueId, MatchType::league);
    ASSERT_TRUE(first);
    // Finalizing ends the live match and so frees the pair and both teams. What still blocks the
    // next start is the rule of one league match per pair and night.
    runTask(store->finalizeMatch(first->id));
    // The later start is at 20:00 on the same day. A different time of day does not make it
    // another night, so it is still refused.
    EXPECT_FALSE(create(store, kLeagueId, MatchType::league, 1, kTeam1, kTeam2, presentSlots(1), presentSlots(2), true,
                        std::nullopt, kLeagueNight.addSeconds(3600)));
    const auto open = create(store, kLeagueId, MatchType::open);
    ASSERT_TRUE(open) << "an open match is no league match";
    // One live match per pair, and a team in one live match at a time.
    EXPECT_FALSE(create(store, std::nullopt, MatchType::open, 1, kTeam1, kTeam2)) << "the pair is busy";
    // Pair 2 has no match at all, so the refusal comes from the teams, which are still in the live
    // open match on pair 1.
    EXPECT_FALSE(create(store, kLeagueId, MatchType::league, 2)) << "both teams play on pair 1";
    // The query gives the reason without starting anything. Both teams are busy here, and the
    // refusal names the first one.
    EXPECT_EQ(store->matchStartRefusal(kLeagueNight, 2, kLeagueId, MatchType::league, kTeam1, kTeam2),
              (AppStore::MatchStartRefusal{AppStore::MatchStartRefusal::Reason::teamPlaying, kTeam1}));
    // Once the open match is over, the teams are free again. The finished league match on pair 1
    // does not count against pair 2, so the same teams may play a second league match that night.
    runTask(store->finalizeMatch(open->id));
    EXPECT_TRUE(create(store, kLeagueId, MatchType::league, 2)) << "another pair";
}

TEST(MatchCreation, ScorecardModeScoringLaneAndOwnership)
{
    TestClock clock(kLeagueNight);
    MatchStore single(matchClubSnapshot(LaneAssignmentMode::singleLane), clock);
    // Passes false for the claim and 2 for the scoring lane. With single-lane assignment the lane
    // is kept, and without a claim both the owner and the claim time stay empty.
    const auto a =
        create(single, kLeagueId, MatchType::league, 1, kTeam1, kTeam2, presentSlots(1), presentSlots(2), false, 2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scorecardModeAtStart, ScorecardMode::single);
    EXPECT_EQ(a->scoringLaneNumber, 2);
    EXPECT_FALSE(a->ownerDeviceId);
    EXPECT_FALSE(a->ownerClaimedAt);
    EXPECT_FALSE(a->syncRevisions.empty()) << "a single scorecard leaves stamped";
    EXPECT_EQ(single.match(a->id), *a);

    MatchStore pair(matchClubSnapshot(), clock);
    const auto b =
        create(pair, kLeagueId, MatchType::league, 1, kTeam1, kTeam2, presentSlots(1), presentSlots(2), true, 2);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->scoringLaneNumber) << "a pair scorecard has no scoring lane";

    MatchStore blank(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::admin, QStringLiteral("  ")), clock);
    // Sets the id on the running store as well as in the snapshot. The claim argument is left at
    // true, so only the blank id can explain the missing owner.
    Access::access(*blank).deviceId = QStringLiteral("  ");
    const auto c = create(blank, kLeagueId, MatchType::league);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->ownerDeviceId) << "a blank device id claims nothing";
}

TEST(LineupCommands, AbsenteeScoresDeclineWithEachAbsence)
{
    struct Case {
        AbsenteeScoreMode mode;
        QList<int> expected;
    };
    // The declining mode walks through {9, 7, 5} with each absence and stays on the last entry, so
    // the fourth absentee gets 5 again. The static mode uses the first entry, 9, for all of them.
    const Case cases[] = {{AbsenteeScoreMode::decliningScore, {9, 7, 5, 5}},
                          {AbsenteeScoreMode::staticScore, {9, 9, 9, 9}}};
    for (const Case& c : cases) {
        MatchStore store(withLeague(matchClubSnapshot(), 3, c.mode, {9, 7, 5}));
        const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1));
        // Slots are marked from 0 upward, so slot n is also the absence number n counted from zero
        // and can be compared with expected[n].
        for (int slot = 0; slot < 4; ++slot)
            runTask(store->markLineupSlotAbsent(0, id, slot, kTeam1));
        const QList<MatchLineupSlot> lineup = store.match(id).team1LineupSlots;
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_TRUE(lineup[slot].isAbsent);
            EXPECT_FALSE(lineup[slot].playerId);
            EXPECT_EQ(lineup[slot].absenteeScore, c.expected[slot]) << slot;
            // An absent slot has no player, so the lineup id list holds the slot's own id in that
            // place. When a bowler fills the slot, the bowler's id goes there instead.
            EXPECT_EQ(store.match(id).team1LineupIds[slot], lineup[slot].id);
        }
        EXPECT_EQ(lineup[0].label, QStringLiteral("First11 (Absent)"));
        EXPECT_EQ(lineup[0].id, presentSlots(1)[0].id) << "the slot keeps its id";
        // The leading absent rows of the game are filled at once.
        EXPECT_EQ(store.match(id).gameSets[0].teamScores[0].frames[0].attempts.size(), 4);
        ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 4);
        expectMatchesContract(store.fakes.transport->publishedMutations[0]);

        // Three calls that must do nothing: slot 0 is already absent, slot 6 is past the lineup,
        // and game index 1 is past the match's games. The number of records stays at 4.
        runTask(store->markLineupSlotAbsent(0, id, 0, kTeam1));
        runTask(store->markLineupSlotAbsent(0, id, 6, kTeam1));
        runTask(store->markLineupSlotAbsent(1, id, 4, kTeam1));
        EXPECT_EQ(store.fakes.transport->publishedMutations.size(), 4) << "again, past the lineup, past the games";
    }
}

TEST(LineupCommands, AnAbsentSlotGivenABowlerKeepsItsWrittenTurns)
{
    MatchStore store(matchClubSnapshot());
    QList<MatchLineupSlot> team1 = presentSlots(1, 2);
    team1[0] = MatchLineupSlot::absent(0, 120);
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1, team1));
    // Writes the turn of the absent first row before the replacement. The second row has a bowler
    // present, so the filling stops after one attempt.
    runTask(store->ensureAutoAbsentProgress(0, id));
    ASSERT_EQ(store.match(id).gameSets[0].teamScores[0].frames[0].attempts.size(), 1);

    runTask(store->replaceAbsentSlot(0, id, bowlerId(1, 7), 0, kTeam1));
    const LeagueMatch m = store.match(id);
    const MatchLineupSlot& slot = m.team1LineupSlots[0];
    EXPECT_EQ(slot.playerId, bowlerId(1, 7));
    EXPECT_EQ(slot.label, QStringLiteral("First17"));
    EXPECT_FALSE(slot.isAbsent);
    EXPECT_FALSE(slot.absenteeScore);
    EXPECT_EQ(slot.id, team1[0].id);
    EXPECT_EQ(m.team1LineupIds[0], bowlerId(1, 7));
    // The replacement changes who holds the slot from now on, not what was already bowled: the
    // turn written during the absence keeps its ABS mark.
    EXPECT_EQ(m.gameSets[0].teamScores[0].frames[0].attempts[0].ball1Result, QStringLiteral("ABS"));
    // The automatic absent turn sent the first record and the replacement the second, which is why
    // the replacement is read at index 1.
    ASSERT_EQ(store.fakes.transport->publishedMutations.size(), 2);
    const SyncMutation& record = store.fakes.transport->publishedMutations[1];
    expectMatchesContract(record);
    EXPECT_EQ(record.payload["playerId"], Json(bowlerId(1, 7)));

    runTask(store->replaceAbsentSlot(0, id, bowlerId(1, 7), 5, kTeam1));
    EXPECT_EQ(store.fakes.transport->publishedMutations.size(), 2) << "past the lineup";
}

TEST(LineupCommands, ReplacementCandidates)
{
    MatchStore store(matchClubSnapshot());
    const QString id = store.start(liveMatch(QStringLiteral("match-1"), 1));
    // First17 plays for team-1 on another pair tonight.
    LeagueMatch other = liveMatch(QStringLiteral("match-2"), 1, {MatchLineupSlot::present("x", bowlerId(1, 7), 0)},
                                  {MatchLineupSlot::present("y", QStringLiteral("guest-1"), 0)}, 2);
    // Takes team 2 out of the second match, so that only bowler 7 of team 1 is busy elsewhere.
    other.team2Id = QStringLiteral("guests");
    store.start(other);
    const auto ids = [](const QList<Player>& players) {
        QStringList out;
        for (const Player& p : players)
            out.append(p.id);
        return out;
    };
    // Slot 2 keeps its own bowler as a candidate; the rest of both lineups
    // and the bowler busy elsewhere are left out.
    EXPECT_EQ(ids(store->availableReplacementPlayersForMatch(store.match(id), kTeam1, 2)), QStringList{bowlerId(1, 3)});
    // Bowler 7 of team 2 is in neither match and is offered next to the slot's own bowler. For
    // team 1 the same number is missing, because that bowler plays on pair 2.
    EXPECT_EQ(ids(store->availableReplacementPlayersForMatch(store.match(id), kTeam2, 0)),
              (QStringList{bowlerId(2, 1), bowlerId(2, 7)}));
}
