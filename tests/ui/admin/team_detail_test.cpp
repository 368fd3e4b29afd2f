// The team page: its view over the store, the lock and the override sheet,
// removing bowlers and the captain, and the team's achievements.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/player_detail_screen.h"
#include "screens/admin/team_detail_screen.h"
#include "screens/admin/team_detail_view.h"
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

// Shared by the views under test and by the expected texts taken from its tables, so both sides
// use the same wording.
const AppLocalizations kTeamDetailTexts;

// team-1 "Pin Pals" and team-2 "Alley Cats" of league-1, seven bowlers each.
AppSnapshot teamClub(DeviceMode mode = DeviceMode::admin)
{
    AppSnapshot s = matchClubSnapshot(LaneAssignmentMode::lanePair, mode);
    // Only this bowler gets a phone number, so the roster can show both forms of the subtitle: the
    // number here and "No phone" for the next bowler.
    s.players.at(bowlerId(1, 1)).phone = QStringLiteral("(555) 000-1111");
    return s;
}

AppSnapshot lockedClub(DeviceMode mode = DeviceMode::admin)
{
    AppSnapshot s = teamClub(mode);
    // A match in progress is the only difference from teamClub, and it alone is what locks the
    // team's roster in the tests below.
    LeagueMatch live = liveMatch(QStringLiteral("match-live"), 3);
    s.matches.insert({live.id, live});
    return s;
}

TEST(TeamDetailView, SummaryRosterAndChoices)
{
    AdminRoot root(teamClub());
    const TeamDetailView view = TeamDetailView::build(root.store(), kTeam1, kTeamDetailTexts);
    ASSERT_TRUE(view.found);
    EXPECT_FALSE(view.locked);
    // Without a captain the summary and the dropdown use different words: "Unknown bowler" here,
    // "No captain assigned" as the first choice.
    EXPECT_EQ(view.captainName, QStringLiteral("Unknown bowler"));
    EXPECT_EQ(view.captainChoices.first(), (std::pair{QStringLiteral("No captain assigned"), QString()}));
    // Seven bowlers plus the entry for no captain, whose value is an empty string.
    EXPECT_EQ(view.captainChoices.size(), 8);
    EXPECT_EQ(view.rosterSize, QStringLiteral("7"));
    EXPECT_EQ(view.hint, kTeamDetailTexts.table<ClubTexts>().rosterAddHint());
    EXPECT_EQ(view.roster.first().subtitle, QStringLiteral("P0101  -  (555) 000-1111  -  Active"));
    EXPECT_EQ(view.roster.at(1).subtitle, QStringLiteral("P0102  -  No phone  -  Active"));
    // Team 2's bowlers can join, with their rosters named.
    ASSERT_EQ(view.assignable.size(), 7);
    // The label ends with the bowler's present team, because choosing this entry moves the bowler
    // away from it.
    EXPECT_EQ(view.assignable.first().first, QStringLiteral("First21 Last21 (P0201)  -  Alley Cats"));
    EXPECT_EQ(view.achievements.hasCompletedMatches, false);
    // An unknown team id gives a view with found unset, so callers test that field before they use
    // the rest.
    EXPECT_FALSE(TeamDetailView::build(root.store(), QStringLiteral("team-gone"), kTeamDetailTexts).found);
}

