#pragma once
// The setup window, built in code: what gets installed where, the two choices, Install or Update.
#include <windows.h>

#include <memory>
#include <string>

struct FontDeleter {
    void operator()(HFONT font) const noexcept { ::DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

class TTaggleanSetupForm {
public:
    explicit TTaggleanSetupForm(HWND owner);
    ~TTaggleanSetupForm();
    TTaggleanSetupForm(const TTaggleanSetupForm&) = delete;
    TTaggleanSetupForm& operator=(const TTaggleanSetupForm&) = delete;

    HWND Handle() const { return FHandle; }
    void Show();
    // The message loop until the window closes, with dialog keys (Tab, Enter, Esc, access keys).
    int Run();

    void InstallButtonClick();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    int Scale(int length) const;
    HFONT Font(int points, bool bold);
    HWND AddLabel(const std::u16string& text, int points, bool bold);
    HWND AddCheckBox(const std::u16string& text);
    void ShowMessage(const std::u16string& text, UINT icon);

    HWND FHandle = nullptr;
    int FDpi = 96;
    int FClientWidth = 0;
    int FY = 0;
    UniqueFont FFont, FTitleFont;
    HWND FTitle = nullptr;
    HWND FText = nullptr;
    HWND FFolder = nullptr;
    HWND FStartWithWindows = nullptr;
    HWND FStartNow = nullptr;
    HWND FButtons = nullptr;
    HWND FInstallButton = nullptr;
    HWND FCancelButton = nullptr;
};
