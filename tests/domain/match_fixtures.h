#pragma once
// Small match builders shared by the match, scoring and merge tests.
#include "models/match_models.h"
#include "utils/scoring_utils.h"

namespace velmora::testing {

// A team score whose frame i holds one complete turn per given total.
inline TeamGameScore scoreWithFrameTotals(const QString& teamId, LaneSide side, const QList<int>& frameTotals)
{
    TeamGameScore score = TeamGameScore::empty(side, teamId);
    for (qsizetype i = 0; i < frameTotals.size() && i < score.frames.size(); ++i) {
        BowlerAttempt a = attemptFromMarks(QString(), QString(), QStringLiteral("p1"));
        a.totalScored = frameTotals[i];
        a.ballsRecorded = 2;
        score.frames[i].attempts = {a};
    }
    score.frames = recalculateFrames(score.frames, 1);
    return score;
}

// Teams A (odd lane) and B (even lane) on lane pair 2, two bowlers each,
// `games` games, scored on single-lane scorecards, no revisions.
inline LeagueMatch twoTeamMatch(int games = 2)
{
    LeagueMatch m;
    m.id = QStringLiteral("m1");
    m.matchupId = QStringLiteral("mu1");
    m.leagueId = QStringLiteral("l1");
    m.date = QStringLiteral("2026-03-05T19:04:09.120");
    m.team1Id = QStringLiteral("A");
    m.team2Id = QStringLiteral("B");
    m.team1LineupSlots = {MatchLineupSlot::present(QStringLiteral("Ann"), QStringLiteral("a1"), 0),
                          MatchLineupSlot::absent(1, 120)};
    m.team2LineupSlots = {MatchLineupSlot::present(QStringLiteral("Bob"), QStringLiteral("b1"), 0),
                          MatchLineupSlot::present(QStringLiteral("Bea"), QStringLiteral("b2"), 1)};
    m.team1LineupIds = m.lineupForTeam(m.team1Id);
    m.team2LineupIds = m.lineupForTeam(m.team2Id);
    m.lanePair = 2;
    m.status = MatchStatus::inProgress;
    m.scorecardModeAtStart = ScorecardMode::single;
    m.team1NameSnapshot = QStringLiteral("Alley Cats");
    m.team2NameSnapshot = QStringLiteral("Bowlers");
    m.leagueNameSnapshot = QStringLiteral("Tuesday League");
    for (int g = 0; g < games; ++g)
        m.gameSets.append(MatchGame::initial(g, m.team1Id, m.team2Id));
    return m;
}

// Records ball marks for one lineup position of one team in one frame.
inline LeagueMatch withTurn(LeagueMatch m, int game, const QString& teamId, int frame, int position,
                            const QString& ball1, const QString& ball2)
{
    for (TeamGameScore& score : m.gameSets[game].teamScores) {
        if (score.teamId != teamId)
            continue;
        QList<BowlerAttempt>& attempts = score.frames[frame].attempts;
        const QString bowler = m.lineupForTeam(teamId).value(position);
        while (attempts.size() <= position)
            attempts.append(buildPendingAttempt(m.lineupForTeam(teamId).value(attempts.size())));
        attempts[position] = attemptFromMarks(ball1, ball2, bowler);
        score.frames = recalculateFrames(score.frames, int(m.lineupSlotsForTeam(teamId).size()));
    }
    return m;
}

} // namespace velmora::testing
