// The admin device's device setup page: its rules as tables, then the page
// over a real store in test mode, with the device editor, the lane overlap
// question, the session host, removal, refresh and the TV address.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "l10n/app_localizations.h"
#include "screens/devices/device_form_parts.h"
#include "screens/devices/device_monitor_parts.h"
#include "screens/devices/device_monitor_view.h"
#include "screens/devices/managed_device_dialog.h"
#include "state/store_test_support.h"
#include "widgets/app_buttons.h"
#include "widgets/form_field.h"
#include "widgets/panels.h"
#include "widgets/score_sheet/lane_display_board.h"

#include "ui/devices/device_pages_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const AppLocalizations& texts()
{
    return AppL10n::l10n();
}

// Whole-number division puts two lanes in each pair: lanes 1 and 2 give 1, lane 5 gives 6 / 2 = 3,
// and lane 8 gives 9 / 2 = 4.
LaneDisplayState laneState(int lane, std::optional<QString> owner = std::nullopt)
{
    LaneDisplayState state;
    state.laneNumber = lane;
    state.lanePair = (lane + 1) / 2;
    state.laneId = QStringLiteral("lane_%1").arg(lane);
    state.ownerDeviceId = std::move(owner);
    return state;
}

// The default id is the owner of lane 5 in the fallback test below; cases that must not match by
// ownership pass another id.
ClubDevice deviceOn(QList<int> pairs, QList<int> lanes, const QString& id = QStringLiteral("tablet"))
{
    ClubDevice device;
    device.id = id;
    device.assignedLanePairs = std::move(pairs);
    device.assignedLanes = std::move(lanes);
    return device;
}

QStringList chipLabels(const LaneChoiceChips* chips)
{
    QStringList labels;
    for (const AppChip* chip : chips->chips())
        labels << chip->text();
    return labels;
}

} // namespace

