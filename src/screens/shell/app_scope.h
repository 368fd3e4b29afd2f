#pragma once
// How views reach the one store. of() subscribes the view: it refreshes
// after every change of the store. read() does not: for event handlers,
// timers and callbacks. Both need a store in the view's context; a view
// built outside the root view is a programming error and fails at once.
#include <functional>
#include <optional>

#include "models/enums.h"
#include "widgets/view_context.h"

namespace velmora {

class StoreView;

class AppScope {
public:
    AppScope() = delete;
    static AppStore& of(StoreView* view);
    static AppStore& read(const ViewContext& context);
};

// Reports a screen's activity to the store of the context without waiting
// for it; a failure is logged.
std::function<void(DeviceActivity, const std::optional<QString>&)> activityReporter(const ViewContext& context);

} // namespace velmora
