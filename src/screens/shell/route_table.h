#pragma once
// The named routes with the screen each opens, the arguments it takes and
// the guard in front of it, and the decisions that pick a page from the
// store's state. The decisions are plain functions of that state so they
// are tested without widgets or a store. This file sits above every group
// of screens: it includes them, none of them includes it.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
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

// Builds the route's page; the arguments are the route's (see acceptsArguments).
using ScreenBuilder = std::function<QWidget*(const ViewContext&, const QVariant& arguments)>;

struct RouteEntry {
    QString name;
    RouteGuard guard = RouteGuard::none;
    QString (*lockedTitle)(const AppLocalizations&) = nullptr;
    QString (*lockedMessage)(const AppLocalizations&) = nullptr;
    ScreenBuilder build;
    // The welcome pages would offer a fresh start over saved data that
    // could not be loaded: the load error page shows instead.
    bool hiddenWhileLoadFailed = false;
    // The type of the route's arguments; invalid for a route that takes none.
    QMetaType arguments;
    // The page opens on its defaults when the arguments are left out.
    bool argumentsOptional = false;
    // False for a page pushed over the one that opened it as it is: no
    // splash, locked or load error page ever takes its place.
    bool followsStore = true;
};

// True when `arguments` are what the route takes: none for a route without
// arguments, a value of its type otherwise (or none when optional).
bool acceptsArguments(const RouteEntry& route, const QVariant& arguments);

// What a routed page shows now.
enum class RoutePageKind { loading, loadFailed, locked, screen };
RoutePageKind routePageKind(const RouteEntry& route, const AccessState& access);

// The screens of the start route, the lane display routes and the guards.
QWidget* buildDashboardScreen(const ViewContext& context);
QWidget* buildScorekeeperHomeScreen(const ViewContext& context);
QWidget* buildLaneDisplayScreen(const ViewContext& context, const QString& laneId,
                                const std::optional<QString>& remoteClubKey);
QWidget* buildAdminLockedScreen(const ViewContext& context, const QString& title, const QString& message);

// Every named route except "/" (the home decision), in the table's order.
const QList<RouteEntry>& routeTable();
const RouteEntry* findRoute(const QString& name);

} // namespace velmora
