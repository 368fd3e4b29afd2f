// The bowler directory: search, the deactivated switch and the league
// filter over the store, the rows kept across store changes, and the New
// Bowler dialog with its starting team.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QScrollBar>
#include <QSignalSpy>

#include "l10n/app_localizations.h"
#include "l10n/bowler_texts.h"
#include "l10n/club_texts.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/player_detail_screen.h"
#include "screens/admin/players_screen.h"
#include "screens/admin/players_view.h"
#include "state/app_store.h"
#include "state/roster_rules.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/keyed_list_model.h"
#include "widgets/load_state_stack.h"
#include "widgets/settings_rows.h"

#include "ui/admin/bowler_fixture.h"

namespace velmora::testing {
namespace {

const AppLocalizations kTexts;
// Refers into kTexts, so it has to stay below it: objects of one source file are initialized from
// top to bottom.
const BowlerTexts& kBowlerTexts = kTexts.table<BowlerTexts>();

// Builds a fresh view on each call, so a test can compare several searches and filters over one
// store. The defaults are those of a newly opened page: deactivated bowlers hidden and no league
// chosen.
PlayersView viewOf(MatchStore& store, const QString& search, bool inactive = false,
                   std::optional<QString> filter = std::nullopt)
{
    return PlayersView::build(*store, search, inactive, filter, kTexts.table<ClubTexts>().allLeagues(), kBowlerTexts);
}

// Keeps the order of the rows, so comparing the result checks the sorting too unless the caller
// sorts it first.
QStringList idsOf(const QList<PlayersView::Row>& rows)
{
    QStringList ids;
    for (const PlayersView::Row& row : rows)
        ids << row.playerId;
    return ids;
}

TEST(PlayersView, SearchMatchesIdsNamesAndBlanks)
{
    MatchStore store(bowlersClub());
    struct Case {
        QString search;
        QStringList ids; // sorted
    };
    // The cases cover part of an id in lower case, a full name with odd capitals and outer blanks,
    // part of an email, a bowler hidden because deactivated, and no match at all.
    const QList<Case> cases{
        {QStringLiteral("p030"), {QStringLiteral("P0301"), QStringLiteral("P0302")}},
        {QStringLiteral("  First11 LAST11 "), {bowlerId(1, 1)}},
        {QStringLiteral("amy@exa"), {QStringLiteral("P0302")}},
        {QStringLiteral("last17"), {}}, // deactivated
        {QStringLiteral("nobody"), {}},
    };
    for (const Case& c : cases) {
        QStringList ids = idsOf(viewOf(store, c.search).rows);
        // Rows come in display order while the expected ids are sorted, so the comparison is about
        // which bowlers match and not about their order.
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.search.toStdString();
    }
    // Blanks list every active bowler; the switch adds the deactivated one.
    EXPECT_EQ(viewOf(store, QStringLiteral("   ")).rows.size(), 15);
    EXPECT_EQ(viewOf(store, QString(), true).rows.size(), 16);
    EXPECT_EQ(idsOf(viewOf(store, QStringLiteral("last17"), true).rows), QStringList{bowlerId(1, 7)});
}

TEST(PlayersView, FlatSubtitlesFiltersAndEmptyTexts)
{
    MatchStore store(bowlersClub());
    const PlayersView all = viewOf(store, QString());
    EXPECT_FALSE(all.grouped);
    // The two fixed entries come first, then the leagues by name. Spring has no season and so gets
    // no parentheses. The empty value means all leagues, which is also what the filter falls back
    // to.
    const QList<std::pair<QString, QString>> entries{{QStringLiteral("All Leagues"), QString()},
                                                     {QStringLiteral("Unassigned / Free Agents"), kUnassignedFilter},
                                                     {QStringLiteral("Fall (2024)"), kFall},
                                                     {QStringLiteral("Spring"), kSpring},
                                                     {QStringLiteral("Tuesday Night (2026)"), kLeagueId}};
    EXPECT_EQ(all.filterEntries, entries);
    // An id that is not listed gives an empty row, so the text comparison fails with a readable
    // message instead of reading past the list.
    auto rowOf = [](const PlayersView& view, const QString& id) {
        for (const PlayersView::Row& row : view.rows)
            if (row.playerId == id)
                return row;
        return PlayersView::Row{};
    };
    // The middle part depends on the number of rosters: a count for two, the team's name for one,
    // "Free Agent" for none. A bowler without an email gets "No email" rather than a gap.
    EXPECT_EQ(rowOf(all, bowlerId(1, 1)).subtitle,
              QStringLiteral("P0101 \u2022 2 active rosters \u2022 first11@example.com"));
    EXPECT_EQ(rowOf(all, bowlerId(2, 3)).subtitle, QStringLiteral("P0203 \u2022 Alley Cats \u2022 No email"));
    EXPECT_EQ(rowOf(all, bowlerId(2, 3)).name, QStringLiteral("First23 Last23"));

    // Deactivated bowlers are included here, so the two rows are the free agents of the whole
    // directory.
    const PlayersView free = viewOf(store, QString(), true, kUnassignedFilter);
    ASSERT_EQ(free.rows.size(), 2);
    for (const PlayersView::Row& row : free.rows)
        EXPECT_TRUE(row.subtitle.contains(QStringLiteral(" \u2022 Free Agent \u2022 "))) << row.subtitle.toStdString();

    // A chosen league gone meanwhile: the flat list.
    const PlayersView gone = viewOf(store, QString(), false, QStringLiteral("league-gone"));
    EXPECT_FALSE(gone.grouped);
    // The filter value is reset along with the list. If it kept the dead league id, the dropdown
    // would hold a value that none of its entries has.
    EXPECT_EQ(gone.filterValue, QString());
    EXPECT_EQ(gone.rows.size(), 15);
    // With the league gone the filter counts as "all", so the general text with the hint about the
    // + button appears. A filter that is still in force gives the shorter text checked next.
    EXPECT_EQ(viewOf(store, QStringLiteral("nobody"), false, QStringLiteral("league-gone")).emptyText,
              QStringLiteral("No bowlers matched the current filters. Use the + button in the app bar to add one."));

    EXPECT_EQ(viewOf(store, QStringLiteral("nobody"), false, kUnassignedFilter).emptyText,
              QStringLiteral("No bowlers match this filter yet."));
    EXPECT_EQ(viewOf(store, QString(), false, kSpring).emptyText, QStringLiteral("No bowlers match this filter yet."));
    EXPECT_TRUE(all.emptyText.isEmpty());
}

TEST(PlayersView, LeagueGroupsByTeamNumberAndListsEachBowlerOnce)
{
    AppSnapshot s = bowlersClub();
    // P0102 joins Fall's Team 2 too, and a Fall bowler on a team the league
    // does not list falls in no group.
    addMembership(s, bowlerId(1, 2), fallTeam(2), kFall);
    // The nickname takes the place of the first name in the display name, turning "First12 Last12"
    // into "ace Last12". The edits to the snapshot have to come before the store is built from it.
    s.players.at(bowlerId(1, 2)).nickname = QStringLiteral("ace");
    MatchStore store(s);

    const PlayersView tuesday = viewOf(store, QString(), false, kLeagueId);
    ASSERT_TRUE(tuesday.grouped);
    // Groups follow the team numbers. By name, Alley Cats would come before Pin Pals.
    ASSERT_EQ(tuesday.groups.size(), 2);
    EXPECT_EQ(tuesday.groups[0].teamName, QStringLiteral("Pin Pals"));
    EXPECT_EQ(tuesday.groups[1].teamName, QStringLiteral("Alley Cats"));
    EXPECT_EQ(tuesday.groups[0].rows.size(), 6); // P0107 is deactivated
    // Sorted by display name, character codes: the nickname "ace" sorts last.
    EXPECT_EQ(tuesday.groups[0].rows.last().name, QStringLiteral("ace Last12"));
    // Inside a group the heading already names the team, so the subtitle goes straight from the id
    // to the email.
    EXPECT_EQ(tuesday.groups[0].rows.first().subtitle, QStringLiteral("P0101 \u2022 first11@example.com"));
    EXPECT_EQ(tuesday.groups[1].rows.first().subtitle, QStringLiteral("P0201 \u2022 No email"));

    const PlayersView fall = viewOf(store, QString(), false, kFall);
    ASSERT_EQ(fall.groups.size(), 2); // Teams 3 to 8 have nobody
    EXPECT_EQ(fall.groups[0].teamId, fallTeam(1));
    // P0101 is on a Tuesday team and on a Fall team, and shows up under the league that is chosen.
    // Being in one league does not hide a bowler from another.
    EXPECT_EQ(idsOf(fall.groups[0].rows), QStringList{bowlerId(1, 1)});
    EXPECT_EQ(idsOf(fall.groups[1].rows), QStringList{bowlerId(1, 2)});

    EXPECT_TRUE(viewOf(store, QStringLiteral("last11"), false, kSpring).groups.isEmpty());
}

// Clicks a bowler row (or a heading) of the painted list.
void clickEntry(PlayersScreen* screen, const QString& key)
{
    const QRect rect = screen->entryRect(key);
    ASSERT_TRUE(rect.isValid()) << key.toStdString();
    QTest::mouseClick(screen->bowlerList()->viewport(), Qt::LeftButton, {}, rect.center());
}

// Painted rows have no labels to search, so the text meant for screen readers is taken from the
// model, found by key.
QString accessibleText(PlayersScreen* screen, const QString& key)
{
    const KeyedListModel* model = screen->bowlerList()->keyedModel();
    return model->data(model->index(model->indexOfKey(key)), Qt::AccessibleTextRole).toString();
}

// One page is taken through its states in sequence, and the switch stays on after it is clicked.
// Steps further down therefore run with deactivated bowlers shown, so moving a block changes what
// it sees.
TEST(PlayersScreen, PageRowsAndGroupsOpenTheBowler)
{
    AdminRoot root(bowlersClub());
    auto* screen = root.open<PlayersScreen>(QStringLiteral("/players"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->importButton()->toolTip(), QStringLiteral("Import Bowlers"));
    EXPECT_EQ(screen->addButton()->toolTip(), QStringLiteral("Add Bowler"));
    // Both positions are mapped to the screen first, because the x of a button counts from its own
    // parent.
    EXPECT_LT(screen->importButton()->mapTo(screen, QPoint()).x(), screen->addButton()->mapTo(screen, QPoint()).x());
    EXPECT_TRUE(showsText(screen, QStringLiteral("Bowler Directory")));
    EXPECT_TRUE(
        showsText(screen, QStringLiteral("Search by first name, last name, nickname, bowler ID, phone, or email.")));
    EXPECT_EQ(screen->listedBowlers().size(), 15);
    // A bowler without a row gives an empty text, which matches neither "Active" nor "Inactive".
    auto chipOf = [&](const QString& id) {
        const std::optional<PlayersView::Entry> row = screen->bowlerRow(id);
        return row ? row->status : QString();
    };
    EXPECT_EQ(chipOf(bowlerId(1, 1)), QStringLiteral("Active"));
    EXPECT_EQ(accessibleText(screen, bowlerId(2, 3)),
              QStringLiteral("First23 Last23, P0203 \u2022 Alley Cats \u2022 No email, Active"));
    // The list is as tall as its rows; the page scrolls it.
    PaintedListView* list = screen->bowlerList();
    // A list shorter than its rows would need a scroll bar of its own inside the scrolling page,
    // so its height must follow the rows at the current width.
    EXPECT_EQ(list->height(), list->rowsHeight(list->width()));
    EXPECT_EQ(screen->entryRect(bowlerId(1, 1)).width(), list->viewport()->width());
    snap(root, QStringLiteral("players.png"));

    // The switch shows the deactivated bowler with its chip.
    screen->deactivatedSwitch()->click();
    AdminRoot::settle();
    ASSERT_TRUE(screen->bowlerRow(bowlerId(1, 7)));
    EXPECT_EQ(chipOf(bowlerId(1, 7)), QStringLiteral("Inactive"));

    ASSERT_TRUE(screen->filterDropdown()->choose(kLeagueId));
    AdminRoot::settle();
    ASSERT_TRUE(screen->groupHeading(kTeam1));
    ASSERT_TRUE(screen->groupHeading(kTeam2));
    EXPECT_EQ(screen->groupHeading(kTeam2)->title, QStringLiteral("Alley Cats"));
    EXPECT_EQ(screen->bowlerRow(bowlerId(2, 1))->subtitle, QStringLiteral("P0201 \u2022 No email"));
    // Each heading sits above its team's bowlers, and is shorter than a row.
    const QRect heading = screen->entryRect(PlayersView::headingKey(kTeam2));
    // The two comparisons place the second heading between the teams: above P0201 of its own team
    // and below P0101 of the first.
    EXPECT_LT(heading.top(), screen->entryRect(bowlerId(2, 1)).top());
    EXPECT_GT(heading.top(), screen->entryRect(bowlerId(1, 1)).top());
    EXPECT_LT(heading.height(), screen->entryRect(bowlerId(2, 1)).height());
    // A loaded machine may still have the page's layout pass queued.
    ASSERT_EVENTUALLY_EQ(list->height(), list->rowsHeight(list->width()));
    snap(root, QStringLiteral("players_grouped.png"));
    // A heading opens nothing.
    clickEntry(screen, PlayersView::headingKey(kTeam2));
    AdminRoot::settle();
    EXPECT_FALSE(qobject_cast<PlayerDetailScreen*>(root.navigator()->currentPage()));

    ASSERT_TRUE(screen->filterDropdown()->choose(kSpring));
    AdminRoot::settle();
    // Spring stays empty even with the switch still on, so the stack has to change from the list
    // to its empty state.
    EXPECT_EQ(screen->listStack()->state(), LoadStateStack::State::empty);
    EXPECT_TRUE(showsText(screen, QStringLiteral("No bowlers match this filter yet.")));

    ASSERT_TRUE(screen->filterDropdown()->choose(QString()));
    AdminRoot::settle();
    // Back in the flat list, the click must open the page of the bowler under the pointer; the
    // title checked at the end proves which one it was.
    clickEntry(screen, bowlerId(2, 4));
    ASSERT_EVENTUALLY(qobject_cast<PlayerDetailScreen*>(root.navigator()->currentPage()));
    EXPECT_EQ(qobject_cast<PlayerDetailScreen*>(root.navigator()->currentPage())->view().title,
              QStringLiteral("First24 Last24"));
}

TEST(PlayersScreen, KeyboardMovesOverBowlersAndEnterOpensOne)
{
    AdminRoot root(bowlersClub());
    auto* screen = root.open<PlayersScreen>(QStringLiteral("/players"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->filterDropdown()->choose(kLeagueId));
    AdminRoot::settle();
    PaintedListView* list = screen->bowlerList();
    // The keys are read from the model in row order, headings included, so the row numbers below
    // are those the arrow keys work with.
    const QStringList keys = [&] {
        QStringList out;
        for (int i = 0; i < list->keyedModel()->rowCount(); ++i)
            out << list->keyedModel()->keyAt(i);
        return out;
    }();
    ASSERT_EQ(keys.first(), PlayersView::headingKey(kTeam1));
    const int secondHeading = int(keys.indexOf(PlayersView::headingKey(kTeam2)));
    // The first heading is row 0, so anything above 1 guarantees a bowler row before the second
    // heading. With six active Pin Pals the second heading is row 7: Down goes from 6 to 8, Up
    // goes back to 6.
    ASSERT_GT(secondHeading, 1);

    // The arrows step over a team's heading.
    list->setFocus();
    list->setCurrentIndex(list->keyedModel()->index(secondHeading - 1));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), secondHeading + 1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), secondHeading - 1);
    // Read before Return is pressed, so the title of the opened page is compared with the row that
    // was current in the list.
    const QString name = screen->bowlerRow(keys.at(secondHeading - 1))->title;
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EVENTUALLY(qobject_cast<PlayerDetailScreen*>(root.navigator()->currentPage()));
    EXPECT_EQ(qobject_cast<PlayerDetailScreen*>(root.navigator()->currentPage())->view().title, name);
}

TEST(PlayersScreen, SearchKeepsTextCaretFocusAndRowsAcrossStoreChanges)
{
    AdminRoot root(bowlersClub());
    auto* screen = root.open<PlayersScreen>(QStringLiteral("/players"));
    ASSERT_TRUE(screen);
    typeInto(screen->searchField(), QStringLiteral("first2"));
    EXPECT_EQ(screen->listedBowlers().size(), 7);
    // The caret is put inside the word on purpose. Writing the text again would move it to the
    // end, so a caret still at 3 shows that the store change left the field alone.
    screen->searchField()->setCursorPosition(3);
    KeyedListModel* model = screen->bowlerList()->keyedModel();
    screen->bowlerList()->setCurrentIndex(model->index(model->indexOfKey(bowlerId(2, 2))));
    // A model reset would drop the current index and the selection. Counting zero resets shows
    // that the new bowler came in as a change to the existing rows.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    // Another bowler is saved meanwhile (as from another device): the rows
    // change in place, the current one stays.
    runTask(root.store().savePlayer({.firstName = QStringLiteral("First29"), .lastName = QStringLiteral("New")}));
    ASSERT_EVENTUALLY(screen->listedBowlers().size() == 8);
    EXPECT_EQ(screen->searchField()->text(), QStringLiteral("first2"));
    EXPECT_EQ(screen->searchField()->cursorPosition(), 3);
    EXPECT_TRUE(screen->searchField()->hasFocus());
    EXPECT_EQ(resets.count(), 0);
    // Compared by key and not by row number, because rows may shift when another bowler is
    // inserted.
    EXPECT_EQ(screen->bowlerList()->currentIndex().data(KeyedListModel::KeyRole).toString(), bowlerId(2, 2));

    // The chosen league deleted meanwhile: the flat list again.
    typeInto(screen->searchField(), QString());
    ASSERT_TRUE(screen->filterDropdown()->choose(kFall));
    AdminRoot::settle();
    ASSERT_TRUE(screen->view().grouped);
    // The league is deleted while it is the chosen filter. The page must drop the groups and set
    // the dropdown back to "all" by itself; 16 is the 15 active bowlers plus the one saved above.
    runTask(root.store().deleteLeague(kFall));
    ASSERT_EVENTUALLY(!screen->view().grouped);
    EXPECT_EQ(screen->listedBowlers().size(), 16);
    EXPECT_FALSE(screen->groupHeading(fallTeam(1)));
    EXPECT_EQ(screen->filterDropdown()->value(), QString());
}

// Waits up to five seconds for the dialog and gives null if none of the right type opened, so
// callers assert on the result before using it. The outcome of the wait is ignored because the
// dialog is read again afterwards.
BowlerFormPanel* openEditor(AdminRoot& root, PlayersScreen* screen)
{
    screen->addButton()->click();
    AdminRoot::settle();
    (void)QTest::qWaitFor([&] { return qobject_cast<BowlerFormPanel*>(root.dialog()); }, 5000);
    return qobject_cast<BowlerFormPanel*>(root.dialog());
}

TEST(PlayersScreen, NewBowlerWithNamesOnlyIsAnActiveFreeAgentOfToday)
{
    // With a fixed clock the enrolment text and the stored date can be compared literally,
    // whatever day the test runs.
    AdminRoot root(bowlersClub(), {1280, 900}, WallClock([] { return DateTime::local(2026, 12, 15, 14, 0); }));
    auto* screen = root.open<PlayersScreen>(QStringLiteral("/players"));
    ASSERT_TRUE(screen);
    BowlerFormPanel* form = openEditor(root, screen);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("New Bowler"));
    EXPECT_EQ(form->contentWidth(), 460);
    EXPECT_EQ(form->signupDateText()->text(), QStringLiteral("Enroll Date: Dec 15, 2026"));
    ASSERT_TRUE(form->startingTeamDropdown());
    const QStringList labels = form->startingTeamDropdown()->itemLabels();
    EXPECT_EQ(labels.first(), QStringLiteral("Free Agent / Not Assigned"));
    // The free agent entry plus 11 teams: two of Tuesday Night, eight of Fall and one of Spring.
    EXPECT_EQ(labels.size(), 12);
    EXPECT_EQ(labels.count(QStringLiteral("Team 1 \u00B7 Fall (2024)")), 1);
    EXPECT_EQ(labels.count(QStringLiteral("Team 1 \u00B7 Spring")), 1);
    snap(root, QStringLiteral("bowler_editor.png"));

