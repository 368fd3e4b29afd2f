// Printing a match's scorecard through the store: saved to the documents
// folder in a session without printing, refused outside the tablet's lanes.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "data/files/file_export_target_io.h"
#include "state/match_store_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Asks a store that has no print service to print a match, then checks both the message it returns
// and what lands in the documents folder. A fixed clock makes the saved file's name predictable.
// The folder is declared before the export targets because their initializer reads its path, and
// members are built in declaration order.
class MatchPrinting : public ::testing::Test {
protected:
    QTemporaryDir documents;
    TestClock clock{DateTime::local(2026, 3, 3, 21, 40, 2)};
    // No print service: this session cannot print.
    ExportTargets exports{documents.path(), nullptr, nullptr};
};

} // namespace

TEST_F(MatchPrinting, WithoutAPrintServiceTheScorecardIsSaved)
{
    MatchStore store(matchClubSnapshot(), nullptr, exports, clock);
    store.start(liveMatch(QStringLiteral("m1"), 3));

    const QString message = runTask(store->printMatchPdf(QStringLiteral("m1")));

    // The clock's 3 March 2026, 21:40:02 becomes 20260303_214002 in the file name.
    const QString saved =
        QDir::toNativeSeparators(documents.filePath(QStringLiteral("velmora_scorecard_20260303_214002.pdf")));
    EXPECT_EQ(message, QStringLiteral("Print dialog unavailable in this session. Scorecard saved to ") + saved
                           + QStringLiteral(". Stop and rerun the app to enable printing."));
    EXPECT_TRUE(QFileInfo::exists(saved));
}

TEST_F(MatchPrinting, AMatchOutsideTheTabletsLanesIsNotFound)
{
    // This tablet holds pair 2, while the match below is on pair 1.
    MatchStore store(matchClubSnapshot(LaneAssignmentMode::lanePair, DeviceMode::scorekeeper,
                                       QStringLiteral("tablet-1"), {2}, {3, 4}),
                     nullptr, exports, clock);
    store.start(liveMatch(QStringLiteral("m1"), 1));

    EXPECT_EQ(runTask(store->printMatchPdf(QStringLiteral("m1"))), QStringLiteral("Match not found."));
    // An unknown id gets the same answer as a match out of reach.
    EXPECT_EQ(runTask(store->printMatchPdf(QStringLiteral("none"))), QStringLiteral("Match not found."));
    EXPECT_TRUE(QDir(documents.path()).entryList(QDir::Files).isEmpty());
}
