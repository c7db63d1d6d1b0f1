#pragma once
// The notice: a small borderless box with a wrapped text next to the point of the last click.
// It stays above other windows, never takes the focus, and hides after its time or when clicked.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "PickPlace.h"

constexpr COLORREF NoticeBackgroundColour = 0x00F8F2F3;
constexpr COLORREF NoticeTextColour = 0x00000000;

class TPickNoticeForm {
public:
    TPickNoticeForm();  // starts hidden
    ~TPickNoticeForm();
    TPickNoticeForm(const TPickNoticeForm&) = delete;
    TPickNoticeForm& operator=(const TPickNoticeForm&) = delete;

    // Shows text near the screen point for the given seconds, replacing what the notice showed
    // and restarting its time.
    void ShowAt(TPickPoint point, std::u16string_view text, int seconds);
    void HideNotice();
    HWND Window() const { return FWindow; }

private:
    static LRESULT CALLBACK NoticeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void NoticeClick() { HideNotice(); }
    void NoticeTimerTimer() { HideNotice(); }

    struct TFontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };

    HWND FWindow = nullptr;
    std::unique_ptr<std::remove_pointer_t<HFONT>, TFontDeleter> FFont;  // for FFontDpi
    int FFontDpi = 0;
    // The label: its text and its bounds in the client area, 340 pixels wide at 96 dpi, as high as
    // the text.
    std::wstring FLabel;
    RECT FLabelRect{};
};