TEST(DeviceMonitorRules, RefreshTagCountsFromTheLastRefresh)
{
    const DateTime stamp = DateTime::local(2026, 3, 5, 15, 7, 20);
    struct Case {
        std::optional<DateTime> refreshedAt;
        DateTime now;
        QString label;
    };
    // Both sides of the limits are covered: 4 s is still "just now" and 5 s is counted, 59 s and
    // 60 s part seconds from minutes, and 59 min 59 s rounds down to 59m. After 61 minutes the
    // label gives the time of the refresh, 3:07 PM, not the present time. The last three rows
    // cover the 12-hour clock, where 0:05 reads 12:05 AM and 12:30 stays 12:30 PM.
    const QList<Case> cases{
        {std::nullopt, stamp, QStringLiteral("Not refreshed yet")},
        {stamp, stamp.addSeconds(4), QStringLiteral("Updated just now")},
        {stamp, stamp.addSeconds(5), QStringLiteral("Updated 5s ago")},
        {stamp, stamp.addSeconds(59), QStringLiteral("Updated 59s ago")},
        {stamp, stamp.addSeconds(60), QStringLiteral("Updated 1m ago")},
        {stamp, stamp.addSeconds(59 * 60 + 59), QStringLiteral("Updated 59m ago")},
        {stamp, stamp.addMinutes(61), QStringLiteral("Updated at 3:07 PM")},
        {DateTime::local(2026, 3, 5, 0, 5), DateTime::local(2026, 3, 5, 2, 0), QStringLiteral("Updated at 12:05 AM")},
        {DateTime::local(2026, 3, 5, 12, 30), DateTime::local(2026, 3, 5, 14, 0),
         QStringLiteral("Updated at 12:30 PM")},
        {DateTime::local(2026, 3, 5, 9, 0), DateTime::local(2026, 3, 5, 11, 0), QStringLiteral("Updated at 9:00 AM")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastRefreshLabel(c.refreshedAt, c.now, texts()), c.label);
}

TEST(DeviceMonitorRules, TheLaneDisplayOfADeviceFallsBackInOrder)
{
    // These lanes lie in pairs 1, 2, 3 and 4. Lane 3 belongs to another device, which does not
    // keep it from being found through its pair.
    const QList<LaneDisplayState> states{laneState(1), laneState(3, QStringLiteral("other")),
                                         laneState(5, QStringLiteral("tablet")), laneState(8)};
    struct Case {
        const char* what;
        QList<LaneDisplayState> states;
        std::optional<ClubDevice> device;
        std::optional<int> lane;
    };
    // The order is owner, then lanes, then pairs, then the first state. In the third case lanes 3
    // and 4 would lead to lane 3, but the device owns lane 5 and gets that. The first state is
    // only for a device without any assignment: one assigned to lanes 11 and 12 gets nothing, so
    // it never shows somebody else's lane.
    const QList<Case> cases{
        {"no states", {}, deviceOn({1}, {1, 2}), std::nullopt},
        {"no device: the first", states, std::nullopt, 1},
        {"owned wins over its lanes", states, deviceOn({2}, {3, 4}), 5},
        {"on its lanes", states, deviceOn({4}, {8}, QStringLiteral("x")), 8},
        {"on its pairs", states, deviceOn({2}, {}, QStringLiteral("x")), 3},
        {"no lanes or pairs: the first", states, deviceOn({}, {}, QStringLiteral("x")), 1},
        {"lanes elsewhere: none", states, deviceOn({6}, {11, 12}, QStringLiteral("x")), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<LaneDisplayState> state = displayStateForDevice(c.states, c.device);
        EXPECT_EQ(state ? std::optional<int>(state->laneNumber) : std::nullopt, c.lane) << c.what;
    }
}

TEST(DeviceMonitorRules, SelectionLaneTextAndBreakpoint)
{
    const ClubDevice own = deviceOn({1}, {1, 2}, QStringLiteral("own"));
    const ClubDevice other = deviceOn({2}, {3, 4}, QStringLiteral("other"));
    // This device stands second on purpose: falling back to it then gives a different result from
    // taking the first in the list.
    const QList<ClubDevice> devices{other, own};
    // An empty list yields nothing, even though this device is passed as the fallback.
    EXPECT_EQ(selectedDeviceOf({}, QStringLiteral("own"), own), std::nullopt);
    EXPECT_EQ(selectedDeviceOf(devices, QStringLiteral("other"), own)->id, QStringLiteral("other"));
    EXPECT_EQ(selectedDeviceOf(devices, QStringLiteral("removed"), own)->id, QStringLiteral("own"))
        << "a device removed elsewhere falls back to this device";
    EXPECT_EQ(selectedDeviceOf(devices, std::nullopt, std::nullopt)->id, QStringLiteral("other"));

    // A display state wins over the assignment: lane 7 is named although the device has lanes 3
    // and 4.
    EXPECT_EQ(laneLabelFor(laneState(7), other, texts()), QStringLiteral("Lane 7"));
    EXPECT_EQ(laneLabelFor(std::nullopt, std::nullopt, texts()), QStringLiteral("No lane selected"));
    // Takes the first lane as listed, not the lowest, and prefers it to the pair. With no lanes,
    // as in the next line, pair 3 gives lanes 5-6.
    EXPECT_EQ(laneLabelFor(std::nullopt, deviceOn({3}, {6, 5}), texts()), QStringLiteral("Lane 6"));
    EXPECT_EQ(laneLabelFor(std::nullopt, deviceOn({3}, {}), texts()), QStringLiteral("Lanes 5-6"));
    EXPECT_EQ(laneLabelFor(std::nullopt, deviceOn({}, {}), texts()), QStringLiteral("No lane selected"));

    // The limit is inclusive: 1180 is the first width with list and detail side by side.
    EXPECT_FALSE(deviceDetailSideBySide(1179));
    EXPECT_TRUE(deviceDetailSideBySide(1180));
}

TEST(DeviceMonitorRules, LaneOffersFollowTheClubsLanes)
{
    struct Case {
        LaneAssignmentMode mode;
        int lanes;
        QStringList labels;
    };
    // Only full pairs are offered, so 3 lanes give one pair and lane 3 is left out. Single lanes
    // have no such remainder, and all 9 are offered.
    const QList<Case> cases{
        {LaneAssignmentMode::lanePair, 2, {"Lanes 1-2"}},
        {LaneAssignmentMode::lanePair, 3, {"Lanes 1-2"}},
        {LaneAssignmentMode::lanePair, 6, {"Lanes 1-2", "Lanes 3-4", "Lanes 5-6"}},
        {LaneAssignmentMode::singleLane,
         9,
         {"Lane 1", "Lane 2", "Lane 3", "Lane 4", "Lane 5", "Lane 6", "Lane 7", "Lane 8", "Lane 9"}},
    };
    for (const Case& c : cases) {
        QStringList labels;
        for (const LaneChoice& choice : laneChoices(c.mode, c.lanes, texts()))
            labels << choice.label;
        EXPECT_EQ(labels, c.labels) << c.lanes;
    }
    // 24 lanes make exactly 12 pairs. 30 lanes would make 15, but the offer stops at 12, so both
    // end with lanes 23-24.
    for (int lanes : {24, 30}) {
        const QList<LaneChoice> pairs = laneChoices(LaneAssignmentMode::lanePair, lanes, texts());
        ASSERT_EQ(pairs.size(), 12) << lanes;
        EXPECT_EQ(pairs.last(), (LaneChoice{12, QStringLiteral("Lanes 23-24")}));
    }
    // Even a club with no lanes is offered one pair, so the choice is never empty.
    EXPECT_EQ(offeredLanePairCount(0), 1);
}

TEST(DeviceEditor, OpensOnTheDevicesValuesAndValidatesOnlyTheName)
{
    ClubDevice tablet = tabletRecord(QStringLiteral("t3"), QStringLiteral("Pair Three"), 3);
    tablet.notes = QStringLiteral("By the bar");
    ManagedDeviceDialog edit(texts(), {tablet, LaneAssignmentMode::lanePair, 12});
    EXPECT_EQ(edit.titleLabel()->text(), QStringLiteral("Edit Device"));
    EXPECT_EQ(edit.laneChips()->chosen(), 3);
    EXPECT_TRUE(edit.laneChips()->chipFor(3)->isChecked());
    EXPECT_EQ(edit.laneChips()->chipFor(3)->text(), QStringLiteral("Lanes 5-6"));
    EXPECT_EQ(edit.laneChips()->heading()->text(), QStringLiteral("Assigned Lane Pair"));
    EXPECT_EQ(edit.notesField()->toPlainText(), QStringLiteral("By the bar"));
    EXPECT_EQ(edit.roleField()->currentText(), QStringLiteral("Scorer Tablet"));
    // Tapping the chosen chip keeps it.
    edit.laneChips()->chipFor(3)->click();
    EXPECT_TRUE(edit.laneChips()->chipFor(3)->isChecked());

    // A new device: scorer tablet on pair 1; the role switch hides the chips
    // and the answer still carries the last chosen pair and lane.
    ManagedDeviceDialog add(texts(), {std::nullopt, LaneAssignmentMode::lanePair, 12});
    // Shown because a child of a hidden window never reports itself visible, which would make the
    // visibility checks below meaningless.
    add.show();
    EXPECT_EQ(add.titleLabel()->text(), QStringLiteral("Add Device"));
    EXPECT_EQ(add.laneChips()->chosen(), 1);
    EXPECT_EQ(add.nameField()->text(), QString());
    // Asking for the draft is also what puts the error on the field, so this call has to come
    // before the error is read.
    EXPECT_EQ(add.validatedDraft(), std::nullopt);
    EXPECT_EQ(add.nameField()->error(), std::optional<QString>(QStringLiteral("Device name required")));
    add.laneChips()->chipFor(4)->click();
    add.roleField()->setCurrentIndex(0);
    EXPECT_FALSE(add.laneChips()->isVisible());
    EXPECT_TRUE(add.adminNote()->isVisible());
    // Sent key by key because the capitals are put in while typing; the expected text differs from
    // the keys sent.
    QTest::keyClicks(add.nameField()->lineEdit(), QStringLiteral("front desk"));
    EXPECT_EQ(add.nameField()->text(), QStringLiteral("Front Desk")) << "words are capitalised as typed";
    add.notesField()->setPlainText(QStringLiteral("  back office  "));
    // The notes lose their outer spaces. Pair 4 is the chip clicked before the role changed, and
    // lane 1 is the untouched default, as this dialog offered pairs only.
    EXPECT_EQ(
        add.validatedDraft(),
        (ManagedDeviceDraft{QStringLiteral("Front Desk"), DeviceMode::admin, QStringLiteral("back office"), {4}, {1}}));

    // An odd lane count shows that single lanes are not paired: 9 lanes give 9 chips, and the
    // heading speaks of a lane.
    ManagedDeviceDialog single(texts(), {std::nullopt, LaneAssignmentMode::singleLane, 9});
    EXPECT_EQ(chipLabels(single.laneChips()).size(), 9);
    EXPECT_EQ(single.laneChips()->heading()->text(), QStringLiteral("Assigned Lane"));
}
