// The lane board of a league night and its override: rows per club size,
// the first problem among the rows, and saving rows by hand.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <optional>

#include "l10n/league_texts.h"
#include "models/date_time.h"
#include "screens/admin/lane_assignment_dialog.h"
#include "screens/admin/lane_assignment_view.h"
#include "screens/admin/league_detail_screen.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/dropdown_field.h"

#include "ui/admin/league_fixture.h"

namespace velmora::testing {
namespace {

// Checks how a night's lane pairings become editable rows and how hand-edited rows get back to the
// store. The first tests call plain functions: overrideRowCount sets how many rows there are,
// overrideDrafts fills them from the store's assignments for a date, and
// assignmentValidationMessage judges the result. The board tests take the same path through
// LeagueDetailScreen and its dialog, where Save writes manual rows and Cancel writes nothing.
// Tests that need a store finish editing a snapshot before they start an AdminRoot on it.
const LeagueTexts kLaneAssignmentTexts;

TEST(LaneAssignmentRows, RowCountFollowsTeamsAndLanes)
{
    struct Case {
        int teams, lanes, rows;
    };
    // The expected count is one row per two teams, rounded up, capped by the lane pairs and never
    // below one. Seven teams need 4 rows and 12 lanes offer 6 pairs, so 4; on 6 lanes the 3 pairs
    // are the limit. No teams at all still gives one row.
    for (const Case& c :
         {Case{7, 12, 4}, Case{7, 6, 3}, Case{0, 12, 1}, Case{30, 24, 12}, Case{1, 2, 1}, Case{8, 12, 4}})
        EXPECT_EQ(overrideRowCount(c.teams, c.lanes), c.rows) << c.teams << " teams on " << c.lanes << " lanes";
}

TEST(LaneAssignmentRows, FirstProblemInRowOrder)
{
    QList<Team> teams;
    for (int n = 1; n <= 4; ++n)
        teams.append(Team{.id = QStringLiteral("t%1").arg(n), .name = QStringLiteral("Team %1").arg(n)});
    using Rows = QList<AssignmentDraft>;
    struct Case {
        Rows rows;
        std::optional<QString> message;
    };
    // An empty id is an open side, so the three in the second case do not count as repeats. In the
    // fifth case row 2 repeats t1 before row 3 sets t4 against itself, so the repeat is reported.
    // An id missing from the team list is still checked, but is named "Selected team".
    const QList<Case> cases{
        {Rows{{1, "t1", "t2"}, {2, "t3", "t4"}}, std::nullopt},
        {Rows{{1, "", ""}, {2, "t3", ""}}, std::nullopt},
        {Rows{{1, "t1", "t2"}, {2, "t3", "t3"}}, QStringLiteral("Team 3 cannot play itself on lane pair 2.")},
        {Rows{{1, "t1", "t2"}, {2, "t3", "t4"}, {3, "", "t1"}},
         QStringLiteral("Team 1 is assigned more than once for this date.")},
        // Two problems: only the first in row order.
        {Rows{{1, "t2", "t1"}, {2, "t1", "t3"}, {3, "t4", "t4"}},
         QStringLiteral("Team 1 is assigned more than once for this date.")},
        {Rows{{1, "gone", "gone"}}, QStringLiteral("Selected team cannot play itself on lane pair 1.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assignmentValidationMessage(c.rows, teams, kLaneAssignmentTexts), c.message);
}

TEST(LaneAssignmentRows, DraftsStartFromTheNightsPairing)
{
    AppSnapshot s = leagueClub();
    League league = addLeague(s, QStringLiteral("league-7"), QStringLiteral("Seven"), 7);
    // Pair 2 has one side filled and pair 9 lies past the four rows, so this night has both gaps
    // to fill and a row to drop.
    league.weeklyLaneAssignments.insert(
        {QStringLiteral("2026-03-10T00:00:00.000"),
         {LaneAssignment{.date = QStringLiteral("2026-03-10T00:00:00.000"),
                         .lanePair = 2,
                         .team1Id = QStringLiteral("league-7-team-5"),
                         .isManual = true},
          LaneAssignment{.date = QStringLiteral("2026-03-10T00:00:00.000"), .lanePair = 9, .isManual = true}}});
    // addLeague stored one copy of the league and returned another, so the added night reaches the
    // store only when the changed copy is written back.
    s.leagues.insert_or_assign(league.id, league);
    AdminRoot root(s);

    // A stored night opens with its rows; pairs beyond the rows are left out.
    const QList<AssignmentDraft> stored =
        overrideDrafts(root.store().assignmentsForDate(league, DateTime::local(2026, 3, 10)), overrideRowCount(7, 12));
    // Stored rows are placed by pair number, not by position: pair 2 is the first one stored, yet
    // it lands in the second draft with a blank before it.
    EXPECT_EQ(stored, (QList<AssignmentDraft>{{1, "", ""}, {2, "league-7-team-5", ""}, {3, "", ""}, {4, "", ""}}));

    // Another night opens with the rotation.
    const QList<LaneAssignment> automatic = root.store().assignmentsForDate(league, DateTime::local(2026, 3, 3));
    const QList<AssignmentDraft> rows = overrideDrafts(automatic, overrideRowCount(7, 12));
    ASSERT_EQ(rows.size(), 4);
    // Rotation pairs fill the drafts from the front, and drafts beyond them stay blank. Comparing
    // with automatic.size() keeps the check independent of how many pairs the rotation makes from
    // seven teams.
    for (int i = 0; i < rows.size(); ++i) {
        const bool filled = !rows[i].team1Id.isEmpty() || !rows[i].team2Id.isEmpty();
        EXPECT_EQ(filled, i < automatic.size()) << i;
    }
    EXPECT_FALSE(automatic.first().isManual);
}

TEST(LaneAssignmentBoard, OverrideSavesManualRowsWithOpenSides)
{
    AppSnapshot s = leagueClub();
    addLeague(s, QStringLiteral("league-7"), QStringLiteral("Seven"), 7);
    AdminRoot root(s);
    auto* screen = root.show(new LeagueDetailScreen(root.context(), QStringLiteral("league-7")));
    EXPECT_EQ(screen->boardCard()->subtitleLabel()->text(), kLaneAssignmentTexts.laneBoardSubtitle());
    ASSERT_FALSE(screen->boardCards().isEmpty());
    EXPECT_TRUE(screen->boardCards().first()->findChild<QWidget*>(QStringLiteral("autoPill")));
    leagueShot(root, QStringLiteral("lane_board_auto.png"));

    clickOn(screen->overrideButton());
    ASSERT_EVENTUALLY(qobject_cast<LaneAssignmentDialog*>(root.dialog()));
    auto* dialog = qobject_cast<LaneAssignmentDialog*>(root.dialog());
    ASSERT_EQ(dialog->rows().size(), 4);
    EXPECT_EQ(dialog->teamField(0, 1)->itemLabels().first(), kLaneAssignmentTexts.openSide());
    // The open side plus the seven teams. Rows count from 0 here but sides from 1, so teamField(0,
    // 1) is the first team of pair 1.
    EXPECT_EQ(dialog->teamField(0, 1)->itemLabels().size(), 8);
    leagueShot(root, QStringLiteral("lane_override_dialog.png"));

    // The same team on both sides of pair 2 blocks Save.
    const QString team3 = QStringLiteral("league-7-team-3");
    ASSERT_TRUE(dialog->teamField(1, 1)->choose(team3));
    ASSERT_TRUE(dialog->teamField(1, 2)->choose(team3));
    EXPECT_EQ(dialog->validationLabel()->text(), QStringLiteral("Team 3 cannot play itself on lane pair 2."));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    leagueShot(root, QStringLiteral("lane_override_problem.png"));

    // Open sides everywhere but pair 1's first team.
    for (int row = 0; row < 4; ++row)
        for (int side = 1; side <= 2; ++side)
            ASSERT_TRUE(dialog->teamField(row, side)->choose(QString()));
    // Chosen only after every field is open, because a team 1 left over from the rotation would
    // count as a repeat and block Save.
    ASSERT_TRUE(dialog->teamField(0, 1)->choose(QStringLiteral("league-7-team-1")));
    EXPECT_TRUE(dialog->validationLabel()->isHidden());
    clickOn(dialog->saveButton());
    ASSERT_EVENTUALLY(!root.dialog());

    const DateTime night = DateTime::local(2026, 3, 3);
    // The store answers for this date before the save too, with the rotation, so the wait looks at
    // isManual to tell saved rows from automatic ones.
    ASSERT_EVENTUALLY(
        root.store().assignmentsForDate(*root.store().leagueById(QStringLiteral("league-7")), night).first().isManual);
    const QList<LaneAssignment> saved =
        root.store().assignmentsForDate(*root.store().leagueById(QStringLiteral("league-7")), night);
    // Rows with both sides open are saved as well, so the night keeps all four pairs; an open side
    // comes back as no value rather than an empty id.
    ASSERT_EQ(saved.size(), 4);
    EXPECT_EQ(saved[0].team1Id, QStringLiteral("league-7-team-1"));
    EXPECT_FALSE(saved[0].team2Id.has_value());
    EXPECT_FALSE(saved[3].team1Id.has_value());
    ASSERT_EVENTUALLY(screen->boardCards().size() == 4);
    QWidget* first = screen->boardCards().first();
    EXPECT_TRUE(showsText(first, QStringLiteral("Team 1 vs Unassigned")));
    EXPECT_TRUE(showsText(first, QStringLiteral("Lane Pair 1 (1-2)")));
    EXPECT_TRUE(first->findChild<QWidget*>(QStringLiteral("manualChip")));
    EXPECT_TRUE(showsText(screen->boardCards().at(3), QStringLiteral("Unassigned vs Unassigned")));
    leagueShot(root, QStringLiteral("lane_board_manual.png"));
}

TEST(LaneAssignmentBoard, LeagueWithoutTeams)
{
    AppSnapshot s = leagueClub(6);
    addLeague(s, QStringLiteral("league-0"), QStringLiteral("Nobody"), 0);
    AdminRoot root(s);
    auto* screen = root.show(new LeagueDetailScreen(root.context(), QStringLiteral("league-0")));
    EXPECT_TRUE(showsText(screen->boardCard(), kLaneAssignmentTexts.laneBoardNoTeams()));
    EXPECT_TRUE(showsText(screen, kLaneAssignmentTexts.standingsEmpty()));
    EXPECT_TRUE(showsText(screen, kLaneAssignmentTexts.matchesEmpty()));
    clickOn(screen->overrideButton());
    ASSERT_EVENTUALLY(qobject_cast<LaneAssignmentDialog*>(root.dialog()));
    auto* dialog = qobject_cast<LaneAssignmentDialog*>(root.dialog());
    // The one-row minimum again: no teams need no rows, but the dialog still shows one, with the
    // open side as its only choice.
    EXPECT_EQ(dialog->rows().size(), 1);
    EXPECT_EQ(dialog->teamField(0, 1)->itemLabels(), QStringList{kLaneAssignmentTexts.openSide()});
    clickOn(findIn<QAbstractButton>(dialog, QStringLiteral("cancelButton")));
    ASSERT_EVENTUALLY(!root.dialog());
    // Even opening the dialog must leave no stored night behind; otherwise a cancelled edit would
    // turn the automatic pairing into a manual one.
    EXPECT_TRUE(root.store().leagueById(QStringLiteral("league-0"))->weeklyLaneAssignments.empty());
}

} // namespace
} // namespace velmora::testing
