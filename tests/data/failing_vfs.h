/*
 * Puts a shim between SQLite and the default VFS that forwards calls and makes chosen writes,
 * truncates and syncs fail. Constructing it registers the shim as default; each open then marks
 * the file as counted or not, and counted calls pass through fault(), which decides whether they
 * reach the disk. The shim, the wrapped VFS and the settings are static, so they outlast an
 * instance and serve connections that are still open. Call watch() before opening the connection
 * under test, then arm() to choose the failing call and lift() to end the fault. One mutex guards
 * the marker, the counters and the fault settings.
 */
#pragma once
// A VFS over the default one that fails the Nth write, sync or truncate of
// the files whose names hold a marker (a test's own folder), as SQLite's own
// I/O-error tests do: only that call, or (a full disk) that call and every
// later one until the fault is lifted. While it lives it is the default VFS,
// so every connection opened meanwhile goes through it; the others' files
// pass through uncounted.
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace velmora::testing {

// An instance has no fields of its own, so two alive at once share one marker and one set of
// counters, and the end of either makes the wrapped VFS the default again.
class FailingVfs {
public:
    FailingVfs()
    {
        std::lock_guard lock(state().mutex);
        // A null name asks for the current default, which may already be the shim. Wrapping the
        // shim in itself would make each forwarded call recurse without end.
        sqlite3_vfs* current = sqlite3_vfs_find(nullptr);
        if (!current)
            throw std::runtime_error("no default VFS");
        // A second instance wraps what the first wrapped.
        real() = current == &vfs() ? real() : current;
        sqlite3_vfs& shim = vfs();
        // The version tells SQLite which slots it may use. The shim fills those up to version 3;
        // over a version 2 VFS it reports 2, so the system-call slots, which that VFS lacks, are
        // not called.
        shim.iVersion = real()->iVersion < 3 ? real()->iVersion : 3;
        // SQLite allocates this many bytes per open file, so it must cover both structs: with a
        // File of 16 bytes and a wrapped size of 120, it is 136.
        shim.szOsFile = int(sizeof(File)) + real()->szOsFile;
        shim.mxPathname = real()->mxPathname;
        shim.zName = "velmora-failing";
        shim.xOpen = &open;
        // The forwarding lambdas capture nothing, as they must to become C function pointers. Each
        // passes real() and not the shim, because the wrapped VFS may look up its own data through
        // that pointer.
        shim.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            return real()->xDelete(real(), name, syncDir);
        };
        shim.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return real()->xAccess(real(), name, flags, out);
        };
        shim.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
            return real()->xFullPathname(real(), name, n, out);
        };
        shim.xDlOpen = [](sqlite3_vfs*, const char* name) { return real()->xDlOpen(real(), name); };
        shim.xDlError = [](sqlite3_vfs*, int n, char* out) { real()->xDlError(real(), n, out); };
        shim.xDlSym = [](sqlite3_vfs*, void* handle, const char* name) { return real()->xDlSym(real(), handle, name); };
        shim.xDlClose = [](sqlite3_vfs*, void* handle) { real()->xDlClose(real(), handle); };
        shim.xRandomness = [](sqlite3_vfs*, int n, char* out) { return real()->xRandomness(real(), n, out); };
        shim.xSleep = [](sqlite3_vfs*, int us) { return real()->xSleep(real(), us); };
        shim.xCurrentTime = [](sqlite3_vfs*, double* out) { return real()->xCurrentTime(real(), out); };
        shim.xGetLastError = [](sqlite3_vfs*, int n, char* out) { return real()->xGetLastError(real(), n, out); };
        shim.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
            return real()->xCurrentTimeInt64(real(), out);
        };
        shim.xSetSystemCall = [](sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
            return real()->xSetSystemCall(real(), name, call);
        };
        shim.xGetSystemCall = [](sqlite3_vfs*, const char* name) { return real()->xGetSystemCall(real(), name); };
        shim.xNextSystemCall = [](sqlite3_vfs*, const char* name) { return real()->xNextSystemCall(real(), name); };
        // The state is static, so what an earlier instance set is cleared here. With an empty
        // marker no newly opened file is counted.
        state().marker.clear();
        state().failAt = 0;
        state().calls = 0;
        state().failures = 0;
        // The 1 makes the shim the default. Registering a VFS that is already registered is
        // allowed, so a later instance can do this again.
        if (sqlite3_vfs_register(&shim, 1) != SQLITE_OK)
            throw std::runtime_error("the failing VFS could not be registered");
    }
    // The wrapped VFS is the default again; connections opened meanwhile
    // keep going through the shim, which stays registered and passes through.
    ~FailingVfs()
    {
        std::lock_guard lock(state().mutex);
        state().failAt = 0;
        sqlite3_vfs_register(real(), 1);
    }
    FailingVfs(const FailingVfs&) = delete;
    FailingVfs& operator=(const FailingVfs&) = delete;

    // Files whose names hold `marker` are counted from now on; the count starts again.
    void watch(const std::string& marker)
    {
        std::lock_guard lock(state().mutex);
        // The marker is compared when a file is opened, not on each call: a file that is already
        // open keeps the choice made then.
        state().marker = marker;
        state().calls = 0;
        state().failures = 0;
        state().failAt = 0;
    }
    // Counting starts again; its nth call (from 1) fails with `code`
    // (SQLITE_IOERR: the call's own I/O error code), and with `persist`
    // every later one too.
    void arm(int n, int code, bool persist)
    {
        std::lock_guard lock(state().mutex);
        state().calls = 0;
        state().failures = 0;
        // For example, arm(3, SQLITE_FULL, true) lets two calls through and fails the third and
        // those after it; without `persist` the fourth passes again. An n of 0 fails nothing.
        state().failAt = n;
        state().code = code;
        state().persist = persist;
    }
    void lift()
    {
        std::lock_guard lock(state().mutex);
        // The counters stay as they are, so calls() and failures() can still be read after the
        // fault is over.
        state().failAt = 0;
    }
    // Counted calls and failed ones since the last arm or watch.
    int calls() const
    {
        std::lock_guard lock(state().mutex);
        return state().calls;
    }
    int failures() const
    {
        std::lock_guard lock(state().mutex);
        return state().failures;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::string marker;
        int calls = 0;
        int failures = 0;
        int failAt = 0; // 0: nothing fails
        int code = SQLITE_IOERR;
        bool persist = false;
    };
    // The shim's file: the wrapped VFS's file follows it.
    struct File {
        // Must stay the first member: SQLite hands back a sqlite3_file pointer, which the shim
        // casts to File.
        sqlite3_file base;
        // Set once in open() and then just read, so fault() can test it without the lock.
        bool counted;
        // One past this struct is where the wrapped file begins, in the extra room asked for
        // through szOsFile.
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static_assert(sizeof(File) % 8 == 0, "the wrapped file follows aligned");

    static State& state()
    {
        static State s;
        return s;
    }
    static sqlite3_vfs& vfs()
    {
        // SQLite keeps the pointer it is given at registration, and open connections use it too,
        // so the struct must not end with an instance.
        static sqlite3_vfs v{};
        return v;
    }
    // Returns a reference to the pointer so that the constructor can set it.
    static sqlite3_vfs*& real()
    {
        static sqlite3_vfs* r = nullptr;
        return r;
    }
    static sqlite3_file* inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->inner(); }

    // SQLITE_OK, or the code this call fails with.
    static int fault(sqlite3_file* file, int ioCode)
    {
        if (!reinterpret_cast<File*>(file)->counted)
            return SQLITE_OK;
        State& s = state();
        std::lock_guard lock(s.mutex);
        // A call that is about to fail is counted too, so n refers to attempts and not to
        // successful calls.
        ++s.calls;
        if (s.failAt > 0 && (s.calls == s.failAt || (s.persist && s.calls > s.failAt))) {
            ++s.failures;
            // SQLITE_IOERR stands for the call's own code: a failed sync then returns
            // SQLITE_IOERR_FSYNC and a failed write SQLITE_IOERR_WRITE. Another code, such as
            // SQLITE_FULL, is returned unchanged.
            return s.code == SQLITE_IOERR ? ioCode : s.code;
        }
        return SQLITE_OK;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* shim = reinterpret_cast<File*>(file);
        // Cleared first, so that an open that leaves the wrapped file without methods also leaves
        // the shim's without, and SQLite does not try to close it.
        shim->base.pMethods = nullptr;
        {
            // The inner scope releases the lock before the wrapped open runs, so the disk is not
            // touched while it is held.
            std::lock_guard lock(state().mutex);
            // SQLite passes a null name for temporary files, which strstr could not take; they go
            // uncounted. A journal or WAL file begins with its database's path, so a folder marker
            // matches it as well.
            shim->counted = name && !state().marker.empty() && std::strstr(name, state().marker.c_str());
        }
        const int rc = real()->xOpen(real(), name, shim->inner(), flags, outFlags);
        // SQLite closes a file whose methods are set, also after a failed open.
        if (shim->inner()->pMethods)
            shim->base.pMethods = &methods();
        return rc;
    }

    static const sqlite3_io_methods& methods()
    {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            // Fixed at 3 whatever the wrapped file offers, because one table serves all files.
            // That is why xShmMap, xFetch and xUnfetch check the wrapped file's version before
            // calling it.
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
            io.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 offset) {
                return inner(f)->pMethods->xRead(inner(f), out, n, offset);
            };
            io.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
                // Decided before the wrapped call, so a failing write leaves the file untouched;
                // no part of the data gets through.
                const int rc = fault(f, SQLITE_IOERR_WRITE);
                return rc != SQLITE_OK ? rc : inner(f)->pMethods->xWrite(inner(f), data, n, offset);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                const int rc = fault(f, SQLITE_IOERR_TRUNCATE);
                return rc != SQLITE_OK ? rc : inner(f)->pMethods->xTruncate(inner(f), size);
            };
            io.xSync = [](sqlite3_file* f, int flags) {
                const int rc = fault(f, SQLITE_IOERR_FSYNC);
                return rc != SQLITE_OK ? rc : inner(f)->pMethods->xSync(inner(f), flags);
            };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* out) {
                return inner(f)->pMethods->xFileSize(inner(f), out);
            };
            io.xLock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); };
            io.xUnlock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return inner(f)->pMethods->xFileControl(inner(f), op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
            };
            io.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                const sqlite3_io_methods* m = inner(f)->pMethods;
                return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(inner(f), region, size, extend, out)
                                                      : SQLITE_IOERR_SHMMAP;
            };
            io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
            };
            io.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
                return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
            };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
                const sqlite3_io_methods* m = inner(f)->pMethods;
                // A null page with SQLITE_OK means "not mapped", on which SQLite reads the page
                // through xRead instead.
                if (m->iVersion < 3 || !m->xFetch) {
                    *out = nullptr;
                    return SQLITE_OK;
                }
                return m->xFetch(inner(f), offset, n, out);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                const sqlite3_io_methods* m = inner(f)->pMethods;
                // Without memory mapping xFetch handed out no page, so there is nothing to release
                // and success is the right answer.
                return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(inner(f), offset, page) : SQLITE_OK;
            };
            return io;
        }();
        return m;
    }
};

} // namespace velmora::testing
