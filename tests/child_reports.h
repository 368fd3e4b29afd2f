// Sanitizer reports in what a child program wrote, each one whole, for tests
// and drivers that start our programs and read their output or logs. Plain
// Qt: no test framework (child_folder.h adds the test side).
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace velmora::testing {

// Every sanitizer report in `output` (AddressSanitizer, LeakSanitizer,
// UndefinedBehaviorSanitizer, ThreadSanitizer), in order: from its first line
// ("==PID==ERROR: ...", "WARNING: ThreadSanitizer: ...", "...: runtime
// error: ...") through its "SUMMARY:" line, or to the end of the text when the
// program died before its summary. Lines another thread wrote into a report
// stay in it; lines outside every report are left out.
inline QStringList sanitizerReports(const QString& output)
{
    static const QRegularExpression start(
        QStringLiteral(R"(==\d+==ERROR: |WARNING: ThreadSanitizer: |: runtime error: )"));
    static const QRegularExpression summary(QStringLiteral(R"(^\s*SUMMARY: \w*Sanitizer)"));
    QStringList reports;
    QStringList open;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // A new report before the last one's summary: that one was cut short.
        if (start.match(line).hasMatch()) {
            if (!open.isEmpty())
                reports.append(open.join(QLatin1Char('\n')));
            open = {line};
        } else if (!open.isEmpty()) {
            open.append(line);
        } else {
            continue;
        }
        if (summary.match(line).hasMatch()) {
            reports.append(open.join(QLatin1Char('\n')));
            open.clear();
        }
    }
    while (!open.isEmpty() && open.last().trimmed().isEmpty())
        open.removeLast();
    if (!open.isEmpty())
        reports.append(open.join(QLatin1Char('\n')));
    return reports;
}

inline QStringList sanitizerReports(const QByteArray& output)
{
    return sanitizerReports(QString::fromUtf8(output));
}

// What a failure shows of a child's output: its sanitizer reports whole when
// there are any, else the whole output when it is short, else its last
// `shortLines` lines (the end is where a program that died says why).
inline QString failureExcerpt(const QString& output, int shortLines = 80)
{
    const QStringList reports = sanitizerReports(output);
    if (!reports.isEmpty())
        return reports.join(QStringLiteral("\n\n"));
    QStringList lines = output.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= shortLines)
        return lines.join(QLatin1Char('\n'));
    return QStringLiteral("[... %1 lines before]\n").arg(lines.size() - shortLines)
           + lines.mid(lines.size() - shortLines).join(QLatin1Char('\n'));
}

} // namespace velmora::testing
