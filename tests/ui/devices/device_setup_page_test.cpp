// The device setup page over a real store in test mode: registering and
// editing devices through the editor and the lane overlap question, the
// session host, removal, refresh, the preview with its TV address, and the
// page at both widths.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>

#include "data/lan_test_support.h"
#include "screens/admin/dashboard_screen.h"
#include "screens/devices/device_form_parts.h"
#include "screens/devices/device_monitor_parts.h"
#include "screens/devices/managed_device_dialog.h"
#include "screens/scoring/lane_display_screen.h"
#include "screens/settings/advanced_settings_screen.h"
#include "screens/shell/network_problems.h"
#include "state/store_test_support.h"
#include "widgets/app_buttons.h"
#include "widgets/form_field.h"
#include "widgets/panels.h"
#include "widgets/score_sheet/lane_display_board.h"
#include "widgets/score_sheet/score_sheet_grid.h"

#include "ui/devices/device_pages_fixture.h"
#include "ui/lan_host_store.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Start time of the clocks in these tests, 7:40 PM; the refresh test expects this very time in its
// tag, so changing it changes that text.
const DateTime kDeviceSetupPageNow = DateTime::local(2026, 3, 5, 19, 40);

// Gives null when no dialog is open and also when the top one is of another type, so a wait can
// poll it until the editor appears.
ManagedDeviceDialog* editor(const DevicePagesRoot& root)
{
    return qobject_cast<ManagedDeviceDialog*>(root.dialog());
}

// Gives null without a dialog or without a button of that object name, which lets a wait poll for
// the question that replaces the editor on top.
AppButton* dialogButton(const DevicePagesRoot& root, const char* name)
{
    return root.dialog() ? root.dialog()->findChild<AppButton*>(QString::fromLatin1(name)) : nullptr;
}

// Opens the editor from "Add Device", names the device and picks its pair.
void addThroughEditor(DevicePagesRoot& root, DeviceMonitorScreen* page, const QString& name, int pair)
{
    // Returns right after the press on save, without waiting for a result: depending on the pair,
    // either the "Device added" notice or the overlap question follows, and the caller waits for
    // the one it expects.
    click(page->addDeviceButton());
    ASSERT_EVENTUALLY(editor(root));
    editor(root)->nameField()->lineEdit()->setText(name);
    click(editor(root)->laneChips()->chipFor(pair));
    click(editor(root)->saveButton());
}

// Returns a copy of the first device with that name, or nothing. The copy stays usable after the
// store changes or drops the record.
std::optional<ClubDevice> deviceNamed(const AppStore& store, const QString& name)
{
    for (const ClubDevice& device : store.devices())
        if (device.name == name)
            return device;
    return std::nullopt;
}

// An absent panel and an unknown label both give an empty string, so a comparison with the
// expected text fails instead of reading through a missing panel.
QString panelRow(const DeviceMonitorScreen* page, const QString& label)
{
    if (!page->view().panel)
        return QString();
    for (const DeviceRowView& row : page->view().panel->rows)
        if (row.label == label)
            return row.value;
    return QString();
}

// Adds two teams and a match in progress between them. Team ids derive from the match id,
// "m-pair-1" giving "m-pair-1-a" and "m-pair-1-b", so several matches fit in one club without
// their teams colliding. Without an owner the match belongs to no device.
void addLiveMatch(AppSnapshot& club, const QString& id, int pair, std::optional<QString> owner)
{
    const QString a = id + QStringLiteral("-a");
    const QString b = id + QStringLiteral("-b");
    for (const auto& [team, name] :
         {std::pair{a, QStringLiteral("Pin Pals")}, std::pair{b, QStringLiteral("Alley Cats")}}) {
        Team record;
        record.id = team;
        record.name = name;
        record.createdAt = QStringLiteral("2026-03-01T12:00:00.000");
        club.teams.insert({team, record});
    }
    LeagueMatch match;
    match.id = id;
    // Half an hour before the tests' clock, so the match started at 7:10 PM on the same day.
    match.date = encodeDate(kDeviceSetupPageNow.addMinutes(-30));
    match.team1Id = a;
    match.team2Id = b;
    match.team1NameSnapshot = QStringLiteral("Pin Pals");
    match.team2NameSnapshot = QStringLiteral("Alley Cats");
    match.lanePair = pair;
    match.status = MatchStatus::inProgress;
    match.ownerDeviceId = std::move(owner);
    // Slots count from 0 while the names count from 1: slot 0 holds "Ann 1" and slot 2 holds "Ann
    // 3".
    for (int slot = 0; slot < 3; ++slot) {
        match.team1LineupSlots << MatchLineupSlot::present(QStringLiteral("Ann %1").arg(slot + 1), QString(), slot);
        match.team2LineupSlots << MatchLineupSlot::present(QStringLiteral("Bob %1").arg(slot + 1), QString(), slot);
    }
    match.gameSets << MatchGame::initial(0, a, b);
    club.matches.insert({id, match});
}

} // namespace

