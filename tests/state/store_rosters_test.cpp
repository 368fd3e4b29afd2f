// Teams, bowlers and memberships through the store's commands: bowler ids,
// moving between teams, the roster lock and its override, the derived
// roster fields and the bowler lists.
#include "state/league_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kStoreRostersSpring = QStringLiteral("league-spring");
const QString kAutumn = QStringLiteral("league-autumn");

// Each test first fills snapshot through put, and start() then brings the store up from those
// records. Since startClub ends with start(), a test that needs more records must put them in the
// snapshot before calling it.
class StoreRosters : public LeagueStoreTest {
protected:
    // Spring with teams A (1) and B (2), Autumn with team C; Ann on A
    // (captain) and on C, Bob on A, Cy on no team.
    void startClub()
    {
        put(snapshot.leagues, leagueRecord(kStoreRostersSpring, QStringLiteral("Spring")));
        put(snapshot.leagues, leagueRecord(kAutumn, QStringLiteral("Autumn")));
        Team a = teamRecord(QStringLiteral("A"), kStoreRostersSpring, 1, QStringLiteral("Aces"));
        // The captain is set before the team is put, because the loop below works on copies of a,
        // b and c taken at that point.
        a.captainId = QStringLiteral("P0001");
        const Team b = teamRecord(QStringLiteral("B"), kStoreRostersSpring, 2, QStringLiteral("Bears"));
        const Team c = teamRecord(QStringLiteral("C"), kAutumn, 1, QStringLiteral("Comets"));
        for (const Team& t : {a, b, c})
            put(snapshot.teams, t);
        put(snapshot.players, playerRecord(QStringLiteral("P0001"), QStringLiteral("Ann"), QStringLiteral("Ames")));
        put(snapshot.players, playerRecord(QStringLiteral("P0002"), QStringLiteral("Bob"), QStringLiteral("Bell")));
        put(snapshot.players, playerRecord(QStringLiteral("P0003"), QStringLiteral("Cy"), QStringLiteral("Cole")));
        // The roster exists only as these three memberships. No player list or current team is
        // filled in here, so the values the tests read from Team::playerIds and Player::teamId
        // come from the store's own derivation.
        put(snapshot.memberships, membershipRecord(QStringLiteral("m-ann-a"), QStringLiteral("P0001"), a));
        put(snapshot.memberships, membershipRecord(QStringLiteral("m-ann-c"), QStringLiteral("P0001"), c));
        put(snapshot.memberships, membershipRecord(QStringLiteral("m-bob-a"), QStringLiteral("P0002"), a));
        start();
    }

    // Team A plays a match in progress with Bob in its lineup.
    void lockTeamA()
    {
        // Call this before startClub, which starts the store. The match names teams A and B by id
        // only, so it can go into the snapshot ahead of the teams themselves.
        LeagueMatch live;
        live.id = QStringLiteral("live");
        live.leagueId = kStoreRostersSpring;
        live.date = QStringLiteral("2025-01-06T19:00:00.000");
        live.team1Id = QStringLiteral("A");
        live.team2Id = QStringLiteral("B");
        // Only team 1 gets a lineup. Bob's id in the slot is what later makes him unavailable for
        // other matches, while Ann stays free although she is on the same team.
        live.team1LineupSlots = {MatchLineupSlot::present(QStringLiteral("Bob Bell"), QStringLiteral("P0002"), 0)};
        live.status = MatchStatus::inProgress;
        put(snapshot.matches, live);
    }

    // These three lookups hand out references to the store's records. The tests look a record up
    // again after a command instead of relying on an earlier reference.
    const Team& team(const QString& id) const { return store->teamRecords().at(id); }
    const Player& player(const QString& id) const { return store->playerRecords().at(id); }
    const TeamMembership& membership(const QString& id) const { return store->membershipRecords().at(id); }
};

// Leaves playerId unset, which makes savePlayer create a bowler; a test that wants an update fills
// in playerId itself. The team, the signup date and the override also stay at their defaults.
AppStore::PlayerFields newBowler(const QString& first, const QString& last)
{
    AppStore::PlayerFields fields;
    fields.firstName = first;
    fields.lastName = last;
    return fields;
}

} // namespace

