/*
 * Turns two facts about the device into button states and a note.
 */
#include "screens/settings/data_recovery_view.h"

#include "l10n/data_recovery_texts.h"
#include "state/app_store.h"

namespace velmora {

DataRecoveryView DataRecoveryView::from(bool mayManage, bool adminDevice, const DataRecoveryTexts& texts)
{
    DataRecoveryView view{
        .canExport = mayManage, .canRestore = adminDevice, .canLoadDemo = adminDevice, .canReset = mayManage};
    // The missing PIN is told first, as it blocks more. from(true, false) allows export and reset,
    // refuses restore and demo data, and gives the admin device note.
    if (!mayManage)
        view.note = texts.enterPinNote();
    else if (!adminDevice)
        view.note = texts.adminDeviceOnlyNote();
    return view;
}

DataRecoveryView DataRecoveryView::build(const AppStore& store, const DataRecoveryTexts& texts)
{
    return from(store.canManageThisDevice(), store.deviceAccess().mode != DeviceMode::scorekeeper, texts);
}

} // namespace velmora