// One long run in which each step builds on the registry left by the one before: two tablets are
// added to pair 2, the second is moved to pair 3, made host and removed. Reordering the steps
// changes the device counts that the notices are expected to give.
TEST(DeviceSetupPage, RegistersEditsHostsAndRemovesDevices)
{
    TestClock clock(kDeviceSetupPageNow);
    DevicePagesRoot root(deviceClub(), {}, clock);
    ASSERT_TRUE(root.started);
    DeviceMonitorScreen* page = root.open<DeviceMonitorScreen>(AppRoutes::devices);
    ASSERT_TRUE(page);

    // Only this device: it is selected, and it is neither synced nor removed.
    EXPECT_EQ(page->view().title, QStringLiteral("Front Desk"));
    EXPECT_TRUE(page->view().subtitle.endsWith(QStringLiteral(" · Devices: 1"))) << page->view().subtitle.toStdString();
    EXPECT_FALSE(page->action(DeviceMonitorAction::sync)->isEnabled());
    EXPECT_FALSE(page->action(DeviceMonitorAction::remove)->isEnabled());
    EXPECT_TRUE(page->action(DeviceMonitorAction::setupQr)->isEnabled());
    EXPECT_TRUE(page->action(DeviceMonitorAction::edit)->isEnabled());
    EXPECT_FALSE(page->action(DeviceMonitorAction::remoteSubscriber)->isEnabled());
    EXPECT_EQ(page->action(DeviceMonitorAction::sync)->toolTip(), QStringLiteral("Sync Front Desk"));

    // Cancel adds nothing.
    click(page->addDeviceButton());
    ASSERT_EVENTUALLY(editor(root));
    shootDevices(root, "device_editor_add.png");
    click(editor(root)->cancelButton());
    ASSERT_EVENTUALLY(!root.dialog());
    // The one device left is this device's own record, which deviceClub inserts.
    EXPECT_EQ(root.store().devices().size(), 1);

    addThroughEditor(root, page, QStringLiteral("Tablet A"), 2);
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Device added. Devices: 2.")));

    // A second tablet on the same pair asks first; "Cancel" adds nothing.
    addThroughEditor(root, page, QStringLiteral("Tablet B"), 2);
    // The editor was on top a moment ago, so this waits until the top dialog is one with a confirm
    // button before its texts are read.
    ASSERT_EVENTUALLY(dialogButton(root, "confirmButton"));
    EXPECT_EQ(root.dialog()->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("Lanes already assigned"));
    EXPECT_TRUE(root.dialog()
                    ->findChild<QLabel*>(QStringLiteral("dialogMessage"))
                    ->text()
                    .startsWith(QStringLiteral("Tablet A already scores lanes 3-4.")));
    shootDevices(root, "lane_overlap_question.png");
    click(dialogButton(root, "cancelButton"));
    // No dialog may be left at all: cancelling the question ends the editor as well, so the next
    // attempt starts again from "Add Device".
    ASSERT_EVENTUALLY(!root.dialog());
    EXPECT_FALSE(deviceNamed(root.store(), QStringLiteral("Tablet B")));

    // "Assign Anyway" adds it, and both cards say whom they share with.
    addThroughEditor(root, page, QStringLiteral("Tablet B"), 2);
    ASSERT_EVENTUALLY(dialogButton(root, "confirmButton"));
    click(dialogButton(root, "confirmButton"));
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Device added. Devices: 3.")));
    // Kept as a copy, because its id is used to the end of the test, after the device has been
    // renamed and then removed from the store. Its name field therefore stays "Tablet B".
    const std::optional<ClubDevice> b = deviceNamed(root.store(), QStringLiteral("Tablet B"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->activity, DeviceActivity::provisioning);
    // The notice only shows that the store took the device; the cards are waited for separately
    // before one is looked up by id.
    ASSERT_EVENTUALLY_EQ(page->cards().size(), 3);
    ASSERT_TRUE(page->cardFor(b->id));
    // The overlap is reported from both sides, each card naming the other tablet. Pair 2 is shown
    // with its lanes, 3-4.
    EXPECT_EQ(page->cardFor(b->id)->view().scope, QStringLiteral("Pair 2 (3-4) · Shares lanes 3-4 with Tablet A"));
    EXPECT_EQ(page->cardFor(deviceNamed(root.store(), QStringLiteral("Tablet A"))->id)->view().scope,
              QStringLiteral("Pair 2 (3-4) · Shares lanes 3-4 with Tablet B"));
    EXPECT_EQ(page->cardFor(b->id)->view().presence, QStringLiteral("Pending setup"));
    EXPECT_EQ(page->cardFor(b->id)->view().role, QStringLiteral("Scorekeeper"));
    // A tablet that was only registered has reported no version, which the card shortens to "v?"
    // and the panel below spells out.
    EXPECT_EQ(page->cardFor(b->id)->view().version, QStringLiteral("v?"));

    // Tapping a card selects it; a tablet other than this device can be synced.
    click(page->cardFor(b->id));
    ASSERT_EVENTUALLY_EQ(page->view().title, QStringLiteral("Tablet B"));
    EXPECT_TRUE(page->cardFor(b->id)->view().selected);
    EXPECT_TRUE(page->action(DeviceMonitorAction::sync)->isEnabled());
    EXPECT_TRUE(page->action(DeviceMonitorAction::remove)->isEnabled());
    // Without a match of its own, the tablet is shown with the first lane of its pair: pair 2
    // starts at lane 3.
    EXPECT_EQ(page->view().laneTag, QStringLiteral("Lane 3"));
    EXPECT_EQ(panelRow(page, QStringLiteral("Activity")), QStringLiteral("Provisioning"));
    EXPECT_EQ(panelRow(page, QStringLiteral("Active Match")), QStringLiteral("None"));
    EXPECT_EQ(panelRow(page, QStringLiteral("App Version")), QStringLiteral("Not reported (older app version)"));
    // The button is enabled because the tablet is a possible target, but this store does not use
    // the club network, so the press ends in an explanation.
    click(page->action(DeviceMonitorAction::sync));
    ASSERT_EVENTUALLY(root.notices.contains(
        QStringLiteral("Sync works over the club network (LAN sync), which this device is not using.")));

    // Editing renames it onto another pair; the notice names the old name.
    click(page->action(DeviceMonitorAction::edit));
    ASSERT_EVENTUALLY(editor(root));
    EXPECT_EQ(editor(root)->nameField()->text(), QStringLiteral("Tablet B"));
    // The editor opens with the stored pair already chosen, so the press on chip 3 below is a real
    // change from 2.
    EXPECT_EQ(editor(root)->laneChips()->chosen(), 2);
    shootDevices(root, "device_editor_edit.png");
    editor(root)->nameField()->lineEdit()->setText(QStringLiteral("Lanes 5-6"));
    click(editor(root)->laneChips()->chipFor(3));
    click(editor(root)->saveButton());
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Tablet B updated.")));
    // Looked up by id, since the name is what has just changed.
    EXPECT_EQ(root.store().deviceRecords().at(b->id).name, QStringLiteral("Lanes 5-6"));
    // The whole list is compared, which shows that pair 3 replaced pair 2 and was not added next
    // to it.
    EXPECT_EQ(root.store().deviceRecords().at(b->id).assignedLanePairs, QList<int>{3});
    // The "Shares lanes" part is gone, as Tablet A stays behind on pair 2.
    ASSERT_EVENTUALLY_EQ(page->cardFor(b->id)->view().scope, QStringLiteral("Pair 3 (5-6)"));

    // The session host: made, then cleared; the icon and role follow.
    EXPECT_EQ(page->action(DeviceMonitorAction::session)->toolTip(), QStringLiteral("Make Session Host"));
    // The same button makes and clears the host, so its tooltip tells what the next press will do;
    // sessionClears is true while a host is there to clear.
    click(page->action(DeviceMonitorAction::session));
    ASSERT_EVENTUALLY(page->view().sessionClears);
    EXPECT_EQ(panelRow(page, QStringLiteral("Session Role")), QStringLiteral("Session host"));
    EXPECT_EQ(page->action(DeviceMonitorAction::session)->toolTip(), QStringLiteral("Clear Session Host"));
    EXPECT_TRUE(page->action(DeviceMonitorAction::session)->materialIcon() == MaterialIcon::star);
    EXPECT_TRUE(page->view().subtitle.contains(QStringLiteral("| Session host · Devices: 3")))
        << page->view().subtitle.toStdString();
    click(page->action(DeviceMonitorAction::session));
    ASSERT_EVENTUALLY(!page->view().sessionClears);
    EXPECT_EQ(panelRow(page, QStringLiteral("Session Role")), QStringLiteral("Participant"));
    // Made host once more on purpose, so that the removal below takes away a device that holds the
    // role.
    click(page->action(DeviceMonitorAction::session));
    ASSERT_EVENTUALLY(page->view().sessionClears);

    // Removal asks; "Cancel" keeps it, "Remove" removes it, and the page
    // falls back to this device.
    click(page->action(DeviceMonitorAction::remove));
    ASSERT_EVENTUALLY(dialogButton(root, "confirmButton"));
    EXPECT_EQ(root.dialog()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("Remove Lanes 5-6 from the registry? This does not wipe the other tablet, but it will "
                             "need to be claimed again."));
    shootDevices(root, "remove_device_question.png");
    click(dialogButton(root, "cancelButton"));
    ASSERT_EVENTUALLY(!root.dialog());
    // Checked by id in the store, because a closed dialog alone does not show that the record
    // survived.
    EXPECT_TRUE(root.store().deviceRecords().count(b->id) == 1);
    click(page->action(DeviceMonitorAction::remove));
    ASSERT_EVENTUALLY(dialogButton(root, "confirmButton"));
    click(dialogButton(root, "confirmButton"));
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Lanes 5-6 removed.")));
    EXPECT_FALSE(root.store().deviceRecords().count(b->id) == 1);
    EXPECT_FALSE(root.store().hasSessionHost()) << "the removed host is host no more";
    ASSERT_EVENTUALLY_EQ(page->view().title, QStringLiteral("Front Desk"));
    // This device and Tablet A remain.
    EXPECT_EQ(page->cards().size(), 2);
}

// The admin device still under the default scorer name is "Admin Device" on
// its own card and panel, as in owner labels and on the TV pages; the name
// it stores stays.
TEST(DeviceSetupPage, TheAdminDeviceUnderTheDefaultNameIsCalledAdminDevice)
{
    TestClock clock(kDeviceSetupPageNow);
    AppSnapshot club = deviceClub();
    // Read from a default-constructed config, so the test follows the default name if that ever
    // changes.
    const QString defaultName = DeviceAccessConfig{}.scorekeeperName;
    club.deviceAccess.scorekeeperName = defaultName;
    // The name is held twice, in the access config and in this device's record, and deviceClub
    // sets both to "Front Desk"; both are put back to the default here.
    club.devices.at(kThisDevice).name = defaultName;
    club.devices.insert({QStringLiteral("t1"), tabletRecord(QStringLiteral("t1"), QStringLiteral("Lanes 1-2"), 1)});
    DevicePagesRoot root(club, {}, clock);
    ASSERT_TRUE(root.started);
    DeviceMonitorScreen* page = root.open<DeviceMonitorScreen>(AppRoutes::devices);
    ASSERT_TRUE(page);
    QStringList cards;
    for (const QLabel* name : page->findChildren<QLabel*>(QStringLiteral("deviceCardName")))
        cards << name->text();
    // Sorted so that the comparison does not depend on the order in which the labels are found.
    cards.sort();
    EXPECT_EQ(cards, (QStringList{QStringLiteral("Admin Device"), QStringLiteral("Lanes 1-2")}));
    EXPECT_EQ(page->view().title, QStringLiteral("Admin Device"));
    ASSERT_TRUE(page->view().panel);
    EXPECT_EQ(page->view().panel->name, QStringLiteral("Admin Device"));
    // Only the shown name differs; opening the page must not write "Admin Device" into the record.
    EXPECT_EQ(root.store().deviceRecords().at(kThisDevice).name, defaultName);
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        root.window->resize(size);
        // The byte array made by toLatin1 lives until the end of this whole statement, so the
        // pointer stays valid during the call. Storing the pointer first and calling afterwards
        // would leave it dangling.
        shootDevices(root, QStringLiteral("device_setup_admin_name_%1x%2.png")
                               .arg(size.width())
                               .arg(size.height())
                               .toLatin1()
                               .constData());
    }
}

