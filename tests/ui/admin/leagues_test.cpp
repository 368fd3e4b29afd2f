// The leagues page and the league editor: the list and its switch, open
// days and suggested times, numbers that fall back or are clamped, new
// leagues with placeholder teams and seasons copied from an earlier one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <optional>

#include "l10n/league_texts.h"
#include "models/date_time.h"
#include "screens/admin/admin_forms.h"
#include "screens/admin/dashboard_view.h"
#include "screens/admin/league_detail_screen.h"
#include "screens/admin/league_editor_dialog.h"
#include "screens/admin/league_editor_state.h"
#include "screens/admin/leagues_screen.h"
#include "screens/admin/leagues_view.h"
#include "state/app_store.h"
#include "widgets/app_buttons.h"
#include "widgets/date_time_pickers.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/keyed_row_list.h"
#include "widgets/list_row.h"
#include "widgets/settings_rows.h"

#include "ui/admin/league_fixture.h"

namespace velmora::testing {
namespace {

// The tests read most fixed wordings from this object, while composed texts such as row subtitles
// and notices with team counts are spelled out in the expectations.
const LeagueTexts kLeaguesTexts;
// Wednesday 11 March 2026.
const DateTime kToday = DateTime::local(2026, 3, 11, 10, 0);

// A club open only on the given days, 18:00 to 22:00.
BowlingClub clubOpenOn(const QList<int>& days)
{
    BowlingClub club;
    club.numberOfLanes = 12;
    // Days count from 1 (2 is Tuesday, 5 is Friday) while the name list counts from 0, hence the
    // minus one. Each of the seven days gets an entry, a closed one with default hours, so an
    // empty list gives a club with no open day at all.
    for (int day = 1; day <= 7; ++day)
        club.hoursOfOperation.insert_or_assign(clubDayNames().at(day - 1),
                                               days.contains(day) ? DailyHours{"18:00", "22:00"} : DailyHours{});
    return club;
}

// Pins "today" to kToday, so default start dates come out the same on whatever day the tests run.
WallClock todayClock()
{
    return WallClock([] { return kToday; });
}

TEST(LeaguesView, RowsSwitchAndEmptyTexts)
{
    AppSnapshot s = leagueClub();
    // This reference writes straight into the snapshot, and the edits are finished before
    // AdminRoot is built from it.
    League& tuesday = s.leagues.at(kLeagueId);
    tuesday.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
    tuesday.absenteeScores = {10, 8, 6};
    League old = addLeague(s, QStringLiteral("league-old"), QStringLiteral("Autumn"), 0);
    old.isActive = false;
    old.bowlingDay = 4;
    // addLeague's result was taken as a copy, so the inactive flag and the day reach the snapshot
    // only through this second store.
    s.leagues.insert_or_assign(old.id, old);
    AdminRoot root(s);

    const LeaguesView off = LeaguesView::build(root.store(), false, kLeaguesTexts);
    // The inactive league is left out of the rows but still counts here, which is how the page
    // knows its switch has something to show.
    EXPECT_TRUE(off.anyInactive);
    EXPECT_EQ(off.switchSubtitle, kLeaguesTexts.showDeactivatedSubtitle());
    ASSERT_EQ(off.rows.size(), 1);
    EXPECT_EQ(off.rows[0].title, QStringLiteral("Tuesday Night (2026)"));
    EXPECT_EQ(off.rows[0].teamCount, 2);
    // The day comes from bowlingDay, not from the name: "Tuesday Night" is stored with day 4 and
    // reads Thursday. In declining mode the scores are joined with slashes, so {10, 8, 6} gives
    // 10/8/6.
    EXPECT_EQ(off.rows[0].subtitle,
              QStringLiteral("Thursday at 7:00 PM - 3 games/night - ABS declining 10/8/6 - Week 1/12"));
    const LeaguesView on = LeaguesView::build(root.store(), true, kLeaguesTexts);
    ASSERT_EQ(on.rows.size(), 2);
    // Inactive leagues are not pushed to the end: Autumn stands before the active Tuesday Night.
    EXPECT_EQ(on.rows[0].title, QStringLiteral("Autumn"));
    EXPECT_FALSE(on.rows[0].active);
    // Outside declining mode the text shows a single score per frame instead of the list.
    EXPECT_EQ(on.rows[0].subtitle, QStringLiteral("Thursday at 7:00 PM - 3 games/night - ABS 0/frame - Week 1/12"));

    // Only inactive leagues with the switch off.
    ASSERT_TRUE(QCoro::waitFor(outcomeOf(root.store().deleteLeague(kLeagueId))).error == nullptr);
    // The deletion was awaited, so this view is built from a store that holds only the inactive
    // Autumn. The empty text must then speak of no active leagues, not of no leagues.
    const LeaguesView onlyInactive = LeaguesView::build(root.store(), false, kLeaguesTexts);
    EXPECT_TRUE(onlyInactive.rows.isEmpty());
    EXPECT_EQ(onlyInactive.emptyText, kLeaguesTexts.noActiveLeagues());

    AppSnapshot none = leagueClub();
    none.leagues.clear();
    none.teams.clear();
    AdminRoot empty(none);
    // With the switch on, nothing can be hidden, so the empty list really means that the club has
    // no leagues and gets the other text.
    const LeaguesView nothing = LeaguesView::build(empty.store(), true, kLeaguesTexts);
    EXPECT_FALSE(nothing.hasLeagues);
    EXPECT_EQ(nothing.emptyText, kLeaguesTexts.noLeaguesYet());
}

TEST(LeagueEditorState, OpenDaysLimitTheDayAndTheStartDate)
{
    const BowlingClub tueFri = clubOpenOn({2, 5});
    EXPECT_EQ(usableWeekdays(tueFri), (QList<int>{2, 5}));
    EXPECT_TRUE(dayChoiceRestricted(tueFri));
    // A new league's Thursday becomes Tuesday, and its start date the
    // first Tuesday from today (a Wednesday).
    LeagueEditorState state = LeagueEditorState::open(tueFri, std::nullopt, QDate(2026, 3, 11));
    // The default Thursday (4) is closed. The replacement is the first open day of the week, 2,
    // and not the next one after Thursday, which would be 5.
    EXPECT_EQ(state.bowlingDay, 2);
    // The date follows the bowling day already corrected to Tuesday: from Wednesday 11 March that
    // is the 17th, although Friday the 13th is open and nearer.
    EXPECT_EQ(state.startDate, QDate(2026, 3, 17));
    // A start date on a closed day (a league stored apart) moves to Friday.
    League apart;
    apart.bowlingDay = 2;
    apart.startDate = QStringLiteral("2026-03-11T00:00:00.000");
    LeagueEditorState stored = LeagueEditorState::open(tueFri, apart, QDate(2026, 3, 11));
    // The adjustment handles day and date separately. Tuesday is open, so the day stays 2;
    // Wednesday the 11th is closed, so the date moves on to the next open day, Friday the 13th,
    // and the two remain apart.
    stored.adjustToOpenDays(tueFri);
    EXPECT_EQ(stored.bowlingDay, 2);
    EXPECT_EQ(stored.startDate, QDate(2026, 3, 13));

    const BowlingClub closed = clubOpenOn({});
    // A club with no open day counts as having no limit, so all seven days are usable; otherwise
    // the day choice would be empty.
    EXPECT_EQ(usableWeekdays(closed).size(), 7);
    EXPECT_FALSE(dayChoiceRestricted(closed));
    // With no open day there is nothing to move to, so the date comes back as it was given.
    EXPECT_EQ(normalizedStartDateForOpenDays(QDate(2026, 3, 11), openWeekdays(closed)), QDate(2026, 3, 11));
    EXPECT_TRUE(suggestedStartTimes(closed, 2).isEmpty());
    // Seven open days are no restriction either; only a part of the week counts as one.
    EXPECT_FALSE(dayChoiceRestricted(clubOpenOn({1, 2, 3, 4, 5, 6, 7})));

    const QStringList times = suggestedStartTimes(tueFri, 2);
    // Half-hour steps with both ends included: four hours make eight steps and so nine times,
    // closing time among them.
    EXPECT_EQ(times.size(), 9);
    EXPECT_EQ(times.first(), QStringLiteral("18:00"));
    EXPECT_EQ(times.last(), QStringLiteral("22:00"));
}

TEST(LeagueEditorState, NumbersFallBackAndScoresFillSixFields)
{
    // No open day means no day limit, so the default Thursday survives down to the checks on the
    // result.
    BowlingClub club = clubOpenOn({});
    LeagueEditorState fresh = LeagueEditorState::open(club, std::nullopt, QDate(2026, 3, 11));
    fresh.name = QStringLiteral(" Monday Mixed ");
    fresh.season = QStringLiteral("2026");
    // The state keeps numbers as the text that was typed, and result() turns them into values.
    // Here are a number that is not accepted, a word, an empty text and a letter; none of them
    // stops the save.
    fresh.gamesPerNight = QStringLiteral("5");
    fresh.maxTeams = QStringLiteral("lots");
    fresh.totalWeeks = QStringLiteral("");
    fresh.staticAbsentee = QStringLiteral("x");
    const League made = fresh.result(club.id)->league;
    // Spaces around the name are trimmed on the way into the league.
    EXPECT_EQ(made.name, QStringLiteral("Monday Mixed"));
    EXPECT_EQ(made.gamesPerNight, 3);
    EXPECT_EQ(made.maxTeams, 12);
    EXPECT_EQ(made.totalWeeks, 12);
    // In the static mode the score list holds exactly one entry, and unreadable text becomes a
    // score of 0.
    EXPECT_EQ(made.absenteeScores, QList<int>{0});
    EXPECT_EQ(made.bowlingDay, 4);
    EXPECT_EQ(made.startDate, QStringLiteral("2026-03-12T00:00:00.000")); // the first Thursday

    League declining;
    declining.id = QStringLiteral("l-d");
    declining.absenteeScoreMode = AbsenteeScoreMode::decliningScore;
    declining.absenteeScores = {10, 8, 6};
    declining.startDate = QStringLiteral("2026-03-03T00:00:00.000");
    const LeagueEditorState edit = LeagueEditorState::open(club, declining, QDate(2026, 3, 11));
    // The editor has six declining fields. Three stored scores fill the first three and "0" fills
    // the rest.
    EXPECT_EQ(edit.declining, (std::array<QString, 6>{"10", "8", "6", "0", "0", "0"}));
    // An existing league is being edited, so placeholder teams are not offered for it.
    EXPECT_FALSE(edit.autoCreateTeams);
    // The stored date is kept although it lies before the given today; only new leagues get a
    // computed start date.
    EXPECT_EQ(edit.startDate, QDate(2026, 3, 3));
    // Saving writes all six fields back, so a list stored with three scores has six after an
    // untouched edit.
    EXPECT_EQ(edit.result(club.id)->league.absenteeScores, (QList<int>{10, 8, 6, 0, 0, 0}));

    // A copied season without a source saves nothing.
    LeagueEditorState copy = fresh;
    copy.chooseMode(LeagueCreationMode::copyExisting, std::nullopt, QDate(2026, 3, 11));
    // Name and season are filled in from the copied state, so the missing source alone is what
    // leaves the result empty.
    EXPECT_FALSE(copy.result(club.id).has_value());
}

// Opens the editor through the screen, for a new league when no id is given. The result of the
// wait is dropped on purpose: if no editor appears within three seconds the cast below gives null,
// so each caller must check the pointer before using it.
LeagueEditorDialog* leaguesOpenEditor(AdminRoot& root, LeaguesScreen* screen,
                                      const std::optional<QString>& leagueId = {})
{
    screen->openLeagueEditor(leagueId);
    (void)QTest::qWaitFor([&] { return qobject_cast<LeagueEditorDialog*>(root.dialog()) != nullptr; }, 3000);
    return qobject_cast<LeagueEditorDialog*>(root.dialog());
}

TEST(LeaguesScreen, NewLeaguesWithAndWithoutPlaceholderTeams)
{
    AdminRoot root(leagueClub(), {1280, 900}, todayClock());
    auto* screen = root.open<LeaguesScreen>(QStringLiteral("/leagues"));
    ASSERT_TRUE(screen);
    // The fixture has no inactive league, so the switch would have nothing to reveal and is
    // disabled.
    EXPECT_FALSE(screen->inactiveSwitch()->isEnabled());
    EXPECT_EQ(screen->inactiveSwitch()->subtitleLabel()->text(), kLeaguesTexts.noDeactivatedSubtitle());
    ASSERT_TRUE(screen->leagueRow(kLeagueId));
    leagueShot(root, QStringLiteral("leagues_list.png"));

    LeagueEditorDialog* dialog = leaguesOpenEditor(root, screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), kLeaguesTexts.newLeagueTitle());
    EXPECT_EQ(dialog->maxTeamsField()->text(), QStringLiteral("12"));
    // The auto-create row belongs to blank leagues and the source field to copied ones, so only
    // one of the two shows at a time.
    EXPECT_TRUE(dialog->autoCreateRow()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->sourceField()->isVisibleTo(dialog));
    leagueShot(root, QStringLiteral("league_editor_new.png"));

