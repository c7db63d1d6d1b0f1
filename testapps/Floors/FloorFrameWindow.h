#pragma once
// The frame of the floors: a layered, click-through window whose band is drawn in one colour and
// whose inside is keyed out, shown around a rectangle the way the picker's highlight is.
#include <windows.h>

constexpr COLORREF FloorKeyColour = 0x00FF00FF;
// The band's colour, kept in the window's user data.
constexpr COLORREF FloorGrey = 0x00808080, FloorGreen = 0x0000A000, FloorRed = 0x000000C0;

inline void PaintFloorFrame(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH band = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    HBRUSH key = CreateSolidBrush(FloorKeyColour);
    FillRect(dc, &client, band);
    InflateRect(&client, -3, -3);
    FillRect(dc, &client, key);
    DeleteObject(band);
    DeleteObject(key);
    EndPaint(window, &paint);
}

inline void ShowFloorFrame(HWND window, RECT rect, COLORREF colour) {
    SetWindowLongPtrW(window, GWLP_USERDATA, colour);
    SetWindowPos(window, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window, nullptr, TRUE);
}

inline void SetUpFloorFrame(HWND window) {
    SetWindowLongPtrW(window, GWLP_USERDATA, FloorGrey);
    SetLayeredWindowAttributes(window, FloorKeyColour, 0, LWA_COLORKEY);
}

constexpr DWORD FloorFrameStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;