TEST(DeviceSetupPage, RefreshRunsOnceAtATimeAndStampsTheTag)
{
    TestClock clock(kDeviceSetupPageNow);
    DevicePagesRoot root(deviceClub(), {}, clock);
    ASSERT_TRUE(root.started);
    DeviceMonitorScreen* page = root.open<DeviceMonitorScreen>(AppRoutes::devices);
    ASSERT_TRUE(page);
    // Right after opening, two states are acceptable: the timer already runs, or the first refresh
    // has not finished yet.
    EXPECT_TRUE(page->refreshTimer()->isActive() || !page->lastRefreshedAt());
    // The first refresh after the first frame says nothing.
    ASSERT_EVENTUALLY(page->lastRefreshedAt() && !page->isRefreshing());
    EXPECT_TRUE(page->refreshTimer()->isActive());
    // In milliseconds, so the page refreshes itself every half minute.
    EXPECT_EQ(page->refreshTimer()->interval(), 30000);
    // The automatic refresh stays silent; only the press on the button below brings the notice.
    EXPECT_FALSE(root.notices.contains(QStringLiteral("Device setup refreshed.")));
    EXPECT_EQ(page->view().refreshTag, QStringLiteral("Updated just now"));

    AppIconButton* refresh = page->action(DeviceMonitorAction::refresh);
    click(refresh);
    // Checked straight after the click with no wait between, so the refresh has to start within
    // the press itself and still be under way here.
    EXPECT_TRUE(page->isRefreshing());
    EXPECT_FALSE(refresh->isEnabled()) << "a second press finds it disabled";
    ASSERT_EVENTUALLY(!page->isRefreshing());
    EXPECT_TRUE(refresh->isEnabled());
    // Counts exactly one, which covers both the silent first refresh and the single press.
    EXPECT_EQ(root.notices.shown().count(QStringLiteral("Device setup refreshed.")), 1);

    // The tag is recomputed when the page refreshes.
    clock.advanceSeconds(61 * 60);
    // The clock now reads 8:41 PM, 61 minutes on. The tag switches from "just now" to the time of
    // the last finished refresh, 7:40 PM, which shows that this call redraws the page without
    // stamping a new refresh time.
    page->scheduleRefresh();
    ASSERT_EVENTUALLY_EQ(page->view().refreshTag, QStringLiteral("Updated at 7:40 PM"));
}

