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
#include "screens/shell/about_screen.h"
#include "screens/shell/admin_locked_screen.h"
#include "screens/shell/app_scope.h"
#include "screens/shell/document_viewer_screen.h"
#include "screens/shell/route_navigation.h"
#include "screens/shell/rules_screen.h"
#include "screens/shell/setup_hub_screen.h"
#include "screens/shell/welcome_screen.h"
#include "screens/shell/welcome_setup_code.h"
#include "screens/shell/whats_new_screen.h"
#include "state/app_store.h"

namespace velmora {

bool guardAllows(RouteGuard guard, const AccessState& access)
{
    switch (guard) {
    case RouteGuard::none: return true;
    // Only the device mode counts: an unlocked tablet stays locked out.
    case RouteGuard::adminOnly: return access.adminSession;
    case RouteGuard::deviceOnly: return access.canManageThisDevice;
    }
    return false;
}

bool acceptsArguments(const RouteEntry& route, const QVariant& arguments)
{
    if (!arguments.isValid())
        return !route.arguments.isValid() || route.argumentsOptional;
    return route.arguments.isValid() && arguments.metaType() == route.arguments;
}

RoutePageKind routePageKind(const RouteEntry& route, const AccessState& access)
{
    if (!access.initialized)
        return RoutePageKind::loading;
    if (route.hiddenWhileLoadFailed && access.loadFailed)
        return RoutePageKind::loadFailed;
    return guardAllows(route.guard, access) ? RoutePageKind::screen : RoutePageKind::locked;
}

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

using Text = QString (*)(const AppLocalizations&);

// A page that takes no arguments.
template<typename Make>
ScreenBuilder routeScreen(Make make)
{
    return [make](const ViewContext& context, const QVariant&) -> QWidget* { return make(context); };
}

// A page of a route with arguments; the table lets through only the route's
// own (or none when they are optional, for the defaults).
template<typename Arguments, typename Make>
ScreenBuilder routeScreenWith(Make make)
{
    return [make](const ViewContext& context, const QVariant& arguments) -> QWidget* {
        return make(context, routeArgumentsOf<Arguments>(arguments).value_or(Arguments{}));
    };
}

RouteEntry guarded(const QString& name, RouteGuard guard, Text title, Text message, ScreenBuilder build)
{
    return RouteEntry{name, guard, title, message, std::move(build)};
}

// A page opened over the one that asked for it, as the record's page or the
// next step; it needs its arguments.
template<typename Arguments, typename Make>
RouteEntry pushedRoute(const TypedRoute<Arguments>& route, Make make)
{
    RouteEntry entry{route.name, RouteGuard::none, nullptr, nullptr, routeScreenWith<Arguments>(make)};
    entry.arguments = QMetaType::fromType<Arguments>();
    entry.followsStore = false;
    return entry;
}

QList<RouteEntry> buildTable()
{
    const auto admin = RouteGuard::adminOnly;
    const auto device = RouteGuard::deviceOnly;
    QList<RouteEntry> table;
    RouteEntry welcome{AppRoutes::welcome, RouteGuard::none, nullptr, nullptr,
                       routeScreen([](const ViewContext& context) { return new WelcomeScreen(context); })};
    welcome.hiddenWhileLoadFailed = true;
    table << welcome;
    table << guarded(AppRoutes::setup, admin, &textOf<&ShellTexts::setupTitle>, &textOf<&ShellTexts::setupLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new SetupScreen(context); }));
    table << guarded(AppRoutes::club, admin, &textOf<&ShellTexts::bowlingClubTitle>, &textOf<&ShellTexts::clubLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new ClubScreen(context); }));
    table << guarded(AppRoutes::leagues, admin, &textOf<&ShellTexts::leaguesTitle>, &textOf<&ShellTexts::leaguesLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new LeaguesScreen(context); }));
    table << guarded(AppRoutes::teams, admin, &textOf<&ShellTexts::teamsTitle>, &textOf<&ShellTexts::teamsLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new TeamsScreen(context); }));
    table << guarded(AppRoutes::players, admin, &textOf<&ShellTexts::bowlersTitle>, &textOf<&ShellTexts::bowlersLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new PlayersScreen(context); }));
    table << guarded(AppRoutes::devices, admin, &textOf<&ShellTexts::deviceSetupTitle>, &textOf<&ShellTexts::devicesLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new DeviceMonitorScreen(context); }));
    table << guarded(AppRoutes::deviceSettings, device, &textOf<&ShellTexts::deviceSettingsTitle>, &textOf<&ShellTexts::deviceSettingsLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new DeviceInformationScreen(context); }));
    // The branding screen edits the current club (its id is read when built).
    table << guarded(AppRoutes::branding, admin, &textOf<&ShellTexts::clubBrandingTitle>, &textOf<&ShellTexts::brandingLockedMessage>,
                     routeScreen([](const ViewContext& context) {
                         return new AdminBrandingScreen(context, AppScope::read(context).club().id);
                     }));
    table << guarded(AppRoutes::applicationSettings, admin, &textOf<&ShellTexts::settingsTitle>, &textOf<&ShellTexts::settingsLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new ApplicationSettingsScreen(context); }));
    table << guarded(AppRoutes::tvDisplays, admin, &textOf<&ShellTexts::tvDisplaysTitle>, &textOf<&ShellTexts::tvDisplaysLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new TvDisplaysScreen(context); }));
    table << guarded(AppRoutes::tvAds, admin, &textOf<&ShellTexts::advertisementsTitle>, &textOf<&ShellTexts::tvAdsLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new TvAdsScreen(context); }));
    table << guarded(AppRoutes::presentation, admin, &textOf<&ShellTexts::presentationModeTitle>, &textOf<&ShellTexts::presentationLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new PresentationSettingsScreen(context); }));
    table << guarded(AppRoutes::advanced, admin, &textOf<&ShellTexts::advancedTitle>, &textOf<&ShellTexts::advancedLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new AdvancedSettingsScreen(context); }));
    table << guarded(AppRoutes::dataRecovery, device, &textOf<&ShellTexts::dataAndRecoveryTitle>, &textOf<&ShellTexts::dataRecoveryLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new DataRecoveryScreen(context); }));
    table << guarded(AppRoutes::quickStart, admin, &textOf<&ShellTexts::startLeagueNightTitle>, &textOf<&ShellTexts::quickStartLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new QuickStartScreen(context); }));
    // Opened bare from the section navigation, or with a scorer tablet's
    // request from its home page.
    RouteEntry newMatch{AppRoutes::newMatch, RouteGuard::none, nullptr, nullptr,
                        routeScreenWith<NewMatchRequest>([](const ViewContext& context, const NewMatchRequest& request) {
                            return new NewMatchScreen(context, request);
                        })};
    newMatch.arguments = QMetaType::fromType<NewMatchRequest>();
    newMatch.argumentsOptional = true;
    table << newMatch;
    table << guarded(AppRoutes::history, admin, &textOf<&ShellTexts::historyTitle>, &textOf<&ShellTexts::historyLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new HistoryScreen(context); }));
    table << guarded(AppRoutes::rules, device, &textOf<&ShellTexts::rulesAndGuideTitle>, &textOf<&ShellTexts::rulesLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new RulesScreen(context); }));
    table << guarded(AppRoutes::about, device, &textOf<&ShellTexts::aboutTitle>, &textOf<&ShellTexts::aboutLockedMessage>,
                     routeScreen([](const ViewContext& context) { return new AboutScreen(context); }));

    // The scorer tablet's device page, opened once the admin PIN was given.
    RouteEntry scorekeeperDevice{AppRoutes::scorekeeperDevice, RouteGuard::none, nullptr, nullptr,
                                 routeScreen([](const ViewContext& context) { return new ScorekeeperDeviceScreen(context); })};
    scorekeeperDevice.followsStore = false;
    table << scorekeeperDevice;
    RouteEntry pairingCode{AppRoutes::pairingCode, RouteGuard::none, nullptr, nullptr,
                           routeScreen([](const ViewContext& context) { return new PairingCodeScreen(context); })};
    pairingCode.followsStore = false;
    table << pairingCode;
    table << pushedRoute(AppRoutes::teamDetail, [](const ViewContext& context, const TeamDetailArguments& team) {
        return new TeamDetailScreen(context, team.teamId);
    });
    table << pushedRoute(AppRoutes::leagueDetail, [](const ViewContext& context, const LeagueDetailArguments& league) {
        return new LeagueDetailScreen(context, league.leagueId);
    });
    table << pushedRoute(AppRoutes::playerDetail, [](const ViewContext& context, const PlayerDetailArguments& player) {
        return new PlayerDetailScreen(context, player.playerId);
    });
    table << pushedRoute(AppRoutes::gameScoring, [](const ViewContext& context, const GameScoringArguments& game) {
        return new GameScoringScreen(context, game.matchId, game.gameIndex);
    });
    table << pushedRoute(AppRoutes::matchSummary, [](const ViewContext& context, const MatchSummaryArguments& match) {
        return new HistoryMatchDetailScreen(context, match.matchId);
    });
    table << pushedRoute(AppRoutes::whatsNew, [](const ViewContext& context, const WhatsNewArguments& notes) {
        return new WhatsNewScreen(context, notes.assets);
    });
    table << pushedRoute(AppRoutes::document, [](const ViewContext& context, const DocumentArguments& document) {
        return new DocumentPdfScreen(context, document.title, document.assetPath, document.assets,
                                     DocumentActions::from(context.store->exportTargets()));
    });
    table << pushedRoute(AppRoutes::legalNotices, [](const ViewContext& context, const LegalNoticesArguments& notices) {
        return createLegalNoticesPage(context.l10n(), notices.versionLabel, context.store->now().year());
    });
    return table;
}

} // namespace

QWidget* buildDashboardScreen(const ViewContext& context)
{
    return new DashboardScreen(context);
}

QWidget* buildScorekeeperHomeScreen(const ViewContext& context) { return new ScorekeeperHomeScreen(context); }

QWidget* buildLaneDisplayScreen(const ViewContext& context, const QString& laneId,
                                const std::optional<QString>& remoteClubKey)
{
    return new LaneDisplayScreen(context, laneId, remoteClubKey);
}

QWidget* buildAdminLockedScreen(const ViewContext& context, const QString& title, const QString& message)
{
    return new AdminLockedScreen(context, title, message);
}

const QList<RouteEntry>& routeTable()
{
    static const QList<RouteEntry> table = buildTable();
    return table;
}

const RouteEntry* findRoute(const QString& name)
{
    for (const RouteEntry& route : routeTable())
        if (route.name == name)
            return &route;
    return nullptr;
}

} // namespace velmora
