/*
 * Finds the running executable's folder and resolves an exported function from a DLL through the
 * ANSI Windows calls, reporting a failed load as a null pointer with a text in the caller's
 * string.
 */
#ifdef _WIN32
#include "app_library.h"

#include <windows.h>

namespace velmora::host {

std::string executableDirectory()
{
    char buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer, n);
    // Either separator ends the folder: C:\apps\velmora.exe gives C:\apps.
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

EntryPoint loadEntryPoint(const std::string& path, const char* symbol, std::string& error)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        error = "LoadLibrary failed with code " + std::to_string(GetLastError());
        return nullptr;
    }
    auto entry = GetProcAddress(module, symbol);
    if (!entry) {
        error = "entry point not found";
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(entry);
}

const char* appLibraryFileName() { return "app.dll"; }

} // namespace velmora::host
#endif
