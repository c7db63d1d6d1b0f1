#include "WindowText.h"

#include <gtest/gtest.h>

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