// Two matches are live, one on pair 1 without an owner and one on pair 2 owned by the tablet. The
// preview must follow the selected tablet to lane 3 and not settle on the first match in the club.
TEST(DeviceSetupPage, PreviewShowsTheDevicesLaneAndItsTvAddress)
{
    TestClock clock(kDeviceSetupPageNow);
    RecordingOpener opener;
    AppSnapshot club = deviceClub();
    const ClubDevice tablet = tabletRecord(QStringLiteral("tablet-2"), QStringLiteral("Lanes 3-4"), 2);
    club.devices.insert({tablet.id, tablet});
    addLiveMatch(club, QStringLiteral("m-pair-1"), 1, std::nullopt);
    addLiveMatch(club, QStringLiteral("m-pair-2"), 2, tablet.id);
    DevicePagesRoot root(club, opener, clock);
    ASSERT_TRUE(root.started);

    // The test store's TV server names 127.0.0.1; the address is never opened.
    DeviceMonitorScreen* page = root.open<DeviceMonitorScreen>(AppRoutes::devices);
    ASSERT_TRUE(page);
    page->selectDevice(tablet.id);
    ASSERT_TRUE(page->view().preview);
    EXPECT_EQ(page->view().preview->laneNumber, 3) << "the lane of the match the tablet owns";
    EXPECT_TRUE(page->view().openTv.enabled);
    EXPECT_EQ(page->view().laneTag, QStringLiteral("Lane 3"));
    ASSERT_TRUE(page->view().preview->tvUrl);
    const QString url = *page->view().preview->tvUrl;
    // The lane number from the preview ends up in the path, lane 3 giving "lane_3"; the same id is
    // expected from the display page at the end.
    EXPECT_EQ(url, QStringLiteral("http://127.0.0.1:9090/tv/lane_3"));
    EXPECT_TRUE(page->urlPill()->openButton()->isVisibleTo(page));
    EXPECT_EQ(page->view().preview->note, QStringLiteral("Open the TV Browser URL in the television browser. This is "
                                                         "the real LAN address for Lane 3."));
    // The board gets its own inputs, so its lane is checked apart from the one in the page's view.
    EXPECT_EQ(page->previewBoard()->inputs().laneNumber, 3);
    EXPECT_FALSE(page->previewBoard()->inputs().tvSize);

    // Open goes through the store's opener; a failed open says so.
    click(page->urlPill()->openButton());
    // The root holds a copy of the opener, yet the press shows up here because the copies share
    // one list.
    ASSERT_EQ(opener.opened->size(), 1);
    EXPECT_EQ(opener.opened->first(), QUrl(url));
    *opener.succeeds = false;
    // The flag is shared too, so clearing it on the test's own opener reaches the store that was
    // built earlier.
    click(page->urlPill()->openButton());
    ASSERT_EVENTUALLY(root.notices.contains(QStringLiteral("Unable to open TV Browser URL.")));
    click(page->urlPill()->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), url);
    // The failed open has just put up a notice, so this one may be on display already or still
    // waiting its turn; either place counts.
    ASSERT_EVENTUALLY(
        root.notices.contains(QStringLiteral("TV Browser URL copied for Lane 3."))
        || root.app->notices()->pendingTexts().contains(QStringLiteral("TV Browser URL copied for Lane 3.")));

    // The detail row stands side by side at 1600 and is stacked at 1180 and 900, so the switch
    // lies somewhere between 1180 and 1600. Each picture waits for the layout to take its new
    // form.
    root.window->resize(1600, 1000);
    ASSERT_EVENTUALLY(page->detailRow()->isSideBySide());
    shootDevices(root, "device_setup_1600.png");
    root.window->resize(1180, 900);
    ASSERT_EVENTUALLY(!page->detailRow()->isSideBySide());
    shootDevices(root, "device_setup_1180.png");
    root.window->resize(900, 900);
    ASSERT_EVENTUALLY(!page->detailRow()->isSideBySide());
    shootDevices(root, "device_setup_900.png");

    // "Open TV View" opens the lane's display page.
    click(page->action(DeviceMonitorAction::openTv));
    ASSERT_EVENTUALLY(currentPage<LaneDisplayScreen>(root));
    EXPECT_EQ(currentPage<LaneDisplayScreen>(root)->laneId, QStringLiteral("lane_3"));
}

