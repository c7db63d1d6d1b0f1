#pragma once
// Reveal on the screen: one layered window over the revealed window frames every text, in the
// highlight's id colour with a label of its string ids, or in its no-id colour. It lets the mouse
// through and never activates, so plain clicks and picks reach the application as always. It
// follows the window when it moves and ends by itself (RevealEndReason) on its own timer.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PickResult.h"
#include "RevealLayout.h"
#include "RevealRules.h"

// Ctrl+Alt+R, registered by the main form for its whole life.
constexpr int RevealHotKeyId = 2;
// Hotkeys that exist only while a reveal shows, registered on the owner window.
constexpr int RevealEscapeHotKeyId = 3;
constexpr int RevealCaptureHotKeyId = 4;

class TPickReveal {
public:
    // owner receives the hotkeys of a shown reveal.
    explicit TPickReveal(HWND owner);
    ~TPickReveal();
    TPickReveal(const TPickReveal&) = delete;
    TPickReveal& operator=(const TPickReveal&) = delete;

    // Frames the texts of a reveal result over its window, replacing what was shown.
    void Show(const TPickResult& result, HWND target);
    void Hide();
    bool Shown() const { return FShown; }
    HWND Target() const { return FTarget; }
    HWND Window() const { return FWindow; }
    const TRevealList& List() const { return FList; }
    const std::u16string& ExePath() const { return FExePath; }

    // Takes the frames off the screen while the window's pixels are copied, and puts them back.
    void SetFramesHidden(bool hidden);
    // Draws the frames and labels into dc, whose pixel (0, 0) is the screen point origin, with
    // the labels kept inside bounds (screen pixels).
    void Draw(HDC dc, TPickPoint origin, TPickRect bounds);

private:
    static LRESULT CALLBACK RevealWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void WatchTimer();
    HFONT LabelFont(int dpi);
    int DpiAt(const TPickRect& rect) const;

    struct TFontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };

    HWND FOwner;
    HWND FWindow = nullptr;
    HWND FTarget = nullptr;
    bool FShown = false;
    bool FHotKeys = false;
    HWND FLastFront = nullptr;    // the foreground window at the last check
    HWND FFrontAtShow = nullptr;  // the foreground window when the reveal began
    TRevealList FList;
    std::u16string FExePath;
    TPickRect FRevealed;  // the target's rectangle the frames were laid out for
    TPickRect FBounds;    // the overlay's screen rectangle
    std::map<int, std::unique_ptr<std::remove_pointer_t<HFONT>, TFontDeleter>> FFonts;  // by DPI
};

// The top-level window in front, passing over the picker's own windows and the shell's taskbar
// and desktop (where the tray menu was opened from); null when there is none.
HWND FrontWindow();
// The top-level window under the screen point, or null.
HWND TopLevelWindowAt(POINT point);
