// The program's own resources, read back from the built velmora.exe.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "app_library_win32.h"
#include "check.h"
#include "host_entry.h"

namespace {

// Built during static initialisation, so the path is ready before wmain runs the first test.
const std::wstring kProgram = velmora::host::ExecutableFolder() + L"\\velmora.exe";

// The pointer from VerQueryValueW refers into block, so the text is copied into a new string
// before returning. An absent name gives <missing>, which turns up in the comparison as a failed
// check instead of a null pointer being read.
std::string versionString(const std::vector<BYTE>& block, const wchar_t* translation, const wchar_t* name)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\") + translation + L"\\" + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "<missing>";
    return velmora::host::WideToUtf8(value);
}

} // namespace

WIN_TEST(VersionResourceReadsBack)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), &ignored);
    REQUIRE(size > 0);
    // The block must outlive fixed below, which points into it and is never freed by itself.
    std::vector<BYTE> block(size);
    REQUIRE(GetFileVersionInfoW(kProgram.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed);
    // The high word is the major number and the low word the minor: 1 and 19 here, then 0 and 110,
    // which agrees with the text 1.19.0+110 checked below.
    CHECK_EQ(fixed->dwFileVersionMS, DWORD((1u << 16) | 19u));
    CHECK_EQ(fixed->dwFileVersionLS, DWORD((0u << 16) | 110u));
    CHECK_EQ(fixed->dwFileType, DWORD(VFT_APP));

    // Language 0409 (US English) followed by code page 04b0, which is 1200, Unicode. The strings
    // are found only under the pair they were compiled with.
    const wchar_t* t = L"040904b0";
    CHECK_EQ(versionString(block, t, L"ProductName"), std::string("Velmora"));
    CHECK_EQ(versionString(block, t, L"FileDescription"), std::string("Velmora"));
    CHECK_EQ(versionString(block, t, L"InternalName"), std::string("velmora"));
    CHECK_EQ(versionString(block, t, L"OriginalFilename"), std::string("app.exe"));
    CHECK_EQ(versionString(block, t, L"FileVersion"), std::string("1.19.0+110"));
    CHECK_EQ(versionString(block, t, L"ProductVersion"), std::string("1.19.0+110"));
}

WIN_TEST(ManifestAndIconResources)
{
    // Mapped as data, so none of the program's code runs and its imports are not loaded.
    HMODULE image =
        LoadLibraryExW(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    REQUIRE(image);
    CHECK(FindResourceW(image, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr);
    // Identifier 1 is where Windows looks for a program's own manifest when it creates the
    // process.
    HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST);
    CHECK(found != nullptr);
    if (found) {
        const char* data = static_cast<const char*>(LockResource(LoadResource(image, found)));
        // Resource data has no terminating zero, so its length must come from SizeofResource.
        const std::string manifest(data, SizeofResource(image, found));
        CHECK(manifest.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
        CHECK(manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos);
        // Windows 10 and later.
        CHECK(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    }
    FreeLibrary(image);
}

WIN_TEST(ProgramIsA64BitGuiProgram)
{
    std::ifstream file(std::filesystem::path(kProgram), std::ios::binary);
    std::vector<char> head(4096);
    file.read(head.data(), std::streamsize(head.size()));
    // Counts the bytes read and ignores the stream's state, since a file shorter than 4096 bytes
    // would set the fail flag.
    REQUIRE(file.gcount() > 512);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    // The limit on e_lfanew keeps the header inside the buffer: 2999 plus the 264 bytes of
    // IMAGE_NT_HEADERS64 ends at 3263, below 4096.
    REQUIRE(dos->e_magic == IMAGE_DOS_SIGNATURE && dos->e_lfanew > 0 && dos->e_lfanew < 3000);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(head.data() + dos->e_lfanew);
    CHECK_EQ(nt->FileHeader.Machine, WORD(IMAGE_FILE_MACHINE_AMD64));
    CHECK_EQ(nt->OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
}
