#pragma once
// Keeps the display awake while the application runs.
#include <memory>

namespace velmora {

class WakeLock {
public:
    virtual ~WakeLock() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
};

// The platform's wake lock; one that does nothing where there is none.
std::unique_ptr<WakeLock> createPlatformWakeLock();

} // namespace velmora
