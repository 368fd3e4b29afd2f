// Saving leagues with placeholder teams, new seasons copied from a league,
// and deleting a league with all it holds, through the store's commands.
#include "state/league_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kSpring = QStringLiteral("league-spring");

// Adds nothing to the fixture but gives these tests their own suite name. Tests that need stored
// records put them in the snapshot first and call start() after that.
class StoreLeagues : public LeagueStoreTest {};

} // namespace

// The number of teams asked for is brought into range before any are made: 0 becomes 1, 20 becomes
// 12 and 3 stays 3. The saved league then carries the corrected maxTeams, not the one it was
// given.
TEST_F(StoreLeagues, NewLeagueGetsPlaceholderTeamsWithinTheLanes)
{
    struct Case {
        int maxTeams;
        int sequence;
        int expectedTeams;
    };
    start();
    // In the last case the sequence starts at 5 and three teams are made, so they take numbers 5,
    // 6 and 7 under the names Team 1 to Team 3, and the sequence moves on to 8.
    for (const Case& c : {Case{0, 1, 1}, Case{20, 1, 12}, Case{3, 5, 3}}) {
        SCOPED_TRACE(c.maxTeams);
        League league = leagueRecord(QString(), QStringLiteral("Placeholder"));
        league.maxTeams = c.maxTeams;
        league.teamNumberSequence = c.sequence;
        const int created = runTask(store->saveLeague(league, true));
        EXPECT_EQ(created, c.expectedTeams);
        EXPECT_EQ(lastChange().action, QStringLiteral("create"));
        EXPECT_EQ(lastChange().payload["autoCreatedTeams"], c.expectedTeams);

        // The league went in with an empty id, so the id the store gave it is read back from the
        // change it recorded.
        const QString id = *lastChange().entityId;
        const League saved = *store->leagueById(id);
        EXPECT_TRUE(id.startsWith(QStringLiteral("league-")));
        EXPECT_EQ(saved.maxTeams, c.expectedTeams);
        // The sequence holds the next number to give out, so it moves on by one for each team
        // made.
        EXPECT_EQ(saved.teamNumberSequence, c.sequence + c.expectedTeams);
        const QList<Team> teams = store->teamsForLeague(id);
        ASSERT_EQ(teams.size(), c.expectedTeams);
        EXPECT_EQ(saved.teamIds.size(), c.expectedTeams);
        // Names count from one whatever the numbers.
        EXPECT_EQ(teams.first().name, QStringLiteral("Team 1"));
        EXPECT_EQ(teams.first().teamNumber, c.sequence);
        EXPECT_EQ(teams.last().name, QStringLiteral("Team %1").arg(c.expectedTeams));
        // The schedule follows at once.
        EXPECT_FALSE(store->assignmentsForDate(saved, DateTime::local(2025, 1, 6)).isEmpty());
    }
}

// A league whose id is already stored is updated in place: the call returns 0 and makes no teams,
// though it gets the same second argument as the call that creates them.
TEST_F(StoreLeagues, SavingAStoredLeagueReplacesItWithoutTeams)
{
    put(snapshot.leagues, leagueRecord(kSpring, QStringLiteral("Spring")));
    start();
    League edited = *store->leagueById(kSpring);
    // The spaces at both ends are there to be trimmed, and week 20 below is past the end of the
    // season, so it comes back as 12.
    edited.name = QStringLiteral("  Spring Mixed ");
    edited.currentWeek = 20;
    EXPECT_EQ(runTask(store->saveLeague(edited, true)), 0);
    EXPECT_TRUE(store->teams().isEmpty());
    EXPECT_EQ(lastChange().action, QStringLiteral("update"));
    EXPECT_EQ(lastChange().entityId, kSpring);
    EXPECT_EQ(lastChange().payload["autoCreatedTeams"], 0);
    EXPECT_EQ(store->leagueById(kSpring)->name, QStringLiteral("Spring Mixed"));
    EXPECT_EQ(store->leagueById(kSpring)->currentWeek, 12);
    EXPECT_EQ(store->leagueName(kSpring), QStringLiteral("Spring Mixed (2025)"));
    // An unknown id and no id at all give the same fallback name, so callers need not check first.
    EXPECT_EQ(store->leagueName(QStringLiteral("nope")), QStringLiteral("Independent Match"));
    EXPECT_EQ(store->leagueName(std::nullopt), QStringLiteral("Independent Match"));
}

