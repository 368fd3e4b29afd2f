// A tablet removed on the admin device is cut off: its live link ends at
// once, and with its pairing secret gone its next hello is refused as a
// stranger's. Claimed again through a new package, it joins as a new
// device. Two stores with their real LAN transports, linked on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/lan_logger.h"
#include "state/lan_road_fixture.h"
#include "task_test_support.h"

using namespace velmora;
using namespace velmora::live_road;
using namespace velmora::lantest;
using velmora::testing::runTask;

TEST(DeviceRemovalRoad, ARemovedTabletIsCutOffUntilItIsClaimedAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ports ports{freeTcpPort(), freeUdpPort(), freeTcpPort()};
    const QString secret = DevicePairing::newSecret();
    Device admin = runTask(startDevice(true, ports, folder.path(), secret));
    Device tablet = runTask(startDevice(false, ports, folder.path(), secret));
    ASSERT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds() == QStringList{kTabletId}; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return tablet.transport->hostProven(); }, 20000));

    LanLogCapture log;
    runTask(admin.store->removePlannedDevice(kTabletId));
    EXPECT_FALSE(admin.store->deviceRecords().contains(kTabletId));
    // The link ended with the command, not at the tablet's next hello.
    EXPECT_TRUE(admin.transport->authenticatedDeviceIds().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("deviceId=\"device-tablet\" was removed from the club")));

    // The tablet still holds its secret and tries again: it is refused as
    // an unknown device, and stays out.
    const auto refusals = [&] {
        return log.lines()
            .filter(
                QStringLiteral("Rejected hello from deviceId=\"device-tablet\" \u2014 device not in host allowlist"))
            .size();
    };
    ASSERT_TRUE(waitUntil([&] { return refusals() >= 2; }, 20000)) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(admin.transport->authenticatedDeviceIds().isEmpty());
    EXPECT_FALSE(tablet.transport->hostProven());

    // Claimed again as a new device, through a new package.
    const QString newId = runTask(
        admin.store->addPlannedDevice({1}, {1, 2}, DeviceMode::scorekeeper, QStringLiteral("Lanes 1-2"), QString()));
    const QString package = runTask(admin.store->buildProvisioningPackage(newId));
    const ClubDevice own = runTask(tablet.store->importProvisioningPackage(package, QStringLiteral("127.0.0.1")));
    EXPECT_EQ(own.id, newId);
    EXPECT_TRUE(waitUntil([&] { return admin.transport->authenticatedDeviceIds() == QStringList{newId}; }, 20000))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return tablet.transport->hostProven(); }, 20000));

    EXPECT_TRUE(endDevice(tablet));
    EXPECT_TRUE(endDevice(admin));
}
