// The main window's placement and title-bar theme on real windows. The
// test prefix runs wine's display-less driver at 144 DPI (tools/cross-win.sh).
#include <windows.h>

#include <ostream>

#include "check.h"
#include "data/platform/win32_main_window.h"

namespace velmora::win32 {
// CHECK_EQ prints placements through this. It has to be in the type's own namespace, where the
// template in check.h finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& s, const WindowPlacement& p)
{
    return s << "(" << p.x << ", " << p.y << ") " << p.width << " x " << p.height;
}
} // namespace velmora::win32

using namespace velmora::win32;

namespace {

const wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// One call received by recordAttribute; `value` is -1 when the data did not have the size of a
// BOOL.
struct AttributeCall {
    DWORD attribute;
    BOOL value;
};
// Shared by the tests in this file, so a test clears it before it counts calls.
std::vector<AttributeCall> s_calls;

// Has the parameters of DwmSetWindowAttribute, so it can be passed to the theme functions as the
// setter and note what they would set. The size is compared before the data is read, and -1 equals
// neither TRUE nor FALSE.
HRESULT WINAPI recordAttribute(HWND, DWORD attribute, LPCVOID data, DWORD size)
{
    s_calls.push_back({attribute, size == sizeof(BOOL) ? *static_cast<const BOOL*>(data) : -1});
    return S_OK;
}

// Writes to the current user's registry and creates the key if needed, so a test that calls this
// removes the value at its end.
void setLightTheme(DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &value, sizeof value);
}

void removeLightTheme()
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
}

// STATIC is a predefined class, so none has to be registered. Without WS_VISIBLE the window stays
// hidden.
HWND makeWindow()
{
    return CreateWindowExW(0, L"STATIC", L"Velmora", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

WIN_TEST(PlacementScalesWithTheMonitorDpi)
{
    const WindowPlacement main{10, 10, 1280, 720};
    // 144 / 96 is 1.5, applied to position and size alike: 10 becomes 15 and 1280 becomes 1920.
    CHECK_EQ(ScalePlacement(main, 144), (WindowPlacement{15, 15, 1920, 1080}));
    CHECK_EQ(ScalePlacement(main, 96), main);
    // 120 / 96 is 1.25, so 10 gives 12.5, which is cut to 12.
    CHECK_EQ(ScalePlacement(main, 120), (WindowPlacement{12, 12, 1600, 900}));
    // 1.75: products truncated toward zero.
    CHECK_EQ(ScalePlacement(WindowPlacement{10, -3, 101, 7}, 168), (WindowPlacement{17, -5, 176, 12}));
}

WIN_TEST(PlacementKeepsToTheWorkArea)
{
    const WindowPlacement main{15, 15, 1920, 1080};
    CHECK_EQ(FitPlacement(main, RECT{0, 0, 2880, 1560}), main);
    // The exact limit: 15 + 1920 = 1935 and 15 + 1080 = 1095, so a window that touches the edges
    // still fits.
    CHECK_EQ(FitPlacement(main, RECT{0, 0, 1935, 1095}), main);
    // Too small, or not where the window wants to be: the whole area.
    CHECK_EQ(FitPlacement(main, RECT{0, 0, 1920, 1080}), (WindowPlacement{0, 0, 1920, 1080}));
    CHECK_EQ(FitPlacement(main, RECT{0, 0, 1536, 840}), (WindowPlacement{0, 0, 1536, 840}));
    // One short side is enough: the height would do, but 1200 is less than the width needed.
    CHECK_EQ(FitPlacement(main, RECT{0, 0, 1200, 1920}), (WindowPlacement{0, 0, 1200, 1920}));
    // The size would fit, but the area begins at y = 60, below the window's 15. RECT holds edges,
    // so the height is 1620 - 60 = 1560.
    CHECK_EQ(FitPlacement(main, RECT{0, 60, 2880, 1620}), (WindowPlacement{0, 60, 2880, 1560}));
}

WIN_TEST(WindowIsPlacedOnA144DpiMonitor)
{
    // The expected numbers below rest on this DPI.
    CHECK_EQ(MonitorDpiAt(POINT{10, 10}), UINT(144));
    HWND window = makeWindow();
    REQUIRE(window);
    // Smaller than the main window, so that it fits wine's virtual screen.
    CHECK(PlaceWindow(window, WindowPlacement{10, 10, 400, 300}));
    RECT r{};
    GetWindowRect(window, &r);
    // Edges are turned into a size by subtraction; 10, 10, 400, 300 times 1.5 gives 15, 15, 600,
    // 450.
    CHECK_EQ((WindowPlacement{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)}),
             (WindowPlacement{15, 15, 600, 450}));

    // The main window on this screen: its place where the work area holds
    // it, else the whole work area.
    CHECK(PlaceWindow(window, WindowPlacement{10, 10, 1280, 720}));
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set first.
    monitor.cbSize = sizeof monitor;
    REQUIRE(GetMonitorInfoW(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT work = monitor.rcWork;
    GetWindowRect(window, &r);
    CHECK(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom);
    // FitPlacement gets the placement already scaled by 1.5, in the same units as the work area,
    // so the expected result follows whatever screen the test runs on.
    CHECK_EQ((WindowPlacement{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)}),
             FitPlacement(WindowPlacement{15, 15, 1920, 1080}, work));
    DestroyWindow(window);
}

WIN_TEST(TitleBarFollowsTheAppTheme)
{
    HWND window = makeWindow();
    REQUIRE(window);

    s_calls.clear();
    // 0 stands for dark apps and should set the attribute to TRUE; 1 stands for light and should
    // give FALSE.
    setLightTheme(0);
    CHECK(ApplyTitleBarTheme(window, recordAttribute));
    setLightTheme(1);
    CHECK(ApplyTitleBarTheme(window, recordAttribute));
    // Ends the test on a wrong count, because the lines below index into the list.
    REQUIRE(s_calls.size() == 2);
    CHECK_EQ(s_calls[0].attribute, DWORD(20));
    CHECK_EQ(s_calls[0].value, TRUE);
    CHECK_EQ(s_calls[1].value, FALSE);

    // No value, or one of the wrong kind: the title bar is left alone.
    s_calls.clear();
    removeLightTheme();
    CHECK(!ApplyTitleBarTheme(window, recordAttribute));
    const wchar_t text[] = L"0";
    // The same value name, but stored as text: a "0" of type REG_SZ must not be taken for the
    // number 0.
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_SZ, text, sizeof text);
    CHECK(!ApplyTitleBarTheme(window, recordAttribute));
    CHECK(s_calls.empty());

    DestroyWindow(window);
    removeLightTheme();
}

WIN_TEST(TitleBarIsRethemedWhenTheSystemColoursChange)
{
    HWND window = makeWindow();
    REQUIRE(window);
    s_calls.clear();
    setLightTheme(0);
    CHECK(FollowTitleBarTheme(window, recordAttribute));
    setLightTheme(1);
    // SendMessageW returns after the window has handled the message, so the theme can be changed
    // again right away.
    SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    setLightTheme(0);
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    // Other setting changes do not re-theme.
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    // One call comes from FollowTitleBarTheme itself and one from each of the first two messages;
    // a fourth would mean that the Environment change was not ignored.
    REQUIRE(s_calls.size() == 3);
    CHECK_EQ(s_calls[0].value, TRUE);
    CHECK_EQ(s_calls[1].value, FALSE);
    CHECK_EQ(s_calls[2].value, TRUE);
    DestroyWindow(window);
    removeLightTheme();
}
