#pragma once
// How a tap on the live score sheet becomes a ball: which cell a tap
// selects, the selection worked out against the match as it is now, what
// the score pad offers for it and the attempt an outcome records. Plain
// rules over the records and the store's queries; the screen shows them.
#include <QList>
#include <QString>
#include <optional>

#include "models/match_models.h"
#include "screens/scoring/score_sheet_view.h"

namespace velmora {

class AppLocalizations;
class AppStore;

// The selection against the match as it is now; never stored.
struct ResolvedScoreEntryTarget {
    QString teamId;
    int frameIndex = 0;
    int row = 0;
    std::optional<QString> playerId; // none for an open or absent slot
    QString slotLabel;
    QString teamName;
    bool isSecondBall = false;
    bool isLastBall = false; // the frame's last outstanding ball: counts are offered
    bool isAbsent = false;
    std::optional<int> ballChoice;
    std::optional<BowlerAttempt> attempt;

    // Both balls are in: the user says which one to correct first.
    bool needsBallChoice() const;
    bool operator==(const ResolvedScoreEntryTarget&) const = default;
};

namespace scoreentry {

// The frame being bowled by the team in the game (0 without frames).
int currentFrame(const LeagueMatch& match, int gameIndex, const QString& teamId);

// A tap on a bowler's name: that row in the frame being bowled; none for a
// row past the lineup.
std::optional<ScoreEntryTarget> rowTarget(const LeagueMatch& match, int gameIndex, const QString& teamId, int row);
// A tap on a frame cell: only the frame being bowled and frames this bowler
// already has a turn in; an absent slot always targets the frame being
// bowled. None when the tap leads nowhere.
std::optional<ScoreEntryTarget> cellTarget(const LeagueMatch& match, int gameIndex, const QString& teamId, int row,
                                           int frame);

// None when nothing is selected or the game, row or frame is gone.
std::optional<ResolvedScoreEntryTarget> resolve(const AppStore& store, const LeagueMatch& match, int gameIndex,
                                                const std::optional<ScoreEntryTarget>& target);

// Whether the row's ball 2 is the last ball the frame still waits for:
// every other present slot has both balls in.
bool isLastBallOfFrame(const ScoreFrame& frame, int row, const QList<MatchLineupSlot>& lineup);

// The attempt that records the outcome for the selection; none for a slot
// without a bowler.
std::optional<BowlerAttempt> attemptFor(const ResolvedScoreEntryTarget& target, const ScoreOutcome& outcome);

// Lineup spots of the frame being bowled that have no complete turn yet.
struct EndFrameCheck {
    int frameIndex = 0;
    int openSpots = 0;
};
EndFrameCheck endFrameCheck(const LeagueMatch& match, int gameIndex, const QString& teamId);

} // namespace scoreentry

// What the score pad shows for a resolved selection.
struct ScorePadView {
    QString title;
    QString teamName;
    bool absent = false;
    QList<ScoreOutcome> outcomes; // in table order; counts only on the frame's last ball
    bool clearBall1Enabled = false;
    bool clearBall2Enabled = false;
    // Ball 1 cannot be cleared while ball 2 is recorded.
    bool ball2Recorded = false;

    bool operator==(const ScorePadView&) const = default;
    static ScorePadView from(const ResolvedScoreEntryTarget& target, const AppLocalizations& texts);
};

} // namespace velmora
