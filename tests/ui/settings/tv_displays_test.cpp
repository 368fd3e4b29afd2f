/*
 * Clicks through the TV displays settings page and compares the control on the page, the value in
 * the store and the notice the user sees. With saves working, a click changes the store and the
 * page then follows it, so the steps wait for the store or the control instead of checking at
 * once. With a repository told to fail, the notice must name the error and the controls must agree
 * with the store again. Steps build on one another: later checks rely on the values and notices
 * that earlier ones left.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "screens/settings/tv_displays_screen.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"
#include "widgets/branding/branding_views.h"
#include "widgets/notice_host.h"
#include "widgets/settings_rows.h"

#include "ui/settings/settings_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Saves fail with a plain error, as a full disk would.
class FailingRepository : public FakeRepository {
public:
    // Read when a save runs, not when the repository is made, so a test can start the app with
    // working saves and switch to failing ones afterwards.
    bool failing = false;
    QCoro::Task<> saveChanges(SnapshotChanges changes) override
    {
        // The throw comes before the base class is reached, so a failed save leaves the fake's
        // stored data as it was.
        if (failing)
            throw std::runtime_error("disk full");
        co_await FakeRepository::saveChanges(std::move(changes));
    }
    // After a failure the store's next save is a whole one.
    QCoro::Task<> saveSnapshot(AppSnapshot snapshot) override
    {
        if (failing)
            throw std::runtime_error("disk full");
        co_await FakeRepository::saveSnapshot(std::move(snapshot));
    }
};

} // namespace

TEST(TvDisplaysSettings, EachControlSavesItsOneField)
{
    SettingsRoot root(adminClub());
    ASSERT_TRUE(root.started);
    auto* page = root.open<TvDisplaysScreen>(AppRoutes::tvDisplays);
    ASSERT_TRUE(page);
    AppStore& store = root.app->store();
    NoticeHost* notices = root.app->notices();
    QComboBox* hold = page->holdMinutes();

    // Twelve choices, 5 to 60, showing the stored 15.
    QStringList labels;
    for (int i = 0; i < hold->count(); ++i)
        labels << hold->itemText(i);
    EXPECT_EQ(labels, (QStringList{"5 min", "10 min", "15 min", "20 min", "25 min", "30 min", "35 min", "40 min",
                                   "45 min", "50 min", "55 min", "60 min"}));
    EXPECT_EQ(hold->currentText(), QStringLiteral("15 min"));
    EXPECT_EQ(page->footer()->text(),
              QStringLiteral("Changes save as you make them and reach TVs within a few seconds."));
    EXPECT_EQ(*page->manageAdsRow()->value(), QStringLiteral("10 s each"));
    EXPECT_FALSE(page->adsRow()->value());
    QTest::qWait(30);
    ASSERT_TRUE(root.window->grab().save(settingsScreenshot(QStringLiteral("tv_displays.png"))));

    // The switches, one field each, no notice.
    const ApplicationSettings before = store.settings();
    QTest::mouseClick(page->waitingScreenRow(), Qt::LeftButton);
    ASSERT_EVENTUALLY(store.settings().showIdleLaneDisplayStates);
    QTest::mouseClick(page->backgroundImageRow()->switchButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(store.settings().preferBannerForIdleLaneDisplays);
    // The whole struct is compared, not just the two switches. A handler that wrote a neighbouring
    // field as well would make the settings differ from this copy.
    ApplicationSettings expected = before;
    expected.showIdleLaneDisplayStates = true;
    expected.preferBannerForIdleLaneDisplays = true;
    EXPECT_EQ(store.settings(), expected);
    ASSERT_EVENTUALLY(page->waitingScreenRow()->value() && page->backgroundImageRow()->value());

    // A hold time, then auto-return off: the row hides, the minutes stay.
    hold->setCurrentIndex(4);
    emit hold->activated(4);
    ASSERT_EVENTUALLY_EQ(store.settings().finalResultHoldMinutes, 25);
    EXPECT_EQ(page->returnToWaitingRow()->subtitleLabel()->text(),
              QStringLiteral("TVs show the final result, then go back to the waiting screen."));
    QTest::mouseClick(page->returnToWaitingRow(), Qt::LeftButton);
    ASSERT_EVENTUALLY(page->holdRow()->isHidden());
    EXPECT_FALSE(store.settings().autoCloseFinalResults);
    EXPECT_EQ(store.settings().finalResultHoldMinutes, 25);
    EXPECT_EQ(page->returnToWaitingRow()->subtitleLabel()->text(),
              QStringLiteral("TVs show the final result until you tap Close Match."));
    QTest::mouseClick(page->returnToWaitingRow(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!page->holdRow()->isHidden());
    EXPECT_EQ(hold->currentText(), QStringLiteral("25 min"));

    // Ads on through the ad settings; the theme through the branding.
    QTest::mouseClick(page->adsRow(), Qt::LeftButton);
    ASSERT_EVENTUALLY(store.tvAdSettings().enabled);
    ASSERT_EVENTUALLY(page->adsRow()->value());
    QTest::mouseClick(page->themeSelector()->cards().at(2), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(store.branding().tvDisplayThemeId, QStringLiteral("club_night"));
    // An empty text proves little while work is still queued, so pending work gets its turn before
    // the check that no notice came up.
    runPending();
    EXPECT_EQ(notices->currentText(), QString());

    // Manage Ads opens the ads page.
    QTest::mouseClick(page->manageAdsRow(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(root.app->navigator()->currentRouteName(), AppRoutes::tvAds);
}

TEST(TvDisplaysSettings, AFailedSaveIsNamedAndTheControlsShowTheStoredValues)
{
    StoreFakes fakes;
    auto repository = std::make_shared<FailingRepository>();
    fakes.repository = repository;
    repository->stored = adminClub();
    // The lambda holds fakes by reference. Declaring fakes before root keeps it in place until
    // root is gone.
    SettingsRoot root([&fakes] { return fakes.makeStore(); });
    ASSERT_TRUE(root.started);
    auto* page = root.open<TvDisplaysScreen>(AppRoutes::tvDisplays);
    ASSERT_TRUE(page);
    NoticeHost* notices = root.app->notices();

    // Set after start-up and after the page is open, so the clicks below are what meets the
    // failing saves.
    repository->failing = true;
    QTest::mouseClick(page->themeSelector()->cards().at(1), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Could not save the TV theme: disk full"));
    notices->dismissCurrent();
    QTest::mouseClick(page->adsRow(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Could not save the setting: disk full"));
    // The ads switch and the hold time fail with the same text. Without this dismissal the next
    // wait could pass on the old notice, even if the hold time reported nothing.
    notices->dismissCurrent();
    page->holdMinutes()->setCurrentIndex(0);
    emit page->holdMinutes()->activated(0);
    ASSERT_EVENTUALLY_EQ(notices->currentText(), QStringLiteral("Could not save the setting: disk full"));
    // Each control shows what the store holds.
    AppStore& store = root.app->store();
    // The combo box was moved to index 0, which is 5 minutes, so it has to go back by itself to
    // match the store. The item's data holds the minutes as a number, which spares parsing the
    // label.
    ASSERT_EVENTUALLY_EQ(page->holdMinutes()->currentData().toInt(), store.settings().finalResultHoldMinutes);
    EXPECT_EQ(page->adsRow()->value(), store.tvAdSettings().enabled);
}
