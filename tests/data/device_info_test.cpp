// Local addresses, device facts and the inert platform services.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <qcoro/qcorotask.h>

#include "data/discovery/external_display_controller.h"
#include "data/discovery/mdns_discovery_service.h"
#include "data/lan_logger.h"
#include "data/lan_test_support.h"
#include "data/platform/device_info.h"
#include "data/platform/network_info.h"

using namespace velmora;

namespace {
QHostAddress a(const char* text)
{
    return QHostAddress(QString::fromLatin1(text));
}

// One interface with one address. The lambda keeps the pointer and not the text, so pass a string
// literal or something else that outlives the lister.
NetworkInterfaceLister listing(const char* address)
{
    return [address] { return QList<QList<QHostAddress>>{{a(address)}}; };
}
} // namespace

TEST(LocalIpAddresses, DropsLoopbackAndLinkLocalDeduplicatesAndSortsAsText)
{
    const QStringList list = localIpAddressesFrom({
        {a("127.0.0.1"), a("::1")},
        {a("169.254.12.7"), a("192.168.1.20"), a("fe80::1")},
        {a("192.168.1.9"), a("10.0.0.5"), a("192.168.1.10"), a("fd00::5")},
        {a("192.168.1.20")},
    });
    EXPECT_EQ(list, (QStringList{"10.0.0.5", "192.168.1.10", "192.168.1.20", "192.168.1.9", "fd00::5"}));
    EXPECT_TRUE(localIpAddressesFrom({{a("127.0.0.1")}}).isEmpty());
}

TEST(DeviceInfo, CombinesFactsAndAddresses)
{
    // A name of blanks counts as missing, the build number is given as a number, and there is no
    // display version.
    auto facts = std::make_shared<DeviceFacts>([] {
        return Json{{"computerName", "   "}, {"buildNumber", 22631}, {"deviceId", "{ABC}"}};
    });
    const RuntimeDeviceInfo info = QCoro::waitFor(loadRuntimeDeviceInfo(facts, listing("127.0.0.1")));
    // With no platform among the facts the result is worded for Windows: the blank name becomes
    // "Windows device", the version is joined from the parts present, and the lone loopback
    // address leaves an empty list.
    EXPECT_EQ(info, (RuntimeDeviceInfo{"Windows", "Windows device", "Windows 22631", "{ABC}", {}}));
}

TEST(DeviceInfo, FallsBackWhenFactsCannotBeRead)
{
    int reads = 0;
    auto facts = std::make_shared<DeviceFacts>([&reads]() -> Json {
        // The exception must not escape the load: the first result falls back to "Unavailable" but
        // still carries the address, which does not depend on the facts.
        if (++reads == 1)
            throw std::runtime_error("registry unreadable");
        return Json{{"computerName", "pc.club.local"}, {"displayVersion", "23H2"}, {"buildNumber", "22631"}};
    });
    // The platform in lower case, "windows" there.
    EXPECT_EQ(
        QCoro::waitFor(loadRuntimeDeviceInfo(facts, listing("10.1.2.3"))),
        (RuntimeDeviceInfo{thisPlatformName().toLower(), "Unavailable", "Unavailable", "Unavailable", {"10.1.2.3"}}));
    // A failed read is tried again; a good one is kept.
    const auto info = QCoro::waitFor(loadRuntimeDeviceInfo(facts, listing("10.1.2.3")));
    // The build number may also be text. The version joins "Windows", "23H2" and "22631", and the
    // device id missing from the facts is reported as "Unavailable".
    EXPECT_EQ(info, (RuntimeDeviceInfo{"Windows", "pc.club.local", "Windows 23H2 22631", "Unavailable", {"10.1.2.3"}}));
    QCoro::waitFor(loadRuntimeDeviceInfo(facts, listing("10.1.2.3")));
    // Three loads make two reads: the first threw, the second succeeded, and the third was
    // answered from the kept facts.
    EXPECT_EQ(reads, 2);
    // Without any version parts the bare system name is left, with no trailing space.
    EXPECT_EQ(runtimeDeviceInfoFrom(Json::object(), {}).osVersion, "Windows");
}

