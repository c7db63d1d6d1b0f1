#include "PickReveal.h"

#include "PickHighlight.h"
#include "PickPlaceWin.h"
#include "WideText.h"

namespace {

constexpr PCWSTR RevealClassName = L"TaggleanReveal";
constexpr UINT_PTR WatchTimerId = 1;
constexpr UINT WatchTimerMs = 250;
constexpr COLORREF LabelTextColour = 0x00FFFFFF;
constexpr UINT LabelFormat = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;

TPickRect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRECT(const TPickRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

ATOM RegisterRevealClass(WNDPROC procedure) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = RevealClassName;
    return RegisterClassW(&windowClass);
}

TPickRect VirtualScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

void FillBand(HDC dc, const RECT& outer, int band, HBRUSH brush) {
    RECT parts[] = {{outer.left, outer.top, outer.right, outer.top + band},
                    {outer.left, outer.bottom - band, outer.right, outer.bottom},
                    {outer.left, outer.top, outer.left + band, outer.bottom},
                    {outer.right - band, outer.top, outer.right, outer.bottom}};
    for (const RECT& part : parts) FillRect(dc, &part, brush);
}

bool IsShellWindow(HWND window) {
    // The desktop itself is no application window: its children are every window there is.
    if (window == GetDesktopWindow() || window == GetShellWindow()) return true;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    for (PCWSTR shell : {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd", L"Progman", L"WorkerW", L"NotifyIconOverflowWindow"})
        if (lstrcmpiW(name, shell) == 0) return true;
    return false;
}

bool IsOwnWindow(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId == GetCurrentProcessId();
}

}  // namespace

TPickReveal::TPickReveal(HWND owner) : FOwner(owner) {
    static const ATOM revealClass = RegisterRevealClass(RevealWndProc);
    (void)revealClass;
    FWindow = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST,
                              RevealClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    if (!FWindow) return;
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // As the highlight: the key colour is see-through, so only frames and labels show.
    SetLayeredWindowAttributes(FWindow, HighlightKeyColour, 0, LWA_COLORKEY);
}

TPickReveal::~TPickReveal() {
    Hide();
    if (!FWindow) return;
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
}

int TPickReveal::DpiAt(const TPickRect& rect) const {
    RECT r = ToRECT(rect);
    return MonitorDpi(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

HFONT TPickReveal::LabelFont(int dpi) {
    auto& font = FFonts[dpi];
    if (!font) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        LOGFONTW face{};
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) face = metrics.lfMessageFont;
        // 8 points at the monitor's DPI: small beside the texts it names.
        face.lfHeight = -MulDiv(8, dpi, 72);
        face.lfWidth = 0;
        face.lfWeight = FW_SEMIBOLD;
        font.reset(CreateFontIndirectW(&face));
    }
    return font.get();
}

void TPickReveal::Show(const TPickResult& result, HWND target) {
    if (!FWindow) return;
    FList = result.Revealed;
    FExePath = result.ExePath;
    FTarget = target;
    FRevealed = FList.Window();
    const int dpi = DpiAt(FRevealed);
    FBounds = RevealBounds(FRevealed, MulDiv(16, dpi, 96), VirtualScreen());
    if (FBounds.IsEmpty()) {
        Hide();
        return;
    }
    SetWindowPos(FWindow, HWND_TOPMOST, FBounds.Left, FBounds.Top, FBounds.Right - FBounds.Left,
                 FBounds.Bottom - FBounds.Top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(FWindow, nullptr, TRUE);
    if (!FHotKeys) {
        // Escape belongs to the reveal only while it shows; taken by another program, the hotkey
        // and the idle time still end it.
        RegisterHotKey(FOwner, RevealEscapeHotKeyId, MOD_NOREPEAT, VK_ESCAPE);
        RegisterHotKey(FOwner, RevealCaptureHotKeyId, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'S');
        FHotKeys = true;
    }
    SetTimer(FWindow, WatchTimerId, WatchTimerMs, nullptr);
    FLastFront = nullptr;
    if (!FShown) FFrontAtShow = GetForegroundWindow();
    FShown = true;
}

void TPickReveal::Hide() {
    if (FHotKeys) {
        UnregisterHotKey(FOwner, RevealEscapeHotKeyId);
        UnregisterHotKey(FOwner, RevealCaptureHotKeyId);
        FHotKeys = false;
    }
    if (!FWindow) return;
    KillTimer(FWindow, WatchTimerId);
    if (FShown) ShowWindow(FWindow, SW_HIDE);
    FShown = false;
    FTarget = nullptr;
}

void TPickReveal::Draw(HDC dc, TPickPoint origin, TPickRect bounds) {
    const auto& elements = FList.Elements();
    std::vector<TPickRect> frames;
    std::vector<TRevealSize> sizes;
    std::vector<std::wstring> texts;
    std::vector<int> dpis;
    frames.reserve(elements.size());
    for (const auto& element : elements) {
        frames.push_back(element.Rect);
        const int dpi = DpiAt(element.Rect);
        dpis.push_back(dpi);
        texts.push_back(ToWide(RevealLabelText(element)));
        TRevealSize size;
        if (!texts.back().empty()) {
            HGDIOBJ old = SelectObject(dc, LabelFont(dpi));
            SIZE extent{};
            GetTextExtentPoint32W(dc, texts.back().c_str(), static_cast<int>(texts.back().size()), &extent);
            SelectObject(dc, old);
            const int pad = MulDiv(3, dpi, 96);
            size = {extent.cx + 2 * pad, extent.cy + MulDiv(2, dpi, 96)};
        }
        sizes.push_back(size);
    }
    const auto labels = PlaceLabels(frames, sizes, bounds);

    HBRUSH idBrush = CreateSolidBrush(HighlightIdColour);
    HBRUSH noIdBrush = CreateSolidBrush(HighlightNoIdColour);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Inside the element's edge, so the frames of neighbours never cover each other.
        const int band = MulDiv(2, dpis[i], 96);
        FillBand(dc, ToRECT(ToImage(frames[i], origin)), band, elements[i].HasId() ? idBrush : noIdBrush);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, LabelTextColour);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (labels[i].IsEmpty()) continue;
        RECT label = ToRECT(ToImage(labels[i], origin));
        FillRect(dc, &label, idBrush);
        HGDIOBJ old = SelectObject(dc, LabelFont(dpis[i]));
        DrawTextW(dc, texts[i].c_str(), static_cast<int>(texts[i].size()), &label, LabelFormat);
        SelectObject(dc, old);
    }
    DeleteObject(idBrush);
    DeleteObject(noIdBrush);
}

void TPickReveal::SetFramesHidden(bool hidden) {
    if (!FWindow || !FShown) return;
    // Hidden, not painted over or moved: a hide has reached the screen when it returns, where a
    // repaint or a move of a layered window may reach it later (under Wine).
    ShowWindow(FWindow, hidden ? SW_HIDE : SW_SHOWNOACTIVATE);
}

void TPickReveal::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(FWindow, &paint);
    RECT client{};
    GetClientRect(FWindow, &client);
    HBRUSH key = CreateSolidBrush(HighlightKeyColour);
    FillRect(dc, &client, key);
    DeleteObject(key);
    Draw(dc, {FBounds.Left, FBounds.Top}, FBounds);
    EndPaint(FWindow, &paint);
}