TEST_F(StoreRosters, BowlerIdsFollowTheSequencePastStoredIds)
{
    struct Case {
        QString stored;
        QStringList expected;
    };
    // The number after the P is padded to four digits, but four is a minimum and not a limit:
    // P0041 leads to P0042, and P12344 leads to P12345 with all five digits kept.
    for (const Case& c : {Case{QStringLiteral("P0041"), {QStringLiteral("P0042"), QStringLiteral("P0043")}},
                          Case{QStringLiteral("P12344"), {QStringLiteral("P12345"), QStringLiteral("P12346")}}}) {
        SCOPED_TRACE(c.stored.toStdString());
        // Each case starts from an empty snapshot and a new start(), otherwise the bowlers of the
        // first case would still be stored and would count towards the second case's sequence.
        snapshot = AppSnapshot::empty();
        put(snapshot.players, playerRecord(c.stored, QStringLiteral("Old"), QStringLiteral("Timer")));
        start();
        QStringList made;
        // Two bowlers are made because the first only shows that the sequence starts past the
        // stored id; the second shows that it moves on after a create.
        for (int i = 0; i < 2; ++i) {
            runTask(store->savePlayer(newBowler(QStringLiteral("New"), QStringLiteral("Bowler"))));
            EXPECT_EQ(lastChange().action, QStringLiteral("create"));
            made.append(*lastChange().entityId);
        }
        EXPECT_EQ(made, c.expected);
    }
}

