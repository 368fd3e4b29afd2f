/*
 * Takes a tap through to a recordable attempt. rowTarget or cellTarget names a cell, resolve
 * checks it against the match and gathers its details, ScorePadView::from derives what the pad
 * offers, and attemptFor builds the attempt for the chosen outcome. Nothing is cached between
 * calls, so a selection has to be resolved again once the match has changed. Selections that lead
 * nowhere come back as an empty optional.
 */
#include "screens/scoring/score_entry.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "l10n/score_entry_texts.h"
#include "state/app_store.h"
#include "utils/scoring_utils.h"

namespace velmora {

namespace {

const MatchGame* gameAt(const LeagueMatch& match, int gameIndex)
{
    return gameIndex >= 0 && gameIndex < match.gameSets.size() ? &match.gameSets[gameIndex] : nullptr;
}

// Null stands for both a missing game and a team without a score in it. The pointer leads into the
// match, so it must not outlive it or be kept across changes to its lists.
const TeamGameScore* scoreEntryScoreOf(const LeagueMatch& match, int gameIndex, const QString& teamId)
{
    if (const MatchGame* game = gameAt(match, gameIndex))
        for (const TeamGameScore& score : game->teamScores)
            if (score.teamId == teamId)
                return &score;
    return nullptr;
}

int frameIndexFor(const TeamGameScore* score, int lineupSize)
{
    // Negative results become 0, but with no frames even 0 is out of range, so callers that index
    // the frames must check the size first.
    return score ? std::max(0, currentFrameIndex(score->frames, lineupSize)) : 0;
}

} // namespace

bool ResolvedScoreEntryTarget::needsBallChoice() const
{
    // The ball count alone is not enough: a turn whose mark is blank for either ball does not ask
    // for a choice.
    return attempt && attempt->ballsRecorded >= 2 && !attempt->ball1Result.trimmed().isEmpty()
           && !attempt->ball2Result.trimmed().isEmpty();
}

namespace scoreentry {

int currentFrame(const LeagueMatch& match, int gameIndex, const QString& teamId)
{
    return frameIndexFor(scoreEntryScoreOf(match, gameIndex, teamId), int(match.lineupSlotsForTeam(teamId).size()));
}

std::optional<ScoreEntryTarget> rowTarget(const LeagueMatch& match, int gameIndex, const QString& teamId, int row)
{
    if (row < 0 || row >= match.lineupSlotsForTeam(teamId).size())
        return std::nullopt;
    // No ball is chosen here; resolve works it out from the attempt already recorded.
    return ScoreEntryTarget{teamId, row, currentFrame(match, gameIndex, teamId), std::nullopt};
}

std::optional<ScoreEntryTarget> cellTarget(const LeagueMatch& match, int gameIndex, const QString& teamId, int row,
                                           int frame)
{
    const QList<MatchLineupSlot> lineup = match.lineupSlotsForTeam(teamId);
    if (row < 0 || row >= lineup.size())
        return std::nullopt;
    const TeamGameScore* score = scoreEntryScoreOf(match, gameIndex, teamId);
    const int c = frameIndexFor(score, int(lineup.size()));
    const bool absent = lineup[row].isAbsent;
    if (!absent && frame != c) {
        // Attempts are stored by row, so the bowler at row 2 has a turn only in a frame holding at
        // least three. With two held, the tap is refused.
        const qsizetype held =
            score && frame >= 0 && frame < score->frames.size() ? score->frames[frame].attempts.size() : 0;
        if (held < row + 1)
            return std::nullopt;
    }
    return ScoreEntryTarget{teamId, row, absent ? c : frame, std::nullopt};
}

// Attempts line up with lineup rows, and absent slots are skipped. With slot 1 of four absent, row
// 3 has the last ball once rows 0 and 2 have two balls each; one ball at row 2 makes it false.
// Ball 1 of the row itself is not checked here, so resolve combines the result with isSecondBall.
bool isLastBallOfFrame(const ScoreFrame& frame, int row, const QList<MatchLineupSlot>& lineup)
{
    if (row < 0 || row >= lineup.size() || lineup[row].isAbsent || row >= frame.attempts.size()
        || frame.attempts[row].ballsRecorded >= 2)
        return false;
    for (int i = 0; i < lineup.size(); ++i) {
        if (i == row || lineup[i].isAbsent)
            continue;
        if (i >= frame.attempts.size() || frame.attempts[i].ballsRecorded < 2)
            return false;
    }
    return true;
}

std::optional<ResolvedScoreEntryTarget> resolve(const AppStore& store, const LeagueMatch& match, int gameIndex,
                                                const std::optional<ScoreEntryTarget>& target)
{
    if (!target || !gameAt(match, gameIndex))
        return std::nullopt;
    const QList<MatchLineupSlot> lineup = match.lineupSlotsForTeam(target->teamId);
    const TeamGameScore* score = scoreEntryScoreOf(match, gameIndex, target->teamId);
    // The target holds plain indexes that may have gone stale, so they are checked before the
    // lineup and frames are indexed below.
    if (!score || target->row < 0 || target->row >= lineup.size() || target->frameIndex < 0
        || target->frameIndex >= score->frames.size())
        return std::nullopt;
    const MatchLineupSlot& slot = lineup[target->row];
    const ScoreFrame& frame = score->frames[target->frameIndex];

    ResolvedScoreEntryTarget resolved;
    resolved.teamId = target->teamId;
    resolved.frameIndex = target->frameIndex;
    resolved.row = target->row;
    resolved.playerId = slot.playerId;
    resolved.slotLabel = store.lineupSlotLabel(match, target->teamId, target->row);
    resolved.teamName = store.matchTeamName(match, target->teamId);
    resolved.isAbsent = slot.isAbsent;
    resolved.ballChoice = target->ballChoice;
    // A row beyond the stored attempts leaves the attempt empty, which makes the next ball the
    // first one.
    if (target->row < frame.attempts.size())
        resolved.attempt = frame.attempts[target->row];
    // An explicit choice wins over the recorded state. Without one, a turn with one ball in moves
    // on to ball 2, while a turn with both balls in falls back to ball 1; needsBallChoice detects
    // complete turns so the user can pick.
    if (resolved.isAbsent)
        resolved.isSecondBall = false;
    else if (target->ballChoice)
        resolved.isSecondBall = *target->ballChoice == 2;
    else
        resolved.isSecondBall =
            resolved.attempt && resolved.attempt->ballsRecorded < 2 && !isEmptyAttempt(*resolved.attempt);
    // Correcting ball 2 of a complete turn is not a last ball, because isLastBallOfFrame requires
    // the row to have fewer than two balls.
    resolved.isLastBall = resolved.isSecondBall && isLastBallOfFrame(frame, target->row, lineup);
    return resolved;
}

std::optional<BowlerAttempt> attemptFor(const ResolvedScoreEntryTarget& target, const ScoreOutcome& outcome)
{
    if (!target.playerId)
        return std::nullopt;
    const QString& bowler = *target.playerId;
    if (target.ballChoice) {
        // A correction keeps the other ball's mark.
        const BowlerAttempt base = target.attempt.value_or(buildPendingAttempt(bowler));
        const QString mark = outcome.mark();
        const QString ball1 = *target.ballChoice == 1 ? mark : base.ball1Result;
        const QString ball2 = *target.ballChoice == 2 ? mark : base.ball2Result;
        // The attempt's own bowler id is kept, so a correction stays with whoever bowled it even
        // if the slot now names another bowler.
        return attemptFromMarks(ball1, ball2, base.bowlerId);
    }
    return target.isSecondBall ? buildSecondBallAttempt(bowler, outcome) : buildFirstBallAttempt(bowler, outcome);
}

EndFrameCheck endFrameCheck(const LeagueMatch& match, int gameIndex, const QString& teamId)
{
    const int size = int(match.lineupSlotsForTeam(teamId).size());
    const TeamGameScore* score = scoreEntryScoreOf(match, gameIndex, teamId);
    EndFrameCheck check;
    check.frameIndex = frameIndexFor(score, size);
    const int done = score && check.frameIndex < score->frames.size()
                         ? completedAttemptCount(score->frames[check.frameIndex].attempts)
                         : 0;
    // A lineup of five with three complete turns leaves two open spots, and a team without a score
    // has its whole lineup open. The lower bound covers a frame holding more complete turns than
    // the lineup has slots.
    check.openSpots = std::max(0, size - done);
    return check;
}

} // namespace scoreentry

ScorePadView ScorePadView::from(const ResolvedScoreEntryTarget& target, const AppLocalizations& texts)
{
    const auto& t = texts.table<ScoreEntryTexts>();
    ScorePadView view;
    view.absent = target.isAbsent;
    view.teamName = target.teamName;
    // Returning early leaves an absent slot with no outcomes and both clear actions disabled.
    if (target.isAbsent) {
        view.title = t.scorePadReplaceTitle(target.slotLabel, target.frameIndex + 1);
        return view;
    }
    view.title = t.scorePadTitle(target.slotLabel, target.frameIndex + 1, target.isSecondBall ? 2 : 1);
    view.outcomes = outcomesForBall(target.isLastBall, target.isSecondBall);
    if (target.attempt) {
        // This looks at ball 1's mark alone; ball2Recorded reports separately whether ball 2
        // stands in the way.
        view.clearBall1Enabled = !target.attempt->ball1Result.trimmed().isEmpty();
        view.clearBall2Enabled = !target.attempt->ball2Result.trimmed().isEmpty();
        view.ball2Recorded = view.clearBall2Enabled;
    }
    return view;
}

} // namespace velmora