void TPickReveal::WatchTimer() {
    if (!FShown) return;
    TRevealWatch watch;
    RECT now{};
    watch.TargetAlive = IsWindow(FTarget) && IsWindowVisible(FTarget) && GetWindowRect(FTarget, &now);
    watch.Now = FromRECT(now);
    watch.Revealed = FRevealed;
    HWND front = GetForegroundWindow();
    // The window in front when the reveal began may stay there: a window revealed under the
    // mouse need not be the active one.
    watch.TargetInFront = !front || front == FFrontAtShow || IsOwnWindow(front) || GetAncestor(front, GA_ROOT) == FTarget;
    LASTINPUTINFO input{sizeof input, 0};
    if (GetLastInputInfo(&input)) watch.IdleMilliseconds = GetTickCount() - input.dwTime;
    if (RevealEndReason(watch) != TRevealEnd::None) {
        Hide();
        return;
    }
    // Above again whenever another window was activated: a window manager (under Wine) raises an
    // activated window over every other one, ours included, while Windows keeps ours on top.
    // Leaving the topmost band and joining it again makes the move real even where the system
    // believes the frames are on top already.
    if (front != FLastFront) {
        FLastFront = front;
        constexpr UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        SetWindowPos(FWindow, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
        SetWindowPos(FWindow, HWND_TOPMOST, 0, 0, 0, 0, keep);
    }
    // Moved: the frames go with the window.
    const std::int32_t dx = watch.Now.Left - FRevealed.Left;
    const std::int32_t dy = watch.Now.Top - FRevealed.Top;
    if (dx == 0 && dy == 0) return;
    TRevealList moved(watch.Now, RevealMaxElements);
    moved.WindowHandle = FList.WindowHandle;
    for (auto element : FList.Elements()) {
        element.Rect = {element.Rect.Left + dx, element.Rect.Top + dy, element.Rect.Right + dx, element.Rect.Bottom + dy};
        moved.Add(std::move(element));
    }
    TPickResult result(pkReveal, {}, false);
    result.Revealed = std::move(moved);
    result.ExePath = FExePath;
    Show(result, FTarget);
}

LRESULT CALLBACK TPickReveal::RevealWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TPickReveal*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        if (self) {
            self->Paint();
            return 0;
        }
        break;
    case WM_TIMER:
        if (self && wParam == WatchTimerId) {
            self->WatchTimer();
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

HWND TopLevelWindowAt(POINT point) {
    HWND window = WindowFromPoint(point);
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    return root && !IsShellWindow(root) ? root : nullptr;
}

HWND FrontWindow() {
    HWND front = GetForegroundWindow();
    if (front) front = GetAncestor(front, GA_ROOT);
    if (front && !IsOwnWindow(front) && !IsShellWindow(front) && IsWindowVisible(front)) return front;
    // The tray menu made the picker's window the foreground one: the window in front is the
    // first one below in the z-order that a user would call a window.
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!IsWindowVisible(window) || IsIconic(window) || IsOwnWindow(window) || IsShellWindow(window)) continue;
        if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) continue;
        RECT rect{};
        if (!GetWindowRect(window, &rect) || IsRectEmpty(&rect)) continue;
        return window;
    }
    return nullptr;
}
