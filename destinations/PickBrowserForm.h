#pragma once
// The browser window: a plain web browser for the service's pages that the editor page opens in
// a new window. Addresses it is asked to open in another window go to the user's default
// browser (OpenExternal).
#include <string>
#include <string_view>

#include "WebViewForm.h"

class TPickBrowserForm : public TWebViewForm {
public:
    explicit TPickBrowserForm(const std::wstring& userDataFolder);

    // Shows the window with url; the first time centred on the cursor's monitor.
    void Open(const std::u16string& url);

private:
    void BrowserCreated(HRESULT result);
    void TitleChanged();
    void NewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args);

    bool FPlaced = false;
    std::u16string FUrl;  // the page asked for last
};

// The requested address of a new-window request, marked handled so that WebView2 opens no
// window of its own; empty when it can't be read or no user started the request.
std::u16string TakeNewWindowRequest(ICoreWebView2NewWindowRequestedEventArgs* args);
