#pragma once
// A started root view over a store that holds the given snapshot; the
// saves its views started finish before the store goes.
#include "ui/root_fixture.h"
#include "ui/store_drain.h"

namespace velmora::testing {

struct StartedRoot : RootFixture {
    explicit StartedRoot(AppSnapshot snapshot) : RootFixture(true)
    {
        release();
        started = waitStarted();
        install(app->store(), std::move(snapshot));
    }
    ~StartedRoot() { drainStore(app->store()); }
    bool started = false;
};

} // namespace velmora::testing
