#pragma once
// How tests talk to the test-only WebView2 runtime (WebView2Loader.dll of testapps, never
// shipped): each web view is a child window of this class whose text is "#<n> <address>"; a test
// sends it WM_COPYDATA with one of the commands below, and reads the log beside the DLL.
#include <windows.h>

#include <string>

constexpr const wchar_t* TestWebViewClass = L"TaggleanTestWebView";
constexpr const wchar_t* TestRuntimeLogName = L"WebView2TestRuntime.log";
// While this file exists beside the DLL, creating a web view fails (E_FAIL).
constexpr const wchar_t* TestRuntimeFailName = L"WebView2TestRuntime.fail";

enum TTestWebViewCommand : ULONG_PTR {
    twcWebMessage = 1,  // "<source address>\n<JSON text>"; a source of "!" makes get_Source fail
    twcNewWindow = 2,   // the requested address
    twcTitle = 3,       // the new document title
    twcNavigate = 4,    // the page itself navigates to the address (a link followed, a script)
    twcScriptWindow = 5,  // a new-window request that no user started, for the address
    twcProcessFailed = 6,  // the browser reports a failed process of the kind given in decimal
    twcDie = 7,         // the browser's process ends without a word: later calls fail
};

namespace testruntime {

struct TFind {
    int Number;
    HWND Found;
};

inline BOOL CALLBACK FindChild(HWND window, LPARAM context) {
    auto* find = reinterpret_cast<TFind*>(context);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (lstrcmpW(className, TestWebViewClass) != 0)
        return TRUE;
    wchar_t text[32] = {};
    GetWindowTextW(window, text, 32);
    std::wstring prefix = L"#" + std::to_wstring(find->Number) + L" ";
    if (std::wstring(text).compare(0, prefix.size(), prefix) == 0) {
        find->Found = window;
        return FALSE;
    }
    return TRUE;
}

inline BOOL CALLBACK FindInTopWindow(HWND window, LPARAM context) {
    EnumChildWindows(window, FindChild, context);
    return reinterpret_cast<TFind*>(context)->Found ? FALSE : TRUE;
}

}  // namespace testruntime

// The window of web view number n (1 for the first one the process created), or null.
inline HWND FindTestWebView(int number) {
    testruntime::TFind find{number, nullptr};
    EnumWindows(testruntime::FindInTopWindow, reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

// Delivers a command to a web view; it has been handled when this returns.
inline bool SendTestWebViewCommand(HWND webView, TTestWebViewCommand command, const std::wstring& text) {
    COPYDATASTRUCT data{command, static_cast<DWORD>(text.size() * sizeof(wchar_t)), const_cast<wchar_t*>(text.data())};
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(webView, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                               &result) &&
           result == 1;
}
