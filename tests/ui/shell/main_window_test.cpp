/*
 * Checks where the main window opens, that it stays unseen until its first frame is painted, and
 * that one data folder has one running program. Placement is checked first as plain arithmetic,
 * then by starting this same test binary again on simulated screens and reading the line that one
 * test prints. The SingleInstance tests use temporary folders and local sockets, and one of them
 * forks a child that dies holding the lock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "child_folder.h"
#include "data/platform/app_environment.h"
#include "screens/shell/main_window.h"
#include "screens/shell/single_instance.h"
#include "screens/shell/window_showing.h"
#include "ui/eventually.h"

using namespace velmora;

TEST(MainWindow, HasTitleIconAndTheRootView)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_FALSE(window->windowIcon().isNull()) << "the program's icon";
    // The program opens the real root view, not a stand-in.
    EXPECT_NE(qobject_cast<VelmoraApp*>(window->centralWidget()), nullptr);
}

TEST(MainWindow, OpensAtItsPlaceWhereTheScreenHoldsItElseWithinTheScreen)
{
    // The window reaches to 10 + 1280 = 1290 across and 10 + 720 = 730 down, so an area of 1290 by
    // 730 just holds it. At 1280 by 720 the size would fit but the offset does not, and an area
    // starting at y = 40 leaves out the window's top at y = 10.
    const QRect wanted(10, 10, 1280, 720);
    const struct {
        QRect available;
        QRect placed;
    } cases[] = {
        {{0, 0, 1920, 1040}, wanted},
        {{0, 0, 1366, 738}, wanted},
        {{0, 0, 1290, 730}, wanted},
        // Too small, or not where the window wants to be: the whole area.
        {{0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {{0, 0, 1024, 600}, {0, 0, 1024, 600}},
        {{0, 0, 1024, 560}, {0, 0, 1024, 560}},
        {{0, 0, 800, 1280}, {0, 0, 800, 1280}},
        {{0, 40, 1920, 1040}, {0, 40, 1920, 1040}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mainWindowGeometry(wanted, c.available), c.placed)
            << c.available.width() << " x " << c.available.height();
}

// Prints where the main window opened on this process's screen; the test
// below runs it on screens of several sizes.
TEST(MainWindow, ReportsWhereItOpens)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
    window->show();
    // Runs the event loop briefly so that events from showing the window are handled before its
    // geometry is read.
    QTest::qWait(20);
    const QRect available = window->screen()->availableGeometry();
    // The frame includes the title bar and borders, so this is stricter than checking the window's
    // contents alone.
    EXPECT_TRUE(available.contains(window->frameGeometry())) << "it runs off its screen";
    const QRect g = window->geometry();
    const QRect f = window->frameGeometry();
    // The next test searches for parts of this exact line, including the comma and the line end,
    // so the format and its expected strings must change together.
    std::printf("window %d %d %d %d, frame %d %d %d %d\n", g.x(), g.y(), g.width(), g.height(), f.x(), f.y(), f.width(),
                f.height());
}

// Each size needs its own process, because the offscreen platform reads its screens when the
// application starts.
TEST(MainWindow, OpensWithinA1280By720A1024By600AndAn800By1280Screen)
{
    velmora::testing::ChildFolder dir; // the screens and the children's logs
    ASSERT_TRUE(dir.isValid());
    const struct {
        QSize screen;
        // A part of the printed line, either the window or the frame. The closing comma or line
        // end keeps a height of 720 from matching a longer number such as 7200.
        QString placed;
    } cases[] = {
        {{1920, 1080}, QStringLiteral("window 10 10 1280 720,")},
        // Maximized: the frame fills the screen.
        {{1280, 720}, QStringLiteral("frame 0 0 1280 720\n")},
        {{1024, 600}, QStringLiteral("frame 0 0 1024 600\n")},
        {{800, 1280}, QStringLiteral("frame 0 0 800 1280\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placed.toStdString());
        // Files and logs are named by width alone, so each row needs a width of its own; a second
        // row of the same width would overwrite the first one's file.
        const QString config = dir.filePath(QStringLiteral("screen-%1.json").arg(c.screen.width()));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                  R"( "dpr": 1}]})")
                       .arg(c.screen.width())
                       .arg(c.screen.height())
                       .toUtf8());
        // Closing writes out what is buffered, so the child finds the whole file.
        file.close();
        const QString name = QStringLiteral("screen-%1").arg(c.screen.width());
        QProcess child;
        dir.watch(child, name);
        // Starts from the current environment because the one given to the child replaces its
        // whole environment, not just the platform setting.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        child.setProcessEnvironment(env);
        // The filter names only the reporting test; without it the child would run this test too
        // and start children of its own.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MainWindow.ReportsWhereItOpens")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        dir.note(name, out.toLocal8Bit());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(c.placed)) << out.toStdString();
    }
}

TEST(MainWindow, IsSeenOnlyOnceItsFirstFrameIsPainted)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
    // Counts the window's paint events and notes, at the first one only, whether the window could
    // already be seen. Returning false lets every event go on to the window.
    struct PaintWatch : QObject {
        QMainWindow* window = nullptr;
        int paints = 0;
        bool firstPaintSeen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && ++paints == 1)
                firstPaintSeen = window->windowOpacity() > 0;
            return false;
        }
    } watch;
    watch.window = window.get();
    // Installed before the window is shown, otherwise the first paint could pass unnoticed.
    window->installEventFilter(&watch);

    showOnFirstFrame(*window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowOpacity(), 0.0) << "nothing of it is seen before its first frame";
    ASSERT_EVENTUALLY(window->windowOpacity() == 1.0);
    // Shows that the watch did see a paint; without one, the flag checked next would be false from
    // the start and prove nothing.
    EXPECT_GE(watch.paints, 1);
    EXPECT_FALSE(watch.firstPaintSeen) << "its first frame is painted while it is still transparent";
}

namespace {
// Gives a path inside the temporary folder without creating it. Equal paths are what make two
// SingleInstance objects count as the same program's.
QString dataFolderIn(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("Velmora"));
}
} // namespace

TEST(SingleInstance, ASecondStartOnTheSameFolderRaisesTheFirstAndAnotherFolderRunsApart)
{
    QTemporaryDir dir;
    SingleInstance first(dataFolderIn(dir));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    // The spy is attached before the second claim, so the signal that claim causes cannot be
    // missed.
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(dataFolderIn(dir));
    EXPECT_EQ(second.claim(), SingleInstance::Claim::raisedRunning);
    ASSERT_EVENTUALLY(raised.count() == 1);

    QTemporaryDir otherDir;
    // Claimed while the first instance still holds its own folder, so the two are shown to be
    // independent.
    SingleInstance other(dataFolderIn(otherDir));
    EXPECT_EQ(other.claim(), SingleInstance::Claim::first);
}

TEST(SingleInstance, APeerThatSaysAnythingElseRaisesNothing)
{
    QTemporaryDir dir;
    SingleInstance first(dataFolderIn(dir));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QLocalSocket peer;
    peer.connectToServer(SingleInstance::serverName(dataFolderIn(dir)));
    ASSERT_TRUE(peer.waitForConnected(5000));
    peer.write("hello\n");
    // Waiting for the first instance to hang up comes before the count is read; a count of zero
    // taken earlier could just mean the message had not been handled.
    ASSERT_EVENTUALLY(peer.state() == QLocalSocket::UnconnectedState);
    EXPECT_EQ(raised.count(), 0);
}

TEST(SingleInstance, ALockLeftByACrashedProgramIsTakenOver)
{
    QTemporaryDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Takes the folder and dies without letting go, as a crash would.
        SingleInstance crashed(dataFolderIn(dir));
        // _Exit runs no destructors, so the lock is not released and the child does not delete the
        // temporary folder that the parent still uses. The exit code carries the claim's result,
        // since a failed check in the child would not reach the parent's test.
        std::_Exit(crashed.claim() == SingleInstance::Claim::first ? 0 : 1);
    }
    int status = -1;
    // Waits for the child's death, so the next claim meets an abandoned lock and not one held by a
    // live process.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Confirms that the lock file was really left behind; otherwise the claim below would only be
    // an ordinary first one.
    ASSERT_TRUE(QFile::exists(QDir(dataFolderIn(dir)).filePath(QStringLiteral("velmora.lock"))));

    SingleInstance next(dataFolderIn(dir));
    EXPECT_EQ(next.claim(), SingleInstance::Claim::first);
    // And it answers a later start in its turn (the dead one's socket is gone).
    QLocalSocket peer;
    peer.connectToServer(SingleInstance::serverName(dataFolderIn(dir)));
    EXPECT_TRUE(peer.waitForConnected(5000));
}
