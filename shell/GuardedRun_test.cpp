/*
 * Runs RunGuarded with bodies that throw while another thread answers the message box. The tests
 * check the box's text and the result 1, and that a body which returns gives 0.
 */
#include "GuardedRun.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <future>
#include <new>
#include <system_error>

#include "Error.h"

namespace {

// Collects the box's message: the text of each Static child is appended to the wstring passed
// through LPARAM.
BOOL CALLBACK AddStaticText(HWND child, LPARAM text) {
    wchar_t className[16]{};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") == 0) {
        wchar_t part[512]{};
        GetWindowTextW(child, part, 512);
        *reinterpret_cast<std::wstring*>(text) += part;
    }
    return TRUE;
}

// Waits for a message box of this process titled "Tagglean", takes its text and presses OK.
std::wstring AnswerMessageBox() {
    // Looks up to 200 times, 50 ms apart, so about 10 seconds before it gives up.
    for (int tries = 0; tries < 200; ++tries) {
        HWND box = nullptr;
        // Walks every top-level dialog-class window with this title and skips those of other
        // processes.
        while ((box = FindWindowExW(nullptr, box, L"#32770", L"Tagglean")) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            if (owner != GetCurrentProcessId()) continue;
            std::wstring text;
            EnumChildWindows(box, AddStaticText, reinterpret_cast<LPARAM>(&text));
            // Posted rather than sent, so this thread doesn't wait on the box's thread; OK closes
            // the box and MessageBoxW returns.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return text;
        }
        Sleep(50);
    }
    return L"(no message box)";
}

TEST(GuardedRun, AnEscapingErrorIsShownAndEndsWithOne) {
    const struct {
        std::function<void()> body;
        std::wstring expected;
    } cases[] = {
        {[] { throw EError(u"The window could not be created."); },
         L"Tagglean could not start: The window could not be created."},
        {[] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread"); },
         L"Tagglean could not start: thread"},
        {[] { throw std::bad_alloc(); }, L"Tagglean could not start: "},
    };
    for (const auto& c : cases) {
        // Started before RunGuarded, since MessageBoxW doesn't return until the box is answered.
        auto shown = std::async(std::launch::async, AnswerMessageBox);
        EXPECT_EQ(RunGuarded(c.body), 1);
        std::wstring text = shown.get();
        // Compares only the start, since the system_error text goes on after "thread" and
        // bad_alloc's text isn't fixed.
        EXPECT_EQ(text.substr(0, c.expected.size()), c.expected);
    }
}

TEST(GuardedRun, ABodyThatReturnsEndsWithZero) {
    bool ran = false;
    EXPECT_EQ(RunGuarded([&] { ran = true; }), 0);
    EXPECT_TRUE(ran);
}

}  // namespace
