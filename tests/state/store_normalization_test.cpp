// The clean-up rules applied after every load or installation, without a
// store, and the re-owning of a foreign backup; last, an open match and an old
// match without a league over a restart of the store on its file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "state/file_store_fixture.h"
#include "state/match_store_fixture.h"
#include "state/season_fixture.h"
#include "state/store_normalization.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using namespace velmora::normalization;
using namespace velmora::testing;

namespace {

// Each field has its own clean-up. Names lose outer and repeated spaces and get a capital after a
// space, an apostrophe or a hyphen. The e-mail is trimmed and put in lower case.
TEST(StoreNormalization, BowlerTextsAndSequence)
{
    Player p;
    p.id = QStringLiteral("P0042");
    p.firstName = QStringLiteral("  mary   ann ");
    p.lastName = QStringLiteral("o'neil-smith jones");
    // Eleven digits on purpose: the first ten give (555) 123-4567 and the final 8 is dropped.
    p.phone = QStringLiteral("555.123.45678");
    p.email = QStringLiteral("  Mary.Ann@Example.COM ");
    const Player out = normalizePlayer(p);
    EXPECT_EQ(out.firstName, QStringLiteral("Mary Ann"));
    EXPECT_EQ(out.lastName, QStringLiteral("O'Neil-Smith Jones"));
    EXPECT_EQ(out.phone, QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(out.email, QStringLiteral("mary.ann@example.com"));

    // The number behind the P is read as a value, so leading zeros vanish and more than four
    // digits are fine. An id without a number, or one whose twenty digits overflow a 64-bit
    // integer, counts as 0 instead of failing.
    EXPECT_EQ(playerSequenceFromId(QStringLiteral("P0042")), 42);
    EXPECT_EQ(playerSequenceFromId(QStringLiteral("P12345")), 12345);
    EXPECT_EQ(playerSequenceFromId(QStringLiteral("player")), 0);
    EXPECT_EQ(playerSequenceFromId(QStringLiteral("P99999999999999999999")), 0);
}

// The mode decides how many scores survive. A static score keeps the first entry, so {15, 3}
// becomes {12}: 15 is cut to the upper bound and the 3 is dropped. A declining score keeps up to
// six entries, each brought into 0 to 12, so -1 becomes 0, 13 becomes 12 and the seventh entry
// goes. An empty list becomes a single 0 in both modes, so a reader finds at least one score.
TEST(StoreNormalization, AbsenteeScores)
{
    struct Case {
        AbsenteeScoreMode mode;
        QList<int> in, out;
    };
    const Case cases[] = {
        {AbsenteeScoreMode::staticScore, {15, 3}, {12}},
        {AbsenteeScoreMode::staticScore, {}, {0}},
        {AbsenteeScoreMode::decliningScore, {-1, 5, 7, 9, 11, 13, 2}, {0, 5, 7, 9, 11, 12}},
        {AbsenteeScoreMode::decliningScore, {}, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeAbsenteeScores(c.mode, c.in), c.out);
}

// Checks which league fields are recomputed from the teams and matches passed in, and which are
// merely brought into range.
TEST(StoreNormalization, LeagueDerivedFieldsAndRanges)
{
    // The teams are passed in as 5 then 2, so the expected order of ids, team-b before team-a, can
    // come only from sorting by team number.
    Team a{.id = QStringLiteral("team-a"), .leagueId = QStringLiteral("L"), .teamNumber = 5};
    Team b{.id = QStringLiteral("team-b"), .leagueId = QStringLiteral("L"), .teamNumber = 2};
    struct Case {
        int currentWeek, totalWeeks, wantWeek;
    };
    // The week is held between 1 and the total: 0 of 12 becomes 1 and 30 of 26 becomes 26. With a
    // total of 0 the upper bound still counts as 1, so week 5 becomes 1 rather than 0.
    for (const Case& c : {Case{0, 12, 1}, Case{30, 26, 26}, Case{5, 0, 1}}) {
        League league;
        league.id = QStringLiteral("L");
        league.currentWeek = c.currentWeek;
        league.totalWeeks = c.totalWeeks;
        league.gamesPerNight = 9;
        league.requiredLineupSize = 4;
        const League out = normalizeLeague(league, {a, b}, {QStringLiteral("m1")});
        EXPECT_EQ(out.currentWeek, c.wantWeek);
        EXPECT_EQ(out.totalWeeks, c.totalWeeks) << "the total itself stays";
        EXPECT_EQ(out.teamIds, (QStringList{QStringLiteral("team-b"), QStringLiteral("team-a")}));
        EXPECT_EQ(out.gameIds, QStringList{QStringLiteral("m1")});
        // One above the highest team number in use, 5, not the count of teams plus one, which
        // would be 3 and could later collide with an existing number.
        EXPECT_EQ(out.teamNumberSequence, 6);
        EXPECT_EQ(out.gamesPerNight, 3);
        EXPECT_EQ(out.requiredLineupSize, 6);
    }
    // Without teams the sequence starts at 1.
    EXPECT_EQ(normalizeLeague(League{}, {}, {}).teamNumberSequence, 1);
}

// An owner is looked up by its trimmed id among the known devices. The look-up does not rewrite
// the field: an unknown owner is cleared together with its claim time, while a known one keeps its
// spaces.
TEST(StoreNormalization, MatchOwnerAndLeague)
{
    RecordMap<ClubDevice> devices;
    devices.insert({QStringLiteral("dev-1"), ClubDevice{.id = QStringLiteral("dev-1")}});
    RecordMap<Team> teams;
    teams.insert({QStringLiteral("t1"), Team{.id = QStringLiteral("t1"), .leagueId = QStringLiteral("L")}});
    teams.insert({QStringLiteral("t2"), Team{.id = QStringLiteral("t2"), .leagueId = QStringLiteral("L")}});

    LeagueMatch m;
    m.team1Id = QStringLiteral("t1");
    m.team2Id = QStringLiteral("t2");
    // Neither the padded nor the trimmed form is in the device map, so this claim has to go.
    m.ownerDeviceId = QStringLiteral(" gone ");
    m.ownerClaimedAt = QStringLiteral("2026-03-05T19:00:00.000");
    LeagueMatch out = normalizeMatch(m, devices, teams);
    EXPECT_FALSE(out.ownerDeviceId);
    EXPECT_FALSE(out.ownerClaimedAt);
    // The match had no league id and both teams are in L, so it takes L.
    EXPECT_EQ(out.leagueId, std::optional<QString>(QStringLiteral("L")));

    m.ownerDeviceId = QStringLiteral(" dev-1 ");
    // An empty string is a present value here, unlike an absent optional, and the fill-in acts on
    // absence alone.
    m.leagueId = QString();
    out = normalizeMatch(m, devices, teams);
    EXPECT_EQ(out.ownerDeviceId, m.ownerDeviceId) << "a known owner stays as written";
    EXPECT_EQ(out.leagueId, std::optional<QString>(QString())) << "a blank league id is not filled in";

    // For a session with an unknown host, host and claim time fall together, which leaves a
    // default session. With a known host the session comes back unchanged.
    ClubSession session{.hostDeviceId = QStringLiteral("gone"), .hostClaimedAt = QStringLiteral("x")};
    EXPECT_EQ(normalizeSession(session, devices), ClubSession{});
    session.hostDeviceId = QStringLiteral("dev-1");
    EXPECT_EQ(normalizeSession(session, devices), session);
}

// Only a league match takes its teams' league. The match is read from its
// JSON as a file holds it: an old file's matches have no type and are league
// matches.
TEST(StoreNormalization, MatchWithoutLeagueTakesItsTeamsLeagueOnlyAsALeagueMatch)
{
    // t1 and t2 share league L while t3 plays in M, so pairing t1 with t3 gives no single league
    // to take over.
    RecordMap<Team> teams;
    for (const auto& [id, league] : {std::pair{"t1", "L"}, {"t2", "L"}, {"t3", "M"}})
        teams.insert(
            {QString::fromLatin1(id), Team{.id = QString::fromLatin1(id), .leagueId = QString::fromLatin1(league)}});
    struct Case {
        const char* name;
        const char* type; // nullptr: no type in the record
        std::optional<QString> leagueId;
        const char* team2;
        std::optional<QString> want;
    };
    const std::optional<QString> none;
    // The wanted league follows from three conditions: the match is a league match, its league id
    // is absent, and both teams exist and agree on a league. If one of them fails, the league id
    // stays as it was read, be it absent, blank or M.
    const Case cases[] = {
        {"old match without a type", nullptr, none, "t2", QStringLiteral("L")},
        {"league match", "league", none, "t2", QStringLiteral("L")},
        {"open match", "open", none, "t2", none},
        {"open match given a league", "open", QStringLiteral("M"), "t2", QStringLiteral("M")},
        {"teams of two leagues", nullptr, none, "t3", none},
        {"a team gone", "league", none, "gone", none},
        {"blank league id", nullptr, QString(), "t2", QString()},
    };
    for (const Case& c : cases) {
        LeagueMatch m;
        m.id = QStringLiteral("m1");
        m.team1Id = QStringLiteral("t1");
        m.team2Id = QString::fromLatin1(c.team2);
        // Starting from a full record and erasing keys gives JSON where the key itself is missing,
        // whatever toJson writes for an unset field.
        Json json = m.toJson();
        json.erase("leagueId");
        if (c.leagueId)
            json["leagueId"] = *c.leagueId;
        if (c.type)
            json["gameType"] = c.type;
        else
            json.erase("gameType");
        const LeagueMatch read = LeagueMatch::fromJson(json);
        // The type is checked straight after reading, so a wrong default in fromJson is not
        // mistaken for a fault of the normalization that follows.
        EXPECT_EQ(read.gameType, c.type && std::string(c.type) == "open" ? MatchType::open : MatchType::league)
            << c.name;
        const LeagueMatch out = normalizeMatch(read, {}, teams);
        EXPECT_EQ(out.leagueId, c.want) << c.name;
        EXPECT_EQ(out.gameType, read.gameType) << c.name;
    }
}

// Re-owning puts this device in the place of the backup's own device wherever that one was host or
// match owner. Claims of third devices, claim times, and the mode and name of the access settings
// stay as they were.
TEST(StoreNormalization, ForeignBackupIsReOwned)
{
    AppSnapshot backup;
    backup.deviceAccess.deviceId = QStringLiteral("device-other");
    backup.deviceAccess.mode = DeviceMode::scorekeeper;
    backup.deviceAccess.scorekeeperName = QStringLiteral("Lane 3 tablet");
    backup.devices.insert({QStringLiteral("device-other"), ClubDevice{.id = QStringLiteral("device-other")}});
    backup.devices.insert({QStringLiteral("device-third"), ClubDevice{.id = QStringLiteral("device-third")}});
    // The spaces around the host id check that it is compared trimmed; otherwise the session would
    // stay with a device that the result no longer lists.
    backup.session.hostDeviceId = QStringLiteral(" device-other ");
    backup.session.hostClaimedAt = QStringLiteral("2026-03-05T18:00:00.000");
    for (const char* id : {"m1", "m2", "m3"}) {
        LeagueMatch m;
        m.id = QString::fromLatin1(id);
        m.ownerDeviceId = QStringLiteral("device-other");
        m.ownerClaimedAt = QStringLiteral("2026-03-05T18:30:00.000");
        backup.matches.insert({m.id, m});
    }
    // One match belongs to a third device, so replacing all owners without looking at them would
    // show up.
    backup.matches[QStringLiteral("m2")].ownerDeviceId = QStringLiteral("device-third");

    // A backup is foreign if its trimmed device id differs from this device's. An empty own id
    // does not count as foreign, as there is nothing to hand the claims to.
    EXPECT_TRUE(isForeignBackup(backup, QStringLiteral("device-me")));
    EXPECT_FALSE(isForeignBackup(backup, QStringLiteral(" device-other ")));
    EXPECT_FALSE(isForeignBackup(backup, QString()));

    const AppSnapshot out = reownForeignBackup(backup, QStringLiteral("device-me"));
    // The old device's record is dropped since this device takes over its role; the third device's
    // record remains.
    EXPECT_FALSE(out.devices.contains(QStringLiteral("device-other")));
    EXPECT_TRUE(out.devices.contains(QStringLiteral("device-third")));
    EXPECT_EQ(out.session.hostDeviceId, std::optional<QString>(QStringLiteral("device-me")));
    EXPECT_EQ(out.session.hostClaimedAt, backup.session.hostClaimedAt);
    QStringList owners, order;
    // Ids and owners are gathered in iteration order, so the check also covers that changing an
    // owner does not move its match within the map.
    for (const auto& [id, m] : out.matches) {
        order << id;
        owners << m.ownerDeviceId.value_or(QString());
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")}));
    EXPECT_EQ(owners,
              (QStringList{QStringLiteral("device-me"), QStringLiteral("device-third"), QStringLiteral("device-me")}));
    EXPECT_EQ(out.matches.at(QStringLiteral("m1")).ownerClaimedAt, QStringLiteral("2026-03-05T18:30:00.000"));
    EXPECT_EQ(out.deviceAccess.deviceId, QStringLiteral("device-me"));
    EXPECT_EQ(out.deviceAccess.mode, DeviceMode::scorekeeper);
    EXPECT_EQ(out.deviceAccess.scorekeeperName, QStringLiteral("Lane 3 tablet"));
}

// One week after the old match of 2026-02-24, and also the time the test clock starts with.
const DateTime kOpenMatchNight = DateTime::local(2026, 3, 3, 19, 0);

// Team 1 throws 12 then 9 each frame, team 2 a miss then 7: one bowler each.
void bowlOpenMatchToTheEnd(AppStore& store, const QString& matchId)
{
    // Six frames make up the game. Each call runs to its end before the next, so the first ball is
    // recorded before the second ball of the same turn, and team 1 bowls before team 2.
    for (int f = 0; f < 6; ++f) {
        for (int team = 1; team <= 2; ++team) {
            const QString teamId = team == 1 ? kTeam1 : kTeam2;
            const QString bowler = bowlerId(team, 1);
            const auto [ball1, ball2] = team == 1 ? std::pair{"12", "9"} : std::pair{"-", "7"};
            runTask(store.recordAttempt(buildFirstBallAttempt(bowler, *outcomeForMark(QString::fromLatin1(ball1))), f,
                                        0, 0, matchId, teamId));
            runTask(store.recordAttempt(buildSecondBallAttempt(bowler, *outcomeForMark(QString::fromLatin1(ball2))), f,
                                        0, 0, matchId, teamId));
        }
    }
}

// An open match between two teams of one league, bowled and finalized, is
// still an open match after a restart: no league, and not in the league's
// standings, boards or games. An old league match of the same teams without
// type and league id still takes the league.
TEST(StoreNormalization, AnOpenMatchStaysOpenOverARestartAndAnOldMatchStillTakesItsLeague)
{
    // Declared before the stores so that it is destroyed after them: the directory and the
    // database file must outlast both.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.db"));
    TestClock clock(kOpenMatchNight);

    AppSnapshot club = matchClubSnapshot();
    // The old match uses the second bowler of each team, with 40 against 30, while the open match
    // uses the first. A leaked open match would therefore bring new names into the boards.
    LeagueMatch old = matchOf(QStringLiteral("match-old"), QStringLiteral("2026-02-24"), kTeam1, kTeam2,
                              {gameOf(0, {scoreOf(kTeam1, {{turnOf(bowlerId(1, 2), 40)}}),
                                          scoreOf(kTeam2, {{turnOf(bowlerId(2, 2), 30)}})})});
    old.completedAt = QStringLiteral("2026-02-24T21:00:00.000");
    // Without these two keys the record looks like one from before types and league ids were
    // stored.
    Json oldJson = old.toJson();
    oldJson.erase("gameType");
    oldJson.erase("leagueId");
    club.matches.insert({old.id, LeagueMatch::fromJson(oldJson)});

    // These live outside the block below because they are compared after the first store is gone.
    QList<StandingRow> standings;
    LeagueLeaderboards boards;
    QString openId;
    {
        // The block ends the first store before the second opens the same file, so what the second
        // one knows has come from disk.
        FileStore first(path, club, clock);
        ASSERT_EQ(first->matchById(old.id)->leagueId, kLeagueId) << "an old match takes its teams' league";
        // Standings and boards are taken before the open match exists and serve as the yardstick
        // after the restart.
        standings = first->standingsForLeague(kLeagueId);
        boards = first->leagueLeaderboardsForLeague(kLeagueId);
        // Two empty boards would be equal as well, so the final comparison means something only if
        // there is content now.
        ASSERT_FALSE(boards.isEmpty());

        const auto open =
            runTask(first->createMatch(kOpenMatchNight, 1, std::nullopt, MatchType::open, kTeam1, presentSlots(1, 1),
                                       kTeam2, presentSlots(2, 1), true, std::nullopt));
        ASSERT_TRUE(open);
        openId = open->id;
        // All frames are bowled before finalizing; the checks below want both a completed match
        // and a complete first game.
        bowlOpenMatchToTheEnd(*first, openId);
        runTask(first->finalizeMatch(openId));
        const LeagueMatch done = *first->matchById(openId);
        ASSERT_EQ(done.status, MatchStatus::completed);
        ASSERT_TRUE(done.gameSets.first().isComplete);
        EXPECT_FALSE(done.leagueId);
    }

    // No snapshot is handed in this time, so the store has to load the file and run the clean-up
    // rules over it.
    FileStore second(path, std::nullopt, clock);
    const std::optional<LeagueMatch> open = second->matchById(openId);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->gameType, MatchType::open);
    EXPECT_FALSE(open->leagueId) << "an open match keeps no league";
    EXPECT_FALSE(open->leagueNameSnapshot);
    EXPECT_EQ(open->status, MatchStatus::completed);
    // The league id filled in at the first load is still there, and so is the default type.
    EXPECT_EQ(second->matchById(old.id)->leagueId, kLeagueId);
    EXPECT_EQ(second->matchById(old.id)->gameType, MatchType::league);

    QStringList leagueMatchIds;
    for (const LeagueMatch& m : second->matchesForLeague(kLeagueId))
        leagueMatchIds << m.id;
    // Both teams belong to this league, so a filter that went by teams instead of the match's own
    // league id would also list the open match.
    EXPECT_EQ(leagueMatchIds, QStringList{old.id});
    // The league's list of game ids is a derived field, so it is checked apart from the matches
    // themselves.
    EXPECT_FALSE(second->leagueRecords().at(kLeagueId).gameIds.contains(openId));
    EXPECT_EQ(second->standingsForLeague(kLeagueId), standings);
    EXPECT_EQ(second->leagueLeaderboardsForLeague(kLeagueId), boards);
}

} // namespace
