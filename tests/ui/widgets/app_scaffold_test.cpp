/*
 * Checks how framed pages, their bottom navigation and the navigator's page stack work together.
 * SectionShell and sectionOfRoute translate between sections and routes through one table, and
 * scaffoldPages gives the navigator a factory that builds a scaffold for a route. A tap on a
 * destination then travels from the navigation bar through the shell's route to the navigator, and
 * the tests look at the resulting stack. Since the factory and the pages hold a plain pointer to
 * the shell, the shell is declared before the navigator and so destroyed after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "l10n/app_localizations.h"
#include "widgets/app_bar.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/navigator.h"

using namespace velmora;

namespace {

// The shell's routes of the sections, as the frame asks for them.
class SectionShell final : public PageShell {
public:
    // Both directions of the lookup read this one table, so a section added here is known to both.
    // Sections without a row, such as newMatch, have no route.
    static inline const QList<std::pair<AppSection, QString>> routes = {
        {AppSection::home, QStringLiteral("/")},
        {AppSection::setup, QStringLiteral("/setup")},
        {AppSection::history, QStringLiteral("/history")},
        {AppSection::settings, QStringLiteral("/application-settings")},
        {AppSection::rules, QStringLiteral("/rules")}};
    QString routeForSection(AppSection section) const override
    {
        for (const auto& [s, route] : routes)
            if (s == section)
                return route;
        // An empty route stands for a section that is not in the table.
        return {};
    }
    // Opens nothing; it counts the requests so a test can tell that exactly one click came
    // through.
    void openAdminAccess(const ViewContext&) override { ++adminAccessOpened; }
    int adminAccessOpened = 0;
};

AppSection sectionOfRoute(const QString& route)
{
    for (const auto& [s, r] : SectionShell::routes)
        if (r == route)
            return s;
    // An unlisted route counts as home, so a page always gets a valid section.
    return AppSection::home;
}

// Every route builds a page framed by the scaffold, asking for navigation.
Navigator::RouteFactory scaffoldPages(SectionShell* shell)
{
    // The factory runs later, when the navigator needs a page, and keeps the bare shell pointer
    // until then.
    return [shell](const QString& route) -> QWidget* {
        auto* page = new AppScaffold({.context = ViewContext{.texts = &AppL10n::l10n(), .shell = shell},
                                      .title = route,
                                      .section = sectionOfRoute(route),
                                      .body = new QWidget,
                                      .showNavigation = true});
        page->setObjectName(route);
        return page;
    };
}

// The ASSERT macros need a function that returns void, and a failure in here ends this helper, not
// the test that called it.
void tapDestination(AppScaffold* page, int index)
{
    AppNavigationBar* bar = page->navigationBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // Clicks the middle of the destination in the bar's own coordinates, so the real mouse
    // handling is tested and not a shortcut.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->destinationRect(index).center());
}

} // namespace

TEST(AppScaffold, SectionMapping)
{
    EXPECT_EQ(navigationIndexFor(AppSection::home), 0);
    EXPECT_EQ(navigationIndexFor(AppSection::setup), 1);
    EXPECT_EQ(navigationIndexFor(AppSection::history), 2);
    EXPECT_EQ(navigationIndexFor(AppSection::settings), 3);
    // Rules and about have no destination of their own and light up the one of settings. A new
    // match has none, which the mapping reports as nullopt instead of an index.
    EXPECT_EQ(navigationIndexFor(AppSection::rules), 3);
    EXPECT_EQ(navigationIndexFor(AppSection::about), 3);
    EXPECT_EQ(navigationIndexFor(AppSection::newMatch), std::nullopt);
}

TEST(AppScaffold, SectionTapLeavesOnePageAndTheCurrentSectionDoesNothing)
{
    SectionShell shell;
    Navigator navigator;
    navigator.setRouteFactory(scaffoldPages(&shell));
    navigator.resize(1000, 700);
    navigator.show();
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/")));
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/rules")));
    ASSERT_EQ(navigator.depth(), 2);
    auto* rules = qobject_cast<AppScaffold*>(navigator.currentPage());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->navigationBar()->selected(), 3); // rules highlight Settings

    // The tap comes from a stack of two pages, so a depth of 1 afterwards shows that the section
    // replaced the stack and was not pushed on top.
    tapDestination(rules, 2);
    // Lets whatever the tap has queued run before the stack is examined.
    QApplication::processEvents();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/history"));

    auto* history = qobject_cast<AppScaffold*>(navigator.currentPage());
    ASSERT_NE(history, nullptr);
    tapDestination(history, 2); // the page already shown
    QApplication::processEvents();
    // The same pointer means the page was neither rebuilt nor replaced by the tap on its own
    // section.
    EXPECT_EQ(navigator.currentPage(), history);

    // Settings from the rules page does go to the settings route.
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/rules")));
    // Rules and settings share index 3, so whether a tap leads anywhere must be decided by the
    // section, not by the highlighted index.
    tapDestination(qobject_cast<AppScaffold*>(navigator.currentPage()), 3);
    QApplication::processEvents();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/application-settings"));
}

TEST(AppScaffold, ScorerTabletsShowPadlockAndNoNavigation)
{
    SectionShell shell;
    AppScaffold page({.context = ViewContext{.texts = &AppL10n::l10n(), .shell = &shell},
                      .title = QStringLiteral("Home"),
                      .section = AppSection::home,
                      .body = new QWidget,
                      .showNavigation = true});
    page.resize(900, 800);
    page.show();
    EXPECT_TRUE(page.navigationBar()->isVisible());
    EXPECT_FALSE(page.adminAccessButton()->isVisible());

    // The facts change on an open page, which has to swap navigation for padlock in place. The
    // scaffold was built with showNavigation, but a scorer tablet overrides it.
    page.applyFacts({.clubName = QStringLiteral("Riverside Lanes"), .scorerTablet = true, .kioskUnlocked = false});
    EXPECT_FALSE(page.navigationBar()->isVisible());
    EXPECT_TRUE(page.adminAccessButton()->isVisible());
    EXPECT_EQ(page.adminAccessButton()->toolTip(), QStringLiteral("Tablet settings (admin PIN)"));
    page.adminAccessButton()->click();
    EXPECT_EQ(shell.adminAccessOpened, 1); // the shell opens the sheet
    EXPECT_EQ(page.appBar()->height(), 98);
    // A window under 700 px high gets the one-line bar, and back.
    page.resize(900, 600);
    EXPECT_EQ(page.appBar()->height(), 56);
    EXPECT_TRUE(page.appBar()->isCompact());
    page.resize(900, 800);
    EXPECT_EQ(page.appBar()->height(), 98);

    page.applyFacts({.clubName = QStringLiteral("Riverside Lanes"), .scorerTablet = true, .kioskUnlocked = true});
    // Unlocking does not bring the navigation back; it changes what the padlock offers.
    EXPECT_FALSE(page.navigationBar()->isVisible());
    EXPECT_EQ(page.adminAccessButton()->toolTip(), QStringLiteral("Lock tablet settings"));

    AppScaffold newMatch({.context = ViewContext{.texts = &AppL10n::l10n()},
                          .title = QStringLiteral("New Match"),
                          .section = AppSection::newMatch,
                          .showNavigation = true});
    // Navigation was asked for, but newMatch has no index, so the bar is not even created.
    EXPECT_EQ(newMatch.navigationBar(), nullptr);
}

// A section left by the bottom navigation waits hidden and comes back as it
// was; the stack still holds one page, and a change of the whole stack made
// any other way lets the kept pages go.
TEST(AppScaffold, SectionPagesAreKeptBetweenSwitches)
{
    SectionShell shell;
    Navigator navigator;
    navigator.setRouteFactory(scaffoldPages(&shell));
    navigator.resize(1000, 700);
    navigator.show();
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/")));
    // A QPointer turns null when its widget is destroyed, so the test can tell a kept page from a
    // deleted one without touching freed memory.
    QPointer<QWidget> home = navigator.currentPage();

    tapDestination(qobject_cast<AppScaffold*>(navigator.currentPage()), 1);
    QApplication::processEvents();
    QPointer<QWidget> setup = navigator.currentPage();
    EXPECT_EQ(navigator.currentRouteName(), QStringLiteral("/setup"));
    EXPECT_EQ(navigator.depth(), 1);
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->isVisible());

    tapDestination(qobject_cast<AppScaffold*>(navigator.currentPage()), 0);
    QApplication::processEvents();
    // The same object comes back, so its state survived; a page newly built for "/" would have
    // another address.
    EXPECT_EQ(navigator.currentPage(), home.data());
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_TRUE(home->isVisible());
    // The setup page is still alive at this point but hidden, and pages() does not list it.
    EXPECT_EQ(navigator.pages(), QList<QWidget*>{home.data()});

    // Pages of a deeper stack are not kept when the section changes.
    ASSERT_TRUE(navigator.pushNamed(QStringLiteral("/rules")));
    QPointer<QWidget> rules = navigator.currentPage();
    tapDestination(qobject_cast<AppScaffold*>(navigator.currentPage()), 1);
    // Carries out pending deleteLater() calls at once. Otherwise the pages let go could still be
    // alive when the pointers are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Setup was kept from its earlier visit and is reused. Home now lay under rules in a deeper
    // stack, so it goes together with rules.
    EXPECT_EQ(navigator.currentPage(), setup.data());
    EXPECT_FALSE(rules);
    EXPECT_FALSE(home);

    tapDestination(qobject_cast<AppScaffold*>(navigator.currentPage()), 2);
    QApplication::processEvents();
    // Setup must still be alive here, so that its end below can be put down to replaceAllNamed.
    ASSERT_TRUE(setup);
    ASSERT_TRUE(navigator.replaceAllNamed(QStringLiteral("/")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(setup);
    EXPECT_EQ(navigator.depth(), 1);
}
