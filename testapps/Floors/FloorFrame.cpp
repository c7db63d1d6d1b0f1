// Floor of the frame: moves its own frame window around the point of each Ctrl-held move and of
// each Ctrl+click, without reading anything, and hides it when the click is released.
#include "FloorHook.h"

namespace {

constexpr int HalfSize = 24;
constexpr COLORREF BandColour = 0x00808080;
constexpr COLORREF KeyColour = 0x00FF00FF;

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH band = CreateSolidBrush(BandColour);
    HBRUSH key = CreateSolidBrush(KeyColour);
    FillRect(dc, &client, band);
    InflateRect(&client, -3, -3);
    FillRect(dc, &client, key);
    DeleteObject(band);
    DeleteObject(key);
    EndPaint(window, &paint);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_FLOOR_MOVE:
    case WM_FLOOR_CLICK: {
        int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        SetWindowPos(window, HWND_TOPMOST, x - HalfSize, y - HalfSize, 2 * HalfSize, 2 * HalfSize,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case WM_FLOOR_RELEASE:
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HWND window = CreateFloorWindow(L"TaggleanFloorFrame", FloorProc,
                                    WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST);
    SetLayeredWindowAttributes(window, KeyColour, 0, LWA_COLORKEY);
    return RunFloorLoop(window);
}
