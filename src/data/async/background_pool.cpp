#include "data/async/background_pool.h"

#include <QCoreApplication>
#include <QThreadPool>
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
    for (QThreadPool* pool : pools)
        pool->waitForDone();
}

} // namespace velmora
