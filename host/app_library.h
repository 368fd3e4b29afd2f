#pragma once
#include <string>

namespace velmora::host {

using EntryPoint = int (*)(int, const char* const*);

// Folder of the running executable, never the working directory.
std::string executableDirectory();

// Loads the library at `path` and resolves `symbol`; on failure returns
// nullptr and sets `error`.
EntryPoint loadEntryPoint(const std::string& path, const char* symbol, std::string& error);

// File name of the app library on this platform.
const char* appLibraryFileName();

} // namespace velmora::host
