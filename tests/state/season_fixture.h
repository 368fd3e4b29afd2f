#pragma once
// Scored matches built by hand for the standings, boards and statistics
// tests: every frame score and running total is written out, so expected
// totals can be checked on paper.
#include <QList>
#include <QString>

#include "data/models/app_snapshot.h"

namespace velmora::testing {

// One turn with its pins and two marks.
inline BowlerAttempt turnOf(const QString& bowlerId, int pins, const QString& ball1 = QStringLiteral("5"),
                            const QString& ball2 = QStringLiteral("-"))
{
    return BowlerAttempt{bowlerId, ball1, ball2, pins, 2, false, false, false, false};
}

// A team's score from its frames' turns; frame scores and running totals
// are the sums of the turns.
inline TeamGameScore scoreOf(const QString& teamId, const QList<QList<BowlerAttempt>>& frames)
{
    TeamGameScore score;
    score.teamId = teamId;
    int running = 0;
    for (int i = 0; i < frames.size(); ++i) {
        ScoreFrame frame = ScoreFrame::empty(i, i % 2 == 0 ? LaneSide::odd : LaneSide::even);
        frame.attempts = frames[i];
        for (const BowlerAttempt& a : frames[i])
            frame.frameScore += a.totalScored;
        running += frame.frameScore;
        frame.runningTotal = running;
        frame.isComplete = true;
        score.frames.append(frame);
    }
    return score;
}

// A team's score of one frame in which one unnamed turn makes the total.
inline TeamGameScore totalOf(const QString& teamId, int total)
{
    return scoreOf(teamId, {{turnOf(QStringLiteral("nobody"), total)}});
}

inline MatchGame gameOf(int index, QList<TeamGameScore> scores, bool complete = true)
{
    return MatchGame{index, std::move(scores), complete};
}

// A match of the league between the teams on the day ("2025-01-06").
inline LeagueMatch matchOf(const QString& id, const QString& day, const QString& team1, const QString& team2,
                           QList<MatchGame> games, MatchStatus status = MatchStatus::completed,
                           const std::optional<QString>& leagueId = QStringLiteral("league-1"))
{
    LeagueMatch m;
    m.id = id;
    m.leagueId = leagueId;
    m.date = day + QStringLiteral("T19:00:00.000");
    m.team1Id = team1;
    m.team2Id = team2;
    m.status = status;
    m.gameSets = std::move(games);
    return m;
}

// Games with only totals: totals1[i] against totals2[i].
inline QList<MatchGame> totalsGames(const QString& team1, const QList<int>& totals1, const QString& team2,
                                    const QList<int>& totals2)
{
    QList<MatchGame> games;
    for (int i = 0; i < totals1.size(); ++i)
        games.append(gameOf(i, {totalOf(team1, totals1[i]), totalOf(team2, totals2[i])}));
    return games;
}

inline Team teamOf(const QString& id, const QString& name, int number,
                   const QString& leagueId = QStringLiteral("league-1"))
{
    Team t;
    t.id = id;
    t.name = name;
    t.leagueId = leagueId;
    t.teamNumber = number;
    return t;
}

inline Player playerOf(const QString& id, const QString& first, const QString& last, const QString& nickname = {})
{
    Player p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.nickname = nickname;
    return p;
}

template<typename T>
RecordMap<T> recordsOf(const QList<T>& records)
{
    RecordMap<T> map;
    for (const T& r : records)
        map.insert({r.id, r});
    return map;
}

} // namespace velmora::testing
