/*
 * Finds the store through a view's context, with or without subscribing the view to it, and builds
 * the callback that hands device activity to that store.
 */
#include "screens/shell/app_scope.h"

#include <QPointer>
#include <stdexcept>

#include "screens/shell/command_runner.h"
#include "state/app_store.h"
#include "widgets/store_view.h"

namespace velmora {

AppStore& AppScope::of(StoreView* view)
{
    // Read first, so a missing store throws before the view is subscribed.
    AppStore& store = read(view->context());
    view->watch(&store);
    return store;
}

AppStore& AppScope::read(const ViewContext& context)
{
    if (!context.store)
        throw std::logic_error("AppScope: no store above this view");
    return *context.store;
}

std::function<void(DeviceActivity, const std::optional<QString>&)> activityReporter(const ViewContext& context)
{
    // The callback may outlive the store, so it holds a guarded pointer and reports nothing once
    // the store is gone.
    QPointer<AppStore> store = &AppScope::read(context);
    return [store, context](DeviceActivity activity, const std::optional<QString>& detail) {
        if (store)
            runCommand(store, context, QStringLiteral("DeviceActivityTracker.report"),
                       store->noteCurrentDeviceActivity(activity, detail), Failure::logOnly());
    };
}

} // namespace velmora
