#pragma once
// Steps shared by the tests of devices on real stores linked over the LAN on
// 127.0.0.1 (live_road_setup.h): waiting for a tablet's link to be taken in,
// and ending a device as its program ends. Every wait is for a condition,
// sized for a sanitizer build on a loaded machine.
#include <optional>

#include "data/lan_test_support.h"
#include "data/storage_test_support.h"
#include "programs/live_road_setup.h"
#include "state/store_fakes.h"

namespace velmora::live_road {

// A wait ends as soon as what it waits for holds; this long only when the
// machine is very busy.
inline constexpr int kBusyWaitMs = 90000;

// The tablet's link is up and the admin's greeting (its snapshot, then its
// setup) is in and saved. `earlier` is when the tablet last took a setup in
// before this link (none: not since it started).
inline bool greeted(Device& tablet, const std::optional<QString>& earlier = std::nullopt)
{
    const bool taken = lantest::waitUntil(
        [&] {
            return tablet.transport->hostProven() && tablet.store->lastSetupReceivedAt().has_value()
                   && tablet.store->lastSetupReceivedAt() != earlier;
        },
        kBusyWaitMs);
    if (taken)
        testing::runTask(AppStoreTestAccess::remoteSavesDone(*tablet.store));
    return taken;
}

// The device's program ends: its last remote saves, its store, then its
// transport and its database file closed. The file and the keys to its rows
// stay, for the device to start again from.
inline bool endDevice(Device& device)
{
    if (!device.store)
        return true;
    testing::runTask(AppStoreTestAccess::remoteSavesDone(*device.store));
    device.store->dispose();
    const bool closed = lantest::waitUntil([&] { return !device.transport->isConnected(); }, kBusyWaitMs);
    testing::runTask(device.database->close());
    return closed;
}

} // namespace velmora::live_road
