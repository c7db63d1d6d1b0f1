#pragma once
// The application's side of the in-context protocol, as an in-context build must provide it: a
// message-only "VarnodenInContext" window that answers a request synchronously with the
// rectangle and texts of the element at the requested point.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

enum class TAnswerMode { Answer, Slow, Silent, Refuse };

struct TInContextServerOptions {
    TAnswerMode Mode = TAnswerMode::Answer;
    DWORD SlowMilliseconds = 0;  // Slow: wait this long before replying
    bool SlowOnce = false;       // Slow: only the first request waits
};

// Texts of the element at a screen point, with its rectangle; false when there is none.
using TElementTexts = std::function<bool(POINT point, RECT& rect, std::vector<std::wstring>& texts)>;

HWND CreateInContextServer(TInContextServerOptions options, TElementTexts textsAt);
