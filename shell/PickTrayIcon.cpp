/*
 * Keeps one notification-area icon, selected by owner window and IconId, in step with two flags:
 * FWanted, cleared only by Hide, and FVisible, set from the outcome of the last add. The
 * constructor adds the icon through Restore and the destructor removes it through Hide. SetHint
 * stores the hint even while the icon is not shown, so the next add carries it, and ShowBalloon
 * retries a failed add first. All requests go through Notify, which prefers an injected callback
 * over Shell_NotifyIconW.
 */
#include "PickTrayIcon.h"

#include <shellapi.h>

#include <algorithm>

namespace {

// Copies at most N - 1 characters and always ends with a zero, so a 300-character hint in a
// 128-element szTip keeps its first 127.
template <size_t N>
void CopyTruncated(wchar_t (&target)[N], const std::wstring& text) {
    size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, target);
    target[length] = L'\0';
}

}  // namespace

TPickTrayIcon::TPickTrayIcon(HWND owner, UINT callbackMessage, HICON icon, TTrayNotify notify)
    : FOwner(owner), FCallbackMessage(callbackMessage), FIcon(icon), FNotify(std::move(notify)) {
    Restore();
}

TPickTrayIcon::~TPickTrayIcon() {
    Hide();
}

NOTIFYICONDATAW TPickTrayIcon::BaseData(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = FOwner;
    data.uID = IconId;
    data.uFlags = flags;
    return data;
}

bool TPickTrayIcon::Notify(DWORD message, NOTIFYICONDATAW& data) const {
    return FNotify ? FNotify(message, data) : Shell_NotifyIconW(message, &data) != FALSE;
}

void TPickTrayIcon::Restore() {
    if (!FWanted)
        return;
    NOTIFYICONDATAW data = BaseData(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    data.uCallbackMessage = FCallbackMessage;
    data.hIcon = FIcon;
    CopyTruncated(data.szTip, FHint);
    bool shown = Notify(NIM_ADD, data);
    if (!shown && FVisible)
        shown = Notify(NIM_MODIFY, data);  // it was still there
    // A failed add leaves FVisible false, which makes SetHint skip the shell and ShowBalloon try
    // the add again.
    FVisible = shown;
}

void TPickTrayIcon::SetHint(const std::wstring& hint) {
    FHint = hint;
    if (!FVisible)
        return;
    NOTIFYICONDATAW data = BaseData(NIF_TIP);
    CopyTruncated(data.szTip, FHint);
    Notify(NIM_MODIFY, data);
}

void TPickTrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text) {
    if (!FVisible)
        Restore();  // a balloon needs the icon; the first add may have come too early
    if (!FVisible)
        return;
    NOTIFYICONDATAW data = BaseData(NIF_INFO);
    CopyTruncated(data.szInfoTitle, title);
    CopyTruncated(data.szInfo, text);
    Notify(NIM_MODIFY, data);
}

void TPickTrayIcon::Hide() {
    FWanted = false;
    if (!FVisible)
        return;
    NOTIFYICONDATAW data = BaseData(0);
    Notify(NIM_DELETE, data);
    FVisible = false;
}
