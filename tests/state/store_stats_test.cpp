// The store's statistics, boards and busy lanes read its own matches,
// leagues, teams and bowlers.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

#include "data/async/background.h"
#include "state/match_store_fixture.h"
#include "state/player_stats.h"
#include "state/season_fixture.h"
#include "state/standings.h"

using namespace velmora;
using namespace velmora::testing;

// Three matches that overlap on purpose are read by every query here: "done" is finished with 12
// pins against 9, "copy" is the same pairing still live and without games, and "open" is live with
// teams that belong to no league. Each expectation below shows which of the three a query counts
// and which it leaves out.
TEST(StoreStats, QueriesReadTheStoresMatches)
{
    MatchStore store(matchClubSnapshot());
    const QString ann = bowlerId(1, 1);
    const QString cat = bowlerId(2, 1);
    // A finished match and a live copy of it on the same night and pair,
    // teams the other way round; a live open match on pair 3.
    const LeagueMatch done =
        matchOf("done", "2026-03-03", kTeam1, kTeam2,
                {gameOf(0, {scoreOf(kTeam1, {{turnOf(ann, 12, "R12")}}), scoreOf(kTeam2, {{turnOf(cat, 9)}})})},
                MatchStatus::completed, kLeagueId);
    LeagueMatch copy = matchOf("copy", "2026-03-03", kTeam2, kTeam1, {}, MatchStatus::inProgress, kLeagueId);
    LeagueMatch open = matchOf("open", "2026-03-04", "guests", "hosts", {}, MatchStatus::inProgress, std::nullopt);
    // Pair 3 stands for lanes 5 and 6, so the busy-lane sets at the end can tell this match from
    // the copy on pair 1.
    open.lanePair = 3;
    store.put(done);
    store.put(copy);
    store.put(open);

    QStringList shown;
    for (const LeagueMatch& m : store->displayMatches())
        shown.append(m.id);
    // Newest first: "open" is of March 4, "done" of March 3. The copy is folded into "done"
    // because both are one match on the same night and pair.
    EXPECT_EQ(shown, QStringList({"open", "done"}));
    // The league list does not fold copies, so "done" and "copy" both count; "open" has no league
    // id and stays out.
    EXPECT_EQ(store->matchesForLeague(kLeagueId).size(), 2);
    EXPECT_EQ(store->statsForPlayer(ann, std::nullopt, QStringLiteral("2026")), (PlayerStats{1, 1, 12}));
    // The same bowler and records under another year give a default PlayerStats, not an error.
    EXPECT_EQ(store->statsForPlayer(ann, std::nullopt, QStringLiteral("2025")), PlayerStats{});

    const LeagueLeaderboards boards = store->leagueLeaderboardsForLeague(kLeagueId);
    // ASSERT rather than EXPECT, since the next lines index the list and must not run on an empty
    // one.
    ASSERT_EQ(boards.bowlerGames.size(), 2);
    EXPECT_EQ(boards.bowlerGames[0].name, "First11 Last11");
    EXPECT_EQ(boards.bowlerGames[0].detail, "Pin Pals  -  Mar 3, 2026");
    // Only ann's turn was built with a code, "R12", so one ringer row comes back although two
    // bowlers scored.
    EXPECT_EQ(boards.ringers.size(), 1);
    EXPECT_EQ(store->lifetimePinfallLeaderboards().size(), 2);
    EXPECT_EQ(store->lifetimePlayerLeaderboards().bowlerSeries.size(), 2);
    // The pair is rank and value: cat's 9 pins come second to ann's 12.
    EXPECT_EQ(store->lifetimeStandingsForPlayer(cat).pinfall, (PlayerLifetimeStatStanding{2, 9}));

    const QList<StandingRow> rows = store->standingsForLeague(kLeagueId);
    ASSERT_EQ(rows.size(), 2);
    // Team 1 leads because its 12 pins beat 9 in the finished match. The live copy adds no win or
    // loss to either row.
    EXPECT_EQ(rows[0].team.id, kTeam1);
    EXPECT_EQ(rows[0].wins, 1);
    EXPECT_EQ(rows[1].losses, 1);
    EXPECT_EQ(rows[1].totalPins, 9);

    // The busy queries skip the finished match but do count the live copy, although the display
    // list hides it. Pair 1 and both club teams are therefore busy through "copy" alone.
    EXPECT_EQ(store->lanePairsInActiveMatches(), (QSet<int>{1, 3}));
    EXPECT_EQ(store->teamsInActiveMatches(), (QSet<QString>{kTeam1, kTeam2, "guests", "hosts"}));
    // Pair p covers lanes 2p - 1 and 2p: pair 1 gives 1 and 2, pair 3 gives 5 and 6.
    EXPECT_EQ(store->lanesInActiveMatches(), (QSet<int>{1, 2, 5, 6}));
}

