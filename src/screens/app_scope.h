#pragma once
// How views reach the one store. of() subscribes the view: it refreshes
// after every change of the store. read() does not: for event handlers,
// timers and callbacks. Both need a store in the view's context; a view
// built outside the root view is a programming error and fails at once.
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

// What the page frame shows of the store: the club's name, and whether this
// is a scorer tablet and unlocked. Screens pass it to their AppScaffold on
// every refresh.
ScaffoldFacts scaffoldFactsOf(const AppStore& store);

} // namespace velmora