// The preview fits an upright tablet's width and a landscape window's
// half; an absent bowler's row still reads "Absent" whole beside its badge.
TEST(DeviceSetupPage, PreviewShowsAbsentBowlersUncut)
{
    TestClock clock(kDeviceSetupPageNow);
    AppSnapshot club = deviceClub();
    const ClubDevice tablet = tabletRecord(QStringLiteral("tablet-2"), QStringLiteral("Lanes 3-4"), 2);
    club.devices.insert({tablet.id, tablet});
    addLiveMatch(club, QStringLiteral("m-pair-2"), 2, tablet.id);
    LeagueMatch& match = club.matches.at(QStringLiteral("m-pair-2"));
    // Changed in the snapshot before the root takes its copy; an edit to this club after that
    // would not reach the store. The entry keeps slot number 2, matching its place in the list.
    match.team1LineupSlots[2] = MatchLineupSlot::absent(2, 150);
    DevicePagesRoot root(club, {}, clock);
    ASSERT_TRUE(root.started);
    DeviceMonitorScreen* page = root.open<DeviceMonitorScreen>(AppRoutes::devices);
    ASSERT_TRUE(page);
    page->selectDevice(tablet.id);
    for (const QSize size : {QSize(800, 1280), QSize(1280, 720), QSize(1024, 600)}) {
        // Names the width in any failure message, as the same checks run for three sizes.
        SCOPED_TRACE(size.width());
        root.window->resize(size);
        // The picture comes before the grid is read because taking it also gives the resized
        // window time to lay itself out; otherwise the name width below could still belong to the
        // previous size.
        shootDevices(root, QStringLiteral("device_setup_absent_%1.png").arg(size.width()).toUtf8().constData());
        const ScoreGridModel& grid = page->previewBoard()->grid()->model();
        ASSERT_GE(grid.rows.size(), 3);
        // Row 2 is the third bowler, the slot made absent above.
        const ScoreSheetNameCell& absent = grid.rows[2].name;
        ASSERT_TRUE(absent.isAbsent);
        // Uses the width the grid has really worked out for this window size, so a column grown
        // too narrow for the word fails here.
        EXPECT_EQ(absent.shownName(grid.metrics.nameWidth), QStringLiteral("Absent"));
    }
}

