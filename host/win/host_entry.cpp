/*
 * Prepares a Windows process for the application library: turns the wide command line into UTF-8
 * strings, gives standard output and error a console where they have none, then loads the entry
 * point and calls it. Arguments and the path in the load-failure line share one UTF-8 conversion.
 * The console set-up has to run before the load if that line is to appear in the console.
 */
#include "host_entry.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>

#include "app_library_win32.h"

namespace velmora::host {

std::string WideToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // The size with the terminator; WC_ERR_INVALID_CHARS makes an unpaired
    // surrogate fail the query instead of becoming U+FFFD.
    const int withTerminator =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 is a failed conversion and 1 the terminator alone; both give an empty string.
    if (withTerminator <= 1)
        return {};
    const int size = withTerminator - 1;
    std::string result(size_t(size), '\0');
    // This pass takes the length without the terminator, so it writes exactly `size` bytes and
    // stays inside the buffer.
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, int(std::wcslen(text)), result.data(),
                                            size, nullptr, nullptr);
    if (written != size)
        return {};
    return result;
}

std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    // Element 0 is the program path. An argument that cannot be converted stays as an empty
    // string, so later ones keep their positions.
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(split[i]));
    // The pointers and their texts are one block, released by this single call once the copies
    // exist.
    LocalFree(split);
    return arguments;
}

std::vector<std::string> EntryPointArguments()
{
    return ArgumentsFromCommandLine(GetCommandLineW());
}

namespace {

bool hasHandle(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// Lets the C++ stream objects and the Win32 standard handles (which the
// application library's runtime reads) follow the reopened C files.
void resyncStandardStreams()
{
    std::ios::sync_with_stdio(true);
    // A write that failed while there was no output leaves an error state, and the stream drops
    // all text until it is cleared.
    std::cout.clear();
    std::cerr.clear();
    std::wcout.clear();
    std::wcerr.clear();
    const auto follow = [](DWORD which, FILE* file) {
        const intptr_t os = _get_osfhandle(_fileno(file));
        if (os != -1 && os != -2)
            SetStdHandle(which, reinterpret_cast<HANDLE>(os));
    };
    follow(STD_OUTPUT_HANDLE, stdout);
    follow(STD_ERROR_HANDLE, stderr);
}

} // namespace

void OpenDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    resyncStandardStreams();
}

void AttachStartingConsole()
{
    // A GUI program gets standard handles only when its starter redirected
    // them; those stay as they are.
    const bool hadOutput = hasHandle(STD_OUTPUT_HANDLE);
    // Asked before AttachConsole, which can itself set standard handles and so hide that there
    // were none.
    const bool hadError = hasHandle(STD_ERROR_HANDLE);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        FILE* reopened = nullptr;
        if (!hadOutput)
            freopen_s(&reopened, "CONOUT$", "w", stdout);
        if (!hadError)
            freopen_s(&reopened, "CONOUT$", "w", stderr);
        if (!hadOutput || !hadError)
            resyncStandardStreams();
    } else if (IsDebuggerPresent()) {
        OpenDebugConsole();
    }
}

EntryPoint LoadAppEntryPoint()
{
    const std::wstring folder = ExecutableFolder();
    const std::wstring path = folder + L"\\data\\app.dll";
    std::string error;
    EntryPoint entry = nullptr;
    // With an empty folder the path would be \data\app.dll, which Windows looks up on the current
    // drive, so no load is tried.
    if (folder.empty())
        error = "the program's own folder is unknown";
    else
        entry = LoadEntryPoint(path, "velmora_app_main", error);
    if (!entry) {
        std::fprintf(stderr, "velmora: cannot load %s: %s\n", WideToUtf8(path.c_str()).c_str(), error.c_str());
        std::fflush(stderr);
    }
    return entry;
}

int RunEntryPoint(EntryPoint entry, const std::vector<std::string>& arguments)
{
    // The pointers borrow the strings in `arguments`, which must stay unchanged until the entry
    // point returns.
    std::vector<const char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    // The closing null is not counted: two arguments give a count of 2 and three pointers.
    argv.push_back(nullptr);
    return entry(int(arguments.size()), argv.data());
}

} // namespace velmora::host