// Facts that name their system (every one but Windows) are reported as read.
TEST(DeviceInfo, OtherSystemsNameThemselves)
{
    // Because the facts carry a platform, osVersion is passed on whole and not assembled from a
    // display version and a build number.
    const Json linux{{"platform", "Linux"},
                     {"osVersion", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"},
                     {"computerName", "club-pc"},
                     {"deviceId", "0f3c"}};
    EXPECT_EQ(runtimeDeviceInfoFrom(linux, {"10.0.0.5"}),
              (RuntimeDeviceInfo{
                  "Linux", "club-pc", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64", "0f3c", {"10.0.0.5"}}));
    // A missing computer name reads "Unavailable" here, not "Windows device" as it does for facts
    // without a platform.
    EXPECT_EQ(runtimeDeviceInfoFrom(Json{{"platform", "Linux"}}, {}),
              (RuntimeDeviceInfo{"Linux", "Unavailable", "Unavailable", "Unavailable", {}}));
    // This machine's own facts.
    const RuntimeDeviceInfo here =
        QCoro::waitFor(loadRuntimeDeviceInfo(std::make_shared<DeviceFacts>(), listing("127.0.0.1")));
    EXPECT_EQ(here.platform, thisPlatformName());
#if !defined(_WIN32)
    // Guards against the Windows wording leaking into a build for another system when the real
    // facts are read.
    EXPECT_FALSE(here.osVersion.startsWith(QStringLiteral("Windows"))) << here.osVersion.toStdString();
#endif
}

TEST(MdnsDiscoveryService, LogsAndKeepsOneReResolveTimer)
{
    LanLogCapture log;
    // The service asks for the club id through a callback, so changing this variable later shows
    // whether a tick reads it afresh.
    QString club = QStringLiteral("club-1");
    MdnsDiscoveryService service([&club] { return club; }, [] { return QStringLiteral("dev-1"); }, 9999);
    QCoro::waitFor(service.startHostBroadcast());
    EXPECT_TRUE(log.contains(MdnsDiscoveryService::offReason()
                             + QStringLiteral("; host broadcast skipped clubId=club-1 deviceId=dev-1 port=9999")));
#if !defined(Q_OS_DARWIN)
    // The Apple build's reason is not this build's.
    EXPECT_FALSE(log.contains("Apple"));
#endif
    // Set before discovery starts, so that the tick awaited below comes within milliseconds.
    service.setReResolveInterval(std::chrono::milliseconds(5));
    QCoro::waitFor(service.startClientDiscovery());
    QCoro::waitFor(service.startClientDiscovery());
    // The second start must not leave a second timer beside the first, or each interval would tick
    // twice.
    EXPECT_EQ(service.findChildren<QTimer*>().size(), 1);
    club = QStringLiteral("club-2");
    // The new id can appear in the log if the tick calls the callback itself; an id remembered
    // from the start would still read club-1.
    EXPECT_TRUE(lantest::waitUntil([&] { return log.contains("re-resolve tick skipped clubId=club-2"); }));
    QCoro::waitFor(service.close());
    EXPECT_FALSE(service.hasReResolveTimer());
    // Looks at the real child objects as well as the service's own answer, so a timer that was
    // stopped but left behind would show up.
    EXPECT_TRUE(service.findChildren<QTimer*>().isEmpty());
}

TEST(PlatformControllers, DoNothingHere)
{
    QCoro::waitFor(ExternalDisplayController::instance().showTvDisplayUrl("http://127.0.0.1:9090/tv/lane_1"));
    QCoro::waitFor(ExternalDisplayController::instance().clear());
    // The refusal comes back as false and not as an exception, with the reason to show kept in
    // lastMessage().
    EXPECT_FALSE(QCoro::waitFor(ScreenMirrorController::instance().openScreenCastSettings()));
    EXPECT_EQ(ScreenMirrorController::instance().lastMessage(),
              QStringLiteral("Screen mirroring helper is only available on Android."));
}