TEST_F(StoreRosters, SavingABowlerCleansTheFieldsAndPutsANewOneOnTheTeam)
{
    startClub();
    // Outer spaces go, inner runs shrink to one space, and each part of the name gets a capital,
    // also after an apostrophe or a hyphen. Capitals inside a word are lowered, so "DE LA cruz"
    // becomes "De La Cruz".
    AppStore::PlayerFields fields = newBowler(QStringLiteral("  mary   o'neil-smith "), QStringLiteral("DE LA cruz"));
    fields.email = QStringLiteral("  Mary@Example.ORG ");
    // The first ten digits make the number: 555, 123 and 4567. The trailing 89 and the extension
    // are dropped.
    fields.phone = QStringLiteral("555.123.4567.89 ext 12");
    fields.nickname = QStringLiteral("  Mo ");
    // Only the day counts for a signup date, so 15:30 is stored as midnight of 1 May.
    fields.signupDate = QStringLiteral("2024-05-01T15:30:00");
    fields.teamId = QStringLiteral("B");
    runTask(store->savePlayer(fields));
    EXPECT_EQ(lastChange().payload["teamId"], "B");
    // The store picks the new id, so the test takes it from the change record of the last commit.
    const Player& saved = player(*lastChange().entityId);
    EXPECT_EQ(saved.firstName, QStringLiteral("Mary O'Neil-Smith"));
    EXPECT_EQ(saved.lastName, QStringLiteral("De La Cruz"));
    EXPECT_EQ(saved.email, QStringLiteral("mary@example.org"));
    EXPECT_EQ(saved.phone, QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(saved.nickname, QStringLiteral("Mo"));
    EXPECT_EQ(saved.signupDate, QStringLiteral("2024-05-01T00:00:00.000"));
    EXPECT_EQ(saved.teamId, QStringLiteral("B"));
    EXPECT_EQ(team(QStringLiteral("B")).playerIds, QStringList{saved.id});

    // An update changes the fields only: no team move, no activity change.
    AppStore::PlayerFields update = newBowler(QStringLiteral("ann"), QStringLiteral("ames"));
    // A filled playerId turns the same command into an update of that bowler.
    update.playerId = QStringLiteral("P0001");
    update.teamId = QStringLiteral("B");
    runTask(store->savePlayer(update));
    EXPECT_EQ(lastChange().action, QStringLiteral("update"));
    EXPECT_EQ(player(QStringLiteral("P0001")).teamId, QStringLiteral("C"));
    EXPECT_EQ(player(QStringLiteral("P0001")).signupDate, QStringLiteral("2025-01-06T00:00:00.000"));
}

TEST_F(StoreRosters, BadInputFailsBeforeAnythingChanges)
{
    startClub();
    // The whole state is captured as a snapshot, so the JSON comparison at the end would notice a
    // change in any record it holds and not only in the bowlers.
    const AppSnapshot before = AppStoreTestAccess::buildSnapshot(*store);
    AppStore::PlayerFields badDate = newBowler(QStringLiteral("Dee"), QStringLiteral("Dunn"));
    badDate.signupDate = QStringLiteral("next tuesday");
    // The two kinds of failure differ: text that is no date raises FormatException, while an id
    // that matches no record raises ArgumentError.
    EXPECT_THROW(runTask(store->savePlayer(badDate)), FormatException);
    AppStore::PlayerFields unknown = newBowler(QStringLiteral("Dee"), QStringLiteral("Dunn"));
    unknown.playerId = QStringLiteral("P0999");
    EXPECT_THROW(runTask(store->savePlayer(unknown)), ArgumentError);
    // The third argument is the team to rename. An unknown team throws, whereas an unknown league,
    // tried in the test for new teams, is passed over without an error.
    EXPECT_THROW(runTask(store->saveTeam(kStoreRostersSpring, QStringLiteral("X"), QStringLiteral("nope"))),
                 ArgumentError);
    // P0001 to P0003 are stored, so the next number is 4. It must still be 4 here, because a
    // failed create may not use up an id.
    EXPECT_EQ(store->nextPlayerSequence(), 4);
    EXPECT_EQ(AppStoreTestAccess::buildSnapshot(*store).toJson(), before.toJson());
    EXPECT_EQ(commits(), 0);
}

TEST_F(StoreRosters, MovingWithinALeagueEndsTheOldPlaceAndComingBackRevivesIt)
{
    startClub();
    // A and B are both Spring teams, and a bowler has one active place per league, so joining B
    // ends the place on A. The place on C is in Autumn and stays active.
    runTask(store->addExistingPlayerToTeam(QStringLiteral("P0001"), QStringLiteral("B")));
    EXPECT_EQ(lastChange().action, QStringLiteral("assign-team"));
    EXPECT_EQ(lastChange().payload["teamId"], "B");
    const TeamMembership ended = membership(QStringLiteral("m-ann-a"));
    EXPECT_FALSE(ended.isActive);
    // The end time is the moment of the command, 18:00 on 6 January by the test's clock.
    EXPECT_EQ(ended.endedAt, QStringLiteral("2025-01-06T18:00:00.000"));
    // Ann was captain of A, and leaving the team takes the captaincy with it.
    EXPECT_FALSE(team(QStringLiteral("A")).captainId);
    EXPECT_EQ(team(QStringLiteral("A")).playerIds, QStringList{QStringLiteral("P0002")});
    EXPECT_TRUE(membership(QStringLiteral("m-ann-c")).isActive);
    // Ann now has three membership records: A ended, B and C active. The result is 2 because ended
    // ones are left out.
    EXPECT_EQ(store->membershipsForPlayer(QStringLiteral("P0001")).size(), 2);

    runTask(store->addExistingPlayerToTeam(QStringLiteral("P0001"), QStringLiteral("A")));
    // Coming back reuses the record m-ann-a instead of adding a second one for the same bowler and
    // team. Its end time is cleared, and createdAt still shows the first joining.
    const TeamMembership revived = membership(QStringLiteral("m-ann-a"));
    EXPECT_TRUE(revived.isActive);
    EXPECT_FALSE(revived.endedAt);
    EXPECT_EQ(revived.createdAt, QStringLiteral("2025-01-01T10:00:00.000"));
    EXPECT_FALSE(store->activeMembershipForPlayerOnTeam(QStringLiteral("P0001"), QStringLiteral("B")));
    // Bowlers sort by display name: Ann before Bob.
    EXPECT_EQ(team(QStringLiteral("A")).playerIds, (QStringList{QStringLiteral("P0001"), QStringLiteral("P0002")}));

    // A was Bob's only team, so without it he has no current team and his summary falls back to
    // "Free Agent".
    runTask(store->removePlayerFromTeam(QStringLiteral("P0002"), QStringLiteral("A")));
    EXPECT_EQ(lastChange().action, QStringLiteral("remove-team"));
    EXPECT_EQ(lastChange().payload["membershipId"], "m-bob-a");
    EXPECT_EQ(store->playerRosterSummary(QStringLiteral("P0002")), QStringLiteral("Free Agent"));
    EXPECT_FALSE(player(QStringLiteral("P0002")).teamId);

    // Nothing to remove: no commit.
    const int before = commits();
    runTask(store->removePlayerFromTeam(QStringLiteral("P0002"), QStringLiteral("A")));
    // An unknown bowler is treated like one who is not on the team: the command finishes without
    // throwing, unlike savePlayer with an unknown id.
    runTask(store->removePlayerFromTeam(QStringLiteral("P0999"), QStringLiteral("A")));
    EXPECT_EQ(commits(), before);
}

TEST_F(StoreRosters, LockedRosterRefusesWithoutTheOverrideAndAcceptsWithIt)
{
    // The live match has to be in the snapshot before startClub starts the store. C does not play
    // in it and therefore stays unlocked.
    lockTeamA();
    startClub();
    ASSERT_TRUE(store->isTeamRosterLocked(QStringLiteral("A")));
    EXPECT_FALSE(store->isTeamRosterLocked(QStringLiteral("C")));

    // Each command takes the override flag, so one loop can run it refused and then accepted. done
    // looks for the command's effect in the store.
    struct Case {
        const char* label;
        std::function<QCoro::Task<>(bool)> command;
        std::function<bool()> done;
    };
    // The cases share one store and build on each other, so their order matters. Team A has 2
    // bowlers at first, 3 after Cy is added and 2 after Bob is removed; only then does a size of 3
    // prove that Dee was created.
    const QList<Case> cases = {
        {"add", [&](bool o) { return store->addExistingPlayerToTeam(QStringLiteral("P0003"), QStringLiteral("A"), o); },
         [&] {
             return store->activeMembershipForPlayerOnTeam(QStringLiteral("P0003"), QStringLiteral("A")).has_value();
         }},
        {"remove", [&](bool o) { return store->removePlayerFromTeam(QStringLiteral("P0002"), QStringLiteral("A"), o); },
         [&] { return !store->activeMembershipForPlayerOnTeam(QStringLiteral("P0002"), QStringLiteral("A")); }},
        {"create for the team",
         [&](bool o) {
             AppStore::PlayerFields fields = newBowler(QStringLiteral("Dee"), QStringLiteral("Dunn"));
             fields.teamId = QStringLiteral("A");
             fields.adminOverride = o;
             return store->savePlayer(fields);
         },
         [&] { return store->playersForTeam(QStringLiteral("A")).size() == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int before = commits();
        // A refusal is quiet: the task ends without an exception, and the unchanged commit count
        // and done() are what show it.
        runTask(c.command(false));
        EXPECT_EQ(commits(), before);
        EXPECT_FALSE(c.done());
        runTask(c.command(true));
        // Creating a bowler and placing her on the team is a single commit, just like the add and
        // the remove.
        EXPECT_EQ(commits(), before + 1);
        EXPECT_TRUE(c.done());
    }

    // Renaming has no override.
    const int before = commits();
    runTask(store->saveTeam(kStoreRostersSpring, QStringLiteral("Renamed"), QStringLiteral("A")));
    EXPECT_EQ(team(QStringLiteral("A")).name, QStringLiteral("Aces"));
    EXPECT_EQ(commits(), before);
}

TEST_F(StoreRosters, NewTeamsTakeTheLeaguesNextNumberAndRenamesKeepIt)
{
    startClub();
    // Without a team id saveTeam creates a team, and it trims the name.
    runTask(store->saveTeam(kStoreRostersSpring, QStringLiteral("  Dragons "), std::nullopt));
    EXPECT_EQ(lastChange().action, QStringLiteral("create"));
    EXPECT_EQ(lastChange().payload["leagueId"], kStoreRostersSpring.toStdString());
    const QString id = *lastChange().entityId;
    EXPECT_EQ(team(id).name, QStringLiteral("Dragons"));
    // Aces and Bears hold 1 and 2, so the new team gets 3. The league's sequence then stands at 4,
    // the number for the team after it.
    EXPECT_EQ(team(id).teamNumber, 3);
    EXPECT_TRUE(store->leagueById(kStoreRostersSpring)->teamIds.endsWith(id));
    EXPECT_EQ(store->leagueById(kStoreRostersSpring)->teamNumberSequence, 4);
    // Three Spring teams now share the night with a bye: two lane pairs.
    EXPECT_EQ(store->assignmentsForDate(*store->leagueById(kStoreRostersSpring), DateTime::local(2025, 1, 6)).size(),
              2);

    // With a team id the same command renames, and the number stays because it was given when the
    // team was created.
    runTask(store->saveTeam(kStoreRostersSpring, QStringLiteral("Aces High"), QStringLiteral("A")));
    EXPECT_EQ(lastChange().action, QStringLiteral("update"));
    EXPECT_EQ(team(QStringLiteral("A")).name, QStringLiteral("Aces High"));
    EXPECT_EQ(team(QStringLiteral("A")).teamNumber, 1);

    const int before = commits();
    runTask(store->saveTeam(QStringLiteral("nope"), QStringLiteral("X"), std::nullopt));
    EXPECT_EQ(commits(), before);
}

TEST_F(StoreRosters, InactiveBowlersKeepTheirPlaceButLeaveListsAndCaptaincy)
{
    startClub();
    // Deactivating does not end the membership. Ann therefore stays in playerIds, while
    // playersForTeam leaves her out unless its second argument asks for inactive bowlers too.
    runTask(store->deactivatePlayer(QStringLiteral("P0001")));
    EXPECT_EQ(lastChange().action, QStringLiteral("deactivate"));
    EXPECT_TRUE(team(QStringLiteral("A")).playerIds.contains(QStringLiteral("P0001")));
    EXPECT_FALSE(team(QStringLiteral("A")).captainId);
    EXPECT_EQ(store->playersForTeam(QStringLiteral("A")).size(), 1);
    EXPECT_EQ(store->playersForTeam(QStringLiteral("A"), true).size(), 2);

    // A captain set by hand on an inactive bowler lasts until the next refresh.
    runTask(store->setCaptain(QStringLiteral("A"), QStringLiteral("P0001")));
    EXPECT_EQ(lastChange().payload["captainId"], "P0001");
    EXPECT_EQ(team(QStringLiteral("A")).captainId, QStringLiteral("P0001"));
    // Cy is on no team, so this command has nothing to do with Ann or team A. Ann loses the
    // captaincy only because the refresh after it derives the roster fields again.
    runTask(store->reactivatePlayer(QStringLiteral("P0003")));
    EXPECT_FALSE(team(QStringLiteral("A")).captainId);

    runTask(store->setCaptain(QStringLiteral("A"), std::nullopt));
    EXPECT_TRUE(lastChange().payload["captainId"].is_null());
    // Ann's membership was never ended, so making her active is enough to bring her back beside
    // Bob, without assigning her again.
    runTask(store->reactivatePlayer(QStringLiteral("P0001")));
    EXPECT_EQ(store->playersForTeam(QStringLiteral("A")).size(), 2);
}

TEST_F(StoreRosters, CurrentTeamFollowsTheMembershipOrder)
{
    startClub();
    // Ann plays on Aces (Spring) and Comets (Autumn): Autumn sorts first.
    EXPECT_EQ(player(QStringLiteral("P0001")).teamId, QStringLiteral("C"));
    // The list order matters here, since the first entry is also the current team. C before A
    // shows that leagues decide the order and not team ids.
    QStringList teams;
    for (const TeamMembership& m : store->membershipsForPlayer(QStringLiteral("P0001")))
        teams.append(m.teamId);
    EXPECT_EQ(teams, (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(store->playerRosterSummary(QStringLiteral("P0002")), QStringLiteral("Aces"));
}

TEST_F(StoreRosters, BowlerListsForMatchesAndSearches)
{
    lockTeamA();
    startClub();
    // Returns ids in list order, so the comparisons below check the sorting as well as the
    // members.
    const auto names = [](const QList<Player>& players) {
        QStringList out;
        for (const Player& p : players)
            out.append(p.id);
        return out;
    };
    // Bob stands in the live match: missing for other matches, there for it.
    EXPECT_EQ(names(store->availableMatchPlayersForTeam(QStringLiteral("A"), {}, std::nullopt)),
              (QStringList{QStringLiteral("P0001"), QStringLiteral("P0003")}));
    // The second argument lists bowlers to leave out, with spaces around an id ignored, so Ann is
    // missing. The third names the match being filled, whose own lineup does not count as busy, so
    // Bob is back. Cy appears in both results without being on the team.
    EXPECT_EQ(names(store->availableMatchPlayersForTeam(QStringLiteral("A"), {QStringLiteral(" P0001 ")},
                                                        QStringLiteral("live"))),
              (QStringList{QStringLiteral("P0002"), QStringLiteral("P0003")}));
    // Being on another team of the same league is no obstacle, because assigning such a bowler
    // simply moves them.
    EXPECT_EQ(names(store->assignablePlayersForTeam(QStringLiteral("B"))),
              (QStringList{QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("P0003")}));
    EXPECT_TRUE(store->assignablePlayersForTeam(QStringLiteral("nope")).isEmpty());

    runTask(store->deactivatePlayer(QStringLiteral("P0003")));
    // The search also looks at ids and ignores outer spaces. Cy's id matches too, but he is
    // inactive and the flag is false.
    EXPECT_EQ(names(store->searchPlayers(QStringLiteral("  P00 "), false)),
              (QStringList{QStringLiteral("P0001"), QStringLiteral("P0002")}));
    // An empty search text matches every bowler, and with the flag set the inactive Cy is counted.
    EXPECT_EQ(names(store->searchPlayers(QString(), true)).size(), 3);
    // First and last name are matched as one text, regardless of case.
    EXPECT_EQ(names(store->searchPlayers(QStringLiteral("ANN AMES"), false)), QStringList{QStringLiteral("P0001")});
}
