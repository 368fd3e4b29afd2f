#pragma once
// The club of the simulated league night: six lane pairs, two teams of six
// on each, one league. Each pair plays `rounds` matches of three games, one a
// league night a week apart; no match is in the club before the admin's quick
// start makes it. A match is named by its round and pair here; the devices
// know it by the id the quick start gave it. Also the balls of the night
// (from a seed) and the scores the domain rules give for them.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "data/models/app_snapshot.h"
#include "utils/scoring_utils.h"

namespace velmora::night {

inline constexpr int kPairs = 6;
inline constexpr int kLanes = 2 * kPairs;
inline constexpr int kLineup = 6;
inline constexpr int kGames = 3;
inline constexpr int kFrames = TeamGameScore::frameCount;
// The balls one lane bowls in one match.
inline constexpr int kBallsPerGame = kFrames * kLineup * 2;
inline constexpr int kBallsPerMatch = kGames * kBallsPerGame;

inline const QString kClubId = QStringLiteral("club-night");
inline const QString kAdminId = QStringLiteral("device-admin");
inline const QString kLeagueId = QStringLiteral("league-night");

inline QString tabletId(int pair)
{
    return QStringLiteral("device-pair-%1").arg(pair);
}
inline QString teamId(int pair, int team)
{
    return QStringLiteral("team-%1-%2").arg(pair).arg(team);
}
inline QString bowlerId(int pair, int team, int row)
{
    return QStringLiteral("P%1%2%3").arg(pair).arg(team).arg(row + 1);
}
inline QString matchId(int round, int pair)
{
    return QStringLiteral("match-r%1-p%2").arg(round, 3, 10, QLatin1Char('0')).arg(pair);
}

inline QString stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Round r is played on the league's (r+1)th Tuesday, from 19:00.
inline QDate nightDay(int round)
{
    return QDate(2026, 3, 3).addDays(7 * round);
}
inline DateTime nightStart(int round)
{
    return DateTime::localFrom(nightDay(round), QTime(19, 0));
}
inline QString nightKey(int round)
{
    return stamp(QDateTime(nightDay(round), QTime(0, 0)));
}

// The round and pair of a match's name; nullopt for another text.
inline std::optional<std::pair<int, int>> roundAndPair(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^match-r(\\d+)-p(\\d+)$"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair<int, int>{m.captured(1).toInt(), m.captured(2).toInt()};
}

inline LeagueMatch plannedMatch(int round, int pair)
{
    LeagueMatch match;
    match.id = matchId(round, pair);
    match.leagueId = kLeagueId;
    match.date = stamp(QDateTime(nightDay(round), QTime(19, 0)));
    match.team1Id = teamId(pair, 1);
    match.team2Id = teamId(pair, 2);
    match.lanePair = pair;
    match.status = MatchStatus::inProgress;
    match.team1NameSnapshot = QStringLiteral("Pair %1 Pins").arg(pair);
    match.team2NameSnapshot = QStringLiteral("Pair %1 Cats").arg(pair);
    match.leagueNameSnapshot = QStringLiteral("Tuesday Night");
    for (int t = 1; t <= 2; ++t) {
        QList<MatchLineupSlot> lineup;
        for (int n = 0; n < kLineup; ++n)
            lineup.append(MatchLineupSlot::present(QStringLiteral("Bowler %1%2%3").arg(pair).arg(t).arg(n + 1),
                                                   bowlerId(pair, t, n), n));
        (t == 1 ? match.team1LineupSlots : match.team2LineupSlots) = lineup;
    }
    match.team1LineupIds = match.lineupForTeam(match.team1Id);
    match.team2LineupIds = match.lineupForTeam(match.team2Id);
    for (int g = 0; g < kGames; ++g)
        match.gameSets.append(MatchGame::initial(g, match.team1Id, match.team2Id));
    return match;
}

// Where ball `index` of a lane falls: its round, game, frame, lineup row and
// ball (1 or 2).
struct BallPlace {
    int round, game, frame, row, ball;
};

inline BallPlace placeOf(int index)
{
    BallPlace p;
    p.ball = index % 2 + 1;
    p.row = index / 2 % kLineup;
    p.frame = index / (2 * kLineup) % kFrames;
    p.game = index / kBallsPerGame % kGames;
    p.round = index / kBallsPerMatch;
    return p;
}

// The marks of every ball of the night, lane by lane (lane l is team
// (l-1)%2+1 of pair (l+1)/2), from one seed.
struct NightBalls {
    std::vector<std::vector<QString>> lanes; // [lane-1][index]
};

inline NightBalls nightBalls(unsigned seed, int rounds)
{
    NightBalls night;
    const QList<ScoreOutcome> first = outcomesForBall(false, false);
    const QList<ScoreOutcome> second = outcomesForBall(false, true);
    const QList<ScoreOutcome> last = outcomesForBall(true, true);
    for (int lane = 1; lane <= kLanes; ++lane) {
        std::mt19937 random(seed * 7919u + unsigned(lane));
        std::vector<QString> marks;
        for (int i = 0; i < rounds * kBallsPerMatch; ++i) {
            const BallPlace p = placeOf(i);
            const QList<ScoreOutcome>& choice = p.ball == 1 ? first : p.row == kLineup - 1 ? last : second;
            marks.push_back(choice[int(random() % unsigned(choice.size()))].mark());
        }
        night.lanes.push_back(std::move(marks));
    }
    return night;
}

// The match as the domain rules score the night's balls.
inline LeagueMatch oracleMatch(const NightBalls& night, int round, int pair)
{
    LeagueMatch match = plannedMatch(round, pair);
    for (int g = 0; g < kGames; ++g) {
        MatchGame& game = match.gameSets[g];
        bool complete = true;
        for (int t = 1; t <= 2; ++t) {
            const std::vector<QString>& marks = night.lanes[size_t(2 * (pair - 1) + t - 1)];
            TeamGameScore& score = game.teamScores[t - 1];
            for (int f = 0; f < kFrames; ++f) {
                ScoreFrame& frame = score.frames[f];
                frame.attempts.clear();
                for (int row = 0; row < kLineup; ++row) {
                    const int at = round * kBallsPerMatch + g * kBallsPerGame + (f * kLineup + row) * 2;
                    frame.attempts.append(
                        attemptFromMarks(marks[size_t(at)], marks[size_t(at + 1)], bowlerId(pair, t, row)));
                }
            }
            score.frames = recalculateFrames(score.frames, kLineup);
            for (const ScoreFrame& frame : score.frames)
                complete = complete && frame.isComplete;
        }
        game.isComplete = complete;
    }
    match.status = MatchStatus::completed;
    return match;
}

// The balls of a lane that are bowled live: the frames before `playedFrames`
// of every game were bowled before the night (the short form's way to keep
// every game, match and fault of the night with fewer balls).
inline bool isLive(int index, int playedFrames)
{
    return placeOf(index).frame >= playedFrames;
}
inline int nextLive(int index, int playedFrames)
{
    while (index < std::numeric_limits<int>::max() && !isLive(index, playedFrames))
        ++index;
    return index;
}

// The frames of a match bowled before the night: its first `playedFrames`
// frames of every game as the rules score them.
inline LeagueMatch playedMatch(const NightBalls& night, int round, int pair, int playedFrames)
{
    LeagueMatch match = plannedMatch(round, pair);
    if (playedFrames <= 0)
        return match;
    const LeagueMatch done = oracleMatch(night, round, pair);
    match.status = MatchStatus::inProgress;
    for (int g = 0; g < kGames; ++g)
        for (int t = 0; t < 2; ++t) {
            QList<ScoreFrame>& frames = match.gameSets[g].teamScores[t].frames;
            for (int f = 0; f < playedFrames && f < kFrames; ++f)
                frames[f] = done.gameSets[g].teamScores[t].frames[f];
            frames = recalculateFrames(frames, kLineup);
        }
    return match;
}

// The club as every device holds it before the night: `device` 0 is the
// admin, 1 to 6 the tablet of that lane pair. Each round's night has its lane
// assignments: pair p's two teams on pair p.
inline AppSnapshot nightClub(int device, int rounds, int syncPort, int tvPort)
{
    AppSnapshot s = AppSnapshot::empty();
    s.hasCompletedWelcome = true;
    s.club.id = kClubId;
    s.club.name = QStringLiteral("Lakeside Lanes");
    s.club.numberOfLanes = kLanes;
    s.club.laneAssignmentMode = LaneAssignmentMode::lanePair;
    s.applicationSettings.syncPort = syncPort;
    s.applicationSettings.tvDisplayPort = tvPort;
    const bool admin = device == 0;
    s.deviceAccess.deviceId = admin ? kAdminId : tabletId(device);
    s.deviceAccess.mode = admin ? DeviceMode::admin : DeviceMode::scorekeeper;
    s.deviceAccess.assignedLanePairs.clear();
    s.deviceAccess.assignedLanes.clear();
    for (int p = 1; p <= kPairs; ++p)
        if (admin || p == device) {
            s.deviceAccess.assignedLanePairs.append(p);
            s.deviceAccess.assignedLanes << 2 * p - 1 << 2 * p;
        }
    s.deviceAccess.scorekeeperName = admin ? QStringLiteral("Front desk") : QStringLiteral("Pair %1").arg(device);
    if (!admin) {
        s.deviceAccess.lanHostAddress = QStringLiteral("127.0.0.1");
        s.deviceAccess.hostProofSeen = true;
    }
    for (int d = 0; d <= kPairs; ++d) {
        ClubDevice c;
        c.id = d == 0 ? kAdminId : tabletId(d);
        c.name = d == 0 ? QStringLiteral("Front desk") : QStringLiteral("Pair %1").arg(d);
        c.mode = d == 0 ? DeviceMode::admin : DeviceMode::scorekeeper;
        c.assignedLanePairs = d == 0 ? QList<int>{} : QList<int>{d};
        c.assignedLanes = d == 0 ? QList<int>{} : QList<int>{2 * d - 1, 2 * d};
        c.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
        s.devices.insert({c.id, c});
    }

    League league;
    league.id = kLeagueId;
    league.name = QStringLiteral("Tuesday Night");
    league.clubId = kClubId;
    league.startDate = nightKey(0);
    league.startTime = QStringLiteral("19:00");
    league.gamesPerNight = kGames;
    for (int r = 0; r < rounds; ++r) {
        QList<LaneAssignment>& night = league.weeklyLaneAssignments[nightKey(r)];
        for (int p = 1; p <= kPairs; ++p)
            night.append(LaneAssignment{nightKey(r), p, teamId(p, 1), teamId(p, 2), true});
    }
    for (int p = 1; p <= kPairs; ++p)
        for (int t = 1; t <= 2; ++t) {
            Team team;
            team.id = teamId(p, t);
            team.name = t == 1 ? QStringLiteral("Pair %1 Pins").arg(p) : QStringLiteral("Pair %1 Cats").arg(p);
            team.leagueId = league.id;
            team.teamNumber = 2 * (p - 1) + t;
            team.createdAt = QStringLiteral("2026-03-01T12:00:00.000");
            for (int n = 0; n < kLineup; ++n) {
                Player player;
                player.id = bowlerId(p, t, n);
                player.firstName = QStringLiteral("Bowler%1%2%3").arg(p).arg(t).arg(n + 1);
                player.lastName = QStringLiteral("Night");
                player.createdAt = team.createdAt;
                player.signupDate = team.createdAt;
                team.playerIds.append(player.id);
                s.players.insert({player.id, player});
            }
            league.teamIds.append(team.id);
            s.teams.insert({team.id, team});
        }
    s.leagues.insert({league.id, league});
    return s;
}

} // namespace velmora::night
