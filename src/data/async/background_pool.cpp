#include "data/async/background_pool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace velmora {

namespace {

// Destroyed at exit like Qt's own pool; its threads have ended before then.
Q_GLOBAL_STATIC(QThreadPool, theBackgroundPool)

struct OwnPools {
    std::mutex mutex;
    std::vector<QThreadPool*> pools;
    bool routineAdded = false;
};

OwnPools& ownPools()
{
    static OwnPools* pools = new OwnPools; // outlives every exit handler
    return *pools;
}

// The end waits this long for the work under way, lock waits included, and
// then this much more for the jobs whose lock waits gave up to unwind.
constexpr int endWaitMs = 3000;
constexpr int endUnwindMs = 2000;

std::atomic<int> exitCodeIfWorkIsLeft{EXIT_FAILURE};
std::atomic<bool> lockWaitsGiveUp{false};

bool waitForPools(const std::vector<QThreadPool*>& pools, const QDeadlineTimer& deadline)
{
    for (QThreadPool* pool : pools) {
        if (!pool->waitForDone(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

// The exit handlers would free what the work left running still uses (the
// libraries' state, static objects): the process ends without them.
[[noreturn]] void endWithoutTheWorkLeft()
{
    std::fprintf(stderr, "velmora: work still running %d s into the end; ending without it\n",
                 (endWaitMs + endUnwindMs) / 1000);
    std::fflush(nullptr);
    std::_Exit(exitCodeIfWorkIsLeft.load());
}

} // namespace

QThreadPool* backgroundThreadPool()
{
    static QThreadPool* pool = [] {
        QThreadPool* p = theBackgroundPool();
        endWithTheApplication(p);
        return p;
    }();
    return pool;
}

void endWithTheApplication(QThreadPool* pool)
{
    OwnPools& own = ownPools();
    const std::lock_guard lock(own.mutex);
    own.pools.push_back(pool);
    if (!own.routineAdded) {
        own.routineAdded = true;
        qAddPostRoutine(&endOwnWorkerThreads);
    }
}

void setExitCodeIfWorkIsLeft(int code)
{
    exitCodeIfWorkIsLeft.store(code);
}

bool endStoppedWaitingForLocks()
{
    return lockWaitsGiveUp.load();
}

void endOwnWorkerThreads()
{
    std::vector<QThreadPool*> pools;
    {
        OwnPools& own = ownPools();
        const std::lock_guard lock(own.mutex);
        pools = own.pools;
    }
    // waitForDone also ends the idle threads, so each thread's own state
    // (OpenSSL's random generators, thread-local cipher contexts) is freed
    // by the library while it still can.
    if (waitForPools(pools, QDeadlineTimer(endWaitMs)))
        return;
    lockWaitsGiveUp.store(true);
    if (waitForPools(pools, QDeadlineTimer(endUnwindMs)))
        return;
    endWithoutTheWorkLeft();
}

} // namespace velmora
