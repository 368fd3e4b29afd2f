/*
 * Checks the scorecard PDF from the outside: a made-up match is rendered, written to disk, and
 * read back with the poppler command line tools for page size, fonts, text and images. Further
 * tests cover the mark notation, the refusal of incomplete games, and the printing path with its
 * fallback of saving to the documents folder. The tests share one match builder, whose marks and
 * labels are chosen so that the expected page text can be worked out by hand. The poppler tools
 * must be installed, or the tests that use them fail at their first assertion.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "data/export_test_support.h"
#include "data/files/exports.h"
#include "utils/export_utils.h"
#include "utils/scoring_utils.h"

using namespace velmora;
using velmora::testing::runTask;

namespace {

// Fills every frame of a team's game: each lineup position bowls `marks`
// (ball 1, ball 2) in turn, frame scores and running totals recalculated.
TeamGameScore scoredTeam(const TeamGameScore& empty, const QStringList& bowlerIds,
                         const QList<std::pair<QString, QString>>& marks)
{
    TeamGameScore score = empty;
    // Runs on across bowlers and frames without a reset. With 4 bowlers and 4 marks each bowler
    // repeats one mark in every frame; with 7 bowlers and 3 marks frame one uses indexes 0 to 6,
    // and frame two starts at 7 % 3 = 1, the second mark.
    int m = 0;
    for (ScoreFrame& frame : score.frames) {
        for (const QString& id : bowlerIds) {
            const auto& [b1, b2] = marks.at(m++ % marks.size());
            frame.attempts.append(attemptFromMarks(b1, b2, id));
        }
    }
    // Done once all attempts are in, since the running totals build on the earlier frames.
    score.frames = recalculateFrames(score.frames, int(bowlerIds.size()));
    return score;
}

// Builds a completed match with bowlers a1, a2, ... against b1, b2, .... Each game gets the same
// marks, so a test can repeat the same checks on every page.
LeagueMatch threeGameMatch(int team1Size, int team2Size)
{
    LeagueMatch match;
    match.id = "match-1";
    match.date = "2026-04-08T19:00:00.000";
    match.team1Id = "team-a";
    match.team2Id = "team-b";
    // Appears in the page heading as "Lanes 3-4".
    match.lanePair = 2;
    for (int i = 0; i < team1Size; ++i) {
        const QString id = QStringLiteral("a%1").arg(i + 1);
        match.team1LineupIds << id;
        // The label differs from the names in kNames, so the printed text shows whether the map or
        // the slot label was used.
        match.team1LineupSlots << MatchLineupSlot::present(QStringLiteral("Label A%1").arg(i + 1), id, i);
    }
    for (int i = 0; i < team2Size; ++i) {
        const QString id = QStringLiteral("b%1").arg(i + 1);
        match.team2LineupIds << id;
        match.team2LineupSlots << MatchLineupSlot::present(QStringLiteral("Label B%1").arg(i + 1), id, i);
    }
    for (int g = 0; g < 3; ++g) {
        MatchGame game = MatchGame::initial(g, match.team1Id, match.team2Id);
        game.teamScores[0] =
            scoredTeam(game.teamScores[0], match.team1LineupIds, {{"S9", ""}, {"R12", ""}, {"M", "7"}, {"5", "3"}});
        game.teamScores[1] =
            scoredTeam(game.teamScores[1], match.team2LineupIds, {{"12", ""}, {"-", "-"}, {"S12", ""}});
        game.isComplete = true;
        match.gameSets << game;
    }
    match.status = MatchStatus::completed;
    return match;
}

// Leaves out a4 and everyone from b2 on, so those bowlers must fall back to their slot label. The
// accented letter checks text beyond ASCII.
const BowlerNames kNames{{"a1", "Ann Lee"}, {"a2", "Bo Diaz"}, {"a3", "Cy Mor\u00e9"}, {"b1", "Dee Fox"}};

QString tool(const char* name)
{
    // Gives an empty string when the program is not on the path; callers assert on that before
    // running it.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString runProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. These checks do not end the test, so after a failure the caller
    // still gets whatever output there was.
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ScorecardPdf, DisplayMarks)
{
    // A miss becomes a dash, also for a dash padded with blanks, and a split moves its letter
    // behind the number: "S9" shows as "9s". Ringers, absentees, plain counts and empty marks pass
    // through.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"M", "-"},     {" - ", "-"},   {"R9", "R9"}, {"R12", "R12"}, {"S9", "9s"},
                 {"S12", "12s"}, {"ABS", "ABS"}, {"7", "7"},   {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(scorecardDisplayMark(c.stored), QString::fromUtf8(c.shown)) << c.stored;
}

// A three-game match gives three landscape Letter pages with the two standard
// fonts, not embedded; the pages render, and the text carries the scorecard.
TEST(ScorecardPdf, ThreeGamesThreeLandscapePages)
{
    const QString pdfinfo = tool("pdfinfo"), pdffonts = tool("pdffonts"), pdftotext = tool("pdftotext"),
                  pdftoppm = tool("pdftoppm");
    ASSERT_FALSE(pdfinfo.isEmpty() || pdffonts.isEmpty() || pdftotext.isEmpty() || pdftoppm.isEmpty())
        << "poppler-utils (tools/test-packages.txt) are needed";

    const LeagueMatch match = threeGameMatch(4, 7);
    const QByteArray bytes =
        runTask(buildScorecardPdfBytes("Wednesday Classic", match, kNames, "Lucky Strikes", "Alley Cats"));
    ASSERT_TRUE(bytes.startsWith("%PDF-"));

    // Kept in the build folder for a look.
    const QString out = QStringLiteral(VELMORA_TEST_BINARY_DIR) + QStringLiteral("/scorecard-output");
    QDir().mkpath(out);
    const QString path = out + QStringLiteral("/scorecard.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes the bytes to disk; the tools below open the file by its path and need it
    // complete.
    file.close();

    const QString info = runProgram(pdfinfo, {path});
    // The newline in the pattern ends the number, so 30 pages would not pass as 3.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // Letter is 8.5 by 11 inches at 72 points each: 11 * 72 = 792 wide and 8.5 * 72 = 612 high
    // when landscape.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts")))) << info.toStdString();

    const QString fonts = runProgram(pdffonts, {path});
    // Skips the two heading lines of pdffonts, the column titles and the dashes.
    const QStringList fontLines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QStringList names;
    for (const QString& line : fontLines) {
        // The type "Type 1" contains a blank and takes two cells, so the encoding is at index 3
        // and the embedded flag at index 4.
        const QStringList cols = line.simplified().split(u' ');
        names << cols.first();
        // name type encoding emb sub uni object ID
        EXPECT_EQ(cols.at(1), QStringLiteral("Type")) << line.toStdString();
        EXPECT_EQ(cols.at(4), QStringLiteral("no")) << "embedded: " << line.toStdString();
    }
    // A font may be listed more than once, so only the set of names is compared.
    names.removeDuplicates();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Helvetica", "Helvetica-Bold"}));

    const QString text = runProgram(pdftotext, {"-layout", path, "-"});
    const QStringList pages = text.split(u'\f');
    for (int g = 0; g < 3; ++g) {
        // pdftotext ends a page with a form feed. value() gives an empty string for a page that
        // does not exist, so the checks fail without an index error.
        const QString page = pages.value(g);
        EXPECT_TRUE(page.contains(
            QStringLiteral("Wednesday Classic - Wednesday, April 8, 2026 - Lanes 3-4 - Game %1").arg(g + 1)))
            << page.toStdString();
        EXPECT_TRUE(
            page.contains(QStringLiteral("Legend: R9/R12 = ringers, 9s/12s = splits, - = miss, ABS = absentee")));
        EXPECT_TRUE(page.contains(QStringLiteral("VS")));
        EXPECT_TRUE(page.contains(QStringLiteral("Cy Mor\u00e9"))); // name from the map, Latin-1 text
        EXPECT_TRUE(page.contains(QStringLiteral("Label A4")));     // missing from the map: the label
        EXPECT_TRUE(page.contains(QStringLiteral("Label B7")));     // seventh row of a seven-bowler team
        // These marks come from threeGameMatch: "S9" shows as "9s", a miss followed by 7 as "-/7",
        // and team 2's "S12" as "12s".
        EXPECT_TRUE(page.contains(QStringLiteral("9s")));
        EXPECT_TRUE(page.contains(QStringLiteral("R12")));
        EXPECT_TRUE(page.contains(QStringLiteral("-/7")));
        EXPECT_TRUE(page.contains(QStringLiteral("12s")));
    }

    // Renders at 60 dpi; pdftoppm adds "-1", "-2" and "-3" to the given prefix.
    runProgram(pdftoppm, {"-png", "-r", "60", path, out + QStringLiteral("/scorecard")});
    for (int g = 1; g <= 3; ++g)
        EXPECT_TRUE(QFile::exists(out + QStringLiteral("/scorecard-%1.png").arg(g)));
}

// Rows of a four-bowler team: rows 5 and 6 carry no name and no marks but
// the fifth and sixth frame scores; row 7 of a seven-bowler team has none.
TEST(ScorecardPdf, RowCells)
{
    const QString pdftotext = tool("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (tools/test-packages.txt) are needed";
    LeagueMatch match = threeGameMatch(4, 7);
    // With a single game the whole text is one page, so a matching line cannot come from another
    // game.
    match.gameSets.resize(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("one.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(renderScorecardPdf("L", match, kNames, "Lucky Strikes", "Alley Cats"));
    file.close();
    const QStringList lines = runProgram(pdftotext, {"-layout", path, "-"}).split(u'\n');

    const TeamGameScore& t1 = match.gameSets[0].teamScores[0];
    const TeamGameScore& t2 = match.gameSets[0].teamScores[1];
    // Team 1's fifth and sixth rows: only the frame score and running total.
    QStringList numbersOnly;
    for (const QString& line : lines) {
        const QString s = line.simplified();
        // Once the padding is collapsed, the anchors accept only lines made of exactly two
        // numbers; a row with a name or a mark is left out.
        if (QRegularExpression(QStringLiteral("^\\d+ \\d+$")).match(s).hasMatch())
            numbersOnly << s;
    }
    EXPECT_TRUE(
        numbersOnly.contains(QStringLiteral("%1 %2").arg(t1.frames[4].frameScore).arg(t1.frames[4].runningTotal)));
    EXPECT_TRUE(
        numbersOnly.contains(QStringLiteral("%1 %2").arg(t1.frames[5].frameScore).arg(t1.frames[5].runningTotal)));
    // Team 2's seventh row: the label and six marks, no frame score or total.
    const auto row7 =
        std::find_if(lines.cbegin(), lines.cend(), [](const QString& l) { return l.contains("Label B7"); });
    // Must stop the test here, because the iterator is dereferenced next.
    ASSERT_NE(row7, lines.cend());
    const QStringList cells = row7->simplified().split(u' ');
    // "Label B7" splits into two cells and each of the six frames adds one, 8 in all. A frame
    // score or a total would make it more.
    EXPECT_EQ(cells.size(), 2 + 6) << row7->toStdString();
    EXPECT_EQ(t2.frames.size(), 6);
}

TEST(ScorecardPdf, GameWithoutBothTeamsFails)
{
    LeagueMatch match = threeGameMatch(3, 3);
    match.gameSets[1].teamScores.removeLast();
    EXPECT_THROW(renderScorecardPdf("L", match, kNames, "A", "B"), StateError);
    // Starts from a fresh match so that only the missing frame can cause the second error, this
    // time raised through the task.
    match = threeGameMatch(3, 3);
    match.gameSets[2].teamScores[0].frames.removeLast();
    EXPECT_THROW(runTask(buildScorecardPdfBytes("L", match, kNames, "A", "B")), StateError);
}

// Points the export targets at a temporary folder that is deleted with the fixture, so each test
// starts without earlier files.
class ScorecardPrinting : public ::testing::Test {
protected:
    void SetUp() override { targets.documentsFolder = folder.path(); }
    QString savedPath() const
    {
        // The name follows from the fixed time passed to print: 2026-04-08 21:10:05 gives
        // 20260408_211005.
        return QDir::toNativeSeparators(folder.filePath("velmora_scorecard_20260408_211005.pdf"));
    }
    QTemporaryDir folder;
    ExportTargets targets;
};

// Notes the name it was given, then succeeds or throws according to `mode`. The two error types
// matter: a PrintPlatformError leads to a saved file, while a StateError reaches the caller.
struct FakePrinter : PdfPrintService {
    enum class Mode { prints, platformError, otherError } mode = Mode::prints;
    QString printedName;
    QCoro::Task<> printPdf(QByteArray pdf, QString name) override
    {
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        printedName = name;
        if (mode == Mode::platformError)
            throw PrintPlatformError("no printers");
        if (mode == Mode::otherError)
            throw StateError("dialog crashed");
        co_return;
    }
};

TEST_F(ScorecardPrinting, MessagesAndFallbackSaves)
{
    const LeagueMatch match = threeGameMatch(6, 6);
    // Captures by reference, so a print service set later is used by the next call. The time is
    // the same on each call, which makes the file names collide on purpose.
    auto print = [&] {
        return runTask(
            printScorecardPdf(targets, "L", match, kNames, "A", "B", DateTime::local(2026, 4, 8, 21, 10, 5)));
    };

    // No print service in this session: saved, with the rerun hint.
    EXPECT_EQ(print(), QStringLiteral("Print dialog unavailable in this session. Scorecard saved to ") + savedPath()
                           + QStringLiteral(". Stop and rerun the app to enable printing."));
    QFile saved(savedPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));

    auto printer = std::make_shared<FakePrinter>();
    targets.printService = printer;
    EXPECT_EQ(print(), QStringLiteral("Print dialog opened for the scorecard."));
    EXPECT_EQ(printer->printedName, QStringLiteral("velmora_scorecard_20260408_211005.pdf"));

    // A platform error saves under a free name; the earlier file stays.
    printer->mode = FakePrinter::Mode::platformError;
    // Gets "_2" because the first save already holds the plain name; the successful print in
    // between wrote no file.
    const QString second = QDir::toNativeSeparators(folder.filePath("velmora_scorecard_20260408_211005_2.pdf"));
    EXPECT_EQ(print(), QStringLiteral("Printing is unavailable on this device right now. Scorecard saved to ") + second
                           + QStringLiteral("."));

    printer->mode = FakePrinter::Mode::otherError;
    EXPECT_THROW(print(), StateError);
    // One file from the missing service and one from the platform error; neither the successful
    // print nor the StateError added another.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
