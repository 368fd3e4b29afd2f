#include "app_library_win32.h"

#include <windows.h>

#include "host_entry.h"

namespace velmora::host {

namespace {

// The system's text for an error code, on one line.
std::string systemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n ? WideToUtf8(buffer) : std::string();
    if (buffer)
        LocalFree(buffer);
    for (auto at = text.find("%1"); at != std::string::npos; at = text.find("%1"))
        text.replace(at, 2, "the library");
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    const std::string codeText = "error " + std::to_string(code);
    return text.empty() ? codeText : text + " (" + codeText + ")";
}

} // namespace

std::wstring ExecutableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        // Truncated: long paths go up to 32767 characters.
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

EntryPoint LoadEntryPoint(const std::wstring& path, const char* symbol, std::string& error)
{
    // A full path and these flags keep the working directory and the PATH
    // out of the search for the library and for what it depends on.
    HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!module) {
        error = systemMessage(GetLastError());
        return nullptr;
    }
    FARPROC entry = GetProcAddress(module, symbol);
    if (!entry) {
        error = std::string("the library has no entry point ") + symbol;
        FreeLibrary(module);
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(entry));
}

} // namespace velmora::host