    // Name and season are required.
    clickOn(dialog->saveButton());
    // One click marks both fields; the check does not stop at the first empty one.
    EXPECT_EQ(dialog->nameField()->error(), QStringLiteral("Required"));
    EXPECT_EQ(dialog->seasonField()->error(), QStringLiteral("Required"));
    typeInto(dialog->nameField()->lineEdit(), QStringLiteral("monday mixed"));
    // The name field capitalises words as they are typed, so the league is stored, and looked up
    // below, as "Monday Mixed".
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Monday Mixed"));
    typeInto(dialog->seasonField()->lineEdit(), QStringLiteral("2026"));
    typeInto(dialog->maxTeamsField()->lineEdit(), QStringLiteral("8"));
    typeInto(dialog->gamesPerNightField()->lineEdit(), QStringLiteral("5"));
    clickOn(dialog->saveButton());
    ASSERT_EVENTUALLY(root.notices->contains(QStringLiteral("League created with 8 teams.")));
    // The id is given out during creation and is not known here, so the new league is found by its
    // name.
    std::optional<League> made;
    for (const League& league : root.store().leagues())
        if (league.name == QStringLiteral("Monday Mixed"))
            made = league;
    ASSERT_TRUE(made);
    // The 5 typed as games per night is stored as 3, the same as when the state is used without
    // the dialog.
    EXPECT_EQ(made->gamesPerNight, 3);
    const QList<Team> teams = root.store().teamsForLeague(made->id);
    ASSERT_EQ(teams.size(), 8);
    // Placeholder teams are numbered from 1 and come back in that order, so the eighth is "Team
    // 8".
    EXPECT_EQ(teams.last().name, QStringLiteral("Team 8"));
    ASSERT_EVENTUALLY(screen->leagueRow(made->id));

