// The editor and browser windows driven directly, with the test WebView2 runtime beside this
// program in place of Microsoft's loader: what the windows navigate to and post is read from the
// runtime's log, and the page's side is played through the runtime's web view windows.
#include "PickEditorForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestRuntimeControl.h"
#include "Utf.h"
#include "WebView2Loader.h"
#include "WideText.h"

namespace {

const std::u16string Service = u"https://t.example/translate";

std::wstring BesideProgram(const wchar_t* name) {
    std::wstring loader = WebView2LoaderPath();
    return loader.substr(0, loader.find_last_of(L'\\') + 1) + name;
}

template <class Done>
bool PumpUntil(Done done, DWORD milliseconds = 5000) {
    ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        if (GetTickCount64() > deadline)
            return false;
        Sleep(5);
    }
}

void Pump() {
    PumpUntil([] { return false; }, 100);
}

std::vector<std::string> LogLines() {
    std::ifstream file(std::filesystem::path(BesideProgram(TestRuntimeLogName)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

bool Logged(const std::string& line) {
    for (const auto& logged : LogLines())
        if (logged == line)
            return true;
    return false;
}

bool LoggedEnding(const std::string& tail) {
    for (const auto& logged : LogLines())
        if (logged.size() >= tail.size() && logged.compare(logged.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

// The number of the web view the runtime created last for a window of this class.
int WebViewOf(const std::string& windowClass) {
    int number = 0;
    for (const auto& line : LogLines()) {
        auto at = line.find(" created " + windowClass);
        if (at != std::string::npos && line.size() == at + 9 + windowClass.size())
            number = std::stoi(line.substr(1, at - 1));
    }
    return number;
}

std::string Id(int webView) {
    std::string id = "#";
    id += std::to_string(webView);
    return id;
}

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileW(BesideProgram(TestRuntimeLogName).c_str());
        DeleteFileW(BesideProgram(TestRuntimeFailName).c_str());
        editor.TranslateUrl = Service;
        editor.OnProject = [this](const std::u16string& guid, const std::u16string& name) {
            projects.push_back(guid + u"|" + name);
        };
        editor.OnLanguage = [this](const std::u16string& language, bool fixed) {
            languages.push_back(language + (fixed ? u"|fixed" : u"|free"));
        };
        editor.OnFailed = [this] { ++failed; };
        editor.OnHide = [this] { ++hidden; };
    }
    void TearDown() override { DeleteFileW(BesideProgram(TestRuntimeFailName).c_str()); }

    // Opens a string and waits until the page for it has been asked for.
    void OpenAndWait(const std::u16string& project, int si, const std::string& expected) {
        editor.OpenString(project, si, u"a b\u200B", u"de", true, u"fi");
        ASSERT_TRUE(PumpUntil([&] { return Logged(expected); })) << expected;
    }

    // The page's side: a message from a document at source.
    void PageSays(const std::u16string& source, const std::u16string& json) {
        HWND webView = FindTestWebView(WebViewOf("TPickEditorForm"));
        ASSERT_TRUE(webView);
        ASSERT_TRUE(SendTestWebViewCommand(webView, twcWebMessage, ToWide(source + u"\n" + json)));
    }

    TPickEditorForm editor;
    std::vector<std::u16string> projects, languages;
    int failed = 0;
    int hidden = 0;
};

std::string EditorUrl(const std::string& project, int si) {
    return "https://t.example/translate/tagglean/" + project + "?si=" + std::to_string(si) +
           "&match=a+b%E2%80%8B&hint=de&fixed=de&detected=fi";
}

TEST_F(EditorWindow, LoaderComesFromTheProgramsFolderAndReportsTheRuntime) {
    EXPECT_TRUE(editor.IsWebView2Available());
    EXPECT_NE(GetModuleHandleW(WebView2LoaderPath().c_str()), nullptr);
    EXPECT_FALSE(editor.Visible());  // nothing is shown or created before the first navigation
    Pump();
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(EditorWindow, FirstNavigationCreatesTheBrowserWithItsSettings) {
    editor.OpenString(u"P1", 7, u"a b\u200B", u"de", true, u"fi");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    int webView = WebViewOf("TPickEditorForm");
    ASSERT_GT(webView, 0);
    ASSERT_TRUE(PumpUntil([&] { return Logged(Id(webView) + " navigate " + EditorUrl("P1", 7)); }));
    EXPECT_TRUE(editor.Visible());
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
    EXPECT_TRUE(Logged("environment " + Utf16ToUtf8(FromWide(folder)) + "\\Varnoden\\Tagglean\\WebView2"));
    EXPECT_TRUE(Logged(Id(webView) + " statusbar 0"));
    EXPECT_TRUE(Logged(Id(webView) + " devtools 0"));
    // Moving the window (PlaceNear does, for every pick while it is hidden) is told to the browser,
    // which places its pop-ups from the window's position.
    editor.Close();
    SetWindowPos(editor.Handle(), nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Logged(Id(webView) + " parent moved"));
    LONG_PTR exStyle = GetWindowLongPtrW(editor.Handle(), GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(editor.Handle(), GW_OWNER), nullptr);
}

TEST_F(EditorWindow, ReadyPagePostsOpenForItsProjectAndNavigatesForAnother) {
    editor.OpenString(u"P1", 7, u"a b\u200B", u"de", true, u"fi");
    ASSERT_TRUE(PumpUntil([&] { return Logged(Id(WebViewOf("TPickEditorForm")) + " navigate " + EditorUrl("P1", 7)); }));
    std::string webView = Id(WebViewOf("TPickEditorForm"));

    // Before the page says ready, the same project loads again.
    OpenAndWait(u"P1", 8, webView + " navigate " + EditorUrl("P1", 8));

    PageSays(Service + u"/tagglean/P1?si=8", u"{\"type\":\"varnoden-incontext-ready\"}");
    EXPECT_EQ(editor.PageState().ReadyProject(), u"P1");
    auto before = LogLines().size();
    editor.OpenString(u"p1", -9, u"a b\u200B", u"de", false, u"");
    Pump();
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), webView + " post {\"type\":\"varnoden-incontext-open\",\"si\":-9,\"match\":\"a b\\u200B\","
                                      "\"hint\":\"de\",\"fixed\":\"\",\"detected\":\"\"}");
    EXPECT_EQ(editor.PageState().NavigatedProject(), u"P1");

    OpenAndWait(u"P2", 1, webView + " navigate " + EditorUrl("P2", 1));
    EXPECT_EQ(editor.PageState().ReadyProject(), u"");
}

TEST_F(EditorWindow, ProjectChoiceAndSignOutPagesTakeNoOpenMessages) {
    editor.ChooseProject(u"C:\\Apps\\My App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    std::string webView = Id(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(webView + " navigate https://t.example/translate/tagglean?app=My+App.exe"); }));
    PageSays(Service + u"/tagglean?app=My+App.exe", u"{\"type\":\"varnoden-incontext-ready\"}");
    OpenAndWait(u"P1", 7, webView + " navigate " + EditorUrl("P1", 7));

    editor.SignOut();
    ASSERT_TRUE(PumpUntil([&] { return Logged(webView + " navigate https://t.example/translate/tagglean-signout"); }));
    EXPECT_EQ(editor.PageState().NavigatedProject(), u"");
}

TEST_F(EditorWindow, MessagesOnlyFromTheServiceReachTheHandlers) {
    editor.ChooseProject(u"App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    Pump();
    const std::u16string project = u"{\"type\":\"varnoden-tagglean-project\",\"guid\":\"G1\",\"name\":\"Demo\"}";
    PageSays(u"https://evil.example/translate/", project);
    PageSays(u"https://t.example/translatex", project);
    PageSays(u"!", project);  // the source can't be read
    PageSays(Service + u"/x", u"{\"type\":\"varnoden-tagglean-projec\",\"guid\":\"G0\"}");
    PageSays(Service + u"/x", u"[1]");
    EXPECT_TRUE(projects.empty());

    PageSays(u"HTTPS://T.EXAMPLE/TRANSLATE/tagglean?app=App.exe", project);
    PageSays(Service + u"/x", u"{\"type\":\"varnoden-tagglean-project\"}");
    PageSays(Service + u"/x", u"{\"type\":\"varnoden-tagglean-language\",\"language\":\"de\"}");
    PageSays(Service + u"/x", u"{\"type\":\"varnoden-tagglean-language\",\"language\":\"fi\",\"fixed\":\"TRUE\"}");
    EXPECT_EQ(projects, (std::vector<std::u16string>{u"G1|Demo", u"|"}));
    EXPECT_EQ(languages, (std::vector<std::u16string>{u"de|free", u"fi|fixed"}));

    // A message without a handler is ignored: the browser's handler doesn't fail, and nothing is reported.
    editor.OnProject = nullptr;
    PageSays(Service + u"/x", project);
    EXPECT_FALSE(LoggedEnding(" message handler failed"));
    EXPECT_EQ(projects.size(), 2u);

    ASSERT_TRUE(editor.Visible());
    PageSays(u"https://other.example/", u"{\"type\":\"varnoden-incontext-close\"}");
    EXPECT_TRUE(editor.Visible());
    PageSays(Service + u"/x", u"{\"type\":\"varnoden-incontext-close\"}");
    EXPECT_FALSE(editor.Visible());
    EXPECT_EQ(hidden, 1);
}

TEST_F(EditorWindow, NewWindowsInsideTheServiceShareOneBrowserWindow) {
    editor.ChooseProject(u"App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    HWND page = FindTestWebView(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(page);
    std::string editorView = Id(WebViewOf("TPickEditorForm"));

    ASSERT_TRUE(SendTestWebViewCommand(page, twcNewWindow, L"mailto:someone@example.com"));
    EXPECT_TRUE(Logged(editorView + " newwindow handled 1"));
    EXPECT_EQ(editor.TranslateForm(), nullptr);

    ASSERT_TRUE(SendTestWebViewCommand(page, twcNewWindow, L"https://t.example/translate/projects/1"));
    TPickBrowserForm* browser = editor.TranslateForm();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickBrowserForm") > 0; }));
    std::string browserView = Id(WebViewOf("TPickBrowserForm"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(browserView + " navigate https://t.example/translate/projects/1"); }));
    EXPECT_TRUE(browser->Visible());
    EXPECT_TRUE(GetWindowLongPtrW(browser->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongPtrW(browser->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The first bounds: three quarters of the cursor's monitor's work area, centred.
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    EXPECT_EQ(browser->Bounds(), BrowserFirstBounds({work.left, work.top, work.right, work.bottom}));

    // Later requests reuse the window and keep the bounds the user gave it; a minimized window comes back.
    // The window manager takes the user's bounds before the window goes to the taskbar, as it
    // does between a user's drag and a click on minimize.
    SetWindowPos(browser->Handle(), nullptr, 10, 20, 500, 400, SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return browser->Bounds() == TPickRect{10, 20, 510, 420}; }));
    ShowWindow(browser->Handle(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(browser->Handle()) != FALSE; }));
    // Windows minimizes at once, the window manager in its own time, and Wine minimizes the window
    // again when the manager's iconify comes after a restore. A user's next pick comes long after;
    // nothing a program sees says when the manager is done, so this settles.
    PumpUntil([] { return false; }, 500);
    ASSERT_TRUE(SendTestWebViewCommand(page, twcNewWindow, L"HTTPS://T.EXAMPLE/TRANSLATE/projects/2"));
    EXPECT_EQ(editor.TranslateForm(), browser);
    ASSERT_TRUE(PumpUntil([&] { return Logged(browserView + " navigate HTTPS://T.EXAMPLE/TRANSLATE/projects/2"); }));
    // The window manager restores the window in its own time.
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(browser->Handle()); }));
    EXPECT_TRUE(PumpUntil([&] { return browser->Bounds() == TPickRect{10, 20, 510, 420}; }))
        << browser->Bounds().Left << "," << browser->Bounds().Top;
    EXPECT_EQ(WebViewOf("TPickBrowserForm"), std::stoi(browserView.substr(1)));

    // Its title is the page's, or "Varnoden" without one; closing it only hides it.
    HWND browserPage = FindTestWebView(WebViewOf("TPickBrowserForm"));
    ASSERT_TRUE(SendTestWebViewCommand(browserPage, twcTitle, L"Project 2 \u00e4"));
    wchar_t caption[64] = {};
    GetWindowTextW(browser->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"Project 2 \u00e4");
    ASSERT_TRUE(SendTestWebViewCommand(browserPage, twcTitle, L""));
    GetWindowTextW(browser->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"Varnoden");
    SendMessageW(browser->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(browser->Handle()));
    EXPECT_FALSE(browser->Visible());

    // A new-window request inside the browser window never opens another of ours.
    ASSERT_TRUE(SendTestWebViewCommand(browserPage, twcNewWindow, L"mailto:x@example.com"));
    EXPECT_TRUE(Logged(browserView + " newwindow handled 1"));
    EXPECT_FALSE(browser->Visible());
}

int Count(const std::string& line) {
    int count = 0;
    for (const auto& logged : LogLines())
        count += logged == line;
    return count;
}

TEST_F(EditorWindow, MovedToAMonitorOfAnotherScaleTakesTheSuggestedBounds) {
    editor.ChooseProject(u"App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    HWND window = GetAncestor(FindTestWebView(WebViewOf("TPickEditorForm")), GA_ROOT);
    ASSERT_TRUE(window);
    RECT suggested{150, 120, 150 + 720, 120 + 610};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &suggested)) << now.left << "," << now.top << " " << now.right << "," << now.bottom;
    // The page follows its window.
    RECT page{};
    GetWindowRect(FindTestWebView(WebViewOf("TPickEditorForm")), &page);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(page.right - page.left, client.right);
    EXPECT_EQ(page.bottom - page.top, client.bottom);
}

// As Windows does when a move crosses to a monitor of another scale: the scale change arrives
// inside the move, with the old size scaled.
HWND ScaledWindow = nullptr;
LRESULT CALLBACK SendScaleChangeInsideMove(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == ScaledWindow && call->message == WM_WINDOWPOSCHANGED) {
        ScaledWindow = nullptr;  // once
        RECT scaled{0, 0, 1100, 1000};
        SendMessageW(call->hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&scaled));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(EditorWindow, BoundsPlacedForAMonitorAreNotScaledAgain) {
    editor.ChooseProject(u"App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    HWND window = GetAncestor(FindTestWebView(WebViewOf("TPickEditorForm")), GA_ROOT);
    ASSERT_TRUE(window);
    // A shown editor stays where it is; a hidden one is placed.
    ShowWindow(window, SW_HIDE);
    const TPickPlace place = TPickPlace::FromPoint({300, 300});
    const TPickRect saved{100, 100, 500, 460};
    editor.PlaceNear(place, saved);
    RECT placed{};
    GetWindowRect(window, &placed);
    SetWindowPos(window, nullptr, 10, 10, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);

    ScaledWindow = window;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, SendScaleChangeInsideMove, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    editor.PlaceNear(place, saved);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(ScaledWindow, nullptr) << "the move sent no scale change";
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &placed)) << now.left << "," << now.top << " " << now.right << "," << now.bottom;
}

