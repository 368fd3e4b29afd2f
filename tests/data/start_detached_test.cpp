// Work started without awaiting it runs to its end, keeps what it works on
// alive meanwhile, and logs its failure under its label and hands it on.
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QStringList>

#include "data/async/start_detached.h"
#include "models/errors.h"
#include "task_test_support.h"

using namespace velmora;

namespace {

// Null unless a CapturedLog is alive. A Qt message handler is a plain function with no user data,
// so the list has to be reached through a global.
QStringList* g_messages = nullptr;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_messages)
        g_messages->append(message);
}

struct CapturedLog {
    QStringList messages;
    QtMessageHandler previous;
    // A message arriving after the handler is installed but before the pointer is set is dropped
    // by the null check in capture.
    CapturedLog() : previous(qInstallMessageHandler(capture)) { g_messages = &messages; }
    ~CapturedLog()
    {
        g_messages = nullptr;
        qInstallMessageHandler(previous);
    }
};

// Parameters are taken by value so the coroutine frame holds its own share of the counter across
// the sleep.
QCoro::Task<> later(std::shared_ptr<int> steps, bool fail)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    // Counted before the throw, so the failing task adds its step too and the total reaches 2.
    ++*steps;
    if (fail)
        throw StateError(QStringLiteral("disk gone"));
}

} // namespace

TEST(StartDetached, RunsToItsEndKeepsItsObjectAliveAndLogsItsFailure)
{
    CapturedLog log;
    auto steps = std::make_shared<int>(0);
    auto owner = std::make_shared<QString>(QStringLiteral("repository"));
    std::weak_ptr<QString> watched = owner;

    // Moving owner in leaves the test with just the weak pointer, so watched shows whether the
    // running task holds the object.
    startDetached(later(steps, false), QStringLiteral("AppStore.dispose repository"), std::move(owner));
    QStringList handed;
    startDetached(later(steps, true), QStringLiteral("AppStore.saveSnapshot"), {},
                  [&handed](const QString& error) { handed << error; });
    EXPECT_EQ(*steps, 0); // nothing waited for
    EXPECT_FALSE(watched.expired());

    velmora::testing::runTask(QCoro::sleepFor(std::chrono::milliseconds(100)));
    EXPECT_EQ(*steps, 2);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(log.messages, QStringList{QStringLiteral("AppStore.saveSnapshot failed: Bad state: disk gone")});
    EXPECT_EQ(handed, QStringList{QStringLiteral("Bad state: disk gone")});
}