    // Auto-create off, and too many teams for the lanes.
    dialog = leaguesOpenEditor(root, screen);
    ASSERT_TRUE(dialog);
    typeInto(dialog->nameField()->lineEdit(), QStringLiteral("Big"));
    typeInto(dialog->seasonField()->lineEdit(), QStringLiteral("2026"));
    typeInto(dialog->maxTeamsField()->lineEdit(), QStringLiteral("40"));
    // Auto-create starts switched on for a new league, so one click turns it off.
    clickOn(dialog->autoCreateRow());
    EXPECT_FALSE(dialog->state().autoCreateTeams);
    clickOn(dialog->saveButton());
    // Without placeholder teams the notice carries no team count, unlike the one for the eight
    // teams above.
    ASSERT_EVENTUALLY(root.notices->contains(kLeaguesTexts.leagueCreated()));
    for (const League& league : root.store().leagues())
        if (league.name == QStringLiteral("Big")) {
            // The 40 typed as the maximum is cut to 12 without an error, so the save goes through.
            EXPECT_EQ(league.maxTeams, 12);
            EXPECT_TRUE(root.store().teamsForLeague(league.id).isEmpty());
        }

    // Editing ends with "League updated."; deactivating shows the switch.
    dialog = leaguesOpenEditor(root, screen, kLeagueId);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), kLeaguesTexts.editLeagueTitle());
    // When editing, the creation mode field does not exist at all, so its pointer is null; the
    // auto-create row exists and is only hidden.
    EXPECT_FALSE(dialog->creationModeField());
    EXPECT_FALSE(dialog->autoCreateRow()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->staticAbsenteeField()->text(),
              QString::number(root.store().leagueById(kLeagueId)->absenteeScores.first()));
    leagueShot(root, QStringLiteral("league_editor_edit.png"));
    // The click changes only the dialog's state; the store learns of it when Save is clicked.
    clickOn(dialog->activeRow());
    clickOn(dialog->saveButton());
    ASSERT_EVENTUALLY(root.notices->contains(kLeaguesTexts.leagueUpdated()));
    EXPECT_FALSE(root.store().leagueById(kLeagueId)->isActive);
    // The switch is still off, so the league leaves the list as soon as it is inactive. The list
    // catches up with the store after a moment, which is why this waits.
    ASSERT_EVENTUALLY(!screen->leagueRow(kLeagueId));
    EXPECT_TRUE(screen->inactiveSwitch()->isEnabled());
    clickOn(screen->inactiveSwitch());
    ASSERT_EVENTUALLY(screen->leagueRow(kLeagueId));
    EXPECT_TRUE(screen->leagueRow(kLeagueId)->findChild<QWidget*>(QStringLiteral("inactiveChip"))->isVisibleTo(screen));
    leagueShot(root, QStringLiteral("leagues_with_inactive.png"));

    // A row opens the league's page.
    clickOn(screen->leagueRow(kLeagueId));
    ASSERT_EVENTUALLY(qobject_cast<LeagueDetailScreen*>(root.navigator()->currentPage()));
}

