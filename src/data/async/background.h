#pragma once
// Running plain work off the event loop and ordering coroutines: a worker
// call awaited with co_await (failures travel back as exceptions), and a
// first-come-first-served turn queue for operations that must not overlap.
#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "data/async/background_pool.h"

namespace velmora {

namespace detail {
template<typename T>
struct WorkerOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};
template<>
struct WorkerOutcome<void> {
    std::exception_ptr error;
};
} // namespace detail

// Runs fn on the given pool and resumes the caller on its own thread with
// fn's result, or rethrows fn's exception there. fn must only touch the plain
// data it owns.
template<typename F>
auto runInPool(QThreadPool* pool, F fn) -> QCoro::Task<std::invoke_result_t<F&>>
{
    using R = std::invoke_result_t<F&>;
    using Outcome = detail::WorkerOutcome<R>;
    auto work = std::make_shared<F>(std::move(fn));
    QFuture<std::shared_ptr<Outcome>> future = QtConcurrent::run(pool, [work]() {
        auto outcome = std::make_shared<Outcome>();
        try {
            if constexpr (std::is_void_v<R>)
                (*work)();
            else
                outcome->value.emplace((*work)());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    });
    std::shared_ptr<Outcome> outcome = co_await future;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*outcome->value);
}

// Resumes the awaiting coroutine from the event loop on its next turn, so
// work issued in the same turn is seen first.
struct YieldToEventLoop {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle]() { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};
inline YieldToEventLoop yieldToEventLoop()
{
    return {};
}

// A short-lived background worker from the program's pool.
template<typename F>
auto runInBackground(F fn)
{
    return runInPool(backgroundThreadPool(), std::move(fn));
}

// Grants turns one at a time in the order they were asked for. Used from the
// event-loop thread only. A waiting coroutine is resumed from the event loop,
// never from inside release(), so long queues do not nest stacks.
class TurnQueue {
public:
    struct Awaiter {
        TurnQueue* queue;
        bool await_ready() noexcept
        {
            if (queue->m_busy)
                return false;
            queue->m_busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> handle) { queue->m_waiters.push_back(handle); }
        void await_resume() noexcept {}
    };

    // co_await acquire(); then hold a Turn until done.
    Awaiter acquire() { return Awaiter{this}; }

    void release()
    {
        if (m_waiters.empty()) {
            m_busy = false;
            return;
        }
        // The turn passes straight to the next waiter: m_busy stays true.
        const std::coroutine_handle<> next = m_waiters.front();
        m_waiters.pop_front();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [next]() { next.resume(); }, Qt::QueuedConnection);
    }

    bool isBusy() const { return m_busy; }

    // Releases the turn when it goes out of scope, also on failure.
    class Turn {
    public:
        explicit Turn(TurnQueue& queue) : m_queue(&queue) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn()
        {
            if (m_queue)
                m_queue->release();
        }

    private:
        TurnQueue* m_queue;
    };

private:
    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace velmora
