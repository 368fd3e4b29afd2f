#pragma once
// The lineup rules of a match while it is played: the turns written for
// absent and skipped lineup positions, the fill that writes absentee scores
// into the frames as play reaches them, lineup copies and reorders. Pure.
//
// The fills answer none when they change nothing, so a caller stores and
// sends a match only when something changed.
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "models/match_models.h"

namespace velmora::lineups {

// The turn of an absent position: "ABS" and the absentee score as ball 2.
BowlerAttempt absentAttempt(const MatchLineupSlot& slot);
// The empty turn of a position that was skipped: the slot's bowler, else the
// slot's own id.
BowlerAttempt placeholderAttempt(const MatchLineupSlot& slot);
// An absent slot with a score: the store writes its turns itself.
bool isFilledAbsent(const MatchLineupSlot& slot);

// Any turn of the match with a ball, points or a mark; placeholders do not
// count, absentee turns do.
bool matchHasAnyRecordedAttempts(const LeagueMatch& match);
// Every frame of every team score is complete.
bool isGameComplete(const MatchGame& game);

// Absentee turns for the frame's empty absent positions and for the absent
// positions that directly follow its turns.
std::optional<ScoreFrame> fillAbsentAttemptsForFrame(const ScoreFrame& frame, const QList<MatchLineupSlot>& lineup);
// Fills the current frame, and the next one whenever a fill completes it.
std::optional<TeamGameScore> fillAutoAbsentAttemptsForTeam(const TeamGameScore& score,
                                                           const QList<MatchLineupSlot>& lineup);
// The team fill for every team of the game, with the game's completion.
std::optional<LeagueMatch> applyAutoAbsentToMatch(const LeagueMatch& match, int gameIndex);

// The match with that team's lineup slots, and its lineup ids rewritten from them.
LeagueMatch copyMatchWithLineupSlots(const LeagueMatch& match, const QString& teamId,
                                     const QList<MatchLineupSlot>& lineup);
// The team's turns of each frame put in the order of the lineup; a frame whose
// turns cannot all be matched to a slot stays as it is.
std::optional<MatchGame> reorderGameAttemptsForTeam(const MatchGame& game, const QList<MatchLineupSlot>& lineup,
                                                    const QString& teamId);
// The same bowler ids in the same order.
bool listEqualsBowlerAttempts(const QList<BowlerAttempt>& a, const QList<BowlerAttempt>& b);

// The slot marked absent with its label and score; it keeps its id and position.
MatchLineupSlot markedAbsent(const MatchLineupSlot& slot, const QString& shownLabel, int absenteeScore);
// The slot given a bowler; it keeps its id and position.
MatchLineupSlot filledWith(const MatchLineupSlot& slot, const QString& playerId, const QString& label);
// Bowlers who may not fill the team's slot at that position: those of the
// team's other positions and of the other team.
QSet<QString> replacementExclusions(const LeagueMatch& match, const QString& teamId, int slotPosition);

} // namespace velmora::lineups
