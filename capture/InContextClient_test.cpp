/*
 * Runs the reader's side of the protocol against a real message-only "VarnodenInContext" window on
 * a second thread of this same process. That window's procedure answers from the scripted TAnswer
 * globals. SetUp starts the thread and blocks until it reports its id, which happens only after
 * its windows and queue exist, and only then creates the reply window. Each test body sets Answer
 * between requests. The app thread reads it only while the reader waits inside
 * SendMessageTimeoutW.
 */
#include "InContextClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "HiddenIdText.h"
#include "InContextRecord.h"

namespace {

// An in-context application window on a thread of its own, with a scripted answer.
struct TAnswer {
    // The defaults make an answer that is accepted: the reply tag, a sent reply, result 1, no
    // delay and the asked window as sender. The failing cases each change one of these fields,
    // listed in this order.
    ULONG_PTR Tag = INCONTEXT_REPLY_TAG;
    std::vector<std::uint8_t> Reply;
    bool SendReply = true;
    LRESULT Result = 1;
    DWORD DelayMilliseconds = 0;
    // What the reply's wParam names: the asked window, none, another window of the application's
    // process, or a window of another process.
    enum { ItsOwn, NoWindow, ItsOtherWindow, AnotherWindow } Sender = ItsOwn;
};

// A second window of the app thread, so it shares the asked window's process and stands for the
// application's other windows as a reply sender.
HWND AppOtherWindow = nullptr;

// Written by the test thread, read by the app thread's window procedure; SetUp resets Answer and
// Requests.
TAnswer Answer;
int Requests = 0;
// Set by each request to whether its tag, 20-byte layout, version 1 and embedded reply window all
// match what arrived in wParam.
bool HandleMatched = false;

// Counts each WM_COPYDATA and checks the request. It may then sleep and send the scripted reply to
// the window named in wParam, before returning Answer.Result as the reader's answer.
LRESULT CALLBACK AppProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
    ++Requests;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    TInContextRequestFields fields;
    // The handle in wParam is widened through intptr_t, as ReadInApp does, so the comparison holds
    // on 32- and 64-bit builds.
    HandleMatched = data->dwData == INCONTEXT_REQUEST_TAG &&
                    DecodeInContextRequest({static_cast<const std::uint8_t*>(data->lpData), data->cbData}, fields) &&
                    fields.Version == 1 && fields.ReplyWindow == static_cast<std::int64_t>(static_cast<std::intptr_t>(wParam));
    // A delay of 1500 ms outlasts InContextRequestTimeout (1000 ms), so the reader stops waiting
    // and this reply arrives with no request open.
    if (Answer.DelayMilliseconds) Sleep(Answer.DelayMilliseconds);
    if (Answer.SendReply) {
        COPYDATASTRUCT reply{Answer.Tag, static_cast<DWORD>(Answer.Reply.size()), Answer.Reply.data()};
        DWORD_PTR ignored = 0;
        // GetDesktopWindow belongs to another process, so IsAwaitedSender rejects it; null and
        // AppOtherWindow are accepted.
        HWND sender = Answer.Sender == TAnswer::ItsOwn           ? window
                      : Answer.Sender == TAnswer::NoWindow       ? nullptr
                      : Answer.Sender == TAnswer::ItsOtherWindow ? AppOtherWindow
                                                                 : GetDesktopWindow();
        // Timed, so a late reply to a reader that stopped waiting cannot hang this thread.
        SendMessageTimeoutW(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                            reinterpret_cast<LPARAM>(&reply), 0, 2000, &ignored);
    }
    // Zero makes ReadInApp fail even when a reply was accepted before it.
    return Answer.Result;
}

class InContextClientTest : public testing::Test {
protected:
    void SetUp() override {
        Answer = {};
        Requests = 0;
        std::promise<DWORD> started;
        auto threadId = started.get_future();
        FApp = std::thread([&started] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = AppProc;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"VarnodenInContext";
            RegisterClassExW(&windowClass);
            HWND window = CreateWindowExW(0, L"VarnodenInContext", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
            AppOtherWindow = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            MSG message;
            // Gives the thread a message queue before its id is published, so the WM_QUIT posted
            // in TearDown cannot be lost.
            PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
            started.set_value(GetCurrentThreadId());
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            DestroyWindow(AppOtherWindow);
            DestroyWindow(window);
        });
        FAppThreadId = threadId.get();
        // Made on the test thread, the thread that waits in ReadInApp and therefore receives
        // replies as sent messages.
        FReplyWindow = CreateReplyWindow(FState);
        ASSERT_NE(FReplyWindow, nullptr);
    }
    void TearDown() override {
        // WM_QUIT ends the app thread's loop, which destroys both its windows before join returns.
        PostThreadMessageW(FAppThreadId, WM_QUIT, 0, 0);
        FApp.join();
        DestroyWindow(FReplyWindow);
    }
    bool Read(TPickResult& result, DWORD processId = GetCurrentProcessId()) {
        result.ProcessId = processId;
        return ReadInApp(FReplyWindow, FState, {10, 20}, TPickDecoder(DefaultZeroWidthCharacters), result);
    }

