/*
 * Hosts one WebView2 browser inside a parent window and turns its asynchronous start-up and its
 * events into the control's On callbacks. Navigate is the entry point: when no usable browser
 * exists, it stores the address and asks the loader for an environment. EnvironmentCreated then
 * asks for a controller, and ControllerCreated fetches the web view and settings, registers events
 * and sizes it. Completed reports the outcome through OnCreated and navigates to the stored
 * address. Every handler given to the browser reaches the control through FSelf, a shared pointer
 * to the control's address, which Close nulls so that later callbacks are ignored; FCreating keeps
 * a second creation from starting while one is in flight.
 */
#include "WebViewControl.h"

#include "BrowserString.h"
#include "WebView2Handler.h"
#include "WebView2Loader.h"

using Microsoft::WRL::ComPtr;

namespace {

// Calls method on the control while it lives; a late call from the browser does nothing.
template <class Method>
auto WhileAlive(const std::shared_ptr<TWebViewControl*>& self, Method method) {
    // Only a weak_ptr is captured, so a handler the browser still holds does not keep FSelf alive.
    // S_OK is returned even when the control is gone, so the browser always sees success.
    return [weak = std::weak_ptr<TWebViewControl*>(self), method](auto... args) -> HRESULT {
        auto alive = weak.lock();
        // Both checks are needed: lock fails once every shared copy is gone, while *alive is null
        // when Close ran while another handler still held a strong copy.
        if (alive && *alive)
            method(**alive, args...);
        return S_OK;
    };
}

}  // namespace

TWebViewControl::TWebViewControl(HWND parent, std::wstring userDataFolder)
    : FParent(parent), FUserDataFolder(std::move(userDataFolder)), FSelf(std::make_shared<TWebViewControl*>(this)) {}

TWebViewControl::~TWebViewControl() {
    // Routing through Close nulls FSelf's target first, so any handler still held by the browser
    // finds the control gone instead of touching freed memory.
    Close();
}

void TWebViewControl::Close() {
    // A handler that runs right now holds the shared pointer; it finds the control gone by the
    // pointer it shares, not by the pointer's expiry.
    if (FSelf)
        *FSelf = nullptr;
    FSelf.reset();
    // Clearing the callbacks drops whatever they capture. Because FSelf is now empty, Navigate
    // after Close stores the address but never starts a creation.
    OnCreated = nullptr;
    OnWebMessageReceived = nullptr;
    OnNewWindowRequested = nullptr;
    OnDocumentTitleChanged = nullptr;
    OnNavigationStarting = nullptr;
    OnContentLoading = nullptr;
    OnProcessFailed = nullptr;
    // EndBrowser comes last, after every path back into the control has been cut.
    EndBrowser();
}

void TWebViewControl::EndBrowser() {
    // The controller is closed before the references are dropped, so the browser leaves the parent
    // window rather than waiting for the last release.
    if (FController)
        FController->Close();
    FSettings.Reset();
    FWebView.Reset();
    FController.Reset();
    FEnvironment.Reset();
    // Clearing the flag lets the next browser start healthy; FEnvironment is reset as well, so a
    // new creation begins again at the loader.
    FProcessFailed = false;
}

bool TWebViewControl::IsCreated() const {
    // All four objects are required, so a browser that works but gave no settings object still
    // reports false.
    return FEnvironment && FController && FWebView && FSettings && !FProcessFailed;
}

void TWebViewControl::Navigate(const std::wstring& url) {
    // Fast path: a live, healthy browser takes the address directly and no creation starts.
    if (FWebView && !FProcessFailed && SUCCEEDED(FWebView->Navigate(url.c_str())))
        return;
    // A browser that can't navigate any more is dropped, and a new one takes the address.
    if (FWebView)
        EndBrowser();
    // Stored even while a creation is in flight, so only the last address wins: Navigate(a) then
    // Navigate(b) before completion ends up showing b.
    FPendingUrl = url;
    // Returns when a creation is already running, or when Close has emptied FSelf.
    if (FCreating || !FSelf)
        return;
    FCreating = true;
    auto handler = MakeWebView2Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                       ICoreWebView2Environment*>(
        WhileAlive(FSelf, [](TWebViewControl& control, HRESULT result, ICoreWebView2Environment* environment) {
            control.EnvironmentCreated(result, environment);
        }));
    // A synchronous loader failure is reported here through Completed; the loader then never calls
    // the handler, so the failure is reported only once.
    HRESULT result = CreateWebView2Environment(FUserDataFolder, handler.Get());
    if (FAILED(result))
        Completed(result);
}

