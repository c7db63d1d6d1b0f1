#pragma once
// The picker's side of the in-context protocol: a message-only reply window on the reader
// thread, the lookup of an application's "VarnodenInContext" window, and one timed request.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "PickDecoder.h"
#include "PickResult.h"

constexpr UINT InContextRequestTimeout = 1000;  // milliseconds

// The last accepted reply; touched only by the reader thread (replies arrive as sent messages
// while it waits inside the request, and late ones while it waits for the next pick).
struct TInContextReplyState {
    std::vector<std::uint8_t> Reply;
    bool Replied = false;
    // The application window of the request in progress; null between requests, when every
    // reply is a late one and is dropped.
    HWND Asked = nullptr;
};

// A message-only window of class "TaggleanInContextReply" whose user data points at state;
// null on failure. The class is registered the first time only.
HWND CreateReplyWindow(TInContextReplyState& state);
LRESULT CALLBACK ReplyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The first message-only "VarnodenInContext" window owned by processId, or null.
HWND FindInContextWindow(DWORD processId);

// Asks the in-context build of result.ProcessId for the texts at point; true when it reported at
// least one string, which with its rectangle is then in result.
bool ReadInApp(HWND replyWindow, TInContextReplyState& state, TPickPoint point, const TPickDecoder& decoder,
               TPickResult& result);