TEST(DeviceSetupPage, AnAddressThatIsNoAddressIsRefusedAndCopyTrims)
{
    RecordingOpener opener;
    // No clock is passed, since nothing in this test depends on the time.
    DevicePagesRoot root(deviceClub(), opener);
    ASSERT_TRUE(root.started);
    // The pill is built directly and not taken from the page, which allows addresses the page
    // itself would not produce. Declared after the root, it is destroyed first, while the app
    // context it was given still exists.
    UrlRoutePill pill(root.app->context(), QStringLiteral("TV Browser URL"));
    // The space inside the host name is what makes this address invalid; spaces at the ends, as in
    // the next address, are merely trimmed.
    pill.setAddress(QStringLiteral("http://exa mple:90/tv"), QStringLiteral("Unavailable"), std::nullopt);
    pill.openAddress();
    EXPECT_TRUE(root.notices.contains(QStringLiteral("TV Browser URL is not valid.")));
    // The refusal comes before the store's opener is reached, so nothing is recorded.
    EXPECT_TRUE(opener.opened->isEmpty());

    pill.setAddress(QStringLiteral("  http://10.0.0.7:9090/tv/lane_1 "), QStringLiteral("Unavailable"), std::nullopt);
    pill.copyAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://10.0.0.7:9090/tv/lane_1"));
    EXPECT_TRUE(root.app->notices()->pendingTexts().contains(QStringLiteral("URL copied.")))
        << "queued behind the first notice";

    pill.setAddress(QStringLiteral("   "), QStringLiteral("Unavailable"), std::nullopt);
    // An address of nothing but spaces is empty after trimming and counts as none, so the
    // placeholder text is shown.
    EXPECT_EQ(pill.address(), std::nullopt);
    EXPECT_EQ(pill.valueText()->text(), QStringLiteral("Unavailable"));
}

