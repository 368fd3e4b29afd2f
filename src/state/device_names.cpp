/*
 * Picks a device's label: an admin device whose trimmed name equals the default scorekeeper name
 * gets a fixed text, any other keeps its stored name, by one test for club records and own
 * settings.
 */
#include "state/device_names.h"

#include "models/record_support.h"

namespace velmora::device_names {

namespace {

bool isDefaultAdminName(DeviceMode mode, const QString& name)
{
    return mode == DeviceMode::admin && trimText(name) == DeviceAccessConfig{}.scorekeeperName;
}

const QString kAdminDeviceName = QStringLiteral("Admin Device");

} // namespace

bool isAdminWithDefaultName(const ClubDevice& device)
{
    return isDefaultAdminName(device.mode, device.name);
}

QString shownName(const ClubDevice& device)
{
    return isAdminWithDefaultName(device) ? kAdminDeviceName : device.name;
}

QString shownName(const DeviceAccessConfig& access)
{
    return isDefaultAdminName(access.mode, access.scorekeeperName) ? kAdminDeviceName : access.scorekeeperName;
}

} // namespace velmora::device_names
