#pragma once
// Running plain work off the event loop and ordering coroutines: a worker
// call awaited with co_await (failures travel back as exceptions), and a
// first-come-first-served turn queue for operations that must not overlap.
#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "data/async/background_pool.h"
#include "data/async/thread_handoff.h"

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

// A job of runInPool: the thread that runs it takes over what the starting
// thread handed over (thread_handoff.h) before it touches any of it.
class PoolJob final : public QRunnable {
public:
    explicit PoolJob(std::function<void()> body) : m_body(std::move(body)) {}
    void run() override
    {
        takeOver(this);
        m_body();
    }

private:
    std::function<void()> m_body;
};
} // namespace detail

// Runs fn on the given pool and resumes the caller on its own thread with
// fn's result, or rethrows fn's exception there. fn must only touch the plain
// data it owns.
template<typename F>
auto runInPool(QThreadPool* pool, F fn) -> QCoro::Task<std::invoke_result_t<F&>>
{
    using R = std::invoke_result_t<F&>;
    struct Job {
        explicit Job(F f) : work(std::move(f)) {}
        F work;
        detail::WorkerOutcome<R> outcome;
        QPromise<void> done;
    };
    auto job = std::make_shared<Job>(std::move(fn));
    QFuture<void> finished = job->done.future();
    job->done.start();
    auto* runnable = new detail::PoolJob([job]() {
        try {
            if constexpr (std::is_void_v<R>)
                job->work();
            else
                job->outcome.value.emplace(job->work());
        } catch (...) {
            job->outcome.error = std::current_exception();
        }
        handOver(job.get());
        job->done.finish();
    });
    handOver(runnable);
    pool->start(runnable);
    co_await finished;
    takeOver(job.get());
    // Taken out of the job: the exception is then freed on this thread, by
    // its last reader, whichever thread lets the job go last.
    if (std::exception_ptr error = std::exchange(job->outcome.error, nullptr))
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*job->outcome.value);
}

// Work started on a pool whose result the caller takes when it wants it,
// waiting for it then: QtConcurrent::run's future, with its hand-overs stated
// for the thread check. Work the pool has not started when its result is
// asked for is done on the asking thread. fn must not throw.
template<typename T>
class PoolWork {
public:
    template<typename F>
    static PoolWork start(QThreadPool* pool, F fn)
    {
        PoolWork work;
        work.m_result = std::make_shared<std::optional<T>>();
        auto* task = new Task<F>(std::move(fn), work.m_result);
        task->done.setThreadPool(pool);
        task->done.setRunnable(task);
        task->done.reportStarted();
        work.m_finished = task->done.future();
        handOver(task);
        pool->start(task);
        return work;
    }

    bool isValid() const { return m_finished.isValid(); }
    bool isFinished() const { return m_finished.isFinished(); }
    T take()
    {
        m_finished.waitForFinished();
        takeOver(m_result.get());
        return std::move(**m_result);
    }

private:
    template<typename F>
    struct Task final : QRunnable {
        Task(F f, std::shared_ptr<std::optional<T>> into) : fn(std::move(f)), result(std::move(into)) {}
        void run() override
        {
            takeOver(this);
            result->emplace(fn());
            handOver(result.get());
            done.reportFinished();
        }
        F fn;
        std::shared_ptr<std::optional<T>> result;
        QFutureInterface<void> done;
    };

    QFuture<void> m_finished;
    std::shared_ptr<std::optional<T>> m_result;
};

// Starts fn on the pool and lets it run on its own.
inline void startInPool(QThreadPool* pool, std::function<void()> fn)
{
    auto* job = new detail::PoolJob(std::move(fn));
    handOver(job);
    pool->start(job);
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
