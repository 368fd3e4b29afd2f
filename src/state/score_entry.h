#pragma once
// How one scoring step changes a match: a bowler's turn or its second ball,
// clearing a ball, ending a frame early, adding a game, finishing the match.
// Frame and game totals come from the scoring rules (utils/scoring_utils.h);
// absent positions are filled as play reaches them (lineup_rules.h). Pure.
//
// Each answers the changed match, or none when the step is refused (an index
// out of range, an absent position, nothing to clear, a fourth game). A team
// id that names no team of the game is a caller's error (StateError).
#include <QString>
#include <optional>

#include "models/match_models.h"

namespace velmora::score_entry {

inline constexpr int kMaxGames = 3;

std::optional<LeagueMatch> recordAttempt(const LeagueMatch& match, const BowlerAttempt& attempt, int frameIndex,
                                         int gameIndex, int lineupIndex, const QString& teamId);
std::optional<LeagueMatch> clearAttemptBall(const LeagueMatch& match, int ball, int frameIndex, int gameIndex,
                                            int lineupIndex, const QString& teamId);

struct EndedFrame {
    LeagueMatch match;
    int frameIndex = 0; // the frame that was ended
};
// Ends the team's current frame, whatever turns are missing.
std::optional<EndedFrame> endFrame(const LeagueMatch& match, int gameIndex, const QString& teamId);

std::optional<LeagueMatch> addGame(const LeagueMatch& match);
// Completed at `completedAt`; games stay as they are.
LeagueMatch finalized(const LeagueMatch& match, const QString& completedAt);

} // namespace velmora::score_entry