TEST(LeaguesScreen, CopiedSeasonTakesTheSourceAndItsTeams)
{
    AppSnapshot s = leagueClub();
    League& source = s.leagues.at(kLeagueId);
    // These values differ from a new league's own (week 1, 3 games, 7:00 PM), so the checks can
    // tell what is copied from what is reset.
    source.currentWeek = 9;
    source.gamesPerNight = 2;
    source.startTime = QStringLiteral("18:30");
    AdminRoot root(s, {1280, 900}, todayClock());
    auto* screen = root.open<LeaguesScreen>(QStringLiteral("/leagues"));
    ASSERT_TRUE(screen);
    LeagueEditorDialog* dialog = leaguesOpenEditor(root, screen);
    ASSERT_TRUE(dialog);
    // The season is typed before a source is chosen, to see that the source's season does not
    // replace it.
    typeInto(dialog->seasonField()->lineEdit(), QStringLiteral("2027"));
    ASSERT_TRUE(dialog->creationModeField()->choose(QStringLiteral("copyExisting")));
    EXPECT_TRUE(dialog->sourceField()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->autoCreateRow()->isVisibleTo(dialog));
    // Save without a source does nothing.
    clickOn(dialog->saveButton());
    EXPECT_EQ(root.dialog(), dialog);

    ASSERT_TRUE(dialog->sourceField()->choose(kLeagueId));
    // Choosing a source fills in the name and games per night, leaves the typed season alone and
    // puts the current week back from 9 to 1.
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Tuesday Night"));
    EXPECT_EQ(dialog->seasonField()->text(), QStringLiteral("2027"));
    EXPECT_EQ(dialog->currentWeekField()->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->gamesPerNightField()->text(), QStringLiteral("2"));
    // The source's bowling day (Thursday), from the first one after today.
    EXPECT_EQ(dialog->bowlingDayField()->value(), QStringLiteral("4"));
    // The source's own date, 3 March, is not taken over. The start is the first Thursday counted
    // from Wednesday 11 March.
    EXPECT_EQ(dialog->startDateText()->text(), QStringLiteral("Start Date: Mar 12, 2026"));
    EXPECT_EQ(dialog->startTimeText()->text(), QStringLiteral("Start Time: 6:30 PM"));
    leagueShot(root, QStringLiteral("league_editor_copy.png"));

    // A typed name survives choosing the copy mode again.
    typeInto(dialog->nameField()->lineEdit(), QStringLiteral("Tuesday Spring"));
    ASSERT_TRUE(dialog->creationModeField()->choose(QStringLiteral("blank")));
    ASSERT_TRUE(dialog->creationModeField()->choose(QStringLiteral("copyExisting")));
    // Going to blank and back drops the chosen source, so it has to be chosen again before saving.
    EXPECT_FALSE(dialog->state().sourceLeagueId.has_value());
    ASSERT_TRUE(dialog->sourceField()->choose(kLeagueId));
    // Choosing a source writes its name over whatever was typed.
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Tuesday Night"));
    typeInto(dialog->nameField()->lineEdit(), QStringLiteral("Tuesday Spring"));
    // The copy mode is already active here, so choosing it again resets nothing: the name stays,
    // and so does the source, as the copied teams below show.
    ASSERT_TRUE(dialog->creationModeField()->choose(QStringLiteral("copyExisting")));
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Tuesday Spring"));

    clickOn(dialog->saveButton());
    ASSERT_EVENTUALLY(root.notices->contains(QStringLiteral("League created with 2 copied teams.")));
    std::optional<League> copy;
    // The search uses the typed name, because the source league is still in the store as "Tuesday
    // Night".
    for (const League& league : root.store().leagues())
        if (league.name == QStringLiteral("Tuesday Spring"))
            copy = league;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->currentWeek, 1);
    // The copy remembers which league it came from.
    EXPECT_EQ(copy->copiedFromLeagueId, kLeagueId);
    EXPECT_EQ(copy->startDate, QStringLiteral("2026-03-12T00:00:00.000"));
    EXPECT_EQ(root.store().teamsForLeague(copy->id).size(), 2);
}

