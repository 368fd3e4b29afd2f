/*
 * Places a top-level window on a scaled desktop and keeps its title bar in step with the app
 * theme. PlaceWindow takes the DPI of the monitor nearest to the requested origin, scales the
 * placement by it and then fits the result to that monitor's work area. FollowTitleBarTheme
 * applies the theme once and installs a window subclass that applies it again on later changes,
 * carrying the attribute setter as its reference data.
 */
#ifdef _WIN32
#include "data/platform/win32_main_window.h"

#include <commctrl.h>
#include <dwmapi.h>

#include <cwchar>

namespace velmora::win32 {

namespace {

constexpr UINT kBaseDpi = 96;
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr UINT_PTR kThemeSubclassId = 0x564d; // any id unique to this file

// Returns 0 when the library, the function or the query fails; MonitorDpiAt then falls back to the
// screen's DPI.
UINT dpiFromShellCore(HMONITOR monitor)
{
    // Windows 8.1 and later; loaded by hand so the program still starts
    // where it is missing.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shcore)
        return 0;
    UINT dpiX = 0;
    UINT dpiY = 0;
    auto query =
        reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    const bool ok = query && SUCCEEDED(query(monitor, 0 /* effective DPI */, &dpiX, &dpiY));
    FreeLibrary(shcore);
    return ok ? dpiX : 0;
}

// The subclass's reference data carries the attribute setter it themes with.
LRESULT CALLBACK themeSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR setter)
{
    switch (message) {
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window, reinterpret_cast<WindowAttributeSetter>(setter));
        break;
    case WM_SETTINGCHANGE:
        // Switching the app theme is announced under this name.
        if (lParam && std::wcscmp(reinterpret_cast<const wchar_t*>(lParam), L"ImmersiveColorSet") == 0)
            ApplyTitleBarTheme(window, reinterpret_cast<WindowAttributeSetter>(setter));
        break;
    // This is the last message a window gets, so the subclass has to come off here; the message is
    // still passed on below.
    case WM_NCDESTROY: RemoveWindowSubclass(window, themeSubclassProc, kThemeSubclassId); break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

WindowPlacement ScalePlacement(WindowPlacement placement, UINT dpi)
{
    // At 144 DPI the scale is 1.5, so 10, 10, 1280 x 720 becomes 15, 15, 1920 x 1080; the origin
    // is scaled as well as the size.
    const double scale = double(dpi) / kBaseDpi;
    return {int(placement.x * scale), int(placement.y * scale), int(placement.width * scale),
            int(placement.height * scale)};
}

UINT MonitorDpiAt(POINT point)
{
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (monitor) {
        if (const UINT dpi = dpiFromShellCore(monitor))
            return dpi;
    }
    UINT dpi = 0;
    if (HDC screen = GetDC(nullptr)) {
        dpi = UINT(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    return dpi ? dpi : kBaseDpi;
}

WindowPlacement FitPlacement(WindowPlacement placement, RECT workArea)
{
    // The placement is kept or replaced whole, never shifted: 15, 15, 1920 x 1080 ends at 1935, so
    // a work area of 1920 x 1040 at 0, 0 replaces it. An empty work area changes nothing, which
    // avoids a window of no size.
    const bool holds = placement.x >= workArea.left && placement.y >= workArea.top
                       && placement.x + placement.width <= workArea.right
                       && placement.y + placement.height <= workArea.bottom;
    if (holds || workArea.right <= workArea.left || workArea.bottom <= workArea.top)
        return placement;
    return {int(workArea.left), int(workArea.top), int(workArea.right - workArea.left),
            int(workArea.bottom - workArea.top)};
}

bool PlaceWindow(HWND window, WindowPlacement placement)
{
    const POINT origin{placement.x, placement.y};
    WindowPlacement scaled = ScalePlacement(placement, MonitorDpiAt(origin));
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set first; on failure the placement stays scaled
    // but not fitted.
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST), &monitor))
        scaled = FitPlacement(scaled, monitor.rcWork);
    return SetWindowPos(window, nullptr, scaled.x, scaled.y, scaled.width, scaled.height, SWP_NOZORDER | SWP_NOACTIVATE)
           != FALSE;
}

std::optional<bool> AppsUseDarkTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

bool ApplyTitleBarTheme(HWND window, WindowAttributeSetter set)
{
    const std::optional<bool> dark = AppsUseDarkTheme();
    if (!dark)
        return false;
    const BOOL useDark = *dark ? TRUE : FALSE;
    if (!set)
        set = &DwmSetWindowAttribute;
    return SUCCEEDED(set(window, kImmersiveDarkModeAttribute, &useDark, sizeof useDark));
}

bool FollowTitleBarTheme(HWND window, WindowAttributeSetter set)
{
    // This result is not returned: the subclass is installed even when the theme cannot be read
    // now, and the return value tells only whether that worked.
    ApplyTitleBarTheme(window, set);
    return SetWindowSubclass(window, themeSubclassProc, kThemeSubclassId, reinterpret_cast<DWORD_PTR>(set)) != FALSE;
}

} // namespace velmora::win32
#endif
