// A test-only WebView2 runtime, built as WebView2Loader.dll and put beside a copy of the picker
// in place of Microsoft's loader. It is no browser: each web view is a plain child window that
// shows the address it was sent to. It writes every navigation, every posted message and every
// focus move to WebView2TestRuntime.log beside it, and takes the page's side on WM_COPYDATA
// commands (TestRuntimeControl.h): web messages, new-window requests, title changes, the page's
// own navigations and failures of the browser's process. A navigation of the program is raised
// (NavigationStarting, ContentLoading) from the message loop and logged once it has been, so a
// test that waits for its log line talks to the new document. Never shipped.
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wrl/client.h>

#include "TestRuntimeControl.h"
#include "WebView2Declarations.h"

using Microsoft::WRL::ComPtr;

namespace {

// Passes the address of this very function, so the handle found is the module holding this code
// rather than the program that loaded it. The unchanged-refcount flag means the handle needs no
// FreeLibrary.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// Builds a path to a file in the folder of this module. The log and the failure marker are both
// found this way.
std::wstring BesideThisModule(const wchar_t* name) {
    wchar_t path[MAX_PATH * 2] = {};
    GetModuleFileNameW(ThisModule(), path, MAX_PATH * 2);
    std::wstring folder(path);
    // Keeps everything up to and including the last backslash. If the path had no backslash,
    // find_last_of gives npos, and npos + 1 wraps to 0, so only the bare name is returned.
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

// Converts in two passes. The first call only measures the UTF-8 size, and the second writes into
// a string of exactly that size. Empty input returns early because a zero-length conversion
// reports failure as size 0.
std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// Opens, appends and closes the log for every line, so each line is on disk before Log returns.
// The share flags let a test read or delete the log while it is in use. A failed open drops the
// line silently.
void Log(const std::wstring& line) {
    HANDLE file = CreateFileW(BesideThisModule(TestRuntimeLogName).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string bytes = Utf8(line) + "\n";
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Returns a CoTaskMemAlloc copy that the receiving COM caller frees with CoTaskMemFree. For
// example, "abc" needs 4 wide characters, 8 bytes, with the terminator. If the allocation fails,
// the result is null.
LPWSTR CoTaskString(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy)
        lstrcpynW(copy, text.c_str(), int(text.size() + 1));
    return copy;
}

// A minimal COM base giving one interface reference counting and QueryInterface. Objects are born
// with one reference, which their creator owns. That is why the code hands new objects to
// ComPtr::Attach rather than assigning them, which would add a second reference.
template <class Interface>
class TObject : public Interface {
public:
    virtual ~TObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        // Only IUnknown and the one template interface are answered. Any other IID gets a null
        // pointer and E_NOINTERFACE.
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(Interface))) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Uses the value returned by the atomic decrement, so exactly one Release sees zero and
        // deletes the object.
        ULONG left = --FReferences;
        if (!left)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> FReferences{1};
};

// Completions arrive later from the message loop, as the real runtime's do.
constexpr UINT WM_RUN_LATER = WM_APP + 1;

// Runs and then frees each heap-allocated std::function posted by RunLater. A message lost before
// it is handled would leave its function undeleted.
LRESULT CALLBACK LaterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RUN_LATER) {
        auto* work = reinterpret_cast<std::function<void()>*>(lParam);
        (*work)();
        delete work;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The hidden message-only window is created on the first call, on the calling thread. So every
// queued piece of work runs inside that thread's message loop, after the current call has
// returned.
void RunLater(std::function<void()> work) {
    static HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = LaterProc;
        windowClass.hInstance = ThisModule();
        windowClass.lpszClassName = L"TaggleanTestWebViewLater";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(),
                               nullptr);
    }();
    // The function is moved to the heap and handed over in lParam. LaterProc owns and deletes it.
    PostMessageW(window, WM_RUN_LATER, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(work))));
}

