#pragma once
// The named routes with the screen each opens and the guard in front of
// it, and the decisions that pick a page from the store's state. The
// decisions are plain functions of that state so they are tested without
// widgets or a store.
#include <QList>
#include <QString>
#include <functional>

#include "screens/shell/app_routes.h"
#include "widgets/view_context.h"

class QWidget;

namespace velmora {

enum class RouteGuard {
    none,
    // The screen on an admin device; the locked page on every scorer tablet.
    adminOnly,
    // The screen where this device may be managed: an admin device, or a
    // scorer tablet unlocked with the admin PIN.
    deviceOnly,
};

// What the guards and the home decision read of the store.
struct AccessState {
    bool initialized = false;
    bool loadFailed = false;
    bool configuredClub = false;
    bool adminSession = true;
    bool canManageThisDevice = true;
};

bool guardAllows(RouteGuard guard, const AccessState& access);

// The page of the start route "/" (and of "/welcome" while the saved data
// could not be loaded, so the welcome pages never offer to start afresh
// over a club that is still on disk).
enum class HomePage { loading, loadFailed, dashboard, scorekeeperHome, welcome };
HomePage homePageFor(const AccessState& access);

using ScreenBuilder = std::function<QWidget*(const ViewContext&)>;

struct RouteEntry {
    QString name;
    RouteGuard guard = RouteGuard::none;
    QString (*lockedTitle)(const AppLocalizations&) = nullptr;
    QString (*lockedMessage)(const AppLocalizations&) = nullptr;
    ScreenBuilder build;
    // The welcome pages would offer a fresh start over saved data that
    // could not be loaded: the load error page shows instead.
    bool hiddenWhileLoadFailed = false;
};

// What a routed page shows now.
enum class RoutePageKind { loading, loadFailed, locked, screen };
RoutePageKind routePageKind(const RouteEntry& route, const AccessState& access);

// The screens of the start route, the lane display routes and the guards.
QWidget* buildDashboardScreen(const ViewContext& context);
QWidget* buildScorekeeperHomeScreen(const ViewContext& context);
// The scorer tablet's device page, pushed without a route name.
QWidget* buildScorekeeperDeviceScreen(const ViewContext& context);
QWidget* buildLaneDisplayScreen(const ViewContext& context, const QString& laneId,
                                const std::optional<QString>& remoteClubKey);
QWidget* buildAdminLockedScreen(const ViewContext& context, const QString& title, const QString& message);

// Every named route except "/" (the home decision), in the table's order.
const QList<RouteEntry>& routeTable();
const RouteEntry* findRoute(const QString& name);

} // namespace velmora