TEST(TeamAchievements, BestsKeepTheFirstMetOnATie)
{
    LeagueMatch older = completed(liveMatch(QStringLiteral("m-old"), 0), QStringLiteral("2026-03-03T19:00:00.000"));
    older = withFrames(older, 0, kTeam1, {30, 40, 50, 20, 20, 40}); // 200
    LeagueMatch newer = completed(liveMatch(QStringLiteral("m-new"), 0), QStringLiteral("2026-03-10T19:00:00.000"));
    newer = withFrames(newer, 0, kTeam1, {10, 10, 10, 10, 10, 10}); // 60
    // Game indexes count from 0 while the texts count from 1, so index 1 is shown as "Game 2". Its
    // sum is 50 + 5 * 30 = 200, equal to the older match's game.
    newer = withFrames(newer, 1, kTeam1, {50, 30, 30, 30, 30, 30}); // 200, first met
    LeagueMatch live = liveMatch(QStringLiteral("m-live"), 0);
    // At 6 * 90 = 540 this would win every best if matches still in progress counted.
    live = withFrames(live, 0, kTeam1, {90, 90, 90, 90, 90, 90});
    // The list is passed newest first. The 200 in the newer match is met before the 200 in the
    // older one, and an equal score must not replace it.
    const TeamAchievementsView view = TeamAchievementsView::from({live, newer, older}, kTeam1, kTeamDetailTexts);
    EXPECT_TRUE(view.hasCompletedMatches);
    EXPECT_EQ(view.highGame, QStringLiteral("200 (Game 2  -  Mar 10, 2026)"));
    // Both matches have a frame of 50: the newer in frame 1 of game 2, the older in frame 3 of
    // game 1. The first one met stays.
    EXPECT_EQ(view.highFrame, QStringLiteral("50 (Game 2  -  Frame 1  -  Mar 10, 2026)"));
    // A series adds up the team's games in one match: 60 + 200 = 260 beats the older match's
    // single 200.
    EXPECT_EQ(view.highSeries, QStringLiteral("260 (Mar 10, 2026)"));

    // A completed match without a score of the team: no game, series 0.
    const LeagueMatch empty =
        completed(liveMatch(QStringLiteral("m-empty"), 0), QStringLiteral("2026-03-17T19:00:00.000"));
    const TeamAchievementsView none = TeamAchievementsView::from({empty}, kTeam1, kTeamDetailTexts);
    EXPECT_EQ(none.highGame, QStringLiteral("—"));
    EXPECT_EQ(none.highFrame, QStringLiteral("—"));
    // The series keeps a number and a date because the match itself is completed, while game and
    // frame fall back to a dash for lack of a score.
    EXPECT_EQ(none.highSeries, QStringLiteral("0 (Mar 17, 2026)"));
    EXPECT_FALSE(TeamAchievementsView::from({live}, kTeam1, kTeamDetailTexts).hasCompletedMatches);

    // The page reads the store's matches newest first, whatever order they
    // were stored in: the newer tie still wins.
    AppSnapshot club = teamClub();
    for (const LeagueMatch& m : {older, live, newer})
        club.matches.insert({m.id, m});
    AdminRoot root(club);
    // Compares the whole achievements part at once with the one built from a hand-ordered list, so
    // a different order inside the store shows up as a difference on the tie.
    EXPECT_EQ(TeamDetailView::build(root.store(), kTeam1, kTeamDetailTexts).achievements,
              TeamAchievementsView::from({live, newer, older}, kTeam1, kTeamDetailTexts));
}

