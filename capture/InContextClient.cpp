#include "InContextClient.h"

#include <new>

#include "InContextRecord.h"
#include "MessageWindow.h"
#include "PickRead.h"

namespace {

constexpr wchar_t ReplyClassName[] = L"TaggleanInContextReply";
constexpr wchar_t InContextClassName[] = L"VarnodenInContext";

// Only while a request is open, and only from the application asked: wParam of WM_COPYDATA names
// the sending window, which an application may leave out or set to another of its own windows (its
// main window, say), so any window of the asked window's process is heard.
bool IsAwaitedSender(const TInContextReplyState& state, HWND sender) {
    if (!state.Asked) return false;
    if (!sender || sender == state.Asked) return true;
    DWORD senderProcess = 0;
    DWORD askedProcess = 0;
    GetWindowThreadProcessId(sender, &senderProcess);
    GetWindowThreadProcessId(state.Asked, &askedProcess);
    return senderProcess != 0 && senderProcess == askedProcess;
}

}  // namespace

HWND CreateReplyWindow(TInContextReplyState& state) {
    return CreateMessageWindow(ReplyClassName, ReplyWindowProc, &state);
}

LRESULT CALLBACK ReplyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* state = reinterpret_cast<TInContextReplyState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The tag is compared over the full width of dwData.
        if (state && IsAwaitedSender(*state, reinterpret_cast<HWND>(wParam)) && data &&
            data->dwData == static_cast<ULONG_PTR>(INCONTEXT_REPLY_TAG) && data->cbData >= InContextReplyHeaderSize &&
            data->lpData) {
            const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
            try {
                state->Reply.assign(bytes, bytes + data->cbData);
            } catch (const std::bad_alloc&) {
                // A reply too large to hold is no reply; nothing may unwind through the sender.
                state->Reply.clear();
                return 0;
            }
            state->Replied = true;
            return 1;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND FindInContextWindow(DWORD processId) {
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, InContextClassName, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return window;
    }
    return nullptr;
}

bool ReadInApp(HWND replyWindow, TInContextReplyState& state, TPickPoint point, const TPickDecoder& decoder,
               TPickResult& result) {
    if (!replyWindow) return false;
    HWND appWindow = FindInContextWindow(result.ProcessId);
    if (!appWindow) return false;
    // Through intptr_t, a 32-bit handle is sign-extended to 64 bits: the documented widening of a
    // window handle between 32- and 64-bit processes, so every build sends the same 20 bytes.
    auto record = EncodeInContextRequest(point, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(replyWindow)));
    // A late reply to an earlier request that is still waiting goes now, while no request is open.
    DispatchSentMessages();
    state.Replied = false;
    state.Reply.clear();
    state.Asked = appWindow;
    COPYDATASTRUCT data{INCONTEXT_REQUEST_TAG, static_cast<DWORD>(record.size()), record.data()};
    DWORD_PTR answer = 0;
    // No SMTO_BLOCK: the reply is a message sent to this thread while it waits here.
    BOOL sent = SendMessageTimeoutW(appWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(replyWindow),
                                    reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, InContextRequestTimeout, &answer);
    state.Asked = nullptr;
    if (!sent || answer == 0 || !state.Replied) return false;
    return AddInAppReply(state.Reply, decoder, result);
}