// Settings are not stored. Each one is only written to the log under the web view's number, for
// example "#2 devtools 0".
class TSettings : public TObject<ICoreWebView2Settings> {
public:
    explicit TSettings(int number) : FNumber(number) {}
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) override {
        Log(L"#" + std::to_wstring(FNumber) + L" statusbar " + std::to_wstring(enabled));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) override {
        Log(L"#" + std::to_wstring(FNumber) + L" devtools " + std::to_wstring(enabled));
        return S_OK;
    }

private:
    int FNumber;
};

class TWebMessageArgs : public TObject<ICoreWebView2WebMessageReceivedEventArgs> {
public:
    TWebMessageArgs(std::wstring source, std::wstring json) : FSource(std::move(source)), FJson(std::move(json)) {}
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
        *source = nullptr;
        // A source of exactly "!" makes get_Source fail with a null result. This lets a test send
        // a message whose origin cannot be read.
        if (FSource == L"!")
            return E_FAIL;
        *source = CoTaskString(FSource);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
        *json = CoTaskString(FJson);
        return S_OK;
    }

private:
    std::wstring FSource, FJson;
};

class TNewWindowArgs : public TObject<ICoreWebView2NewWindowRequestedEventArgs> {
public:
    TNewWindowArgs(std::wstring uri, BOOL userInitiated) : FUri(std::move(uri)), FUserInitiated(userInitiated) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = CoTaskString(FUri);
        return S_OK;
    }
    // Records what the handler chose. Command reads Handled after every handler has run, so the
    // last put_Handled wins.
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
        Handled = handled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* userInitiated) override {
        *userInitiated = FUserInitiated;
        return S_OK;
    }
    BOOL Handled = FALSE;

private:
    std::wstring FUri;
    BOOL FUserInitiated;
};

class TNavigationStartingArgs : public TObject<ICoreWebView2NavigationStartingEventArgs> {
public:
    TNavigationStartingArgs(std::wstring uri, UINT64 id) : FUri(std::move(uri)), FId(id) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = CoTaskString(FUri);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
        *id = FId;
        return S_OK;
    }

private:
    std::wstring FUri;
    UINT64 FId;
};

class TContentLoadingArgs : public TObject<ICoreWebView2ContentLoadingEventArgs> {
public:
    explicit TContentLoadingArgs(UINT64 id) : FId(id) {}
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
        *id = FId;
        return S_OK;
    }

private:
    UINT64 FId;
};

class TProcessFailedArgs : public TObject<ICoreWebView2ProcessFailedEventArgs> {
public:
    explicit TProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : FKind(kind) {}
    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
        *kind = FKind;
        return S_OK;
    }

private:
    COREWEBVIEW2_PROCESS_FAILED_KIND FKind;
};

// A browser whose process has gone answers every call so.
constexpr HRESULT ProcessGone = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