TEST(StoreStats, LeagueNameOfAMatch)
{
    MatchStore store(matchClubSnapshot());
    // The match is never put into the store. matchLeagueName() works on the match it is handed and
    // needs the store only to look up the league.
    LeagueMatch m = matchOf("m", "2026-03-03", kTeam1, kTeam2, {});
    // A name saved on the match wins over the league's current one, and its outer spaces are
    // trimmed.
    m.leagueNameSnapshot = QStringLiteral("  Old Name ");
    EXPECT_EQ(store->matchLeagueName(m), "Old Name");
    // A snapshot of spaces alone counts as no name, so the lookup falls through to the league's
    // own record.
    m.leagueNameSnapshot = QStringLiteral("   ");
    EXPECT_EQ(store->matchLeagueName(m), "Tuesday Night (2026)");
    m.leagueNameSnapshot.reset();
    // The league id has to go as well as the snapshot: with neither source left, the fixed text
    // for a match outside a league is used.
    m.leagueId.reset();
    EXPECT_EQ(store->matchLeagueName(m), "Independent Match");
}

TEST(StoreStats, BoardsFollowChangedRecords)
{
    MatchStore store(matchClubSnapshot());
    const QString ann = bowlerId(1, 1);
    store.put(matchOf("done", "2026-03-03", kTeam1, kTeam2,
                      {gameOf(0, {scoreOf(kTeam1, {{turnOf(ann, 12)}}), scoreOf(kTeam2, {})})}, MatchStatus::completed,
                      kLeagueId));
    // Asking before the edits matters: the boards have been worked out once, so the later asks
    // would show any stale result. Without these two lines the first computation would already see
    // the corrected turn.
    ASSERT_EQ(store->lifetimePlayerLeaderboards().bowlerGames.first().value, 12);
    ASSERT_EQ(store->leagueLeaderboardsForLeague(kLeagueId).teamGames.first().name, "Pin Pals");

    // A turn corrected in place, as a scoring command writes it.
    ScoreFrame& frame = MatchWritesTestAccess::matches(*store)["done"].gameSets[0].teamScores[0].frames[0];
    // The attempt, its frame's score and the running total are set together, so the record agrees
    // with itself whichever of them a board adds up.
    frame.attempts[0].totalScored = 9;
    frame.frameScore = 9;
    frame.runningTotal = 9;
    EXPECT_EQ(store->lifetimePlayerLeaderboards().bowlerGames.first().value, 9);
    EXPECT_EQ(store->lifetimeStandingsForPlayer(ann).pinfall, (PlayerLifetimeStatStanding{1, 9}));
    EXPECT_EQ(store->leagueLeaderboardsForLeague(kLeagueId).teamGames.first().value, 9);

    // A renamed team, a renamed bowler, a match no longer finished.
    AppSnapshot renamed = AppStoreTestAccess::buildSnapshot(*store);
    // Names are changed through a whole applied snapshot, while the matches stay as they were. The
    // boards must therefore notice changes in teams and players too, not just in matches.
    renamed.teams[kTeam1].name = QStringLiteral("Pin Pals II");
    renamed.players[ann].nickname = QStringLiteral("Annie");
    AppStoreTestAccess::applySnapshot(*store, renamed);
    EXPECT_EQ(store->leagueLeaderboardsForLeague(kLeagueId).teamGames.first().name, "Pin Pals II");
    // The nickname takes the place of the first name: "First11 Last11" becomes "Annie Last11".
    EXPECT_EQ(store->lifetimePinfallLeaderboards().first().name, "Annie Last11");
    // This is the only match, so once it no longer counts as finished every board has to become
    // empty.
    MatchWritesTestAccess::matches(*store)["done"].status = MatchStatus::inProgress;
    EXPECT_TRUE(store->lifetimePinfallLeaderboards().isEmpty());
    EXPECT_TRUE(store->leagueLeaderboardsForLeague(kLeagueId).isEmpty());
}

