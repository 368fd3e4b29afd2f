#pragma once
// Templates of LocalDatabase: the serial queue and the database thread.
#include "data/async/background.h"

namespace velmora {

namespace detail {
// The process-wide queue of database operations.
TurnQueue& globalOperationQueue();
// The caller stack of an operation, captured when it was queued.
struct CallerStack;
std::shared_ptr<const CallerStack> captureCallerStack();
qint64 takeOperationNumber();
// Names the running operation (for the lock warning) and restores the
// previous name when it ends.
class CurrentOperationScope {
public:
    CurrentOperationScope(const QString& label, std::shared_ptr<const CallerStack> stack);
    ~CurrentOperationScope();
    CurrentOperationScope(const CurrentOperationScope&) = delete;
    CurrentOperationScope& operator=(const CurrentOperationScope&) = delete;

private:
    std::optional<QString> m_previousLabel;
    std::shared_ptr<const CallerStack> m_previousStack;
};
} // namespace detail

template<typename T>
QCoro::Task<T> LocalDatabase::serialize(QString label, std::function<QCoro::Task<T>()> action)
{
    // Everything up to the first suspension runs inside the caller's call, so
    // operations take their place in the queue in the order they are called.
    auto stack = detail::captureCallerStack();
    detail::takeOperationNumber();
    TurnQueue& queue = detail::globalOperationQueue();
    co_await queue.acquire();
    TurnQueue::Turn turn(queue);
    detail::CurrentOperationScope current(label, std::move(stack));
    co_return co_await action();
}

template<typename T>
QCoro::Task<T> LocalDatabase::withDatabase(QString label, std::function<QCoro::Task<T>(Handle)> op)
{
    return serialize<T>(std::move(label), [this, op = std::move(op)]() -> QCoro::Task<T> {
        Handle handle = co_await open();
        co_return co_await op(std::move(handle));
    });
}

template<typename F>
auto LocalDatabase::onDatabaseThread(F fn)
{
    return runInPool(databaseThreadPool(), std::move(fn));
}

} // namespace velmora
