#include "screens/shell/wake_lock.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {

namespace {

#ifdef _WIN32
// The execution state belongs to the calling thread: the UI thread here.
class WindowsWakeLock final : public WakeLock {
public:
    void enable() override { SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED); }
    void disable() override { SetThreadExecutionState(ES_CONTINUOUS); }
};
#endif

class NoWakeLock final : public WakeLock {
public:
    void enable() override {}
    void disable() override {}
};

} // namespace

std::unique_ptr<WakeLock> createPlatformWakeLock()
{
#ifdef _WIN32
    return std::make_unique<WindowsWakeLock>();
#else
    return std::make_unique<NoWakeLock>();
#endif
}

} // namespace velmora
