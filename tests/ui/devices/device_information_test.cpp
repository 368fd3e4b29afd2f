// This device's information page: its rows on an admin device and on a
// scorer tablet, locked or unlocked, and the edit flow with the lane overlap
// and role questions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "l10n/app_localizations.h"
#include "screens/devices/device_access_dialog.h"
#include "screens/devices/device_form_parts.h"
#include "screens/devices/device_information_screen.h"
#include "screens/devices/scorekeeper_home_screen.h"
#include "screens/shell/diagnostics_view.h"
#include "widgets/app_buttons.h"
#include "widgets/form_field.h"
#include "widgets/settings_rows.h"

#include "ui/devices/device_pages_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A scorer tablet on pair 2, which is lanes 3 and 4. Name and pair are written both to the
// device's own access settings and to its record in the club's device list, so that the two agree
// whichever one a page reads. Passing std::nullopt gives a tablet that knows no admin address.
AppSnapshot deviceInformationTabletClub(std::optional<QString> hostAddress)
{
    AppSnapshot club = deviceClub(DeviceMode::scorekeeper);
    club.deviceAccess.scorekeeperName = QStringLiteral("Lanes 3-4");
    club.deviceAccess.assignedLanePairs = {2};
    club.deviceAccess.assignedLanes = {3, 4};
    club.deviceAccess.lanHostAddress = std::move(hostAddress);
    club.devices.at(kThisDevice).name = QStringLiteral("Lanes 3-4");
    club.devices.at(kThisDevice).assignedLanePairs = {2};
    return club;
}

// Null when no dialog is open and also when another kind is, such as the role question that
// follows a save.
DeviceAccessDialog* accessDialog(const DevicePagesRoot& root)
{
    return qobject_cast<DeviceAccessDialog*>(root.dialog());
}

// Null when no dialog is open or it has no button of that name.
AppButton* deviceInformationDialogButton(const DevicePagesRoot& root, const char* name)
{
    return root.dialog() ? root.dialog()->findChild<AppButton*>(QString::fromLatin1(name)) : nullptr;
}

// Empty while no dialog is open, so it can be compared again and again while waiting for the next
// dialog's title.
QString dialogTitle(const DevicePagesRoot& root)
{
    auto* title = root.dialog() ? root.dialog()->findChild<QLabel*>(QStringLiteral("dialogTitle")) : nullptr;
    return title ? title->text() : QString();
}

// Goes through the guarded settings route, so a tablet has to be unlocked before this can reach
// the page. Callers assert the result before using it.
DeviceInformationScreen* openPage(DevicePagesRoot& root)
{
    return root.open<DeviceInformationScreen>(AppRoutes::deviceSettings);
}

} // namespace

TEST(DeviceInformation, RowsOfAnAdminDeviceAndOfATablet)
{
    AppSnapshot admin = deviceClub();
    admin.deviceAccess.adminScoresMatches = true;
    // The one tablet in the club; it is what the network row counts as "0 of 1 tablets online".
    admin.devices.insert({QStringLiteral("t1"), tabletRecord(QStringLiteral("t1"), QStringLiteral("Lanes 1-2"), 1)});
    DevicePagesRoot root(admin);
    ASSERT_TRUE(root.started);
    DeviceInformationScreen* page = openPage(root);
    ASSERT_TRUE(page);
    // Comparing the whole list also fixes the order and number of rows: an admin device has no row
    // for an admin address.
    EXPECT_EQ(
        page->shownRows(),
        (QList<DeviceRowView>{{QStringLiteral("Role"), QStringLiteral("Admin Device")},
                              {QStringLiteral("Device Name"), QStringLiteral("Front Desk")},
                              {QStringLiteral("Assigned Scope"), QStringLiteral("No lane. Scores matches here")},
                              {QStringLiteral("Club Network"), QStringLiteral("Hosting · 0 of 1 tablets online")}}));
    EXPECT_EQ(page->card()->subtitleLabel()->text(),
              QStringLiteral("Whether this device runs the club or scores one lane."));
    EXPECT_TRUE(page->editButton()->isEnabled());
    // isVisibleTo asks whether the note would show if the page did, so the answer does not depend
    // on the windows around it.
    EXPECT_FALSE(page->lockedNote()->isVisibleTo(page));

    // Diagnostics start collapsed and open on demand.
    EXPECT_EQ(page->diagnostics(), nullptr);
    // The diagnostics view does not exist until the first click, which is why the pointer is null
    // above and has to be checked again here.
    click(page->diagnosticsToggle());
    ASSERT_TRUE(page->diagnostics());
    EXPECT_TRUE(page->diagnostics()->isVisibleTo(page));
    shootDevices(root, "device_information_admin.png");

    // A tablet that is locked: the locked texts, no Edit, "Not Available".
    DevicePagesRoot tablet(deviceInformationTabletClub(std::nullopt));
    ASSERT_TRUE(tablet.started);
    // On a locked tablet the settings route opens the locked page, so the rows are built straight
    // from the store without a screen.
    const DeviceInformationView view = buildDeviceInformationView(tablet.store(), AppL10n::l10n());
    EXPECT_FALSE(view.canManage);
    EXPECT_TRUE(view.showLockedNote);
    EXPECT_EQ(view.subtitle, QStringLiteral("Enter the admin PIN on this tablet to change its settings."));
    EXPECT_EQ(view.rows[2].value, QStringLiteral("Pair 2 (3-4)"));
    EXPECT_EQ(view.rows[3].value, QStringLiteral("Not connected to the admin device"));
    // With no stored address the fifth row is still there and says so; it does not drop out of the
    // list.
    EXPECT_EQ(view.rows[4],
              (DeviceRowView{QStringLiteral("Admin Device IP Address"), QStringLiteral("Not Available")}));
}