TEST(LeaguesScreen, EditorFollowsTheClubsOpenDaysAndHours)
{
    AppSnapshot s = leagueClub();
    // Only the hours are taken from the helper's club; the fixture's lanes and other settings stay
    // as they are.
    s.club.hoursOfOperation = clubOpenOn({2, 5}).hoursOfOperation;
    AdminRoot root(s, {1280, 900}, todayClock());
    auto* screen = root.open<LeaguesScreen>(QStringLiteral("/leagues"));
    ASSERT_TRUE(screen);
    LeagueEditorDialog* dialog = leaguesOpenEditor(root, screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->bowlingDayField()->itemLabels(), (QStringList{"Tuesday", "Friday"}));
    EXPECT_EQ(dialog->bowlingDayField()->value(), QStringLiteral("2"));
    EXPECT_EQ(dialog->startDateText()->text(), QStringLiteral("Start Date: Mar 17, 2026"));
    EXPECT_EQ(dialog->suggestedTimeField()->itemLabels().size(), 9);
    EXPECT_EQ(dialog->suggestedTimeField()->itemLabels().first(), QStringLiteral("6:00 PM"));
    // Drop-down values are 24-hour times while labels use the 12-hour form. The default 19:00 is
    // among the suggestions, so no extra entry is needed.
    EXPECT_EQ(dialog->suggestedTimeField()->value(), QStringLiteral("19:00"));

    // The date picker offers Tuesdays and Fridays only.
    clickOn(dialog->pickDateButton());
    // The picker lies on top of the editor, and root.dialog() gives the topmost one; the editor
    // stays alive underneath.
    ASSERT_EVENTUALLY(qobject_cast<DatePickerPanel*>(root.dialog()));
    auto* picker = qobject_cast<DatePickerPanel*>(root.dialog());
    // Tuesday the 10th lies before today and can still be picked: only the weekday decides, not
    // whether the date has passed.
    for (int day = 9; day <= 15; ++day) // Monday 9 .. Sunday 15 March
        EXPECT_EQ(picker->isSelectable(QDate(2026, 3, day)), day == 10 || day == 13) << day;
    leagueShot(root, QStringLiteral("league_editor_date_picker.png"));
    root.overlay()->dismissTop();
    ASSERT_EVENTUALLY(root.dialog() == dialog);

    // "Pick Time" and "Suggested Start Time" set one value and show it: a
    // time off the half hours joins the suggestions in its place.
    clickOn(dialog->pickTimeButton());
    ASSERT_EVENTUALLY(qobject_cast<TimePickerPanel*>(root.dialog()));
    auto* timePicker = qobject_cast<TimePickerPanel*>(root.dialog());
    EXPECT_EQ(timePicker->shownTime(), QStringLiteral("7:00 PM"));
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600), QSize(800, 1280)}) {
        root.window->resize(size);
        AdminRoot::settle();
        leagueShot(root, QStringLiteral("time_picker_%1x%2.png").arg(size.width()).arg(size.height()));
    }
    root.window->resize(1280, 900);
    AdminRoot::settle();
    // Only the minutes change. Hour and half of the day stay at 7 PM, which makes 19:15.
    timePicker->minuteField()->setValue(15);
    clickOn(findIn<QAbstractButton>(timePicker, QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.dialog() == dialog);
    EXPECT_EQ(dialog->startTimeText()->text(), QStringLiteral("Start Time: 7:15 PM"));
    EXPECT_EQ(dialog->suggestedTimeField()->value(), QStringLiteral("19:15"));
    EXPECT_EQ(dialog->suggestedTimeField()->comboBox()->currentText(), QStringLiteral("7:15 PM"));
    // The list starts 6:00, 6:30, 7:00, so 7:15 is sorted in at index 3 instead of being added at
    // the end; nine suggestions become ten.
    EXPECT_EQ(dialog->suggestedTimeField()->itemLabels().mid(2, 3), (QStringList{"7:00 PM", "7:15 PM", "7:30 PM"}));
    EXPECT_EQ(dialog->suggestedTimeField()->itemLabels().size(), 10);
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600), QSize(800, 1280)}) {
        root.window->resize(size);
        AdminRoot::settle();
        // The resize can leave the button scrolled out of sight, so it is brought back before the
        // picture is taken.
        dialog->bodyArea()->reveal(dialog->pickTimeButton());
        leagueShot(root, QStringLiteral("new_league_picked_time_%1x%2.png").arg(size.width()).arg(size.height()));
    }
    root.window->resize(1280, 900);
    // A suggestion chosen then is the start time; the picked one goes.
    ASSERT_TRUE(dialog->suggestedTimeField()->choose(QStringLiteral("20:30")));
    EXPECT_EQ(dialog->startTimeText()->text(), QStringLiteral("Start Time: 8:30 PM"));
    // The extra entry lives only while it is the start time: once 20:30 is chosen, 7:15 PM is
    // dropped and nine remain.
    EXPECT_EQ(dialog->suggestedTimeField()->itemLabels().size(), 9);
    // A picked time on a suggestion selects that suggestion.
    clickOn(dialog->pickTimeButton());
    ASSERT_EVENTUALLY(qobject_cast<TimePickerPanel*>(root.dialog()));
    // The first panel closed when it was confirmed, so the pointer must be fetched again from the
    // new one.
    timePicker = qobject_cast<TimePickerPanel*>(root.dialog());
    EXPECT_EQ(timePicker->shownTime(), QStringLiteral("8:30 PM"));
    // The hour field counts in the 12-hour form and PM is kept from 8:30 PM, so 6 and 30 give
    // 18:30, which is already a suggestion.
    timePicker->hourField()->setValue(6);
    timePicker->minuteField()->setValue(30);
    clickOn(findIn<QAbstractButton>(timePicker, QStringLiteral("confirmButton")));
    ASSERT_EVENTUALLY(root.dialog() == dialog);
    EXPECT_EQ(dialog->suggestedTimeField()->comboBox()->currentText(), QStringLiteral("6:30 PM"));
    EXPECT_EQ(dialog->suggestedTimeField()->itemLabels().size(), 9);

    // A club without opening hours: every day, no suggestion.
    root.overlay()->dismissTop();
    ASSERT_EVENTUALLY(!root.dialog());
    BowlingClub club = root.store().club();
    club.hoursOfOperation = clubOpenOn({}).hoursOfOperation;
    // The save is awaited, so the editor opened next already sees the club without hours.
    ASSERT_TRUE(QCoro::waitFor(outcomeOf(root.store().saveClub(club))).error == nullptr);
    dialog = leaguesOpenEditor(root, screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->bowlingDayField()->itemLabels().size(), 7);
    EXPECT_EQ(dialog->bowlingDayField()->value(), QStringLiteral("4"));
    // No suggestion: the drop-down holds the start time alone.
    EXPECT_EQ(dialog->suggestedTimeField()->itemLabels(), QStringList{QStringLiteral("7:00 PM")});
    EXPECT_EQ(dialog->suggestedTimeField()->value(), QStringLiteral("19:00"));
    // Monday the 9th, refused while only Tuesday and Friday were open, can be picked now that no
    // day is limited.
    EXPECT_TRUE(dialog->isPickableDay(QDate(2026, 3, 9)));
}

