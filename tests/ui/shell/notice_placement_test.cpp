// A notice on the real window leaves the bottom navigation in sight and in
// reach: it sits above the tabs, and a tap anywhere under it reaches the
// control there.
#include <gtest/gtest.h>

#include <QTest>

#include "screens/shell/app_routes.h"
#include "ui/eventually.h"
#include "ui/started_root.h"
#include "widgets/app_scaffold.h"
#include "widgets/notice_host.h"

using namespace velmora;
using namespace velmora::testing;

namespace notice_placement_test {

// The bottom navigation of the page on show, once it shows.
AppNavigationBar* shownNavigation(const RootFixture& root)
{
    QWidget* page = root.app->navigator()->currentPage();
    if (!page)
        return nullptr;
    for (AppNavigationBar* bar : page->findChildren<AppNavigationBar*>())
        if (bar->isVisible())
            return bar;
    return nullptr;
}

TEST(NoticePlacement, ATapOnABottomTabWhileANoticeShowsChangesThePage)
{
    StartedRoot root(clubSnapshot(QStringLiteral("Lakeside Lanes"), DeviceMode::admin));
    ASSERT_TRUE(root.started);
    QWidget* window = root.window.get();
    NoticeHost* notices = root.app->notices();
    const struct {
        QSize size;
        int tab;
        QString route;
    } cases[] = {
        {QSize(1280, 720), 1, routeFor(AppSection::setup)},
        {QSize(1024, 600), 2, routeFor(AppSection::history)},
        {QSize(800, 1280), 1, routeFor(AppSection::setup)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        root.app->navigator()->replaceAllNamed(AppRoutes::home);
        window->resize(c.size);
        ASSERT_EVENTUALLY(shownNavigation(root));
        runPending();
        AppNavigationBar* tabs = shownNavigation(root);
        notices->showNotice(QStringLiteral("Lane Tablet 3 connected. The setup of lanes 5-6 was sent again to it "
                                           "and to the TV display."));
        runPending();
        ASSERT_TRUE(notices->isVisible());

        const QRect bar(tabs->mapTo(root.app, QPoint(0, 0)), tabs->size());
        EXPECT_FALSE(notices->geometry().intersects(bar)) << "the tabs stay in sight";
        EXPECT_TRUE(root.app->rect().contains(notices->geometry()));
        QTest::qWait(60);
        EXPECT_TRUE(window->grab().save(
            screenshotPath(QStringLiteral("notice_above_tabs_%1x%2.png").arg(c.size.width()).arg(c.size.height()))));
        // Whatever lies under the notice gets the pointer, not the notice.
        const QPoint noticeCentre = notices->mapTo(window, notices->rect().center());
        EXPECT_NE(window->childAt(noticeCentre), notices);

        // Where the pointer is: the window routes the tap to what it has there.
        const QPoint tab = tabs->mapTo(window, tabs->destinationRect(c.tab).center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tab);
        ASSERT_EVENTUALLY_EQ(root.app->navigator()->currentRouteName(), c.route);
        notices->dismissCurrent();
    }
}

} // namespace notice_placement_test
