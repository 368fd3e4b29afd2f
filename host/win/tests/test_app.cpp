// Stands in for the application library in the host's tests: writes the
// arguments it received as a JSON array and the COM apartment of its
// thread to standard output.
#include <windows.h>

#include <objbase.h>

#include <string>

namespace {

std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            wsprintfA(escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string apartment()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    if (hr == S_FALSE)
        return "sta"; // already a single-threaded apartment
    if (hr == RPC_E_CHANGED_MODE)
        return "mta";
    return "none";
}

} // namespace

extern "C" __declspec(dllexport) int velmora_app_main(int argc, const char* const* argv)
{
    std::string out = "[";
    for (int i = 0; i < argc; ++i)
        out += (i ? "," : "") + quoted(argv[i]);
    out += "]\n";
    out += argv[argc] == nullptr ? "" : "argv not terminated\n";
    out += "apartment: " + apartment() + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), DWORD(out.size()), &written, nullptr);
    return 0;
}
