// Reveal floor: on Ctrl+Alt+R, the child windows of the window under the mouse enumerated, each
// one's text read with one WM_GETTEXT and decoded, and one layered window over the window with a
// frame around each text in the colour its ids decide; the hotkey again hides it. The work that
// all frames of a window need, on one thread.
#include <string>
#include <vector>

#include "FloorFrameWindow.h"
#include "HiddenId.h"
#include "PickDecoder.h"

namespace {

struct TFloorText {
    RECT Rect;
    bool HasId;
};

// Filled by ReadText during Reveal and read by Paint; rectangles are in screen coordinates, and
// Bounds holds the root window's screen rectangle so Paint can shift them into the overlay's
// client area.
std::vector<TFloorText> Texts;
RECT Bounds{};

// EnumChildWindows callback; it returns TRUE on every path so enumeration never stops early, and
// it skips hidden windows, empty texts and windows that fail to answer within a second.
BOOL CALLBACK ReadText(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t text[1024];
    DWORD_PTR copied = 0;
    // copied is the number of characters without the terminator, so at most 1023 reach the
    // decoder.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000,
                             &copied) ||
        copied == 0)
        return TRUE;
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    std::vector<TPickString> strings;
    decoder.Add(std::u16string(text, text + copied), psWindowText, strings, u'&');
    RECT rect{};
    GetWindowRect(window, &rect);
    Texts.push_back({rect, !strings.empty()});
    return TRUE;
}

void Reveal(HWND frames) {
    POINT cursor{};
    GetCursorPos(&cursor);
    HWND window = WindowFromPoint(cursor);
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (!root) return;
    Texts.clear();
    // EnumChildWindows visits only descendants, so the root's own text is read first.
    ReadText(root, 0);
    EnumChildWindows(root, ReadText, 0);
    GetWindowRect(root, &Bounds);
    // The overlay is moved onto the root window, topmost and without activation, so keyboard focus
    // stays with the application.
    SetWindowPos(frames, HWND_TOPMOST, Bounds.left, Bounds.top, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(frames, nullptr, TRUE);
}

void Paint(HWND frames) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(frames, &paint);
    RECT client{};
    GetClientRect(frames, &client);
    HBRUSH key = CreateSolidBrush(FloorKeyColour);
    HBRUSH green = CreateSolidBrush(FloorGreen);
    HBRUSH red = CreateSolidBrush(FloorRed);
    // Everything in the key colour is made transparent by LWA_COLORKEY, so only the bands show.
    FillRect(dc, &client, key);
    for (const TFloorText& text : Texts) {
        RECT r = text.Rect;
        OffsetRect(&r, -Bounds.left, -Bounds.top);
        // Four 2-pixel bands; with Bounds at (100,200), a text at (110,220)-(210,240) becomes
        // (10,20)-(110,40), and its top band is (10,20)-(110,22).
        RECT bands[] = {{r.left, r.top, r.right, r.top + 2},
                        {r.left, r.bottom - 2, r.right, r.bottom},
                        {r.left, r.top, r.left + 2, r.bottom},
                        {r.right - 2, r.top, r.right, r.bottom}};
        for (const RECT& band : bands) FillRect(dc, &band, text.HasId ? green : red);
    }
    DeleteObject(key);
    DeleteObject(green);
    DeleteObject(red);
    EndPaint(frames, &paint);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HOTKEY:
        // The hotkey toggles the overlay: visible hides it, hidden reads the texts afresh.
        if (IsWindowVisible(window))
            ShowWindow(window, SW_HIDE);
        else
            Reveal(window);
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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"TaggleanFloorReveal";
    RegisterClassW(&windowClass);
    HWND frames = CreateWindowExW(FloorFrameStyle, L"TaggleanFloorReveal", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    SetLayeredWindowAttributes(frames, FloorKeyColour, 0, LWA_COLORKEY);
    // MOD_NOREPEAT keeps a held key from toggling again; if another program holds the combination,
    // the program exits with 1.
    if (!RegisterHotKey(frames, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'R')) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
