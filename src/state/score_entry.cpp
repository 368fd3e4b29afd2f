/*
 * Applies one scoring step to a copy of a match and returns the copy, leaving the given match
 * untouched. Steps on a single turn first go through checkedPosition(), which finds the team's
 * score and lineup, and then edit a copy of that team's frames. withFrames() puts the edited
 * frames back, so totals, game completion and absent positions are worked out in one place. Ending
 * a frame finishes the same way, while adding a game and finishing the match change the match
 * directly. No state is kept between calls.
 */
#include "state/score_entry.h"

#include "models/errors.h"
#include "models/record_support.h"
#include "state/lineup_rules.h"
#include "utils/scoring_utils.h"

namespace velmora::score_entry {

namespace {

bool scoreEntryIsBlank(const QString& text)
{
    return trimText(text).isEmpty();
}

qsizetype teamScoreIndex(const MatchGame& game, const QString& teamId)
{
    for (qsizetype i = 0; i < game.teamScores.size(); ++i)
        if (game.teamScores[i].teamId == teamId)
            return i;
    // Thrown rather than answered as none, so a wrong team id is not mistaken for a refused step.
    // The message counts games from 1: index 0 reads as game 1.
    throw StateError(QStringLiteral("Team %1 has no score in game %2.").arg(teamId).arg(game.index + 1));
}

// The match with the team's frames recalculated, the game's completion
// derived, and the game's absent positions filled.
LeagueMatch withFrames(const LeagueMatch& match, int gameIndex, qsizetype scoreIndex, QList<ScoreFrame> frames,
                       int lineupSize)
{
    LeagueMatch out = match;
    MatchGame& game = out.gameSets[gameIndex];
    // Recalculated before isGameComplete() looks at the game, so completion is judged on the new
    // frames.
    game.teamScores[scoreIndex].frames = recalculateFrames(frames, lineupSize);
    game.isComplete = lineups::isGameComplete(game);
    // When the absent rules answer none, the match just built is returned as it is.
    return lineups::applyAutoAbsentToMatch(out, gameIndex).value_or(out);
}

// The position of a turn in a frame, checked against the lineup and frames.
struct Position {
    // Index into the teamScores of the checked game; it means nothing for another game or match.
    qsizetype scoreIndex = 0;
    QList<MatchLineupSlot> lineup;
};

std::optional<Position> checkedPosition(const LeagueMatch& match, int frameIndex, int gameIndex, int lineupIndex,
                                        const QString& teamId)
{
    // Tested first because gameSets is indexed right below. After that an unknown team throws,
    // even when the lineup or frame index is also out of range.
    if (gameIndex < 0 || gameIndex >= match.gameSets.size())
        return std::nullopt;
    const MatchGame& game = match.gameSets[gameIndex];
    Position p{teamScoreIndex(game, teamId), match.lineupSlotsForTeam(teamId)};
    const TeamGameScore& score = game.teamScores[p.scoreIndex];
    if (lineupIndex < 0 || lineupIndex >= p.lineup.size() || frameIndex < 0 || frameIndex >= score.frames.size())
        return std::nullopt;
    // Absent positions are written by the store alone.
    if (p.lineup[lineupIndex].isAbsent)
        return std::nullopt;
    return p;
}

} // namespace

std::optional<LeagueMatch> recordAttempt(const LeagueMatch& match, const BowlerAttempt& attempt, int frameIndex,
                                         int gameIndex, int lineupIndex, const QString& teamId)
{
    const auto p = checkedPosition(match, frameIndex, gameIndex, lineupIndex, teamId);
    if (!p)
        return std::nullopt;
    const int lineupSize = int(p->lineup.size());
    // A copy to edit. The frame reference below stays valid because attempts are added inside the
    // frame and the frame list itself is not resized.
    QList<ScoreFrame> frames = match.gameSets[gameIndex].teamScores[p->scoreIndex].frames;
    ScoreFrame& frame = frames[frameIndex];

    // Positions skipped on the way to this one.
    while (frame.attempts.size() < lineupIndex) {
        // The attempt count is the next gap. Recording position 2 in an empty frame fills
        // positions 0 and 1, so the append further down lands exactly at index 2.
        const MatchLineupSlot& skipped = p->lineup[frame.attempts.size()];
        frame.attempts.append(lineups::isFilledAbsent(skipped) ? lineups::absentAttempt(skipped)
                                                               : lineups::placeholderAttempt(skipped));
    }
    if (lineupIndex < frame.attempts.size()) {
        BowlerAttempt& standing = frame.attempts[lineupIndex];
        // The new attempt must carry the second ball's pins alone, because they are added to the
        // standing ones: 6 standing and 3 given make 9. The two flags hold once either ball has
        // set them.
        if (standing.ballsRecorded < 2 && !isEmptyAttempt(standing) && !scoreEntryIsBlank(attempt.ball2Result)) {
            // The second ball of the turn whose first ball stands.
            standing = standing.copyWith({.ball2Result = attempt.ball2Result,
                                          .totalScored = standing.totalScored + attempt.totalScored,
                                          .rackWasFullOnBall2 = attempt.rackWasFullOnBall2,
                                          .clearedRack = standing.clearedRack || attempt.clearedRack,
                                          .leftRedOnly = standing.leftRedOnly || attempt.leftRedOnly});
        } else {
            // A finished turn, an empty one, or an attempt without a second mark is replaced
            // whole, so giving a first ball again overwrites the turn.
            standing = attempt;
        }
    } else {
        frame.attempts.append(attempt);
    }
    // A recorded ball never reopens a frame.
    frame.isComplete = frame.isComplete || completedAttemptCount(frame.attempts) >= lineupSize;
    return withFrames(match, gameIndex, p->scoreIndex, std::move(frames), lineupSize);
}

std::optional<LeagueMatch> clearAttemptBall(const LeagueMatch& match, int ball, int frameIndex, int gameIndex,
                                            int lineupIndex, const QString& teamId)
{
    if (gameIndex < 0 || gameIndex >= match.gameSets.size() || (ball != 1 && ball != 2))
        return std::nullopt;
    const auto p = checkedPosition(match, frameIndex, gameIndex, lineupIndex, teamId);
    if (!p)
        return std::nullopt;
    const int lineupSize = int(p->lineup.size());
    QList<ScoreFrame> frames = match.gameSets[gameIndex].teamScores[p->scoreIndex].frames;
    ScoreFrame& frame = frames[frameIndex];
    if (lineupIndex >= frame.attempts.size())
        return std::nullopt;
    BowlerAttempt& standing = frame.attempts[lineupIndex];
    if (ball == 1) {
        // Balls come off in reverse order: the first cannot be cleared while a second mark stands.
        if (!scoreEntryIsBlank(standing.ball2Result))
            return std::nullopt;
        // The position keeps a pending attempt for the same bowler instead of being removed, so
        // later positions in the frame do not shift down.
        standing = buildPendingAttempt(standing.bowlerId);
    } else {
        if (scoreEntryIsBlank(standing.ball2Result))
            return std::nullopt;
        // Rebuilt from the first mark alone, so no pins or flags merged in with the second ball
        // are left behind.
        standing = attemptFromMarks(standing.ball1Result, QString(), standing.bowlerId);
    }
    // Clearing can reopen a frame, also one that was ended early.
    frame.isComplete = completedAttemptCount(frame.attempts) >= lineupSize;
    return withFrames(match, gameIndex, p->scoreIndex, std::move(frames), lineupSize);
}

std::optional<EndedFrame> endFrame(const LeagueMatch& match, int gameIndex, const QString& teamId)
{
    if (gameIndex < 0 || gameIndex >= match.gameSets.size())
        return std::nullopt;
    const MatchGame& game = match.gameSets[gameIndex];
    const qsizetype scoreIndex = teamScoreIndex(game, teamId);
    const QList<MatchLineupSlot> lineup = match.lineupSlotsForTeam(teamId);
    const int lineupSize = int(lineup.size());
    QList<ScoreFrame> frames = game.teamScores[scoreIndex].frames;
    const int current = currentFrameIndex(frames, lineupSize);
    // A negative index means the team has no current frame, so there is nothing to end.
    if (current < 0)
        return std::nullopt;
    // Absent positions are filled before the frame is closed, so their attempts are in place when
    // withFrames() recalculates the totals.
    frames[current] = lineups::fillAbsentAttemptsForFrame(frames[current], lineup).value_or(frames[current]);
    // Missing turns stay missing and count 0.
    frames[current].isComplete = true;
    // The frame index is handed back because the closed frame can no longer be looked up as the
    // current one.
    return EndedFrame{withFrames(match, gameIndex, scoreIndex, std::move(frames), lineupSize), current};
}

std::optional<LeagueMatch> addGame(const LeagueMatch& match)
{
    if (match.gameSets.size() >= kMaxGames)
        return std::nullopt;
    LeagueMatch out = match;
    // The count before the append is the new game's index: with two games it is 2, and the game
    // after that is refused.
    const int index = int(out.gameSets.size());
    out.gameSets.append(MatchGame::initial(index, match.team1Id, match.team2Id));
    // Run on the new game at once, so that absent positions the rules can already fill are there
    // before the first turn.
    return lineups::applyAutoAbsentToMatch(out, index).value_or(out);
}

LeagueMatch finalized(const LeagueMatch& match, const QString& completedAt)
{
    // Nothing is checked here: finishing a match a second time replaces the earlier completion
    // time.
    LeagueMatch out = match;
    out.status = MatchStatus::completed;
    out.completedAt = completedAt;
    return out;
}

} // namespace velmora::score_entry
