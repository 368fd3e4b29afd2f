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

// Reads the device facts as a record of named values. On Windows:
// "computerName", "displayVersion", "buildNumber", "deviceId". Elsewhere
// "platform" and "osVersion" name the system ("Linux", "Debian GNU/Linux 12
// (bookworm), kernel 6.1.0-18-amd64"), with "computerName" and "deviceId".
// Throws when they cannot be read.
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

// "Windows", "Linux", "macOS": the system this program was built for.
QString thisPlatformName();

// Builds the record from facts already read (the rules of loadRuntimeDeviceInfo).
RuntimeDeviceInfo runtimeDeviceInfoFrom(const Json& facts, const QStringList& ipAddresses);
RuntimeDeviceInfo fallbackRuntimeDeviceInfo(const QStringList& ipAddresses);

} // namespace velmora
