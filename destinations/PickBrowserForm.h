#pragma once
// The browser window: a plain web browser for the service's pages that the editor page opens in
// a new window. Addresses outside the service go to the user's default browser.
#include <string>
#include <string_view>

#include "WebViewForm.h"

class TPickBrowserForm : public TWebViewForm {
public:
    explicit TPickBrowserForm(const std::wstring& userDataFolder);

    // Shows the window with url; the first time centred on the cursor's monitor.
    void Open(const std::u16string& url);
    // Opens http and https addresses in the default web browser; ignores every other address.
    static void OpenExternal(std::u16string_view url);

    bool Placed() const { return FPlaced; }

private:
    void BrowserCreated(HRESULT result);
    void TitleChanged();
    void NewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args);

    bool FPlaced = false;
    std::u16string FUrl;  // the page asked for last
};

// The requested address of a new-window request, marked handled so that WebView2 opens no
// window of its own; empty when it can't be read.
std::u16string TakeNewWindowRequest(ICoreWebView2NewWindowRequestedEventArgs* args);
