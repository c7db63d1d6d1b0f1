/*
 * Gathers from Windows what PickPlace needs: the top-level frame under the pick point, each
 * monitor's work area and effective DPI, and which monitor is nearest to the pick. It then moves
 * the editor window to the rectangle PlaceEditor computes. DwmGetWindowAttribute and
 * GetDpiForMonitor are loaded once by full system path. When they are missing, the code falls back
 * to the window rectangle and the screen's DPI.
 */
#include "PickPlaceWin.h"

#include <dwmapi.h>

#include <string>
#include <vector>

namespace {

TPickRect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT ToRECT(const TPickRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// A system DLL by its full path: neither the picker's folder nor the current one is searched, on
// every Windows version (the search flags need KB2533623 on Windows 7).
HMODULE LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure, and a length of MAX_PATH or more when the buffer
    // was too small.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

// dwmapi.dll isn't one of the system's known DLLs, so it isn't imported: Windows would look for
// it beside the picker first.
TFrameBoundsQuery SystemFrameBoundsQuery() {
    // The static lambda runs once and the library is never freed, so the pointer stays valid; a
    // null pointer makes GetVisibleFrame fall back.
    static const auto query = [] {
        HMODULE dwm = LoadSystemLibrary(L"dwmapi.dll");
        return dwm ? reinterpret_cast<TFrameBoundsQuery>(
                         reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
                   : nullptr;
    }();
    return query;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    // Returning TRUE keeps the enumeration going until every monitor is collected.
    return TRUE;
}

}  // namespace

int MonitorDpi(HMONITOR monitor) {
    // GetDpiForMonitor exists from Windows 8.1 on; older systems have one DPI for the screen.
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpi = [] {
        HMODULE shcore = LoadSystemLibrary(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorProc>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    constexpr int MdtEffectiveDpi = 0;
    UINT x = 0, y = 0;
    // Zero asks for the effective DPI, and the vertical value is used. A failed or zero reading
    // falls through to the screen's LOGPIXELSY, then to 96.
    if (getDpi && SUCCEEDED(getDpi(monitor, MdtEffectiveDpi, &x, &y)) && y > 0) return static_cast<int>(y);
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

TPickRect GetVisibleFrame(HWND root, TFrameBoundsQuery query) {
    RECT frame{};
    // The extended frame bounds leave out the invisible resize borders that GetWindowRect
    // includes.
    if (query && SUCCEEDED(query(root, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))) return FromRECT(frame);
    if (GetWindowRect(root, &frame)) return FromRECT(frame);
    return {};
}

TPickRect GetApplicationRect(TPickPoint point) {
    HWND window = WindowFromPoint(POINT{point.X, point.Y});
    if (!window) return {};
    // WindowFromPoint can return a child control; its root is the application's top-level window.
    HWND root = GetAncestor(window, GA_ROOT);
    return GetVisibleFrame(root ? root : window, SystemFrameBoundsQuery());
}

void PlaceNear(HWND window, const TPickPlace& place, const TPickRect& saved) {
    if (IsWindowVisible(window)) return;

    HMONITOR chosenMonitor = nullptr;
    // The monitor nearest the application frame, or nearest the point when there is no frame, is
    // what PlaceEditor expects as chosen.
    if (!place.App.IsEmpty()) {
        const RECT app = ToRECT(place.App);
        chosenMonitor = MonitorFromRect(&app, MONITOR_DEFAULTTONEAREST);
    } else {
        chosenMonitor = MonitorFromPoint(POINT{place.Point.X, place.Point.Y}, MONITOR_DEFAULTTONEAREST);
    }

    std::vector<HMONITOR> handles;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&handles));
    std::vector<TPickMonitor> monitors;
    std::size_t chosen = 0;
    for (HMONITOR handle : handles) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(handle, &info)) continue;
        // The index counts only monitors whose information was read, so it points into monitors;
        // if the chosen handle isn't listed, the first monitor stands in.
        if (handle == chosenMonitor) chosen = monitors.size();
        monitors.push_back({FromRECT(info.rcWork), MonitorDpi(handle)});
    }
    // Without any monitor there is nothing to place against, and the window keeps its bounds.
    if (monitors.empty()) return;

    const TPickRect bounds = PlaceEditor(place, saved, monitors, chosen);
    // Only position and size change; the z-order and activation stay as they are.
    SetWindowPos(window, nullptr, bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