class TWebView;
LRESULT CALLBACK WebViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One web view: a child window plus lists of event handlers. It takes navigations from the program
// through Navigate and page-side commands through Command. Once FDead is set, by a process
// failure, by twcDie or by End, Navigate and PostWebMessageAsJson return ProcessGone.
class TWebView : public TObject<ICoreWebView2> {
public:
    TWebView(int number, HWND parent) : FNumber(number) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WebViewProc;
        windowClass.hInstance = ThisModule();
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = TestWebViewClass;
        RegisterClassW(&windowClass);
        // The window starts hidden with zero size. The controller's put_IsVisible and put_Bounds
        // show and place it.
        Window = CreateWindowExW(0, TestWebViewClass, Caption().c_str(), WS_CHILD, 0, 0, 0, 0, parent, nullptr,
                                 ThisModule(), nullptr);
        // The object pointer is stored only after creation, so messages sent during
        // CreateWindowExW reach DefWindowProcW.
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TWebView() override {
        if (Window) {
            // Clears the pointer before destroying the window, so WebViewProc cannot reach this
            // object while it is being deleted.
            SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
            DestroyWindow(Window);
        }
    }

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
        *settings = new TSettings(FNumber);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
        if (FDead)
            return ProcessGone;
        std::wstring url = uri ? uri : L"";
        // The id comes from the counter shared with twcNavigate, so ids stay unique and rising
        // across both paths. For example, Navigate takes 1, a page navigation 2, and the next
        // Navigate 3.
        UINT64 id = ++FLastNavigation;
        // The queued work holds a reference, so the view outlives the call until the work has run
        // or been dropped.
        ComPtr<TWebView> self(this);
        RunLater([self, url, id] {
            // A Close or a failure that happens after queuing but before the loop runs the work
            // cancels the navigation.
            if (self->FDead || !self->Window)
                return;
            self->Load(url, id);
            Log(L"#" + std::to_wstring(self->FNumber) + L" navigate " + url);
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
        if (FDead)
            return ProcessGone;
        Log(L"#" + std::to_wstring(FNumber) + L" post " + (json ? json : L""));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                     EventRegistrationToken* token) override {
        FStartingHandlers.emplace_back(handler);
        // Tokens are the handler's 1-based position in its list.
        token->value = FStartingHandlers.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                 EventRegistrationToken* token) override {
        FLoadingHandlers.emplace_back(handler);
        token->value = FLoadingHandlers.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                EventRegistrationToken* token) override {
        FFailedHandlers.emplace_back(handler);
        token->value = FFailedHandlers.size();
        return S_OK;
    }

    // A navigation starts and its document replaces the shown one.
    void Load(const std::wstring& url, UINT64 id) {
        ComPtr<TNavigationStartingArgs> starting;
        starting.Attach(new TNavigationStartingArgs(url, id));
        // Iterates over a copy of the list, so a handler that adds another handler during Invoke
        // cannot invalidate the loop. The copied ComPtrs also keep each handler alive while it
        // runs.
        for (auto& handler : std::vector(FStartingHandlers))
            handler->Invoke(this, starting.Get());
        // The new address is set only after NavigationStarting has run. It is shown and repainted
        // before ContentLoading fires with the same id.
        FUrl = url;
        SetWindowTextW(Window, Caption().c_str());
        InvalidateRect(Window, nullptr, TRUE);
        ComPtr<TContentLoadingArgs> loading;
        loading.Attach(new TContentLoadingArgs(id));
        for (auto& handler : std::vector(FLoadingHandlers))
            handler->Invoke(this, loading.Get());
    }
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
        FMessageHandlers.emplace_back(handler);
        token->value = FMessageHandlers.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
        FNewWindowHandlers.emplace_back(handler);
        token->value = FNewWindowHandlers.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                                       EventRegistrationToken* token) override {
        FTitleHandlers.emplace_back(handler);
        token->value = FTitleHandlers.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override {
        *title = CoTaskString(FTitle);
        return S_OK;
    }

    // A command of the test, on the page's side.
    bool Command(ULONG_PTR command, const std::wstring& text) {
        // Holds a reference across the whole command, so a handler that drops the last outside
        // reference, for example by closing the controller, cannot delete this view mid-call.
        ComPtr<ICoreWebView2> self(this);
        if (command == twcWebMessage) {
            auto split = text.find(L'\n');
            if (split == std::wstring::npos)
                return false;
            ComPtr<TWebMessageArgs> args;
            args.Attach(new TWebMessageArgs(text.substr(0, split), text.substr(split + 1)));
            for (auto& handler : std::vector(FMessageHandlers))
                if (FAILED(handler->Invoke(this, args.Get())))
                    Log(L"#" + std::to_wstring(FNumber) + L" message handler failed");
            return true;
        }
        if (command == twcNewWindow || command == twcScriptWindow) {
            ComPtr<TNewWindowArgs> args;
            // twcNewWindow counts as user-initiated (TRUE), and twcScriptWindow as not (FALSE).
            args.Attach(new TNewWindowArgs(text, command == twcNewWindow));
            for (auto& handler : std::vector(FNewWindowHandlers))
                handler->Invoke(this, args.Get());
            Log(L"#" + std::to_wstring(FNumber) + L" newwindow handled " + std::to_wstring(args->Handled));
            return true;
        }
        if (command == twcNavigate) {
            // Unlike Navigate, this runs at once inside the WM_COPYDATA call and ignores FDead.
            Load(text, ++FLastNavigation);
            Log(L"#" + std::to_wstring(FNumber) + L" page navigate " + text);
            return true;
        }
        if (command == twcProcessFailed) {
            // The kind is parsed as a decimal number, and text that _wtoi cannot parse becomes 0.
            // Kinds numbered at or below the unresponsive-render kind leave the view dead for
            // good. Higher kinds only notify handlers. Once dead, a view stays dead.
            auto kind = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(_wtoi(text.c_str()));
            FDead = FDead || kind <= COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE;
            Log(L"#" + std::to_wstring(FNumber) + L" process failed " + text);
            ComPtr<TProcessFailedArgs> args;
            args.Attach(new TProcessFailedArgs(kind));
            for (auto& handler : std::vector(FFailedHandlers))
                handler->Invoke(this, args.Get());
            return true;
        }
        if (command == twcDie) {
            // Marks the view dead without raising ProcessFailed, so the program only learns of it
            // from failing calls.
            FDead = true;
            Log(L"#" + std::to_wstring(FNumber) + L" died");
            return true;
        }
        if (command == twcTitle) {
            FTitle = text;
            // Handlers receive no arguments object. They read the new text through
            // get_DocumentTitle.
            for (auto& handler : std::vector(FTitleHandlers))
                handler->Invoke(this, nullptr);
            return true;
        }
        return false;
    }

    void Paint() {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Window, &paint);
        RECT client;
        GetClientRect(Window, &client);
        // Insets the text 8 pixels from each edge of the client area.
        InflateRect(&client, -8, -8);
        std::wstring text = L"WebView2 test runtime (a stand-in for tests, not Microsoft Edge), web view #" +
                            std::to_wstring(FNumber) + L"\r\n\r\n" + FUrl;
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text.c_str(), int(text.size()), &client, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        EndPaint(Window, &paint);
    }

