#include "screens/app_scope.h"

#include <stdexcept>

#include "screens/screen_base.h"
#include "state/app_store.h"
#include "widgets/app_scaffold.h"

namespace velmora {

AppStore& AppScope::of(ScreenBase* view)
{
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

ScaffoldFacts scaffoldFactsOf(const AppStore& store)
{
    ScaffoldFacts facts;
    const QString name = store.club().name.trimmed();
    if (!name.isEmpty())
        facts.clubName = name;
    facts.scorerTablet = !store.isAdminSession();
    facts.kioskUnlocked = store.isKioskUnlocked();
    return facts;
}

} // namespace velmora
