#pragma once
// The notification-area icon: added on creation, removed on destruction, with a hint and balloons.
#include <windows.h>
#include <shellapi.h>

#include <string>

class TPickTrayIcon {
public:
    // Tray events reach owner as callbackMessage with the mouse message in lParam.
    TPickTrayIcon(HWND owner, UINT callbackMessage, HICON icon);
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

    HWND FOwner;
    UINT FCallbackMessage;
    HICON FIcon;
    std::wstring FHint;
    bool FWanted = true;
    bool FVisible = false;
};