    HWND Window = nullptr;
    int Number() const { return FNumber; }
    // Closed by its controller: navigations still queued are dropped.
    void End() { FDead = true; }

private:
    std::wstring Caption() const { return L"#" + std::to_wstring(FNumber) + L" " + FUrl; }

    int FNumber;
    UINT64 FLastNavigation = 0;
    bool FDead = false;
    std::wstring FUrl, FTitle;
    std::vector<ComPtr<ICoreWebView2NavigationStartingEventHandler>> FStartingHandlers;
    std::vector<ComPtr<ICoreWebView2ContentLoadingEventHandler>> FLoadingHandlers;
    std::vector<ComPtr<ICoreWebView2ProcessFailedEventHandler>> FFailedHandlers;
    std::vector<ComPtr<ICoreWebView2WebMessageReceivedEventHandler>> FMessageHandlers;
    std::vector<ComPtr<ICoreWebView2NewWindowRequestedEventHandler>> FNewWindowHandlers;
    std::vector<ComPtr<ICoreWebView2DocumentTitleChangedEventHandler>> FTitleHandlers;
};

// Serves the child window. WM_COPYDATA carries a page-side command, and its result (1 if handled,
// 0 otherwise) goes back to the sender of SendMessage.
LRESULT CALLBACK WebViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* webView = reinterpret_cast<TWebView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (webView && message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // cbData is a byte count. For example, 10 bytes become 5 wide characters, and an odd
        // trailing byte is dropped. The data need not end in a terminator.
        std::wstring text(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
        return webView->Command(data->dwData, text) ? 1 : 0;
    }
    if (webView && message == WM_PAINT) {
        webView->Paint();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Owns one reference to its web view until Close. After Close, sizing and visibility calls do
// nothing and return S_OK, while MoveFocus and get_CoreWebView2 return E_UNEXPECTED.
class TController : public TObject<ICoreWebView2Controller> {
public:
    explicit TController(ComPtr<TWebView> webView) : FWebView(std::move(webView)) {}
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
        if (FWebView)
            ShowWindow(FWebView->Window, visible ? SW_SHOWNA : SW_HIDE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
        if (FWebView)
            MoveWindow(FWebView->Window, bounds.left, bounds.top, bounds.right - bounds.left,
                       bounds.bottom - bounds.top, TRUE);
        return S_OK;
    }
    // Like the real browser, gives the keyboard focus to the web view's window.
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
        if (!FWebView)
            return E_UNEXPECTED;
        const wchar_t* names[] = {L"programmatic", L"next", L"previous"};
        // Reasons 0 to 2 map to the names in order, so reason 1 logs "focus next". An unknown
        // reason is still logged, as "?", before E_INVALIDARG is returned, and focus is not moved.
        bool known = reason >= 0 && reason < 3;
        Log(L"#" + std::to_wstring(FWebView->Number()) + L" focus " + (known ? names[reason] : L"?"));
        if (!known)
            return E_INVALIDARG;
        SetFocus(FWebView->Window);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
        if (FWebView)
            Log(L"#" + std::to_wstring(FWebView->Number()) + L" parent moved");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        if (FWebView) {
            Log(L"#" + std::to_wstring(FWebView->Number()) + L" closed");
            // End stops any navigation still queued from acting. Reset then drops this
            // controller's reference, and the view is deleted once the last reference goes.
            FWebView->End();
        }
        FWebView.Reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webView) override {
        *webView = FWebView.Get();
        if (!FWebView)
            return E_UNEXPECTED;
        FWebView->AddRef();
        return S_OK;
    }

private:
    ComPtr<TWebView> FWebView;
};

// The first view is #1. Numbers are never reused, even across environments, because the counter is
// static.
int NextWebViewNumber() {
    static int number = 0;
    return ++number;
}

class TEnvironment : public TObject<ICoreWebView2Environment> {
public:
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        if (!handler)
            return E_POINTER;
        // Keeps the completion handler alive until the queued work has invoked it.
        ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> keep(handler);
        RunLater([keep, parent] {
            wchar_t className[64] = {};
            // The parent's class name is truncated to 63 characters and is used only in the log.
            GetClassNameW(parent, className, 64);
            // If the failure marker file exists beside this module when the work runs, creation
            // fails with E_FAIL and a null controller, and no view number is used up.
            if (GetFileAttributesW(BesideThisModule(TestRuntimeFailName).c_str()) != INVALID_FILE_ATTRIBUTES) {
                Log(std::wstring(L"failed ") + className);
                keep->Invoke(E_FAIL, nullptr);
                return;
            }
            int number = NextWebViewNumber();
            Log(L"#" + std::to_wstring(number) + L" created " + className);
            ComPtr<TWebView> webView;
            webView.Attach(new TWebView(number, parent));
            ComPtr<TController> controller;
            controller.Attach(new TController(webView));
            // The handler receives a borrowed pointer. After Invoke returns, the local ComPtrs
            // release their references, so the handler must AddRef anything it keeps.
            keep->Invoke(S_OK, controller.Get());
        });
        return S_OK;
    }
};

}  // namespace

// The browser folder argument is ignored. The version string is allocated with CoTaskMemAlloc for
// the caller to free. Without an out pointer, the function returns E_POINTER.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(
    PCWSTR, LPWSTR* versionInfo) {
    if (!versionInfo)
        return E_POINTER;
    *versionInfo = CoTaskString(L"0.0.0.0 test runtime");
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR userDataFolder, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    if (!handler)
        return E_POINTER;
    // The user data folder is logged at once, during the call. The environment itself arrives
    // later through the message loop.
    Log(std::wstring(L"environment ") + (userDataFolder ? userDataFolder : L""));
    ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> keep(handler);
    // Each call produces a new environment object, which owns no state of its own.
    RunLater([keep] {
        ComPtr<TEnvironment> environment;
        environment.Attach(new TEnvironment);
        keep->Invoke(S_OK, environment.Get());
    });
    return S_OK;
}
