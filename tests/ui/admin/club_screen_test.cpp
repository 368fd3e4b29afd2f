// The club page: the form's rules on their own, the first run from an empty
// store, and later edits with the PIN, the lockout, hours and leaving.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <functional>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "models/date_time.h"
#include "screens/admin/club_screen.h"
#include "screens/admin/club_view.h"
#include "state/app_store.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/date_time_pickers.h"
#include "widgets/form_field.h"
#include "widgets/pin_dialog.h"
#include "widgets/segmented_control.h"

#include "ui/admin/admin_fixture.h"

namespace velmora::testing {
namespace {

const AppLocalizations kClubScreenTexts;

// Only the device id is filled in, so the club has no name and the page opens as a first run that
// asks for an admin PIN.
AppSnapshot emptyClub()
{
    AppSnapshot snapshot = AppSnapshot::empty();
    snapshot.deviceAccess.deviceId = QStringLiteral("device-this");
    return snapshot;
}

// A club already set up, whose values the tests below count on: 12 lanes, lane pairs, PIN 2468,
// Friday with an opening time only, and Saturday from 12:00 to 23:30. Monday is not set here, and
// the tests expect it closed.
AppSnapshot namedClub()
{
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin);
    snapshot.club.id = QStringLiteral("club-riverside");
    snapshot.club.numberOfLanes = 12;
    snapshot.club.laneAssignmentMode = LaneAssignmentMode::lanePair;
    // insert_or_assign() replaces a day that clubSnapshot() may already hold, where a plain insert
    // would keep the old hours.
    snapshot.club.hoursOfOperation.insert_or_assign(QStringLiteral("Friday"),
                                                    DailyHours{QStringLiteral("17:00"), QString()});
    snapshot.club.hoursOfOperation.insert_or_assign(QStringLiteral("Saturday"),
                                                    DailyHours{QStringLiteral("12:00"), QStringLiteral("23:30")});
    snapshot.applicationSettings.adminPin = QStringLiteral("2468");
    return snapshot;
}

// Day indexes as the form and the page count them, from Monday at 0 to Sunday at 6.
constexpr int kMonday = 0;
constexpr int kFriday = 4;
constexpr int kSaturday = 5;

// Runs the form's checks without a page. The second argument of validateClubForm() says whether a
// PIN is asked for, as on a first run.
TEST(ClubFormRules, LaneCountsAndRequiredFields)
{
    struct Case {
        QString lanes;
        bool valid;
    };
    // Whole numbers from 2 to 24 pass, so 1 and 25 mark the two edges. Blanks around the number
    // and a leading zero are accepted, but "12.0" is not a whole number as typed and is refused.
    for (const Case& c : {Case{"1", false}, Case{"25", false}, Case{"", false}, Case{"x", false}, Case{"12.0", false},
                          Case{" 12 ", true}, Case{"2", true}, Case{"24", true}, Case{"012", true}}) {
        ClubForm form = ClubForm::fromClub(BowlingClub::empty());
        form.name = QStringLiteral("Club");
        form.laneCount = c.lanes;
        EXPECT_EQ(validateClubForm(form, false, {}, {}, kClubScreenTexts).laneCount.has_value(), !c.valid)
            << c.lanes.toStdString();
    }
    ClubForm form = ClubForm::fromClub(BowlingClub::empty());
    form.name = QStringLiteral("   ");
    // Blanks alone count as nothing typed, for the name as well as the PIN. All the errors come
    // back together, so the page can mark every wrong field at once.
    const ClubFormErrors first = validateClubForm(form, true, QStringLiteral(" "), QString(), kClubScreenTexts);
    EXPECT_EQ(first.name, kClubScreenTexts.table<ClubTexts>().clubNameRequired());
    EXPECT_EQ(first.pin, QStringLiteral("Admin PIN is required."));
    EXPECT_EQ(first.pinConfirmation, QStringLiteral("Please confirm the admin PIN."));
    EXPECT_EQ(
        validateClubForm(form, true, QStringLiteral("1234"), QStringLiteral("1243"), kClubScreenTexts).pinConfirmation,
        QStringLiteral("PINs must match."));
    // The PINs are compared after trimming, so " 1234 " confirms "1234", while the swapped digits
    // of "1243" above do not.
    EXPECT_FALSE(validateClubForm(form, true, QStringLiteral("1234"), QStringLiteral(" 1234 "), kClubScreenTexts)
                     .pinConfirmation);
    // Later edits ask for no PIN.
    EXPECT_FALSE(validateClubForm(form, false, {}, {}, kClubScreenTexts).pin);
}

// Follows one form from the stored club through edits and back to a club, to fix what counts as a
// change and how opening and closing a day fill in its times.
TEST(ClubFormRules, ChangesAndHours)
{
    const BowlingClub stored = [] {
        AppSnapshot s = namedClub();
        return s.club;
    }();
    ClubForm form = ClubForm::fromClub(stored);
    EXPECT_FALSE(form.differsFrom(stored));
    form.name = QStringLiteral("  Riverside Lanes ");
    form.laneCount = QStringLiteral(" 12 ");
    EXPECT_FALSE(form.differsFrom(stored)) << "blanks are not changes";
    EXPECT_FALSE(form.changesLanes(stored));
    // The trimmed text is compared, not the number: "012" still means 12 lanes but differs from
    // "12", so it counts as a lane change. On the page this is enough to ask for the PIN.
    form.laneCount = QStringLiteral("012");
    EXPECT_TRUE(form.changesLanes(stored));
    EXPECT_TRUE(form.differsFrom(stored));

    // Starts over from the stored club, so the edits above don't make the later checks pass.
    form = ClubForm::fromClub(stored);
    EXPECT_TRUE(form.isClosed(kFriday)) << "an opening time without a closing time is closed";
    // Opening a day fills in only the times it lacks: Friday keeps its 17:00 and gets 22:00 as
    // closing time.
    form.setClosed(kFriday, false);
    EXPECT_EQ(form.hours[kFriday], (DailyHours{QStringLiteral("17:00"), QStringLiteral("22:00")}));
    // Closing a day blanks both times, so Friday's stored 17:00 is gone from the form from here
    // on.
    form.setClosed(kFriday, true);
    EXPECT_EQ(form.hours[kFriday], DailyHours{});
    // With false the closing time is set. Monday was closed, so its missing opening time becomes
    // 18:00.
    form.setTime(kMonday, false, QStringLiteral("21:15"));
    EXPECT_EQ(form.hours[kMonday], (DailyHours{QStringLiteral("18:00"), QStringLiteral("21:15")}));
    EXPECT_TRUE(form.differsFrom(stored));

    // The id is carried over from the stored club, while the ports come from the settings:
    // tvDisplayPort under its own name and syncPort as the club's serverPort.
    const BowlingClub saved = form.toClub(stored, ApplicationSettings{.tvDisplayPort = 9191, .syncPort = 9898});
    EXPECT_EQ(saved.id, stored.id);
    EXPECT_EQ(saved.tvDisplayPort, 9191);
    EXPECT_EQ(saved.serverPort, 9898);
    EXPECT_EQ(saved.hoursOfOperation.at(QStringLiteral("Monday")).close, QStringLiteral("21:15"));
}

TEST(ClubFormRules, SavedSummary)
{
    BowlingClub club = namedClub().club;
    club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    const ClubSummaryView view = ClubSummaryView::from(club, ApplicationSettings{}, kClubScreenTexts);
    // The rows are read by position below, so the count is asserted first; a missing row then
    // stops the test before an index runs past the end.
    ASSERT_EQ(view.rows.size(), 8);
    EXPECT_EQ(view.rows[1], (ClubSummaryView::Row{QStringLiteral("Phone"), QStringLiteral("Not set")}));
    EXPECT_EQ(view.rows[4].value, QStringLiteral("12"));
    EXPECT_EQ(view.rows[5], (ClubSummaryView::Row{QStringLiteral("Display Port"), QStringLiteral("9090")}));
    // The last row is labelled "Device Mode", yet its value is the club's lane assignment mode,
    // set to single lane above.
    EXPECT_EQ(view.rows[7], (ClubSummaryView::Row{QStringLiteral("Device Mode"), QStringLiteral("Single lane")}));
}

// Walks the set-up in one go: leaving is refused, wrong fields block the save, and a right form
// saves the club and moves on to the dashboard. The order matters, since each step goes on from
// the fields the one before it left.
TEST(ClubScreen, FirstRunFromAnEmptyStore)
{
    AdminRoot root(emptyClub());
    ASSERT_TRUE(root.started);
    auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isFirstRun());
    ASSERT_TRUE(screen->pinField());
    // Passes both when the page has no navigation bar and when it has a hidden one.
    EXPECT_FALSE(screen->scaffold()->navigationBar() && screen->scaffold()->navigationBar()->isVisible());
    shoot(root, QStringLiteral("club_first_run.png"));

