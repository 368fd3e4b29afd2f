/*
 * Supplies the English wording of the live score sheet and lane display, both the visible labels
 * and the spoken ones. The class keeps no state, so its const methods can be called in any order.
 * The spoken texts are built in layers: a cell's content is worded first, then passed as the
 * description that a11yScoreCell places after the bowler and frame. The visible texts cover
 * headings, access notices and badges, and one private helper picks between singular and plural.
 */
#pragma once
// The live score sheet, the lane display board and their screen-reader labels.
#include <QString>

namespace velmora {

class ScoreSheetTexts {
public:
    // Screen-reader labels of the score sheet.
    QString a11yRingers(qint64 count) const
    {
        // A count of 1 gives "1 ringer", 0 gives "0 ringers" and 3 gives "3 ringers". The plural
        // argument starts with a space because the helper puts the digits directly in front of it.
        return plural(count, QStringLiteral("1 ringer"), QStringLiteral(" ringers"));
    }
    QString a11yAbsentScores(qint64 score) const { return QStringLiteral("absent, scores ") + QString::number(score); }
    QString a11yBowlerRow(const QString& bowlerName) const { return bowlerName + QStringLiteral(", bowler row"); }
    QString a11yScoreCell(const QString& bowlerName, qint64 frameNumber, const QString& description) const
    {
        // The description is added as it stands, so texts such as a11yBalls begin in lower case to
        // read on after the colon. "Lee", frame 4 and "not bowled yet" give "Lee, frame 4: not
        // bowled yet".
        return bowlerName + QStringLiteral(", frame ") + QString::number(frameNumber) + QStringLiteral(": ")
               + description;
    }
    QString a11yBalls(const QString& firstBall, const QString& secondBall, qint64 points) const
    {
        // The balls are strings rather than numbers, so a word such as the one from a11yMiss fits
        // in place of digits: "3", "miss" and 3 points give "ball 1 3, ball 2 miss, 3 points".
        return QStringLiteral("ball 1 ") + firstBall + QStringLiteral(", ball 2 ") + secondBall + QStringLiteral(", ")
               + QString::number(points) + QStringLiteral(" points");
    }
    QString a11yAbsentPoints(qint64 points) const
    {
        return QStringLiteral("absent, ") + QString::number(points) + QStringLiteral(" points");
    }
    QString a11yNotBowledYet() const { return QStringLiteral("not bowled yet"); }
    QString a11yNotBowled() const { return QStringLiteral("not bowled"); }
    QString a11yMiss() const { return QStringLiteral("miss"); }

    // Live score sheet and lane display board.
    QString matchNotFound() const { return QStringLiteral("Match not found."); }
    QString liveScoringTitle() const { return QStringLiteral("Live Scoring"); }
    QString laneAccessRestrictedTitle() const { return QStringLiteral("Lane Access Restricted"); }
    QString laneAccessRestrictedSubtitle() const
    {
        return QStringLiteral("This scorekeeper device cannot open scoring for that lane scope.");
    }
    QString laneAccessRestrictedMessage() const
    {
        // The compiler joins the two literals into one, so the space that ends the first piece is
        // what separates "that" from "lane".
        return QStringLiteral(
            "Ask a club officer to unlock admin access or use the scorekeeper device assigned to that "
            "lane or lane pair.");
    }
    QString readOnlyScoringNotice() const
    {
        return QStringLiteral(
            "Read-only on this device because another tablet currently owns live scoring for this match.");
    }
    QString readOnlyScoringNoticeAdminOwner() const
    {
        return QStringLiteral(
            "Read-only on this device because the admin device currently owns live scoring for this match.");
    }
    // An admin device still under the default scorer name, in a sentence.
    QString theAdminDevice() const { return QStringLiteral("the admin device"); }
    QString scoredElsewhereNotice(const QString& deviceName) const
    {
        // The name lands in mid-sentence and the full stop is added here, so it should bring no
        // punctuation of its own. The text of theAdminDevice has its article and lower case for
        // this position: "This match is being scored on the admin device."
        return QStringLiteral("This match is being scored on ") + deviceName + QLatin1Char('.');
    }
    QString endFrame() const { return QStringLiteral("End Frame"); }
    QString activeFrame(int frameNumber) const
    {
        return QStringLiteral("Active Frame ") + QString::number(frameNumber);
    }
    QString laneLabel(int lane) const { return QStringLiteral("Lane ") + QString::number(lane); }
    // Takes text, not a number, so a pair or range such as "3-4" can be shown as "Lanes 3-4";
    // laneLabel serves a single numbered lane.
    QString lanesLabel(const QString& lanes) const { return QStringLiteral("Lanes ") + lanes; }
    QString gameNumberLabel(int gameNumber) const { return QStringLiteral("Game ") + QString::number(gameNumber); }
    QString gameOfLabel(int gameNumber, int totalGames) const
    {
        return QStringLiteral("Game ") + QString::number(gameNumber) + QStringLiteral(" of ")
               + QString::number(totalGames);
    }
    QString scoreSheetBowlerHeader() const { return QStringLiteral("Bowler"); }
    // The line break is part of the text and splits the heading over two rows, which keeps the
    // column narrow. Whatever draws it has to leave room for two lines.
    QString scoreSheetFrameScoreHeader() const { return QStringLiteral("Frame\nScore"); }
    QString scoreSheetTotalScoreHeader() const { return QStringLiteral("Total\nScore"); }
    // The live sheet's summary columns list the team's frames down the rows,
    // not the bowler's on that row.
    QString scoreSheetTeamFrameScoreHeader() const { return QStringLiteral("Team Frame\nScore"); }
    QString scoreSheetTeamTotalScoreHeader() const { return QStringLiteral("Team Total\nScore"); }
    QString waitingForLiveScoring() const { return QStringLiteral("Waiting for live scoring"); }
    QString finalResultBadge() const { return QStringLiteral("FINAL"); }
    QString versusLabel() const { return QStringLiteral("VS"); }
    // The capitals are in the literal itself, unlike gameNumberLabel, which gives "Game 2" where
    // this gives "GAME 2".
    QString finalGameTitle(int gameNumber) const { return QStringLiteral("GAME ") + QString::number(gameNumber); }
    QString finalTotalsHeader() const { return QStringLiteral("Totals"); }

private:
    // English plural rule: "one" for exactly 1, "other" otherwise.
    static QString plural(qint64 n, const QString& one, const QString& other)
    {
        // The two arguments differ in kind: "one" is the whole phrase with its digit, while
        // "other" is just the ending that follows the number. Passing a full phrase as "other"
        // would show the count twice.
        return n == 1 ? one : QString::number(n) + other;
    }
};

} // namespace velmora