// The boards and bowler match lists kept between changes equal a fresh
// computation after each kind of change: tied values whose order a rename
// flips, a bowler removed, a lineup edited, a turn corrected.
TEST(StoreStats, KeptBoardsEqualAFreshWalk)
{
    MatchStore store(matchClubSnapshot());
    const QString a = bowlerId(1, 1), b = bowlerId(1, 2), c = bowlerId(2, 1), d = bowlerId(2, 2);
    // Bowlers a and b both roll 7 + n and then 5, so they tie in each game and in the night's
    // total; the last night gives both 10 + 5. The second game lists b before a, so the order of
    // turns cannot settle the tie. "ghost" rolls 9 but has no player record yet.
    for (int n = 0; n < 4; ++n) {
        // Equal games and series for a/b and c/d on each night.
        const QString day = QStringLiteral("2026-03-0%1").arg(n + 1);
        store.put(matchOf(QStringLiteral("m%1").arg(n), day, kTeam1, kTeam2,
                          {gameOf(0, {scoreOf(kTeam1, {{turnOf(a, 7 + n, "R7"), turnOf(b, 7 + n)}}),
                                      scoreOf(kTeam2, {{turnOf(c, 8, "S8"), turnOf(d, 8), turnOf("ghost", 9)}})}),
                           gameOf(1, {scoreOf(kTeam1, {{turnOf(b, 5), turnOf(a, 5)}}), scoreOf(kTeam2, {})})},
                          MatchStatus::completed, kLeagueId));
    }
    // Bowler (1, 5) is named only in this lineup and has no turns, so that id tests a match list
    // that scores cannot supply.
    LeagueMatch planned = matchOf("planned", "2026-03-09", kTeam1, kTeam2, {}, MatchStatus::planned, kLeagueId);
    planned.team1LineupIds = {bowlerId(1, 5)};
    store.put(planned);

    // Compares what the store answers with the plain functions run over a snapshot of the same
    // records. Called after every change, it catches a kept result that was not refreshed, without
    // spelling out the expected boards for each step.
    const auto expectFresh = [&](const char* step) {
        // All steps share the lambda's lines, so the trace is what tells which step a failure
        // belongs to.
        SCOPED_TRACE(step);
        const AppSnapshot s = AppStoreTestAccess::buildSnapshot(*store);
        const MatchRefs refs = newestFirst(s.matches);
        const auto [boards, pinfall] = standings::lifetimeBoardsAndPinfall(refs, s.teams, s.players);
        EXPECT_EQ(store->lifetimePlayerLeaderboards(), boards);
        EXPECT_EQ(store->lifetimePinfallLeaderboards(), pinfall);
        // The ids include ones that are without a player record at some step, since turns and
        // lineups can name them all the same.
        for (const QString& id : {a, b, c, d, bowlerId(1, 5), QStringLiteral("ghost")}) {
            EXPECT_EQ(store->lifetimeStandingsForPlayer(id),
                      standings::lifetimeStandingsFor(refs, s.teams, s.players, id))
                << id.toStdString();
            EXPECT_EQ(store->statsForPlayer(id, kLeagueId, std::nullopt),
                      playerstats::statsForPlayer(refs, id, kLeagueId, std::nullopt, s.leagues));
            // Only ids are compared, but in order, so a match in the wrong place fails as well as
            // a missing one.
            QStringList kept, fresh;
            for (const LeagueMatch& m : store->matchesForPlayer(id))
                kept.append(m.id);
            for (const LeagueMatch& m : playerstats::matchesForPlayer(refs, id, std::nullopt, std::nullopt, s.leagues))
                fresh.append(m.id);
            EXPECT_EQ(kept, fresh) << id.toStdString();
        }
    };
    expectFresh("first");
    // a and b share the best game, 10 pins on the last night, so only the names decide who is
    // first.
    ASSERT_EQ(store->lifetimePlayerLeaderboards().bowlerGames.first().id, a);

    // This one snapshot is edited and applied again and again, so the changes add up from step to
    // step. It holds the matches as they are now, which is why the direct match edits come after
    // the last applySnapshot().
    AppSnapshot next = AppStoreTestAccess::buildSnapshot(*store);
    next.players[b].nickname = QStringLiteral("Aaron"); // now sorts before a
    AppStoreTestAccess::applySnapshot(*store, next);
    expectFresh("rename");
    // The pins are unchanged; only the tie-break moved, so a board kept by value alone would still
    // show a first.
    EXPECT_EQ(store->lifetimePlayerLeaderboards().bowlerGames.first().id, b);

    // The matches still hold c's turns, so the boards now meet scores whose bowler has no record.
    next.players.erase(c);
    AppStoreTestAccess::applySnapshot(*store, next);
    expectFresh("bowler removed");

    // Clearing the nickname also flips the a/b tie back, so this step moves an old row and brings
    // in a new bowler at once.
    next.players[b].nickname.clear();
    next.players.insert({QStringLiteral("ghost"), next.players.at(d)});
    // The record is a copy of d's, so its id must be set to match its key.
    next.players[QStringLiteral("ghost")].id = QStringLiteral("ghost");
    AppStoreTestAccess::applySnapshot(*store, next);
    expectFresh("bowler added");

    // No pins or names change here, only the roster order and the captain, which a check for
    // changed records could easily overlook.
    std::reverse(next.teams[kTeam1].playerIds.begin(), next.teams[kTeam1].playerIds.end());
    next.teams[kTeam1].captainId = b;
    AppStoreTestAccess::applySnapshot(*store, next);
    expectFresh("roster reordered, captain changed");
    next.teams[kTeam1].name = QStringLiteral("Pin Pals II");
    AppStoreTestAccess::applySnapshot(*store, next);
    expectFresh("team renamed");
    EXPECT_TRUE(
        store->lifetimePlayerLeaderboards().bowlerGames.first().detail.value_or(QString()).startsWith("Pin Pals II"));

    // The lineup passes from bowler (1, 5) to a, so one bowler's list changes and the other's may
    // too, with no turn touched.
    MatchWritesTestAccess::matches(*store)["planned"].team1LineupIds = {a};
    expectFresh("lineup edited");
    // Attempt 1 of the frame is b's turn, 7 + 2 = 9 in m2. At 40 it breaks the tie with a.
    MatchWritesTestAccess::matches(*store)["m2"].gameSets[0].teamScores[0].frames[0].attempts[1].totalScored = 40;
    expectFresh("turn corrected");
}

