// The bowler page: averages, the filters and their clearing rule, what
// counts in the statistics, the layout breakpoint, deactivating, the
// editor, a stored signup date that is not a date, and opening a match.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <optional>

#include "l10n/app_localizations.h"
#include "models/date_time.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/player_detail_screen.h"
#include "screens/admin/player_detail_view.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/shell/command_runner.h"
#include "state/app_store.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/panels.h"

#include "ui/admin/admin_fixture.h"

namespace velmora::testing {
namespace {

// Handed to the direct PlayerDetailView::build calls below, which need no window; the screen tests
// go through the context of an AdminRoot instead.
const AppLocalizations kPlayerDetailTexts;
const QString kLeagueB = QStringLiteral("league-b");

// Two leagues of two seasons: league-1 "Tuesday Night" (2026) and
// league-b "Winter Classic" (2025); P0101 bowled in one match of each and
// is named in the lineup of a live one.
AppSnapshot bowlerClub()
{
    AppSnapshot s = matchClubSnapshot();
    // A copy keeps the remaining fields of league-1, so league-b differs in id, name and season.
    // No membership is added for it, which is why the tests expect a single membership row beside
    // two leagues in the filters.
    League b = s.leagues.at(kLeagueId);
    b.id = kLeagueB;
    b.name = QStringLiteral("Winter Classic");
    b.season = QStringLiteral("2025");
    s.leagues.insert({b.id, b});
    LeagueMatch a = completed(liveMatch(QStringLiteral("m-a"), 0), QStringLiteral("2026-03-10T19:00:00.000"));
    a = withTurn(a, 0, kTeam1, bowlerId(1, 1), QStringLiteral("5"), QStringLiteral("3"));
    LeagueMatch older = completed(liveMatch(QStringLiteral("m-b"), 0), QStringLiteral("2025-11-04T19:00:00.000"));
    // The builder makes the match for the usual league, so it has to be refiled under league-b
    // before the season and league filters can tell the two matches apart.
    older.leagueId = kLeagueB;
    older = withTurn(older, 0, kTeam1, bowlerId(1, 1), QStringLiteral("4"), QStringLiteral("2"));
    LeagueMatch lineupOnly = liveMatch(QStringLiteral("m-live"), 1);
    // A week after m-a, which puts this match first in a history sorted newest first. It gets no
    // turn from the bowler, so it adds no pins.
    lineupOnly.date = QStringLiteral("2026-03-17T19:00:00.000");
    lineupOnly.matchupId.reset();
    for (const LeagueMatch& m : {a, older, lineupOnly})
        s.matches.insert({m.id, m});
    return s;
}

// One decimal is kept: 451 / 3 = 150.33 reads "150.3". Zero games gives "0.0" instead of a
// division by zero.
TEST(PlayerDetailRules, AverageAndFilterClearing)
{
    EXPECT_EQ(averagePerGame(450, 3), QStringLiteral("150.0"));
    EXPECT_EQ(averagePerGame(451, 3), QStringLiteral("150.3"));
    EXPECT_EQ(averagePerGame(0, 0), QStringLiteral("0.0"));

    League a, b;
    a.id = QStringLiteral("A");
    a.season = QStringLiteral("2025");
    b.id = QStringLiteral("B");
    // The blanks around the season are deliberate: the filter value "2026" must still match this
    // league, so the comparison has to ignore them.
    b.season = QStringLiteral(" 2026 ");
    const QList<League> leagues{a, b};
    const std::optional<QString> onB = QStringLiteral("B");
    // The result is an optional, so EXPECT_FALSE means that no league filter is left. League B is
    // of 2026 and cannot stay chosen under 2025, while a season of nullopt (all seasons) leaves
    // the choice alone.
    EXPECT_FALSE(leagueFilterAfterSeason(leagues, onB, QStringLiteral("2025")));
    EXPECT_EQ(leagueFilterAfterSeason(leagues, onB, QStringLiteral("2026")), onB);
    EXPECT_EQ(leagueFilterAfterSeason(leagues, onB, std::nullopt), onB);
    EXPECT_FALSE(leagueFilterAfterSeason(leagues, std::nullopt, QStringLiteral("2026")));
}

// Builds the view three times over one store: unfiltered, for one season, and for a bowler without
// matches. The detail rows and stats are read by position, so inserting a row shifts the indexes
// used here and in the screen tests.
TEST(PlayerDetailView, StatsHistoryAndStandings)
{
    AdminRoot root(bowlerClub());
    const PlayerDetailView view =
        PlayerDetailView::build(root.store(), bowlerId(1, 1), std::nullopt, std::nullopt, kPlayerDetailTexts);
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.details.size(), 11);
    EXPECT_EQ(view.details[3], (PlayerDetailView::Row{QStringLiteral("Nickname"), QStringLiteral("Not set")}));
    EXPECT_EQ(view.details[7].value, QStringLiteral("Jan 1, 2026"));
    EXPECT_EQ(view.details[8].value, QStringLiteral("2026"));
    EXPECT_EQ(view.details[9].value, QStringLiteral("Pin Pals"));
    // The lineup-only match is listed but counts neither as a match nor a game.
    QStringList ids;
    for (const auto& row : view.history)
        ids << row.matchId;
    // Newest first by match date: Mar 17 and Mar 10, 2026, then Nov 4, 2025. The ids in the
    // snapshot's own order would come out differently.
    EXPECT_EQ(ids, (QStringList{"m-live", "m-a", "m-b"}));
    EXPECT_EQ(view.history[1].title, QStringLiteral("Pin Pals vs Alley Cats"));
    EXPECT_EQ(view.history[2].subtitle, QStringLiteral("Winter Classic (2025) • Nov 4, 2025"));
    // Two, although the history has three rows: m-live holds the bowler's name but no turn of
    // theirs. The average further down therefore divides 14 by 2 and not by 3.
    EXPECT_EQ(view.stats[0].value, QStringLiteral("2"));
    EXPECT_EQ(view.stats[1].value, QStringLiteral("2"));
    EXPECT_EQ(view.stats[2].value, QStringLiteral("14"));
    EXPECT_EQ(view.stats[3].value, QStringLiteral("7.0"));
    // Each entry pairs a label with a value. The empty value stands for no filter, and the seasons
    // follow in ascending order.
    EXPECT_EQ(view.seasonChoices, (ChoiceEntries{{"All Seasons", ""}, {"2025", "2025"}, {"2026", "2026"}}));
    ASSERT_EQ(view.leagueChoices.size(), 3);
    EXPECT_EQ(view.leagueChoices[1].second, kLeagueB) << "sorted by season";
    ASSERT_EQ(view.standings.size(), 3);
    EXPECT_EQ(view.standings[0].label, QStringLiteral("Pinfall"));
    // The exact place is left open because it depends on the other bowlers; what matters is that a
    // bowler with 14 pins is ranked at all.
    EXPECT_NE(view.standings[0].place, QStringLiteral("Unranked"));
    EXPECT_EQ(view.standings[0].total, QStringLiteral("14"));
    // A category in which the bowler has nothing still gets its row, with a total of 0 and no
    // place.
    EXPECT_EQ(view.standings[1], (PlayerDetailView::StandingRow{"Ringers", "Unranked", "0"}));
    ASSERT_EQ(view.memberships.size(), 1);
    EXPECT_EQ(view.memberships[0], (PlayerDetailView::MembershipRow{"Tuesday Night", "2026", "1", "Pin Pals"}));