    // Back only explains.
    const int depth = root.navigator()->depth();
    screen->scaffold()->appBar()->backButton()->click();
    AdminRoot::settle();
    EXPECT_EQ(root.navigator()->depth(), depth);
    EXPECT_TRUE(root.notices->contains(kClubScreenTexts.table<ClubTexts>().completeClubSetupFirst()));

    // Nothing saves while a field is wrong.
    typeInto(screen->nameField()->lineEdit(), QStringLiteral("riverside lanes"));
    // The field capitalises each word as it is typed, so the lower-case text above already reads
    // as a name before any save.
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Riverside Lanes"));
    clickOn(screen->saveButton());
    EXPECT_EQ(screen->pinField()->error(), QStringLiteral("Admin PIN is required."));
    EXPECT_EQ(screen->pinConfirmationField()->error(), QStringLiteral("Please confirm the admin PIN."));
    typeInto(screen->pinField()->lineEdit(), QStringLiteral("2468"));
    // One digit off on purpose. The mismatch lasts through the lane loop, so its error must show
    // beside each lane error.
    typeInto(screen->pinConfirmationField()->lineEdit(), QStringLiteral("2469"));
    for (const QString& lanes : {QStringLiteral("1"), QStringLiteral("25"), QString(), QStringLiteral("x")}) {
        typeInto(screen->laneCountField()->lineEdit(), lanes);
        clickOn(screen->saveButton());
        EXPECT_EQ(screen->laneCountField()->error(), kClubScreenTexts.table<ClubTexts>().laneCountOutOfRange())
            << lanes.toStdString();
    }
    EXPECT_EQ(screen->pinConfirmationField()->error(), QStringLiteral("PINs must match."));
    shoot(root, QStringLiteral("club_first_run_errors.png"));
    // The name was valid all along, so an empty one in the store shows that no refused save wrote
    // part of the form.
    EXPECT_TRUE(root.store().club().name.isEmpty());

