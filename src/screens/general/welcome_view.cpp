/*
 * Reduces the store to two flags, the scorer flag being true just in scorekeeper mode.
 */
#include "screens/general/welcome_view.h"

#include "state/app_store.h"

namespace velmora {

WelcomeView WelcomeView::from(const AppStore& store)
{
    return {.dataSetAside = store.savedDataSetAside(),
            .scorerTablet = store.deviceAccess().mode == DeviceMode::scorekeeper};
}

} // namespace velmora
