#pragma once
// What the system knows about the computer it runs on.
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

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

// Fails only when the address list fails; unreadable device facts give the
// fallback record. The facts are read once and kept after a successful read.
QCoro::Task<RuntimeDeviceInfo> loadRuntimeDeviceInfo();

// Builds the record from facts already read (the rules of loadRuntimeDeviceInfo).
RuntimeDeviceInfo runtimeDeviceInfoFrom(const Json& facts, const QStringList& ipAddresses);
RuntimeDeviceInfo fallbackRuntimeDeviceInfo(const QStringList& ipAddresses);

// An empty function restores the platform's reader; also forgets kept facts.
void setDeviceFactsReaderForTesting(DeviceFactsReader reader);

} // namespace velmora
