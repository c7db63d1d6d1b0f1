/*
 * Declares, as COM structs with pure virtual methods, the WebView2 interfaces the program talks
 * to, with their IIDs and the signatures of two loader exports. The path runs one way: the
 * environment export hands an ICoreWebView2Environment to an environment completed handler,
 * CreateCoreWebView2Controller hands an ICoreWebView2Controller to a controller completed handler,
 * and get_CoreWebView2 on that controller yields the ICoreWebView2 whose add_ methods register the
 * event handlers declared here. Each event handler receives the ICoreWebView2 as sender and an
 * args interface, from which the caller reads an address, a navigation id, message text or a
 * failure kind.
 */
#pragma once
// The few WebView2 interfaces, handlers and loader exports the editor and browser windows use,
// declared from the documented ABI (the SDK's headers are a reference, not a build input). Every
// vtable slot up to the last one we call is declared in documented order; slots we never call
// take no arguments, which changes nothing in the layout, and answer E_NOTIMPL so that the test
// runtime need not spell them out. A test compares IIDs and order with the SDK's WebView2.idl.
#include <windows.h>
#include <eventtoken.h>
#include <unknwn.h>

// Each use adds one virtual, non-pure method answering E_NOTIMPL, so it takes exactly one pointer
// in the vtable. Deleting or reordering a use shifts every later slot by one pointer, and calls
// would land on the wrong method. The declarations test recognises placeholder slots by this
// macro's name, so a rename must be made there too.
#define TAGGLEAN_WV2_UNUSED(name) \
    virtual HRESULT STDMETHODCALLTYPE name() { return E_NOTIMPL; }

// Forward declarations let the handler Invoke signatures below name the args interfaces before
// those are defined; only pointers to them are used until then.
struct ICoreWebView2;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2Controller;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2Environment;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2WebMessageReceivedEventArgs;

// Why the focus moves into the web view; a 32-bit value in the ABI. We only ever move it by code.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : INT32 {
    // Only PROGRAMMATIC is ever passed, by the control's ParentFocused; the other values are
    // declared to keep the enumeration complete against the ABI.
    COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
    COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
    COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

// Which process of the browser failed; a 32-bit value in the ABI. The first three leave the page
// of the web view gone or stuck.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : INT32 {
    COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
    COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
};

// Only the two setters are called. The getters and earlier properties are placeholders that hold
// the setters in place: put_IsStatusBarEnabled is the eighth method after IUnknown's three, so it
// sits in vtable slot 10 counting from zero.
struct ICoreWebView2Settings : public IUnknown {
    TAGGLEAN_WV2_UNUSED(get_IsScriptEnabled)
    TAGGLEAN_WV2_UNUSED(put_IsScriptEnabled)
    TAGGLEAN_WV2_UNUSED(get_IsWebMessageEnabled)
    TAGGLEAN_WV2_UNUSED(put_IsWebMessageEnabled)
    TAGGLEAN_WV2_UNUSED(get_AreDefaultScriptDialogsEnabled)
    TAGGLEAN_WV2_UNUSED(put_AreDefaultScriptDialogsEnabled)
    TAGGLEAN_WV2_UNUSED(get_IsStatusBarEnabled)
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
    // Placeholder that keeps put_AreDevToolsEnabled directly after it, as the last slot this
    // interface declares.
    TAGGLEAN_WV2_UNUSED(get_AreDevToolsEnabled)
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
};
// Attaches the IID to the type, so __uuidof(ICoreWebView2Settings) works for ComPtr and
// QueryInterface. The declarations test reassembles these eleven numbers into the usual text form
// of a GUID and compares it with the IDL.
__CRT_UUID_DECL(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00)

struct ICoreWebView2WebMessageReceivedEventHandler : public IUnknown {
    // The browser calls Invoke; TWebView2Handler implements it by forwarding both pointers to a
    // stored function.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
// TWebView2Handler::QueryInterface answers this IID, besides IUnknown's, with itself.
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07, 0x89, 0x8e,
                0xa0, 0x1e, 0xcb, 0xd2)

struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf, 0x2d, 0x3f,
                0xa7, 0xab, 0x56, 0x51)

struct ICoreWebView2DocumentTitleChangedEventHandler : public IUnknown {
    // The args are typed as plain IUnknown because no value is read from them; the control's
    // handler ignores them.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DocumentTitleChangedEventHandler, 0xf5f2b923, 0x953e, 0x4042, 0x9f, 0x95, 0xf3, 0xa1,
                0x18, 0xe1, 0xaf, 0xd4)

struct ICoreWebView2NavigationStartingEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc, 0xf8, 0x88,
                0x1f, 0xbd, 0x76, 0xe3)

struct ICoreWebView2ContentLoadingEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventHandler, 0x364471e7, 0xf2be, 0x4910, 0xbd, 0xba, 0xd7, 0x20, 0x77,
                0xd5, 0x1c, 0x4b)