TEST(DeviceInformation, ATabletLockedAgainWhileShownTurnsToTheLockedTexts)
{
    DevicePagesRoot root(deviceInformationTabletClub(QStringLiteral("10.0.0.9")));
    ASSERT_TRUE(root.started);
    ASSERT_TRUE(root.store().unlockAdmin(root.store().settings().adminPin));
    // Built outside the navigator, so that locking acts on this page itself and no route guard can
    // replace it. The unlock above has to come first, or the page would start with the locked
    // texts and show no change.
    DeviceInformationScreen page(root.app->context());
    page.resize(900, 700);
    page.show();
    EXPECT_TRUE(page.editButton()->isEnabled());
    // The address is the last row on a tablet.
    EXPECT_EQ(page.shownRows().last().value, QStringLiteral("10.0.0.9"));
    root.store().lockToKiosk();
    // The page learns of the lock from the store, not from a call by the test, so the change is
    // waited for. The checks after it rely on that wait.
    ASSERT_EVENTUALLY(!page.editButton()->isEnabled());
    EXPECT_TRUE(page.lockedNote()->isVisible());
    EXPECT_EQ(page.lockedNote()->text(), QStringLiteral("This is a scorer tablet. Enter the admin PIN (lock button at "
                                                        "the top) to change its settings."));
    EXPECT_EQ(page.card()->subtitleLabel()->text(),
              QStringLiteral("Enter the admin PIN on this tablet to change its settings."));
    // save returns false when the picture cannot be written, which fails the test.
    EXPECT_TRUE(page.grab().save(deviceShot(QStringLiteral("device_information_locked_tablet.png"))));
}

TEST(DeviceInformation, AnAdminDeviceBecomesAScorerTabletAfterTheQuestion)
{
    DevicePagesRoot root(deviceClub());
    ASSERT_TRUE(root.started);
    DeviceInformationScreen* page = openPage(root);
    ASSERT_TRUE(page);

    // The dialog of an admin device: the scoring switch, no address, no lanes.
    click(page->editButton());
    ASSERT_EVENTUALLY(accessDialog(root));
    DeviceAccessDialog* dialog = accessDialog(root);
    EXPECT_TRUE(dialog->scoreMatchesSwitch()->isVisible());
    EXPECT_FALSE(dialog->hostAddressField()->isVisible());
    EXPECT_FALSE(dialog->laneChips()->isVisible());
    // The switch's subtitle describes what starting a match does in its present position, so it
    // has to change with the click below.
    EXPECT_EQ(dialog->scoreMatchesSwitch()->subtitleLabel()->text(),
              QStringLiteral("Not assigned to a lane. Starting a match leaves it for that lane's scorer tablet."));
    click(dialog->scoreMatchesSwitch());
    EXPECT_EQ(dialog->scoreMatchesSwitch()->subtitleLabel()->text(),
              QStringLiteral("Starting a match opens scoring here."));
    shootDevices(root, "device_settings_dialog_admin.png");

    // Switching to scorer tablet shows the address and the lane pairs.
    dialog->roleField()->setCurrentIndex(1);
    EXPECT_FALSE(dialog->scoreMatchesSwitch()->isVisible());
    EXPECT_TRUE(dialog->hostAddressField()->isVisible());
    EXPECT_EQ(dialog->laneChips()->heading()->text(), QStringLiteral("Assigned Lane Pairs"));
    EXPECT_EQ(dialog->laneChips()->chips().size(), 6);
    click(dialog->laneChips()->chipFor(2));
    shootDevices(root, "device_settings_dialog_tablet.png");
    // Saving with a changed role does not apply it yet; a question comes next. From here on the
    // held dialog pointer is not used again.
    click(dialog->saveButton());

    // "Cancel" on the role question changes nothing.
    ASSERT_EVENTUALLY_EQ(dialogTitle(root), QStringLiteral("Make this a scorer tablet?"));
    click(deviceInformationDialogButton(root, "cancelButton"));
    ASSERT_EVENTUALLY(!root.dialog());
    // The store, not the page, decides: the role picked in the dialog must not have reached it.
    EXPECT_EQ(root.store().deviceAccess().mode, DeviceMode::admin);

    // The editor is opened afresh after the cancel, so role and pair are chosen a second time.
    click(page->editButton());
    ASSERT_EVENTUALLY(accessDialog(root));
    accessDialog(root)->roleField()->setCurrentIndex(1);
    click(accessDialog(root)->laneChips()->chipFor(2));
    click(accessDialog(root)->saveButton());
    ASSERT_EVENTUALLY_EQ(dialogTitle(root), QStringLiteral("Make this a scorer tablet?"));
    EXPECT_EQ(deviceInformationDialogButton(root, "confirmButton")->text(), QStringLiteral("Make Scorer Tablet"));
    click(deviceInformationDialogButton(root, "confirmButton"));
    // The notice marks the end of the save, so the store is read only after it has appeared.
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Device settings updated.")));
    EXPECT_EQ(root.store().deviceAccess().mode, DeviceMode::scorekeeper);
    EXPECT_EQ(root.store().deviceAccess().assignedLanePairs, QList<int>{2});
    ASSERT_EVENTUALLY(root.topContent() && root.topContent()->objectName() == QLatin1String("scorekeeperHomeScreen"));
    // The settings page was opened with the admin role, so it must not stay on the stack under the
    // tablet's home.
    EXPECT_EQ(root.app->navigator()->depth(), 1) << "nothing to go back to";
}

