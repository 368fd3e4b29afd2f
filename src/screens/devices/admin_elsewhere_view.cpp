/*
 * Fills the page's three texts straight from the device text table, so the result depends on the
 * given localizations alone.
 */
#include "screens/devices/admin_elsewhere_view.h"

#include "l10n/app_localizations.h"
#include "l10n/device_texts.h"

namespace velmora {

AdminElsewhereView AdminElsewhereView::build(const AppLocalizations& texts)
{
    const DeviceTexts& t = texts.table<DeviceTexts>();
    return {
        .steps = t.adminElsewhereSteps(), .exportLabel = t.exportBackupAction(), .setUpLabel = t.setUpAsScorerTablet()};
}

} // namespace velmora
