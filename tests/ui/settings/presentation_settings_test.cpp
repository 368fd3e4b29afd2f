/*
 * Drives the presentation settings page with mouse clicks and compares its controls with what the
 * store holds. One test runs on a store that saves, following a click from the control to the
 * stored setting and back to the page. The other runs on a store whose data failed to load, where
 * a click must end in a notice and leave the controls on the stored values.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "screens/settings/presentation_settings_screen.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"
#include "widgets/notice_host.h"
#include "widgets/segmented_control.h"
#include "widgets/settings_rows.h"

#include "ui/settings/settings_fixture.h"

using namespace velmora;
using namespace velmora::testing;

TEST(PresentationSettings, SizeSnapsToTheNearestWhileThePreviewDrawsTheStoredScale)
{
    AppSnapshot snapshot = adminClub();
    // The stored 1.2 lies halfway between 1.0, which the refused-save test finds on segment 1, and
    // 1.4, which segment 2 stores. Segment 1 is expected here, while the preview keeps the exact
    // 1.2.
    snapshot.applicationSettings.scoreSheetFontScale = 1.2;
    SettingsRoot root(snapshot);
    ASSERT_TRUE(root.started);
    auto* page = root.open<PresentationSettingsScreen>(AppRoutes::presentation);
    ASSERT_TRUE(page);
    AppStore& store = root.app->store();
    NoticeHost* notices = root.app->notices();

    SegmentedControl* size = page->textSize();
    ASSERT_EQ(size->count(), 4);
    EXPECT_EQ(size->segment(1)->text(), QStringLiteral("Normal"));
    EXPECT_EQ(size->selected(), 1);
    EXPECT_DOUBLE_EQ(page->preview()->scale(), 1.2);
    EXPECT_DOUBLE_EQ(ScoreSheetPreview::fontSize(30, 1.2), 36.0);
    QTest::qWait(30);
    ASSERT_TRUE(root.window->grab().save(settingsScreenshot(QStringLiteral("presentation_settings.png"))));

    QTest::mouseClick(size->segment(2), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(store.settings().scoreSheetFontScale, 1.4);
    ASSERT_EVENTUALLY_EQ(page->preview()->scale(), 1.4);
    EXPECT_EQ(size->selected(), 2);

    // Each switch stores its one field, off and on, without a notice.
    struct Switch {
        SettingsSwitchRow* row;
        bool ApplicationSettings::*field;
    };
    for (const Switch& s : {Switch{page->askRow(), &ApplicationSettings::promptForPresentationModeOnIos},
                            Switch{page->alwaysStartRow(), &ApplicationSettings::defaultPresentationModeEnabled},
                            Switch{page->tvOutputRow(), &ApplicationSettings::presentationTvOutputAssistEnabled}}) {
        const bool was = store.settings().*s.field;
        // Two clicks per switch: one that starts at false is expected to be true, then false, so
        // the next switch starts from unchanged settings.
        for (const bool expected : {!was, was}) {
            // Comparing a full copy with one field altered makes the wait fail if the click
            // changes another setting as well.
            ApplicationSettings other = store.settings();
            other.*s.field = expected;
            QTest::mouseClick(s.row, Qt::LeftButton);
            ASSERT_EVENTUALLY_EQ(store.settings(), other);
            ASSERT_EVENTUALLY_EQ(s.row->value(), expected);
        }
    }
    runPending();
    EXPECT_EQ(notices->currentText(), QString());
}

TEST(PresentationSettings, ARefusedSaveLeavesTheControlsOnTheStoredValues)
{
    // Declared before the root, whose store factory captures it by reference, so it is destroyed
    // after the root.
    StoreFakes fakes;
    fakes.repository->loadError = QStringLiteral("database disk image is malformed");
    SettingsRoot root([&fakes] { return fakes.makeStore(); });
    ASSERT_TRUE(root.started);
    auto* page = root.show(new PresentationSettingsScreen(root.app->context()));
    NoticeHost* notices = root.app->notices();

    QTest::mouseClick(page->alwaysStartRow(), Qt::LeftButton);
    ASSERT_EVENTUALLY(notices->currentText().startsWith(QStringLiteral("Saved data could not be loaded")));
    EXPECT_FALSE(page->alwaysStartRow()->value());
    EXPECT_FALSE(page->alwaysStartRow()->switchButton()->isChecked());
    // The next refusal begins with the same words, so a notice left standing would satisfy that
    // wait at once.
    notices->dismissCurrent();

    QTest::mouseClick(page->textSize()->segment(3), Qt::LeftButton);
    ASSERT_EVENTUALLY(notices->currentText().startsWith(QStringLiteral("Saved data could not be loaded")));
    // The click was on segment 3, so the selection has to come back to 1, the segment of the
    // unchanged scale 1.0.
    ASSERT_EVENTUALLY_EQ(page->textSize()->selected(), 1);
    EXPECT_DOUBLE_EQ(root.app->store().settings().scoreSheetFontScale, 1.0);
}