// The boards kept across a ball in a live match, and the display list kept
// between writes, equal a fresh computation after each write: copies of one
// match trade places as their pins change, a bowler newly named in a live
// match gets it in their list, a finished match joins the boards, a removed
// copy leaves the list.
TEST(StoreStats, KeptListsFollowLiveMatches)
{
    MatchStore store(matchClubSnapshot());
    const QString a = bowlerId(1, 1), b = bowlerId(1, 2), c = bowlerId(2, 1);
    // Builds a live match in which one bowler of the first team has one turn. Putting it again
    // under the same id replaces the earlier record, which is how a ball is played here.
    const auto liveOf = [&](const QString& id, const QString& team1, const QString& team2, const QString& bowler,
                            int pins) {
        return matchOf(id, "2026-03-10", team1, team2,
                       {gameOf(0, {scoreOf(team1, {{turnOf(bowler, pins)}}), scoreOf(team2, {})}, false)},
                       MatchStatus::inProgress, kLeagueId);
    };
    // A finished match on another night keeps the boards filled while the live ones change, so
    // equality is not just between empty boards.
    store.put(matchOf("done", "2026-03-03", kTeam1, kTeam2,
                      {gameOf(0, {scoreOf(kTeam1, {{turnOf(a, 9)}}), scoreOf(kTeam2, {{turnOf(c, 8)}})})},
                      MatchStatus::completed, kLeagueId));
    store.put(liveOf("live", kTeam1, kTeam2, a, 5));
    // The same night with the teams swapped makes this a copy of "live"; its 7 pins beat 5, so it
    // is the one shown at first.
    store.put(liveOf("copy", kTeam2, kTeam1, c, 7));

    // shownCopy names which of the two copies must be in the display list. Comparing with the
    // fresh list alone would not show that the copies really traded places.
    const auto expectFresh = [&](const char* step, const QString& shownCopy) {
        SCOPED_TRACE(step);
        const AppSnapshot s = AppStoreTestAccess::buildSnapshot(*store);
        const MatchRefs refs = newestFirst(s.matches);
        const auto [boards, pinfall] = standings::lifetimeBoardsAndPinfall(refs, s.teams, s.players);
        EXPECT_EQ(store->lifetimePlayerLeaderboards(), boards);
        EXPECT_EQ(store->lifetimePinfallLeaderboards(), pinfall);
        EXPECT_EQ(store->leagueLeaderboardsForLeague(kLeagueId),
                  standings::leagueLeaderboards(playerstats::matchesForLeague(refs, kLeagueId), s.teams, s.players));
        QStringList shown, fresh;
        for (const LeagueMatch* m : store->displayMatchRefs())
            shown.append(m->id);
        for (const LeagueMatch& m : playerstats::displayMatches(refs, s.matchups))
            fresh.append(m.id);
        EXPECT_EQ(shown, fresh);
        EXPECT_TRUE(shown.contains(shownCopy)) << shown.join(' ').toStdString();
        for (const QString& id : {a, b, c}) {
            QStringList kept, expected;
            for (const LeagueMatch& m : store->matchesForPlayer(id))
                kept.append(m.id);
            for (const LeagueMatch& m : playerstats::matchesForPlayer(refs, id, std::nullopt, std::nullopt, s.leagues))
                expected.append(m.id);
            EXPECT_EQ(kept, expected) << id.toStdString();
        }
    };
    expectFresh("first", "copy");
    // 12 pins now beat the copy's 7, so the shown match changes.
    store.put(liveOf("live", kTeam1, kTeam2, a, 12));
    expectFresh("a ball takes the live copy ahead", "live");
    // The pins stay at 12, so the display list holds still while the match moves from a's list to
    // b's.
    store.put(liveOf("live", kTeam1, kTeam2, b, 12));
    expectFresh("another bowler named", "live");
    EXPECT_EQ(store->matchesForPlayer(b).size(), 1);
    LeagueMatch finished = liveOf("live", kTeam1, kTeam2, b, 12);
    finished.status = MatchStatus::completed;
    store.put(finished);
    expectFresh("finished", "live");
    // Once finished, the match counts: b's 12 pins rank first, ahead of a's 9 from "done".
    EXPECT_EQ(store->lifetimeStandingsForPlayer(b).pinfall, (PlayerLifetimeStatStanding{1, 12}));
    // With "live" gone its copy is no longer hidden and must come back into the display list.
    MatchWritesTestAccess::matches(*store).erase(QStringLiteral("live"));
    expectFresh("removed", "copy");
}

