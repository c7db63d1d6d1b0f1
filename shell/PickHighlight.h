#pragma once
// The frame around the element under the mouse: a band just outside the element, 3 pixels wide at
// 96 dpi and wider on a scaled monitor, violet when its text holds a string id and grey otherwise.
// The window is layered with a colour key, so its inside is transparent; it never activates and
// lets the mouse through.
#include <windows.h>

#include "PopupPlacement.h"

constexpr COLORREF HighlightIdColour = 0x00ED3A7C;
constexpr COLORREF HighlightNoIdColour = 0x00808080;
constexpr COLORREF HighlightKeyColour = 0x00FF00FF;

class TPickHighlight {
public:
    TPickHighlight();
    ~TPickHighlight();
    TPickHighlight(const TPickHighlight&) = delete;
    TPickHighlight& operator=(const TPickHighlight&) = delete;

    // Frames the screen rectangle; an empty one hides the frame.
    void ShowAt(const TPickRect& rect, bool hasId);
    void Hide();
    bool Shown() const { return FShown; }
    // The frame window, or null when it couldn't be created.
    HWND Window() const { return FWindow; }

private:
    static LRESULT CALLBACK HighlightWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintFrame();

    HWND FWindow = nullptr;
    bool FHasId = false;
    int FBand = HighlightBand;  // the band's width on the monitor of the framed element
    bool FShown = false;
};