    // Blank names stay open with "Required".
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    // A refused save must leave the very same panel open, so what was typed is not lost; both
    // fields are marked at once, not just the first.
    EXPECT_EQ(root.dialog(), form);
    EXPECT_EQ(form->firstNameField()->error(), QStringLiteral("Required"));
    EXPECT_EQ(form->lastNameField()->error(), QStringLiteral("Required"));

    // Taken before saving, because the save uses up this number and the next call would name a
    // different bowler.
    const QString nextId = roster_rules::playerIdForSequence(root.store().nextPlayerSequence());
    typeInto(form->firstNameField()->lineEdit(), QStringLiteral("vera"));
    typeInto(form->lastNameField()->lineEdit(), QStringLiteral("stone"));
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(root.store().playerById(nextId));
    const Player saved = *root.store().playerById(nextId);
    EXPECT_EQ(saved.name(), QStringLiteral("Vera Stone"));
    EXPECT_TRUE(saved.isActive);
    EXPECT_EQ(saved.signupDate, QStringLiteral("2026-12-15T00:00:00.000"));
    // A free agent is a bowler without any membership, so leaving the team field alone must not
    // create one.
    EXPECT_TRUE(root.store().membershipsForPlayer(nextId).isEmpty());
    // The store and the page are waited for separately: the bowler is stored first, and the list
    // follows when the page hears of the change.
    ASSERT_EVENTUALLY(screen->bowlerRow(nextId));
    EXPECT_TRUE(root.notices->shown().isEmpty());
}

