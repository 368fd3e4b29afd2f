// Background work runs on the program's own pool and hands its result or
// its failure back to the caller's thread. Qt's global pool stays free for
// the raster engine, which splits large fills across it while painting and
// waits for them on the window's thread.
#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>
#include <utility>

#include "data/async/background.h"
#include "models/errors.h"
#include "task_test_support.h"

using namespace velmora;
using velmora::testing::runTask;

namespace {

QCoro::Task<std::pair<bool, bool>> whereWorkRuns()
{
    const auto where = co_await runInBackground([] {
        const QThread* worker = QThread::currentThread();
        return std::make_pair(backgroundThreadPool()->contains(worker),
                              QThreadPool::globalInstance()->contains(worker));
    });
    co_return where;
}

QCoro::Task<QThread*> failingWorkResumesHere(QString* message)
{
    try {
        co_await runInBackground([]() -> int { throw StateError(QStringLiteral("disk gone")); });
    } catch (const StateError& error) {
        *message = QString::fromUtf8(error.what());
    }
    co_return QThread::currentThread();
}

} // namespace

TEST(BackgroundPool, WorkRunsOnTheProgramsPoolNotOnQtsGlobalOne)
{
    ASSERT_NE(backgroundThreadPool(), QThreadPool::globalInstance());
    const auto [onOwnPool, onGlobalPool] = runTask(whereWorkRuns());
    EXPECT_TRUE(onOwnPool);
    EXPECT_FALSE(onGlobalPool);
}

TEST(BackgroundPool, AFailureComesBackToTheCallersThread)
{
    QString message;
    EXPECT_EQ(runTask(failingWorkResumesHere(&message)), QThread::currentThread());
    EXPECT_TRUE(message.contains(QStringLiteral("disk gone"))) << message.toStdString();
}