TEST(LeaguesScreen, BowlingDayAndStartDateMoveTogether)
{
    // Thursday 17 December 2026, in a club closed on Sundays.
    AppSnapshot s = leagueClub();
    s.club.hoursOfOperation = clubOpenOn({1, 2, 3, 4, 5, 6}).hoursOfOperation;
    const DateTime thursday = DateTime::local(2026, 12, 17, 10, 0);
    // The clock keeps its own copy of the date; the same date is used again below to ask for
    // tonight's leagues.
    AdminRoot root(s, {1280, 900}, WallClock([thursday] { return thursday; }));
    auto* screen = root.open<LeaguesScreen>(QStringLiteral("/leagues"));
    ASSERT_TRUE(screen);
    LeagueEditorDialog* dialog = leaguesOpenEditor(root, screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->bowlingDayField()->value(), QStringLiteral("4"));
    EXPECT_EQ(dialog->startDateText()->text(), QStringLiteral("Start Date: Dec 17, 2026"));

    // A picked date names its day; a chosen day moves the date onto it.
    dialog->setStartDate(QDate(2026, 12, 23));
    // 23 December 2026 is a Wednesday, so the day field turns to 3.
    EXPECT_EQ(dialog->bowlingDayField()->value(), QStringLiteral("3"));
    ASSERT_TRUE(dialog->bowlingDayField()->choose(QStringLiteral("6")));
    // The date moves forward to the chosen weekday, from Wednesday the 23rd to Saturday the 26th.
    EXPECT_EQ(dialog->startDateText()->text(), QStringLiteral("Start Date: Dec 26, 2026"));
    dialog->setStartDate(QDate(2026, 12, 17));
    ASSERT_TRUE(dialog->bowlingDayField()->choose(QStringLiteral("1")));
    // Monday the 14th would be nearer to Thursday the 17th, but the move goes forward only, to the
    // 21st.
    EXPECT_EQ(dialog->startDateText()->text(), QStringLiteral("Start Date: Dec 21, 2026"));
    typeInto(dialog->nameField()->lineEdit(), QStringLiteral("Monday Mixed"));
    typeInto(dialog->seasonField()->lineEdit(), QStringLiteral("Winter"));
    typeInto(dialog->totalWeeksField()->lineEdit(), QStringLiteral("4"));
    clickOn(dialog->saveButton());
    ASSERT_EVENTUALLY(!root.dialog());
    std::optional<League> monday;
    for (const League& league : root.store().leagues())
        if (league.name == QStringLiteral("Monday Mixed"))
            monday = league;
    ASSERT_TRUE(monday);
    EXPECT_EQ(monday->bowlingDay, 1);

    // Its season schedule reads Mondays, and tonight (a Thursday) is not
    // one of its nights.
    auto* detail = root.show(new LeagueDetailScreen(root.context(), monday->id));
    QStringList nights;
    for (AppChip* chip : detail->dateChips())
        nights << chip->text();
    // Four weeks give four nights, seven days apart from the start date, running on across the
    // turn of the year.
    EXPECT_EQ(nights, (QStringList{"Dec 21, 2026", "Dec 28, 2026", "Jan 4, 2027", "Jan 11, 2027"}));
    for (const League& tonight : tonightsLeagues(root.store(), thursday))
        EXPECT_NE(tonight.id, monday->id);
}

