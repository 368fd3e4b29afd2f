#pragma once
// What the data and recovery page offers on this device.
#include <QString>
#include <optional>

namespace velmora {

class AppStore;
class DataRecoveryTexts;

struct DataRecoveryView {
    bool canExport = false;
    bool canRestore = false;
    bool canLoadDemo = false;
    bool canReset = false;
    // Under the recovery buttons; none on the admin device.
    std::optional<QString> note;
    bool operator==(const DataRecoveryView&) const = default;

    // `mayManage`: the admin device, or a scorer tablet unlocked with the
    // admin PIN; `adminDevice`: not a scorer tablet.
    static DataRecoveryView from(bool mayManage, bool adminDevice, const DataRecoveryTexts& texts);
    static DataRecoveryView build(const AppStore& store, const DataRecoveryTexts& texts);
};

} // namespace velmora
