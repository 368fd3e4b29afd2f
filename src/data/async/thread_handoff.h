#pragma once
// Qt hands work and results from one thread to another inside its own code
// (the thread pool's queue, a future's state, queued events). The thread
// check's ThreadSanitizer sees none of that order when Qt itself is not built
// with it, and takes every such hand-over for a race. Where our code hands
// data over through Qt, these two calls state the order Qt keeps: what a
// thread did before handOver(token) happens before what another thread does
// after takeOver(token). They do nothing in every other build.
#include <utility>

namespace velmora {

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void handOver(const void* token)
{
    __tsan_release(const_cast<void*>(token));
}
inline void takeOver(const void* token)
{
    __tsan_acquire(const_cast<void*>(token));
}
#else
inline void handOver(const void*)
{
}
inline void takeOver(const void*)
{
}
#endif

// A callable queued to another thread's object (QMetaObject::invokeMethod):
// once moved into Qt's event it hands itself over, and it is taken over
// before it is called there; after the call it is handed back to whichever
// thread drops Qt's event last.
template<typename F>
class HandedOver {
public:
    explicit HandedOver(F f) : m_f(std::move(f)) {}
    HandedOver(HandedOver&& other) : m_f(std::move(other.m_f)) { handOver(this); }
    HandedOver(const HandedOver&) = delete;
    HandedOver& operator=(const HandedOver&) = delete;
    HandedOver& operator=(HandedOver&&) = delete;
    ~HandedOver() { takeOver(this); }
    void operator()()
    {
        takeOver(this);
        m_f();
        handOver(this);
    }

private:
    F m_f;
};
template<typename F>
HandedOver<F> handedOver(F f)
{
    return HandedOver<F>(std::move(f));
}

} // namespace velmora