TEST(LeaguesScreen, StoredLeagueWithDayAndDateApartOpensAsStored)
{
    // The fixture's league: bowling day Thursday, first night a Tuesday.
    AdminRoot root(leagueClub(), {1280, 900}, todayClock());
    auto* screen = root.open<LeaguesScreen>(QStringLiteral("/leagues"));
    ASSERT_TRUE(screen);
    LeagueEditorDialog* dialog = leaguesOpenEditor(root, screen, kLeagueId);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->bowlingDayField()->value(), QStringLiteral("4"));
    EXPECT_EQ(dialog->startDateText()->text(), QStringLiteral("Start Date: Mar 3, 2026"));
    // Nothing was touched, so the save must write both values back unchanged; opening or saving
    // alone must not bring day and date together.
    clickOn(dialog->saveButton());
    ASSERT_EVENTUALLY(root.notices->contains(kLeaguesTexts.leagueUpdated()));
    const League stored = *root.store().leagueById(kLeagueId);
    EXPECT_EQ(stored.bowlingDay, 4);
    EXPECT_EQ(stored.startDate, QStringLiteral("2026-03-03T00:00:00.000"));

    // Choosing the day brings them together.
    dialog = leaguesOpenEditor(root, screen, kLeagueId);
    ASSERT_TRUE(dialog);
    // Day 4 is already the value, yet choosing it still moves the date. It counts from the stored
    // Tuesday 3 March, not from today, and so lands on Thursday the 5th.
    ASSERT_TRUE(dialog->bowlingDayField()->choose(QStringLiteral("4")));
    EXPECT_EQ(dialog->startDateText()->text(), QStringLiteral("Start Date: Mar 5, 2026"));
}