void TWebViewControl::EnvironmentCreated(HRESULT result, ICoreWebView2Environment* environment) {
    // A success that delivers no environment is reported as E_POINTER, so OnCreated always sees a
    // failing code.
    if (FAILED(result) || !environment)
        return Completed(FAILED(result) ? result : E_POINTER);
    FEnvironment = environment;
    auto handler = MakeWebView2Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                                       ICoreWebView2Controller*>(
        WhileAlive(FSelf, [](TWebViewControl& control, HRESULT result, ICoreWebView2Controller* controller) {
            control.ControllerCreated(result, controller);
        }));
    // On a failure here, Completed resets the FEnvironment just stored.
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
        // The controller is closed because it will not be stored, so no half-made browser stays in
        // the parent window.
        controller->Close();
        return Completed(FAILED(result) ? result : E_POINTER);
    }
    FController = controller;
    FWebView = webView;
    // Without a settings object the defaults stay; the control then never counts as fully created.
    if (FAILED(FWebView->get_Settings(&FSettings)))
        FSettings.Reset();

    // Events are registered before Completed makes the first navigation, so NavigationStarting and
    // ContentLoading are seen for the stored address too.
    AddEvents();
    Resize();
    FController->put_IsVisible(TRUE);
    // Focus is forwarded only when the parent already holds it; otherwise ParentFocused does so
    // later.
    if (GetFocus() == FParent)
        ParentFocused();
    Completed(S_OK);
}

void TWebViewControl::AddEvents() {
    // One token receives every registration and none is kept, since no handler is ever removed
    // individually.
    EventRegistrationToken token{};
    // The temporary ComPtr is released once add_ returns; whatever the browser keeps is its own
    // reference.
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
    FWebView->add_NavigationStarting(
        MakeWebView2Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                            ICoreWebView2NavigationStartingEventArgs*>(
            WhileAlive(FSelf, [](TWebViewControl& control, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                UINT64 id = 0;
                // A navigation whose id can't be read is not reported at all.
                if (!args || FAILED(args->get_NavigationId(&id)))
                    return;
                // An address that can't be read counts as one away from the service.
                std::u16string address;
                ReadBrowserString(args, &ICoreWebView2NavigationStartingEventArgs::get_Uri, address);
                if (control.OnNavigationStarting)
                    control.OnNavigationStarting(id, address);
            }))
            .Get(),
        &token);
    FWebView->add_ContentLoading(
        MakeWebView2Handler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>(
            WhileAlive(FSelf, [](TWebViewControl& control, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
                UINT64 id = 0;
                if (args && SUCCEEDED(args->get_NavigationId(&id)) && control.OnContentLoading)
                    control.OnContentLoading(id);
            }))
            .Get(),
        &token);
    FWebView->add_ProcessFailed(
        MakeWebView2Handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>(
            WhileAlive(FSelf, [](TWebViewControl& control, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                control.ProcessFailed(args);
            }))
            .Get(),
        &token);
}

void TWebViewControl::ProcessFailed(ICoreWebView2ProcessFailedEventArgs* args) {
    // The default matters only for type completeness: when the kind can't be read, the event is
    // ignored.
    COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
    if (!args || FAILED(args->get_ProcessFailedKind(&kind)))
        return;
    // A frame's process leaves the page itself working.
    if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED &&
        kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
        kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE)
        return;
    // Closed at the next navigation, not inside the browser's own event.
    FProcessFailed = true;
    // The owner is told at once, while the browser itself is dropped by the next Navigate.
    if (OnProcessFailed)
        OnProcessFailed();
}

void TWebViewControl::Completed(HRESULT result) {
    // FCreating is cleared before OnCreated, so the callback may call Navigate and start a fresh
    // creation.
    FCreating = false;
    std::wstring url;
    if (FAILED(result)) {
        // On failure the pending address is dropped and the environment is released, so the next
        // Navigate starts over from the loader.
        FEnvironment.Reset();
        FPendingUrl.clear();
    } else {
        // The swap empties FPendingUrl, so an address is navigated at most once.
        url.swap(FPendingUrl);
    }
    // The handler may destroy this control (a failure that ends the form); it must not be touched
    // after it unless it still lives.
    std::weak_ptr<TWebViewControl*> weak = FSelf;
    if (OnCreated)
        OnCreated(result);
    auto alive = weak.lock();
    // Navigation goes on only if the control survived the callback, an address was waiting and a
    // web view exists.
    if (!alive || !*alive || url.empty() || !FWebView)
        return;
    if (SUCCEEDED(FWebView->Navigate(url.c_str())))
        return;
    // A new browser that refuses its first address counts as one that could not start.
    EndBrowser();
    // OnCreated may therefore run twice for one creation, first with S_OK and then with E_FAIL.
    if (OnCreated)
        OnCreated(E_FAIL);
}

bool TWebViewControl::PostWebMessageAsJson(const std::wstring& json) {
    // False when no browser exists yet, or when the post fails.
    return FWebView && SUCCEEDED(FWebView->PostWebMessageAsJson(json.c_str()));
}

void TWebViewControl::ParentMoved() {
    // Lets the browser reposition popups and similar windows after the parent moved; without a
    // browser it does nothing.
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
    // The browser always fills the parent's whole client area; the owner calls Resize again
    // whenever that area changes.
    GetClientRect(FParent, &client);
    FController->put_Bounds(client);
}
