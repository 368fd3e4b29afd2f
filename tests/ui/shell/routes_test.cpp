/*
 * Checks how the shell turns route names into pages and how its texts are looked up. Lane display
 * names are parsed by AppRoutes, then findRoute maps a name to a RouteEntry in routeTable(), and
 * routePageKind weighs that entry against an AccessState to choose loading, load failure, lock or
 * screen. Home makes a similar choice through homePageFor and the row's pageFor. Locked rows draw
 * their wording from an AppLocalizations catalogue, which the last tests cover for plurals,
 * locales and table identity. The tests share no state; their tables are local, so a new route or
 * text needs its own row here.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "l10n/app_localizations.h"
#include "l10n/common_texts.h"
#include "l10n/score_sheet_texts.h"
#include "l10n/shell_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/route_navigation.h"
#include "screens/shell/route_table.h"
#include "widgets/view_context.h"

using namespace velmora;

namespace {

// One name and what it should parse to. The two optionals give three outcomes: no laneId means no
// route, laneId alone a local display, both a remote one.
struct LaneRouteCase {
    std::optional<QString> name;
    std::optional<QString> remoteClubKey; // set: a remote display route
    std::optional<QString> laneId;        // none: no route at all
};

// What the route generator makes of a name: remote first, then local.
std::optional<std::pair<std::optional<QString>, QString>> generate(const std::optional<QString>& name)
{
    // A remote match carries its club key in the first half of the pair, which is how the test
    // tells it from a local lane.
    if (auto remote = AppRoutes::remoteLaneRouteFromName(name))
        return std::pair{std::optional<QString>(remote->clubKey), remote->laneId};
    // The empty first half marks a local lane, so it compares equal to a case whose remoteClubKey
    // is none.
    if (auto lane = AppRoutes::laneIdFromDisplayRoute(name))
        return std::pair{std::optional<QString>(), *lane};
    return std::nullopt;
}

} // namespace

TEST(AppRoutes, LaneDisplayNames)
{
    // Local names keep what follows the prefix, trimmed but otherwise untouched: "lane%203" is not
    // decoded and "a/b" keeps its slash. Remote names need exactly two non-empty segments, so
    // "club-9//lane_2/" still gives club-9 and lane_2, while "a/b/c" gives nothing. The prefix is
    // case-sensitive, and a blank remainder is no lane.
    const std::vector<LaneRouteCase> cases = {
        {QStringLiteral("/display/lane_3"), std::nullopt, QStringLiteral("lane_3")},
        {QStringLiteral("/display/ lane_3 "), std::nullopt, QStringLiteral("lane_3")},
        {QStringLiteral("/display/lane%203"), std::nullopt, QStringLiteral("lane%203")},
        {QStringLiteral("/display/a/b"), std::nullopt, QStringLiteral("a/b")},
        {QStringLiteral("/display/"), std::nullopt, std::nullopt},
        {QStringLiteral("/display/   "), std::nullopt, std::nullopt},
        {QStringLiteral("/display"), std::nullopt, std::nullopt},
        {QStringLiteral("/Display/lane_3"), std::nullopt, std::nullopt},
        {QStringLiteral("/display-remote/club-9/lane_2"), QStringLiteral("club-9"), QStringLiteral("lane_2")},
        {QStringLiteral("/display-remote/club-9//lane_2/"), QStringLiteral("club-9"), QStringLiteral("lane_2")},
        {QStringLiteral("/display-remote/ club-9 / lane_2 "), QStringLiteral("club-9"), QStringLiteral("lane_2")},
        {QStringLiteral("/display-remote/club-9"), std::nullopt, std::nullopt},
        {QStringLiteral("/display-remote/a/b/c"), std::nullopt, std::nullopt},
        {QStringLiteral("/display-remote/"), std::nullopt, std::nullopt},
        {QStringLiteral("/history"), std::nullopt, std::nullopt},
        {QString(), std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const LaneRouteCase& c : cases) {
        SCOPED_TRACE(c.name.value_or(QStringLiteral("<none>")).toStdString());
        const auto route = generate(c.name);
        // Fatal on purpose: past this check both optionals are known to be set or unset together,
        // so once an empty route is skipped, *c.laneId below is valid.
        ASSERT_EQ(route.has_value(), c.laneId.has_value());
        if (!route)
            continue;
        EXPECT_EQ(route->first, c.remoteClubKey);
        EXPECT_EQ(route->second, *c.laneId);
    }
    // The opposite direction: the name built here has the form the first case parses, so builder
    // and parser must change together.
    EXPECT_EQ(AppRoutes::displayForLane(QStringLiteral("lane_7")), QStringLiteral("/display/lane_7"));
}

TEST(AppRoutes, LaneNumberFromLaneId)
{
    // The prefix matches in any case and outer spaces are dropped; leading zeros are too, so
    // "LANE_007" gives 7. The rest must be plain ASCII digits with no sign. The largest qint64 is
    // accepted, and one more gives none instead of wrapping to a negative number.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {
        {QStringLiteral("lane_12"), 12},
        {QStringLiteral("  lane_12 "), 12},
        {QStringLiteral("Lane_12"), 12},
        {QStringLiteral("LANE_007"), 7},
        {QStringLiteral("lane_9223372036854775807"), 9223372036854775807LL},
        {QStringLiteral("lane_9223372036854775808"), std::nullopt},
        {QStringLiteral("lane_"), std::nullopt},
        {QStringLiteral("lane_1a"), std::nullopt},
        {QStringLiteral("lane-1"), std::nullopt},
        {QStringLiteral("lane_-1"), std::nullopt},
        {QStringLiteral("lane_\u0663"), std::nullopt}, // an Arabic-Indic digit
        {QString(), std::nullopt},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(AppRoutes::laneNumberFromLaneId(id), expected);
    }
}

TEST(AppRoutes, SectionsNameTheirRoutes)
{
    EXPECT_EQ(toString(AppSection::newMatch), QStringLiteral("AppSection.newMatch"));
    // Pins the numeric value, so slipping a new section in before about shifts it to 7 and fails
    // here.
    EXPECT_EQ(int(AppSection::about), 6);
    EXPECT_EQ(routeFor(AppSection::home), QStringLiteral("/"));
    EXPECT_EQ(routeFor(AppSection::setup), QStringLiteral("/setup"));
    EXPECT_EQ(routeFor(AppSection::newMatch), QStringLiteral("/new-match"));
    EXPECT_EQ(routeFor(AppSection::history), QStringLiteral("/history"));
    // The path differs from the section's name; "/settings" on its own is not what this section
    // opens.
    EXPECT_EQ(routeFor(AppSection::settings), QStringLiteral("/application-settings"));
    EXPECT_EQ(routeFor(AppSection::rules), QStringLiteral("/rules"));
    EXPECT_EQ(routeFor(AppSection::about), QStringLiteral("/about"));
}

TEST(RouteTable, GuardsAndLockedTextsOfEveryRoute)
{
    // Title and message matter only for guarded rows; the others leave them empty and the loop
    // never compares them.
    struct Row {
        const char* route;
        RouteGuard guard;
        const char* title;
        const char* message;
    };
    const auto admin = RouteGuard::adminOnly;
    const auto device = RouteGuard::deviceOnly;
    // The wording follows the guard: deviceOnly rows ask for the admin PIN on this tablet, because
    // unlocking there opens them, while adminOnly rows give no such way in. Guards are not
    // inherited from a parent path: "/teams" is adminOnly, yet "/teams/detail" has no guard.
    const std::vector<Row> rows = {
        {"/welcome", RouteGuard::none, "", ""},
        {"/setup", admin, "Setup", "Club setup is done on the admin device."},
        {"/club", admin, "Bowling Club", "Only admins can change club configuration from a scorekeeper device."},
        {"/leagues", admin, "Leagues",
         "League schedules and lane assignment administration are officer-only features."},
        {"/teams", admin, "Teams", "Team management is only available to admins on this device."},
        {"/players", admin, "Bowlers", "Bowler administration is locked in scorekeeper mode."},
        {"/devices", admin, "Device Setup", "Device setup is reserved for club officers on this device."},
        {"/device-settings", device, "Device Settings", "Enter the admin PIN on this tablet to change its settings."},
        {"/branding", admin, "Club Branding", "Branding controls are reserved for club officers on this device."},
        {"/application-settings", admin, "Settings", "Settings are on the admin device."},
        {"/settings/tv-displays", admin, "TV Displays", "TV display settings are on the admin device."},
        {"/settings/tv-displays/ads", admin, "Advertisements", "TV ads are set up on the admin device."},
        {"/settings/presentation", admin, "Presentation Mode", "Presentation settings are on the admin device."},
        {"/settings/advanced", admin, "Advanced", "Advanced settings are on the admin device."},
        {"/data-recovery", device, "Data & Recovery", "Enter the admin PIN on this tablet to open Data & Recovery."},
        {"/quick-start", admin, "Start League Night", "Starting league night is done on the admin device."},
        {"/new-match", RouteGuard::none, "", ""},
        {"/history", admin, "History", "Full match history is on the admin device."},
        {"/rules", device, "Rules & Guide", "Enter the admin PIN on this tablet to open the full rules screen."},
        {"/about", device, "About", "Enter the admin PIN on this tablet to open About."},
        {"/scorekeeper-device", RouteGuard::none, "", ""},
        {"/setup-code", RouteGuard::none, "", ""},
        {"/teams/detail", RouteGuard::none, "", ""},
        {"/leagues/detail", RouteGuard::none, "", ""},
        {"/players/detail", RouteGuard::none, "", ""},
        {"/match/scoring", RouteGuard::none, "", ""},
        {"/match/summary", RouteGuard::none, "", ""},
        {"/about/whats-new", RouteGuard::none, "", ""},
        {"/about/document", RouteGuard::none, "", ""},
        {"/about/legal-notices", RouteGuard::none, "", ""},
    };
    const AppLocalizations texts;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.route);
        const RouteEntry* route = findRoute(QString::fromUtf8(row.route));
        // Stops the test before the null pointer would be read, since findRoute returns null for a
        // name it does not know.
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->name, QString::fromUtf8(row.route));
        EXPECT_EQ(route->guard, row.guard);
        // Unguarded rows hold null in lockedTitle and lockedMessage, so calling them below would
        // crash.
        if (row.guard == RouteGuard::none)
            continue;
        // The row stores a function, not a string; the text is picked from whichever catalogue is
        // passed in.
        EXPECT_EQ((route->lockedTitle)(texts), QString::fromUtf8(row.title));
        EXPECT_EQ((route->lockedMessage)(texts), QString::fromUtf8(row.message));
    }
}

TEST(RouteTable, EveryRowIsWholeAndNamedOnce)
{
    // Collects the names seen so far, so a second row with the same name fails on the row that
    // repeats it.
    QSet<QString> names;
    for (const RouteEntry& route : routeTable()) {
        SCOPED_TRACE(route.name.toStdString());
        EXPECT_TRUE(route.name.startsWith(QLatin1Char('/')));
        EXPECT_FALSE(names.contains(route.name));
        names.insert(route.name);
        EXPECT_TRUE(route.build);
        // A guarded row names its locked page's texts; no other row does.
        const bool guarded = route.guard != RouteGuard::none;
        EXPECT_EQ(route.lockedTitle != nullptr, guarded);
        EXPECT_EQ(route.lockedMessage != nullptr, guarded);
        // Arguments come with a page pushed over its opener or as a request.
        if (route.arguments.isValid()) {
            // A page that follows the store must be able to open without arguments, as
            // "/new-match" does. Required arguments are allowed only on rows that do not follow
            // it, such as "/teams/detail".
            EXPECT_TRUE(!route.followsStore || route.argumentsOptional);
        }
        // A row found by its own name, or by the names of its family.
        if (!route.servesName) {
            // Compares addresses, so findRoute must hand out the table's own entry and
            // routeTable() must give the same storage on every call; a copied table would fail
            // here.
            EXPECT_EQ(findRoute(route.name), &route);
        }
    }
}

TEST(RouteTable, TheStartRouteAndTheLaneDisplaysAreRowsToo)
{
    const RouteEntry* home = findRoute(AppRoutes::home);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->pageFor, nullptr);
    // Designated initialisers must follow the order in which AccessState declares its fields, so
    // reordering that struct breaks the build here. Fields left out take their defaults.
    const AccessState admin{.initialized = true, .configuredClub = true, .adminSession = true};
    const AccessState tablet{.initialized = true, .configuredClub = true, .adminSession = false};
    const AccessState fresh{.initialized = true, .configuredClub = false};
    // The admin session separates the dashboard from the scorekeeper page only once a club is
    // configured; without one the answer is welcome.
    EXPECT_EQ(home->pageFor(admin), QStringLiteral("dashboard"));
    EXPECT_EQ(home->pageFor(tablet), QStringLiteral("scorekeeperHome"));
    EXPECT_EQ(home->pageFor(fresh), QStringLiteral("welcome"));
    // Home has no way round a failed load, unlike the lane displays below.
    EXPECT_EQ(routePageKind(*home, {.initialized = true, .loadFailed = true}), RoutePageKind::loadFailed);

    const RouteEntry* lane = findRoute(QStringLiteral("/display/lane_1"));
    const RouteEntry* remote = findRoute(QStringLiteral("/display-remote/club-9/lane_2"));
    ASSERT_NE(lane, nullptr);
    ASSERT_NE(remote, nullptr);
    // Local and remote displays are two separate rows, but lane_1 and lane_7 share one: the row
    // serves a family of names, and the lane is read from the name itself.
    EXPECT_NE(lane, remote);
    EXPECT_EQ(lane, findRoute(AppRoutes::displayForLane(QStringLiteral("lane_7"))));
    // The lane display shows on a locked tablet and over saved data that failed to load.
    EXPECT_EQ(routePageKind(*lane, {.initialized = true, .adminSession = false, .canManageThisDevice = false}),
              RoutePageKind::screen);
    EXPECT_EQ(routePageKind(*remote, {.initialized = true, .loadFailed = true}), RoutePageKind::screen);
    // Names lacking a lane find no row at all, in step with the names the parser refuses in
    // LaneDisplayNames.
    for (const char* name : {"/display/", "/display", "/display-remote/club-9", "/nowhere"})
        EXPECT_EQ(findRoute(QString::fromUtf8(name)), nullptr) << name;
}

TEST(RouteTable, PageKindFollowsStartUpModeAndUnlock)
{
    const RouteEntry& about = *findRoute(QStringLiteral("/about"));
    const RouteEntry& setup = *findRoute(QStringLiteral("/setup"));
    const RouteEntry& welcome = *findRoute(QStringLiteral("/welcome"));
    const RouteEntry& newMatch = *findRoute(QStringLiteral("/new-match"));

    const AccessState starting{.initialized = false};
    // Relies on the defaults of the other fields. adminSession has to default to true, because
    // "/setup" is expected to open here and stays locked in both tablet states that set it to
    // false.
    const AccessState adminDevice{.initialized = true};
    const AccessState lockedTablet{.initialized = true, .adminSession = false, .canManageThisDevice = false};
    // Differs from lockedTablet only in canManageThisDevice, so a different result for the same
    // route comes from the unlock alone.
    const AccessState unlockedTablet{.initialized = true, .adminSession = false, .canManageThisDevice = true};
    const AccessState failedLoad{.initialized = true, .loadFailed = true};

    // Until start-up is done, guarded and unguarded rows alike give loading.
    for (const RouteEntry* route : {&about, &setup, &welcome, &newMatch})
        EXPECT_EQ(routePageKind(*route, starting), RoutePageKind::loading);
    for (const RouteEntry* route : {&about, &setup, &welcome, &newMatch})
        EXPECT_EQ(routePageKind(*route, adminDevice), RoutePageKind::screen);

    EXPECT_EQ(routePageKind(about, lockedTablet), RoutePageKind::locked);
    EXPECT_EQ(routePageKind(setup, lockedTablet), RoutePageKind::locked);
    EXPECT_EQ(routePageKind(newMatch, lockedTablet), RoutePageKind::screen);
    EXPECT_EQ(routePageKind(about, unlockedTablet), RoutePageKind::screen);
    // The unlock lifts deviceOnly, so about opens just above, but not adminOnly: setup needs a
    // real admin session.
    EXPECT_EQ(routePageKind(setup, unlockedTablet), RoutePageKind::locked);

    // A failed load replaces welcome but not about or data recovery, so the page for dealing with
    // broken data can still be reached.
    EXPECT_EQ(routePageKind(welcome, failedLoad), RoutePageKind::loadFailed);
    EXPECT_EQ(routePageKind(about, failedLoad), RoutePageKind::screen);
    EXPECT_EQ(routePageKind(*findRoute(QStringLiteral("/data-recovery")), failedLoad), RoutePageKind::screen);
}

TEST(RouteTable, EachRouteTakesOnlyItsOwnArguments)
{
    const RouteEntry& about = *findRoute(AppRoutes::about);
    const RouteEntry& newMatch = *findRoute(AppRoutes::newMatch.name);
    const RouteEntry& team = *findRoute(AppRoutes::teamDetail.name);
    // An invalid QVariant stands for "no arguments given".
    const QVariant none;
    const QVariant request = routeArguments(NewMatchRequest{.lanePair = 2});
    const QVariant teamId = routeArguments(TeamDetailArguments{QStringLiteral("team-1")});
    // Holds the same characters as teamId's id but as a bare string. It must be refused, which
    // shows that the wrapped type decides and not the content.
    const QVariant text = QVariant(QStringLiteral("team-1"));
    struct Case {
        const RouteEntry* route;
        // Points at the QVariants declared above, which have to outlive the cases.
        const QVariant* arguments;
        bool accepted;
    };
    // About takes no arguments, new match takes its request or nothing, and team detail insists on
    // its own type. The trace prints the index counted from 0, so a failure at 6 is team detail
    // opened with nothing.
    const std::vector<Case> cases = {
        {&about, &none, true},       {&about, &teamId, false},    {&newMatch, &none, true},
        {&newMatch, &request, true}, {&newMatch, &teamId, false}, {&team, &teamId, true},
        {&team, &none, false},       {&team, &text, false},       {&team, &request, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(acceptsArguments(*cases[i].route, *cases[i].arguments), cases[i].accepted);
    }
    // Pages opened over their opener never give way to the splash or a lock.
    EXPECT_FALSE(team.followsStore);
    EXPECT_TRUE(newMatch.followsStore);
}

TEST(RouteTable, HomeDecision)
{
    struct Case {
        AccessState access;
        HomePage expected;
    };
    // The checks rank in this order: initialized, loadFailed, configuredClub, adminSession. The
    // first row has a club and still gives loading, the third has one and still gives loadFailed,
    // and the last two show that the session is ignored without a club.
    const std::vector<Case> cases = {
        {{.initialized = false, .configuredClub = true}, HomePage::loading},
        {{.initialized = true, .loadFailed = true}, HomePage::loadFailed},
        {{.initialized = true, .loadFailed = true, .configuredClub = true}, HomePage::loadFailed},
        {{.initialized = true, .configuredClub = true, .adminSession = true}, HomePage::dashboard},
        {{.initialized = true, .configuredClub = true, .adminSession = false}, HomePage::scorekeeperHome},
        {{.initialized = true, .configuredClub = false, .adminSession = true}, HomePage::welcome},
        {{.initialized = true, .configuredClub = false, .adminSession = false}, HomePage::welcome},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(homePageFor(cases[i].access), cases[i].expected);
    }
}

TEST(AppLocalizations, PluralsParametersAndLocales)
{
    const AppLocalizations en;
    // Only 1 takes the singular; 0 is plural, and 1000 is written without a group separator.
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yRingers(1), QStringLiteral("1 ringer"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yRingers(2), QStringLiteral("2 ringers"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yRingers(0), QStringLiteral("0 ringers"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yRingers(1000), QStringLiteral("1000 ringers"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yAbsentScores(150), QStringLiteral("absent, scores 150"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yBowlerRow(QStringLiteral("Ann Lee")),
              QStringLiteral("Ann Lee, bowler row"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yScoreCell(QStringLiteral("Ann"), 3, QStringLiteral("ABS")),
              QStringLiteral("Ann, frame 3: ABS"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yBalls(QStringLiteral("ringer"), QStringLiteral("5"), 14),
              QStringLiteral("ball 1 ringer, ball 2 5, 14 points"));
    EXPECT_EQ(en.table<ScoreSheetTexts>().a11yAbsentPoints(7), QStringLiteral("absent, 7 points"));
    EXPECT_EQ(en.table<CommonTexts>().whatsNewSubtitle(QStringLiteral("1.2.0")), QStringLiteral("Version 1.2.0"));
    EXPECT_EQ(en.table<ShellTexts>().deviceConnected(QStringLiteral("Lane 3 Tablet")),
              QStringLiteral("Lane 3 Tablet connected."));

    // Support goes by language, not territory: British English passes, and en_US below loads the
    // catalogue named "en".
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_FALSE(AppLocalizationsDelegate::isSupported(QLocale(QLocale::German)));
    EXPECT_EQ(AppLocalizationsDelegate::load(QLocale(QStringLiteral("en_US")))->localeName(), QStringLiteral("en"));
    // The lookup does not fall back to English for an unsupported language; callers must check
    // first or catch this.
    EXPECT_THROW(lookupAppLocalizations(QLocale(QLocale::French)), std::invalid_argument);

    // Without a registered catalogue the built-in one answers, always the same.
    const AppLocalizations& fallback = AppL10n::l10n();
    // Same address, not just equal texts: passing null and passing nothing reach one shared
    // catalogue.
    EXPECT_EQ(&fallback, &AppL10n::l10n(nullptr));
    EXPECT_EQ(fallback.table<ShellTexts>().aboutTitle(), QStringLiteral("About"));
    // A catalogue that is passed in comes back itself, not a copy.
    EXPECT_EQ(&AppL10n::l10n(&en), &en);
}

// Each catalogue keeps its own tables: asked twice it gives the same one,
// another catalogue gives its own, and a view context without a catalogue
// refuses rather than guessing one.
TEST(AppLocalizations, TablesBelongToTheCatalogueAsked)
{
    const AppLocalizations first;
    const auto second = AppLocalizationsDelegate::load(QLocale(QLocale::English));
    const ShellTexts& shell = first.table<ShellTexts>();
    // The reference stays good for further calls because the table is kept, not rebuilt.
    EXPECT_EQ(&first.table<ShellTexts>(), &shell);
    // The two table types are unrelated, so their pointers can be compared only after the cast to
    // const void*.
    EXPECT_NE(static_cast<const void*>(&first.table<CommonTexts>()), static_cast<const void*>(&shell));
    EXPECT_NE(&second->table<ShellTexts>(), &shell);
    // Separate objects with the same wording, so only the addresses tell the two catalogues apart.
    EXPECT_EQ(second->table<ShellTexts>().aboutTitle(), shell.aboutTitle());

    // The view context is a temporary, but the address taken is that of the catalogue it refers
    // to, which second still owns.
    EXPECT_EQ(&ViewContext{.texts = second.get()}.l10n(), second.get());
    EXPECT_THROW(ViewContext{}.l10n(), std::logic_error);
}
