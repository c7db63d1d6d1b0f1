// Microsoft's loader beside the program, as every build ships it. No WebView2 runtime exists
// under Wine, so this is the real "WebView2 is missing" path: unavailable, and a window that
// tries to create its browser reports the failure.
#include "WebView2Loader.h"

#include <gtest/gtest.h>

#include "PickEditorForm.h"

namespace {

bool LoaderBesideProgram() {
    return GetFileAttributesW(WebView2LoaderPath().c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(WebView2Loader, MicrosoftsLoaderWithoutARuntimeMeansUnavailable) {
    if (!LoaderBesideProgram())
        GTEST_SKIP() << "built without the WebView2 SDK, so there is no loader beside the program";
    EXPECT_FALSE(IsWebView2RuntimeAvailable());
    // The loader was taken from the program's folder, by full path.
    EXPECT_NE(GetModuleHandleW(WebView2LoaderPath().c_str()), nullptr);
}

TEST(WebView2Loader, EditorWindowReportsTheFailedCreation) {
    TPickEditorForm editor;
    editor.TranslateUrl = u"https://t.example/translate";
    int failed = 0;
    editor.OnFailed = [&] { ++failed; };
    EXPECT_FALSE(editor.IsWebView2Available());
    editor.ChooseProject(u"App.exe");
    ULONGLONG deadline = GetTickCount64() + 10000;
    while (!failed && GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(editor.Failed());
    EXPECT_FALSE(editor.Visible());
}

// The loader refuses at once here, inside the first navigation: the browser window that asked
// must not show up empty after hiding for the failure.
TEST(WebView2Loader, BrowserWindowThatCantStartStaysHidden) {
    if (!LoaderBesideProgram())
        GTEST_SKIP() << "built without the WebView2 SDK, so there is no loader beside the program";
    TPickBrowserForm browser(L"");
    browser.Open(u"about:blank");  // not a web address, so nothing goes to the default browser
    EXPECT_FALSE(browser.Visible());
}

}  // namespace
