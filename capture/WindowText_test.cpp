#include "WindowText.h"

#include <gtest/gtest.h>

#include <thread>

#include "PickRead.h"

namespace {

// Both readers give the same text: the reader's window text and the window source's names must
// agree, since the reader reuses a name's raw text as the window text.
TEST(WindowText, LongTextIsCutAndEmptyTextIsRead) {
    using TReader = TWindowTextOutcome (*)(HWND, std::size_t, std::wstring&);
    for (TReader read : {ReadWindowTextTimed, ReadWindowTextInOneMessage}) {
        HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
        SendMessageW(edit, EM_LIMITTEXT, 0, 0);
        std::wstring text = L"stale";
        EXPECT_EQ(read(edit, PickMaxWindowText, text), TWindowTextOutcome::Read);
        EXPECT_TRUE(text.empty());

        std::wstring longText(PickMaxWindowText, L'a');
        longText += L"beyond";
        SetWindowTextW(edit, longText.c_str());
        EXPECT_EQ(read(edit, PickMaxWindowText, text), TWindowTextOutcome::Read);
        EXPECT_EQ(text, std::wstring(PickMaxWindowText, L'a'));
        SetWindowTextW(edit, L"Short");
        EXPECT_EQ(read(edit, PickMaxWindowText, text), TWindowTextOutcome::Read);
        EXPECT_EQ(text, L"Short");
        DestroyWindow(edit);

        EXPECT_EQ(read(edit, PickMaxWindowText, text), TWindowTextOutcome::Failed);
        EXPECT_TRUE(text.empty());
    }
}

// A window whose thread is stuck in its text message until released.
HANDLE StuckRelease = nullptr;

LRESULT CALLBACK StuckProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH) {
        // The reader has given up by then, and its buffer is gone: nothing is written to it.
        WaitForSingleObject(StuckRelease, 10000);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Each reader gives up on a window that does not answer its text message within the time-out, and
// says so: the window-based source turns that into the read's time-out.
TEST(WindowText, AStuckWindowTimesOut) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = StuckProc;
    windowClass.lpszClassName = L"TaggleanStuckText";
    RegisterClassW(&windowClass);
    using TReader = TWindowTextOutcome (*)(HWND, std::size_t, std::wstring&);
    for (TReader read : {ReadWindowTextTimed, ReadWindowTextInOneMessage}) {
        StuckRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HWND window = nullptr;
        DWORD ownerId = 0;
        std::thread owner([&] {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue, before the quit is posted
            ownerId = GetCurrentThreadId();
            window = CreateWindowExW(0, L"TaggleanStuckText", L"Stuck", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
            SetEvent(created);
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            if (window) DestroyWindow(window);
        });
        WaitForSingleObject(created, 10000);
        EXPECT_TRUE(window);
        std::wstring text = L"stale";
        if (window) {
            EXPECT_EQ(read(window, PickMaxWindowText, text), TWindowTextOutcome::TimedOut);
        }
        EXPECT_TRUE(text.empty());
        SetEvent(StuckRelease);
        PostThreadMessageW(ownerId, WM_QUIT, 0, 0);
        owner.join();
        CloseHandle(created);
        CloseHandle(StuckRelease);
    }
}

TEST(WindowText, DeepestWindowReachesLabelsThatHitTestsSkip) {
    HWND parent = CreateWindowExW(WS_EX_TOPMOST, L"BUTTON", L"", WS_POPUP | WS_VISIBLE | BS_GROUPBOX, 200, 200, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND label = CreateWindowExW(0, L"STATIC", L"Label", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, parent, nullptr,
                                 nullptr, nullptr);
    RECT rect;
    GetWindowRect(label, &rect);
    EXPECT_EQ(DeepestWindowAt({rect.left + 5, rect.top + 5}), label);
    DestroyWindow(parent);
}

}  // namespace
