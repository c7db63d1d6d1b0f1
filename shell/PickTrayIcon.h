#pragma once
// The notification-area icon: added on creation, removed on destruction, with a hint and balloons.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

// How the icon reaches the notification area: Shell_NotifyIconW, or a test's recorder in front of it.
using TTrayNotify = std::function<bool(DWORD message, NOTIFYICONDATAW& data)>;

class TPickTrayIcon {
public:
    // The icon's id under its owner window.
    static constexpr UINT IconId = 1;

    // Tray events reach owner as callbackMessage with the mouse message in lParam.
    TPickTrayIcon(HWND owner, UINT callbackMessage, HICON icon, TTrayNotify notify = nullptr);
    ~TPickTrayIcon();
    TPickTrayIcon(const TPickTrayIcon&) = delete;
    TPickTrayIcon& operator=(const TPickTrayIcon&) = delete;

    void SetHint(const std::wstring& hint);
    void ShowBalloon(const std::wstring& title, const std::wstring& text);
    // Removes the icon for good: it is not added again.
    void Hide();
    // Adds the icon again unless it was hidden: after Explorer restarted, or when an earlier add
    // failed because the notification area was not ready yet.
    void Restore();
    bool Visible() const { return FVisible; }

private:
    NOTIFYICONDATAW BaseData(UINT flags) const;
    bool Notify(DWORD message, NOTIFYICONDATAW& data) const;

    HWND FOwner;
    UINT FCallbackMessage;
    HICON FIcon;
    TTrayNotify FNotify;
    std::wstring FHint;
    bool FWanted = true;
    bool FVisible = false;
};
