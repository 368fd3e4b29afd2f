/*
 * Sends each LAN event to three places: standard output, the logging category and every
 * LanLogCapture alive at that moment. Captures add themselves to a shared list when built and
 * leave it when destroyed, and lanLog walks that list last.
 */
#include "data/lan_logger.h"

#include <QList>
#include <cstdio>

namespace velmora {

// Quiet by default: standard output already has every line; enable with
// QT_LOGGING_RULES="velmora.lan.info=true".
Q_LOGGING_CATEGORY(lanCategory, "velmora.lan", QtWarningMsg)

namespace {
// Every line on standard output starts with it: readers of a device's output
// (lanLogMessage) take the message out after it.
constexpr QLatin1String linePrefix("[velmora.lan] ");

QList<LanLogCapture*>& captures()
{
    // Built on first use, so a capture with static storage in another source file can still
    // register.
    static QList<LanLogCapture*> list;
    return list;
}
} // namespace

LanLogCapture::LanLogCapture()
{
    captures().append(this);
}
LanLogCapture::~LanLogCapture()
{
    captures().removeOne(this);
}

bool LanLogCapture::contains(const QString& fragment) const
{
    for (const QString& line : m_lines)
        if (line.contains(fragment))
            return true;
    return false;
}

bool LanLogCapture::containsMatch(const QRegularExpression& pattern) const
{
    for (const QString& line : m_lines)
        if (pattern.match(line).hasMatch())
            return true;
    return false;
}

std::optional<QString> lanLogMessage(QStringView line)
{
    // "[velmora.lan] hello" gives "hello"; the prefix alone gives an empty string, not nullopt.
    if (!line.startsWith(linePrefix))
        return std::nullopt;
    return line.mid(linePrefix.size()).toString();
}

QString lanQuoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void lanLog(const QString& message, const std::optional<QString>& error, const std::optional<QString>& stackTrace)
{
    QString line = message;
    if (error)
        line += QStringLiteral(" error=") + *error;
    // Built whole and written in one call, so output from another thread does not land between
    // prefix and message.
    const QByteArray out = (QString(linePrefix) + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (stackTrace && !stackTrace->isEmpty()) {
        const QByteArray trace = (*stackTrace + QLatin1Char('\n')).toUtf8();
        std::fwrite(trace.constData(), 1, size_t(trace.size()), stdout);
    }
    // Output to a pipe is buffered in blocks; without the flush a reader would see the line late.
    std::fflush(stdout);
    if (stackTrace && !stackTrace->isEmpty())
        qCInfo(lanCategory).noquote() << line << *stackTrace;
    else
        qCInfo(lanCategory).noquote() << line;
    // Captures get the message and error only, without the prefix or the stack trace.
    for (LanLogCapture* capture : captures())
        capture->m_lines.append(line);
}

} // namespace velmora
