/*
 * Builds the demo club and holds its content to figures written out here. The first test compares
 * game and series totals with a table and runs the stored frames through the scoring code again;
 * the second goes down to single attempts and the player records; the third covers the remaining
 * parts of the snapshot and its JSON round trip. Each test builds its own snapshot through demo(),
 * so none depends on another. A change to the demo data usually means changing expected values
 * here as well.
 */
#include <gtest/gtest.h>

#include "data/demo/demo_data.h"
#include "utils/scoring_utils.h"

using namespace velmora;

namespace {

// Builds a new snapshot on each call, from default settings and an access config with two fields
// filled in. SnapshotFields looks for these two values again, which shows that the caller's config
// is carried over instead of replaced.
AppSnapshot demo()
{
    ApplicationSettings settings;
    DeviceAccessConfig access;
    access.deviceId = QStringLiteral("device-7");
    access.scorekeeperName = QStringLiteral("Front Desk");
    return buildDemoSnapshot(settings, access);
}

TEST(DemoClub, GameTotalsTable)
{
    const AppSnapshot snapshot = demo();
    // Each row holds the totals of games one to three for both teams. For match-1 the series are
    // 147 + 144 + 141 = 432 and 125 + 126 + 124 = 375.
    const struct {
        const char* match;
        std::array<int, 3> team1;
        std::array<int, 3> team2;
    } cases[] = {
        {"match-1", {147, 144, 141}, {125, 126, 124}}, {"match-2", {128, 131, 125}, {125, 126, 124}},
        {"match-3", {142, 140, 141}, {135, 128, 128}}, {"match-4", {131, 126, 121}, {131, 125, 128}},
        {"match-5", {141, 142, 139}, {122, 125, 129}}, {"match-6", {124, 127, 129}, {127, 127, 130}},
    };
    ASSERT_EQ(snapshot.matches.size(), 6u);
    for (const auto& c : cases) {
        const LeagueMatch& match = snapshot.matches.at(QString::fromLatin1(c.match));
        // This and the size check on teamScores are assertions that stop the test, because at() on
        // a QList needs a valid index.
        ASSERT_EQ(match.gameSets.size(), 3) << c.match;
        int series1 = 0, series2 = 0;
        for (int g = 0; g < 3; ++g) {
            const MatchGame& game = match.gameSets.at(g);
            ASSERT_EQ(game.teamScores.size(), 2);
            const TeamGameScore& s1 = game.teamScores.at(0);
            const TeamGameScore& s2 = game.teamScores.at(1);
            EXPECT_EQ(s1.teamId, match.team1Id);
            // Running totals accumulate over the frames, so the last frame holds the game total.
            EXPECT_EQ(s1.frames.last().runningTotal, c.team1[g]) << c.match << " game " << g;
            EXPECT_EQ(s2.frames.last().runningTotal, c.team2[g]) << c.match << " game " << g;
            // The stored frames agree with the scoring rules.
            EXPECT_EQ(recalculateFrames(s1.frames, 6), s1.frames) << c.match;
            EXPECT_EQ(recalculateFrames(s2.frames, 6), s2.frames) << c.match;
            // The first team stays on the odd lane and the second on the even lane in all three
            // games; the sides do not swap between games.
            for (const ScoreFrame& f : s1.frames)
                EXPECT_EQ(f.laneSide, LaneSide::odd);
            for (const ScoreFrame& f : s2.frames)
                EXPECT_EQ(f.laneSide, LaneSide::even);
            // The series is added up from the table, not from the snapshot, so seriesTotal is
            // checked against independent figures.
            series1 += c.team1[g];
            series2 += c.team2[g];
        }
        EXPECT_EQ(seriesTotal(match, match.team1Id), series1) << c.match;
        EXPECT_EQ(seriesTotal(match, match.team2Id), series2) << c.match;
    }
}

TEST(DemoClub, BowlersAndTheirGames)
{
    const AppSnapshot snapshot = demo();
    // The 27 players are 24 with a team, six for each of the four teams, plus the three free
    // agents counted below.
    ASSERT_EQ(snapshot.players.size(), 27u);
    // Collects the lineups of all games, with repeats, so the free agents can be checked against
    // it afterwards.
    QStringList inMatches;
    for (const auto& [id, match] : snapshot.matches) {
        for (const MatchGame& game : match.gameSets) {
            for (const TeamGameScore& score : game.teamScores) {
                // Starts afresh for each team in each game, so the sums are per bowler and per
                // game.
                QHash<QString, int> totals;
                for (const ScoreFrame& frame : score.frames) {
                    ASSERT_EQ(frame.attempts.size(), 6);
                    for (const BowlerAttempt& a : frame.attempts) {
                        totals[a.bowlerId] += a.totalScored;
                        // An attempt that scores nothing took two balls; any attempt that scores
                        // was done with one.
                        EXPECT_EQ(a.ballsRecorded, a.totalScored == 0 ? 2 : 1);
                        EXPECT_EQ(a.clearedRack, a.totalScored == 12);
                        // This holds in one direction only: these two results must score 12, but a
                        // 12 with another result is not ruled out.
                        if (a.ball1Result == "R12" || a.ball1Result == "S12") {
                            EXPECT_EQ(a.totalScored, 12);
                        }
                    }
                }
                // Places 4 to 6 have no seed and total 18 in every game.
                const QStringList lineup = match.lineupForTeam(score.teamId);
                // The index is zero-based, so 3 to 5 are places 4 to 6. value() gives 0 for a
                // bowler without attempts, which then fails the comparison with 18.
                for (int place = 3; place < 6; ++place)
                    EXPECT_EQ(totals.value(lineup.at(place)), 18) << id.toStdString();
                inMatches << lineup;
            }
        }
    }
    int freeAgents = 0;
    for (const auto& [id, player] : snapshot.players) {
        // The id comes from the first name alone, so two demo players cannot share a first name,
        // whatever their last names are.
        EXPECT_EQ(id, QStringLiteral("player-") + player.firstName.toLower());
        EXPECT_EQ(player.email, player.firstName.toLower() + "." + player.lastName.toLower() + "@demo.velmora.example");
        if (!player.teamId) {
            ++freeAgents;
            EXPECT_FALSE(inMatches.contains(id)) << id.toStdString();
        }
    }
    EXPECT_EQ(freeAgents, 3);
    // Which player is first depends on the order of the container as well as on the data, so
    // reordering the players can break these checks.
    const Player& first = snapshot.players.begin()->second;
    EXPECT_EQ(first.phone, QStringLiteral("3145551001"));
    EXPECT_EQ(first.sex, PlayerSex::female);
    EXPECT_EQ(first.signupDate, QStringLiteral("1978-09-14T00:00:00.000"));
    EXPECT_EQ(first.createdAt, QStringLiteral("2026-04-15T19:30:00.000"));
}

TEST(DemoClub, SnapshotFields)
{
    const AppSnapshot snapshot = demo();
    EXPECT_EQ(snapshot.deviceAccess.deviceId, QStringLiteral("device-7"));
    EXPECT_EQ(snapshot.deviceAccess.scorekeeperName, QStringLiteral("Front Desk"));
    EXPECT_EQ(snapshot.applicationSettings, ApplicationSettings{});
    EXPECT_TRUE(snapshot.devices.empty());
    EXPECT_TRUE(snapshot.matchups.empty());
    EXPECT_EQ(snapshot.session, ClubSession{});
    EXPECT_EQ(snapshot.tvAdSettings, TvAdSettings::defaults());
    EXPECT_EQ(snapshot.memberships.size(), 24u);
    EXPECT_EQ(snapshot.teams.size(), 4u);
    EXPECT_EQ(snapshot.club.numberOfLanes, 4);
    EXPECT_EQ(snapshot.club.laneAssignmentMode, LaneAssignmentMode::singleLane);
    EXPECT_EQ(snapshot.clubBrandingSettings.tvDisplayThemeId, QStringLiteral("club_night"));

    const League& league = snapshot.leagues.at(QStringLiteral("league-demo"));
    EXPECT_EQ(league.currentWeek, 4);
    EXPECT_EQ(league.totalWeeks, 12);
    // Assignments exist for three weeks although the current week is 4, so the current week has
    // none yet.
    EXPECT_EQ(league.weeklyLaneAssignments.size(), 3u);
    // Weeks are looked up by an exact timestamp at midnight, whereas a match date carries its
    // starting hour, as match-6 does with 19:00.
    const QList<LaneAssignment>& week2 = league.weeklyLaneAssignments.at(QStringLiteral("2026-04-08T00:00:00.000"));
    ASSERT_EQ(week2.size(), 2);
    EXPECT_EQ(week2[1].lanePair, 2);
    EXPECT_EQ(week2[1].team1Id, QStringLiteral("team-alley"));
    EXPECT_EQ(week2[1].team2Id, QStringLiteral("team-timber"));

    const LeagueMatch& m6 = snapshot.matches.at(QStringLiteral("match-6"));
    EXPECT_EQ(m6.date, QStringLiteral("2026-04-15T19:00:00.000"));
    EXPECT_EQ(m6.completedAt, QStringLiteral("2026-04-15T21:10:00.000"));
    EXPECT_EQ(m6.scoringLaneNumber, 3);
    // The match stores the league name as text of its own, with the season in brackets.
    EXPECT_EQ(m6.leagueNameSnapshot, QStringLiteral("Wednesday Classic (Spring 2026)"));
    // The slot at index 0 belongs to the lineup id at index 0, and its label is that player's full
    // name.
    EXPECT_EQ(m6.team1LineupSlots.at(0).label, snapshot.players.at(m6.team1LineupIds.at(0)).name());

    // Pure: equal arguments, equal snapshots, through JSON as well.
    EXPECT_EQ(demo(), snapshot);
    EXPECT_EQ(AppSnapshot::fromJson(snapshot.toJson()), snapshot);
}

} // namespace
