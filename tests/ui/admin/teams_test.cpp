// The teams page: its view over the store, the filter, the lock chips, and
// adding and renaming teams through the editor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <optional>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/team_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/team_detail_screen.h"
#include "screens/admin/team_editor.h"
#include "screens/admin/teams_screen.h"
#include "screens/admin/teams_view.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/load_state_stack.h"

#include "ui/admin/bowler_fixture.h"

namespace velmora::testing {
namespace {

const AppLocalizations kTeamsTexts;
// A reference into the object above, so the two must stay in this order: within one file, such
// objects are initialised from top to bottom.
const TeamTexts& kTeamTexts = kTeamsTexts.table<TeamTexts>();

TeamsView teamsViewOf(MatchStore& store, std::optional<QString> filter)
{
    // A filter of nullopt means no league was chosen. The label for that choice is passed in, as
    // it comes from a different text table than the rest.
    return TeamsView::build(*store, filter, kTeamsTexts.table<ClubTexts>().allLeagues(), kTeamTexts);
}

AppSnapshot withLiveMatch(AppSnapshot s)
{
    // Works on its own copy of the snapshot, so the caller's club stays without a match in
    // progress.
    LeagueMatch live = liveMatch(QStringLiteral("match-live"), 3);
    s.matches.insert({live.id, live});
    return s;
}

TEST(TeamsView, FilterEntriesRowsAndEmptyTexts)
{
    MatchStore store(bowlersClub());
    const TeamsView all = teamsViewOf(store, std::nullopt);
    EXPECT_TRUE(all.hasTeams);
    // The entry for all leagues comes first with an empty value, then the leagues by name. Spring
    // is listed without a year while the others carry theirs.
    const QList<std::pair<QString, QString>> entries{{QStringLiteral("All Leagues"), QString()},
                                                     {QStringLiteral("Fall (2024)"), kFall},
                                                     {QStringLiteral("Spring"), kSpring},
                                                     {QStringLiteral("Tuesday Night (2026)"), kLeagueId}};
    EXPECT_EQ(all.filterEntries, entries);
    // Eight Fall teams, one in Spring and two in Tuesday Night.
    EXPECT_EQ(all.rows.size(), 11);
    // Looked up by id, so this check does not depend on how the unfiltered rows are sorted.
    const auto fall1 =
        std::find_if(all.rows.begin(), all.rows.end(), [](const TeamsView::Row& r) { return r.teamId == fallTeam(1); });
    ASSERT_NE(fall1, all.rows.end());
    EXPECT_EQ(fall1->subtitle, QStringLiteral("Fall (2024) \u2022 1 bowlers"));
    EXPECT_FALSE(fall1->locked);

    const TeamsView fall = teamsViewOf(store, kFall);
    ASSERT_EQ(fall.rows.size(), 8);
    EXPECT_EQ(fall.rows.first().name, QStringLiteral("Team 1"));
    EXPECT_EQ(fall.rows.last().name, QStringLiteral("Team 8"));
    EXPECT_EQ(fall.filterValue, kFall);

    // A league gone meanwhile filters nothing out.
    const TeamsView gone = teamsViewOf(store, QStringLiteral("league-gone"));
    // The view reports the filter it really applied: an unknown league falls back to the empty
    // value, so the dropdown can select its first entry.
    EXPECT_EQ(gone.filterValue, QString());
    EXPECT_EQ(gone.rows.size(), 11);

    MatchStore bare(bareClub());
    const TeamsView none = teamsViewOf(bare, std::nullopt);
    EXPECT_FALSE(none.hasTeams);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.emptyText, QStringLiteral("No teams yet. Use the + button in the app bar to add one."));
}

TEST(TeamsView, LeagueWithoutTeamsKeepsTheFilter)
{
    AppSnapshot s = bowlersClub();
    // The team is removed on both sides, from the league's id list and from the team map, so no id
    // is left pointing at nothing.
    s.leagues.at(kSpring).teamIds.clear();
    s.teams.erase(kSpringTeam);
    MatchStore store(s);
    const TeamsView spring = teamsViewOf(store, kSpring);
    // Looks at the whole club and not at the filtered rows. That is how the page tells "no teams
    // yet" from "none in this league", each with its own text.
    EXPECT_TRUE(spring.hasTeams);
    EXPECT_TRUE(spring.rows.isEmpty());
    EXPECT_EQ(spring.emptyText, QStringLiteral("No teams match this league filter yet."));
}

TEST(TeamsScreen, PageFilterAndRowsOpenTheTeam)
{
    AppSnapshot s = bowlersClub();
    s.leagues.at(kSpring).teamIds.clear();
    s.teams.erase(kSpringTeam);
    AdminRoot root(s);
    auto* screen = root.open<TeamsScreen>(QStringLiteral("/teams"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->addButton()->toolTip(), QStringLiteral("Add Team"));
    EXPECT_TRUE(showsText(screen, QStringLiteral("League Teams")));
    EXPECT_TRUE(showsText(screen, QStringLiteral("The Leagues team numbers are fixed. Team names remain editable.")));
    // Eleven teams in the club minus the Spring team removed above.
    EXPECT_EQ(screen->teamList()->count(), 10);
    EXPECT_EQ(screen->editButton(fallTeam(2))->toolTip(), QStringLiteral("Edit team"));
    snap(root, QStringLiteral("teams.png"));

    ASSERT_TRUE(screen->filterDropdown()->choose(kSpring));
    AdminRoot::settle();
    // The filter has to stay in reach when its result is empty, or there would be no way back to
    // the other leagues.
    EXPECT_TRUE(screen->filterDropdown()->isVisible());
    EXPECT_EQ(screen->listStack()->state(), LoadStateStack::State::empty);
    EXPECT_TRUE(showsText(screen, QStringLiteral("No teams match this league filter yet.")));
    snap(root, QStringLiteral("teams_filter_empty.png"));

    ASSERT_TRUE(screen->filterDropdown()->choose(kFall));
    AdminRoot::settle();
    EXPECT_EQ(screen->teamList()->keys().size(), 8);
    screen->teamRow(fallTeam(3))->click();
    ASSERT_EVENTUALLY(qobject_cast<TeamDetailScreen*>(root.navigator()->currentPage()));
    // Checks the team id as well as the page type, since a row wired to the wrong team would open
    // the same kind of page.
    EXPECT_EQ(qobject_cast<TeamDetailScreen*>(root.navigator()->currentPage())->view().teamId, fallTeam(3));
}

TEST(TeamsScreen, NewTeamTakesTheNextNumberAndRenameKeepsIt)
{
    AdminRoot root(bowlersClub());
    auto* screen = root.open<TeamsScreen>(QStringLiteral("/teams"));
    ASSERT_TRUE(screen);
    clickOn(screen->addButton());
    ASSERT_EVENTUALLY(qobject_cast<TeamEditorPanel*>(root.dialog()));
    auto* editor = qobject_cast<TeamEditorPanel*>(root.dialog());
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("New Team"));
    EXPECT_EQ(editor->contentWidth(), 420);
    // Plain names, without the season.
    EXPECT_EQ(editor->leagueDropdown()->itemLabels(),
              (QStringList{QStringLiteral("Fall"), QStringLiteral("Spring"), QStringLiteral("Tuesday Night")}));
    // The first league in the list is preselected, so the new team goes to Fall without touching
    // the dropdown.
    EXPECT_EQ(editor->leagueDropdown()->value(), kFall);
    EXPECT_TRUE(editor->leagueDropdown()->isEnabled());

    // A blank name keeps the dialog open.
    typeInto(editor->nameField()->lineEdit(), QStringLiteral("   "));
    clickOn(findIn<QAbstractButton>(editor, QStringLiteral("saveButton")));
    // The very same panel must still be open: spaces alone count as no name.
    EXPECT_EQ(root.dialog(), editor);
    EXPECT_EQ(editor->nameField()->error(), QStringLiteral("Required"));
    snap(root, QStringLiteral("team_editor_required.png"));

    typeInto(editor->nameField()->lineEdit(), QStringLiteral("gutter kings "));
    // Capitals are put in while typing, but the trailing space stays until saving, where the
    // stored name comes out trimmed.
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Gutter Kings "));
    clickOn(findIn<QAbstractButton>(editor, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(root.store().teamsForLeague(kFall).size() == 9);
    const Team added = root.store().teamsForLeague(kFall).last();
    EXPECT_EQ(added.name, QStringLiteral("Gutter Kings"));
    // Fall has teams 1 to 8, so the next number is 9.
    EXPECT_EQ(added.teamNumber, 9);
    EXPECT_TRUE(added.playerIds.isEmpty());
    ASSERT_EVENTUALLY(screen->teamRow(added.id));
    EXPECT_TRUE(root.notices->shown().isEmpty());

    // Renaming: the league is shown but fixed, the number stays.
    clickOn(screen->editButton(fallTeam(4)));
    ASSERT_EVENTUALLY(qobject_cast<TeamEditorPanel*>(root.dialog()));
    // Fetched again because the earlier pointer belongs to the dialog that closed on saving.
    editor = qobject_cast<TeamEditorPanel*>(root.dialog());
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit Team"));
    EXPECT_FALSE(editor->leagueDropdown()->isEnabled());
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Team 4"));
    snap(root, QStringLiteral("team_editor_edit.png"));
    typeInto(editor->nameField()->lineEdit(), QStringLiteral("Strike Force"));
    clickOn(findIn<QAbstractButton>(editor, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(root.store().teamById(fallTeam(4))->name == QStringLiteral("Strike Force"));
    // The editor changes the name only. The number given when the team was added must survive a
    // rename.
    EXPECT_EQ(root.store().teamById(fallTeam(4))->teamNumber, 4);
    ASSERT_EVENTUALLY(screen->teamRow(fallTeam(4))->titleLabel()->text() == QStringLiteral("Strike Force"));

    // Cancel saves nothing.
    clickOn(screen->addButton());
    ASSERT_EVENTUALLY(qobject_cast<TeamEditorPanel*>(root.dialog()));
    typeInto(qobject_cast<TeamEditorPanel*>(root.dialog())->nameField()->lineEdit(), QStringLiteral("Ghosts"));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("cancelButton")));
    ASSERT_EVENTUALLY(!root.dialog());
    // Eleven teams at the start plus "Gutter Kings"; the cancelled "Ghosts" must not be among
    // them.
    EXPECT_EQ(root.store().teams().size(), 12);
}

TEST(TeamsScreen, LockedTeamWhileItsMatchIsInProgress)
{
    AdminRoot root(withLiveMatch(bowlersClub()));
    auto* screen = root.open<TeamsScreen>(QStringLiteral("/teams"));
    ASSERT_TRUE(screen);
    // A match in progress locks both of its sides, so each is checked; the name streamed into the
    // first check tells which one failed.
    for (const QString& team : {kTeam1, kTeam2}) {
        EXPECT_TRUE(screen->lockedChip(team)->isVisible()) << team.toStdString();
        EXPECT_FALSE(screen->editButton(team)->isEnabled());
        EXPECT_EQ(screen->editButton(team)->toolTip(), QStringLiteral("Team locked"));
    }
    // A team outside the match stays editable, so the lock applies per team and not to the whole
    // page.
    EXPECT_FALSE(screen->lockedChip(fallTeam(1))->isVisible());
    EXPECT_TRUE(screen->editButton(fallTeam(1))->isEnabled());
    snap(root, QStringLiteral("teams_locked.png"));

    // The match ends: the chips go.
    AppSnapshot s = bowlersClub();
    // Has the same id as the live match, so the new snapshot holds that match as completed and not
    // a second one beside it.
    LeagueMatch done = completed(liveMatch(QStringLiteral("match-live"), 3), QStringLiteral("2026-03-03T21:00:00.000"));
    s.matches.insert({done.id, done});
    // Replaces the data under the open page. The chips must follow the store without the page
    // being opened again.
    install(root.store(), s);
    ASSERT_EVENTUALLY(!screen->lockedChip(kTeam1)->isVisible());
    EXPECT_TRUE(screen->editButton(kTeam1)->isEnabled());
    EXPECT_EQ(screen->editButton(kTeam1)->toolTip(), QStringLiteral("Edit team"));
}

TEST(TeamsScreen, NoLeagueNoEditor)
{
    AdminRoot root(bareClub());
    auto* screen = root.open<TeamsScreen>(QStringLiteral("/teams"));
    ASSERT_TRUE(screen);
    // With no teams at all there is nothing to filter, unlike a league that is merely empty, where
    // the dropdown stays visible.
    EXPECT_FALSE(screen->filterDropdown()->isVisible());
    EXPECT_TRUE(showsText(screen, QStringLiteral("No teams yet. Use the + button in the app bar to add one.")));
    snap(root, QStringLiteral("teams_empty.png"));
    clickOn(screen->addButton());
    // The add button still reacts without a league, but answers with a notice: a team needs a
    // league to belong to, and the editor would have none to offer.
    ASSERT_EVENTUALLY(root.notices->contains(QStringLiteral("Create a league before adding teams.")));
    EXPECT_FALSE(root.dialog());
}

} // namespace
} // namespace velmora::testing
