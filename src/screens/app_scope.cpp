/*
 * Gives views access to the store in their context, derives the page frame's facts from it and
 * reports device activity in the background. Both accessors go through read(), which holds the
 * check for a missing store.
 */
#include "screens/app_scope.h"

#include <QDebug>
#include <QPointer>
#include <stdexcept>

#include "screens/screen_base.h"
#include "state/app_store.h"
#include "widgets/app_scaffold.h"

namespace velmora {

namespace {

// Nobody awaits this task, so it catches and logs failures itself. The store pointer turns null if
// the store is destroyed before the report starts.
QCoro::Task<> noteActivity(QPointer<AppStore> store, DeviceActivity activity, std::optional<QString> detail)
{
    if (!store)
        co_return;
    try {
        QCoro::Task<> noting = store->noteCurrentDeviceActivity(activity, std::move(detail));
        co_await noting;
    } catch (const std::exception& error) {
        qWarning().noquote() << "DeviceActivityTracker.report failed:" << error.what();
    }
}

} // namespace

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
    // A blank club name leaves clubName at its default.
    if (!name.isEmpty())
        facts.clubName = name;
    facts.scorerTablet = !store.isAdminSession();
    facts.kioskUnlocked = store.isKioskUnlocked();
    facts.hostLink = store.hostLink().has_value();
    return facts;
}

std::function<void(DeviceActivity, const std::optional<QString>&)> activityReporter(const ViewContext& context)
{
    // A missing store throws here, when the reporter is made, not when it is called.
    QPointer<AppStore> store = &AppScope::read(context);
    return [store](DeviceActivity activity, const std::optional<QString>& detail) {
        noteActivity(store, activity, detail);
    };
}

} // namespace velmora