TEST(LeaguesScreen, RefusedSaveFocusesTheFirstFieldInErrorInView)
{
    // The small window makes the form taller than its visible part, which the scrolling checks
    // below depend on.
    AdminRoot root(leagueClub(), {1024, 600}, todayClock());
    auto* screen = root.open<LeaguesScreen>(QStringLiteral("/leagues"));
    ASSERT_TRUE(screen);
    LeagueEditorDialog* dialog = leaguesOpenEditor(root, screen);
    ASSERT_TRUE(dialog);
    typeInto(dialog->nameField()->lineEdit(), QStringLiteral("Monday Mixed"));
    // Filled from the bottom up, the season left empty far above.
    QScrollBar* bar = dialog->bodyArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the dialog must scroll at 1024 x 600";
    typeInto(dialog->gamesPerNightField()->lineEdit(), QStringLiteral("2"));
    bar->setValue(bar->maximum());
    AdminRoot::settle();
    QWidget* viewport = dialog->bodyArea()->viewport();
    // The field's rectangle is moved into viewport coordinates and must fit completely; a field
    // that is only partly visible counts as out of view.
    auto inView = [viewport](QWidget* field) {
        const QRect at(field->mapTo(viewport, QPoint(0, 0)), field->size());
        return viewport->rect().contains(at);
    };
    // Without this the later check could pass with no scrolling at all.
    ASSERT_FALSE(inView(dialog->seasonField()));
    clickOn(dialog->saveButton());
    EXPECT_EQ(root.dialog(), dialog);
    EXPECT_EQ(dialog->seasonField()->error(), QStringLiteral("Required"));
    // Asking the window for its focus widget works even when the window itself is not active, as
    // can happen in a test run.
    EXPECT_EQ(dialog->window()->focusWidget(), dialog->seasonField()->lineEdit());
    EXPECT_TRUE(inView(dialog->seasonField())) << "the field and its error line are in view";
    leagueShot(root, QStringLiteral("league_editor_required_1024x600.png"));

    // Both blank: the name, the first of them, even with the season focused.
    typeInto(dialog->nameField()->lineEdit(), QString());
    bar->setValue(bar->maximum());
    AdminRoot::settle();
    clickOn(dialog->saveButton());
    EXPECT_EQ(dialog->window()->focusWidget(), dialog->nameField()->lineEdit());
    EXPECT_TRUE(inView(dialog->nameField()));
    // Typing it clears the error; Save then goes on.
    typeInto(dialog->nameField()->lineEdit(), QStringLiteral("Monday Mixed"));
    typeInto(dialog->seasonField()->lineEdit(), QStringLiteral("2027"));
    clickOn(dialog->saveButton());
    ASSERT_EVENTUALLY(!root.dialog());
}

} // namespace
} // namespace velmora::testing
