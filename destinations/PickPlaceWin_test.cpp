/*
 * Tests the Windows side of editor placement on real windows of a private window class. It checks
 * that the visible frame comes from the window-manager query and falls back to the window rect,
 * that the application rect is the root window under a point, and that PlaceNear only moves a
 * hidden window. Tests that depend on hit-testing make their windows topmost and pump messages
 * first, so the z-order and positions have taken effect.
 */
#include "PickPlaceWin.h"

#include <dwmapi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using TWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

// A plain window class: static controls are transparent to hit-testing, so they won't do.
PCWSTR TestClass() {
    // The class is registered once per process by this static initialiser, and every window shares
    // the atom it returns.
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PlacementTestWindow";
        return RegisterClassW(&windowClass);
    }();
    return MAKEINTATOM(atom);
}

// The rect is given as edges and passed to the system as a size: {150, 160, 450, 360} makes a 300
// x 200 popup at 150, 160.
TWindow CreatePopup(const RECT& r, DWORD style) {
    return TWindow(CreateWindowExW(0, TestClass(), L"placement test", WS_POPUP | style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                                   nullptr));
}

TPickRect WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

HRESULT WINAPI FailingQuery(HWND, DWORD, PVOID, DWORD) { return E_FAIL; }

// This mimics a frame inset by 7 pixels on the left, right and bottom, with the top unchanged. Any
// other attribute or buffer size is refused. A window at {150, 160, 450, 360} gives {157, 160,
// 443, 353}.
HRESULT WINAPI InsetQuery(HWND window, DWORD attribute, PVOID data, DWORD size) {
    if (attribute != DWMWA_EXTENDED_FRAME_BOUNDS || size != sizeof(RECT)) return E_INVALIDARG;
    RECT r{};
    GetWindowRect(window, &r);
    *static_cast<RECT*>(data) = {r.left + 7, r.top, r.right - 7, r.bottom - 7};
    return S_OK;
}

// Drains the queue so that the show and topmost changes are processed before WindowFromPoint
// hit-tests.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

TEST(PickPlaceWin, VisibleFrameComesFromTheWindowManagerElseTheWindowRect) {
    TWindow window = CreatePopup({150, 160, 450, 360}, 0);
    ASSERT_TRUE(window);
    // A failing query and a null query both fall back to the plain window rect.
    EXPECT_EQ(GetVisibleFrame(window.get(), FailingQuery), (TPickRect{150, 160, 450, 360}));
    EXPECT_EQ(GetVisibleFrame(window.get(), nullptr), (TPickRect{150, 160, 450, 360}));
    EXPECT_EQ(GetVisibleFrame(window.get(), InsetQuery), (TPickRect{157, 160, 443, 353}));
}

TEST(PickPlaceWin, ApplicationRectIsTheRootWindowUnderThePoint) {
    TWindow root = CreatePopup({200, 200, 500, 400}, WS_VISIBLE);
    ASSERT_TRUE(root);
    HWND child = CreateWindowExW(0, TestClass(), L"child", WS_CHILD | WS_VISIBLE, 50, 50, 100, 40, root.get(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(child);
    SetWindowPos(root.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    // The point lands on the child, so an unchanged rect below shows that the lookup climbs to the
    // root window.
    ASSERT_EQ(WindowFromPoint(POINT{270, 270}), child);
    // A borderless popup has no invisible resize borders, so both sources give its window rect.
    EXPECT_EQ(GetApplicationRect({270, 270}), (TPickRect{200, 200, 500, 400}));
}

TEST(PickPlaceWin, VisibleFrameOfADecoratedWindowLiesWithinItsWindowRect) {
    TWindow window(CreateWindowExW(0, TestClass(), L"decorated", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 400, 300,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window);
    SetWindowPos(window.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    const TPickRect outer = WindowRect(window.get());
    // The point 500, 450 lies inside the window at 300, 300 sized 400 x 300.
    const TPickRect frame = GetApplicationRect({500, 450});
    EXPECT_FALSE(frame.IsEmpty());
    EXPECT_TRUE(frame.Left >= outer.Left && frame.Top >= outer.Top && frame.Right <= outer.Right &&
                frame.Bottom <= outer.Bottom);
}

TEST(PickPlaceWin, PlacesOnlyAHiddenWindow) {
    TWindow window = CreatePopup({0, 0, 50, 50}, 0);
    ASSERT_TRUE(window);
    PlaceNear(window.get(), TPickPlace::FromPoint({100, 100}), {});
    const TPickRect placed = WindowRect(window.get());
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The width is the default 440 scaled by the screen DPI: 440 at 96 DPI, 660 at 144.
    EXPECT_EQ(placed.Right - placed.Left, ScaleForDpi(440, dpi));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{100, 100}, MONITOR_DEFAULTTONEAREST), &info);
    EXPECT_GE(placed.Left, info.rcWork.left);
    EXPECT_GE(placed.Top, info.rcWork.top);
    EXPECT_LE(placed.Right, info.rcWork.right);
    EXPECT_LE(placed.Bottom, info.rcWork.bottom);

    // Once the window is visible, a second PlaceNear must leave it where it is: 10, 20 sized 30 x
    // 40 stays {10, 20, 40, 60}.
    SetWindowPos(window.get(), nullptr, 10, 20, 30, 40, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PlaceNear(window.get(), TPickPlace::FromPoint({100, 100}), {});
    EXPECT_EQ(WindowRect(window.get()), (TPickRect{10, 20, 40, 60}));
}
