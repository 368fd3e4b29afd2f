/*
 * Builds clubs in memory for tests to save, change and compare. makeClub lays down leagues, teams,
 * players and memberships, then takes its matches from makeFinishedMatch, and changeOneBall edits
 * a club built that way. Records refer to each other by ids from numbered, so the 4 leagues, 40
 * teams and 300 players assumed by the remainders in one function have to agree with the loops in
 * another.
 */
#pragma once
// A club of realistic shape for the storage tests, the crash child and the
// storage benchmark: leagues, teams, bowlers and finished matches with full
// games, each deterministic from its numbers.
#include "data/models/app_snapshot.h"

namespace velmora::testing {

inline QString numbered(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

inline LeagueMatch makeFinishedMatch(int n, int bowlersPerTeam = 6, int games = 3)
{
    LeagueMatch match;
    match.id = numbered("match-", n);
    match.leagueId = numbered("league-", n % 4);
    // The day stays within 1 to 28 and is padded to two digits: n = 40 gives 1 + 12, so
    // "2026-03-13".
    match.date = QStringLiteral("2026-03-%1T19:00:00.000").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    // One number is even and the other odd, so a match never pairs a team with itself; n = 25
    // gives team-10 and team-11.
    match.team1Id = numbered("team-", (2 * n) % 40);
    match.team2Id = numbered("team-", (2 * n + 1) % 40);
    match.status = MatchStatus::completed;
    match.completedAt = QStringLiteral("2026-03-01T22:15:00.000");
    match.lanePair = 1 + n % 6;
    match.team1NameSnapshot = QStringLiteral("Pinbusters %1").arg(n);
    match.team2NameSnapshot = QStringLiteral("Gutter Kings %1").arg(n);
    for (int side = 0; side < 2; ++side) {
        auto& lineup = side == 0 ? match.team1LineupSlots : match.team2LineupSlots;
        auto& ids = side == 0 ? match.team1LineupIds : match.team2LineupIds;
        for (int b = 0; b < bowlersPerTeam; ++b) {
            // With six bowlers a side, a match takes twelve players in a row: n = 1 uses 12 to 17
            // and 18 to 23, and n = 25 starts at 0 again. A club made with fewer players still
            // gets lineups naming ids it does not hold.
            const QString player = numbered("player-", (n * 12 + side * 6 + b) % 300);
            ids << player;
            lineup << MatchLineupSlot::present(QStringLiteral("Bowler %1").arg(b + 1), player, b);
        }
    }
    for (int g = 0; g < games; ++g) {
        MatchGame game = MatchGame::initial(g, match.team1Id, match.team2Id);
        for (int side = 0; side < game.teamScores.size(); ++side) {
            TeamGameScore& score = game.teamScores[side];
            int running = 0;
            for (ScoreFrame& frame : score.frames) {
                const auto& ids = side == 0 ? match.team1LineupIds : match.team2LineupIds;
                for (int b = 0; b < ids.size(); ++b) {
                    BowlerAttempt a;
                    a.bowlerId = ids[b];
                    const int pins = (n + g + frame.index + b) % 10;
                    a.ball1Result = QString::number(pins);
                    a.ball2Result = QString::number((pins + 3) % 10);
                    // Repeats the ball 2 formula, so the two must change together: pins 2 gives a
                    // second ball of 5 and a total of 7.
                    a.totalScored = pins + (pins + 3) % 10;
                    a.ballsRecorded = 2;
                    a.rackWasFullOnBall1 = true;
                    frame.attempts << a;
                    // The frame score sums all bowlers of the side, and running below carries it
                    // from frame to frame, starting at 0 for each team in each game.
                    frame.frameScore += a.totalScored;
                }
                running += frame.frameScore;
                frame.runningTotal = running;
                frame.isComplete = true;
            }
        }
        game.isComplete = true;
        match.gameSets << game;
    }
    return match;
}

// n matches, `players` bowlers, four leagues of ten teams.
inline AppSnapshot makeClub(int matches, int players = 300)
{
    AppSnapshot s = AppSnapshot::empty();
    s.club.id = QStringLiteral("club-fixture");
    s.club.name = QStringLiteral("Kegelclub Alle Neune");
    s.hasCompletedWelcome = true;
    for (int l = 0; l < 4; ++l) {
        League league = League::empty(s.club.id, DateTime::local(2026, 1, 8));
        league.id = numbered("league-", l);
        league.name = QStringLiteral("Thursday League %1").arg(l);
        league.season = QStringLiteral("2026");
        // League l gets teams l * 10 to l * 10 + 9, the reverse of the t / 10 used for the teams
        // below: team-23 belongs to league-2 as its number 4.
        for (int t = 0; t < 10; ++t)
            league.teamIds << numbered("team-", l * 10 + t);
        s.leagues.emplace(league.id, league);
    }
    for (int t = 0; t < 40; ++t) {
        Team team;
        team.id = numbered("team-", t);
        team.name = QStringLiteral("Team %1").arg(t);
        team.leagueId = numbered("league-", t / 10);
        team.teamNumber = t % 10 + 1;
        team.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
        s.teams.emplace(team.id, team);
    }
    for (int p = 0; p < players; ++p) {
        Player player;
        player.id = numbered("player-", p);
        player.firstName = QStringLiteral("Bowler%1").arg(p);
        player.lastName = QStringLiteral("Mustermann");
        player.teamId = numbered("team-", p % 40);
        player.createdAt = QStringLiteral("2026-01-01T10:00:00.000");
        s.players.emplace(player.id, player);
        TeamMembership membership;
        membership.id = numbered("membership-", p);
        membership.playerId = player.id;
        membership.teamId = *player.teamId;
        // Has to name the league of the player's team: p = 57 is in team-17 and so in league-1.
        membership.leagueId = numbered("league-", (p % 40) / 10);
        membership.createdAt = player.createdAt;
        s.memberships.emplace(membership.id, membership);
    }
    for (int m = 0; m < matches; ++m) {
        LeagueMatch match = makeFinishedMatch(m);
        s.matches.emplace(match.id, match);
    }
    return s;
}

// One ball of one match changed: the result of a scorer correcting a mark.
inline void changeOneBall(AppSnapshot& s, int matchNumber, int value)
{
    // Needs a match that was built with at least one game and one bowler, since the first entry of
    // each list is used unchecked.
    LeagueMatch& match = s.matches[numbered("match-", matchNumber)];
    BowlerAttempt& attempt = match.gameSets[0].teamScores[0].frames[0].attempts[0];
    // The totals stay as built, so this text is the one thing that differs in the match.
    attempt.ball2Result = QString::number(value % 10);
    // This counter lies outside the match, so a caller saving by change set must name the root as
    // well to get an equal club back.
    s.nextGeneratedId += 1;
}

} // namespace velmora::testing
