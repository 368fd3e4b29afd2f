// The league night's judgment of its devices' logs, fed lines as the admin
// and a tablet wrote them: a link the admin closed for a slow reader explains
// the lines that closing leaves, and nothing else.
#include <gtest/gtest.h>

#include "soak/night_log_judgment.h"

// Named: the test programs build their files in batches.
namespace night_log_judgment_test {

using velmora::night::judgeNightLogLine;
using velmora::night::NightLineVerdict;
using velmora::night::SlowReaderClosing;
using velmora::night::slowReaderClosings;

// Lines of a night's logs (league_night_soak --keep), the driver's time and
// kind before each; the line handled after the link went is another night's.
const QString kClosing = QStringLiteral(
    "2132.789 out [velmora.lan] Closing the link to 127.0.0.1:60918 \u2014 8431640 bytes wait unread, more than "
    "8388608; a full sync catches it up when it links again");
// %1 is the driver's time and %2 the peer; the forms below use the same places.
const QString kAdminSend = QStringLiteral(
    "%1 out [velmora.lan] Failed to send \"match\" envelope to %2 error=Bad state: The peer stopped reading");
// Unlike the other forms this one is indented, has the kind "warning" and lacks the [velmora.lan]
// tag, so the judgment cannot rely on one fixed line start.
const QString kAdminSnapshot =
    QStringLiteral("  %1 warning Sending a snapshot to %2 failed: Bad state: Socket is not connected");
const QString kAdminLine =
    QStringLiteral("%1 out [velmora.lan] Failed to handle line from %2 error=Bad state: Socket is not connected");
// A tablet calls its peer just "host", so no port ties this line to a closing; the time and the
// form of the line have to do it.
const QString kTabletSend = QStringLiteral(
    "%1 out [velmora.lan] Failed to send \"device\" envelope to host error=Bad state: Socket is not connected");
const QString kTabletUnlinked =
    QStringLiteral("%1 out [velmora.lan] Dropping \"device\" envelope \u2014 no host socket");

// Must stay the peer named in kClosing, or the cases below no longer speak of the closed link.
const QString kLink = QStringLiteral("127.0.0.1:60918");

// The closing stands between two ordinary LAN lines, the later one with another port, so finding
// it means picking out one line rather than reading the whole log as one.
QByteArray adminLog()
{
    return (QStringLiteral("2126.858 out [velmora.lan] Received hello from deviceId=\"device-pair-4\"\n") + kClosing
            + QStringLiteral("\n2134.129 out [velmora.lan] Accepted client socket from 127.0.0.1:56526\n"))
        .toUtf8();
}

// The schedule explains nothing here, so a verdict of explained can come only from the closings
// passed in.
NightLineVerdict judged(const QString& line, bool admin, const std::vector<SlowReaderClosing>& closings)
{
    return judgeNightLogLine(line, admin, closings, [](double) { return false; });
}

TEST(NightLogJudgment, FindsTheAdminsClosingOfASlowReadersLink)
{
    const std::vector<SlowReaderClosing> closings = slowReaderClosings(adminLog());
    ASSERT_EQ(closings.size(), 1u);
    // The time is the number at the start of the line, on the same clock as the lines judged
    // later.
    EXPECT_DOUBLE_EQ(closings[0].at, 2132.789);
    EXPECT_EQ(closings[0].peer, kLink);
    // The closing line itself is no error.
    EXPECT_EQ(judged(kClosing, true, closings), NightLineVerdict::fine);
    // Only the LAN log's own line is the closing.
    EXPECT_TRUE(slowReaderClosings(kClosing.toUtf8().replace("[velmora.lan] ", "")).empty());
    // The kind counts as well as the tag: the same text logged as a warning is not taken for a
    // closing.
    EXPECT_TRUE(slowReaderClosings(kClosing.toUtf8().replace(" out ", " warning ")).empty());
}

TEST(NightLogJudgment, ExplainsOnlyTheLinesOfTheClosedLink)
{
    const std::vector<SlowReaderClosing> closings = slowReaderClosings(adminLog());
    struct Case {
        const char* what;
        QString line;
        bool admin;
        // The verdict when the closing is known; the loop derives the one without it.
        NightLineVerdict withClosing;
    };
    // The tablet's forms have no %2, so an empty link fills in the time alone.
    const auto at = [](const QString& form, const char* time, const QString& link = QString()) {
        return link.isEmpty() ? form.arg(QLatin1String(time)) : form.arg(QLatin1String(time), link);
    };
    const NightLineVerdict explained = NightLineVerdict::explained, fault = NightLineVerdict::fault;
    // The closing is at 2132.789. Lines from 2132.100, 0.689 s before it, to 2135.349, 2.56 s
    // after it, are explained; lines at 2120.000 and 2190.000 are too far off. The exact limits
    // between these are not pinned down. Port 609180 begins with 60918, so comparing only the
    // start of the peer would wrongly explain that line. The other faults each miss one condition:
    // the right peer, the right side of the link, the tag or the kind of failure.
    const Case cases[] = {
        {"the admin's failed send to the link", at(kAdminSend, "2132.817", kLink), true, explained},
        {"the snapshot on its way to it", at(kAdminSnapshot, "2133.666", kLink), true, explained},
        {"a line whose handling sent to it", at(kAdminLine, "2132.840", kLink), true, explained},
        {"a send just before the closing line", at(kAdminSend, "2132.100", kLink), true, explained},
        {"the tablet's send on the lost link", at(kTabletSend, "2133.105"), false, explained},
        {"the tablet's sends until it links again", at(kTabletUnlinked, "2135.349"), false, explained},
        {"a send to a link whose port starts alike", at(kAdminSend, "2132.817", QStringLiteral("127.0.0.1:609180")),
         true, fault},
        {"a send to another port", at(kAdminSend, "2132.817", QStringLiteral("127.0.0.1:60926")), true, fault},
        {"a snapshot to another link", at(kAdminSnapshot, "2133.666", QStringLiteral("127.0.0.1:41758")), true, fault},
        {"a send long after the closing", at(kAdminSend, "2190.000", kLink), true, fault},
        {"a send well before it", at(kAdminSend, "2120.000", kLink), true, fault},
        {"the tablet's send long after", at(kTabletSend, "2190.000"), false, fault},
        {"the tablet's own link over its bound",
         at(kAdminSend, "2133.105", QStringLiteral("host")).replace(QStringLiteral("match"), QStringLiteral("device")),
         false, fault},
        {"a tablet line naming the link", at(kAdminSend, "2132.817", kLink), false, fault},
        {"an admin line of the tablet's form", at(kTabletSend, "2133.105"), true, fault},
        {"the tablet's send failing otherwise",
         QStringLiteral("2133.105 out [velmora.lan] Failed to send \"device\" envelope to host error=Write failed: "
                        "Connection refused"),
         false, fault},
        {"a tablet's held envelopes dropped",
         QStringLiteral("2133.105 out [velmora.lan] Dropping \"mutation\" envelope \u2014 too many held"), false,
         fault},
        {"the tablet's send without the LAN log's form",
         at(kTabletSend, "2133.105").replace(QStringLiteral("[velmora.lan] "), QString()), false, fault},
        {"a change the admin refused from the link",
         QStringLiteral("2132.850 out [velmora.lan] Ignored \"mutation\" from deviceId=\"device-pair-2\" \u2014 "
                        "the match at 127.0.0.1:60918 is owned by another device"),
         true, fault},
        {"a warning on the admin", QStringLiteral("2132.850 warning The close did not write everything: disk full"),
         true, fault},
        {"a stray sanitizer line", QStringLiteral("==4242==ERROR: AddressSanitizer: heap-use-after-free"), true, fault},
        {"a line of no trouble",
         QStringLiteral("2134.129 out [velmora.lan] Accepted client socket from 127.0.0.1:60918"), true,
         NightLineVerdict::fine},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as many of the lines look alike.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judged(c.line, c.admin, closings), c.withClosing) << qPrintable(c.line);
        // Without the closing in the admin's log no line is explained.
        const NightLineVerdict without = c.withClosing == explained ? fault : c.withClosing;
        // With no closings an explained line becomes a fault, while fine and fault stay as they
        // are. This shows that the closing, not the form of the line, excused it.
        EXPECT_EQ(judged(c.line, c.admin, {}), without) << qPrintable(c.line);
    }
}

// Here the closings are empty, so only the schedule's window can explain a line.
TEST(NightLogJudgment, TheScheduleExplainsItsWindowsButNotARefusedChange)
{
    const QString send = kAdminSend.arg(QStringLiteral("500.000"), QStringLiteral("127.0.0.1:40000"));
    // Both ends count: the send at 500 falls inside and is explained, the one at 520 falls outside
    // and stays a fault.
    const auto window = [](double at) { return at >= 490 && at <= 510; };
    EXPECT_EQ(judgeNightLogLine(send, true, {}, window), NightLineVerdict::explained);
    EXPECT_EQ(judgeNightLogLine(kAdminSend.arg(QStringLiteral("520.000"), kLink), true, {}, window),
              NightLineVerdict::fault);
    // Also at 500 and so inside the window, yet a fault: a planned disturbance may break sends,
    // but does not excuse a change refused because of its owner.
    EXPECT_EQ(judgeNightLogLine(QStringLiteral("500.000 out [velmora.lan] Ignored \"match\" from "
                                               "deviceId=\"device-pair-2\" \u2014 owned by another device"),
                                true, {}, window),
              NightLineVerdict::fault);
}

} // namespace night_log_judgment_test
