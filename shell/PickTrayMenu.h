#pragma once
// The tray icon's menu. Items are addressed by command id; the main form handles WM_COMMAND with
// these ids, which tests also post to drive the menu where clicking the tray is impractical.
#include <windows.h>

#include <memory>
#include <string>

enum TPickTrayCommand : UINT {
    cmdPicking = 100,
    cmdEditor,
    cmdProject,
    cmdDestination,  // the "Open picks in" submenu item itself
    cmdTranslate,    // tag pdTranslate (1)
    cmdDesktop,      // tag pdDesktop (2)
    cmdSignOut,
    cmdCtrl,         // tag pmCtrl (0)
    cmdCtrlAlt,      // tag pmCtrlAlt (1)
    cmdStart,
    cmdQuit,
    cmdReveal,
    cmdFirstString = 1000,  // items of the strings menu: cmdFirstString + index
};

struct MenuDestroyer {
    void operator()(HMENU menu) const noexcept {
        if (menu)
            ::DestroyMenu(menu);
    }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// The integer tag of an item: the destination or modifier it stands for, 0 for the others.
int TrayCommandTag(UINT command);

class TPickTrayMenu {
public:
    TPickTrayMenu();

    HMENU Handle() const { return FMenu.get(); }
    void SetChecked(UINT command, bool checked);
    void SetEnabled(UINT command, bool enabled);
    void SetCaption(UINT command, const std::wstring& caption);
    // Shows the menu at point; the chosen item arrives at owner as WM_COMMAND.
    void Popup(HWND owner, POINT point) const;

private:
    UniqueMenu FMenu;
};

// Shows menu at point for owner, with the foreground dance that lets it close when the user clicks
// elsewhere, even though owner is a hidden window.
void PopupMenuAt(HMENU menu, HWND owner, POINT point);