    // The season narrows more than the numbers: the league choices shrink to the "all" entry and
    // Winter Classic, since league-1 belongs to 2026. The pins are those of m-b, 4 + 2.
    const PlayerDetailView filtered =
        PlayerDetailView::build(root.store(), bowlerId(1, 1), QStringLiteral("2025"), std::nullopt, kPlayerDetailTexts);
    EXPECT_EQ(filtered.stats[2].value, QStringLiteral("6"));
    EXPECT_EQ(filtered.history.size(), 1);
    EXPECT_EQ(filtered.leagueChoices.size(), 2);

    // A bowler who never bowled.
    const PlayerDetailView idle =
        PlayerDetailView::build(root.store(), bowlerId(1, 7), std::nullopt, std::nullopt, kPlayerDetailTexts);
    // This bowler is on the Tuesday Night roster, yet just the "all" entry is offered: the choices
    // come from matches and not from memberships.
    EXPECT_EQ(idle.seasonChoices.size(), 1);
    EXPECT_EQ(idle.leagueChoices.size(), 1);
    EXPECT_EQ(idle.stats[3].value, QStringLiteral("0.0"));
    EXPECT_TRUE(idle.history.isEmpty());
    EXPECT_TRUE(idle.standings.isEmpty());
}

// Goes through the real dropdowns in an order that matters: league first, then its own season,
// then a foreign one. Only with a league already chosen can the last step show the clearing rule.
TEST(PlayerDetailScreen, FiltersClearAsSeasonsChange)
{
    AdminRoot root(bowlerClub());
    auto* screen = root.show(new PlayerDetailScreen(root.context(), bowlerId(1, 1)));
    shoot(root, QStringLiteral("bowler_detail.png"));
    QComboBox* league = screen->leagueDropdown()->comboBox();
    ASSERT_TRUE(screen->leagueDropdown()->choose(kLeagueId));
    ASSERT_EVENTUALLY(screen->leagueFilter() == kLeagueId);
    // The wait covers the rebuilt labels as well as the filter value. 8 is m-a alone, so the pins
    // of m-b have left the sum.
    ASSERT_EVENTUALLY(screen->statValues().at(2)->text() == QStringLiteral("8"));
    // The league's own season keeps it.
    ASSERT_TRUE(screen->seasonDropdown()->choose(QStringLiteral("2026")));
    ASSERT_EVENTUALLY(screen->seasonFilter() == QStringLiteral("2026"));
    EXPECT_EQ(screen->leagueFilter(), kLeagueId);
    EXPECT_EQ(league->currentData().toString(), kLeagueId);
    // Another season clears it.
    ASSERT_TRUE(screen->seasonDropdown()->choose(QStringLiteral("2025")));
    ASSERT_EVENTUALLY(screen->seasonFilter() == QStringLiteral("2025"));
    // Checked without another wait: once the season has changed, the league filter must already be
    // cleared, and the dropdown must show it too.
    EXPECT_FALSE(screen->leagueFilter());
    EXPECT_EQ(league->currentText(), QStringLiteral("All Leagues"));
    EXPECT_EQ(screen->statValues().at(2)->text(), QStringLiteral("6"));
    EXPECT_EQ(screen->historyList()->count(), 1);
}

// The row itself is resized, not the window, so page margins play no part. 900 belongs to the wide
// layout and 899 is the last stacked width.
TEST(PlayerDetailScreen, SummaryCardsStackBelowNineHundred)
{
    AdminRoot root(bowlerClub());
    auto* screen = root.show(new PlayerDetailScreen(root.context(), bowlerId(1, 1)));
    ResponsiveRow* row = screen->summaryRow();
    row->resize(899, row->height());
    EXPECT_FALSE(row->isSideBySide());
    row->resize(900, row->height());
    EXPECT_TRUE(row->isSideBySide());
}

TEST(PlayerDetailScreen, DeactivateThenReactivate)
{
    AdminRoot root(bowlerClub());
    auto* screen = root.show(new PlayerDetailScreen(root.context(), bowlerId(1, 2)));
    EXPECT_EQ(screen->activationButton()->text(), QStringLiteral("Deactivate"));
    clickOn(screen->activationButton());
    ASSERT_EVENTUALLY(screen->activationButton()->text() == QStringLiteral("Reactivate"));
    EXPECT_EQ(screen->detailRows().at(10)->valueText()->text(), QStringLiteral("Inactive"));
    EXPECT_FALSE(root.store().playerById(bowlerId(1, 2))->isActive);
    // Deactivating must leave the bowler's page open, since the same button is the way back.
    EXPECT_EQ(root.navigator()->currentPage(), screen);
    shoot(root, QStringLiteral("bowler_inactive.png"));
    clickOn(screen->activationButton());
    ASSERT_EVENTUALLY(screen->activationButton()->text() == QStringLiteral("Deactivate"));
    EXPECT_TRUE(root.store().playerById(bowlerId(1, 2))->isActive);
}

// The grid's cell texts, header first, one list per line.
QList<QStringList> gridTexts(QWidget* grid)
{
    QList<QStringList> lines;
    for (QWidget* line : grid->findChildren<QWidget*>())
        if (line->objectName() == QStringLiteral("gridHeader") || line->objectName() == QStringLiteral("gridRow")) {
            // Visibility is asked relative to the grid: a hidden line is skipped, while the header
            // still counts when the whole grid is hidden. A plain isVisible() would return nothing
            // in that case, and the last check of the membership test would fail.
            if (!line->isVisibleTo(grid))
                continue;
            QStringList cells;
            for (QLabel* cell : line->findChildren<QLabel*>(QStringLiteral("gridCell"), Qt::FindDirectChildrenOnly))
                cells << cell->text();
            lines << cells;
        }
    return lines;
}

TEST(PlayerDetailScreen, MembershipGridFollowsRosterChangesInPlace)
{
    AdminRoot root(bowlerClub());
    auto* screen = root.show(new PlayerDetailScreen(root.context(), bowlerId(1, 7)));
    const QStringList header{"League", "Season", "Team #", "Team Name"};
    EXPECT_EQ(gridTexts(screen->membershipGrid()),
              (QList<QStringList>{header, {"Tuesday Night", "2026", "1", "Pin Pals"}}));

    // Moved to the other team: the same line reads the new team.
    ASSERT_TRUE(
        QCoro::waitFor(outcomeOf(root.store().addExistingPlayerToTeam(bowlerId(1, 7), QStringLiteral("team-2"), true)))
            .error
        == nullptr);
    // The detail row doubles as the signal that the page has taken in the store change; the grid
    // is read after it.
    ASSERT_EVENTUALLY(screen->detailRows().at(9)->valueText()->text() == QStringLiteral("Alley Cats"));
    EXPECT_EQ(gridTexts(screen->membershipGrid()),
              (QList<QStringList>{header, {"Tuesday Night", "2026", "2", "Alley Cats"}}));

    ASSERT_TRUE(
        QCoro::waitFor(outcomeOf(root.store().removePlayerFromTeam(bowlerId(1, 7), QStringLiteral("team-2"), true)))
            .error
        == nullptr);
    ASSERT_EVENTUALLY(screen->membershipGrid()->isHidden());
    EXPECT_TRUE(
        showsText(screen, QStringLiteral("This bowler is not currently assigned to any active league rosters.")));
    // With the last membership gone no data line may remain readable, even inside the hidden grid;
    // the header alone is left.
    EXPECT_EQ(gridTexts(screen->membershipGrid()), (QList<QStringList>{header}));
}

TEST(PlayerDetailScreen, NonIsoSignupDateShowsAsStoredAndEditsFromToday)
{
    AppSnapshot s = bowlerClub();
    s.players.at(bowlerId(1, 3)).signupDate = QStringLiteral("03/15/2019");
    // The clock is fixed so that "today" in the editor is known. Its 14:00 also shows that the
    // time of day is dropped, as the saved date ends in T00:00:00.000.
    AdminRoot root(s, {1280, 900}, WallClock([] { return DateTime::local(2026, 12, 15, 14, 0); }));
    auto* screen = root.show(new PlayerDetailScreen(root.context(), bowlerId(1, 3)));
    ASSERT_FALSE(screen->showsNotFound());
    EXPECT_EQ(screen->detailRows().at(7)->valueText()->text(), QStringLiteral("03/15/2019"));

    clickOn(screen->editButton());
    ASSERT_EVENTUALLY(qobject_cast<BowlerFormPanel*>(root.dialog()));
    auto* form = qobject_cast<BowlerFormPanel*>(root.dialog());
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("Edit Bowler"));
    EXPECT_EQ(form->contentWidth(), 460);
    // The stored text cannot be read as a date, so the editor starts from the clock's day. Saving
    // then replaces the old text, even though just the nickname was edited.
    EXPECT_EQ(form->signupDate(), QDate(2026, 12, 15));
    EXPECT_EQ(form->signupDateText()->text(), QStringLiteral("Signup Date: Dec 15, 2026"));
    EXPECT_EQ(form->firstNameField()->text(), QStringLiteral("First13"));
    // The edit form has no team field, so the save must carry the team over unchanged; the check
    // of saved.teamId below covers that.
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("teamField")));
    shoot(root, QStringLiteral("bowler_edit_dialog.png"));
    typeInto(form->nicknameField()->lineEdit(), QStringLiteral("lefty"));
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(screen->scaffold()->appBar()->title() == QStringLiteral("Lefty Last13"));
    const Player saved = *root.store().playerById(bowlerId(1, 3));
    // Typed as "lefty": the form capitalizes the name before it is stored, and the page title uses
    // the nickname in place of the first name.
    EXPECT_EQ(saved.nickname, QStringLiteral("Lefty"));
    EXPECT_EQ(saved.signupDate, QStringLiteral("2026-12-15T00:00:00.000"));
    EXPECT_EQ(saved.teamId, kTeam1);
    EXPECT_EQ(screen->detailRows().at(8)->valueText()->text(), QStringLiteral("2026"));
}

