/*
 * Seeds a store with a club and drives pages in a root window against it. DevicePagesRoot takes a
 * snapshot such as deviceClub returns, has pagesStore build the store, installs the snapshot, and
 * then open pushes a route and hands back the page. The opener's list and flag are shared objects,
 * so a test can read what the store opened and change the outcome while the store is running.
 * Screenshots go through shootDevices into the folder that deviceShot creates.
 */
#pragma once
// An admin device's club for the device setup and device information pages:
// twelve lanes in pairs, this device's record, and a root window whose store
// opens addresses through a recording opener.
#include <QDir>
#include <QTemporaryDir>

#include "data/platform/app_environment.h"
#include "screens/devices/device_monitor_screen.h"
#include "state/store_fakes.h"
#include "ui/devices/devices_fixture.h"
#include "ui/notice_log.h"
#include "widgets/modal_overlay.h"

namespace velmora::testing {

inline const QString kThisDevice = QStringLiteral("device-this");

inline AppSnapshot deviceClub(DeviceMode mode = DeviceMode::admin,
                              LaneAssignmentMode lanes = LaneAssignmentMode::lanePair, int numberOfLanes = 12)
{
    AppSnapshot club = clubSnapshot(QStringLiteral("Sunset Lanes"), mode);
    club.club.id = QStringLiteral("club-0123456789abcdef0123456789abcdef");
    club.club.numberOfLanes = numberOfLanes;
    club.club.laneAssignmentMode = lanes;
    club.deviceAccess.scorekeeperName = QStringLiteral("Front Desk");
    ClubDevice self;
    self.id = kThisDevice;
    self.name = QStringLiteral("Front Desk");
    self.mode = mode;
    self.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
    club.devices.insert({self.id, self});
    return club;
}

// Pairs count from 1, and pair n covers lanes 2n-1 and 2n, so pair 2 gives lanes 3 and 4.
inline ClubDevice tabletRecord(const QString& id, const QString& name, int pair)
{
    ClubDevice device;
    device.id = id;
    device.name = name;
    device.mode = DeviceMode::scorekeeper;
    device.assignedLanePairs = {pair};
    device.assignedLanes = {2 * pair - 1, 2 * pair};
    device.registeredAt = QStringLiteral("2026-03-01T12:00:00.000");
    return device;
}

// The addresses the pages asked to open, and whether opening succeeds.
struct RecordingOpener {
    // Both members are shared pointers because the opener is copied into the root and into the
    // store's function; plain members would leave the test looking at its own separate copy.
    std::shared_ptr<QList<QUrl>> opened = std::make_shared<QList<QUrl>>();
    std::shared_ptr<bool> succeeds = std::make_shared<bool>(true);
    std::function<bool(const QUrl&)> function() const
    {
        return [opened = opened, succeeds = succeeds](const QUrl& url) {
            opened->append(url);
            return *succeeds;
        };
    }
};

// A store in test mode that opens addresses through the recording opener.
inline std::unique_ptr<AppStore> pagesStore(const RecordingOpener& opener, const QString& documents,
                                            WallClock clock = {})
{
    StoreFakes fakes;
    AppStoreOptions options;
    options.testRun = true;
    options.build = buildSettingsOfThisBuild();
    options.clock = std::move(clock);
    options.openAddress = opener.function();
    options.exports.documentsFolder = documents;
    return std::make_unique<AppStore>(fakes.services(), options);
}

// Exports go to a folder of the test's own.
struct DocumentsFolder {
    QTemporaryDir documents;
};

// DocumentsFolder must stay the first base: its temporary folder has to exist before the store
// factory asks for the path, and it is removed only after DeviceRoot is destroyed.
struct DevicePagesRoot : DocumentsFolder, DeviceRoot {
    explicit DevicePagesRoot(AppSnapshot club, RecordingOpener opener = {}, WallClock clock = {})
        : DocumentsFolder(),
          DeviceRoot([opener, folder = documents.path(), clock] { return pagesStore(opener, folder, clock); }),
          opener(opener)
    {
        install(store(), std::move(club));
    }
    template<typename Page>
    Page* open(const QString& route)
    {
        // The short wait runs the event loop so the pushed page can be built; callers assert the
        // returned pointer before using it.
        app->navigator()->pushNamed(route);
        QTest::qWait(20);
        return currentPage<Page>(*this);
    }
    QWidget* dialog() const { return app->overlay()->topContent(); }
    RecordingOpener opener;
    NoticeLog notices{app->notices()};
};

inline QString deviceShot(const QString& name)
{
    const QString folder = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-screenshots/devices");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

inline void shootDevices(const RootFixture& root, const char* name)
{
    // Lets pending layout and painting finish before the window is grabbed.
    QTest::qWait(80);
    EXPECT_TRUE(root.window->grab().save(deviceShot(QString::fromLatin1(name))));
}

} // namespace velmora::testing
