// The notice and the frame as real windows: styles, where they land, how they hide.
#include <gtest/gtest.h>

#include <string>

#include "PickHighlight.h"
#include "PickNotice.h"

namespace {

// Dispatches every queued message of this thread without waiting, so timers, paints and state
// changes take effect before the next check.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The window's screen rectangle, border included, as a TPickRect, so it can be compared directly
// with expected frames and positions.
TPickRect WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

// The client size leaves out the notice's border, so the size checks see just the label plus its
// margins.
SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// The work area of the monitor nearest the point, which ShowAt keeps the notice inside.
RECT WorkAreaAt(POINT point) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// Reads a pixel of the screen as displayed, so it sees the frame's colours only where no other
// window covers those points.
COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

std::wstring ClassName(HWND window) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    return name;
}

}  // namespace

TEST(PickHighlight, IsALayeredFrameThatNeitherActivatesNorCatchesTheMouse) {
    TPickHighlight highlight;
    HWND window = highlight.Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(ClassName(window), L"TaggleanHighlight");
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & 0x080800A8, 0x080800A8);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_BORDER), WS_POPUP);
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, nullptr, &flags));
    EXPECT_EQ(key, HighlightKeyColour);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
    // HTTRANSPARENT hands mouse input to the window beneath, so the frame never takes a click
    // meant for the picked element.
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(150, 150)), HTTRANSPARENT);
    EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(highlight.Shown());
}

TEST(PickHighlight, FramesJustOutsideTheElementAndHidesForEmptyRectangles) {
    TPickHighlight highlight;
    HWND window = highlight.Window();
    // Each expected frame is the element grown by 3 pixels on every side. For example,
    // {100,100,200,130} becomes {97,97,203,133}, and a 1x1 element at 300,250 gets a 7x7 frame.
    struct Case { const char* what; TPickRect rect; bool shown; TPickRect frame; } cases[] = {
        {"element", {100, 100, 200, 130}, true, {97, 97, 203, 133}},
        {"another element moves the frame", {300, 250, 301, 251}, true, {297, 247, 304, 254}},
        {"zero width hides", {100, 100, 100, 130}, false, {}},
        {"shown again", {100, 100, 200, 130}, true, {97, 97, 203, 133}},
        {"zero height hides", {100, 100, 200, 100}, false, {}},
        {"inverted hides", {200, 130, 100, 100}, false, {}},
    };
    // The cases run in order on one highlight, so each checks a change from the one before: a
    // move, hiding, showing again and hiding once more.
    for (const auto& c : cases) {
        highlight.ShowAt(c.rect, true);
        EXPECT_EQ(highlight.Shown(), c.shown) << c.what;
        EXPECT_EQ(IsWindowVisible(window) != FALSE, c.shown) << c.what;
        if (c.shown) {
            // A hidden frame's position is left unchecked; only shown cases compare rectangles.
            EXPECT_EQ(WindowRect(window), c.frame) << c.what;
        }
    }
    highlight.Hide();
    EXPECT_FALSE(highlight.Shown());
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST(PickHighlight, PaintsTheBandInTheColourOfTheText) {
    TPickHighlight highlight;
    // The order true, false, true checks that one window changes its band colour both ways.
    for (bool hasId : {true, false, true}) {
        highlight.ShowAt({400, 400, 500, 430}, hasId);
        // UpdateWindow plus Pump let the paint reach the screen before any pixel is read.
        UpdateWindow(highlight.Window());
        Pump();
        const COLORREF expected = hasId ? HighlightIdColour : HighlightNoIdColour;
        // 398,398 and 502,432 lie 2 pixels outside the element's corners, inside the 3-pixel ring
        // between element and frame edge.
        EXPECT_EQ(ScreenPixel(398, 398), expected) << "top-left band, hasId " << hasId;
        EXPECT_EQ(ScreenPixel(502, 432), expected) << "bottom-right band, hasId " << hasId;
        // The element's centre must not show the key colour, which it would if the colour key did
        // not make the inside transparent.
        EXPECT_NE(ScreenPixel(450, 415), HighlightKeyColour) << "the inside is transparent";
    }
}

TEST(PickNotice, IsABorderedTopmostToolWindowThatNeverActivates) {
    TPickNoticeForm notice;
    HWND window = notice.Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & 0x08000088, 0x08000088);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_POPUP | WS_BORDER | WS_CAPTION | WS_THICKFRAME),
              WS_POPUP | WS_BORDER);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_FALSE(IsWindowVisible(window));

    // The application being picked from keeps the focus.
    HWND application = CreateWindowExW(0, L"EDIT", L"application", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 500, 300,
                                       200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(application);
    Pump();
    // The foreground is read back rather than assumed to be the edit window, since
    // SetForegroundWindow may be refused; the check only needs it unchanged by ShowAt.
    const HWND foreground = GetForegroundWindow();
    notice.ShowAt({100, 100}, u"Hello", 8);
    Pump();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), foreground);
    EXPECT_NE(GetForegroundWindow(), window);
    DestroyWindow(application);
    EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
}

