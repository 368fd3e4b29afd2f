/*
 * Checks picture comparison at two levels: golden::compare on small images built in memory, then
 * golden::widgetMatchesGolden on a real SegmentedControl. Both widget tests draw the control at
 * 260 by 40 under the same golden name, tolerance and budget. With the first segment selected it
 * must match; with the second it must fail and leave an actual and a diff picture in the failure
 * folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ui/golden.h"
#include "widgets/segmented_control.h"

using namespace velmora;

TEST(Golden, ComparesWithinTheToleranceAndTheBudget)
{
    QImage expected(20, 10, QImage::Format_ARGB32);
    expected.fill(QColor(40, 80, 120));
    QImage actual = expected;
    actual.setPixelColor(3, 3, QColor(50, 80, 120)); // 10 off: inside the tolerance
    golden::Comparison close = golden::compare(actual, expected, 16);
    EXPECT_TRUE(close.sameSize);
    EXPECT_EQ(close.differing, 0);
    EXPECT_EQ(close.largestDelta, 10);

    // Blue is 80 off here and green 80 off at (5, 5), both past the tolerance of 16. The pixel at
    // (3, 3) is still 10 off and stays uncounted, hence two.
    actual.setPixelColor(4, 4, QColor(40, 80, 200));
    actual.setPixelColor(5, 5, QColor(40, 0, 120));
    const golden::Comparison far = golden::compare(actual, expected, 16);
    EXPECT_EQ(far.differing, 2);
    EXPECT_EQ(far.difference.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_NE(far.difference.pixelColor(0, 0), QColor(Qt::red));

    EXPECT_FALSE(golden::compare(actual, expected.copy(0, 0, 19, 10), 16).sameSize);
}

TEST(Golden, SegmentedControlMatchesItsPicture)
{
    SegmentedControl control({QStringLiteral("Standings"), QStringLiteral("Leaders")}, 0);
    EXPECT_TRUE(golden::widgetMatchesGolden(&control, QSize(260, 40), QStringLiteral("segmented_control"),
                                            {.tolerance = 24, .budget = 40}));
}

TEST(Golden, AMismatchWritesTheActualAndTheDifference)
{
    if (qEnvironmentVariable("VELMORA_UPDATE_GOLDENS") == QLatin1String("1"))
        GTEST_SKIP() << "writes goldens instead of comparing";
    const QString folder = golden::failureFolder();
    // Pictures left by an earlier run would satisfy the existence checks below, so they are
    // removed first.
    QFile::remove(folder + QStringLiteral("/segmented_control.actual.png"));
    QFile::remove(folder + QStringLiteral("/segmented_control.diff.png"));
    // The other segment selected: far more pixels differ than the budget.
    SegmentedControl control({QStringLiteral("Standings"), QStringLiteral("Leaders")}, 1);
    const ::testing::AssertionResult result = golden::widgetMatchesGolden(
        &control, QSize(260, 40), QStringLiteral("segmented_control"), {.tolerance = 24, .budget = 40});
    EXPECT_FALSE(result);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/segmented_control.actual.png")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/segmented_control.diff.png")));
    EXPECT_NE(std::string(result.message()).find("pixels differ"), std::string::npos) << result.message();
}
