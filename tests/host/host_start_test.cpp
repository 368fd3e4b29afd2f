/*
 * Runs the built program as a child process and judges it from outside by its exit code, its error
 * output and whether it stays alive. The two failure tests start a lone copy in a fresh folder,
 * with either nothing or a broken data/libapp.so beside it; the last test runs the program in
 * place. Each process is watched before it starts, and its waits have time limits.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "child_folder.h"

using velmora::testing::ChildFolder;

namespace {
const QString kVelmora = QStringLiteral(VELMORA_BIN_DIR "/velmora");
}

TEST(HostStart, MissingLibraryExitsWithOneClearLine)
{
    // A copy of the program without its data folder beside it.
    ChildFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("velmora"));
    ASSERT_TRUE(QFile::copy(kVelmora, copy));
    QProcess p;
    dir.watch(p, QStringLiteral("velmora"));
    p.start(copy, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = dir.errors(QStringLiteral("velmora")).trimmed();
    EXPECT_TRUE(err.startsWith(QStringLiteral("velmora: cannot load "))) << err.toStdString();
    // trimmed() has already dropped the final newline, so 0 means a single line; two lines of text
    // would give 1.
    EXPECT_EQ(err.count(QLatin1Char('\n')), 0);
}

TEST(HostStart, BrokenLibraryExitsWithOne)
{
    ChildFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("velmora"));
    ASSERT_TRUE(QFile::copy(kVelmora, copy));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    QFile broken(dir.filePath(QStringLiteral("data/libapp.so")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    // Closing flushes the buffered bytes, so the child finds the text and not an empty file.
    broken.close();
    QProcess p;
    dir.watch(p, QStringLiteral("velmora"));
    p.start(copy, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
}

TEST(HostStart, StartsTheAppFromAnyWorkingDirectory)
{
    // The real program, offscreen, from another folder: it must find its
    // library and keep running its event loop until we close it.
    ChildFolder dir;
    QProcess p;
    dir.watch(p, QStringLiteral("velmora"));
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(kVelmora, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    EXPECT_FALSE(p.waitForFinished(3000));
    // waitForFinished() also returns false for a process that has already ended, so the state
    // tells a timeout from an early exit.
    EXPECT_EQ(p.state(), QProcess::Running);
    p.terminate();
    p.waitForFinished(10000);
}
