/*
 * Reads another window's text through timed sends, and finds the deepest visible window under a
 * screen point. Both readers end in GetText, which sends WM_GETTEXT into a buffer one unit longer
 * than the limit and trims the result to what the window reports it copied. The timed reader first
 * asks for the length and caps it at maxLength. Each send clears the thread's last error first, so
 * FailureOutcome can tell a time-out from any other failure.
 */
#include "WindowText.h"

namespace {

// SMTO_BLOCK keeps the caller from handling other messages while it waits; SMTO_ABORTIFHUNG
// returns at once for a target the system already counts as hung.
constexpr UINT SendFlags = SMTO_BLOCK | SMTO_ABORTIFHUNG;

TWindowTextOutcome FailureOutcome() {
    return GetLastError() == ERROR_TIMEOUT ? TWindowTextOutcome::TimedOut : TWindowTextOutcome::Failed;
}

// WM_GETTEXT into a buffer of length + 1 characters; the text is what the window copied.
TWindowTextOutcome GetText(HWND window, std::size_t length, std::wstring& text) {
    std::wstring buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SetLastError(0);
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SendFlags,
                             WindowTextTimeout, &copied))
        return FailureOutcome();
    // copied is clamped to length, which drops the terminator: length 3 gives a buffer of 4,
    // copied 3 and a resize to 3.
    buffer.resize(copied < length ? copied : length);
    text = std::move(buffer);
    return TWindowTextOutcome::Read;
}

}  // namespace

TWindowTextOutcome ReadWindowTextTimed(HWND window, std::size_t maxLength, std::wstring& text) {
    text.clear();
    DWORD_PTR length = 0;
    SetLastError(0);
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SendFlags, WindowTextTimeout, &length))
        return FailureOutcome();
    // A zero length returns Read with empty text and sends no WM_GETTEXT.
    if (length == 0) return TWindowTextOutcome::Read;
    return GetText(window, length > maxLength ? maxLength : length, text);
}

TWindowTextOutcome ReadWindowTextInOneMessage(HWND window, std::size_t maxLength, std::wstring& text) {
    text.clear();
    return GetText(window, maxLength, text);
}

HWND DeepestWindowAt(POINT point) {
    HWND window = WindowFromPoint(point);
    while (window) {
        POINT client = point;
        ScreenToClient(window, &client);
        // Stops when there is no child or the window itself comes back, meaning the point lies in
        // no visible child.
        HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE);
        if (!child || child == window) break;
        window = child;
    }
    return window;
}
