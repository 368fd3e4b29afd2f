/*
 * Checks how the state of the link to the admin device becomes a status, how the indicator widget
 * shows it, and when a device activity is reported. The status rules are tested as a pure function
 * over a table, with the current time passed in. The widget tests then feed HostLinkIndicator a
 * link state and a replaceable address lookup, whose answer arrives through a coroutine, so they
 * wait for the status. The tracker test collects reports in a list and follows them through show,
 * change and hide.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "l10n/app_localizations.h"
#include "widgets/host_link_indicator.h"

using namespace velmora;

namespace {

// A fixed moment handed to the resolver, so an age of exactly 50 or 30 seconds can't drift with
// the real clock.
const DateTime kNow = DateTime::local(2026, 12, 13, 19, 0, 0);
DateTime secondsAgo(int s)
{
    // The LL factor makes the product 64-bit; as a plain int it would overflow from 2148 seconds
    // on.
    return DateTime::fromMicrosecondsSinceEpoch(kNow.microsecondsSinceEpoch() - s * 1000000LL);
}

} // namespace

TEST(HostLinkStatus, TruthTable)
{
    using S = HostLinkStatus;
    const std::optional<DateTime> none;
    // The cases sit on both sides of each limit: a linked device is connected up to and including
    // 50 s of silence and connecting from 51 s, while a dropped one turns unreachable at exactly
    // 30 s. A missing network outranks both, whatever the link says.
    const struct {
        const char* name;
        bool linked;
        std::optional<DateTime> unlinkedSince;
        bool network;
        std::optional<DateTime> lastHeard;
        S expected;
    } cases[] = {
        {"heard 50 s ago", true, none, true, secondsAgo(50), S::connected},
        {"heard 51 s ago", true, none, true, secondsAgo(51), S::connecting},
        {"linked, never heard", true, none, true, none, S::connecting},
        {"dropped 29 s ago", false, secondsAgo(29), true, secondsAgo(100), S::connecting},
        {"dropped 30 s ago", false, secondsAgo(30), true, secondsAgo(100), S::unreachable},
        {"unlinked, no time", false, none, true, none, S::connecting},
        {"no network beats a fresh link", true, none, false, secondsAgo(1), S::noNetwork},
        {"no network beats unreachable", false, secondsAgo(300), false, none, S::noNetwork},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveHostLinkStatus(c.linked, c.unlinkedSince, c.network, c.lastHeard, kNow), c.expected) << c.name;
    EXPECT_EQ(toString(S::noNetwork), QStringLiteral("HostLinkStatus.noNetwork"));
}

TEST(HostLinkIndicator, TakesNoSpaceWithoutATransportAndSpinsWhileConnecting)
{
    HostLinkIndicator none(AppL10n::l10n(), [] { return std::optional<HostLinkState>(); });
    none.show();
    EXPECT_EQ(none.size(), QSize(0, 0));
    EXPECT_FALSE(none.status().has_value());

    std::optional<HostLinkState> link = HostLinkState{.linked = false};
    // The link is captured by reference, so assigning a new state below and calling rebuild() is
    // enough to change what the indicator reads.
    HostLinkIndicator indicator(AppL10n::l10n(), [&] { return link; });
    indicator.setAddressLookup(
        []() -> QCoro::Task<QStringList> { co_return QStringList{QStringLiteral("192.168.1.20")}; });
    indicator.show();
    EXPECT_EQ(indicator.size(), QSize(44, 28));
    EXPECT_EQ(indicator.status(), HostLinkStatus::connecting);
    EXPECT_TRUE(indicator.isSpinning());
    EXPECT_EQ(indicator.toolTip(), QStringLiteral("Connecting to the admin device..."));

    link = HostLinkState{.linked = true, .lastHeard = now()};
    indicator.rebuild();
    EXPECT_EQ(indicator.status(), HostLinkStatus::connected);
    EXPECT_FALSE(indicator.isSpinning());
    EXPECT_EQ(indicator.toolTip(), QStringLiteral("Connected to the admin device"));
}

TEST(HostLinkIndicator, NetworkCheckNeedsAnIpv4AddressAndTreatsFailureAsNetwork)
{
    const std::optional<HostLinkState> link = HostLinkState{.linked = true, .lastHeard = now()};
    HostLinkIndicator indicator(AppL10n::l10n(), [&] { return link; });

    // An IPv6 address alone doesn't count as a network, although the link itself is fresh.
    indicator.setAddressLookup([]() -> QCoro::Task<QStringList> { co_return QStringList{QStringLiteral("fe80::1")}; });
    indicator.checkNetwork();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.status() == HostLinkStatus::noNetwork; }, 2000));
    EXPECT_EQ(indicator.toolTip(), QStringLiteral("No Wi-Fi. Scores are saved here and sync when Wi-Fi is back."));

    indicator.setAddressLookup([]() -> QCoro::Task<QStringList> { co_return QStringList{}; });
    indicator.checkNetwork();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.status() == HostLinkStatus::noNetwork; }, 2000));

    indicator.setAddressLookup([]() -> QCoro::Task<QStringList> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself instead of travelling through the
        // returned task.
        throw std::runtime_error("lookup failed");
        co_return QStringList{};
    });
    // The status is noNetwork from the steps before, so reaching connected shows that the failed
    // lookup was taken as having a network.
    indicator.checkNetwork();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.status() == HostLinkStatus::connected; }, 2000));
}

TEST(DeviceActivityTracker, ReportsOnceShownThenOnlyOnChanges)
{
    QList<std::pair<DeviceActivity, std::optional<QString>>> reports;
    DeviceActivityTracker tracker(DeviceActivity::scoring, QStringLiteral("match-1"), new QWidget,
                                  [&](DeviceActivity a, const std::optional<QString>& d) {
                                      reports.append({a, d});
                                  });
    // Gives a report queued by the constructor the chance to arrive, so the empty list means
    // something.
    QApplication::processEvents();
    EXPECT_TRUE(reports.isEmpty()); // nothing before it is drawn
    tracker.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reports.size() == 1; }, 2000));
    EXPECT_EQ(reports[0].second, QStringLiteral("match-1"));

    tracker.setActivity(DeviceActivity::scoring, QStringLiteral("match-1")); // equal detail
    QApplication::processEvents();
    EXPECT_EQ(reports.size(), 1);
    tracker.setActivity(DeviceActivity::scoring, QStringLiteral("match-2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 2000));
    EXPECT_EQ(reports[1].second, QStringLiteral("match-2"));

    // A report while hidden waits for the next show.
    tracker.hide();
    tracker.setActivity(DeviceActivity::history, std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(reports.size(), 2);
    tracker.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reports.size() == 3; }, 2000));
    EXPECT_EQ(reports[2].first, DeviceActivity::history);
}
