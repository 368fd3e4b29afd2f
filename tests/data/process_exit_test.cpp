// A program that ends while its worker threads seal records, or just after
// they did, ends cleanly: the work finishes and the threads end before the
// process's exit handlers free OpenSSL's state. Before, a database thread
// still sealing met freed state, and a pool thread ending after that left its
// random generator behind (a leak report at every such exit).
//
// And a program told to end, ends: a database lock another program holds, or
// a job that never ends, kept it alive after its window had closed.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <sqlite3.h>

#include "child_folder.h"

namespace {

using velmora::testing::ChildFolder;

const QString childName = QStringLiteral("exit_while_working");

struct Ending {
    bool ended = false;
    bool normalExit = false;
    int code = -1;
    QString output;
    QString errors;
};

// Leak checks on here: a leak at the end is what these tests are about.
bool startChild(QProcess& child, ChildFolder& folder, const QStringList& arguments)
{
    const QString program = QStringLiteral(VELMORA_TEST_BINARY_DIR "/test-programs/exit_while_working");
    if (!QFile::exists(program)) {
        ADD_FAILURE() << program.toStdString() << " is missing";
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:abort_on_error=1"));
    child.setProcessEnvironment(env);
    folder.watch(child, childName);
    child.start(program, arguments);
    return child.waitForStarted(120000);
}

Ending waitForTheEnd(QProcess& child, ChildFolder& folder, QString outputSoFar = {})
{
    Ending ending;
    ending.ended = child.waitForFinished(120000);
    ending.normalExit = child.exitStatus() == QProcess::NormalExit;
    ending.code = child.exitCode();
    ending.output = outputSoFar + QString::fromUtf8(child.readAllStandardOutput());
    ending.errors = folder.errors(childName);
    folder.note(childName, ending.output.toUtf8());
    return ending;
}

std::string shown(const Ending& ending)
{
    return (ending.output + QStringLiteral("\n--- standard error ---\n") + ending.errors).toStdString();
}

const char* const givenUpMark = "ending without it";

} // namespace

TEST(ProcessExit, WorkersSealingOrJustDoneWhenTheProgramEndsLeaveNoFaultAndNoLeak)
{
    for (const char* mode : {"sealing", "recent"}) {
        ChildFolder folder;
        QProcess child;
        ASSERT_TRUE(startChild(child, folder, {QString::fromLatin1(mode)})) << mode;
        const Ending ending = waitForTheEnd(child, folder);
        EXPECT_TRUE(ending.ended && ending.normalExit && ending.code == 0 && ending.output.contains(u"ending"))
            << mode << ":\n"
            << shown(ending);
    }
}

// Another program holds the database's write lock while the program ends with
// its database thread waiting for it: the wait gives up, the program ends
// while the lock is still held, in order (its leak check runs), and what it
// saved before is there once the lock is let go.
TEST(ProcessExit, ADatabaseLockAnotherProgramHoldsDoesNotKeepTheProgramAlive)
{
    ChildFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("velmora.db"));
    QProcess child;
    ASSERT_TRUE(startChild(child, folder, {QStringLiteral("locked"), path}));
    QString output;
    while (!output.contains(u"saved\n") && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += QString::fromUtf8(child.readAllStandardOutput());
    }
    ASSERT_TRUE(output.contains(u"saved\n")) << output.toStdString() << folder.errors(childName).toStdString();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 60000);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    child.write("locked\n");

    const Ending ending = waitForTheEnd(child, folder, output);
    EXPECT_TRUE(ending.ended) << "still running with the lock held:\n" << shown(ending);
    if (!ending.ended) {
        child.kill();
        child.waitForFinished(120000);
    }
    EXPECT_EQ(sqlite3_get_autocommit(other), 0) << "the lock was let go before the program ended";
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);

    EXPECT_TRUE(ending.normalExit && ending.code == 0 && ending.output.contains(u"ending")) << shown(ending);
    EXPECT_TRUE(ending.output.contains(u"gave up: database is locked")) << shown(ending);
    EXPECT_FALSE(ending.errors.contains(QLatin1String(givenUpMark))) << shown(ending);

    QStringList devices;
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT device_id || ' ' || club_id FROM paired_devices ORDER BY device_id", -1,
                                 &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    while (sqlite3_step(statement) == SQLITE_ROW)
        devices << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    EXPECT_EQ(devices, QStringList{QStringLiteral("lane-1 club-1")});
    sqlite3_close(other);
}

// A job that never ends is left: the process ends after the end's wait,
// with the program's exit code and its standard output written out.
TEST(ProcessExit, AJobThatNeverEndsIsLeftBehindAndTheProcessEndsWithItsCode)
{
    ChildFolder folder;
    QProcess child;
    ASSERT_TRUE(startChild(child, folder, {QStringLiteral("hung")}));
    const Ending ending = waitForTheEnd(child, folder);
    EXPECT_TRUE(ending.ended) << "still running:\n" << shown(ending);
    if (!ending.ended) {
        child.kill();
        child.waitForFinished(120000);
    }
    EXPECT_TRUE(ending.normalExit) << shown(ending);
    EXPECT_EQ(ending.code, 3) << shown(ending);
    EXPECT_TRUE(ending.output.contains(u"ending")) << shown(ending);
    EXPECT_TRUE(ending.errors.contains(QLatin1String(givenUpMark))) << shown(ending);
}
