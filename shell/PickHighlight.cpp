/*
 * Drives the frame window. The constructor registers its class once and creates a layered,
 * topmost, click-through popup. ShowAt sizes that popup around the element and repaints it. Each
 * WM_PAINT reaches PaintFrame through the object pointer kept in the window's user data.
 * PaintFrame fills the whole window with the band colour and then its inside with the key colour,
 * which the colour key leaves undrawn. The destructor clears that pointer before destroying the
 * window.
 */
#include "PickHighlight.h"

#include "PickPlaceWin.h"
#include "PopupPlacement.h"

namespace {

constexpr PCWSTR HighlightClassName = L"TaggleanHighlight";

// Registration is attempted once per process, whatever its outcome.
bool HighlightClassAttempted = false;

// A null name gives the executable's own module, so the class and the window are registered and
// created against the same instance.
HMODULE ModuleInstance() { return GetModuleHandleW(nullptr); }

}  // namespace

// If registration fails, CreateWindowExW fails too and FWindow stays null, and every later method
// checks for that.
TPickHighlight::TPickHighlight() {
    if (!HighlightClassAttempted) {
        HighlightClassAttempted = true;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = HighlightWndProc;
        windowClass.hInstance = ModuleInstance();
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = HighlightClassName;
        RegisterClassW(&windowClass);
    }
    // The window starts at zero size and hidden; only ShowAt gives it bounds. WS_EX_TRANSPARENT
    // together with WS_EX_LAYERED lets clicks pass through to the windows below.
    FWindow = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST,
                              HighlightClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ModuleInstance(),
                              nullptr);
    if (!FWindow) return;
    // The pointer is stored only after creation, so paint requests that arrive earlier fall
    // through to DefWindowProcW.
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // With LWA_COLORKEY, pixels painted exactly in HighlightKeyColour are not drawn, so only the
    // band shows.
    SetLayeredWindowAttributes(FWindow, HighlightKeyColour, 0, LWA_COLORKEY);
}

TPickHighlight::~TPickHighlight() {
    if (!FWindow) return;
    // From here on the window procedure paints nothing.
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
}

void TPickHighlight::ShowAt(const TPickRect& rect, bool hasId) {
    // An element with no area hides the frame, which is the same path as having no frame window at
    // all.
    if (!FWindow || rect.IsEmpty()) {
        Hide();
        return;
    }
    FHasId = hasId;
    // The band is as wide as the scale of the element's monitor makes 3 pixels.
    const RECT element{rect.Left, rect.Top, rect.Right, rect.Bottom};
    const int dpi = MonitorDpi(MonitorFromRect(&element, MONITOR_DEFAULTTONEAREST));
    FBand = ScaleForDpi(HighlightBand, dpi);
    const TPickRect frame = HighlightBounds(rect, dpi);
    SetWindowPos(FWindow, HWND_TOPMOST, frame.Left, frame.Top, frame.Right - frame.Left, frame.Bottom - frame.Top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Repaint in place: the colour may change while the bounds stay.
    InvalidateRect(FWindow, nullptr, TRUE);
    FShown = true;
}

// ShowWindow is called only when the frame is up, but the flag is cleared every time.
void TPickHighlight::Hide() {
    if (FShown && FWindow) ShowWindow(FWindow, SW_HIDE);
    FShown = false;
}

// Example: with a 100 by 40 client and FBand 3, the band colour fills everything and the key
// colour then fills the inner 94 by 34, leaving a 3-pixel ring. Both brushes are created and
// deleted on each paint.
void TPickHighlight::PaintFrame() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(FWindow, &paint);
    RECT client{};
    GetClientRect(FWindow, &client);
    HBRUSH band = CreateSolidBrush(FHasId ? HighlightIdColour : HighlightNoIdColour);
    HBRUSH key = CreateSolidBrush(HighlightKeyColour);
    FillRect(dc, &client, band);
    InflateRect(&client, -FBand, -FBand);
    FillRect(dc, &client, key);
    DeleteObject(band);
    DeleteObject(key);
    EndPaint(FWindow, &paint);
}

// If no object is attached, WM_PAINT goes to DefWindowProcW, which validates the window so the
// paint isn't requested again. MA_NOACTIVATE and HTTRANSPARENT keep clicks from activating or
// hitting the frame.
LRESULT CALLBACK TPickHighlight::HighlightWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        if (auto* self = reinterpret_cast<TPickHighlight*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            self->PaintFrame();
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