// Capital letters sort before small ones, so Zeta comes before bowlers, where an order that
// ignores case would put it last. The expected order is also the reverse of both the ids and the
// order of insertion, so neither can pass for a sort by name.
TEST_F(StoreLeagues, LeaguesListByNameInCodeUnitOrder)
{
    put(snapshot.leagues, leagueRecord(QStringLiteral("a"), QStringLiteral("bowlers")));
    put(snapshot.leagues, leagueRecord(QStringLiteral("b"), QStringLiteral("Zeta")));
    put(snapshot.leagues, leagueRecord(QStringLiteral("c"), QStringLiteral("Alpha")));
    start();
    QStringList names;
    for (const League& league : store->leagues())
        names.append(league.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("bowlers")}));
}

// The copy takes its season and start date from the new record and its teams and active bowlers
// from the source. The week goes back to 1 and the skip dates are dropped, which is why the source
// is given week 7 and a skip date.
TEST_F(StoreLeagues, NewSeasonCopiesTeamsNumbersAndActiveBowlers)
{
    League source = leagueRecord(kSpring, QStringLiteral("Spring"));
    source.skipDates = {QStringLiteral("2025-01-13T00:00:00.000")};
    source.currentWeek = 7;
    put(snapshot.leagues, source);
    Team t1 = teamRecord(QStringLiteral("t1"), kSpring, 1, QStringLiteral("Pin Pals"));
    Team t2 = teamRecord(QStringLiteral("t2"), kSpring, 2, QStringLiteral("Strikers"));
    Team t5 = teamRecord(QStringLiteral("t5"), kSpring, 5, QStringLiteral("Gutter Kings"));
    // t2's captain has left the team: not copied.
    t1.captainId = QStringLiteral("P0001");
    t2.captainId = QStringLiteral("P0003");
    // Team 5 goes in first so that the order by team number checked below can't come from the
    // order of insertion.
    for (const Team& t : {t5, t1, t2})
        put(snapshot.teams, t);
    for (const Player& p : {playerRecord(QStringLiteral("P0001"), QStringLiteral("Ann"), QStringLiteral("Ames")),
                            playerRecord(QStringLiteral("P0002"), QStringLiteral("Bob"), QStringLiteral("Bell")),
                            playerRecord(QStringLiteral("P0003"), QStringLiteral("Cy"), QStringLiteral("Cole"))})
        put(snapshot.players, p);
    put(snapshot.memberships, membershipRecord(QStringLiteral("m1"), QStringLiteral("P0001"), t1));
    put(snapshot.memberships, membershipRecord(QStringLiteral("m2"), QStringLiteral("P0002"), t2));
    // The false makes this membership inactive, so P0003 is no longer on t2's roster when the
    // season is copied.
    put(snapshot.memberships, membershipRecord(QStringLiteral("m3"), QStringLiteral("P0003"), t2, false));
    start();
    // Set by hand, so the source still names a captain who has left.
    runTask(store->setCaptain(QStringLiteral("t2"), QStringLiteral("P0003")));

    League next = leagueRecord(QString(), QStringLiteral("Spring"));
    next.season = QStringLiteral("2026");
    next.startDate = QStringLiteral("2026-01-05T00:00:00.000");
    // The result is the number of teams copied, not of bowlers.
    EXPECT_EQ(runTask(store->cloneLeagueSeason(next, kSpring)), 3);
    EXPECT_EQ(lastChange().action, QStringLiteral("clone-season"));
    EXPECT_EQ(lastChange().payload["sourceLeagueId"], kSpring.toStdString());
    EXPECT_EQ(lastChange().payload["copiedTeams"], 3);

    const QString id = *lastChange().entityId;
    const League copy = *store->leagueById(id);
    EXPECT_EQ(copy.season, QStringLiteral("2026"));
    EXPECT_EQ(copy.copiedFromLeagueId, kSpring);
    EXPECT_EQ(copy.currentWeek, 1);
    EXPECT_TRUE(copy.skipDates.isEmpty());
    // Team numbers are kept with their gap, 1, 2 and 5, so the next free number is 6, one past the
    // highest and not one past the count.
    EXPECT_EQ(copy.teamNumberSequence, 6);
    const QList<Team> teams = store->teamsForLeague(id);
    ASSERT_EQ(teams.size(), 3);
    EXPECT_EQ(copy.teamIds, (QStringList{teams[0].id, teams[1].id, teams[2].id}));
    EXPECT_EQ(teams[0].teamNumber, 1);
    EXPECT_EQ(teams[1].teamNumber, 2);
    EXPECT_EQ(teams[2].teamNumber, 5);
    EXPECT_EQ(teams[2].name, QStringLiteral("Gutter Kings"));
    // The roster of a copied team is built from active memberships: Ann follows t1, Bob follows t2
    // without Cy, and team 5 had nobody.
    EXPECT_EQ(teams[0].playerIds, QStringList{QStringLiteral("P0001")});
    EXPECT_EQ(teams[0].captainId, QStringLiteral("P0001"));
    EXPECT_EQ(teams[1].playerIds, QStringList{QStringLiteral("P0002")});
    // Cy is still named captain of the source team but isn't on the copied roster, so the copy
    // starts with no captain rather than one from outside the team.
    EXPECT_FALSE(teams[1].captainId);
    EXPECT_TRUE(teams[2].playerIds.isEmpty());

    // The bowlers now play in both seasons.
    EXPECT_TRUE(store->activeMembershipForPlayerOnTeam(QStringLiteral("P0001"), QStringLiteral("t1")));
    EXPECT_TRUE(store->activeMembershipForPlayerInLeague(QStringLiteral("P0001"), id));
    EXPECT_FALSE(store->activeMembershipForPlayerInLeague(QStringLiteral("P0003"), id));
    // Copying adds memberships and leaves the old ones active, so Ann counts once for t1 and once
    // for its copy.
    EXPECT_EQ(store->playerRosterSummary(QStringLiteral("P0001")), QStringLiteral("2 active rosters"));
}

