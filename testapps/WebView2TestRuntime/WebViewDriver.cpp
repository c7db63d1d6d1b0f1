// Test tool: takes the page's side of a web view of the test WebView2 runtime in another process.
//   WebViewDriver message <n> <source address> <JSON>   a web message from the page
//   WebViewDriver newwindow <n> <address>               the page asks for a new window
//   WebViewDriver title <n> <title>                     the page's title changed
//   WebViewDriver navigate <n> <address>                the page itself navigates there
//   WebViewDriver scriptwindow <n> <address>            a script asks for a new window
//   WebViewDriver processfailed <n> <kind>              a process of the browser failed
//   WebViewDriver find <n>                              exit 0 when web view n exists
// Exit code 0 when delivered, 1 when the web view is not there, 2 on bad usage.
#include <windows.h>

#include <string>

#include "TestRuntimeControl.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    std::wstring command = argv[1];
    HWND webView = FindTestWebView(_wtoi(argv[2]));
    if (!webView)
        return 1;
    if (command == L"find")
        return 0;
    if (command == L"message" && argc == 5)
        return SendTestWebViewCommand(webView, twcWebMessage, std::wstring(argv[3]) + L"\n" + argv[4]) ? 0 : 1;
    if (command == L"newwindow" && argc == 4)
        return SendTestWebViewCommand(webView, twcNewWindow, argv[3]) ? 0 : 1;
    if (command == L"navigate" && argc == 4)
        return SendTestWebViewCommand(webView, twcNavigate, argv[3]) ? 0 : 1;
    if (command == L"scriptwindow" && argc == 4)
        return SendTestWebViewCommand(webView, twcScriptWindow, argv[3]) ? 0 : 1;
    if (command == L"processfailed" && argc == 4)
        return SendTestWebViewCommand(webView, twcProcessFailed, argv[3]) ? 0 : 1;
    if (command == L"title" && argc == 4)
        return SendTestWebViewCommand(webView, twcTitle, argv[3]) ? 0 : 1;
    return 2;
}