TEST(DeviceInformation, ANameChangeOfTheAdminStaysAndAnEmptiedAddressIsCleared)
{
    DevicePagesRoot root(deviceClub());
    ASSERT_TRUE(root.started);
    DeviceInformationScreen* page = openPage(root);
    ASSERT_TRUE(page);
    click(page->editButton());
    ASSERT_EVENTUALLY(accessDialog(root));
    // The spaces around the name are there to be trimmed: "  Office PC " has to be stored as
    // "Office PC".
    accessDialog(root)->nameField()->lineEdit()->setText(QStringLiteral("  Office PC "));
    click(accessDialog(root)->saveButton());
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Device settings updated.")));
    EXPECT_EQ(root.store().deviceAccess().scorekeeperName, QStringLiteral("Office PC"));
    // The same pointer means that the page was neither closed nor rebuilt by the save.
    EXPECT_EQ(currentPage<DeviceInformationScreen>(root), page) << "an admin device stays on the page";

    // An unlocked tablet empties the admin address: it is cleared, and the
    // tablet goes home.
    DevicePagesRoot tablet(deviceInformationTabletClub(QStringLiteral("10.0.0.9")));
    ASSERT_TRUE(tablet.started);
    // Needed before openPage: a locked tablet would get the locked page and the cast would yield
    // null.
    ASSERT_TRUE(tablet.store().unlockAdmin(tablet.store().settings().adminPin));
    DeviceInformationScreen* tabletPage = openPage(tablet);
    ASSERT_TRUE(tabletPage);
    click(tabletPage->editButton());
    ASSERT_EVENTUALLY(accessDialog(tablet));
    EXPECT_EQ(accessDialog(tablet)->hostAddressField()->text(), QStringLiteral("10.0.0.9"));
    // The chips show pairs here, so 2 is the pair holding lanes 3 and 4, not lane 2.
    EXPECT_EQ(accessDialog(tablet)->laneChips()->chosen(), 2);
    accessDialog(tablet)->hostAddressField()->lineEdit()->clear();
    click(accessDialog(tablet)->saveButton());
    ASSERT_EVENTUALLY(tablet.notices.contains(QStringLiteral("Device settings updated.")));
    // An emptied field has to become "no address", not an address that is an empty string.
    EXPECT_EQ(tablet.store().deviceAccess().lanHostAddress, std::nullopt);
    EXPECT_FALSE(tablet.store().isKioskUnlocked()) << "a save locks the tablet again";
    ASSERT_EVENTUALLY(tablet.topContent()
                      && tablet.topContent()->objectName() == QLatin1String("scorekeeperHomeScreen"));
}

