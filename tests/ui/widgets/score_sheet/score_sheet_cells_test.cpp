/*
 * Checks how the score sheet's marks, ringer tallies and cells are painted and what they say to a
 * screen reader. Painting goes straight into an image through paintedImage(), without a window,
 * and the tests then count pixels near an expected colour in a chosen area. Areas and thresholds
 * follow from the sizes and scales passed in, so changing a scale means working out the sampled
 * rectangles again. The spoken texts are compared word for word. Some pictures are also saved to
 * be looked at.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "l10n/app_localizations.h"
#include "theme/theme_host.h"
#include "utils/scoring_utils.h"
#include "widgets/score_sheet/score_sheet_cells.h"

#include "ui/eventually.h"
#include "ui/widgets/score_sheet/score_sheet_support.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The labels expected below are English, so the tests rely on these texts being the English ones.
const AppLocalizations& texts()
{
    return AppL10n::l10n();
}

// One fixed id does for every attempt, since the checks look only at marks, points and pixels.
BowlerAttempt attempt(const QString& ball1, const QString& ball2)
{
    return attemptFromMarks(ball1, ball2, QStringLiteral("P0001"));
}

// What a mark's code should turn into: the text drawn, its colour, whether it has an outline and
// whether it is drawn heavy.
struct MarkCase {
    const char* code;
    QString drawn;
    QColor color;
    bool outlined;
    bool heavy;
};

// One mark at scale 1 over the medium score style, 3 px from the edges.
QImage markImage(const QString& code, QSize* markSize = nullptr)
{
    const AppTextStyle base = appTheme().scoreText.medium;
    const QSizeF size = scoreSheetMarkSize(code, base, 1);
    if (markSize)
        *markSize = size.toSize();
    // The image is 6 px larger than the mark in both directions and the mark starts at 3, 3, so
    // its first row is row 3 of the image. The outline check relies on that.
    return paintedImage(size.toSize() + QSize(6, 6),
                        [&](QPainter& p) { paintScoreSheetMark(p, code, base, 1, QPointF(3, 3)); });
}

} // namespace

TEST(ScoreSheetMarks, CodesDrawTheirTextColourAndOutline)
{
    // A miss is drawn as an en dash, and a split carries a small raised s behind its number.
    const QString dash = QString(QChar(0x2013));
    const QString small = QString(QChar(0x02E2));
    // "Ringer" and "Split" without a number both draw 9. Spaces round a code are dropped, but case
    // matters: "r9" is not taken for a ringer and is drawn as it stands, in plain ink without an
    // outline.
    const QList<MarkCase> cases{
        {"R9", QStringLiteral("9"), scoresheet::ringer(), true, false},
        {"Ringer", QStringLiteral("9"), scoresheet::ringer(), true, false},
        {"Ringer 9", QStringLiteral("9"), scoresheet::ringer(), true, false},
        {" R12 ", QStringLiteral("12"), scoresheet::ringer(), true, false},
        {"r9", QStringLiteral("r9"), scoresheet::ink(), false, false},
        {"S12", QStringLiteral("12") + small, scoresheet::split(), false, false},
        {"Split", QStringLiteral("9") + small, scoresheet::split(), false, false},
        {"M", dash, scoresheet::ink(), false, true},
        {"-", dash, scoresheet::ink(), false, true},
        {"ABS", QStringLiteral("ABS"), scoresheet::absent(), false, false},
        {"7", QStringLiteral("7"), scoresheet::ink(), false, false},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.code);
        const ScoreSheetMarkStyle style = ScoreSheetMarkStyle::fromValue(QString::fromUtf8(c.code));
        EXPECT_EQ(style.text, c.drawn);
        EXPECT_EQ(style.circled, c.outlined);
        EXPECT_EQ(style.heavy, c.heavy);

        QSize size;
        const QImage image = markImage(QString::fromUtf8(c.code), &size);
        const QColor ink = strongestInk(image, image.rect());
        // Smoothed edges blend the text colour with the background, so the match allows some
        // distance instead of asking for the exact colour.
        EXPECT_TRUE(near(ink, c.color, 40)) << ink.name().toStdString();
        // The outline's top edge lies on the mark's first row; plain text
        // never reaches it.
        const int onTopRow = countNear(image, QRect(3, 3, size.width(), 1), c.color, 90);
        if (c.outlined)
            EXPECT_GT(onTopRow, 2);
        else
            EXPECT_EQ(onTopRow, 0);
    }
    // One digit is a circle, "12" a pill; the miss dash is 1.7 times the size.
    EXPECT_EQ(scoreSheetMarkSize(QStringLiteral("R9"), appTheme().scoreText.medium, 1), QSizeF(22, 22));
    // Two digits need more width than the 22 px circle gives.
    EXPECT_GT(scoreSheetMarkSize(QStringLiteral("R12"), appTheme().scoreText.medium, 1).width(), 26);
    // 34 is 1.7 times a size of 20.
    EXPECT_EQ(scoreSheetMarkSize(QStringLiteral("M"), appTheme().scoreText.medium, 1).height(), 34);
    // A code of spaces alone takes up no room.
    EXPECT_TRUE(scoreSheetMarkSize(QStringLiteral("  "), appTheme().scoreText.medium, 1).isEmpty());
}

TEST(ScoreSheetMarks, RingerTallyGroupsOfFive)
{
    EXPECT_TRUE(ringerTallySize(0, 1).isEmpty());
    // Each group, full or begun, takes 24 x 14 at scale 1. Five fit one group, 7 need two and so
    // 48, and 12 need three, which at scale 2 makes 3 x 24 x 2 = 144.
    EXPECT_EQ(ringerTallySize(5, 1), QSizeF(24, 14));
    EXPECT_EQ(ringerTallySize(7, 1), QSizeF(48, 14));
    EXPECT_EQ(ringerTallySize(12, 2), QSizeF(144, 28));

    // At scale 4 each group is 88 x 56 after 8 px; the crossing stroke runs
    // through the middle of a full group, between the strokes of a short one.
    auto tally = [](int count) {
        // Three groups at scale 4 take 288 x 56, so the image has room for the largest count drawn
        // here.
        return paintedImage(QSize(300, 60), [count](QPainter& p) { paintRingerTally(p, QPointF(0, 0), count, 4); });
    };
    const QColor blue = scoresheet::absent();
    const QImage none = tally(0);
    EXPECT_EQ(countNear(none, none.rect(), blue, 60), 0);
    const QImage seven = tally(7);
    auto crossingAt = [&](const QImage& image, int groupLeft) {
        // The box covers 40 to 45 px into the group, between the second stroke at about 33 and the
        // third at about 51, and lies round the middle of the 56 px height. Colour found there
        // belongs to the crossing stroke.
        return countNear(image, QRect(groupLeft + 8 + 40, 26, 6, 6), blue, 60) > 0;
    };
    auto strokesIn = [&](const QImage& image, int groupLeft) {
        int strokes = 0;
        // The four strokes stand at these fractions of the 88 px, so at about 15, 33, 51 and 68.
        // Each small box counts once at most, however many of its pixels match.
        for (qreal x : {0.18, 0.38, 0.58, 0.78})
            strokes += countNear(image, QRect(groupLeft + 8 + int(x * 88) - 1, 20, 3, 3), blue, 60) > 0 ? 1 : 0;
        return strokes;
    };
    EXPECT_TRUE(crossingAt(seven, 0));
    // A full group is four strokes and the one across them, so five ringers give 4 here and not 5.
    EXPECT_EQ(strokesIn(seven, 0), 4);
    EXPECT_FALSE(crossingAt(seven, 96));
    // The second group starts 96 px along and holds the two left over from seven.
    EXPECT_EQ(strokesIn(seven, 96), 2);
    const QImage twelve = tally(12);
    EXPECT_TRUE(crossingAt(twelve, 96));
    // Twelve splits into 5, 5 and 2, and the last group starts at 2 x 96.
    EXPECT_EQ(strokesIn(twelve, 192), 2);
    seven.save(scoreSheetScreenshotPath(QStringLiteral("tally_7.png")));
}

TEST(ScoreSheetCells, AbsentBadgeTakesThePlaceOfTheTally)
{
    // The badge is a see-through blue. Over white it becomes this pale solid colour, and that is
    // what can be counted in the picture.
    const QColor badgeFill = blendOver(Qt::white, withOpacity(scoresheet::absent(), 0.12));
    auto render = [](const ScoreSheetNameCell& cell) {
        return paintedImage(QSize(300, 72), [&](QPainter& p) { cell.paint(p, QRectF(0, 0, 300, 72)); });
    };
    // The absent bowler has ringers as well, so the badge really has to push a tally aside rather
    // than fill an empty place.
    ScoreSheetNameCell absent{
        .name = QStringLiteral("Absent"), .ringerCount = 3, .isAbsent = true, .absenteeScore = 120};
    ScoreSheetNameCell ringers{.name = QStringLiteral("Ann Lee"), .ringerCount = 3};
    const QImage withBadge = render(absent);
    const QImage withTally = render(ringers);
    EXPECT_GT(countNear(withBadge, withBadge.rect(), badgeFill, 3), 100);
    EXPECT_LT(countNear(withTally, withTally.rect(), badgeFill, 3), 20);
    // The tally uses the same blue at full strength, which is far enough from the badge's pale
    // fill to tell the two apart.
    EXPECT_GT(countNear(withTally, withTally.rect(), scoresheet::absent(), 40), 5);
    withBadge.save(scoreSheetScreenshotPath(QStringLiteral("name_absent_badge.png")));

    // The spoken text still gives the ringers although the picture leaves them out, so nothing is
    // lost to a listener.
    EXPECT_EQ(absent.accessibleLabel(texts()), QStringLiteral("Absent, bowler row, absent, scores 120, 3 ringers"));
    EXPECT_EQ(ringers.accessibleLabel(texts()), QStringLiteral("Ann Lee, bowler row, 3 ringers"));
    // A single ringer takes the singular.
    ringers.ringerCount = 1;
    EXPECT_EQ(ringers.accessibleLabel(texts()), QStringLiteral("Ann Lee, bowler row, 1 ringer"));
}

TEST(ScoreSheetCells, SpokenAttempts)
{
    // A pending attempt with no balls must sound just like no attempt at all.
    BowlerAttempt empty = buildPendingAttempt(QStringLiteral("P1"));
    BowlerAttempt oneBall = attempt(QStringLiteral("M"), QString());
    BowlerAttempt absent = buildAbsenteeAttempt(QStringLiteral("absent-slot-3"), 120);
    // The second ball is changed after the attempt was built. A mark that is not known is read out
    // as it stands, and the points remain the 9 of the first ball.
    BowlerAttempt unknown = attempt(QStringLiteral("R9"), QString());
    unknown.ball2Result = QStringLiteral("X");
    // The points are the sum of both balls: ringer 9 and 7 make 16, and a miss adds nothing, so
    // split 12 stays 12.
    const QList<std::pair<std::optional<BowlerAttempt>, QString>> cases{
        {std::nullopt, QStringLiteral("not bowled yet")},
        {empty, QStringLiteral("not bowled yet")},
        {absent, QStringLiteral("absent, 120 points")},
        {attempt(QStringLiteral("R9"), QStringLiteral("7")), QStringLiteral("ball 1 Ringer 9, ball 2 7, 16 points")},
        {attempt(QStringLiteral("S12"), QStringLiteral("-")),
         QStringLiteral("ball 1 Split 12, ball 2 miss, 12 points")},
        {oneBall, QStringLiteral("ball 1 miss, ball 2 not bowled, 0 points")},
        {unknown, QStringLiteral("ball 1 Ringer 9, ball 2 X, 9 points")},
    };
    for (const auto& [a, spoken] : cases)
        EXPECT_EQ(describeAttemptForScreenReader(a, texts()), spoken);

    ScoreSheetAttemptCell cell{.attempt = attempt(QStringLiteral("12"), QStringLiteral("9"))};
    EXPECT_EQ(cell.accessibleLabel(texts()), QStringLiteral("ball 1 12, ball 2 9, 21 points"));
    // Name and frame number are read only as a pair; with the name alone the label stays as it
    // was.
    cell.bowlerName = QStringLiteral("Ann Lee");
    EXPECT_EQ(cell.accessibleLabel(texts()), QStringLiteral("ball 1 12, ball 2 9, 21 points")) << "needs the frame too";
    cell.frameNumber = 3;
    EXPECT_EQ(cell.accessibleLabel(texts()), QStringLiteral("Ann Lee, frame 3: ball 1 12, ball 2 9, 21 points"));
}

TEST(ScoreSheetCells, AttemptCellMarksTotalsAndScale)
{
    // Row height 72 with text scale 1.5: marks 1.275, the turn's total 1.45.
    const ScoreSheetAttemptCell::Scales scales = ScoreSheetAttemptCell::scalesFor(72, 1.5);
    EXPECT_DOUBLE_EQ(scales.mark, 1.275);
    EXPECT_DOUBLE_EQ(scales.total, 1.45);
    // At the small end both scales meet at 0.5, while above they differ, so the total is not a
    // fixed multiple of the marks.
    const ScoreSheetAttemptCell::Scales half = ScoreSheetAttemptCell::scalesFor(36, 0.5);
    EXPECT_DOUBLE_EQ(half.mark, 0.5);
    EXPECT_DOUBLE_EQ(half.total, 0.5);

    auto render = [](const ScoreSheetAttemptCell& cell, QSize size = QSize(100, 100)) {
        return paintedImage(size, [&](QPainter& p) { cell.paint(p, QRectF(QPointF(0, 0), size)); });
    };
    // An empty attempt draws what no attempt draws: the frame and diagonal.
    const QImage blank = render({});
    // The pictures must match pixel for pixel. Asking for the total changes nothing, because a
    // pending attempt has none to show.
    EXPECT_EQ(render({.attempt = buildPendingAttempt(QStringLiteral("P1")), .showTotal = true}), blank);

    // An absent turn: "ABS" in blue top left, the score in ink bottom right.
    const QImage absent = render({.attempt = buildAbsenteeAttempt(QStringLiteral("s"), 120), .showTotal = false});
    // The cell is cut into quarters of 50 px: blue must appear at the top left and be missing at
    // the bottom right, where the score stands in ink. The score is drawn even with showTotal off.
    EXPECT_GT(countNear(absent, QRect(0, 0, 50, 50), scoresheet::absent(), 30), 10);
    EXPECT_EQ(countNear(absent, QRect(50, 50, 50, 50), scoresheet::absent(), 30), 0);
    EXPECT_GT(countNear(absent, QRect(50, 50, 50, 50), scoresheet::ink(), 40), 10);

    // Selected: the highlight border, 1.5 wide.
    const QImage selected = render({.isSelected = true});
    // The pixel halfway down the left edge lies on the border, clear of the corners and the text.
    // The same pixel of the blank cell gives the ordinary border colour to compare with.
    EXPECT_TRUE(near(selected.pixelColor(0, 50), scoresheet::highlight(), 20));
    EXPECT_TRUE(near(blank.pixelColor(0, 50), scoresheet::border(), 20));

    // A sample strip of every mark, at the live sheet's size.
    const QList<std::pair<const char*, const char*>> marks{{"R9", "7"}, {"R12", "-"},   {"S12", "3"}, {"S9", "M"},
                                                           {"12", "9"}, {"ABS", "120"}, {"9", ""},    {"r9", "8"}};
    QImage strip = paintedImage(QSize(72 * int(marks.size()), 72), [&](QPainter& p) {
        for (int i = 0; i < marks.size(); ++i) {
            ScoreSheetAttemptCell cell{
                .attempt = attempt(QString::fromLatin1(marks[i].first), QString::fromLatin1(marks[i].second)),
                .isSelected = i == 2,
                .showTotal = true};
            // An absent turn is not made from marks. The attempt just built is replaced, so the
            // pair in the list only says where the absent cell goes.
            if (QString::fromLatin1(marks[i].first) == QLatin1String("ABS"))
                cell.attempt = buildAbsenteeAttempt(QStringLiteral("s"), 120);
            cell.paint(p, QRectF(72 * i, 0, 72, 72));
        }
    });
    strip.save(scoreSheetScreenshotPath(QStringLiteral("attempt_cells.png")));
}

TEST(ScoreSheetCells, HeadAndSummaryTextShrinksToFit)
{
    // Finds the first and last column holding ink. The top and bottom two rows are left out, so a
    // border running along them is not taken for text.
    auto inkColumns = [](const QImage& image, const QColor& ink) {
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 2; y < image.height() - 2; ++y)
                if (near(image.pixelColor(x, y), ink, 60)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    // A long total in a narrow summary cell stays inside it.
    const ScoreSheetSummaryCell total{.value = QStringLiteral("1234567"), .isHighlighted = true};
    const QImage narrow = paintedImage(QSize(60, 72), [&](QPainter& p) { total.paint(p, QRectF(0, 0, 60, 72)); });
    const auto [left, right] = inkColumns(narrow, scoresheet::ink());
    // The cell's columns run from 0 to 59, so these limits keep two columns free on either side of
    // the text.
    EXPECT_GE(left, 2);
    EXPECT_LE(right, 57);
    // The two-line head keeps both lines inside a 40 px row.
    const ScoreSheetHeaderCell head{.label = QStringLiteral("Frame\nScore")};
    const QImage heading = paintedImage(QSize(88, 40), [&](QPainter& p) { head.paint(p, QRectF(0, 0, 88, 40)); });
    // The row is split into an upper band, rows 2 to 18, and a lower one, rows 21 to 37. Ink in
    // both shows that neither line was dropped or pushed out.
    EXPECT_GT(countNear(heading, QRect(2, 2, 84, 17), scoresheet::ink(), 60), 5);
    EXPECT_GT(countNear(heading, QRect(2, 21, 84, 17), scoresheet::ink(), 60), 5);
    // Text is never enlarged: a short value in a huge cell keeps its size.
    const QImage big = paintedImage(QSize(400, 400), [&](QPainter& p) {
        ScoreSheetSummaryCell{.value = QStringLiteral("8")}.paint(p, QRectF(0, 0, 400, 400));
    });
    const auto [bigLeft, bigRight] = inkColumns(big, scoresheet::ink());
    // A digit blown up to fill 400 px would be far wider than 30.
    EXPECT_LT(bigRight - bigLeft, 30);
}
