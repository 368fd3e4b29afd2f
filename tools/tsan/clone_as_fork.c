// Preloaded into the thread check's processes (tools/thread-check.sh).
// QProcess starts a child with clone(CLONE_VM | CLONE_VFORK): the child runs
// in the parent's memory until it execs. GCC 12's ThreadSanitizer takes every
// clone for a fork and, in that child, switches off the checks of the thread
// it believes it is, which in shared memory is the parent's thread: from then
// on the parent's thread goes unchecked and its next new thread kills the
// process ("starting new threads after multi-threaded fork"). Its own vfork is
// a fork for the same reason; so is this clone: the child gets its own copy
// of the memory, and the parent still waits until the child has exec'ed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*CloneFunction)(int (*)(void*), void*, int, void*, ...);

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    static CloneFunction next;
    if (!next)
        next = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    // Only under ThreadSanitizer, and only a child that would share the
    // memory but not be a thread.
    if ((flags & CLONE_VM) && !(flags & CLONE_THREAD) && dlsym(RTLD_DEFAULT, "__tsan_init"))
        flags &= ~CLONE_VM;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
