#include "WebViewControl.h"

#include "WebView2Handler.h"
#include "WebView2Loader.h"

using Microsoft::WRL::ComPtr;

namespace {

// Calls method on the control while it lives; a late call from the browser does nothing.
template <class Method>
auto WhileAlive(const std::shared_ptr<TWebViewControl*>& self, Method method) {
    return [weak = std::weak_ptr<TWebViewControl*>(self), method](auto... args) -> HRESULT {
        auto alive = weak.lock();
        if (alive && *alive)
            method(**alive, args...);
        return S_OK;
    };
}

}  // namespace

TWebViewControl::TWebViewControl(HWND parent, std::wstring userDataFolder)
    : FParent(parent), FUserDataFolder(std::move(userDataFolder)), FSelf(std::make_shared<TWebViewControl*>(this)) {}

TWebViewControl::~TWebViewControl() {
    Close();
}

void TWebViewControl::Close() {
    // A handler that runs right now holds the shared pointer; it finds the control gone by the
    // pointer it shares, not by the pointer's expiry.
    if (FSelf)
        *FSelf = nullptr;
    FSelf.reset();
    OnCreated = nullptr;
    if (FController)
        FController->Close();
    FSettings.Reset();
    FWebView.Reset();
    FController.Reset();
    FEnvironment.Reset();
}

bool TWebViewControl::IsCreated() const {
    return FEnvironment && FController && FWebView && FSettings;
}

void TWebViewControl::Navigate(const std::wstring& url) {
    if (FWebView) {
        FWebView->Navigate(url.c_str());
        return;
    }
    FPendingUrl = url;
    if (FCreating)
        return;
    FCreating = true;
    auto handler = MakeWebView2Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                       ICoreWebView2Environment*>(
        WhileAlive(FSelf, [](TWebViewControl& control, HRESULT result, ICoreWebView2Environment* environment) {
            control.EnvironmentCreated(result, environment);
        }));
    HRESULT result = CreateWebView2Environment(FUserDataFolder, handler.Get());
    if (FAILED(result))
        Completed(result);
}

void TWebViewControl::EnvironmentCreated(HRESULT result, ICoreWebView2Environment* environment) {
    if (FAILED(result) || !environment)
        return Completed(FAILED(result) ? result : E_POINTER);
    FEnvironment = environment;
    auto handler = MakeWebView2Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                                       ICoreWebView2Controller*>(
        WhileAlive(FSelf, [](TWebViewControl& control, HRESULT result, ICoreWebView2Controller* controller) {
            control.ControllerCreated(result, controller);
        }));
    result = FEnvironment->CreateCoreWebView2Controller(FParent, handler.Get());
    if (FAILED(result))
        Completed(result);
}

void TWebViewControl::ControllerCreated(HRESULT result, ICoreWebView2Controller* controller) {
    if (FAILED(result) || !controller)
        return Completed(FAILED(result) ? result : E_POINTER);
    ComPtr<ICoreWebView2> webView;
    result = controller->get_CoreWebView2(&webView);
    if (FAILED(result) || !webView) {
        controller->Close();
        return Completed(FAILED(result) ? result : E_POINTER);
    }
    FController = controller;
    FWebView = webView;
    // Without a settings object the defaults stay; the control then never counts as fully created.
    if (FAILED(FWebView->get_Settings(&FSettings)))
        FSettings.Reset();

    EventRegistrationToken token{};
    FWebView->add_WebMessageReceived(
        MakeWebView2Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                            ICoreWebView2WebMessageReceivedEventArgs*>(
            WhileAlive(FSelf, [](TWebViewControl& control, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                if (control.OnWebMessageReceived && args)
                    control.OnWebMessageReceived(args);
            }))
            .Get(),
        &token);
    FWebView->add_NewWindowRequested(
        MakeWebView2Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                            ICoreWebView2NewWindowRequestedEventArgs*>(
            WhileAlive(FSelf, [](TWebViewControl& control, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                if (control.OnNewWindowRequested && args)
                    control.OnNewWindowRequested(args);
            }))
            .Get(),
        &token);
    FWebView->add_DocumentTitleChanged(
        MakeWebView2Handler<ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2*, IUnknown*>(
            WhileAlive(FSelf, [](TWebViewControl& control, ICoreWebView2*, IUnknown*) {
                if (control.OnDocumentTitleChanged)
                    control.OnDocumentTitleChanged();
            }))
            .Get(),
        &token);
    Resize();
    FController->put_IsVisible(TRUE);
    if (GetFocus() == FParent)
        ParentFocused();
    Completed(S_OK);
}

void TWebViewControl::Completed(HRESULT result) {
    FCreating = false;
    std::wstring url;
    if (FAILED(result)) {
        FEnvironment.Reset();
        FPendingUrl.clear();
    } else {
        url.swap(FPendingUrl);
    }
    // The handler may destroy this control (a failure that ends the form); it must not be touched
    // after it unless it still lives.
    std::weak_ptr<TWebViewControl*> weak = FSelf;
    if (OnCreated)
        OnCreated(result);
    auto alive = weak.lock();
    if (!alive || !*alive || url.empty() || !FWebView)
        return;
    FWebView->Navigate(url.c_str());
}

bool TWebViewControl::PostWebMessageAsJson(const std::wstring& json) {
    return FWebView && SUCCEEDED(FWebView->PostWebMessageAsJson(json.c_str()));
}

void TWebViewControl::ParentMoved() {
    if (FController)
        FController->NotifyParentWindowPositionChanged();
}

void TWebViewControl::ParentFocused() {
    if (FController)
        FController->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void TWebViewControl::Resize() {
    if (!FController)
        return;
    RECT client{};
    GetClientRect(FParent, &client);
    FController->put_Bounds(client);
}
