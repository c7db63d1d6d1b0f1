#include "PickBrowserForm.h"

#include <objbase.h>

#include "BrowserString.h"
#include "EditorProtocol.h"
#include "OpenExternal.h"
#include "Texts.h"
#include "WideText.h"

namespace {

const TWebViewForm::TStyle BrowserStyle{L"TPickBrowserForm", WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, 800, 600};

}  // namespace

std::u16string TakeNewWindowRequest(ICoreWebView2NewWindowRequestedEventArgs* args) {
    args->put_Handled(TRUE);
    // The browser's pop-up blocker is off in a web view: a window no user asked for (a script's
    // loop, say) is dropped here instead of flooding the default browser.
    BOOL userInitiated = FALSE;
    if (FAILED(args->get_IsUserInitiated(&userInitiated)) || !userInitiated)
        return {};
    std::u16string uri;
    ReadBrowserString(args, &ICoreWebView2NewWindowRequestedEventArgs::get_Uri, uri);
    return uri;
}

TPickBrowserForm::TPickBrowserForm(const std::wstring& userDataFolder)
    : TWebViewForm(BrowserStyle, LoadText(TextId::BrowserTitle), userDataFolder) {
    Browser().OnDocumentTitleChanged = [this] { TitleChanged(); };
    Browser().OnNewWindowRequested = [this](ICoreWebView2NewWindowRequestedEventArgs* args) { NewWindowRequested(args); };
    Browser().OnCreated = [this](HRESULT result) { BrowserCreated(result); };
}

// Like the editor window, the window hides when its browser can't start; the page it was to
// show still opens, in the default browser.
void TPickBrowserForm::BrowserCreated(HRESULT result) {
    if (SUCCEEDED(result))
        return;
    HideForm();
    OpenExternal(FUrl);
}

void TPickBrowserForm::Open(const std::u16string& url) {
    if (!Handle())
        return;
    if (!FPlaced) {
        POINT cursor{};
        GetCursorPos(&cursor);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            TPickRect bounds = BrowserFirstBounds({work.left, work.top, work.right, work.bottom});
            TOwnMove ownMove(*this);
            SetWindowPos(Handle(), nullptr, bounds.Left, bounds.Top, bounds.Right - bounds.Left,
                         bounds.Bottom - bounds.Top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        FPlaced = true;
    }
    // Shown before the navigation: a browser that can't start fails inside it, at once with a
    // loader that finds no runtime, and the window that hides for that must stay hidden.
    if (IsIconic(Handle()))
        ShowWindow(Handle(), SW_RESTORE);
    ShowAndActivate();
    FUrl = url;
    Browser().Navigate(ToWide(url));
}

void TPickBrowserForm::TitleChanged() {
    ICoreWebView2* webView = Browser().WebView();
    if (!webView)
        return;
    std::u16string caption;
    if (!ReadBrowserString(webView, &ICoreWebView2::get_DocumentTitle, caption))
        return;
    if (caption.empty())
        caption = LoadText(TextId::BrowserTitle);
    SetWindowTextW(Handle(), ToWide(caption).c_str());
}

void TPickBrowserForm::NewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args) {
    OpenExternal(TakeNewWindowRequest(args));
}