struct ICoreWebView2ProcessFailedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventHandler, 0x79e0aea4, 0x990b, 0x42d9, 0xaa, 0x1d, 0x0f, 0xcc, 0x2e,
                0x5b, 0xc7, 0xf1)

struct ICoreWebView2 : public IUnknown {
    // First slot after IUnknown. By COM convention the out pointer arrives with a reference the
    // caller owns, which is why the control stores it straight into a ComPtr.
    virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
    // Placeholder that keeps Navigate in the third slot after IUnknown.
    TAGGLEAN_WV2_UNUSED(get_Source)
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    // Placeholder before the first event pair, so add_NavigationStarting follows it directly.
    TAGGLEAN_WV2_UNUSED(NavigateToString)
    virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    // Each unused remove_ counterpart still takes its own slot, since the ABI alternates add_ and
    // remove_ for every event.
    TAGGLEAN_WV2_UNUSED(remove_NavigationStarting)
    virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                         EventRegistrationToken* token) = 0;
    // From here to add_ProcessFailed, six event pairs are unused; all twelve slots must stay so
    // that add_ProcessFailed lands where the browser expects it.
    TAGGLEAN_WV2_UNUSED(remove_ContentLoading)
    TAGGLEAN_WV2_UNUSED(add_SourceChanged)
    TAGGLEAN_WV2_UNUSED(remove_SourceChanged)
    TAGGLEAN_WV2_UNUSED(add_HistoryChanged)
    TAGGLEAN_WV2_UNUSED(remove_HistoryChanged)
    TAGGLEAN_WV2_UNUSED(add_NavigationCompleted)
    TAGGLEAN_WV2_UNUSED(remove_NavigationCompleted)
    TAGGLEAN_WV2_UNUSED(add_FrameNavigationStarting)
    TAGGLEAN_WV2_UNUSED(remove_FrameNavigationStarting)
    TAGGLEAN_WV2_UNUSED(add_FrameNavigationCompleted)
    TAGGLEAN_WV2_UNUSED(remove_FrameNavigationCompleted)
    TAGGLEAN_WV2_UNUSED(add_ScriptDialogOpening)
    TAGGLEAN_WV2_UNUSED(remove_ScriptDialogOpening)
    TAGGLEAN_WV2_UNUSED(add_PermissionRequested)
    TAGGLEAN_WV2_UNUSED(remove_PermissionRequested)
    virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                        EventRegistrationToken* token) = 0;
    // The placeholders that follow hold PostWebMessageAsJson behind six unused methods.
    TAGGLEAN_WV2_UNUSED(remove_ProcessFailed)
    TAGGLEAN_WV2_UNUSED(AddScriptToExecuteOnDocumentCreated)
    TAGGLEAN_WV2_UNUSED(RemoveScriptToExecuteOnDocumentCreated)
    TAGGLEAN_WV2_UNUSED(ExecuteScript)
    TAGGLEAN_WV2_UNUSED(CapturePreview)
    TAGGLEAN_WV2_UNUSED(Reload)
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
    // Placeholder between the two message methods; PostWebMessageAsString is never called.
    TAGGLEAN_WV2_UNUSED(PostWebMessageAsString)
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    // Nine placeholders separate the message pair from add_NewWindowRequested.
    TAGGLEAN_WV2_UNUSED(remove_WebMessageReceived)
    TAGGLEAN_WV2_UNUSED(CallDevToolsProtocolMethod)
    TAGGLEAN_WV2_UNUSED(get_BrowserProcessId)
    TAGGLEAN_WV2_UNUSED(get_CanGoBack)
    TAGGLEAN_WV2_UNUSED(get_CanGoForward)
    TAGGLEAN_WV2_UNUSED(GoBack)
    TAGGLEAN_WV2_UNUSED(GoForward)
    TAGGLEAN_WV2_UNUSED(GetDevToolsProtocolEventReceiver)
    TAGGLEAN_WV2_UNUSED(Stop)
    virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    // Placeholder before the title pair; add_DocumentTitleChanged and get_DocumentTitle follow it
    // in that order.
    TAGGLEAN_WV2_UNUSED(remove_NewWindowRequested)
    virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                                               EventRegistrationToken* token) = 0;
    // Placeholder that puts get_DocumentTitle in the last declared slot.
    TAGGLEAN_WV2_UNUSED(remove_DocumentTitleChanged)
    virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
};
// IID of the core interface that get_CoreWebView2 returns.
__CRT_UUID_DECL(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e)

struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
    // Both slots are used, so this interface has no placeholders. By COM convention each returned
    // string is allocated with the COM task allocator and freed by the caller.
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs, 0x0f99a40c, 0xe962, 0x4207, 0x9e, 0x92, 0xe3, 0xd5, 0x42,
                0xef, 0xf8, 0x49)

struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
    // The URI comes first. Two placeholders, for the NewWindow property, come before put_Handled,
    // and one comes before get_IsUserInitiated.
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    TAGGLEAN_WV2_UNUSED(put_NewWindow)
    TAGGLEAN_WV2_UNUSED(get_NewWindow)
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    TAGGLEAN_WV2_UNUSED(get_Handled)
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418, 0x91, 0x32, 0xf9, 0xc2, 0x1d,
                0x1e, 0xaf, 0xb9)

struct ICoreWebView2NavigationStartingEventArgs : public IUnknown {
    // Only the address and the navigation id are read; five placeholders hold get_NavigationId as
    // the sixth method after IUnknown.
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    TAGGLEAN_WV2_UNUSED(get_IsUserInitiated)
    TAGGLEAN_WV2_UNUSED(get_IsRedirected)
    TAGGLEAN_WV2_UNUSED(get_RequestHeaders)
    TAGGLEAN_WV2_UNUSED(get_Cancel)
    TAGGLEAN_WV2_UNUSED(put_Cancel)
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs, 0x5b495469, 0xe119, 0x438a, 0x9b, 0x18, 0x76, 0x04, 0xf2,
                0x5f, 0x2e, 0x49)

struct ICoreWebView2ContentLoadingEventArgs : public IUnknown {
    // Placeholder that makes get_NavigationId the second method after IUnknown.
    TAGGLEAN_WV2_UNUSED(get_IsErrorPage)
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventArgs, 0x0c8a1275, 0x9b6b, 0x4901, 0x87, 0xad, 0x70, 0xdf, 0x25, 0xba,
                0xfa, 0x6e)

struct ICoreWebView2ProcessFailedEventArgs : public IUnknown {
    // The only method; the control reads the kind to decide whether the whole page is lost.
    virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs, 0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6,
                0xb8, 0xca)

struct ICoreWebView2Controller : public IUnknown {
    // Every getter paired with a used setter is a placeholder; only setters and actions are
    // called.
    TAGGLEAN_WV2_UNUSED(get_IsVisible)
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
    TAGGLEAN_WV2_UNUSED(get_Bounds)
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    TAGGLEAN_WV2_UNUSED(get_ZoomFactor)
    TAGGLEAN_WV2_UNUSED(put_ZoomFactor)
    TAGGLEAN_WV2_UNUSED(add_ZoomFactorChanged)
    TAGGLEAN_WV2_UNUSED(remove_ZoomFactorChanged)
    TAGGLEAN_WV2_UNUSED(SetBoundsAndZoomFactor)
    virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
    // Fourteen slots lie between MoveFocus and NotifyParentWindowPositionChanged: the focus and
    // accelerator events and the ParentWindow property, none of them called.
    TAGGLEAN_WV2_UNUSED(add_MoveFocusRequested)
    TAGGLEAN_WV2_UNUSED(remove_MoveFocusRequested)
    TAGGLEAN_WV2_UNUSED(add_GotFocus)
    TAGGLEAN_WV2_UNUSED(remove_GotFocus)
    TAGGLEAN_WV2_UNUSED(add_LostFocus)
    TAGGLEAN_WV2_UNUSED(remove_LostFocus)
    TAGGLEAN_WV2_UNUSED(add_AcceleratorKeyPressed)
    TAGGLEAN_WV2_UNUSED(remove_AcceleratorKeyPressed)
    TAGGLEAN_WV2_UNUSED(get_ParentWindow)
    TAGGLEAN_WV2_UNUSED(put_ParentWindow)
    virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
    // Close shuts the browser hosted in the parent window; the control calls it before dropping
    // its references.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // Last slot declared for the controller; it yields the ICoreWebView2 that carries navigation
    // and events.
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webView) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f)

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown {
    // The result comes first. The control treats a success with a null controller as a failure.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller* controller) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3, 0xc9b7, 0x4260, 0x81, 0x27,
                0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)

struct ICoreWebView2Environment : public IUnknown {
    // The environment's only called method, in its first slot after IUnknown; the parent window
    // becomes the host of the new browser.
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
};
// IID of the environment passed to the environment completed handler.
__CRT_UUID_DECL(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc)

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
    // Same shape as the controller completed handler: a result, then the created object, which may
    // be null.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* environment) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389, 0xc9d8, 0x4bd2, 0xb6, 0xb5,
                0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)

// The loader's two exports that we call, found with GetProcAddress. The options argument is
// always null here, so its interface stays opaque.
using TCreateCoreWebView2EnvironmentWithOptions = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, IUnknown* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
using TGetAvailableCoreWebView2BrowserVersionString = HRESULT(STDAPICALLTYPE*)(PCWSTR browserExecutableFolder,
                                                                              LPWSTR* versionInfo);
