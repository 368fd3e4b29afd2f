// The real velmora.exe, copied into fresh folders, started as a child
// process with its output captured.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "app_library_win32.h"
#include "check.h"

namespace fs = std::filesystem;

namespace {

// Outcome of one child process. The exit code keeps its initial value when the child could not be
// started or did not end in time, so comparisons with 0 or 1 then fail.
struct Finished {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

// Reads until the pipe ends, which happens once every write end is closed. The parent must
// therefore close its own write end first, or this blocks for good.
std::string readAll(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        text.append(buffer, n);
    return text;
}

// Starts `program` with the command-line tail `tail` in `workingFolder`.
Finished run(const fs::path& program, const std::wstring& tail, const fs::path& workingFolder)
{
    Finished result;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    // The pipes are read one after the other, so a buffer of 64 KiB is requested to let the child
    // write its error text while standard output is still being read.
    if (!CreatePipe(&outRead, &outWrite, &inherit, 1 << 16) || !CreatePipe(&errRead, &errWrite, &inherit, 1 << 16))
        return result;
    // CreatePipe made all four handles inheritable, but only the write ends are meant for the
    // child.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    // CreateProcessW may write into this buffer, so it cannot be a constant. The quotes keep a
    // program path with spaces together as argument 0.
    std::wstring commandLine = L"\"" + program.wstring() + L"\"" + (tail.empty() ? L"" : L" " + tail);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        workingFolder.c_str(), &startup, &process);
    // The child has its own copies by now. Open write ends here would keep readAll from seeing the
    // end of the pipes.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (started) {
        result.out = readAll(outRead);
        result.err = readAll(errRead);
        // Both pipes have ended at this point, so usually just the exit is left to wait for. After
        // 30 seconds the child is ended, and the result keeps its initial exit code instead of 99.
        if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &result.exitCode);
        else
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

// Folder of the test program itself; velmora.exe, no_entry.dll and data\app.dll are expected
// there.
fs::path built()
{
    return fs::path(velmora::host::ExecutableFolder());
}

// A fresh folder below the build's scratch folder.
fs::path scratch(const char* name)
{
    const fs::path folder = built() / "scratch" / name;
    // A missing folder is no error here. Leftovers from an earlier run have to go, because
    // copy_file fails when its target exists.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A copy of the program, with `library` (if any) as its data\app.dll.
fs::path installProgram(const fs::path& folder, const fs::path& library)
{
    fs::create_directories(folder);
    fs::copy_file(built() / "velmora.exe", folder / "velmora.exe");
    // An empty path installs the program alone, without a data folder.
    if (!library.empty()) {
        fs::create_directories(folder / "data");
        fs::copy_file(library, folder / "data" / "app.dll");
    }
    return folder / "velmora.exe";
}

const fs::path kTestApp = built() / "data" / "app.dll";

// Checks every part of a failed start: exit code 1, nothing on standard output, and a single error
// line with the fixed prefix, the library path and `mentions`.
void checkOneFailureLine(const Finished& f, const char* mentions)
{
    CHECK_EQ(f.exitCode, DWORD(1));
    CHECK_EQ(f.out, std::string());
    // Searching backwards from position 0 can match only at the very start of the text.
    CHECK(f.err.rfind("velmora: cannot load ", 0) == 0);
    CHECK(f.err.find("\\data\\app.dll: ") != std::string::npos);
    CHECK(f.err.find(mentions) != std::string::npos);
    // One line, ended by a newline.
    CHECK(!f.err.empty() && f.err.find('\n') == f.err.size() - 1);
    if (!f.err.empty())
        std::printf("    stderr: %s", f.err.c_str());
}

} // namespace

WIN_TEST(ArgumentsReachTheLibraryInOrder)
{
    const fs::path folder = scratch("arguments");
    const fs::path program = installProgram(folder / "program", kTestApp);
    fs::create_directories(folder / "elsewhere");
    // The child works in a folder other than its own, so the library has to be found from the
    // program's location.
    const Finished f = run(program, L"a \"b c\" \u00fc", folder / "elsewhere");
    CHECK_EQ(f.exitCode, DWORD(0));
    CHECK_EQ(f.out, std::string("[\"a\",\"b c\",\"\xC3\xBC\"]\napartment: sta\n"));
    CHECK_EQ(f.err, std::string());
}

WIN_TEST(EmptyTailAndUnconvertibleArgument)
{
    const fs::path folder = scratch("tails");
    const fs::path program = installProgram(folder, kTestApp);
    CHECK_EQ(run(program, L"", folder).out, std::string("[]\napartment: sta\n"));
    // The unpaired surrogate has no UTF-8 form and arrives as an empty argument, with x and y
    // still in their places.
    const wchar_t unpaired[] = {L'x', L' ', 0xDC00, L' ', L'y', 0};
    CHECK_EQ(run(program, unpaired, folder).out, std::string("[\"x\",\"\",\"y\"]\napartment: sta\n"));
}

WIN_TEST(MissingLibraryExitsWithOneClearLine)
{
    const fs::path folder = scratch("missing");
    checkOneFailureLine(run(installProgram(folder, {}), L"a", folder), "velmora");
}

WIN_TEST(BrokenLibraryExitsWithOneClearLine)
{
    const fs::path folder = scratch("broken");
    const fs::path junk = folder / "junk.dll";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // installProgram copies it.
    std::ofstream(junk, std::ios::binary) << "MZ but not a library at all";
    // The error code is part of the message whatever the system's own wording is, so the check
    // looks for that.
    checkOneFailureLine(run(installProgram(folder / "program", junk), L"", folder), "error ");
}

WIN_TEST(LibraryWithoutEntryPointExitsWithOneClearLine)
{
    const fs::path folder = scratch("no-entry");
    // This library loads but lacks the symbol, so the message is the program's own and its wording
    // can be matched.
    checkOneFailureLine(run(installProgram(folder, built() / "no_entry.dll"), L"", folder),
                        "no entry point velmora_app_main");
}

WIN_TEST(LibraryIsNeverTakenFromTheWorkingDirectory)
{
    // The working folder holds a good data\app.dll; the program's own
    // folder holds none.
    const fs::path folder = scratch("working-directory");
    const fs::path program = installProgram(folder / "program", {});
    fs::create_directories(folder / "cwd" / "data");
    // If the working directory were searched, this copy would load and print its argument list,
    // and both checks below would fail.
    fs::copy_file(kTestApp, folder / "cwd" / "data" / "app.dll");
    const Finished f = run(program, L"", folder / "cwd");
    CHECK_EQ(f.exitCode, DWORD(1));
    CHECK_EQ(f.out, std::string());
}