    typeInto(screen->pinConfirmationField()->lineEdit(), QStringLiteral("2468"));
    // The blanks must be trimmed on the way to the store, which then holds the number 12.
    typeInto(screen->laneCountField()->lineEdit(), QStringLiteral(" 12 "));
    clickOn(screen->saveButton());
    ASSERT_EVENTUALLY(root.store().club().name == QStringLiteral("Riverside Lanes"));
    EXPECT_EQ(root.store().club().numberOfLanes, 12);
    EXPECT_EQ(root.store().settings().adminPin, QStringLiteral("2468"));
    EXPECT_NE(root.store().club().id, QStringLiteral("club-1"));
    // The save is done before the page changes, so the dashboard is waited for on its own. A depth
    // of 1 then means that the set-up page is no longer underneath to go back to.
    ASSERT_EVENTUALLY(root.topContent() && root.topContent()->findChild<QWidget*>(QStringLiteral("dashboardScreen")));
    EXPECT_EQ(root.navigator()->depth(), 1);
    // The notice of a saved club belongs to later edits; a first run answers with the dashboard
    // instead.
    EXPECT_FALSE(root.notices->contains(kClubScreenTexts.table<ClubTexts>().bowlingClubSaved()));
}

TEST(ClubScreen, LaterEditsAndThePin)
{
    struct Case {
        const char* name;
        std::function<void(ClubScreen*)> edit;
        bool asksPin;
    };
    // Name, phone and hours save at once, while the lane count and the lane mode ask for the PIN.
    // "012" asks as well, because it differs from the stored "12" as text. Segment 0 is not the
    // stored lane pair mode, so clicking it is a real change.
    const QList<Case> cases{
        {"name", [](ClubScreen* s) { typeInto(s->nameField()->lineEdit(), QStringLiteral("Lakeside Lanes")); }, false},
        {"phone", [](ClubScreen* s) { typeInto(s->phoneField()->lineEdit(), QStringLiteral("5551234567")); }, false},
        {"hours", [](ClubScreen* s) { clickOn(s->closedSwitch(kMonday)); }, false},
        {"leading zero", [](ClubScreen* s) { typeInto(s->laneCountField()->lineEdit(), QStringLiteral("012")); }, true},
        {"mode", [](ClubScreen* s) { clickOn(s->modeControl()->segment(0)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdminRoot root(namedClub());
        auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
        ASSERT_TRUE(screen);
        EXPECT_FALSE(screen->isFirstRun());
        EXPECT_FALSE(screen->pinField());
        // A copy, not a reference: it has to keep the old values when the save changes the store.
        const BowlingClub before = root.store().club();
        c.edit(screen);
        clickOn(screen->saveButton());
        if (!c.asksPin) {
            ASSERT_EVENTUALLY(root.notices->contains(kClubScreenTexts.table<ClubTexts>().bowlingClubSaved()));
            EXPECT_NE(root.store().club(), before);
            EXPECT_FALSE(root.dialog());
            continue;
        }
        // The object name is checked first because the cast below does not check the type.
        ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("clubPinDialog"));
        auto* pin = static_cast<PinDialog*>(root.dialog());
        typeInto(pin->pinField(), QStringLiteral("2468"));
        // Return in the field submits the PIN; the lockout test covers the button instead.
        QTest::keyClick(pin->pinField(), Qt::Key_Return);
        ASSERT_EVENTUALLY(root.notices->contains(kClubScreenTexts.table<ClubTexts>().bowlingClubSaved()));
        EXPECT_FALSE(root.dialog());
    }
}

TEST(ClubScreen, PhoneIsShapedAndSummaryFollowsTheStore)
{
    AdminRoot root(namedClub());
    auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
    ASSERT_TRUE(screen);
    typeInto(screen->phoneField()->lineEdit(), QStringLiteral("5551234567"));
    EXPECT_EQ(screen->phoneField()->text(), QStringLiteral("(555) 123-4567"));
    // The summary shows the stored club and not the form: the phone is already shaped in its
    // field, but the row reads "Not set" until the save has reached the store.
    EXPECT_EQ(screen->summaryRows().at(1)->valueText()->text(), QStringLiteral("Not set"));
    clickOn(screen->saveButton());
    ASSERT_EVENTUALLY(screen->summaryRows().at(1)->valueText()->text() == QStringLiteral("(555) 123-4567"));
    shoot(root, QStringLiteral("club_saved.png"));
}

// Cancelling the PIN has to leave two different states behind: the store keeps lane pairs while
// the form keeps the new choice. Because they differ, the back button must then ask before it
// drops the edit.
TEST(ClubScreen, ModeChangeCancelledKeepsTheFormAndAsksBeforeLeaving)
{
    AdminRoot root(namedClub());
    auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
    ASSERT_TRUE(screen);
    const int depth = root.navigator()->depth();
    clickOn(screen->modeControl()->segment(0));
    clickOn(screen->saveButton());
    ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("clubPinDialog"));
    shoot(root, QStringLiteral("club_pin_dialog.png"));
    clickOn(findIn<QAbstractButton>(root.dialog(), QStringLiteral("cancelButton")));
    ASSERT_EVENTUALLY(!root.dialog());
    EXPECT_EQ(root.store().club().laneAssignmentMode, LaneAssignmentMode::lanePair);
    EXPECT_EQ(screen->modeControl()->selected(), 0);
    EXPECT_FALSE(root.notices->contains(kClubScreenTexts.table<ClubTexts>().bowlingClubSaved()));

    // Asked twice, once for each answer: "Keep Editing" leaves the page where it is, and "Discard"
    // takes exactly one page off the navigator.
    screen->scaffold()->appBar()->backButton()->click();
    ASSERT_EVENTUALLY(root.dialog());
    EXPECT_TRUE(showsText(root.dialog(), QStringLiteral("Discard changes?")));
    EXPECT_TRUE(showsText(root.dialog(), QStringLiteral("Your changes to the club have not been saved.")));
    shoot(root, QStringLiteral("club_discard_dialog.png"));
    clickOn(buttonWithText(root.dialog(), QStringLiteral("Keep Editing")));
    ASSERT_EVENTUALLY(!root.dialog());
    EXPECT_EQ(root.navigator()->depth(), depth);

    screen->scaffold()->appBar()->backButton()->click();
    ASSERT_EVENTUALLY(root.dialog());
    clickOn(buttonWithText(root.dialog(), QStringLiteral("Discard")));
    ASSERT_EVENTUALLY(root.navigator()->depth() == depth - 1);
}

TEST(ClubScreen, FiveWrongPinsLockForAMinute)
{
    // The store's clock reads this variable by reference, so changing it moves the time the
    // lockout sees. It is declared before root and so outlives the window that reads it.
    DateTime clock = DateTime::local(2026, 12, 15, 19, 0);
    AdminRoot root(namedClub(), {1280, 900}, WallClock([&clock] { return clock; }));
    auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
    ASSERT_TRUE(screen);
    typeInto(screen->laneCountField()->lineEdit(), QStringLiteral("10"));
    clickOn(screen->saveButton());
    ASSERT_EVENTUALLY(root.dialog() && root.dialog()->objectName() == QStringLiteral("clubPinDialog"));
    auto* pin = static_cast<PinDialog*>(root.dialog());
    auto* confirm = findIn<QAbstractButton>(pin, QStringLiteral("unlockButton"));
    // The first four tries report a plain mismatch; the fifth reaches the limit and already shows
    // the lockout message.
    for (int i = 1; i <= 5; ++i) {
        typeInto(pin->pinField(), QStringLiteral("0000"));
        clickOn(confirm);
        EXPECT_EQ(pin->errorLabel()->text(),
                  i < 5 ? QStringLiteral("PIN did not match.")
                        : QStringLiteral("Too many wrong PINs. Wait a minute, then try again."))
            << i;
    }
    typeInto(pin->pinField(), QStringLiteral("2468"));
    EXPECT_FALSE(pin->isErrorShown()) << "typing takes the error away";
    // Even the right PIN is refused during the lockout, and the lane count stays at 12.
    clickOn(confirm);
    EXPECT_EQ(pin->errorLabel()->text(), QStringLiteral("Too many wrong PINs. Wait a minute, then try again."));
    EXPECT_EQ(root.store().club().numberOfLanes, 12);
    shoot(root, QStringLiteral("club_pin_lockout.png"));

    // From 19:00:00 to 19:01:01, just past the minute. The right PIN is still in the field, so
    // pressing the button again is enough.
    clock = clock.addSeconds(61);
    clickOn(confirm);
    ASSERT_EVENTUALLY(root.store().club().numberOfLanes == 10);
}

TEST(ClubScreen, ClosedSwitchAndLeavingWithoutChanges)
{
    AdminRoot root(namedClub());
    auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
    ASSERT_TRUE(screen);
    // The switch says "closed", so checked means no hours, and the time buttons are hidden with
    // it.
    EXPECT_FALSE(screen->openButton(kMonday)->isVisible());
    EXPECT_TRUE(screen->closedSwitch(kMonday)->isChecked());
    clickOn(screen->closedSwitch(kMonday));
    // Monday had no hours, so it opens with the defaults 18:00 and 22:00, shown on a twelve-hour
    // clock.
    EXPECT_EQ(screen->openButton(kMonday)->text(), QStringLiteral("Open 6:00 PM"));
    EXPECT_EQ(screen->closeButton(kMonday)->text(), QStringLiteral("Close 10:00 PM"));
    EXPECT_TRUE(screen->openButton(kMonday)->isVisible());
    EXPECT_EQ(screen->openButton(kSaturday)->text(), QStringLiteral("Open 12:00 PM"));
    // The stored opening time stays when Friday opens.
    EXPECT_TRUE(screen->closedSwitch(kFriday)->isChecked());
    clickOn(screen->closedSwitch(kFriday));
    EXPECT_EQ(screen->openButton(kFriday)->text(), QStringLiteral("Open 5:00 PM"));
    EXPECT_EQ(screen->closeButton(kFriday)->text(), QStringLiteral("Close 10:00 PM"));
    shoot(root, QStringLiteral("club_hours.png"));
    clickOn(screen->closedSwitch(kMonday));
    EXPECT_FALSE(screen->openButton(kMonday)->isVisible());
    clickOn(screen->closedSwitch(kFriday));

    // Friday is back to blank times: stored "17:00"/"" differs; reload the page.
    root.navigator()->pop();
    AdminRoot::settle();
    screen = root.open<ClubScreen>(QStringLiteral("/club"));
    // Read after the page is opened again, so that depth - 1 below means this page has gone.
    const int depth = root.navigator()->depth();
    // Trailing blanks in the name and a website of blanks alone equal what is stored, so the form
    // counts as unchanged and the back button leaves without a question.
    typeInto(screen->nameField()->lineEdit(), QStringLiteral("Riverside Lanes   "));
    typeInto(screen->websiteField()->lineEdit(), QStringLiteral("  "));
    EXPECT_FALSE(screen->hasUnsavedChanges());
    screen->scaffold()->appBar()->backButton()->click();
    ASSERT_EVENTUALLY(root.navigator()->depth() == depth - 1);
    EXPECT_FALSE(root.dialog());
}

// Each day's switch is its "Closed" switch: on beside a closed day, off
// beside open hours, whatever was switched; a save stores what the switches
// show.
TEST(ClubScreen, EachDaySwitchAgreesWithItsWordAndSavesWhatIsShown)
{
    // The second size is a smaller window, where the same agreement has to hold. Each size starts
    // from a fresh club, because the run saves its changes.
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        AdminRoot root(namedClub(), size);
        auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
        ASSERT_TRUE(screen);
        // Captures screen by reference, so after the page is opened again below, the same check
        // reads the new page and not the old one.
        const auto agrees = [&](int day) {
            SCOPED_TRACE(day);
            EXPECT_EQ(screen->closedLabel(day)->text(), QStringLiteral("Closed"));
            // isVisibleTo() asks whether the button would show once its card does, so the answer
            // does not hang on the card itself being shown.
            const bool shownOpen = screen->openButton(day)->isVisibleTo(screen->dayCard(day));
            EXPECT_EQ(screen->closedSwitch(day)->isChecked(), !shownOpen);
            EXPECT_EQ(screen->closeButton(day)->isVisibleTo(screen->dayCard(day)), shownOpen);
            // The form must agree with the switch too, since the save is made from the form and
            // not from what is drawn.
            EXPECT_EQ(screen->form().isClosed(day), !shownOpen);
        };
        for (int day = 0; day < 7; ++day)
            agrees(day);
        EXPECT_FALSE(screen->closedSwitch(kSaturday)->isChecked());

        // One day is switched each way, so a switch wired the wrong way round can't pass by
        // chance. Monday had no hours and takes the defaults; Saturday loses its 12:00 to 23:30.
        clickOn(screen->closedSwitch(kMonday));   // opens: 6:00 PM to 10:00 PM
        clickOn(screen->closedSwitch(kSaturday)); // closes
        for (int day = 0; day < 7; ++day)
            agrees(day);
        EXPECT_TRUE(screen->closedSwitch(kSaturday)->isChecked());
        EXPECT_FALSE(screen->closedSwitch(kMonday)->isChecked());
        // Climbs from Monday's card to the nearest scroll area and scrolls the card into view for
        // the picture. Without a scroll area the loop just ends at the top window.
        for (QWidget* up = screen->dayCard(kMonday); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(screen->dayCard(kMonday));
                break;
            }
        // The size is part of the name, such as club_hours_1280x720.png, so the second round does
        // not overwrite the first picture.
        shoot(root, QStringLiteral("club_hours_%1x%2.png").arg(size.width()).arg(size.height()));

        clickOn(screen->saveButton());
        ASSERT_EVENTUALLY(root.notices->contains(kClubScreenTexts.table<ClubTexts>().bowlingClubSaved()));
        // Read only after the saved notice; before it the store could still hold the old hours.
        const auto& stored = root.store().club().hoursOfOperation;
        EXPECT_EQ(stored.at(QStringLiteral("Monday")), (DailyHours{QStringLiteral("18:00"), QStringLiteral("22:00")}));
        // A closed day is stored with both times blank, so Saturday's earlier hours are not kept.
        EXPECT_EQ(stored.at(QStringLiteral("Saturday")), DailyHours{});

        // The page opened again shows what was stored.
        root.navigator()->pop();
        AdminRoot::settle();
        // screen has to be set again, since the old pointer belongs to the page that was popped.
        screen = root.open<ClubScreen>(QStringLiteral("/club"));
        ASSERT_TRUE(screen);
        for (int day = 0; day < 7; ++day)
            agrees(day);
        EXPECT_FALSE(screen->closedSwitch(kMonday)->isChecked());
        EXPECT_TRUE(screen->closedSwitch(kSaturday)->isChecked());
    }
}

