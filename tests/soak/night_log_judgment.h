// How the league night judges its devices' logs: which lines are errors, and
// which of those a link the admin closed for a slow reader explains. The
// driver writes each device's log a line at a time as "<seconds> <kind>
// <text>" on its own clock: Qt's messages from standard error with their kind
// (debug, info, warning, critical, fatal), and "out" for what the device wrote
// to standard output, the LAN log's lines among it. A line without a time is a
// sanitizer's or another stray line.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "data/lan_logger.h"

namespace velmora::night {

struct NightLogLine {
    std::optional<double> at; // seconds on the driver's clock; none for a stray line
    QString kind;
    // After the time and the kind; a LAN log line's message alone.
    QString text;
    bool lan = false;
};

inline NightLogLine parseNightLogLine(const QString& raw)
{
    const QString line = raw.trimmed();
    NightLogLine parsed;
    const qsizetype timeEnd = line.indexOf(QLatin1Char(' '));
    bool timed = false;
    const double at = line.left(timeEnd).toDouble(&timed);
    if (!timed || timeEnd < 0) {
        parsed.text = line;
        return parsed;
    }
    parsed.at = at;
    const qsizetype kindEnd = line.indexOf(QLatin1Char(' '), timeEnd + 1);
    parsed.kind = line.mid(timeEnd + 1, kindEnd < 0 ? -1 : kindEnd - timeEnd - 1);
    parsed.text = kindEnd < 0 ? QString() : line.mid(kindEnd + 1);
    if (parsed.kind == QLatin1String("out")) {
        if (std::optional<QString> message = lanLogMessage(parsed.text)) {
            parsed.text = std::move(*message);
            parsed.lan = true;
        }
    }
    return parsed;
}

inline bool isNightErrorLine(const NightLogLine& line)
{
    static const QRegularExpression trouble(
        QStringLiteral("fail|error|drop|refus|reject|ignor|set aside|lost|timed out|silen|unknown|corrupt|invalid"),
        QRegularExpression::CaseInsensitiveOption);
    if (line.kind == QLatin1String("warning") || line.kind == QLatin1String("critical")
        || line.kind == QLatin1String("fatal") || line.text.contains(QLatin1String("Sanitizer")))
        return true;
    return (!line.at || line.kind == QLatin1String("out")) && trouble.match(line.text).hasMatch();
}

// A link the admin closed because its tablet fell too far behind reading
// (lan_link.cpp): what the design asks, not a fault. The lines it leaves are
// the admin's failed sends to that link (lines, snapshots, a line's handling
// that sent to it) and the tablet's failed sends on the link it lost; judged
// instead by every ball reaching every device.
struct SlowReaderClosing {
    double at = 0; // seconds, the driver's clock
    QString peer;  // address:port of the tablet's link
};

inline std::vector<SlowReaderClosing> slowReaderClosings(const QByteArray& adminLog)
{
    static const QRegularExpression closing(
        QStringLiteral("^Closing the link to (\\S+) \u2014 \\d+ bytes wait unread"));
    std::vector<SlowReaderClosing> closings;
    for (const QByteArray& raw : adminLog.split('\n')) {
        const NightLogLine line = parseNightLogLine(QString::fromUtf8(raw));
        if (!line.lan || !line.at)
            continue;
        const QRegularExpressionMatch m = closing.match(line.text);
        if (m.hasMatch())
            closings.push_back({*line.at, m.captured(1)});
    }
    return closings;
}

inline bool causedBySlowReader(const std::vector<SlowReaderClosing>& closings, bool admin, const NightLogLine& line)
{
    // The tablet whose link was closed finds it gone on its next send, and
    // has none for what it sends until it links again.
    static const QRegularExpression tabletSend(
        QStringLiteral("^(Failed to send \"[^\"]*\" envelope to host error=Bad state: Socket is not connected"
                       "|Dropping \"[^\"]*\" envelope \u2014 no host socket)$"));
    if (!line.at)
        return false;
    for (const SlowReaderClosing& c : closings) {
        if (*line.at < c.at - 1 || *line.at > c.at + 15)
            continue;
        // The admin's lines name the link, and no other with the same start.
        const QRegularExpression namesLink(QStringLiteral("(?<![\\d.])") + QRegularExpression::escape(c.peer)
                                           + QStringLiteral("(?!\\d)"));
        if (admin ? namesLink.match(line.text).hasMatch() : line.lan && tabletSend.match(line.text).hasMatch())
            return true;
    }
    return false;
}

enum class NightLineVerdict {
    fine,      // not an error line
    explained, // an error line the schedule or a slow reader's closing caused
    fault,
};

// One line of a device's log (the admin's or a tablet's). `scheduled` tells
// whether the night's schedule may cause error lines on this device at a
// time (seconds, the driver's clock): a tablet stopped, killed, the admin
// restarted.
inline NightLineVerdict judgeNightLogLine(const QString& raw, bool admin,
                                          const std::vector<SlowReaderClosing>& closings,
                                          const std::function<bool(double at)>& scheduled)
{
    const NightLogLine line = parseNightLogLine(raw);
    if ((line.text.isEmpty() && line.kind.isEmpty()) || !isNightErrorLine(line))
        return NightLineVerdict::fine;
    // A change the admin refused is a ball lost, whatever the schedule did.
    static const QRegularExpression refused(
        QStringLiteral("Ignored \"[^\"]*\" from deviceId=|owned by another device"));
    if (!line.at || refused.match(line.text).hasMatch())
        return NightLineVerdict::fault;
    if (scheduled(*line.at) || causedBySlowReader(closings, admin, line))
        return NightLineVerdict::explained;
    return NightLineVerdict::fault;
}

} // namespace velmora::night
