// The scorer tablet of the live road (tests/programs/live_road_tablet) in its
// own process: one command a line in, one answer a line out. Its database
// and its log ("tablet.log": what it wrote, both outputs) are in the test's
// child folder, which checks its standard error for sanitizer reports.
#pragma once

#include <QProcess>
#include <QStringList>

#include "child_folder.h"
#include "data/lan_test_support.h"
#include "programs/live_road_setup.h"

namespace velmora::testing {

class RoadTabletProcess {
public:
    QProcess process;
    QStringList lines;
    QByteArray partial;

    void start(const live_road::Ports& ports, ChildFolder& folder, const QString& secret)
    {
        folder.watch(process, QStringLiteral("tablet"));
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this, &folder] {
            const QByteArray chunk = process.readAllStandardOutput();
            folder.note(QStringLiteral("tablet"), chunk);
            partial += chunk;
            qsizetype end;
            while ((end = partial.indexOf('\n')) >= 0) {
                lines.append(QString::fromUtf8(partial.left(end)));
                partial.remove(0, end + 1);
            }
        });
        process.start(QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-programs/live_road_tablet"),
                      {QString::number(ports.sync), QString::number(ports.discovery), QString::number(ports.tv),
                       folder.path(), secret});
    }
    // Sends a command and returns its answer ("" when none came in time).
    // Every command is answered once, in order, so an answer that comes after
    // its ask gave up (a busy machine) is that ask's, never the next one's.
    // The tablet's LAN log shares the output and answers nothing.
    QString ask(const QString& command, int timeoutMs = 5000)
    {
        const int mine = m_asked++;
        process.write(command.toUtf8() + '\n');
        QString found;
        lantest::waitUntil(
            [&] {
                int answer = 0;
                for (const QString& line : lines) {
                    if (line == QLatin1String("started") || line.startsWith(QLatin1String("[velmora.")))
                        continue;
                    if (answer++ == mine) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    bool waitForLine(const QString& line, int timeoutMs)
    {
        return lantest::waitUntil([&] { return lines.contains(line); }, timeoutMs);
    }
    void finish()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
    }

private:
    int m_asked = 0;
};

} // namespace velmora::testing
