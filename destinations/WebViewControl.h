#pragma once
// A WebView2 browser that fills a window's client area, created on the first navigation: the
// environment with the user data folder, then the controller in the window, then the web view.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wrl/client.h>

#include "WebView2Declarations.h"

class TWebViewControl {
public:
    TWebViewControl(HWND parent, std::wstring userDataFolder);
    ~TWebViewControl();
    TWebViewControl(const TWebViewControl&) = delete;
    TWebViewControl& operator=(const TWebViewControl&) = delete;

    // Loads url; the first call starts the creation and the page loads once it has completed. A
    // navigation while the creation runs replaces the address that waits. A browser whose process
    // failed, or that refuses the navigation, is closed and created again for it.
    void Navigate(const std::wstring& url);
    const std::wstring& UserDataFolder() const { return FUserDataFolder; }
    // Environment, controller, web view and settings all exist, and the browser's process lives.
    bool IsCreated() const;
    bool PostWebMessageAsJson(const std::wstring& json);
    // Follows the parent's client area.
    void Resize();
    // The parent moved: the browser places its own pop-ups (lists, dialogs) from where it was.
    void ParentMoved();
    // The parent got the keyboard focus: hand it on to the page, so typing reaches it without a
    // click. A browser still being created takes it when it is ready, if the parent has it then.
    void ParentFocused();
    // Ends the browser; done before its parent window goes.
    void Close();

    ICoreWebView2Settings* Settings() const { return FSettings.Get(); }
    ICoreWebView2* WebView() const { return FWebView.Get(); }

    // Creation completed, with the browser's result; a failure leaves the control uncreated, and
    // the next navigation tries again.
    std::function<void(HRESULT)> OnCreated;
    std::function<void(ICoreWebView2WebMessageReceivedEventArgs*)> OnWebMessageReceived;
    std::function<void(ICoreWebView2NewWindowRequestedEventArgs*)> OnNewWindowRequested;
    std::function<void()> OnDocumentTitleChanged;
    // A navigation starts (again for each redirect), with the browser's id of it and its address.
    std::function<void(std::uint64_t, const std::u16string&)> OnNavigationStarting;
    // The document of navigation id replaces the one before.
    std::function<void(std::uint64_t)> OnContentLoading;
    // The browser's process failed; its page is gone, and the next navigation creates it again.
    std::function<void()> OnProcessFailed;

private:
    void AddEvents();
    void ProcessFailed(ICoreWebView2ProcessFailedEventArgs* args);
    // Closes and forgets the browser; the next navigation creates it again.
    void EndBrowser();
    void EnvironmentCreated(HRESULT result, ICoreWebView2Environment* environment);
    void ControllerCreated(HRESULT result, ICoreWebView2Controller* controller);
    void Completed(HRESULT result);

    HWND FParent;
    std::wstring FUserDataFolder;
    std::wstring FPendingUrl;
    bool FCreating = false;
    bool FProcessFailed = false;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> FEnvironment;
    Microsoft::WRL::ComPtr<ICoreWebView2Controller> FController;
    Microsoft::WRL::ComPtr<ICoreWebView2> FWebView;
    Microsoft::WRL::ComPtr<ICoreWebView2Settings> FSettings;
    // Handlers that the browser calls after this control is gone find it expired.
    std::shared_ptr<TWebViewControl*> FSelf;
};
