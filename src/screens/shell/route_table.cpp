/*
 * Holds the static list of routes and the functions that decide from an AccessState what a route
 * may show. findRoute gives the row for a name, acceptsArguments checks the values that came with
 * it, and routePageKind chooses between the screen and the pages that stand in for it. The row's
 * build then makes the widget. The builders repeat neither the guard nor the argument check, so
 * both decisions have to be made before build is called.
 */
#include "screens/shell/route_table.h"

#include "l10n/shell_texts.h"
#include "screens/admin/club_screen.h"
#include "screens/admin/dashboard_screen.h"
#include "screens/admin/league_detail_screen.h"
#include "screens/admin/leagues_screen.h"
#include "screens/admin/player_detail_screen.h"
#include "screens/admin/players_screen.h"
#include "screens/admin/quick_start_screen.h"
#include "screens/admin/team_detail_screen.h"
#include "screens/admin/teams_screen.h"
#include "screens/devices/device_information_screen.h"
#include "screens/devices/device_monitor_screen.h"
#include "screens/devices/scorekeeper_device_screen.h"
#include "screens/devices/scorekeeper_home_screen.h"
#include "screens/general/about_screen.h"
#include "screens/general/admin_locked_screen.h"
#include "screens/general/document_viewer_screen.h"
#include "screens/general/rules_screen.h"
#include "screens/general/setup_hub_screen.h"
#include "screens/general/welcome_screen.h"
#include "screens/general/whats_new_screen.h"
#include "screens/scoring/game_scoring_screen.h"
#include "screens/scoring/history_match_detail_screen.h"
#include "screens/scoring/history_screen.h"
#include "screens/scoring/lane_display_screen.h"
#include "screens/scoring/new_match_screen.h"
#include "screens/settings/admin_branding_screen.h"
#include "screens/settings/advanced_settings_screen.h"
#include "screens/settings/application_settings_screen.h"
#include "screens/settings/data_recovery_screen.h"
#include "screens/settings/presentation_settings_screen.h"
#include "screens/settings/tv_ads_screen.h"
#include "screens/settings/tv_displays_screen.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/client_connection_listener.h"
#include "screens/shell/route_navigation.h"
#include "screens/shell/welcome_setup_code.h"
#include "state/app_store.h"

