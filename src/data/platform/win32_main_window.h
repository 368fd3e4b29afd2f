#pragma once
// Windows-only touches to the main window that Qt leaves to the program:
// a placement scaled to the monitor's DPI, and a title bar that follows the
// user's light or dark app theme. Plain Win32, called with the window's
// handle.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>

namespace velmora::win32 {

// A window's origin and size.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// `placement` in 96-DPI units at `dpi`, each product truncated toward zero.
WindowPlacement ScalePlacement(WindowPlacement placement, UINT dpi);

// DPI of the monitor nearest to `point`; 96 when Windows cannot tell.
UINT MonitorDpiAt(POINT point);

// `placement` where the work area holds it, else the whole work area.
WindowPlacement FitPlacement(WindowPlacement placement, RECT workArea);

// Moves and sizes the top-level window to `placement` (96-DPI units, outer
// frame included) scaled to the monitor nearest to its origin, and fitted
// to that monitor's work area.
bool PlaceWindow(HWND window, WindowPlacement placement);

// True when the user's apps use the dark theme ("AppsUseLightTheme" is 0),
// none when the value cannot be read.
std::optional<bool> AppsUseDarkTheme();

// Sets a window attribute; DwmSetWindowAttribute unless a caller (a test)
// hands in another.
using WindowAttributeSetter = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Sets the window's immersive dark-mode attribute from the user's app
// theme; without a readable theme value nothing changes. True when set.
bool ApplyTitleBarTheme(HWND window, WindowAttributeSetter set = nullptr);

// ApplyTitleBarTheme now, and again each time the system colours or the
// app theme change while the window lives.
bool FollowTitleBarTheme(HWND window, WindowAttributeSetter set = nullptr);

} // namespace velmora::win32
#endif
