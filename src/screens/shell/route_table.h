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

// What a page was opened with: the name (a family's row reads its rest)
// and the route's arguments (see acceptsArguments).
struct RouteRequest {
    QString name;
    QVariant arguments;
};

using ScreenBuilder = std::function<QWidget*(const ViewContext&, const RouteRequest&)>;
using RouteText = QString (*)(const AppLocalizations&);

// One row of the route table; a new page is one row.
struct RouteEntry {
    QString name;
    RouteGuard guard = RouteGuard::none;
    // The locked page's texts of a guarded route.
    RouteText lockedTitle = nullptr;
    RouteText lockedMessage = nullptr;
    ScreenBuilder build;
    // The type of the route's arguments; invalid for a route that takes none.
    QMetaType arguments;
    // The page opens on its defaults when the arguments are left out.
    bool argumentsOptional = false;
    // False for a page pushed over the one that opened it as it is: no
    // splash, locked or load error page ever takes its place.
    bool followsStore = true;
    // The welcome pages would offer a fresh start over saved data that
    // could not be loaded: the load error page shows instead.
    bool hiddenWhileLoadFailed = false;
    // A family of names starting with `name` ("/display/<lane>"): the row
    // serves the names this accepts.
    bool (*servesName)(const QString& name) = nullptr;
    // A route whose page changes with the store (the start route): which
    // page shows now; when it changes, the page is built again.
    QString (*pageFor)(const AccessState& access) = nullptr;
};

// True when `arguments` are what the route takes: none for a route without
// arguments, a value of its type otherwise (or none when optional).
bool acceptsArguments(const RouteEntry& route, const QVariant& arguments);

// What a routed page shows now.
enum class RoutePageKind { loading, loadFailed, locked, screen };
RoutePageKind routePageKind(const RouteEntry& route, const AccessState& access);

// The locked page shown in place of a guarded route's screen.
QWidget* buildAdminLockedScreen(const ViewContext& context, const QString& title, const QString& message);

// Every route, "/" and the lane display families included, in the table's order.
const QList<RouteEntry>& routeTable();
// The row of a name: its own, or the family's that serves it; none otherwise.
const RouteEntry* findRoute(const QString& name);

} // namespace velmora
