/*
 * Turns ball marks into points and turns, and adds turns up into frames, games and series. A mark
 * is trimmed, upper-cased and resolved through its aliases, then looked up in one table built from
 * outcomesForBall. Turns carry their own total and number of balls, and the frame functions work
 * from those two values without reading the marks again. Ringer counts go the other way and read
 * the stored marks. The functions return new values and leave their arguments unchanged.
 */
#include "utils/scoring_utils.h"

#include <QHash>
#include <climits>

#include "models/record_support.h"

namespace velmora {
namespace {

// Scores arrive from other devices and old files: sums saturate instead of
// overflowing.
int saturated(qint64 value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
}

const QList<ScoreOutcome>& fixedOutcomes()
{
    static const QList<ScoreOutcome> outcomes = {
        {ScoreOutcomeType::ringer12, QStringLiteral("Ringer 12"), 12, true, false, true},
        {ScoreOutcomeType::ringer9, QStringLiteral("Ringer 9"), 9, false, true, true},
        {ScoreOutcomeType::split12, QStringLiteral("Split 12"), 12, true, false, false},
        {ScoreOutcomeType::split9, QStringLiteral("Split 9"), 9, true, false, false},
        {ScoreOutcomeType::twelve, QStringLiteral("12"), 12, false, true, false},
        {ScoreOutcomeType::nine, QStringLiteral("9"), 9, true, false, false},
        {ScoreOutcomeType::miss, QStringLiteral("Miss"), 0, false, false, false},
    };
    return outcomes;
}

// Built once, only read afterwards (thread-safe static initialisation).
const QHash<QString, ScoreOutcome>& outcomesByMark()
{
    // Asking for the last frame's second ball brings in the counts 1 to 8 too, so a mark is
    // recognised whichever ball it is read for.
    static const QHash<QString, ScoreOutcome> table = [] {
        QHash<QString, ScoreOutcome> map;
        for (const ScoreOutcome& outcome : outcomesForBall(true, true))
            map.insert(outcome.mark(), outcome);
        return map;
    }();
    return table;
}

QString normalisedMark(const QString& mark)
{
    return trimText(mark).toUpper();
}

// Expects a mark that normalisedMark has already treated, as the comparisons are exact. A bare
// "RINGER" or "SPLIT" means the nine-point one.
QString resolveAlias(const QString& mark)
{
    if (mark == QLatin1String("M"))
        return QStringLiteral("-");
    if (mark == QLatin1String("RINGER") || mark == QLatin1String("RINGER 9"))
        return QStringLiteral("R9");
    if (mark == QLatin1String("RINGER 12"))
        return QStringLiteral("R12");
    if (mark == QLatin1String("SPLIT") || mark == QLatin1String("SPLIT 9"))
        return QStringLiteral("S9");
    if (mark == QLatin1String("SPLIT 12"))
        return QStringLiteral("S12");
    return mark;
}

// When a game lists a team twice, the first entry is used and later ones are ignored. The pointer
// leads into the game and lives no longer than it does.
const TeamGameScore* firstScoreOfTeam(const MatchGame& game, const QString& teamId)
{
    for (const TeamGameScore& score : game.teamScores)
        if (score.teamId == teamId)
            return &score;
    return nullptr;
}

} // namespace

QList<ScoreOutcome> outcomesForBall(bool isLastBall, bool isSecondBall)
{
    // This is a copy, so adding the counts leaves the shared fixed list as it was.
    QList<ScoreOutcome> outcomes = fixedOutcomes();
    if (isLastBall && isSecondBall) {
        outcomes.reserve(outcomes.size() + 8);
        for (int n = 1; n <= 8; ++n)
            outcomes.append({ScoreOutcomeType::count, QString::number(n), n, false, false, false});
    }
    return outcomes;
}

std::optional<ScoreOutcome> outcomeForMark(const QString& mark)
{
    const QString key = resolveAlias(normalisedMark(mark));
    if (key.isEmpty())
        return std::nullopt;
    const auto& table = outcomesByMark();
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

int scoreForMark(const QString& mark)
{
    if (const auto outcome = outcomeForMark(mark))
        return outcome->points;
    // Reached by marks that are no outcome, such as the number buildAbsenteeAttempt stores as ball
    // 2.
    return readInt(Json(trimText(mark)), 0);
}

BowlerAttempt attemptFromMarks(const QString& ball1Mark, const QString& ball2Mark, const QString& bowlerId)
{
    const QString ball1 = trimText(ball1Mark);
    const QString ball2 = trimText(ball2Mark);
    const auto outcome1 = outcomeForMark(ball1);
    const auto outcome2 = outcomeForMark(ball2);
    BowlerAttempt a;
    a.bowlerId = bowlerId;
    a.ball1Result = ball1;
    a.ball2Result = ball2;
    // One side is widened first so that the sum is made in 64 bits and only then limited to int.
    a.totalScored = saturated(qint64(scoreForMark(ball1)) + scoreForMark(ball2));
    // A second mark counts as two balls even when the first is empty.
    a.ballsRecorded = !ball2.isEmpty() ? 2 : (!ball1.isEmpty() ? 1 : 0);
    a.rackWasFullOnBall1 = outcome1 && outcome1->needsFullRack;
    a.rackWasFullOnBall2 = outcome2 && outcome2->needsFullRack;
    // For this flag and the next, either ball is enough; an unknown mark has no outcome and sets
    // neither.
    a.clearedRack = (outcome1 && outcome1->clearsRack) || (outcome2 && outcome2->clearsRack);
    a.leftRedOnly = (outcome1 && outcome1->leavesRedOnly) || (outcome2 && outcome2->leavesRedOnly);
    return a;
}

// Only the bowler is filled in; everything else keeps the record's defaults.
BowlerAttempt buildPendingAttempt(const QString& bowlerId)
{
    BowlerAttempt a;
    a.bowlerId = bowlerId;
    return a;
}

BowlerAttempt buildFirstBallAttempt(const QString& bowlerId, const ScoreOutcome& outcome)
{
    BowlerAttempt a;
    a.bowlerId = bowlerId;
    a.ball1Result = outcome.mark();
    a.totalScored = outcome.points;
    a.ballsRecorded = 1;
    a.rackWasFullOnBall1 = outcome.needsFullRack;
    a.clearedRack = outcome.clearsRack;
    a.leftRedOnly = outcome.leavesRedOnly;
    return a;
}

// Describes the second ball alone: ball 1's mark is not set and the total holds only this
// outcome's points. attemptFromMarks is the function that joins both balls of a turn.
BowlerAttempt buildSecondBallAttempt(const QString& bowlerId, const ScoreOutcome& outcome)
{
    BowlerAttempt a;
    a.bowlerId = bowlerId;
    a.ball2Result = outcome.mark();
    a.totalScored = outcome.points;
    a.ballsRecorded = 2;
    a.rackWasFullOnBall2 = outcome.needsFullRack;
    a.clearedRack = outcome.clearsRack;
    a.leftRedOnly = outcome.leavesRedOnly;
    return a;
}

// Rebuilding this turn with attemptFromMarks gives the same total, since "ABS" is worth 0 and ball
// 2 spells the score: 30 is stored as "ABS" and "30" and adds up to 30. Two recorded balls make
// the turn complete, so nextLineupIndex passes over it.
BowlerAttempt buildAbsenteeAttempt(const QString& slotId, int absenteeScore)
{
    BowlerAttempt a;
    a.bowlerId = slotId;
    a.ball1Result = QStringLiteral("ABS");
    a.ball2Result = QString::number(absenteeScore);
    a.totalScored = absenteeScore;
    a.ballsRecorded = 2;
    return a;
}

bool isEmptyAttempt(const BowlerAttempt& attempt)
{
    // The ball count keeps a turn of two misses from looking empty, although it scored 0.
    return attempt.ballsRecorded == 0 && trimText(attempt.ball1Result).isEmpty()
           && trimText(attempt.ball2Result).isEmpty() && attempt.totalScored == 0 && !attempt.clearedRack
           && !attempt.leftRedOnly;
}

bool isAttemptComplete(const BowlerAttempt& attempt)
{
    return attempt.ballsRecorded >= 2;
}

int completedAttemptCount(const QList<BowlerAttempt>& attempts)
{
    return int(std::count_if(attempts.cbegin(), attempts.cend(), isAttemptComplete));
}

// Rebuilds totals from the turns' totalScored, so frames must be passed in playing order and from
// the first one: frame sums of 21 and 30 give running totals of 21 and 51. Completion is only ever
// added here; a frame that is already complete stays so even if its turns are later removed. With
// a lineup size of 0 every frame comes out complete.
QList<ScoreFrame> recalculateFrames(const QList<ScoreFrame>& frames, int lineupSize)
{
    QList<ScoreFrame> out;
    out.reserve(frames.size());
    qint64 running = 0;
    for (const ScoreFrame& frame : frames) {
        qint64 frameSum = 0;
        for (const BowlerAttempt& attempt : frame.attempts)
            frameSum += attempt.totalScored;
        ScoreFrame next = frame;
        next.frameScore = saturated(frameSum);
        // Adds the limited frame score, so the running total agrees with the frame scores shown;
        // the sum itself stays in 64 bits across frames.
        running += next.frameScore;
        next.runningTotal = saturated(running);
        next.isComplete = frame.isComplete || completedAttemptCount(frame.attempts) >= lineupSize;
        out.append(std::move(next));
    }
    return out;
}

int currentFrameIndex(const QList<ScoreFrame>& frames, int lineupSize)
{
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const ScoreFrame& frame = frames[i];
        // The turns are counted as well as the flag, so this also works on frames that have not
        // been through recalculateFrames.
        if (!frame.isComplete && completedAttemptCount(frame.attempts) < lineupSize)
            return int(i);
    }
    return int(frames.size()) - 1;
}

// Turns are matched to lineup positions by index. A position past the end of the list has not
// bowled yet, and one with a single ball is returned again for its second: two complete turns in a
// lineup of four give 2. An empty lineup gives 0.
int nextLineupIndex(const QList<BowlerAttempt>& attempts, int lineupSize)
{
    for (int i = 0; i < lineupSize; ++i) {
        if (i >= attempts.size())
            return i;
        const BowlerAttempt& attempt = attempts[i];
        if (isEmptyAttempt(attempt) || attempt.ballsRecorded < 2)
            return i;
    }
    return lineupSize > 0 ? lineupSize - 1 : 0;
}

// A game without a score for the team adds nothing.
int seriesTotal(const LeagueMatch& match, const QString& teamId)
{
    qint64 total = 0;
    for (const MatchGame& game : match.gameSets)
        if (const TeamGameScore* score = firstScoreOfTeam(game, teamId))
            total += score->totalScore();
    return saturated(total);
}

// Lists the marks and aliases itself rather than asking resolveAlias, so a new ringer alias has to
// be added in both places. The same holds for isSplitMark.
bool isRingerMark(const QString& mark)
{
    const QString m = normalisedMark(mark);
    return m == QLatin1String("R9") || m == QLatin1String("R12") || m == QLatin1String("RINGER")
           || m == QLatin1String("RINGER 9") || m == QLatin1String("RINGER 12");
}

bool isSplitMark(const QString& mark)
{
    const QString m = normalisedMark(mark);
    return m == QLatin1String("S9") || m == QLatin1String("S12") || m == QLatin1String("SPLIT")
           || m == QLatin1String("SPLIT 9") || m == QLatin1String("SPLIT 12");
}

BowlerCountMap ringerCountsByBowler(const TeamGameScore& score)
{
    BowlerCountMap counts;
    for (const ScoreFrame& frame : score.frames) {
        for (const BowlerAttempt& attempt : frame.attempts) {
            const int ringers = int(isRingerMark(attempt.ball1Result)) + int(isRingerMark(attempt.ball2Result));
            // Indexing the map creates an entry, so it is done only for a positive count. One turn
            // can add two.
            if (ringers > 0)
                counts[attempt.bowlerId] += ringers;
        }
    }
    return counts;
}

BowlerCountMap matchRingerCountsByBowler(const LeagueMatch& match, const QString& teamId)
{
    BowlerCountMap counts;
    for (const MatchGame& game : match.gameSets) {
        const TeamGameScore* score = firstScoreOfTeam(game, teamId);
        if (!score)
            continue;
        // Bowlers are added in the order they first appear over the games, which keeps the
        // result's order stable.
        for (const auto& [bowlerId, count] : ringerCountsByBowler(*score))
            counts[bowlerId] += count;
    }
    return counts;
}

} // namespace velmora
