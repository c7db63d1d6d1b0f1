#pragma once
// A top-level window whose client area is a WebView2 browser, shared by the editor and the
// browser window. Closing it only hides it; it lives until its owner destroys it.
#include <windows.h>

#include <string>

#include "PickGeometry.h"
#include "WebViewControl.h"

class TWebViewForm {
public:
    struct TStyle {
        const wchar_t* ClassName;
        DWORD Style;
        DWORD ExStyle;
        int Width;
        int Height;
    };
    TWebViewForm(const TStyle& style, const std::u16string& caption, const std::wstring& userDataFolder);
    virtual ~TWebViewForm();
    TWebViewForm(const TWebViewForm&) = delete;
    TWebViewForm& operator=(const TWebViewForm&) = delete;

    HWND Handle() const { return FWindow; }
    bool Visible() const { return FWindow && IsWindowVisible(FWindow); }
    TPickRect Bounds() const;
    // Shows the window when hidden and brings it to the foreground.
    void ShowAndActivate();
    // Hides the window; FormHidden follows when it was visible.
    void HideForm();

protected:
    // Held while this program sets the window's bounds: they are already sized for the monitor
    // they land on, so the scale change that the move brings is not applied to them again.
    class TOwnMove {
    public:
        explicit TOwnMove(TWebViewForm& form) : FForm(form) { FForm.FOwnMove = true; }
        ~TOwnMove() { FForm.FOwnMove = false; }
        TOwnMove(const TOwnMove&) = delete;
        TOwnMove& operator=(const TOwnMove&) = delete;

    private:
        TWebViewForm& FForm;
    };

    TWebViewControl& Browser() { return FBrowser; }
    virtual void FormHidden() {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FWindow;
    TWebViewControl FBrowser;
    bool FOwnMove = false;
};

// %LOCALAPPDATA%\Varnoden\Tagglean\WebView2, shared by the editor and the browser window; empty
// (the browser's own default) when the variable is not set, so no relative folder is used.
std::wstring EditorUserDataFolder();
