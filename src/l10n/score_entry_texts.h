/*
 * Supplies the English wording shown while balls are entered, lineups are changed and a match is
 * finalized or looked back on. The class holds no data: its const methods return a fixed literal
 * or join their arguments to fixed fragments, so calls can come in any order and the same
 * arguments give the same text. Names, dates and lanes arrive as finished display strings, while
 * numbers are turned into digits here. Arguments are not checked, so the rules that the wording
 * speaks of have to be enforced by the caller.
 */
#pragma once
// Score entry, match actions and the match summary.
#include <QString>

namespace velmora {

// QStringLiteral builds its string data at compile time, so returning a fixed text needs no heap
// allocation; the methods that join pieces build a new string on each call.
class ScoreEntryTexts {
public:
    // Score entry, match actions and the match summary.
    QString scorePadTitle(const QString& slot, int frameNumber, int ball) const
    {
        // Slot "A", frame 3 and ball 2 give "A - Frame 3 - Ball 2". The numbers are shown as
        // passed, so a zero-based index must be raised by one before the call.
        return slot + QStringLiteral(" - Frame ") + QString::number(frameNumber) + QStringLiteral(" - Ball ")
               + QString::number(ball);
    }
    QString scorePadReplaceTitle(const QString& slot, int frameNumber) const
    {
        return slot + QStringLiteral(" - Replace Before Frame ") + QString::number(frameNumber);
    }
    QString replaceAbsentBowler() const { return QStringLiteral("Replace Absent Bowler"); }
    QString replaceAbsentHint() const
    {
        return QStringLiteral("Apply replacements before the next unbowled frame begins.");
    }
    QString clearBall(int ball) const { return QStringLiteral("Clear Ball ") + QString::number(ball); }
    QString markAbsent() const { return QStringLiteral("Mark Absent"); }
    QString lineupChangesHint() const
    {
        return QStringLiteral("Lineup changes should be made before the next unbowled frame begins.");
    }
    QString cannotClearBall1Title() const { return QStringLiteral("Cannot clear Ball 1"); }
    QString cannotClearBall1Message() const
    {
        // The text states as fact that ball 2 is recorded, so it fits only when the caller has
        // already found that to be so.
        return QStringLiteral("Ball 2 is already recorded. Clear Ball 2 first.");
    }
    QString correctWhichBallTitle() const { return QStringLiteral("Correct which ball?"); }
    QString correctWhichBallMessage() const
    {
        return QStringLiteral("Choose the ball you want to correct for this frame.");
    }
    QString ballLabel(int ball) const { return QStringLiteral("Ball ") + QString::number(ball); }
    QString noReplacementBowlers() const
    {
        return QStringLiteral("No eligible replacement bowlers are available for that slot.");
    }
    // The suffix is added on every call. A name that already carries it would end in "(Substitute)
    // (Substitute)", so pass the bare name.
    QString substituteName(const QString& name) const { return name + QStringLiteral(" (Substitute)"); }
    QString endFrameEarlyTitle() const { return QStringLiteral("End Frame Early?"); }
    QString endFrameEarlyMessage(int openSpots, int frameNumber) const
    {
        // With 2 open spots in frame 5 this reads "This team still has 2 open lineup spot(s) in
        // Frame 5. End the frame anyway?". The "spot(s)" form serves one and many, so no plural
        // choice is made here.
        return QStringLiteral("This team still has ") + QString::number(openSpots)
               + QStringLiteral(" open lineup spot(s) in Frame ") + QString::number(frameNumber)
               + QStringLiteral(". End the frame anyway?");
    }
    QString reorder() const { return QStringLiteral("Reorder"); }
    QString addGame() const { return QStringLiteral("Add Game"); }
    QString releaseClaim() const { return QStringLiteral("Release Claim"); }
    QString takeOverMatch() const { return QStringLiteral("Take Over Match"); }
    QString finalizeMatch() const { return QStringLiteral("Finalize Match"); }
    QString matchFinalized() const { return QStringLiteral("Match Finalized"); }
    QString exitScoring() const { return QStringLiteral("Exit"); }
    QString reorderLineupTitle() const { return QStringLiteral("Reorder Lineup"); }
    QString reorderLineupHint() const
    {
        return QStringLiteral("Drag and drop to reorder. Lineup order locks once any scoring starts.");
    }
    QString done() const { return QStringLiteral("Done"); }
    QString absentSlotSubtitle() const { return QStringLiteral("Absent"); }
    QString slotNumber(int number) const { return QStringLiteral("Slot ") + QString::number(number); }
    QString finalizeMatchTitle() const { return QStringLiteral("Finalize Match?"); }
    QString finalizeMatchMessage() const
    {
        return QStringLiteral(
            "Finalize this match now? You can still review the scorecard afterward, but live scoring will be locked.");
    }
    QString finalize() const { return QStringLiteral("Finalize"); }
    QString matchSummaryTitle() const { return QStringLiteral("Match Summary"); }
    QString matchRecapTitle() const { return QStringLiteral("Match Recap"); }
    QString matchRecapSubtitle() const
    {
        return QStringLiteral(
            "Summary-first history view. Open a specific game scorecard only when you need the full frame board.");
    }
    QString matchRecapHint() const { return QStringLiteral("Tap any game below to view its full scorecard."); }
    QString matchRecapDetail(const QString& league, const QString& date, const QString& lanes) const
    {
        // League "Monday", date "today" and lanes "3-4" give "Monday • today • Lanes 3-4". An
        // empty argument still leaves its separators in place.
        return league + QStringLiteral(" \u2022 ") + date + QStringLiteral(" \u2022 Lanes ") + lanes;
    }
    QString frameLabel() const { return QStringLiteral("Frame"); }
    QString printScorecard() const { return QStringLiteral("Print Scorecard"); }
};

} // namespace velmora
