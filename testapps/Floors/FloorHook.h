#pragma once
// The least a picker must do: a low-level mouse hook on the main thread that sees a Ctrl+click
// (swallowing its press and release) and Ctrl-held moves, and posts each to a window. The floor
// programs measure the picker against this.
#include <windows.h>

constexpr UINT WM_FLOOR_MOVE = WM_APP + 1;
constexpr UINT WM_FLOOR_CLICK = WM_APP + 2;
constexpr UINT WM_FLOOR_RELEASE = WM_APP + 3;

inline HWND FloorTarget = nullptr;
inline bool FloorSwallowed = false;

inline LPARAM FloorPoint(POINT point) { return MAKELPARAM(static_cast<short>(point.x), static_cast<short>(point.y)); }

inline LRESULT CALLBACK FloorMouseProc(int code, WPARAM message, LPARAM event) {
    if (code == HC_ACTION) {
        const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(event);
        bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        if (message == WM_MOUSEMOVE) {
            // A move without the modifier takes the frame away, as the picker does once Ctrl is up.
            PostMessageW(FloorTarget, ctrl ? WM_FLOOR_MOVE : WM_FLOOR_RELEASE, 0, FloorPoint(mouse->pt));
        } else if (message == WM_LBUTTONDOWN && ctrl) {
            PostMessageW(FloorTarget, WM_FLOOR_CLICK, 0, FloorPoint(mouse->pt));
            FloorSwallowed = true;
            return 1;
        } else if (message == WM_LBUTTONUP && FloorSwallowed) {
            FloorSwallowed = false;
            PostMessageW(FloorTarget, WM_FLOOR_RELEASE, 0, FloorPoint(mouse->pt));
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, message, event);
}

// Runs the message loop with the hook in place; returns the exit code.
inline int RunFloorLoop(HWND target) {
    FloorTarget = target;
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, FloorMouseProc, GetModuleHandleW(nullptr), 0);
    if (!hook)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    UnhookWindowsHookEx(hook);
    return 0;
}

inline HWND CreateFloorWindow(const wchar_t* className, WNDPROC proc, DWORD exStyle) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(exStyle, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}
