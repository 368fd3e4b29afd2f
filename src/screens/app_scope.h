#pragma once
// How views reach the one store. of() subscribes the view: it refreshes
// after every change of the store. read() does not: for event handlers,
// timers and callbacks. Both need a store in the view's context; a view
// built outside the root view is a programming error and fails at once.
#include <functional>
#include <optional>

#include "models/enums.h"
#include "screens/view_context.h"

namespace velmora {

class ScreenBase;
struct ScaffoldFacts;

class AppScope {
public:
    AppScope() = delete;
    static AppStore& of(ScreenBase* view);
    static AppStore& read(const ViewContext& context);
};

// What the page frame shows of the store: the club's name, whether this is
// a scorer tablet, whether it is unlocked and whether it has a link to the
// admin device to show.
ScaffoldFacts scaffoldFactsOf(const AppStore& store);

// Reports a screen's activity to the store of the context without waiting
// for it; a failure is logged.
std::function<void(DeviceActivity, const std::optional<QString>&)> activityReporter(const ViewContext& context);

} // namespace velmora