    TInContextReplyState FState;
    HWND FReplyWindow = nullptr;
    std::thread FApp;
    DWORD FAppThreadId = 0;
};

// Only the two texts with an id come back, with the access-key "&" removed and "&&" reduced to
// "&"; the reply's rectangle replaces the result's.
TEST_F(InContextClientTest, ReadsTheTextsTheApplicationReports) {
    Answer.Reply = EncodeInContextReply({1, 2, 30, 40}, {u"&Save" + Id(7), u"No id", u"A && B" + Id(8)});
    TPickResult result(pkClick, {10, 20}, false);
    ASSERT_TRUE(Read(result));
    EXPECT_TRUE(HandleMatched);
    EXPECT_EQ(result.Strings(), (std::vector<TPickString>{{7, u"Save", psInApp}, {8, u"A & B", psInApp}}));
    EXPECT_EQ(result.Rect, (TPickRect{1, 2, 30, 40}));
}

TEST_F(InContextClientTest, AnswersThatAreNotAcceptedGiveNothing) {
    auto good = EncodeInContextReply({1, 2, 30, 40}, {u"Open" + Id(7)});
    // The fields are positional in TAnswer order. The cases give a wrong tag, one byte short of
    // the 24-byte header, a zero result, no reply, texts without ids, no texts, and a sender from
    // another process. On 64-bit builds one more case gives a tag that differs only above bit 31.
    struct Case {
        const char* what;
        TAnswer answer;
    } cases[] = {
        {"other tag", {INCONTEXT_REQUEST_TAG, good, true, 1, 0}},
        {"23 bytes", {INCONTEXT_REPLY_TAG, std::vector<std::uint8_t>(good.begin(), good.begin() + 23), true, 1, 0}},
        {"zero result", {INCONTEXT_REPLY_TAG, good, true, 0, 0}},
        {"no reply", {INCONTEXT_REPLY_TAG, good, false, 1, 0}},
        {"no ids", {INCONTEXT_REPLY_TAG, EncodeInContextReply({1, 2, 3, 4}, {u"Plain"}), true, 1, 0}},
        {"count 0", {INCONTEXT_REPLY_TAG, EncodeInContextReply({1, 2, 3, 4}, {}), true, 1, 0}},
        {"from another window", {INCONTEXT_REPLY_TAG, good, true, 1, 0, TAnswer::AnotherWindow}},
#ifdef _WIN64
        {"tag with high bits", {(ULONG_PTR{1} << 32) | INCONTEXT_REPLY_TAG, good, true, 1, 0}},
#endif
        // Last: its late reply must not meet another request.
        {"slower than the time-out", {INCONTEXT_REPLY_TAG, good, true, 1, 1500}},
    };
    // Any rejection must leave the result as constructed: no strings and no rectangle.
    for (const auto& c : cases) {
        Answer = c.answer;
        TPickResult result(pkClick, {10, 20}, false);
        EXPECT_FALSE(Read(result)) << c.what;
        EXPECT_TRUE(result.Strings().empty()) << c.what;
        EXPECT_FALSE(result.HasRect()) << c.what;
    }
}

TEST_F(InContextClientTest, AReplyThatNamesNoWindowOrAnotherOfTheApplicationsIsHeard) {
    for (auto sender : {TAnswer::NoWindow, TAnswer::ItsOtherWindow}) {
        Answer.Reply = EncodeInContextReply({1, 2, 30, 40}, {u"Open" + Id(7)});
        Answer.Sender = sender;
        TPickResult result(pkClick, {10, 20}, false);
        EXPECT_TRUE(Read(result)) << sender;
    }
}

// Sent while no request is open, so state.Asked is null and the reply window does not take the
// payload; the test expects 0.
TEST_F(InContextClientTest, AReplyOutsideARequestIsDropped) {
    auto good = EncodeInContextReply({1, 2, 30, 40}, {u"Open" + Id(7)});
    COPYDATASTRUCT reply{INCONTEXT_REPLY_TAG, static_cast<DWORD>(good.size()), good.data()};
    HWND app = FindInContextWindow(GetCurrentProcessId());
    EXPECT_EQ(SendMessageW(FReplyWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(app), reinterpret_cast<LPARAM>(&reply)), 0);
    EXPECT_FALSE(FState.Replied);
    EXPECT_TRUE(FState.Reply.empty());
}

// The test expects no in-context window to be owned by GetCurrentProcessId() + 4, so ReadInApp
// returns before sending, and Requests stays 0.
TEST_F(InContextClientTest, OnlyTheElementsProcessIsAsked) {
    TPickResult result(pkClick, {10, 20}, false);
    EXPECT_EQ(FindInContextWindow(GetCurrentProcessId() + 4), nullptr);
    EXPECT_FALSE(Read(result, GetCurrentProcessId() + 4));
    EXPECT_EQ(Requests, 0);
    EXPECT_NE(FindInContextWindow(GetCurrentProcessId()), nullptr);
}

}  // namespace
