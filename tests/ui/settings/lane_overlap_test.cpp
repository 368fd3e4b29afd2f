/*
 * Checks the question put to the user before a scorekeeper device takes lanes that another tablet
 * already scores. A started app root holds a club with overlapping devices, and a helper coroutine
 * awaits the check and writes its result into an Answer. The test can therefore start the check,
 * wait for the dialog, click, and read the value only once it is marked done. Admin mode and free
 * lanes must finish without a click, while the overlapping request runs once for each way of
 * closing the dialog.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"

#include <QLabel>
#include <QPushButton>

#include "screens/devices/lane_overlap.h"
#include "widgets/modal_overlay.h"

#include "ui/started_root.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

ClubDevice device(const QString& id, const QString& name, DeviceMode mode, QList<int> lanes)
{
    ClubDevice d;
    d.id = id;
    d.name = name;
    d.mode = mode;
    d.assignedLanes = std::move(lanes);
    d.assignedLanePairs = {};
    return d;
}

// A request for lanes 3 and 4 meets t-abe on 3 and t-zed on 4, while t-far on 9 stays clear. The
// desk holds 3 and 4 too, but it is an admin device and the expected message does not name it.
AppSnapshot singleLaneClub(DeviceMode mode)
{
    AppSnapshot snapshot = clubSnapshot(QStringLiteral("Riverside Lanes"), mode);
    snapshot.club.laneAssignmentMode = LaneAssignmentMode::singleLane;
    for (const ClubDevice& d :
         {device(QStringLiteral("t-zed"), QStringLiteral("zed tablet"), DeviceMode::scorekeeper, {4, 6}),
          device(QStringLiteral("t-abe"), QStringLiteral("Abe Tablet"), DeviceMode::scorekeeper, {3, 5}),
          device(QStringLiteral("t-far"), QStringLiteral("Far Tablet"), DeviceMode::scorekeeper, {9}),
          device(QStringLiteral("a-desk"), QStringLiteral("Desk"), DeviceMode::admin, {3, 4})})
        snapshot.devices.insert({d.id, d});
    return snapshot;
}

struct Answer {
    bool done = false;
    bool value = false;
};

// The value is stored before done, so a test that waits for done reads a final value. Only the
// pointer is kept across the await, so the Answer must outlive the coroutine.
QCoro::Task<> ask(ViewContext context, DeviceMode mode, Answer* answer, QList<int> lanes = {3, 4})
{
    const QList<int> noPairs;
    QCoro::Task<bool> asking =
        confirmLaneOverlap(context, context.store, QStringLiteral("t-new"), noPairs, lanes, mode);
    answer->value = co_await std::move(asking);
    answer->done = true;
}

// Gives null both when no dialog is open and when the open one has no label of that name.
QLabel* dialogLabel(ModalOverlay* overlay, const char* name)
{
    return overlay->topContent() ? overlay->topContent()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TEST(LaneOverlap, AdminDevicesNeverAskAndTabletsSeeEveryOverlapByName)
{
    StartedRoot root(singleLaneClub(DeviceMode::admin));
    ASSERT_TRUE(root.started);
    ModalOverlay* overlay = root.app->overlay();
    const ViewContext& context = root.app->context();

    Answer admin;
    ask(context, DeviceMode::admin, &admin);
    ASSERT_EVENTUALLY(admin.done);
    EXPECT_TRUE(admin.value);
    EXPECT_EQ(overlay->openCount(), 0);

    // Lanes no other tablet scores go ahead without a question.
    Answer free;
    ask(context, DeviceMode::scorekeeper, &free, QList<int>{11, 12});
    ASSERT_EVENTUALLY(free.done);
    EXPECT_TRUE(free.value);

    // The answers: Cancel, Assign Anyway, and a dialog closed without a choice.
    struct Case {
        const char* button;
        bool expected;
    };
    for (const Case& c : {Case{"cancelButton", false}, Case{"confirmButton", true}, Case{nullptr, false}}) {
        Answer tablet;
        ask(context, DeviceMode::scorekeeper, &tablet);
        ASSERT_EVENTUALLY_EQ(overlay->openCount(), 1);
        ASSERT_TRUE(dialogLabel(overlay, "dialogTitle"));
        EXPECT_EQ(dialogLabel(overlay, "dialogTitle")->text(), QStringLiteral("Lanes already assigned"));
        EXPECT_EQ(
            dialogLabel(overlay, "dialogMessage")->text(),
            QStringLiteral("Abe Tablet already scores lane 3.\nzed tablet already scores lane 4.\n\n"
                           "Two devices on the same lanes can both start scoring the same match. Assign anyway?"));
        if (!c.button) {
            ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("lane_overlap_dialog.png"))));
            // A click on the dimmed page outside the dialog.
            QTest::mouseClick(overlay->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QTest::mouseClick(overlay->topContent()->findChild<QPushButton*>(QString::fromLatin1(c.button)),
                              Qt::LeftButton);
        }
        ASSERT_EVENTUALLY(tablet.done);
        EXPECT_EQ(tablet.value, c.expected) << (c.button ? c.button : "outside");
        // The next round waits for a count of 1, which a dialog still open from this round would
        // satisfy too early.
        ASSERT_EVENTUALLY_EQ(overlay->openCount(), 0);
    }
}