TEST(PickNotice, SizesToTheWrappedTextWithTenPixelMargins) {
    TPickNoticeForm notice;
    HWND window = notice.Window();
    notice.ShowAt({100, 100}, u"Hello", 8);
    const SIZE oneLine = ClientSize(window);
    // 360 is the 340-pixel label plus two 10-pixel margins. ShowAt scales both by the monitor's
    // dpi, so these numbers hold at 96 dpi.
    EXPECT_EQ(oneLine.cx, 360);
    // The height minus both margins is one line of the message font; the loose bounds only reject
    // absurd heights.
    const int lineHeight = oneLine.cy - 20;
    EXPECT_GT(lineHeight, 5);
    EXPECT_LT(lineHeight, 60);
    // Outer size = client + the 1-pixel border; placed 16 right of and 20 below the point.
    EXPECT_EQ(WindowRect(window), (TPickRect{116, 120, 116 + 362, 120 + oneLine.cy + 2}));

    std::u16string longText;
    // Forty repetitions make 600 characters, far more than one 340-pixel line holds, so the label
    // must wrap.
    for (int i = 0; i < 40; ++i) longText += u"wrapping words ";
    notice.ShowAt({100, 100}, longText, 8);
    const SIZE wrapped = ClientSize(window);
    EXPECT_EQ(wrapped.cx, 360);
    EXPECT_GE(wrapped.cy - 20, 3 * lineHeight);
    // A wrapped height must be a whole number of lines; a remainder would mean a partial or extra
    // line.
    EXPECT_EQ((wrapped.cy - 20) % lineHeight, 0);

    // Three hundred W's with no space can only fit if the single word itself is broken across
    // lines.
    notice.ShowAt({100, 100}, std::u16string(300, u'W'), 8);
    EXPECT_EQ(ClientSize(window).cx, 360);
    EXPECT_GE(ClientSize(window).cy - 20, 3 * lineHeight) << "one long word wraps too";

    notice.ShowAt({100, 100}, u"", 8);
    EXPECT_EQ(ClientSize(window).cy, oneLine.cy) << "an empty text still takes a line";
    // Ampersands are drawn as they stand and must not change the single-line height.
    notice.ShowAt({100, 100}, u"Fish && chips & co", 8);
    EXPECT_EQ(ClientSize(window).cy, oneLine.cy);
}

TEST(PickNotice, KeepsToTheWorkAreaOfThePoint) {
    TPickNoticeForm notice;
    HWND window = notice.Window();
    const RECT work = WorkAreaAt({100, 100});
    // At 20 pixels from the right edge there is no room for the window at +16, so it moves left
    // until its right edge meets the work area. Top keeps the usual offset: top + 100 + 20.
    notice.ShowAt({work.right - 20, work.top + 100}, u"Near the right edge", 8);
    TPickRect r = WindowRect(window);
    EXPECT_EQ(r.Right, work.right);
    EXPECT_EQ(r.Top, work.top + 120);

    const std::int32_t clickY = work.bottom - 10;
    // Near the bottom the window goes above the click instead, its bottom 8 pixels over the point,
    // while Left keeps the usual +16.
    notice.ShowAt({work.left + 100, clickY}, u"Near the bottom edge", 8);
    r = WindowRect(window);
    EXPECT_EQ(r.Bottom, clickY - 8);
    EXPECT_EQ(r.Left, work.left + 116);
}

TEST(PickNotice, HidesWhenClickedOrWhenItsTimeEnds) {
    TPickNoticeForm notice;
    HWND window = notice.Window();
    notice.ShowAt({100, 100}, u"Click me", 8);
    // A sent WM_LBUTTONUP is handled before SendMessageW returns, so visibility can be checked
    // without pumping.
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsWindowVisible(window));
    notice.HideNotice();  // hiding a hidden notice is harmless
    EXPECT_FALSE(IsWindowVisible(window));

    // A notice shown again restarts its time: the first, 1-second time must not hide the second.
    notice.ShowAt({100, 100}, u"First", 1);
    // The second ShowAt resets the timer to 30 seconds. After 2.5 seconds of pumping, the notice
    // must still be up at the second point: 200 + 16 = 216.
    notice.ShowAt({200, 200}, u"Second", 30);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 2500) {
        Pump();
        Sleep(20);
    }
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(WindowRect(window).Left, 216);

    notice.ShowAt({100, 100}, u"Short-lived", 1);
    const DWORD shown = GetTickCount();
    // Pumps so that WM_TIMER reaches the notice, leaving as soon as it hides or after 10 seconds,
    // well past its 1-second time.
    while (IsWindowVisible(window) && GetTickCount() - shown < 10000) {
        Pump();
        Sleep(20);
    }
    EXPECT_FALSE(IsWindowVisible(window)) << "the notice's time ran out";
}
