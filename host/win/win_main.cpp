// The Windows host program: prepares the process (console, COM), hands its
// own arguments to the application library in the data folder beside it and
// returns the library's exit code once its window has closed.
#include <windows.h>

#include <objbase.h>

#include "host_entry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    using namespace velmora::host;
    // Keep the working directory out of every later library search.
    SetDllDirectoryW(L"");
    AttachStartingConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::vector<std::string> arguments = EntryPointArguments();
    const EntryPoint entry = LoadAppEntryPoint();
    if (!entry)
        return 1; // the program ends at once
    const int code = RunEntryPoint(entry, arguments);
    CoUninitialize();
    return code;
}
