#pragma once
// The scoring rules of the nine-pin game as pure functions over the match
// records: the score pad's outcomes, ball marks and their points, turns,
// frame and game totals, who bowls next, ringers and splits.
#include <QList>
#include <QString>
#include <optional>
#include <tsl/ordered_map.h>

#include "models/match_models.h"

namespace velmora {

// Bowler id -> count, in the order of each bowler's first counted mark.
using BowlerCountMap = tsl::ordered_map<QString, int>;

// The seven fixed outcomes; with both flags set, the counts 1 .. 8 follow
// (they are offered only for the second ball of a frame's last turn). A new
// list on every call.
QList<ScoreOutcome> outcomesForBall(bool isLastBall, bool isSecondBall);

// The outcome a mark stands for (trimmed, upper-cased, aliases such as "M",
// "RINGER" or "SPLIT 12" accepted); none for "", "ABS", "0", "10" and others.
std::optional<ScoreOutcome> outcomeForMark(const QString& mark);
// The outcome's points, else the integer the mark spells (absentee scores),
// else 0.
int scoreForMark(const QString& mark);

// A turn rebuilt from its two marks, which are stored trimmed.
BowlerAttempt attemptFromMarks(const QString& ball1Mark, const QString& ball2Mark, const QString& bowlerId);
BowlerAttempt buildPendingAttempt(const QString& bowlerId);
BowlerAttempt buildFirstBallAttempt(const QString& bowlerId, const ScoreOutcome& outcome);
BowlerAttempt buildSecondBallAttempt(const QString& bowlerId, const ScoreOutcome& outcome);
// The turn of an absent lineup position: "ABS" and the score as ball 2.
BowlerAttempt buildAbsenteeAttempt(const QString& slotId, int absenteeScore);

// Nothing recorded; the full-rack flags are not looked at.
bool isEmptyAttempt(const BowlerAttempt& attempt);
bool isAttemptComplete(const BowlerAttempt& attempt);
int completedAttemptCount(const QList<BowlerAttempt>& attempts);

// Frame scores, running totals and completion, in frame order. A frame ended
// by hand stays complete.
QList<ScoreFrame> recalculateFrames(const QList<ScoreFrame>& frames, int lineupSize);
// The first frame still being bowled, else the last index (-1 for none).
int currentFrameIndex(const QList<ScoreFrame>& frames, int lineupSize);
// The first lineup position without a complete turn, else the last position.
int nextLineupIndex(const QList<BowlerAttempt>& attempts, int lineupSize);

// Sum of the team's game totals over the match's games.
int seriesTotal(const LeagueMatch& match, const QString& teamId);

bool isRingerMark(const QString& mark);
bool isSplitMark(const QString& mark);
// Ringer marks per bowler; bowlers without ringers have no entry.
BowlerCountMap ringerCountsByBowler(const TeamGameScore& score);
BowlerCountMap matchRingerCountsByBowler(const LeagueMatch& match, const QString& teamId);

} // namespace velmora
