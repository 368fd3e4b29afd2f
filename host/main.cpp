// The host program: finds `app` in the data folder beside the executable and
// runs its entry point with our arguments (without the program path).
#include <cstdio>
#include <string>

#include "app_library.h"

int main(int argc, char** argv)
{
    using namespace velmora::host;
#ifdef _WIN32
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    const std::string libraryPath = executableDirectory() + separator + "data" + separator + appLibraryFileName();
    std::string error;
    EntryPoint entry = loadEntryPoint(libraryPath, "velmora_app_main", error);
    if (!entry) {
        std::fprintf(stderr, "velmora: cannot load %s: %s\n", libraryPath.c_str(), error.c_str());
        return 1;
    }
    return entry(argc - 1, argv + 1);
}
