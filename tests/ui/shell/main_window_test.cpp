#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include "data/platform/app_environment.h"
#include "screens/shell/main_window.h"
#include "screens/shell/single_instance.h"
#include "screens/shell/window_showing.h"
#include "ui/eventually.h"

using namespace velmora;

TEST(MainWindow, HasTitlePlaceSizeIconAndTheRootView)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(window->geometry().size(), QSize(1280, 720));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(10, 10));
    EXPECT_FALSE(window->windowIcon().isNull()) << "the program's icon";
    // The program opens the real root view, not a stand-in.
    EXPECT_NE(qobject_cast<VelmoraApp*>(window->centralWidget()), nullptr);
}

TEST(MainWindow, IsSeenOnlyOnceItsFirstFrameIsPainted)
{
    auto window = createMainWindow(VelmoraAppOptions::from(AppEnvironment::fromProcess()));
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
    window->installEventFilter(&watch);

    showOnFirstFrame(*window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowOpacity(), 0.0) << "nothing of it is seen before its first frame";
    ASSERT_EVENTUALLY(window->windowOpacity() == 1.0);
    EXPECT_GE(watch.paints, 1);
    EXPECT_FALSE(watch.firstPaintSeen) << "its first frame is painted while it is still transparent";
}

namespace {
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
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(dataFolderIn(dir));
    EXPECT_EQ(second.claim(), SingleInstance::Claim::raisedRunning);
    ASSERT_EVENTUALLY(raised.count() == 1);

    QTemporaryDir otherDir;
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
        std::_Exit(crashed.claim() == SingleInstance::Claim::first ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(QDir(dataFolderIn(dir)).filePath(QStringLiteral("velmora.lock"))));

    SingleInstance next(dataFolderIn(dir));
    EXPECT_EQ(next.claim(), SingleInstance::Claim::first);
    // And it answers a later start in its turn (the dead one's socket is gone).
    QLocalSocket peer;
    peer.connectToServer(SingleInstance::serverName(dataFolderIn(dir)));
    EXPECT_TRUE(peer.waitForConnected(5000));
}