// The admin with the stored default name reads "Admin Device" on every
// screen, its own edit dialog too; saving it unchanged keeps that name.
TEST(DeviceInformation, TheAdminsDialogShowsTheNameTheScreensShow)
{
    // Stored under the default name in both the access settings and the device record, so neither
    // can supply another name to show.
    AppSnapshot admin = deviceClub();
    admin.deviceAccess.scorekeeperName = QStringLiteral("Scorer Tablet");
    admin.devices.at(kThisDevice).name = QStringLiteral("Scorer Tablet");
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        // Each size gets a fresh root from the same snapshot. The first round ends by saving
        // "Office PC", which must not carry over into the second.
        DevicePagesRoot root(admin);
        ASSERT_TRUE(root.started);
        root.window->resize(size);
        DeviceInformationScreen* page = openPage(root);
        ASSERT_TRUE(page);
        // Makes sure a second row exists before it is read by index.
        ASSERT_EVENTUALLY(page->shownRows().size() > 1);
        EXPECT_EQ(page->shownRows()[1], (DeviceRowView{QStringLiteral("Device Name"), QStringLiteral("Admin Device")}));

        click(page->editButton());
        ASSERT_EVENTUALLY(accessDialog(root));
        EXPECT_EQ(accessDialog(root)->nameField()->text(), QStringLiteral("Admin Device"));
        shootDevices(root, size.width() == 1280 ? "device_settings_dialog_admin_name_1280x720.png"
                                                : "device_settings_dialog_admin_name_1024x600.png");
        // Saved without touching the field. The name shown differs from the one stored, so a save
        // that simply copied the field would overwrite the default.
        click(accessDialog(root)->saveButton());
        ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Device settings updated.")));
        EXPECT_EQ(page->shownRows()[1], (DeviceRowView{QStringLiteral("Device Name"), QStringLiteral("Admin Device")}));
        // The stored default stays: as a scorer tablet it is named as before.
        EXPECT_EQ(root.store().deviceAccess().scorekeeperName, QStringLiteral("Scorer Tablet"));

        // A name typed over it is the name.
        click(page->editButton());
        ASSERT_EVENTUALLY(accessDialog(root));
        accessDialog(root)->nameField()->lineEdit()->setText(QStringLiteral("Office PC"));
        click(accessDialog(root)->saveButton());
        // Waits on the stored name because the notice of the first save in this round has already
        // been seen and would prove nothing about the second.
        ASSERT_EVENTUALLY(root.store().deviceAccess().scorekeeperName == QStringLiteral("Office PC"));
    }
}

TEST(DeviceInformation, LaneChipsFollowTheClubsAssignmentMode)
{
    // Holds both a pair and a single lane, and lane 4 lies in pair 2. Each dialog below has to
    // pick the one that fits its assignment mode.
    DeviceAccessConfig access;
    access.mode = DeviceMode::scorekeeper;
    access.assignedLanePairs = {2};
    access.assignedLanes = {4};
    DeviceAccessDialog single(AppL10n::l10n(), {access, LaneAssignmentMode::singleLane, 6});
    // The last number is the club's lane count: 6 lanes give 6 chips in this mode, but 3 in pair
    // mode further down.
    EXPECT_EQ(single.laneChips()->chips().size(), 6);
    EXPECT_EQ(single.laneChips()->heading()->text(), QStringLiteral("Assigned Lanes"));
    EXPECT_EQ(single.laneChips()->chosen(), 4);
    // Clicks the chip through its own click(), since this dialog is never shown.
    single.laneChips()->chipFor(6)->click();
    EXPECT_EQ(single.answer().assignedLanes, QList<int>{6});
    // Choosing a lane leaves the stored pair alone, so it is still there if the club goes back to
    // assigning pairs.
    EXPECT_EQ(single.answer().assignedLanePairs, QList<int>{2});

    DeviceAccessDialog pairs(AppL10n::l10n(), {access, LaneAssignmentMode::lanePair, 6});
    EXPECT_EQ(pairs.laneChips()->chips().size(), 3);
    // Saving as an admin device clears the admin address and keeps the rest.
    access.lanHostAddress = QStringLiteral("10.0.0.9");
    access.adminPin = QStringLiteral("4321");
    DeviceAccessDialog toAdmin(AppL10n::l10n(), {access, LaneAssignmentMode::lanePair, 6});
    // Index 0 is the admin device. The address is dropped because of this role, while the PIN
    // passes through the dialog untouched.
    toAdmin.roleField()->setCurrentIndex(0);
    const DeviceAccessConfig answer = toAdmin.answer();
    EXPECT_EQ(answer.mode, DeviceMode::admin);
    EXPECT_EQ(answer.lanHostAddress, std::nullopt);
    EXPECT_EQ(answer.adminPin, QStringLiteral("4321"));
}
