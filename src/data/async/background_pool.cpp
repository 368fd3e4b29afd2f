#include "data/async/background_pool.h"

#include <QThreadPool>

namespace velmora {

// Destroyed at exit like Qt's own pool, waiting for the work still queued.
Q_GLOBAL_STATIC(QThreadPool, theBackgroundPool)

QThreadPool* backgroundThreadPool()
{
    return theBackgroundPool();
}

} // namespace velmora