TEST(TeamDetailScreen, UnlockedPageWithMenuAndRows)
{
    AppSnapshot s = teamClub();
    LeagueMatch done = completed(liveMatch(QStringLiteral("m-done"), 0), QStringLiteral("2026-03-10T19:00:00.000"));
    // The map key is the match's own id, and the frames give game 1 a sum of 200 for the
    // achievement row checked below.
    s.matches.insert({done.id, withFrames(done, 0, kTeam1, {30, 40, 50, 20, 20, 40})});
    AdminRoot root(s);
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
    EXPECT_EQ(screen->scaffold()->appBar()->title(), QStringLiteral("Pin Pals"));
    EXPECT_TRUE(screen->addMenuButton()->isVisible());
    EXPECT_FALSE(screen->lockBanner()->isVisible());
    EXPECT_TRUE(screen->removeButton(bowlerId(1, 1))->isVisible());
    // Row 1 of the summary is the captain. The same row is read again after the captain has been
    // chosen.
    EXPECT_EQ(screen->summaryRows().at(1)->valueText()->text(), QStringLiteral("Unknown bowler"));
    EXPECT_EQ(screen->achievementRows().at(0)->valueText()->text(), QStringLiteral("200 (Game 1  -  Mar 10, 2026)"));
    EXPECT_EQ(screen->captainDropdown()->comboBox()->currentText(), QStringLiteral("No captain assigned"));
    // The default window is wide enough for two columns; the last test of this file uses 820
    // pixels and expects them stacked.
    EXPECT_TRUE(screen->summaryRow()->isSideBySide());
    const QList<QAction*> actions = screen->addMenu()->actions();
    // The order matters to the tests: the first action adds a new bowler, the second an existing
    // one.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Existing Bowler"));
    shoot(root, QStringLiteral("team_detail.png"));

    // The captain choice saves at once.
    ASSERT_TRUE(screen->captainDropdown()->choose(bowlerId(1, 2)));
    // The store is awaited first and the row after it, because the page shows the name only once
    // it has followed the store's change.
    ASSERT_EVENTUALLY(root.store().teamById(kTeam1)->captainId == bowlerId(1, 2));
    ASSERT_EVENTUALLY(screen->summaryRows().at(1)->valueText()->text() == QStringLiteral("First12 Last12"));

    // Existing Bowler moves a bowler of team 2 here.
    screen->addMenu()->actions().at(1)->trigger();
    ASSERT_EVENTUALLY(root.dialog());
    EXPECT_TRUE(showsText(root.dialog(), kTeamDetailTexts.table<ClubTexts>().moveRosterHint()));
    shoot(root, QStringLiteral("team_add_existing.png"));
    // Confirmed without choosing anything, so the dialog must open with the first assignable
    // bowler selected, which is bowler 1 of team 2.
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.store().activeMembershipForPlayerOnTeam(bowlerId(2, 1), kTeam1).has_value());
    ASSERT_EVENTUALLY(screen->rosterRow(bowlerId(2, 1)));

    // A roster row opens the bowler's page.
    screen->rosterRow(bowlerId(1, 3))->click();
    ASSERT_EVENTUALLY(qobject_cast<PlayerDetailScreen*>(root.navigator()->currentPage()));
}

TEST(TeamDetailScreen, NewBowlerDialogSavesToTheTeam)
{
    AdminRoot root(teamClub());
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
    screen->addMenu()->actions().first()->trigger();
    ASSERT_EVENTUALLY(qobject_cast<BowlerFormPanel*>(root.dialog()));
    auto* form = qobject_cast<BowlerFormPanel*>(root.dialog());
    // Saving the empty form must fail on both names and leave the form open, since the same
    // pointer is typed into right after.
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    EXPECT_EQ(form->firstNameField()->error(), QStringLiteral("Required"));
    EXPECT_EQ(form->lastNameField()->error(), QStringLiteral("Required"));
    typeInto(form->firstNameField()->lineEdit(), QStringLiteral("mary"));
    typeInto(form->lastNameField()->lineEdit(), QStringLiteral("o'neil"));
    typeInto(form->emailField()->lineEdit(), QStringLiteral("Mary@Example.COM"));
    typeInto(form->phoneField()->lineEdit(), QStringLiteral("5551234567"));
    // The field formats while typing: ten bare digits become the bracketed form before anything is
    // saved. The email is put into lower case in the same way.
    EXPECT_EQ(form->phoneField()->text(), QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(form->emailField()->text(), QStringLiteral("mary@example.com"));
    shoot(root, QStringLiteral("team_new_bowler.png"));
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(screen->view().roster.size() == 8);
    // Kept in a local list so that begin, end and the iterator found belong to the same container.
    const QList<Player> roster = root.store().playersForTeam(kTeam1);
    // The name was typed as "mary". Finding "Mary" shows that its first letter is made a capital
    // on the way to the store.
    const auto mary = std::find_if(roster.begin(), roster.end(), [](const Player& p) { return p.firstName == "Mary"; });
    // Stops the test before the iterator is read if no such bowler was saved.
    ASSERT_NE(mary, roster.end());
    EXPECT_EQ(mary->email, QStringLiteral("mary@example.com"));
}

TEST(TeamDetailScreen, RemovingTheCaptainClearsIt)
{
    AppSnapshot s = teamClub();
    // Set in the snapshot before the root is built, so the page opens with a captain already in
    // place.
    s.teams.at(kTeam1).captainId = bowlerId(1, 1);
    AdminRoot root(s);
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));

    // Only the captain's dialog carries the captain sentence.
    clickOn(screen->removeButton(bowlerId(1, 2)));
    ASSERT_EVENTUALLY(root.dialog());
    EXPECT_FALSE(showsText(root.dialog(), kTeamDetailTexts.table<ClubTexts>().removeCaptainNote()));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("cancelButton")));
    // The first dialog has to be gone before the next click; otherwise the wait for the second one
    // could be met by the first.
    ASSERT_EVENTUALLY(!root.dialog());
    EXPECT_EQ(screen->view().roster.size(), 7);

    clickOn(screen->removeButton(bowlerId(1, 1)));
    ASSERT_EVENTUALLY(root.dialog());
    EXPECT_TRUE(showsText(root.dialog(), QStringLiteral("Remove First11 Last11 from Pin Pals?")));
    EXPECT_TRUE(showsText(root.dialog(), kTeamDetailTexts.table<ClubTexts>().removeCaptainNote()));
    shoot(root, QStringLiteral("team_remove_captain.png"));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.notices->contains(QStringLiteral("First11 Last11 removed from Pin Pals.")));
    // Read directly after the notice, so the captain must already be cleared when the removal is
    // announced. Otherwise the team would point to a bowler who is no longer on it.
    EXPECT_FALSE(root.store().teamById(kTeam1)->captainId);
    // The roster is awaited separately, as the page may follow the store a little later than the
    // notice.
    ASSERT_EVENTUALLY(screen->view().roster.size() == 6);
    EXPECT_EQ(screen->summaryRows().at(1)->valueText()->text(), QStringLiteral("Unknown bowler"));
}