TEST(PlayersScreen, StartingTeamOfTwoSameNamesAndALockedTeam)
{
    LeagueMatch live = liveMatch(QStringLiteral("match-live"), 3);
    AppSnapshot s = bowlersClub();
    // The live match has to be in the snapshot before the root is built from it. It is what locks
    // Pin Pals in the second half of the test.
    s.matches.insert({live.id, live});
    AdminRoot root(s);
    auto* screen = root.open<PlayersScreen>(QStringLiteral("/players"));
    ASSERT_TRUE(screen);

    // Each "Team 1" names its league; a name no other team has stands alone.
    BowlerFormPanel* form = openEditor(root, screen);
    ASSERT_TRUE(form);
    // Equal labels would overwrite each other in the hash, so a hash as large as the item list
    // proves that no two entries read alike.
    QHash<QString, QString> idOf;
    for (const auto& [label, id] : form->startingTeamDropdown()->items())
        idOf.insert(label, id);
    EXPECT_EQ(idOf.size(), form->startingTeamDropdown()->items().size()) << "two entries read alike";
    EXPECT_EQ(idOf.value(QStringLiteral("Team 1 \u00B7 Fall (2024)")), fallTeam(1));
    EXPECT_EQ(idOf.value(QStringLiteral("Team 1 \u00B7 Spring")), kSpringTeam);
    // Just Fall has a "Team 2", so its label needs no league name, while "Team 1" exists in Fall
    // and in Spring and gets one in both.
    EXPECT_EQ(idOf.value(QStringLiteral("Team 2")), fallTeam(2));
    EXPECT_EQ(idOf.value(QStringLiteral("Pin Pals")), kTeam1);
    typeInto(form->firstNameField()->lineEdit(), QStringLiteral("Wes"));
    typeInto(form->lastNameField()->lineEdit(), QStringLiteral("Young"));
    // Picked in the list as a user does: the entry read is the team saved.
    QComboBox* box = form->startingTeamDropdown()->comboBox();
    const int springAt =
        int(form->startingTeamDropdown()->itemLabels().indexOf(QStringLiteral("Team 1 \u00B7 Spring")));
    // -1 would mean that the label was not found and 0 is the free agent entry; either would make
    // the pick below meaningless.
    ASSERT_GT(springAt, 0);
    box->setFocus();
    box->showPopup();
    ASSERT_EVENTUALLY(QApplication::activePopupWidget());
    // Moves the current entry of the open list and confirms it with Return, the way the keyboard
    // does, instead of setting the value through choose(). A label that stood for another team's
    // id would show up here.
    box->view()->setCurrentIndex(box->model()->index(springAt, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
    EXPECT_EQ(form->startingTeamDropdown()->value(), kSpringTeam);
    // Read again just before this save, since the number moves on with each bowler created.
    const QString springId = roster_rules::playerIdForSequence(root.store().nextPlayerSequence());
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(root.store().playerById(springId));
    EXPECT_TRUE(root.store().activeMembershipForPlayerOnTeam(springId, kSpringTeam));

    // Pin Pals plays: the store refuses, nothing shows.
    form = openEditor(root, screen);
    ASSERT_TRUE(form);
    typeInto(form->firstNameField()->lineEdit(), QStringLiteral("Xia"));
    typeInto(form->lastNameField()->lineEdit(), QStringLiteral("Zorn"));
    ASSERT_TRUE(form->startingTeamDropdown()->choose(kTeam1));
    // The number of players shows that a refused team stops the whole save: no bowler may be left
    // behind as a free agent.
    const int before = int(root.store().players().size());
    clickOn(findIn<QAbstractButton>(form, QStringLiteral("saveButton")));
    ASSERT_EVENTUALLY(!root.dialog());
    // Lets pending work finish after the dialog has closed, so that a late player or notice would
    // be caught by the checks below.
    AdminRoot::settle();
    EXPECT_EQ(root.store().players().size(), before);
    EXPECT_TRUE(root.notices->shown().isEmpty());
}

// At the window sizes of the club's PC and tablet the open team list stays
// inside the window and scrolls there; its entries name their leagues.
TEST(PlayersScreen, StartingTeamListFitsTheWindow)
{
    AppSnapshot s = bowlersClub();
    // Two more leagues of eight teams named alike: a long list.
    for (const QString& name : {QStringLiteral("Winter"), QStringLiteral("Summer")}) {
        League league;
        league.id = QStringLiteral("league-") + name.toLower();
        league.name = name;
        league.season = QStringLiteral("2026");
        league.startDate = QStringLiteral("2026-01-06T00:00:00.000");
        for (int n = 1; n <= 8; ++n) {
            const QString id = league.id + QStringLiteral("-%1").arg(n);
            s.teams.insert({id, plainTeam(id, QStringLiteral("Team %1").arg(n), league.id, n)});
            league.teamIds << id;
        }
        // The next free team number, one past the eight given out in the loop.
        league.teamNumberSequence = 9;
        // Comes after the loop because the map stores a copy: team ids added to the local league
        // later would not reach the snapshot.
        s.leagues.insert({league.id, league});
    }
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        // Adds the width to the failure messages, which otherwise would not tell in which of the
        // two rounds a check failed.
        SCOPED_TRACE(size.width());
        AdminRoot root(s, size);
        root.window->activateWindow();
        // Focus and popups depend on an active window, so the round stops here if the window never
        // becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.window.get()));
        auto* screen = root.open<PlayersScreen>(QStringLiteral("/players"));
        ASSERT_TRUE(screen);
        BowlerFormPanel* form = openEditor(root, screen);
        ASSERT_TRUE(form);
        DropdownField* teams = form->startingTeamDropdown();
        // 12 entries from the base club plus 16 new teams make 28, enough to need scrolling.
        EXPECT_GT(teams->items().size(), 20);
        EXPECT_TRUE(teams->itemLabels().contains(QStringLiteral("Team 8 \u00B7 Winter (2026)")));
        // The dropdown may lie below the visible part of the form in the lower window, so it is
        // scrolled into view before its list opens.
        form->bodyArea()->reveal(teams);
        snap(root, QStringLiteral("new_bowler_%1x%2.png").arg(size.width()).arg(size.height()));

        QComboBox* box = teams->comboBox();
        box->setFocus();
        box->showPopup();
        ASSERT_EVENTUALLY(QApplication::activePopupWidget());
        QWidget* list = QApplication::activePopupWidget();
        AdminRoot::settle();
        // The popup is a window of its own, so both rectangles are put in global coordinates
        // before one is tested for lying inside the other.
        const QRect window(root.window->mapToGlobal(QPoint(0, 0)), root.window->size());
        const QRect shown(list->mapToGlobal(QPoint(0, 0)), list->size());
        EXPECT_TRUE(window.contains(shown))
            << "list " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
            << " in window " << window.width() << "x" << window.height();
        // The rest of the teams are a scroll away.
        EXPECT_GT(box->view()->verticalScrollBar()->maximum(), 0);
        QTest::qWait(60);
        // Grabbing a widget leaves out other windows, so the picture needs a helper that adds the
        // open popup.
        EXPECT_TRUE(grabWithPopup(root.window.get())
                        .save(bowlersShot(
                            QStringLiteral("new_bowler_team_list_%1x%2.png").arg(size.width()).arg(size.height()))));
        // The last team is reachable and picks its own id.
        box->view()->setCurrentIndex(box->model()->index(box->count() - 1, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
        EXPECT_EQ(teams->value(), teams->items().last().second);
    }
}

} // namespace
} // namespace velmora::testing
