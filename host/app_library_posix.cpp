/*
 * Finds the running executable's folder through /proc and resolves one symbol with dlopen and
 * dlsym, so that a caller can join the folder and the library name into the path to load.
 */
#ifndef _WIN32
#include "app_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace velmora::host {

std::string executableDirectory()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string below takes its length from n.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, size_t(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

EntryPoint loadEntryPoint(const std::string& path, const char* symbol, std::string& error)
{
    // RTLD_NOW binds undefined functions at once, so a missing one fails here and not at a later
    // call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        error = e ? e : "unknown error";
        return nullptr;
    }
    void* entry = dlsym(handle, symbol);
    if (!entry) {
        const char* e = dlerror();
        error = e ? e : "entry point not found";
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(entry);
}

const char* appLibraryFileName()
{
    return "libapp.so";
}

} // namespace velmora::host
#endif
