#pragma once
// The Windows host program's process set-up: console, arguments and the
// application library that it hands them to.
#include <string>
#include <vector>

namespace velmora::host {

// A wide (UTF-16) text as UTF-8; a null pointer, an empty text or one that
// is not valid UTF-16 (an unpaired surrogate) gives "".
std::string WideToUtf8(const wchar_t* text);

// The process's arguments without the first one (the program path), split
// by the Windows rules and converted to UTF-8.
std::vector<std::string> EntryPointArguments();
// The same for a given command line.
std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine);

// Creates a console for this process and points standard output and
// standard error at it.
void OpenDebugConsole();

// Uses the console of the parent process when there is one; under a
// debugger without one, opens a console of our own.
void AttachStartingConsole();

using EntryPoint = int (*)(int, const char* const*);

// The entry point of `data\app.dll` beside the executable; nullptr after
// one line on standard error when the library cannot be loaded.
EntryPoint LoadAppEntryPoint();

// Runs the entry point with `arguments` and returns its exit code.
int RunEntryPoint(EntryPoint entry, const std::vector<std::string>& arguments);

} // namespace velmora::host