// Typing reaches the page without a click: activating a window hands the keyboard focus on to its
// page, also when the browser is still being created then; a browser whose window doesn't have the
// focus when it is ready leaves the focus where it is.
TEST_F(EditorWindow, ActivatedWindowsHandTheFocusToTheirPage) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    {
        TWebViewControl unfocused(parent, L"");
        bool created = false;
        unfocused.OnCreated = [&created](HRESULT) { created = true; };
        unfocused.Navigate(L"https://t.example/translate/unfocused");
        ASSERT_TRUE(PumpUntil([&] { return created; }));
        EXPECT_FALSE(LoggedEnding(" focus programmatic"));
    }
    DestroyWindow(parent);

    editor.ChooseProject(u"App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    std::string webView = Id(WebViewOf("TPickEditorForm"));
    HWND page = FindTestWebView(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(PumpUntil([&] { return Logged(webView + " navigate https://t.example/translate/tagglean?app=App.exe"); }));
    EXPECT_EQ(Count(webView + " focus programmatic"), 1);
    EXPECT_EQ(GetFocus(), page);

    // Another window takes the focus; the next opening activates the editor and the page has it again.
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    Pump();
    EXPECT_EQ(GetFocus(), other);
    editor.OpenString(u"P1", 7, u"a b\u200B", u"de", true, u"fi");
    Pump();
    EXPECT_EQ(Count(webView + " focus programmatic"), 2);
    EXPECT_EQ(GetFocus(), page);

    // The browser window, created and shown from the editor page, takes it the same way.
    ASSERT_TRUE(SendTestWebViewCommand(page, twcNewWindow, L"https://t.example/translate/projects/1"));
    ASSERT_NE(editor.TranslateForm(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickBrowserForm") > 0; }));
    std::string browserView = Id(WebViewOf("TPickBrowserForm"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(browserView + " navigate https://t.example/translate/projects/1"); }));
    EXPECT_EQ(Count(browserView + " focus programmatic"), 1);
    EXPECT_EQ(GetFocus(), FindTestWebView(WebViewOf("TPickBrowserForm")));
    DestroyWindow(other);
}

TEST_F(EditorWindow, FailedCreationHidesTheWindowAndTellsTheOwner) {
    HANDLE fail = CreateFileW(BesideProgram(TestRuntimeFailName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(fail, INVALID_HANDLE_VALUE);
    CloseHandle(fail);
    editor.OpenString(u"P1", 7, u"x", u"", false, u"");
    EXPECT_TRUE(editor.Visible());
    ASSERT_TRUE(PumpUntil([&] { return failed == 1; }));
    EXPECT_TRUE(editor.Failed());
    EXPECT_FALSE(editor.Visible());
    EXPECT_TRUE(Logged("failed TPickEditorForm"));

    // The window shows again for the next opening, and the browser is tried again.
    DeleteFileW(BesideProgram(TestRuntimeFailName).c_str());
    editor.ChooseProject(u"App.exe");
    EXPECT_TRUE(editor.Visible());
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    std::string webView = Id(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(webView + " navigate https://t.example/translate/tagglean?app=App.exe"); }));
    EXPECT_TRUE(editor.Failed());  // never cleared
    EXPECT_EQ(failed, 1);
}

// A window may end its browser from the creation handler (a form that goes on failure): the
// control must not be touched after that. It lives alone on a page that is made inaccessible once
// it has ended, so any later read of it faults.
TEST_F(EditorWindow, ControlEndedByItsCreationHandlerIsNotTouchedAgain) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    void* page = VirtualAlloc(nullptr, sizeof(TWebViewControl), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_TRUE(page);
    auto* control = new (page) TWebViewControl(parent, L"");
    bool ended = false;
    control->OnCreated = [&ended, control, page](HRESULT) {
        // Destroying the control destroys this handler too: keep what it needs on the stack.
        bool* done = &ended;
        TWebViewControl* self = control;
        void* memory = page;
        self->~TWebViewControl();
        DWORD old = 0;
        VirtualProtect(memory, sizeof(TWebViewControl), PAGE_NOACCESS, &old);
        *done = true;
    };
    control->Navigate(L"https://t.example/translate/ended");
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    Pump();
    EXPECT_FALSE(LoggedEnding(" navigate https://t.example/translate/ended"));
    VirtualFree(page, 0, MEM_RELEASE);
    DestroyWindow(parent);
}

// The page's side of a navigation or a failure, played through the editor's web view.
void PageDoes(TTestWebViewCommand command, const std::wstring& text) {
    HWND webView = FindTestWebView(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(webView);
    ASSERT_TRUE(SendTestWebViewCommand(webView, command, text));
}

// "open" carries the picked text: it goes only to the document the editor navigated to. A link
// followed in the page, or a "ready" still in flight from the document before, sends the next
// string through a fresh navigation instead.
TEST_F(EditorWindow, OpenGoesOnlyToTheDocumentTheEditorOpened) {
    editor.OpenString(u"P1", 7, u"a b\u200B", u"de", true, u"fi");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    std::string webView = Id(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(webView + " navigate " + EditorUrl("P1", 7)); }));
    PageSays(Service + u"/tagglean/P1?si=7", u"{\"type\":\"varnoden-incontext-ready\"}");
    ASSERT_EQ(editor.PageState().ReadyProject(), u"P1");

    PageDoes(twcNavigate, L"https://elsewhere.example/page");
    auto before = LogLines().size();
    OpenAndWait(u"P1", 8, webView + " navigate " + EditorUrl("P1", 8));
    for (size_t i = before; i < LogLines().size(); ++i)
        EXPECT_EQ(LogLines()[i].find(" post "), std::string::npos) << LogLines()[i];

    // A navigation of the editor whose "ready" comes from the document it replaces.
    PageSays(Service + u"/tagglean/P1?si=8", u"{\"type\":\"varnoden-incontext-ready\"}");
    editor.OpenString(u"P2", 1, u"a b\u200B", u"de", true, u"fi");
    PageSays(Service + u"/tagglean/P1?si=8", u"{\"type\":\"varnoden-incontext-ready\"}");
    ASSERT_TRUE(PumpUntil([&] { return Logged(webView + " navigate " + EditorUrl("P2", 1)); }));
    EXPECT_EQ(editor.PageState().ReadyProject(), u"");
    OpenAndWait(u"P2", 2, webView + " navigate " + EditorUrl("P2", 2));
}

// The pop-up blocker is off in a web view: only windows a user asked for open anywhere.
TEST_F(EditorWindow, NewWindowsNoUserStartedAreDropped) {
    editor.ChooseProject(u"App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    std::string editorView = Id(WebViewOf("TPickEditorForm"));
    HWND page = FindTestWebView(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(SendTestWebViewCommand(page, twcScriptWindow, L"https://t.example/translate/projects/1"));
    EXPECT_TRUE(Logged(editorView + " newwindow handled 1"));
    EXPECT_EQ(editor.TranslateForm(), nullptr);

    ASSERT_TRUE(SendTestWebViewCommand(page, twcNewWindow, L"https://t.example/translate/projects/1"));
    ASSERT_NE(editor.TranslateForm(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickBrowserForm") > 0; }));
    std::string browserView = Id(WebViewOf("TPickBrowserForm"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(browserView + " navigate https://t.example/translate/projects/1"); }));
    ASSERT_TRUE(SendTestWebViewCommand(page, twcScriptWindow, L"https://t.example/translate/projects/2"));
    ASSERT_TRUE(SendTestWebViewCommand(FindTestWebView(WebViewOf("TPickBrowserForm")), twcScriptWindow,
                                       L"https://t.example/translate/projects/3"));
    EXPECT_EQ(Count(editorView + " newwindow handled 1"), 3);
    EXPECT_TRUE(Logged(browserView + " newwindow handled 1"));
    Pump();
    EXPECT_FALSE(LoggedEnding("projects/2"));
    EXPECT_FALSE(LoggedEnding("projects/3"));
}

// A tray program runs for days: a browser whose process ended, with or without a word, is created
// again by the next string instead of leaving a dead editor.
TEST_F(EditorWindow, BrowserThatEndedIsCreatedAgain) {
    editor.OpenString(u"P1", 7, u"a b\u200B", u"de", true, u"fi");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    const int first = WebViewOf("TPickEditorForm");
    ASSERT_TRUE(PumpUntil([&] { return Logged(Id(first) + " navigate " + EditorUrl("P1", 7)); }));
    PageSays(Service + u"/tagglean/P1?si=7", u"{\"type\":\"varnoden-incontext-ready\"}");
    PageDoes(twcProcessFailed, L"0");
    editor.OpenString(u"P1", 8, u"a b\u200B", u"de", true, u"fi");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") != first; }));
    const int second = WebViewOf("TPickEditorForm");
    ASSERT_TRUE(PumpUntil([&] { return Logged(Id(second) + " navigate " + EditorUrl("P1", 8)); }));
    EXPECT_TRUE(Logged(Id(first) + " closed"));

    // A frame's process failing leaves the page as it is.
    PageSays(Service + u"/tagglean/P1?si=8", u"{\"type\":\"varnoden-incontext-ready\"}");
    PageDoes(twcProcessFailed, L"3");
    auto before = LogLines().size();
    editor.OpenString(u"P1", 9, u"x", u"", false, u"");
    Pump();
    ASSERT_GT(LogLines().size(), before);
    EXPECT_EQ(LogLines()[before].rfind(Id(second) + " post ", 0), 0u) << LogLines()[before];

    // Ended without a word while its page was ready for P1: the refused "open" becomes a
    // navigation, which creates the browser again, instead of a string that silently doesn't open.
    PageDoes(twcDie, L"");
    editor.OpenString(u"P1", 10, u"a b\u200B", u"de", true, u"fi");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") != second; }));
    const int third = WebViewOf("TPickEditorForm");
    ASSERT_TRUE(PumpUntil([&] { return Logged(Id(third) + " navigate " + EditorUrl("P1", 10)); }));
    EXPECT_FALSE(editor.Failed());

    // And so does a refused navigation.
    PageDoes(twcDie, L"");
    editor.OpenString(u"P2", 1, u"a b\u200B", u"de", true, u"fi");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") != third; }));
    ASSERT_TRUE(PumpUntil([&] { return Logged(Id(WebViewOf("TPickEditorForm")) + " navigate " + EditorUrl("P2", 1)); }));
    EXPECT_FALSE(editor.Failed());
}

// The editor ends its browser before the browser window it owns, so no event of its page reaches
// a browser window that is going.
TEST_F(EditorWindow, EditorEndsItsBrowserBeforeItsBrowserWindow) {
    auto owned = std::make_unique<TPickEditorForm>();
    owned->TranslateUrl = Service;
    owned->ChooseProject(u"App.exe");
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickEditorForm") > 0; }));
    std::string editorView = Id(WebViewOf("TPickEditorForm"));
    ASSERT_TRUE(SendTestWebViewCommand(FindTestWebView(WebViewOf("TPickEditorForm")), twcNewWindow,
                                       L"https://t.example/translate/projects/1"));
    ASSERT_TRUE(PumpUntil([&] { return WebViewOf("TPickBrowserForm") > 0; }));
    std::string browserView = Id(WebViewOf("TPickBrowserForm"));
    owned.reset();
    auto lines = LogLines();
    auto editorClosed = std::find(lines.begin(), lines.end(), editorView + " closed");
    auto browserClosed = std::find(lines.begin(), lines.end(), browserView + " closed");
    ASSERT_NE(editorClosed, lines.end());
    ASSERT_NE(browserClosed, lines.end());
    EXPECT_LT(editorClosed, browserClosed);
}

}  // namespace
