// Importing bowlers from pasted rows: what keeps the dialog open, the
// notice of a clean import, and the summary of skipped rows and warnings.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "l10n/app_localizations.h"
#include "l10n/bowler_texts.h"
#include "screens/admin/bowler_import_dialog.h"
#include "screens/admin/players_screen.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"
#include "widgets/dropdown_field.h"

#include "ui/admin/bowler_fixture.h"

namespace velmora::testing {
namespace {

// Must stay above the next line: objects in one file are initialised in order, and the reference
// below is taken from this one.
const AppLocalizations kBowlerImportTexts;
const BowlerTexts& kBowlerImportBowlerTexts = kBowlerImportTexts.table<BowlerTexts>();
// Starts with the colon because the tests put the row in front, as in "Row 2" + kMissing.
const QString kMissing = QStringLiteral(
    ": Missing first or last name. Supported columns are First Name, Last Name, Nickname, Phone, Email, Sex, "
    "Enroll Date, and Team.");

// Checks the refusal without a window: parse the text, then ask for the message that would keep
// the dialog open. Two bad rows give one message with a line for each, and std::nullopt means the
// import may go ahead.
TEST(BowlerImportRefusal, NothingToImport)
{
    struct Case {
        QString fixture; // empty: an empty paste
        QString refusal;
    };
    const QList<Case> cases{
        {QString(), QStringLiteral("Paste CSV or tab-delimited bowler rows to import.")},
        {QStringLiteral("header_only.csv"), QStringLiteral("Paste at least one valid bowler row to continue.")},
        {QStringLiteral("missing_names.csv"),
         QStringLiteral("Row 2") + kMissing + QStringLiteral("\nRow 3") + kMissing},
    };
    for (const Case& c : cases) {
        // An empty name skips pasteFixture(), whose path would then be the fixtures folder itself
        // and not a file.
        const QString text = c.fixture.isEmpty() ? QString() : pasteFixture(c.fixture);
        EXPECT_EQ(bowlerImportRefusal(parseBowlerImportText(text), kBowlerImportBowlerTexts), c.refusal)
            << c.fixture.toStdString();
    }
    EXPECT_EQ(bowlerImportRefusal(parseBowlerImportText(pasteFixture(QStringLiteral("one_row.csv"))),
                                  kBowlerImportBowlerTexts),
              std::nullopt);
}

// A notice comes back only when there are neither warnings nor row errors; otherwise the result is
// std::nullopt and the summary dialog tells the outcome. An import of 0 rows is still clean and
// reads "Imported 0 bowlers."
TEST(BowlerImportNotice, CountsAndWhenTheSummaryShows)
{
    EXPECT_EQ(cleanImportNotice({.importedCount = 1}, {}, kBowlerImportBowlerTexts),
              QStringLiteral("Imported 1 bowler."));
    EXPECT_EQ(cleanImportNotice({.importedCount = 0}, {}, kBowlerImportBowlerTexts),
              QStringLiteral("Imported 0 bowlers."));
    EXPECT_EQ(cleanImportNotice({.importedCount = 3, .warnings = {QStringLiteral("w")}}, {}, kBowlerImportBowlerTexts),
              std::nullopt);
    EXPECT_EQ(cleanImportNotice({.importedCount = 3}, {QStringLiteral("Row 2: x")}, kBowlerImportBowlerTexts),
              std::nullopt);
}

// One window on the bowlers page for one import. The constructor builds root first and then opens
// the page in it; screen stays null when the page does not come up, which the tests check before
// going on.
struct ImportRun {
    AdminRoot root;
    PlayersScreen* screen = nullptr;
    explicit ImportRun(AppSnapshot s) : root(std::move(s))
    {
        screen = root.open<PlayersScreen>(QStringLiteral("/players"));
    }
    // Uses screen without a check, so the page must have opened. Waits up to five seconds for the
    // panel and answers null if it never becomes the top dialog.
    BowlerImportPanel* openDialog()
    {
        screen->importButton()->click();
        AdminRoot::settle();
        (void)QTest::qWaitFor([&] { return qobject_cast<BowlerImportPanel*>(root.dialog()); }, 5000);
        return qobject_cast<BowlerImportPanel*>(root.dialog());
    }
    // Pastes `text`, picks the scope when given and presses Import.
    BowlerImportPanel* submit(const QString& text, const std::optional<QString>& scope = std::nullopt)
    {
        // The returned pointer mostly tells that the dialog opened. An accepted import closes the
        // dialog, so only the refusal test goes on working with the panel it gets back.
        BowlerImportPanel* dialog = openDialog();
        if (!dialog)
            return nullptr;
        dialog->pasteField()->setPlainText(text);
        // The scope has to be chosen before Import is pressed. Give one only when the club has
        // leagues, since without them there is no dropdown to choose from.
        if (scope) {
            EXPECT_TRUE(dialog->scopeDropdown()->choose(*scope));
        }
        dialog->importButton()->click();
        // This only lets pending events run; the import may end later, so callers wait for the
        // notice or the summary themselves.
        AdminRoot::settle();
        return dialog;
    }
};

TEST(BowlerImportDialog, RefusalsKeepItOpenAndNothingIsSent)
{
    ImportRun run(bowlersClub());
    ASSERT_TRUE(run.screen);
    // Taken before the first paste and compared at the end, so a bowler added by either refused
    // paste would show.
    const int before = int(run.root.store().players().size());
    BowlerImportPanel* dialog = run.submit(QString());
    ASSERT_TRUE(dialog);
    // The very same panel must still be on top, not a new one that looks like it.
    EXPECT_EQ(run.root.dialog(), dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Import Bowlers"));
    EXPECT_EQ(dialog->contentWidth(), 620);
    EXPECT_TRUE(dialog->errorText()->isVisible());
    EXPECT_EQ(dialog->errorText()->text(), QStringLiteral("Paste CSV or tab-delimited bowler rows to import."));

    // A second bad paste into the same dialog must replace the first message, not add to it.
    dialog->pasteField()->setPlainText(pasteFixture(QStringLiteral("missing_names.csv")));
    dialog->importButton()->click();
    AdminRoot::settle();
    EXPECT_EQ(dialog->errorText()->text(), QStringLiteral("Row 2") + kMissing + QStringLiteral("\nRow 3") + kMissing);
    snap(run.root, QStringLiteral("import_dialog_errors.png"));
    clickOn(findIn<QAbstractButton>(dialog, QStringLiteral("cancelButton")));
    // Closing is not immediate, so the count is read only once the dialog is gone.
    ASSERT_EVENTUALLY(!run.root.dialog());
    EXPECT_EQ(run.root.store().players().size(), before);
}

TEST(BowlerImportDialog, CleanImportsShowTheNotice)
{
    struct Case {
        QString fixture;
        QString notice;
        int added;
    };
    const QList<Case> cases{
        {QStringLiteral("three_new.tsv"), QStringLiteral("Imported 3 bowlers."), 3},
        {QStringLiteral("one_row.csv"), QStringLiteral("Imported 1 bowler."), 1},
        {QStringLiteral("cr_only.csv"), QStringLiteral("Imported 2 bowlers."), 2},
    };
    // Each case gets its own club and window, so counts and notices from one paste can't help the
    // next one pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        ImportRun run(bowlersClub());
        ASSERT_TRUE(run.screen);
        const int before = int(run.root.store().players().size());
        ASSERT_TRUE(run.submit(pasteFixture(c.fixture)));
        // The notice marks the end of the import; reading the player count earlier could catch the
        // store before the new rows are in.
        ASSERT_EVENTUALLY(run.root.notices->contains(c.notice));
        EXPECT_FALSE(run.root.dialog());
        EXPECT_EQ(run.root.store().players().size(), before + c.added);
    }
}

TEST(BowlerImportDialog, SummaryOfMatchesDuplicatesAndSkippedRows)
{
    struct Case {
        QString fixture;
        QStringList lines; // texts the summary shows
        int added;
    };
    // The first paste names two bowlers the club already has, P0101 and P0302, so nothing is added
    // and both rows become warnings. The second adds one bowler but still warns; its exact warning
    // is not pinned here. The third adds one free agent and lists row 3 as skipped.
    const QList<Case> cases{
        {QStringLiteral("existing_bowlers.csv"),
         {QStringLiteral("Imported 0 bowlers."), QStringLiteral("Assigned to teams: 0"),
          QStringLiteral("Imported as free agents: 0"), QStringLiteral("Import Warnings"),
          QStringLiteral("Row 1: First11 Last11 matches existing bowler P0101 \u2014 skipped duplicate import."),
          QStringLiteral("Row 2: Amy Loose matches existing bowler P0302 \u2014 skipped duplicate import.")},
         0},
        {QStringLiteral("duplicate_email.csv"),
         {QStringLiteral("Imported 1 bowler."), QStringLiteral("Import Warnings")},
         1},
        {QStringLiteral("good_and_bad.csv"),
         {QStringLiteral("Imported 1 bowler."), QStringLiteral("Imported as free agents: 1"),
          QStringLiteral("Skipped Rows"), QStringLiteral("Row 3") + kMissing},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        ImportRun run(bowlersClub());
        ASSERT_TRUE(run.screen);
        const int before = int(run.root.store().players().size());
        ASSERT_TRUE(run.submit(pasteFixture(c.fixture)));
        // Waits for the summary by its object name, because the import dialog itself is also
        // root.dialog() until the summary takes over.
        ASSERT_EVENTUALLY(run.root.dialog()
                          && run.root.dialog()->objectName() == QStringLiteral("bowlerImportSummary"));
        QWidget* summary = run.root.dialog();
        EXPECT_EQ(qobject_cast<DialogPanel*>(summary)->titleLabel()->text(), QStringLiteral("Bowler Import Summary"));
        EXPECT_EQ(qobject_cast<DialogPanel*>(summary)->contentWidth(), 560);
        // showsText() compares whole label texts, so each of these lines has to be a label of its
        // own in the summary.
        for (const QString& line : c.lines)
            EXPECT_TRUE(showsText(summary, line)) << line.toStdString();
        EXPECT_EQ(run.root.store().players().size(), before + c.added);
        if (c.fixture == QStringLiteral("existing_bowlers.csv"))
            snap(run.root, QStringLiteral("import_summary.png"));
        clickOn(findIn<QAbstractButton>(summary, QStringLiteral("closeButton")));
        ASSERT_EVENTUALLY(!run.root.dialog());
        // The summary stands in for the notice: not even closing it may bring one up.
        EXPECT_TRUE(run.root.notices->shown().isEmpty());
    }
}

// The same paste is run twice. With all leagues in scope its team label fits more than one team,
// since Fall and Spring both have a "Team 1"; the bowler comes in as a free agent with a warning.
// With Fall chosen the label can only mean fall-1, so the import is clean.
TEST(BowlerImportDialog, LeagueScopeResolvesAnAmbiguousTeam)
{
    {
        ImportRun run(bowlersClub());
        BowlerImportPanel* dialog = run.openDialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->scopeDropdown());
        EXPECT_EQ(dialog->scopeDropdown()->itemLabels(),
                  (QStringList{QStringLiteral("All Leagues"), QStringLiteral("Fall (2024)"), QStringLiteral("Spring"),
                               QStringLiteral("Tuesday Night (2026)")}));
        // std::nullopt is the "All Leagues" choice, the one the dialog starts with when there are
        // several leagues.
        EXPECT_EQ(dialog->leagueScope(), std::nullopt);
        EXPECT_EQ(dialog->scopeDropdown()->helperLabel()->text(),
                  QStringLiteral("Match team labels within one league to avoid ambiguous Team 1 / Team 2 imports."));
        snap(run.root, QStringLiteral("import_dialog.png"));
        dialog->pasteField()->setPlainText(pasteFixture(QStringLiteral("ambiguous_team.csv")));
        dialog->importButton()->click();
        ASSERT_EVENTUALLY(run.root.dialog()
                          && run.root.dialog()->objectName() == QStringLiteral("bowlerImportSummary"));
        // Only part of the warning is looked for, so the labels are searched with contains() and
        // not with showsText(), which needs the full text.
        bool warned = false;
        for (QLabel* label : run.root.dialog()->findChildren<QLabel*>())
            warned = warned || label->text().contains(QStringLiteral("matched multiple teams"));
        EXPECT_TRUE(warned);
        EXPECT_TRUE(showsText(run.root.dialog(), QStringLiteral("Imported as free agents: 1")));
    }
    {
        ImportRun run(bowlersClub());
        ASSERT_TRUE(run.submit(pasteFixture(QStringLiteral("ambiguous_team.csv")), kFall));
        ASSERT_EVENTUALLY(run.root.notices->contains(QStringLiteral("Imported 1 bowler.")));
        const QList<Player> found = run.root.store().searchPlayers(QStringLiteral("tia hart"), false);
        ASSERT_EQ(found.size(), 1);
        // The notice only proves that a bowler was added; this proves that she landed on Fall's
        // team and not on Spring's.
        EXPECT_TRUE(run.root.store().activeMembershipForPlayerOnTeam(found.first().id, fallTeam(1)));
    }
}

// The two ends of the scope rule: with no league neither the dropdown nor its label exists, and
// with a single league that league is already chosen, so leagueScope() is its id and not
// std::nullopt.
TEST(BowlerImportDialog, ScopeOnlyWithLeaguesAndPreselectedForOne)
{
    {
        ImportRun run(bareClub());
        BowlerImportPanel* dialog = run.openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->scopeDropdown());
        EXPECT_FALSE(showsText(dialog, QStringLiteral("League Scope")));
    }
    {
        ImportRun run(matchClubSnapshot());
        BowlerImportPanel* dialog = run.openDialog();
        ASSERT_TRUE(dialog && dialog->scopeDropdown());
        EXPECT_EQ(dialog->leagueScope(), kLeagueId);
    }
}

} // namespace
} // namespace velmora::testing
