#pragma once
// How a screen opens another page: by the route's name and, for a route
// that takes them, its typed arguments. The route table builds the page, so
// a screen never names the class of a page of another group.
#include <QVariant>

#include "screens/shell/app_routes.h"
#include "widgets/navigator.h"
#include "widgets/view_context.h"

namespace velmora {

// Route arguments travel in a QVariant from the opener to the route table.
template<typename Arguments>
QVariant routeArguments(const Arguments& arguments)
{
    return QVariant::fromValue(arguments);
}

// The arguments when `value` holds a value of `Arguments`, none otherwise.
template<typename Arguments>
std::optional<Arguments> routeArgumentsOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<Arguments>())
        return std::nullopt;
    return value.value<Arguments>();
}

// Pushes the route's page over the current one; false without a navigator
// or when there is no such route.
inline bool pushRoute(const ViewContext& context, const QString& route)
{
    return context.navigator && context.navigator->pushNamed(route);
}

// A route whose arguments are optional, opened on its defaults.
template<typename Arguments>
bool pushRoute(const ViewContext& context, const TypedRoute<Arguments>& route)
{
    return pushRoute(context, route.name);
}

template<typename Arguments>
bool pushRoute(const ViewContext& context, const TypedRoute<Arguments>& route, const Arguments& arguments)
{
    return context.navigator && context.navigator->pushNamed(route.name, routeArguments(arguments));
}

// The route's page takes the place of every page.
template<typename Arguments>
bool replaceAllWithRoute(const ViewContext& context, const TypedRoute<Arguments>& route, const Arguments& arguments)
{
    return context.navigator && context.navigator->replaceAllNamed(route.name, routeArguments(arguments));
}

// The route's page takes the place of `page`, so going back from it returns
// to the page below.
template<typename Arguments>
bool replacePageWithRoute(const ViewContext& context, const QWidget* page, const TypedRoute<Arguments>& route,
                          const Arguments& arguments)
{
    return context.navigator && context.navigator->replacePageNamed(page, route.name, routeArguments(arguments));
}

} // namespace velmora
