// Bare floor of the frame: moves its own frame window around the point of each Ctrl-held move and
// of each Ctrl+click, without reading anything, and hides it when the click is released.
#include "FloorFrameWindow.h"
#include "FloorHook.h"

namespace {

constexpr int HalfSize = 24;

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_FLOOR_MOVE:
    case WM_FLOOR_CLICK: {
        int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        ShowFloorFrame(window, {x - HalfSize, y - HalfSize, x + HalfSize, y + HalfSize}, FloorGrey);
        return 0;
    }
    case WM_FLOOR_RELEASE:
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_PAINT:
        PaintFloorFrame(window);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HWND window = CreateFloorWindow(L"TaggleanFloorFrame", FloorProc, FloorFrameStyle);
    SetUpFloorFrame(window);
    return RunFloorLoop(window);
}
