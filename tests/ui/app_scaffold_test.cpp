/*
 * Checks the page frame on three counts: which navigation destination a section highlights, what a
 * tap on a destination does to the navigator's page stack, and how a scorer tablet's facts swap
 * the navigation bar for a padlock button. The navigator test plugs in a route factory whose pages
 * are bare scaffolds named after their route, so a route change can be followed without any real
 * screen. Taps are mouse clicks at the centre of a destination's rectangle, so a page has to be on
 * screen before it is tapped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/navigator.h"

using namespace velmora;

namespace {

// Inverts routeFor by trying the listed sections in turn. A route that none of them yields counts
// as home, so a section left out of the list would quietly build a home page.
AppSection sectionOfRoute(const QString& route)
{
    for (AppSection s : {AppSection::home, AppSection::setup, AppSection::newMatch, AppSection::history,
                         AppSection::settings, AppSection::rules, AppSection::about})
        if (routeFor(s) == route)
            return s;
    return AppSection::home;
}

// Every route builds a page framed by the scaffold, asking for navigation.
Navigator::RouteFactory scaffoldPages()
{
    return [](const QString& route) -> QWidget* {
        auto* page = new AppScaffold({.title = route, .section = sectionOfRoute(route), .body = new QWidget,
                                      .showNavigation = true});
        page->setObjectName(route);
        return page;
    };
}

// A failed ASSERT returns from this helper only: the click is skipped, but the calling test
// carries on.
void tapDestination(AppScaffold* page, int index)
{
    AppNavigationBar* bar = page->navigationBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->destinationRect(index).center());
}

} // namespace

TEST(AppScaffold, SectionMapping)
{
    EXPECT_EQ(navigationIndexFor(AppSection::home), 0);
    EXPECT_EQ(navigationIndexFor(AppSection::setup), 1);
    EXPECT_EQ(navigationIndexFor(AppSection::history), 2);
    // Settings, rules and about share index 3, so the highlighted index alone does not tell which
    // of them is shown.
    EXPECT_EQ(navigationIndexFor(AppSection::settings), 3);
    EXPECT_EQ(navigationIndexFor(AppSection::rules), 3);
    EXPECT_EQ(navigationIndexFor(AppSection::about), 3);
    EXPECT_EQ(navigationIndexFor(AppSection::newMatch), std::nullopt);
}

TEST(AppScaffold, SectionTapLeavesOnePageAndTheCurrentSectionDoesNothing)
{
    Navigator navigator;
    navigator.setRouteFactory(scaffoldPages());
    navigator.resize(1000, 700);
    navigator.show();
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/")));
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/rules")));
    ASSERT_EQ(navigator.depth(), 2);
    auto* rules = qobject_cast<AppScaffold*>(navigator.currentPage());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->navigationBar()->selected(), 3); // rules highlight Settings

    tapDestination(rules, 2);
    QApplication::processEvents();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/history"));

    // Fetched anew, because the tap has taken the rules page off the stack.
    auto* history = qobject_cast<AppScaffold*>(navigator.currentPage());
    ASSERT_NE(history, nullptr);
    tapDestination(history, 2); // the page already shown
    QApplication::processEvents();
    // Comparing the pointers, not the route names, also catches a page rebuilt under the same
    // route.
    EXPECT_EQ(navigator.currentPage(), history);

    // Settings from the rules page does go to the settings route.
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/rules")));
    tapDestination(qobject_cast<AppScaffold*>(navigator.currentPage()), 3);
    QApplication::processEvents();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/application-settings"));
}

TEST(AppScaffold, ScorerTabletsShowPadlockAndNoNavigation)
{
    AppScaffold page({.title = QStringLiteral("Home"), .section = AppSection::home, .body = new QWidget, .showNavigation = true});
    page.resize(900, 600);
    page.show();
    EXPECT_TRUE(page.navigationBar()->isVisible());
    EXPECT_FALSE(page.adminAccessButton()->isVisible());

    // The facts arrive while the page is already shown, so this covers the live change and not
    // just the first layout.
    page.applyFacts({.clubName = QStringLiteral("Riverside Lanes"), .scorerTablet = true, .kioskUnlocked = false});
    EXPECT_FALSE(page.navigationBar()->isVisible());
    EXPECT_TRUE(page.adminAccessButton()->isVisible());
    EXPECT_EQ(page.adminAccessButton()->toolTip(), QStringLiteral("Tablet settings (admin PIN)"));
    EXPECT_EQ(page.appBar()->height(), 98);

    page.applyFacts({.clubName = QStringLiteral("Riverside Lanes"), .scorerTablet = true, .kioskUnlocked = true});
    // Unlocking brings no navigation back; what changes here is the padlock's tooltip.
    EXPECT_FALSE(page.navigationBar()->isVisible());
    EXPECT_EQ(page.adminAccessButton()->toolTip(), QStringLiteral("Lock tablet settings"));

    // New Match has no navigation index, so no bar exists even though showNavigation is set.
    // Callers of navigationBar() must expect null.
    AppScaffold newMatch({.title = QStringLiteral("New Match"), .section = AppSection::newMatch, .showNavigation = true});
    EXPECT_EQ(newMatch.navigationBar(), nullptr);
}
