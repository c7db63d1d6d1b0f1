#pragma once
// Reading another window's text without letting a hung or slow owner hold the reader.
#include <windows.h>

#include <string>

enum class TWindowTextOutcome { Read, Failed, TimedOut };

constexpr UINT WindowTextTimeout = 300;  // milliseconds for each message

// WM_GETTEXTLENGTH then WM_GETTEXT, each a blocking timed send that gives up on a hung target;
// the text is cut to maxLength characters. An empty text is Read with text empty.
TWindowTextOutcome ReadWindowTextTimed(HWND window, std::size_t maxLength, std::wstring& text);

// The same text with WM_GETTEXT alone, into a buffer of maxLength + 1 characters: one round trip to
// the window's process instead of two, where nothing asks for the length first.
TWindowTextOutcome ReadWindowTextInOneMessage(HWND window, std::size_t maxLength, std::wstring& text);

// The deepest visible window at a screen point, descending into children that the system's own
// lookup skips (static labels answer hit tests as transparent).
HWND DeepestWindowAt(POINT point);
