/*
 * Checks the setup hub in two forms: as a live screen whose tiles are clicked in turn, and as the
 * view data built from the localizations. Both tests expect the same six titles and six routes in
 * the same order, so an entry that is added, renamed or moved needs both sets of lists changed.
 * The screen test works in a started root with an admin club, while the data test opens no screen
 * itself.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "ui/eventually.h"

#include "screens/general/setup_hub_screen.h"
#include "screens/general/setup_hub_view.h"
#include "screens/shell/app_routes.h"
#include "widgets/app_buttons.h"

#include "ui/started_root.h"

using namespace velmora;
using namespace velmora::testing;

TEST(SetupHub, EveryEntryPushesItsRouteOverTheHub)
{
    StartedRoot root(clubSnapshot(QStringLiteral("Riverside Lanes"), DeviceMode::admin));
    ASSERT_TRUE(root.started);
    Navigator* navigator = root.app->navigator();
    ASSERT_TRUE(navigator->pushNamed(AppRoutes::setup));
    ASSERT_EVENTUALLY(qobject_cast<SetupScreen*>(root.topContent()));
    auto* hub = qobject_cast<SetupScreen*>(root.topContent());
    // Kept so that a later return can be compared by pointer: a rebuilt hub with equal content
    // would not pass.
    QWidget* hubPage = navigator->currentPage();
    QTest::qWait(20);
    ASSERT_TRUE(root.window->grab().save(screenshotPath(QStringLiteral("setup_hub.png"))));

    QStringList titles, routes;
    for (const SetupScreen::Entry& entry : hub->entries()) {
        titles << entry.tile->text();
        // Read before the click, so that the push is measured as one step up from wherever the
        // stack stood.
        const int depth = navigator->depth();
        QTest::mouseClick(entry.tile, Qt::LeftButton);
        ASSERT_EVENTUALLY_EQ(navigator->depth(), depth + 1);
        routes << navigator->currentRouteName();
        ASSERT_TRUE(navigator->pop());
        // The next tile lies on the hub, so the loop goes on only once the hub is the current page
        // again.
        ASSERT_EVENTUALLY_EQ(navigator->currentPage(), hubPage);
        EXPECT_EQ(root.topContent(), hub); // back on the same hub
        EXPECT_TRUE(entry.tile->isEnabled());
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Bowling Club"), QStringLiteral("Leagues"), QStringLiteral("Teams"),
                                   QStringLiteral("Bowlers"), QStringLiteral("Start League Night"),
                                   QStringLiteral("Device Setup")}));
    EXPECT_EQ(routes, (QStringList{AppRoutes::club, AppRoutes::leagues, AppRoutes::teams, AppRoutes::players,
                                   AppRoutes::quickStart, AppRoutes::devices}));
}

TEST(SetupHub, ViewListsTwoGroupsOfEntriesInOrder)
{
    const SetupHubView view = SetupHubView::from(AppL10n::l10n());
    ASSERT_EQ(view.groups.size(), 2);
    QStringList groups, titles, routes;
    for (const SetupHubView::Group& group : view.groups) {
        groups << group.title;
        for (const SetupHubView::Entry& entry : group.entries) {
            titles << entry.title;
            routes << entry.route;
        }
    }
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Club Operations"), QStringLiteral("League Operations")}));
    // With six titles in total, four here leave two for the second group.
    EXPECT_EQ(view.groups[0].entries.size(), 4);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Bowling Club"), QStringLiteral("Leagues"), QStringLiteral("Teams"),
                                   QStringLiteral("Bowlers"), QStringLiteral("Start League Night"),
                                   QStringLiteral("Device Setup")}));
    EXPECT_EQ(routes, (QStringList{AppRoutes::club, AppRoutes::leagues, AppRoutes::teams, AppRoutes::players,
                                   AppRoutes::quickStart, AppRoutes::devices}));
}
