#include "PickNotice.h"

#include "PickPlaceWin.h"
#include "PopupPlacement.h"

namespace {

constexpr PCWSTR NoticeClassName = L"TaggleanNotice";
constexpr UINT_PTR NoticeTimerId = 1;
constexpr DWORD NoticeStyle = WS_POPUP | WS_BORDER;
constexpr DWORD NoticeExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
// The label's text is drawn as it stands: an "&" in a picked text is no access key. A word
// longer than the line (a path, an address) is broken too, so no text is cut off at the label's width.
constexpr UINT LabelFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX;

ATOM RegisterNoticeClass(WNDPROC procedure) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = NoticeClassName;
    return RegisterClassW(&windowClass);
}

// The system's message font at the DPI of a monitor. Before Windows 10 1607 there is no query for
// another DPI: the font for the screen's DPI is scaled.
HFONT CreateMessageFont(int dpi) {
    using ForDpiProc = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi = reinterpret_cast<ForDpiProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
        return CreateFontIndirectW(&metrics.lfMessageFont);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    HDC screen = GetDC(nullptr);
    const int screenDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    if (screenDpi > 0) metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, screenDpi);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

TPickNoticeForm::TPickNoticeForm() {
    static const ATOM noticeClass = RegisterNoticeClass(NoticeWndProc);
    (void)noticeClass;
    // No owner window, so the notice doesn't follow the hidden main window.
    FWindow = CreateWindowExW(NoticeExStyle, NoticeClassName, L"", NoticeStyle, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!FWindow) return;
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TPickNoticeForm::~TPickNoticeForm() {
    if (!FWindow) return;
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
}

void TPickNoticeForm::ShowAt(TPickPoint point, std::u16string_view text, int seconds) {
    if (!FWindow) return;
    FLabel.assign(text.begin(), text.end());
    // Also the window's text, so that screen readers and other programs can read the message.
    SetWindowTextW(FWindow, FLabel.c_str());

    // Sizes and font follow the scale of the monitor that the notice shows on.
    const HMONITOR monitorHandle = MonitorFromPoint(POINT{point.X, point.Y}, MONITOR_DEFAULTTONEAREST);
    const int dpi = MonitorDpi(monitorHandle);
    if (!FFont || dpi != FFontDpi) {
        FFont.reset(CreateMessageFont(dpi));
        FFontDpi = dpi;
    }
    const std::int32_t margin = ScaleForDpi(NoticeMargin, dpi);
    const std::int32_t labelWidth = ScaleForDpi(NoticeLabelWidth, dpi);

    // The label wraps at its width (340 pixels at 96 dpi) and takes the height it needs; an empty
    // text still has a line.
    RECT label{margin, margin, margin + labelWidth, margin};
    HDC dc = GetDC(FWindow);
    HGDIOBJ oldFont = FFont ? SelectObject(dc, FFont.get()) : nullptr;
    const std::wstring measured = FLabel.empty() ? L" " : FLabel;
    DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &label, LabelFormat | DT_CALCRECT);
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(FWindow, dc);
    label.right = margin + labelWidth;
    FLabelRect = label;

    RECT outer{0, 0, labelWidth + 2 * margin, (label.bottom - label.top) + 2 * margin};
    AdjustWindowRectEx(&outer, NoticeStyle, FALSE, NoticeExStyle);
    const std::int32_t width = outer.right - outer.left;
    const std::int32_t height = outer.bottom - outer.top;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(monitorHandle, &monitor);
    const TPickRect work{monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
    const TPickPoint at = NoticePosition(point, width, height, work);

    SetWindowPos(FWindow, HWND_TOPMOST, at.X, at.Y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(FWindow, nullptr, TRUE);
    UpdateWindow(FWindow);

    KillTimer(FWindow, NoticeTimerId);
    SetTimer(FWindow, NoticeTimerId, static_cast<UINT>(seconds) * 1000, nullptr);
}

void TPickNoticeForm::HideNotice() {
    if (!FWindow) return;
    KillTimer(FWindow, NoticeTimerId);
    ShowWindow(FWindow, SW_HIDE);
}

void TPickNoticeForm::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(FWindow, &paint);
    RECT client{};
    GetClientRect(FWindow, &client);
    HBRUSH background = CreateSolidBrush(NoticeBackgroundColour);
    FillRect(dc, &client, background);
    DeleteObject(background);
    HGDIOBJ oldFont = FFont ? SelectObject(dc, FFont.get()) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, NoticeTextColour);
    RECT label = FLabelRect;
    DrawTextW(dc, FLabel.c_str(), static_cast<int>(FLabel.size()), &label, LabelFormat);
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(FWindow, &paint);
}

LRESULT CALLBACK TPickNoticeForm::NoticeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TPickNoticeForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT, without flicker
        case WM_PAINT:
            self->Paint();
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONUP:  // a click ends with the release, as a label's does
            self->NoticeClick();
            return 0;
        case WM_TIMER:
            if (wParam == NoticeTimerId) {
                self->NoticeTimerTimer();
                return 0;
            }
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
