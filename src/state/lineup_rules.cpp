/*
 * Writes the turns of absent bowlers into a match, keeps ids and recorded turns in step with a
 * changed lineup, and edits single slots. The absent fill runs from match to team to frame, and
 * each level returns nullopt when nothing changed, so a caller can tell a new record from no
 * change. Turns are tied to bowlers by id: the player's id, or the slot's id when no player is
 * set. Inputs are left alone and results are copies.
 */
#include "state/lineup_rules.h"

#include <QHash>

#include "models/record_support.h"
#include "utils/scoring_utils.h"

namespace velmora::lineups {

// The whole absentee score goes into one turn: a score of 7 gives "ABS", "7" and a total of 7. Two
// balls are noted even for a score of 0, so matchHasAnyRecordedAttempts counts the turn as
// recorded.
BowlerAttempt absentAttempt(const MatchLineupSlot& slot)
{
    const int score = slot.absenteeScore.value_or(0);
    BowlerAttempt a;
    a.bowlerId = slot.id;
    a.ball1Result = QStringLiteral("ABS");
    a.ball2Result = QString::number(score);
    a.totalScored = score;
    a.ballsRecorded = 2;
    return a;
}

BowlerAttempt placeholderAttempt(const MatchLineupSlot& slot)
{
    return buildPendingAttempt(slot.playerId.value_or(slot.id));
}

// An absent slot without a score does not count, and it stops the fill just as a present bowler
// does. A score of 0 is a score and does count.
bool isFilledAbsent(const MatchLineupSlot& slot)
{
    return slot.isAbsent && slot.absenteeScore.has_value();
}

bool matchHasAnyRecordedAttempts(const LeagueMatch& match)
{
    for (const MatchGame& game : match.gameSets)
        for (const TeamGameScore& score : game.teamScores)
            for (const ScoreFrame& frame : score.frames)
                for (const BowlerAttempt& a : frame.attempts)
                    if (a.ballsRecorded > 0 || a.totalScored > 0 || !trimText(a.ball1Result).isEmpty()
                        || !trimText(a.ball2Result).isEmpty())
                        return true;
    return false;
}

// A game without teams or frames counts as complete, because only an incomplete frame makes it
// false.
bool isGameComplete(const MatchGame& game)
{
    for (const TeamGameScore& score : game.teamScores)
        for (const ScoreFrame& frame : score.frames)
            if (!frame.isComplete)
                return false;
    return true;
}

// First replaces empty turns already standing at absent positions, then appends further ones. With
// the lineup Ann, absent, Bob and only Ann's turn written, the absent turn is added and the fill
// stops at Bob.
std::optional<ScoreFrame> fillAbsentAttemptsForFrame(const ScoreFrame& frame, const QList<MatchLineupSlot>& lineup)
{
    QList<BowlerAttempt> attempts = frame.attempts;
    bool changed = false;
    // The two lists can differ in length, as a frame in progress has fewer turns than the lineup;
    // the smaller size keeps both indexes valid.
    const qsizetype standing = std::min(attempts.size(), lineup.size());
    for (qsizetype i = 0; i < standing; ++i) {
        if (isFilledAbsent(lineup[i]) && isEmptyAttempt(attempts[i])) {
            attempts[i] = absentAttempt(lineup[i]);
            changed = true;
        }
    }
    // Only the absent positions right after the written turns: a present
    // bowler who has not bowled yet stops the fill.
    while (attempts.size() < lineup.size() && isFilledAbsent(lineup[attempts.size()])) {
        attempts.append(absentAttempt(lineup[attempts.size()]));
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    ScoreFrame filled = frame;
    filled.isComplete = completedAttemptCount(attempts) >= lineup.size();
    filled.attempts = std::move(attempts);
    return filled;
}

std::optional<TeamGameScore> fillAutoAbsentAttemptsForTeam(const TeamGameScore& score,
                                                           const QList<MatchLineupSlot>& lineup)
{
    if (lineup.isEmpty())
        return std::nullopt;
    const int lineupSize = int(lineup.size());
    QList<ScoreFrame> frames = score.frames;
    bool changed = false;
    // One pass fills one frame, then the current frame is looked up again in the recalculated
    // frames, so a lineup with only filled absent slots runs through frame after frame. The loop
    // ends when no frame is open or when a pass adds nothing, which is the case once a present
    // bowler is due.
    for (;;) {
        const int current = currentFrameIndex(frames, lineupSize);
        if (current < 0 || frames[current].isComplete)
            break;
        const auto filled = fillAbsentAttemptsForFrame(frames[current], lineup);
        if (!filled)
            break;
        frames[current] = *filled;
        frames = recalculateFrames(frames, lineupSize);
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    TeamGameScore out = score;
    out.frames = std::move(frames);
    return out;
}

std::optional<LeagueMatch> applyAutoAbsentToMatch(const LeagueMatch& match, int gameIndex)
{
    if (gameIndex < 0 || gameIndex >= match.gameSets.size())
        return std::nullopt;
    MatchGame game = match.gameSets[gameIndex];
    bool changed = false;
    for (TeamGameScore& score : game.teamScores) {
        if (auto filled = fillAutoAbsentAttemptsForTeam(score, match.lineupSlotsForTeam(score.teamId))) {
            score = std::move(*filled);
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    // Worked out over all teams of the game, since one team's fill may have closed the last open
    // frame.
    game.isComplete = isGameComplete(game);
    LeagueMatch out = match;
    out.gameSets[gameIndex] = std::move(game);
    return out;
}

LeagueMatch copyMatchWithLineupSlots(const LeagueMatch& match, const QString& teamId,
                                     const QList<MatchLineupSlot>& lineup)
{
    // The id list is rebuilt with the slots so that both keep the same length and order.
    QStringList ids;
    ids.reserve(lineup.size());
    for (const MatchLineupSlot& slot : lineup)
        ids.append(slot.playerId.value_or(slot.id));
    LeagueMatch out = match;
    if (teamId == match.team1Id) {
        out.team1LineupSlots = lineup;
        out.team1LineupIds = ids;
    } else {
        // Any id other than team 1's lands here, so the caller must pass one of the match's two
        // teams.
        out.team2LineupSlots = lineup;
        out.team2LineupIds = ids;
    }
    return out;
}

// Compares bowler ids and their order only; two lists with different scores can be equal.
bool listEqualsBowlerAttempts(const QList<BowlerAttempt>& a, const QList<BowlerAttempt>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].bowlerId != b[i].bowlerId)
            return false;
    return true;
}

// Puts each frame's turns into lineup order and leaves their contents alone: turns of A, B, C
// under the lineup B, A, C become B, A, C.
std::optional<MatchGame> reorderGameAttemptsForTeam(const MatchGame& game, const QList<MatchLineupSlot>& lineup,
                                                    const QString& teamId)
{
    MatchGame out = game;
    bool changed = false;
    for (TeamGameScore& score : out.teamScores) {
        if (score.teamId != teamId)
            continue;
        for (ScoreFrame& frame : score.frames) {
            if (frame.attempts.isEmpty())
                continue;
            QHash<QString, BowlerAttempt> byBowler;
            for (const BowlerAttempt& a : frame.attempts)
                byBowler.insert(a.bowlerId, a);
            QList<BowlerAttempt> ordered;
            for (const MatchLineupSlot& slot : lineup) {
                const auto found = byBowler.constFind(slot.playerId.value_or(slot.id));
                if (found != byBowler.constEnd())
                    ordered.append(*found);
            }
            // A different count means some turn found no slot, for example a bowler no longer in
            // the lineup. Such a frame is left as it is, because writing the new list would drop
            // that turn.
            if (ordered.size() != frame.attempts.size() || listEqualsBowlerAttempts(ordered, frame.attempts))
                continue;
            frame.attempts = std::move(ordered);
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    return out;
}

MatchLineupSlot markedAbsent(const MatchLineupSlot& slot, const QString& shownLabel, int absenteeScore)
{
    MatchLineupSlot out = slot;
    const QString text = trimText(shownLabel);
    // Trimming only tests for blank text; the label is built from the text as given, so "Ann"
    // becomes "Ann (Absent)".
    out.label = text.isEmpty() ? QStringLiteral("Absent") : shownLabel + QStringLiteral(" (Absent)");
    // Without a player the slot goes by its own id, the same id absentAttempt writes into the
    // turn.
    out.playerId.reset();
    out.isAbsent = true;
    out.absenteeScore = absenteeScore;
    return out;
}

MatchLineupSlot filledWith(const MatchLineupSlot& slot, const QString& playerId, const QString& label)
{
    MatchLineupSlot out = slot;
    out.label = label;
    out.playerId = playerId;
    out.isAbsent = false;
    // Flag and score are cleared together, so isFilledAbsent no longer holds and the automatic
    // fill passes the slot over.
    out.absenteeScore.reset();
    return out;
}

QSet<QString> replacementExclusions(const LeagueMatch& match, const QString& teamId, int slotPosition)
{
    QSet<QString> excluded;
    for (const MatchLineupSlot& slot : match.lineupSlotsForTeam(teamId))
        if (slot.position != slotPosition && slot.playerId)
            excluded.insert(*slot.playerId);
    // The other team's players are excluded as well, so that nobody is offered for both lineups.
    const QString otherTeam = teamId == match.team1Id ? match.team2Id : match.team1Id;
    for (const MatchLineupSlot& slot : match.lineupSlotsForTeam(otherTeam))
        if (slot.playerId)
            excluded.insert(*slot.playerId);
    return excluded;
}

} // namespace velmora::lineups
