// Reading floor of the frame: for each Ctrl-held move and each Ctrl+click, the in-context read of
// the element under the point (FloorRead.h), then the frame around the element's rectangle in the
// colour its ids decide. The work a frame needs, on one thread.
#include "FloorFrameWindow.h"
#include "FloorHook.h"
#include "FloorRead.h"

namespace {

HWND ReplyWindow = nullptr;

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_FLOOR_MOVE:
    case WM_FLOOR_CLICK: {
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        TFloorRead read;
        if (FloorReadAt(ReplyWindow, point, read))
            ShowFloorFrame(window, {read.Rect.Left, read.Rect.Top, read.Rect.Right, read.Rect.Bottom},
                           read.HasId ? FloorGreen : FloorRed);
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
    ReplyWindow = CreateFloorReplyWindow();
    HWND window = CreateFloorWindow(L"TaggleanFloorFrame", FloorProc, FloorFrameStyle);
    SetUpFloorFrame(window);
    return RunFloorLoop(window);
}