// The all-time boards are walked on the background pool ahead of the ask:
// an ask that comes before the walk has run, after a bowler was renamed
// since it started, or after more matches finished meanwhile gets what a
// fresh walk of the store's records gives.
TEST(StoreStats, BoardsWalkedAheadFollowChangesMadeMeanwhile)
{
    MatchStore store(matchClubSnapshot());
    const QString a = bowlerId(1, 1), c = bowlerId(2, 1);
    const auto finished = [&](const QString& id, const char* day, const QString& bowler, int pins) {
        return matchOf(id, day, kTeam1, kTeam2,
                       {gameOf(0, {scoreOf(kTeam1, {{turnOf(bowler, pins)}}), scoreOf(kTeam2, {})})},
                       MatchStatus::completed, kLeagueId);
    };
    const auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        const AppSnapshot s = AppStoreTestAccess::buildSnapshot(*store);
        const MatchRefs refs = newestFirst(s.matches);
        const auto [boards, pinfall] = standings::lifetimeBoardsAndPinfall(refs, s.teams, s.players);
        EXPECT_EQ(store->lifetimePlayerLeaderboards(), boards);
        EXPECT_EQ(store->lifetimePinfallLeaderboards(), pinfall);
        EXPECT_EQ(store->lifetimeStandingsForPlayer(a), standings::lifetimeStandingsFor(refs, s.teams, s.players, a));
    };
    // Any other board query meets the change first and starts the walk.
    const auto change = [&](const LeagueMatch& match) {
        store.put(match);
        store->standingsForLeague(kLeagueId);
    };
    // The pool is still free here, so this covers the plain case before the threads are held.
    change(finished("m1", "2026-03-03", a, 9));
    expectFresh("walked at once");

    // Every thread of the pool held: the walks queue behind them.
    QThreadPool* pool = backgroundThreadPool();
    // "started" counts the blockers that are running and "release" keeps them parked. Both are
    // captured by reference, so they must outlive the blocking tasks.
    QSemaphore started, release;
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        startInPool(pool, [&] {
            started.release();
            release.acquire();
        });
    // Waits until every thread is really held. Otherwise a blocker could still be queued and a
    // walk might find a free thread.
    started.acquire(threads);
    // Lets the pool threads go if the test is left early, for example by an exception; they would
    // otherwise stay parked.
    auto unblock = qScopeGuard([&] { release.release(threads); });

    // The walk for m2 is queued under c's old name, then the rename makes it out of date. The ask
    // has to answer without it: with every thread held, waiting for the walk would never end.
    change(finished("m2", "2026-03-04", c, 12));
    AppSnapshot renamed = AppStoreTestAccess::buildSnapshot(*store);
    renamed.players[c].nickname = QStringLiteral("Aaron");
    AppStoreTestAccess::applySnapshot(*store, renamed);
    expectFresh("renamed after the walk was queued");

    change(finished("m3", "2026-03-05", a, 15));
    change(finished("m4", "2026-03-06", c, 7)); // the queued walk is of m3's state
    expectFresh("more finished while a walk waits");

    // The release is now made by hand, so the guard is dismissed to keep it from releasing a
    // second time.
    unblock.dismiss();
    release.release(threads);
    // Waits for the blockers and for the walks queued behind them, so m5 arrives with the old
    // walks over.
    pool->waitForDone();
    change(finished("m5", "2026-03-07", a, 3));
    expectFresh("the pool free again");
}