namespace velmora {

// Each guard reads a single flag. A scorer tablet unlocked with the PIN has adminSession false and
// canManageThisDevice true, so it passes deviceOnly and fails adminOnly.
bool guardAllows(RouteGuard guard, const AccessState& access)
{
    switch (guard) {
    case RouteGuard::none: return true;
    // Only the device mode counts: an unlocked tablet stays locked out.
    case RouteGuard::adminOnly: return access.adminSession;
    case RouteGuard::deviceOnly: return access.canManageThisDevice;
    }
    // Reached only with a value outside the enum, which is refused. The switch has no default, so
    // a compiler that warns about unhandled enum values points here when a guard is added.
    return false;
}

// An invalid QVariant means that no arguments were given. For example, newMatch accepts either
// nothing or a NewMatchRequest, teamDetail refuses nothing, and club refuses every value because
// its row names no type.
bool acceptsArguments(const RouteEntry& route, const QVariant& arguments)
{
    if (!arguments.isValid())
        return !route.arguments.isValid() || route.argumentsOptional;
    // The types must be identical, no conversion is tried. routeArgumentsOf makes the same
    // comparison, so a value accepted here can also be unpacked by the row's builder.
    return route.arguments.isValid() && arguments.metaType() == route.arguments;
}

// The order of the checks matters: until the store has started the other flags are not consulted,
// and a failed load outranks the guard on the rows that ask for it. Other rows still get their
// screen or the locked page after a failed load. followsStore is not read here, so a caller has to
// honour it separately.
RoutePageKind routePageKind(const RouteEntry& route, const AccessState& access)
{
    if (!access.initialized)
        return RoutePageKind::loading;
    if (route.hiddenWhileLoadFailed && access.loadFailed)
        return RoutePageKind::loadFailed;
    return guardAllows(route.guard, access) ? RoutePageKind::screen : RoutePageKind::locked;
}

// A failed load is checked before the club, since otherwise a state with loadFailed set and no
// club would come out as the welcome page. The kind of session counts only once a club is
// configured: with a club and no admin session the result is scorekeeperHome, without a club it is
// welcome for both kinds.
HomePage homePageFor(const AccessState& access)
{
    if (!access.initialized)
        return HomePage::loading;
    if (access.loadFailed)
        return HomePage::loadFailed;
    if (access.configuredClub)
        return access.adminSession ? HomePage::dashboard : HomePage::scorekeeperHome;
    return HomePage::welcome;
}

namespace {

// A page that takes no arguments.
template<typename Screen>
ScreenBuilder page()
{
    // The request is dropped, so a screen built this way sees neither its route name nor any
    // arguments. Screen needs a constructor that can be called with the context alone.
    return [](const ViewContext& context, const RouteRequest&) -> QWidget* { return new Screen(context); };
}

// A page of a route with arguments; the table lets through only the route's
// own (or none when they are optional, for the defaults).
template<typename Arguments, typename Make>
ScreenBuilder pageWith(Make make)
{
    // The builder keeps its own copy of make, because it is stored in the table and outlives this
    // call. Arguments that are left out become a default-constructed value, so Arguments must be
    // default constructible even for routes that require them.
    return [make](const ViewContext& context, const RouteRequest& request) -> QWidget* {
        return make(context, routeArgumentsOf<Arguments>(request.arguments).value_or(Arguments{}));
    };
}

// The parameter is there only to deduce the type, its value is not read. The type named in a row's
// pageWith is written separately and has to be the same one: with another, routeArgumentsOf would
// find no match and the screen would open on defaults.
template<typename Arguments>
QMetaType takes(const TypedRoute<Arguments>&)
{
    return QMetaType::fromType<Arguments>();
}

// RouteText is a plain function pointer and cannot capture which text is meant, so the member is a
// template argument and each one gets its own function. The row stores that function, not a
// string, and the text is looked up with the localizations passed at the call.
template<auto member>
constexpr RouteText text = &textOf<member>;

// Gives each home page a distinct name, so comparing two results tells whether the start route has
// to be built again. Two pages sharing a name would hide the change between them.
QString homePageName(const AccessState& access)
{
    switch (homePageFor(access)) {
    case HomePage::dashboard: return QStringLiteral("dashboard");
    case HomePage::scorekeeperHome: return QStringLiteral("scorekeeperHome");
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case HomePage::welcome: break;
    case HomePage::loading: return QStringLiteral("loading");
    case HomePage::loadFailed: return QStringLiteral("loadFailed");
    }
    return QStringLiteral("welcome");
}

// Meant to run only when routePageKind has answered screen. The start row is hidden while the load
// has failed and waits for the store to start, so this state can take initialized as true and
// leave loadFailed at false.
QWidget* buildHome(const ViewContext& context, const RouteRequest&)
{
    const AppStore& store = AppScope::read(context);
    const AccessState access{
        .initialized = true, .configuredClub = store.hasConfiguredClub(), .adminSession = store.isAdminSession()};
    switch (homePageFor(access)) {
    case HomePage::dashboard: return new ClientConnectionListener(context, new DashboardScreen(context));
    case HomePage::scorekeeperHome: return new ScorekeeperHomeScreen(context);
    // With the state above homePageFor cannot return loading or loadFailed, so only welcome gets
    // here.
    default: return new WelcomeScreen(context);
    }
}

// Keeps only whether the name could be parsed; buildLaneDisplay parses it again for the lane id.
// Sharing the parser keeps the row from claiming a name the builder could not read.
bool isLaneDisplayName(const QString& name)
{
    return AppRoutes::laneIdFromDisplayRoute(name).has_value();
}
bool isRemoteLaneDisplayName(const QString& name)
{
    return AppRoutes::remoteLaneRouteFromName(name).has_value();
}

// Serves both display rows. A remote name yields a lane id and a club key, a local one only the
// lane id, and the nullopt in place of the key tells the screen which case it has.
QWidget* buildLaneDisplay(const ViewContext& context, const RouteRequest& request)
{
    if (const auto remote = AppRoutes::remoteLaneRouteFromName(request.name))
        return new LaneDisplayScreen(context, remote->laneId, remote->clubKey);
    // findRoute picks the local row only when this same parser accepts the name, so the empty id
    // is reached only by a call that did not go through it.
    return new LaneDisplayScreen(context, AppRoutes::laneIdFromDisplayRoute(request.name).value_or(QString()),
                                 std::nullopt);
}

// Short names for the rows below. A row that sets no guard keeps RouteGuard::none and needs no
// locked texts.
constexpr RouteGuard admin = RouteGuard::adminOnly;
constexpr RouteGuard device = RouteGuard::deviceOnly;

const QList<RouteEntry>& buildTable()
{
    // Filled on the first call instead of at program start, so it does not depend on when route
    // names defined in other source files are initialised. It is const and lives until the program
    // ends, which keeps pointers to its rows valid. The fields of a row must be written in the
    // order RouteEntry declares them; those left out keep their defaults.
    static const QList<RouteEntry> table{
        // The start route: the dashboard, the tablet's home or the welcome pages.
        {.name = AppRoutes::home, .build = buildHome, .hiddenWhileLoadFailed = true, .pageFor = homePageName},
        {.name = AppRoutes::welcome, .build = page<WelcomeScreen>(), .hiddenWhileLoadFailed = true},
        {.name = AppRoutes::setup,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::setupTitle>,
         .lockedMessage = text<&ShellTexts::setupLockedMessage>,
         .build = page<SetupScreen>()},
        {.name = AppRoutes::club,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::bowlingClubTitle>,
         .lockedMessage = text<&ShellTexts::clubLockedMessage>,
         .build = page<ClubScreen>()},
        {.name = AppRoutes::leagues,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::leaguesTitle>,
         .lockedMessage = text<&ShellTexts::leaguesLockedMessage>,
         .build = page<LeaguesScreen>()},
        {.name = AppRoutes::teams,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::teamsTitle>,
         .lockedMessage = text<&ShellTexts::teamsLockedMessage>,
         .build = page<TeamsScreen>()},
        {.name = AppRoutes::players,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::bowlersTitle>,
         .lockedMessage = text<&ShellTexts::bowlersLockedMessage>,
         .build = page<PlayersScreen>()},
        {.name = AppRoutes::devices,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::deviceSetupTitle>,
         .lockedMessage = text<&ShellTexts::devicesLockedMessage>,
         .build = page<DeviceMonitorScreen>()},
        {.name = AppRoutes::deviceSettings,
         .guard = device,
         .lockedTitle = text<&ShellTexts::deviceSettingsTitle>,
         .lockedMessage = text<&ShellTexts::deviceSettingsLockedMessage>,
         .build = page<DeviceInformationScreen>()},
        // The branding screen edits the current club (its id is read when built).
        {.name = AppRoutes::branding,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::clubBrandingTitle>,
         .lockedMessage = text<&ShellTexts::brandingLockedMessage>,
         .build = [](const ViewContext& context, const RouteRequest&) -> QWidget* {
             return new AdminBrandingScreen(context, AppScope::read(context).club().id);
         }},
        {.name = AppRoutes::applicationSettings,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::settingsTitle>,
         .lockedMessage = text<&ShellTexts::settingsLockedMessage>,
         .build = page<ApplicationSettingsScreen>()},
        {.name = AppRoutes::tvDisplays,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::tvDisplaysTitle>,
         .lockedMessage = text<&ShellTexts::tvDisplaysLockedMessage>,
         .build = page<TvDisplaysScreen>()},
        {.name = AppRoutes::tvAds,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::advertisementsTitle>,
         .lockedMessage = text<&ShellTexts::tvAdsLockedMessage>,
         .build = page<TvAdsScreen>()},
        {.name = AppRoutes::presentation,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::presentationModeTitle>,
         .lockedMessage = text<&ShellTexts::presentationLockedMessage>,
         .build = page<PresentationSettingsScreen>()},
        {.name = AppRoutes::advanced,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::advancedTitle>,
         .lockedMessage = text<&ShellTexts::advancedLockedMessage>,
         .build = page<AdvancedSettingsScreen>()},
        {.name = AppRoutes::dataRecovery,
         .guard = device,
         .lockedTitle = text<&ShellTexts::dataAndRecoveryTitle>,
         .lockedMessage = text<&ShellTexts::dataRecoveryLockedMessage>,
         .build = page<DataRecoveryScreen>()},
        {.name = AppRoutes::quickStart,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::startLeagueNightTitle>,
         .lockedMessage = text<&ShellTexts::quickStartLockedMessage>,
         .build = page<QuickStartScreen>()},
        // Opened bare from the section navigation, or with a scorer tablet's
        // request from its home page.
        {.name = AppRoutes::newMatch.name,
         .build = pageWith<NewMatchRequest>([](const ViewContext& context, const NewMatchRequest& request) {
             // When the route is opened bare, the request here is a default NewMatchRequest
             // supplied by pageWith.
             return new NewMatchScreen(context, request);
         }),
         .arguments = takes(AppRoutes::newMatch),
         .argumentsOptional = true},
        {.name = AppRoutes::history,
         .guard = admin,
         .lockedTitle = text<&ShellTexts::historyTitle>,
         .lockedMessage = text<&ShellTexts::historyLockedMessage>,
         .build = page<HistoryScreen>()},
        {.name = AppRoutes::rules,
         .guard = device,
         .lockedTitle = text<&ShellTexts::rulesAndGuideTitle>,
         .lockedMessage = text<&ShellTexts::rulesLockedMessage>,
         .build = page<RulesScreen>()},
        {.name = AppRoutes::about,
         .guard = device,
         .lockedTitle = text<&ShellTexts::aboutTitle>,
         .lockedMessage = text<&ShellTexts::aboutLockedMessage>,
         .build = page<AboutScreen>()},
        // The scorer tablet's device page, opened once the admin PIN was given.
        {.name = AppRoutes::scorekeeperDevice, .build = page<ScorekeeperDeviceScreen>(), .followsStore = false},
        {.name = AppRoutes::pairingCode, .build = page<PairingCodeScreen>(), .followsStore = false},
        // Pages opened over the one that asked for them, as the record's page
        // or the next step; they need their arguments.
        {.name = AppRoutes::teamDetail.name,
         .build = pageWith<TeamDetailArguments>([](const ViewContext& context, const TeamDetailArguments& team) {
             // Only the id is passed on, as in the league and player rows below, so the opener
             // does not hand over a record that could be out of date.
             return new TeamDetailScreen(context, team.teamId);
         }),
         .arguments = takes(AppRoutes::teamDetail),
         .followsStore = false},
        {.name = AppRoutes::leagueDetail.name,
         .build = pageWith<LeagueDetailArguments>([](const ViewContext& context, const LeagueDetailArguments& league) {
             return new LeagueDetailScreen(context, league.leagueId);
         }),
         .arguments = takes(AppRoutes::leagueDetail),
         .followsStore = false},
        {.name = AppRoutes::playerDetail.name,
         .build = pageWith<PlayerDetailArguments>([](const ViewContext& context, const PlayerDetailArguments& player) {
             return new PlayerDetailScreen(context, player.playerId);
         }),
         .arguments = takes(AppRoutes::playerDetail),
         .followsStore = false},
        {.name = AppRoutes::gameScoring.name,
         .build = pageWith<GameScoringArguments>([](const ViewContext& context, const GameScoringArguments& game) {
             return new GameScoringScreen(context, game.matchId, game.gameIndex);
         }),
         .arguments = takes(AppRoutes::gameScoring),
         .followsStore = false},
        {.name = AppRoutes::matchSummary.name,
         .build = pageWith<MatchSummaryArguments>([](const ViewContext& context, const MatchSummaryArguments& match) {
             // The summary has no screen of its own; it shows the match in the history's detail
             // screen.
             return new HistoryMatchDetailScreen(context, match.matchId);
         }),
         .arguments = takes(AppRoutes::matchSummary),
         .followsStore = false},
        {.name = AppRoutes::whatsNew.name,
         .build = pageWith<WhatsNewArguments>([](const ViewContext& context, const WhatsNewArguments& notes) {
             return new WhatsNewScreen(context, notes.assets);
         }),
         .arguments = takes(AppRoutes::whatsNew),
         .followsStore = false},
        {.name = AppRoutes::document.name,
         .build = pageWith<DocumentArguments>([](const ViewContext& context, const DocumentArguments& document) {
             // The export actions are made from the store when the page is built, so the context
             // must carry a store.
             return new DocumentPdfScreen(context, document.title, document.assetPath, document.assets,
                                          DocumentActions::from(context.store->exportTargets()));
         }),
         .arguments = takes(AppRoutes::document),
         .followsStore = false},
        {.name = AppRoutes::legalNotices.name,
         .build = pageWith<LegalNoticesArguments>([](const ViewContext& context, const LegalNoticesArguments& notices) {
             // This page comes from a function that gets no context, so the texts and the year are
             // read here, once, when it is built.
             return createLegalNoticesPage(context.l10n(), notices.versionLabel, context.store->now().year());
         }),
         .arguments = takes(AppRoutes::legalNotices),
         .followsStore = false},
        // A lane's TV page on this device, and one of another club's device.
        {.name = AppRoutes::displayPrefix, .build = buildLaneDisplay, .servesName = isLaneDisplayName},
        {.name = AppRoutes::displayRemotePrefix, .build = buildLaneDisplay, .servesName = isRemoteLaneDisplayName},
    };
    return table;
}

} // namespace

// Lets a caller show the locked page with this header alone, without including the screen's. It
// takes finished strings, so the caller has to call the row's lockedTitle and lockedMessage first.
QWidget* buildAdminLockedScreen(const ViewContext& context, const QString& title, const QString& message)
{
    return new AdminLockedScreen(context, title, message);
}

const QList<RouteEntry>& routeTable()
{
    return buildTable();
}

// Goes through the rows in order and returns the first match, so a new family must not accept
// names that belong to a later row. A family row is judged by servesName alone; its own name, the
// bare prefix, matches only if that function accepts it. The pointer leads into the static table
// and must not be deleted.
const RouteEntry* findRoute(const QString& name)
{
    for (const RouteEntry& route : routeTable())
        if (route.servesName ? route.servesName(name) : route.name == name)
            return &route;
    return nullptr;
}

} // namespace velmora
