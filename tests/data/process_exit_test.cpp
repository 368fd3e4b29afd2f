// A program that ends while its worker threads seal records, or just after
// they did, ends cleanly: the work finishes and the threads end before the
// process's exit handlers free OpenSSL's state. Before, a database thread
// still sealing met freed state, and a pool thread ending after that left its
// random generator behind (a leak report at every such exit).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct Ending {
    bool clean = false;
    QString output;
};

Ending runToItsEnd(const QString& mode)
{
    const QString program = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-programs/exit_while_working");
    Ending ending;
    if (!QFile::exists(program)) {
        ending.output = program + QStringLiteral(" is missing");
        return ending;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Leak checks on here: this is the leak the test is about.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:abort_on_error=1"));
    child.setProcessEnvironment(env);
    child.start(program, {mode});
    const bool ended = child.waitForFinished(120000);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    ending.output = out + err;
    ending.clean = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                   && out.contains(QLatin1String("ending")) && !err.contains(QLatin1String("Sanitizer"))
                   && !err.contains(QLatin1String("runtime error"));
    return ending;
}

} // namespace

TEST(ProcessExit, WorkersSealingOrJustDoneWhenTheProgramEndsLeaveNoFaultAndNoLeak)
{
    for (const char* mode : {"sealing", "recent"}) {
        const Ending ending = runToItsEnd(QString::fromLatin1(mode));
        EXPECT_TRUE(ending.clean) << mode << ":\n" << ending.output.toStdString();
    }
}
