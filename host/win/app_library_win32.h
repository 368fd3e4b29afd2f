#pragma once
// Finding and loading the application library on Windows.
#include <string>

#include "host_entry.h"

namespace velmora::host {

// Folder of the running executable (no trailing backslash); "" when Windows
// cannot tell. Never the working directory.
std::wstring ExecutableFolder();

// Loads the library at the absolute `path` and resolves `symbol`. Its own
// dependencies are looked up beside it and in the system folder only. On
// failure returns nullptr and sets `error` to one line.
EntryPoint LoadEntryPoint(const std::wstring& path, const char* symbol, std::string& error);

} // namespace velmora::host
