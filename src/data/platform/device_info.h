#pragma once
// What the system knows about the computer it runs on.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/platform/network_info.h"
#include "models/json.h"

namespace velmora {

struct RuntimeDeviceInfo {
    QString platform;
    QString deviceName;
    QString osVersion;
    QString hardwareId;
    QStringList ipAddresses;

    bool operator==(const RuntimeDeviceInfo&) const = default;
};

// Reads the four device facts as a record of named values: "computerName",
// "displayVersion", "buildNumber", "deviceId". Throws when they cannot be read.
using DeviceFactsReader = std::function<Json()>;

// The device facts of this computer, read once and kept after a successful read.
class DeviceFacts {
public:
    // None: the platform's reader.
    explicit DeviceFacts(DeviceFactsReader reader = {});
    // Throws when the facts cannot be read; a later call tries again.
    Json read();

private:
    DeviceFactsReader m_reader;
    std::optional<Json> m_kept;
};

// Fails only when the address list fails; unreadable device facts give the
// fallback record.
QCoro::Task<RuntimeDeviceInfo> loadRuntimeDeviceInfo(std::shared_ptr<DeviceFacts> facts,
                                                     NetworkInterfaceLister lister = {});

// Builds the record from facts already read (the rules of loadRuntimeDeviceInfo).
RuntimeDeviceInfo runtimeDeviceInfoFrom(const Json& facts, const QStringList& ipAddresses);
RuntimeDeviceInfo fallbackRuntimeDeviceInfo(const QStringList& ipAddresses);

} // namespace velmora
