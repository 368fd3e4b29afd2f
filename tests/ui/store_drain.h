#pragma once
// Lets a store's saves that views started (activity reports) finish before
// the store goes away at the end of a test.
#include <QTest>
#include <qcoro/qcorotask.h>

#include "state/app_store.h"
#include "state/store_fakes.h"

namespace velmora::testing {

inline void drainStore(AppStore& store)
{
    if (!store.isInitialized() || store.isLoadFailed())
        return;
    // Saves run in order: one more commit ends after every earlier one.
    QCoro::Task<> last = [](AppStore* s) -> QCoro::Task<> {
        try {
            co_await AppStoreTestAccess::commit(*s);
        } catch (...) {
        }
    }(&store);
    QCoro::waitFor(last);
    QTest::qWait(5);
}

} // namespace velmora::testing