// Both calls return 0, so the result alone can't tell a missing source from an empty one. With a
// missing source nothing is committed and no league is added; with an empty one the league is
// created without teams.
TEST_F(StoreLeagues, NewSeasonOfAnEmptyOrMissingLeague)
{
    put(snapshot.leagues, leagueRecord(kSpring, QStringLiteral("Spring")));
    start();
    EXPECT_EQ(runTask(store->cloneLeagueSeason(leagueRecord(QString(), QStringLiteral("X")), QStringLiteral("nope"))),
              0);
    EXPECT_EQ(commits(), 0);
    EXPECT_EQ(store->leagueRecords().size(), 1u);

    EXPECT_EQ(runTask(store->cloneLeagueSeason(leagueRecord(QString(), QStringLiteral("Next")), kSpring)), 0);
    const League copy = *store->leagueById(*lastChange().entityId);
    EXPECT_TRUE(copy.teamIds.isEmpty());
    // With no teams to copy, the numbering starts at 1.
    EXPECT_EQ(copy.teamNumberSequence, 1);
}

// Spring is deleted while it shares a bowler, a match and a tablet with records that must stay, so
// each check below tells what belongs to the league from what only refers to it.
TEST_F(StoreLeagues, DeletingALeagueRemovesAllItHoldsAndNothingElse)
{
    const QString autumn = QStringLiteral("league-autumn");
    put(snapshot.leagues, leagueRecord(kSpring, QStringLiteral("Spring")));
    put(snapshot.leagues, leagueRecord(autumn, QStringLiteral("Autumn")));
    const Team s1 = teamRecord(QStringLiteral("s1"), kSpring, 1);
    const Team s2 = teamRecord(QStringLiteral("s2"), kSpring, 2);
    const Team a1 = teamRecord(QStringLiteral("a1"), autumn, 1);
    for (const Team& t : {s1, s2, a1})
        put(snapshot.teams, t);
    put(snapshot.players, playerRecord(QStringLiteral("P0001"), QStringLiteral("Ann"), QStringLiteral("Ames")));
    put(snapshot.memberships, membershipRecord(QStringLiteral("m-s1"), QStringLiteral("P0001"), s1));
    put(snapshot.memberships, membershipRecord(QStringLiteral("m-a1"), QStringLiteral("P0001"), a1));
    LeagueMatch springMatch;
    springMatch.id = QStringLiteral("match-spring");
    springMatch.leagueId = kSpring;
    springMatch.date = QStringLiteral("2025-01-06T19:00:00.000");
    springMatch.team1Id = s1.id;
    springMatch.team2Id = s2.id;
    springMatch.status = MatchStatus::inProgress;
    // This copy keeps the two Spring teams and changes only the league. It must survive, so a
    // match goes by its own league id and not by the teams that play in it.
    LeagueMatch autumnMatch = springMatch;
    autumnMatch.id = QStringLiteral("match-autumn");
    autumnMatch.leagueId = autumn;
    LeagueMatch openMatch = springMatch;
    openMatch.id = QStringLiteral("match-open");
    openMatch.leagueId.reset();
    // Teams of two leagues: no league is inferred for it.
    openMatch.team2Id = a1.id;
    for (const LeagueMatch& m : {springMatch, autumnMatch, openMatch})
        put(snapshot.matches, m);
    ClubDevice tablet;
    tablet.id = QStringLiteral("tablet-1");
    tablet.mode = DeviceMode::scorekeeper;
    tablet.activeMatchId = springMatch.id;
    tablet.selectedTeamId = s1.id;
    put(snapshot.devices, tablet);
    start();
    // Without memberships and matchups to begin with, the checks after the delete would prove
    // nothing. No matchup was put in the snapshot by this test.
    ASSERT_EQ(store->membershipRecords().size(), 2u);
    ASSERT_FALSE(store->matchupRecords().empty());

    runTask(store->deleteLeague(kSpring));
    EXPECT_EQ(lastChange().action, QStringLiteral("delete"));
    EXPECT_EQ(lastChange().payload["deleted"], true);
    EXPECT_FALSE(store->leagueById(kSpring));
    EXPECT_EQ(store->teams().size(), 1);
    EXPECT_EQ(store->memberships().size(), 1);
    EXPECT_EQ(store->memberships().first().id, QStringLiteral("m-a1"));
    for (const auto& [id, matchup] : store->matchupRecords())
        EXPECT_NE(matchup.leagueId, kSpring);
    EXPECT_FALSE(store->matchRecords().contains(springMatch.id));
    EXPECT_TRUE(store->matchRecords().contains(autumnMatch.id));
    // The match has no league of its own, so it stays even though one of its teams, s1, is
    // deleted.
    EXPECT_TRUE(store->matchRecords().contains(openMatch.id));
    // Ann was on s1 and a1; once s1 is gone her record points to the team she still plays for.
    EXPECT_EQ(store->playerById(QStringLiteral("P0001"))->teamId, a1.id);
    const ClubDevice& after = store->deviceRecords().at(tablet.id);
    // The tablet lets go of the deleted match but keeps s1 as its selected team, so a
    // selectedTeamId can name a team that is no longer stored.
    EXPECT_FALSE(after.activeMatchId);
    EXPECT_EQ(after.selectedTeamId, s1.id);

    // Deleting a league that is already gone does nothing and commits nothing, so the command can
    // be repeated.
    const int before = commits();
    runTask(store->deleteLeague(kSpring));
    EXPECT_EQ(commits(), before);
}