TEST(ClubScreen, PickedTimesAreStoredAsTwentyFourHourText)
{
    AdminRoot root(namedClub());
    auto* screen = root.open<ClubScreen>(QStringLiteral("/club"));
    ASSERT_TRUE(screen);
    clickOn(screen->openButton(kSaturday));
    ASSERT_EVENTUALLY(root.dialog());
    auto* picker = qobject_cast<TimePickerPanel*>(root.dialog());
    ASSERT_TRUE(picker);
    // The picker opens on the time the button stands for, Saturday's stored 12:00, which reads as
    // 12:00 PM.
    EXPECT_EQ(picker->time(), QTime(12, 0));
    shoot(root, QStringLiteral("club_time_picker.png"));
    EXPECT_EQ(picker->shownTime(), QStringLiteral("12:00 PM"));
    // Typed as the time reads.
    for (const auto& [field, text] :
         {std::pair{picker->hourField(), QStringLiteral("9")}, std::pair{picker->minuteField(), QStringLiteral("05")},
          std::pair{picker->meridiemField(), QStringLiteral("AM")}}) {
        field->setFocus();
        // Selecting first makes the typed text replace the old value; otherwise the 9 could end up
        // beside the 12.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    EXPECT_EQ(picker->shownTime(), QStringLiteral("9:05 AM"));
    clickOn(buttonWithText(picker, QStringLiteral("OK")));
    ASSERT_EVENTUALLY(!root.dialog());
    // The form keeps the time with two digits for the hour, so 9:05 AM becomes "09:05", while the
    // button goes on showing it as "9:05 AM".
    EXPECT_EQ(screen->form().hours[kSaturday].open, QStringLiteral("09:05"));
    EXPECT_EQ(screen->openButton(kSaturday)->text(), QStringLiteral("Open 9:05 AM"));
}

} // namespace
} // namespace velmora::testing
