#include "screens/shell/route_table.h"

#include "l10n/shell_texts.h"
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

using Text = QString (*)(const AppLocalizations&);

RouteEntry guarded(const QString& name, RouteGuard guard, Text title, Text message, ScreenBuilder build)
{
    return RouteEntry{name, guard, title, message, std::move(build)};
}

QList<RouteEntry> buildTable()
{
    const auto admin = RouteGuard::adminOnly;
    const auto device = RouteGuard::deviceOnly;
    QList<RouteEntry> table;
    RouteEntry welcome{AppRoutes::welcome, RouteGuard::none, nullptr, nullptr,
                       [](const ViewContext& context) -> QWidget* { return new WelcomeScreen(context); }};
    welcome.hiddenWhileLoadFailed = true;
    table << welcome;
    table << guarded(AppRoutes::setup, admin, &textOf<&ShellTexts::setupTitle>, &textOf<&ShellTexts::setupLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new SetupScreen(context); });
    table << guarded(AppRoutes::club, admin, &textOf<&ShellTexts::bowlingClubTitle>, &textOf<&ShellTexts::clubLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new ClubScreen(context); });
    table << guarded(AppRoutes::leagues, admin, &textOf<&ShellTexts::leaguesTitle>, &textOf<&ShellTexts::leaguesLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new LeaguesScreen(context); });
    table << guarded(AppRoutes::teams, admin, &textOf<&ShellTexts::teamsTitle>, &textOf<&ShellTexts::teamsLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new TeamsScreen(context); });
    table << guarded(AppRoutes::players, admin, &textOf<&ShellTexts::bowlersTitle>, &textOf<&ShellTexts::bowlersLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new PlayersScreen(context); });
    table << guarded(AppRoutes::devices, admin, &textOf<&ShellTexts::deviceSetupTitle>, &textOf<&ShellTexts::devicesLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new DeviceMonitorScreen(context); });
    table << guarded(AppRoutes::deviceSettings, device, &textOf<&ShellTexts::deviceSettingsTitle>, &textOf<&ShellTexts::deviceSettingsLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new DeviceInformationScreen(context); });
    // The branding screen edits the current club (its id is read when built).
    table << guarded(AppRoutes::branding, admin, &textOf<&ShellTexts::clubBrandingTitle>, &textOf<&ShellTexts::brandingLockedMessage>,
                     [](const ViewContext& context) -> QWidget* {
                         return new AdminBrandingScreen(context, AppScope::read(context).club().id);
                     });
    table << guarded(AppRoutes::applicationSettings, admin, &textOf<&ShellTexts::settingsTitle>, &textOf<&ShellTexts::settingsLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new ApplicationSettingsScreen(context); });
    table << guarded(AppRoutes::tvDisplays, admin, &textOf<&ShellTexts::tvDisplaysTitle>, &textOf<&ShellTexts::tvDisplaysLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new TvDisplaysScreen(context); });
    table << guarded(AppRoutes::tvAds, admin, &textOf<&ShellTexts::advertisementsTitle>, &textOf<&ShellTexts::tvAdsLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new TvAdsScreen(context); });
    table << guarded(AppRoutes::presentation, admin, &textOf<&ShellTexts::presentationModeTitle>, &textOf<&ShellTexts::presentationLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new PresentationSettingsScreen(context); });
    table << guarded(AppRoutes::advanced, admin, &textOf<&ShellTexts::advancedTitle>, &textOf<&ShellTexts::advancedLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new AdvancedSettingsScreen(context); });
    table << guarded(AppRoutes::dataRecovery, device, &textOf<&ShellTexts::dataAndRecoveryTitle>, &textOf<&ShellTexts::dataRecoveryLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new DataRecoveryScreen(context); });
    table << guarded(AppRoutes::quickStart, admin, &textOf<&ShellTexts::startLeagueNightTitle>, &textOf<&ShellTexts::quickStartLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new QuickStartScreen(context); });
    table << RouteEntry{AppRoutes::newMatch, RouteGuard::none, nullptr, nullptr,
                        [](const ViewContext& context) -> QWidget* { return new NewMatchScreen(context); }};
    table << guarded(AppRoutes::history, admin, &textOf<&ShellTexts::historyTitle>, &textOf<&ShellTexts::historyLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new HistoryScreen(context); });
    table << guarded(AppRoutes::rules, device, &textOf<&ShellTexts::rulesAndGuideTitle>, &textOf<&ShellTexts::rulesLockedMessage>,
                     [](const ViewContext& context) -> QWidget* { return new RulesScreen(context); });
    table << guarded(AppRoutes::about, device, &textOf<&ShellTexts::aboutTitle>, &textOf<&ShellTexts::aboutLockedMessage>,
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