TEST(TeamDetailScreen, LockedRosterOnAdminDeviceAndTablet)
{
    for (DeviceMode mode : {DeviceMode::admin, DeviceMode::scorekeeper}) {
        // Names the device mode in any failure message, since both passes run the same lines.
        SCOPED_TRACE(mode == DeviceMode::admin ? "admin" : "tablet");
        AdminRoot root(lockedClub(mode));
        auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
        EXPECT_TRUE(screen->view().locked);
        EXPECT_FALSE(screen->addMenuButton()->isVisible());
        EXPECT_TRUE(screen->lockBanner()->isVisible());
        EXPECT_FALSE(screen->removeButton(bowlerId(1, 1))->isVisible());
        EXPECT_EQ(screen->hintText()->text(), QStringLiteral("Roster changes are locked while match play is active."));
        // The lock applies on both devices, but only the admin device offers a way round it.
        EXPECT_EQ(screen->overrideButton()->isVisible(), mode == DeviceMode::admin);
        // The lock covers who is on the roster and not who leads it, so the captain can still be
        // chosen during a match.
        EXPECT_TRUE(screen->captainDropdown()->isEnabled());
        if (mode == DeviceMode::admin)
            shoot(root, QStringLiteral("team_locked.png"));
    }
}

TEST(TeamDetailScreen, OverrideAddsANewBowlerToTheLockedTeam)
{
    AdminRoot root(lockedClub());
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
    clickOn(screen->overrideButton());
    // The name is checked as well as the pointer, because the override leads through several
    // dialogs and any of them would satisfy a plain null check. The pointer test comes first, so
    // the name is not read from null.
    ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("adminOverrideSheet"));
    shoot(root, QStringLiteral("team_override_sheet.png"));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("overrideAddNew")));
    // The cast gives null while the sheet is still the current dialog, so this waits until the
    // form has taken its place.
    ASSERT_EVENTUALLY(qobject_cast<BowlerFormPanel*>(root.dialog()));
    auto* form = qobject_cast<BowlerFormPanel*>(root.dialog());
    typeInto(form->firstNameField()->lineEdit(), QStringLiteral("Late"));
    typeInto(form->lastNameField()->lineEdit(), QStringLiteral("Arrival"));
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(screen->view().roster.size() == 8);
    // Adding through the override does not lift the lock: the match is still running and the next
    // change needs the override again.
    EXPECT_TRUE(screen->view().locked);

    // The override can also move a bowler in and take one out.
    clickOn(screen->overrideButton());
    ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("adminOverrideSheet"));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("overrideRemove")));
    ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("pickOneDialog"));
    EXPECT_TRUE(showsText(root.dialog(), QStringLiteral("Remove Bowler (Override)")));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("confirmButton")));
    // Confirmed with the preselected bowler: 8 after the addition, 7 after the removal.
    ASSERT_EVENTUALLY(screen->view().roster.size() == 7);
    // Exactly one notice also shows that adding the bowler earlier gave none.
    ASSERT_EVENTUALLY(root.notices->shown().size() == 1);
    // Only the ending is compared, because the test does not fix which bowler the dialog
    // preselects.
    EXPECT_TRUE(root.notices->shown().first().endsWith(QStringLiteral(" removed from Pin Pals.")));
}