TEST(DeviceSetupPage, APortAnotherProgramHoldsIsToldOnTheDashboardAndTheAdminsCard)
{
    // Other programs hold both ports the club's settings name.
    QTcpServer syncHolder;
    QTcpServer tvHolder;
    // Port 0 lets the system pick a free port, which is read back below. The two servers are
    // locals of the test and keep their ports taken until it ends, even after the settings move on
    // to others.
    ASSERT_TRUE(syncHolder.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(tvHolder.listen(QHostAddress::LocalHost, 0));
    const int syncPort = syncHolder.serverPort();
    const int tvPort = tvHolder.serverPort();
    AppSnapshot club = deviceClub();
    club.applicationSettings.syncPort = syncPort;
    club.applicationSettings.tvDisplayPort = tvPort;
    StoreFakes fakes;
    // The club goes into the fake repository before the store exists, so the taken ports are
    // already in its settings when it starts. DevicePagesRoot would not do here, as it builds its
    // store over fakes of its own.
    fakes.repository->stored = club;
    DeviceRoot root([&] { return lanHostStore(fakes, true); });
    ASSERT_TRUE(root.started);
    // Both failures share one message, a line for each port. The dashboard and the device page are
    // held to this same text, so the wording cannot drift apart between them.
    const QString told =
        QStringLiteral("Tablet sync could not start: port %1 is in use by another program. Choose another Tablet "
                       "Sync Port in Settings, Advanced.\nTV pages could not start: port %2 is in use by another "
                       "program. Choose another TV Display Port in Settings, Advanced.")
            .arg(syncPort)
            .arg(tvPort);

    // The dashboard says so above its cards, with the way to the ports.
    ASSERT_EVENTUALLY(currentPage<DashboardScreen>(root));
    DashboardScreen* dashboard = currentPage<DashboardScreen>(root);
    ASSERT_EVENTUALLY(dashboard->networkNotice()->isVisible());
    EXPECT_EQ(dashboard->networkNotice()->messageLabel()->text(), told);
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        root.window->resize(size);
        // The picture's file name carries the size, so the window must really have reached it
        // first.
        ASSERT_EVENTUALLY(root.window->size() == size);
        shootDevices(root, QStringLiteral("dashboard_port_taken_%1x%2.png")
                               .arg(size.width())
                               .arg(size.height())
                               .toLatin1()
                               .constData());
    }
    EXPECT_EQ(dashboard->networkNotice()->advancedButton()->text(), QStringLiteral("Open Advanced Settings"));
    click(dashboard->networkNotice()->advancedButton());
    ASSERT_EVENTUALLY(currentPage<AdvancedSettingsScreen>(root));
    EXPECT_TRUE(currentPage<AdvancedSettingsScreen>(root)->view().failed);
    // Returns to the page that was open before the settings, so the next part starts from the
    // dashboard.
    ASSERT_TRUE(root.app->navigator()->pop());

    // Device Setup: this admin device is not "Online", and the notice leads
    // to the ports too.
    ASSERT_TRUE(root.app->navigator()->pushNamed(AppRoutes::devices));
    // A page can be current before it is on screen, and the notice's visibility is checked below,
    // so both are waited for.
    ASSERT_EVENTUALLY(currentPage<DeviceMonitorScreen>(root) && currentPage<DeviceMonitorScreen>(root)->isVisible());
    DeviceMonitorScreen* page = currentPage<DeviceMonitorScreen>(root);
    ASSERT_EQ(page->cards().size(), 1);
    DeviceStripCard* own = page->cards().first();
    EXPECT_EQ(own->view().presence, QStringLiteral("Port in use"));
    EXPECT_TRUE(own->view().presenceAlert);
    EXPECT_TRUE(own->findChild<HeaderTag*>(QStringLiteral("presenceChip"))->isAlert());
    // The port trouble takes the leading place in the subtitle, ahead of the separator.
    EXPECT_TRUE(page->view().subtitle.startsWith(QStringLiteral("Port in use | ")));
    ASSERT_TRUE(page->networkNotice()->isVisible());
    EXPECT_EQ(page->networkNotice()->messageLabel()->text(), told);
    shootDevices(root, "device_setup_port_taken.png");
    click(page->networkNotice()->advancedButton());
    ASSERT_EVENTUALLY(currentPage<AdvancedSettingsScreen>(root));
    ASSERT_TRUE(root.app->navigator()->pop());

    // Free ports saved: both pages are clear again, and the admin is online.
    ApplicationSettings settings = root.store().settings();
    // Works on a copy of the settings; nothing changes in the store until they are saved.
    settings.syncPort = lantest::freeTcpPort();
    settings.tvDisplayPort = lantest::freeTcpPort();
    // Runs the event loop until the save has finished, so the checks after it do not race the
    // write.
    QCoro::waitFor(root.store().saveApplicationSettings(settings));
    // Asks whether the notice would show inside its page, whatever covers the page itself, so a
    // hidden page cannot be mistaken for a cleared notice.
    ASSERT_EVENTUALLY(!page->networkNotice()->isVisibleTo(page));
    EXPECT_EQ(page->cards().first()->view().presence, QStringLiteral("Online"));
    EXPECT_FALSE(page->cards().first()->view().presenceAlert);
    // Replaces the whole route stack, so the page pointers taken earlier are not used past this
    // point.
    root.app->navigator()->replaceAllNamed(AppRoutes::home);
    ASSERT_EVENTUALLY(currentPage<DashboardScreen>(root));
    // The dashboard is looked up afresh on each use, as this is a new page and not the one tested
    // at the start.
    ASSERT_EVENTUALLY(
        !currentPage<DashboardScreen>(root)->networkNotice()->isVisibleTo(currentPage<DashboardScreen>(root)));
    // Shuts the store down explicitly while the window and the fakes it works with still exist.
    root.store().dispose();
}