TEST(PlayerDetailScreen, MatchRowOpensTheScoreSheetAndUnknownBowler)
{
    AdminRoot root(bowlerClub());
    auto* screen = root.show(new PlayerDetailScreen(root.context(), bowlerId(1, 1)));
    ASSERT_TRUE(screen->historyRow(QStringLiteral("m-a")));
    screen->historyRow(QStringLiteral("m-a"))->click();
    ASSERT_EVENTUALLY(qobject_cast<GameScoringScreen*>(root.navigator()->currentPage()));
    auto* sheet = qobject_cast<GameScoringScreen*>(root.navigator()->currentPage());
    EXPECT_EQ(sheet->matchId(), QStringLiteral("m-a"));
    EXPECT_EQ(sheet->selectedGameIndex(), 0);

    root.navigator()->pop();
    // An id without a player must give a page with a message, not a crash or an empty layout.
    auto* missing = root.show(new PlayerDetailScreen(root.context(), QStringLiteral("P9999")));
    EXPECT_TRUE(missing->showsNotFound());
    EXPECT_TRUE(showsText(missing, QStringLiteral("Bowler not found.")));

    // A bowler without history, narrow.
    root.navigator()->pop();
    // 820 is under the 900 breakpoint, so the picture taken here has the stacked cards together
    // with the empty history.
    root.window->resize(820, 900);
    root.show(new PlayerDetailScreen(root.context(), bowlerId(1, 7)));
    shoot(root, QStringLiteral("bowler_detail_empty_narrow.png"));
}

} // namespace
} // namespace velmora::testing