TEST(TeamDetailScreen, OverrideRemoveWithOnlyInactiveBowlersDoesNothing)
{
    AppSnapshot s = lockedClub();
    for (int n = 1; n <= 7; ++n)
        s.players.at(bowlerId(1, n)).isActive = false;
    // Nobody is free to join either.
    for (int n = 1; n <= 7; ++n)
        s.players.at(bowlerId(2, n)).isActive = false;
    AdminRoot root(s);
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
    clickOn(screen->overrideButton());
    ASSERT_EVENTUALLY(root.dialog());
    // The entry stays on the sheet but is disabled, with its reason shown as text, when no bowler
    // of another team is active.
    auto* existing = findIn<QAbstractButton>(root.dialog(), QStringLiteral("overrideAddExisting"));
    ASSERT_TRUE(existing);
    EXPECT_FALSE(existing->isEnabled());
    EXPECT_TRUE(showsText(root.dialog(), QStringLiteral("No bowlers available")));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("overrideRemove")));
    // Remove can still be clicked. With no active bowler to offer, the sheet closes and no choice
    // dialog follows.
    ASSERT_EVENTUALLY(!root.dialog());
    EXPECT_FALSE(root.dialog());
    // Inactive bowlers still count as members of the roster, so all seven remain.
    EXPECT_EQ(screen->view().roster.size(), 7);
    EXPECT_TRUE(root.notices->shown().isEmpty());
}

TEST(TeamDetailScreen, NoAssignableBowlersDisablesTheMenuEntry)
{
    AppSnapshot s = teamClub();
    for (int n = 1; n <= 7; ++n)
        s.players.at(bowlerId(2, n)).isActive = false;
    AdminRoot root(s);
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
    const QList<QAction*> actions = screen->addMenu()->actions();
    // The entry is not dropped when it has nothing to offer. It keeps its place, changes its text
    // and is disabled, so the menu still has two actions.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("No bowlers available to add"));
    EXPECT_FALSE(actions[1]->isEnabled());
}

TEST(TeamDetailScreen, UnknownTeamAndNarrowWindow)
{
    // Narrower than the default window, so that the page switches to its stacked layout.
    AdminRoot root(teamClub(), {820, 900});
    auto* missing = root.show(new TeamDetailScreen(root.context(), QStringLiteral("team-gone")));
    EXPECT_TRUE(missing->showsNotFound());
    EXPECT_TRUE(showsText(missing, QStringLiteral("Team not found.")));
    shoot(root, QStringLiteral("team_not_found.png"));
    // Takes the page for the missing team off the navigator before the real one is shown.
    root.navigator()->pop();
    auto* screen = root.show(new TeamDetailScreen(root.context(), kTeam1));
    EXPECT_FALSE(screen->summaryRow()->isSideBySide());
    shoot(root, QStringLiteral("team_detail_narrow.png"));
}

} // namespace
} // namespace velmora::testing
