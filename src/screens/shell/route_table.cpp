#include "screens/shell/route_table.h"

#include "screens/admin/dashboard_screen.h"
#include "screens/admin/quick_start_screen.h"
#include "screens/admin/club_screen.h"
#include "screens/admin/leagues_screen.h"
#include "screens/admin/players_screen.h"
#include "screens/admin/teams_screen.h"
#include "screens/shell/about_screen.h"
#include "screens/shell/admin_locked_screen.h"
#include "screens/shell/app_scope.h"
#include "screens/devices/device_information_screen.h"
#include "screens/devices/device_monitor_screen.h"
#include "screens/devices/scorekeeper_device_screen.h"
#include "screens/devices/scorekeeper_home_screen.h"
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
#include "screens/shell/rules_screen.h"
#include "screens/shell/setup_hub_screen.h"
#include "screens/shell/welcome_screen.h"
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

using Text = QString (AppLocalizations::*)() const;

RouteEntry guarded(const QString& name, RouteGuard guard, Text title, Text message, ScreenBuilder build)
{
    return RouteEntry{name, guard, title, message, std::move(build)};
}

QList<RouteEntry> buildTable()
{
    using L = AppLocalizations;
    const auto admin = RouteGuard::adminOnly;
    const auto device = RouteGuard::deviceOnly;
    QList<RouteEntry> table;
    RouteEntry welcome{AppRoutes::welcome, RouteGuard::none, nullptr, nullptr,
                       [](const ViewContext& context) -> QWidget* { return new WelcomeScreen(context); }};
    welcome.hiddenWhileLoadFailed = true;
    table << welcome;
    table << guarded(AppRoutes::setup, admin, &L::setupTitle, &L::setupLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new SetupScreen(context); });
    table << guarded(AppRoutes::club, admin, &L::bowlingClubTitle, &L::clubLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new ClubScreen(context); });
    table << guarded(AppRoutes::leagues, admin, &L::leaguesTitle, &L::leaguesLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new LeaguesScreen(context); });
    table << guarded(AppRoutes::teams, admin, &L::teamsTitle, &L::teamsLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new TeamsScreen(context); });
    table << guarded(AppRoutes::players, admin, &L::bowlersTitle, &L::bowlersLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new PlayersScreen(context); });
    table << guarded(AppRoutes::devices, admin, &L::deviceSetupTitle, &L::devicesLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new DeviceMonitorScreen(context); });
    table << guarded(AppRoutes::deviceSettings, device, &L::deviceSettingsTitle, &L::deviceSettingsLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new DeviceInformationScreen(context); });
    // The branding screen edits the current club (its id is read when built).
    table << guarded(AppRoutes::branding, admin, &L::clubBrandingTitle, &L::brandingLockedMessage,
                     [](const ViewContext& context) -> QWidget* {
                         return new AdminBrandingScreen(context, AppScope::read(context).club().id);
                     });
    table << guarded(AppRoutes::applicationSettings, admin, &L::settingsTitle, &L::settingsLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new ApplicationSettingsScreen(context); });
    table << guarded(AppRoutes::tvDisplays, admin, &L::tvDisplaysTitle, &L::tvDisplaysLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new TvDisplaysScreen(context); });
    table << guarded(AppRoutes::tvAds, admin, &L::advertisementsTitle, &L::tvAdsLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new TvAdsScreen(context); });
    table << guarded(AppRoutes::presentation, admin, &L::presentationModeTitle, &L::presentationLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new PresentationSettingsScreen(context); });
    table << guarded(AppRoutes::advanced, admin, &L::advancedTitle, &L::advancedLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new AdvancedSettingsScreen(context); });
    table << guarded(AppRoutes::dataRecovery, device, &L::dataAndRecoveryTitle, &L::dataRecoveryLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new DataRecoveryScreen(context); });
    table << guarded(AppRoutes::quickStart, admin, &L::startLeagueNightTitle, &L::quickStartLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new QuickStartScreen(context); });
    table << RouteEntry{AppRoutes::newMatch, RouteGuard::none, nullptr, nullptr,
                        [](const ViewContext& context) -> QWidget* { return new NewMatchScreen(context); }};
    table << guarded(AppRoutes::history, admin, &L::historyTitle, &L::historyLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new HistoryScreen(context); });
    table << guarded(AppRoutes::rules, device, &L::rulesAndGuideTitle, &L::rulesLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new RulesScreen(context); });
    table << guarded(AppRoutes::about, device, &L::aboutTitle, &L::aboutLockedMessage,
                     [](const ViewContext& context) -> QWidget* { return new AboutScreen(context); });
    return table;
}

} // namespace

QWidget* buildDashboardScreen(const ViewContext& context)
{
    return new DashboardScreen(context);
}

QWidget* buildScorekeeperHomeScreen(const ViewContext& context) { return new ScorekeeperHomeScreen(context); }

QWidget* buildScorekeeperDeviceScreen(const ViewContext& context) { return new ScorekeeperDeviceScreen(context); }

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
