/*
 * Builds the tray's popup menu once. Captions come from the text table, and two submenus hold
 * radio items for destinations and modifiers. Every later change to check marks, enabled state or
 * captions addresses an item by command id on the top-level handle. PopupMenuAt shows any menu and
 * leaves the choice to arrive as a command message.
 */
#include "PickTrayMenu.h"

#include "Texts.h"
#include "WideText.h"

namespace {

// Appends at the current end, by position, so items appear in call order; a radio item shows a
// bullet rather than a tick when checked.
void AddItem(HMENU menu, UINT command, TextId caption, bool radio = false, HMENU submenu = nullptr) {
    std::wstring text = ToWide(LoadText(caption));
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE | (submenu ? MIIM_SUBMENU : 0);
    item.fType = radio ? MFT_RADIOCHECK : MFT_STRING;
    item.wID = command;
    item.hSubMenu = submenu;
    item.dwTypeData = text.data();
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
}

void AddSeparator(HMENU menu) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

}  // namespace

// cmdCtrl falls to the default and yields 0, the same tag the header gives it.
int TrayCommandTag(UINT command) {
    switch (command) {
    case cmdTranslate: return 1;
    case cmdDesktop: return 2;
    case cmdCtrlAlt: return 1;
    default: return 0;
    }
}

TPickTrayMenu::TPickTrayMenu() : FMenu(CreatePopupMenu()) {
    HMENU menu = FMenu.get();
    // The submenus belong to their parent items and are destroyed with the menu.
    HMENU destinations = CreatePopupMenu();
    AddItem(destinations, cmdTranslate, TextId::TrayTranslateItem, true);
    AddItem(destinations, cmdDesktop, TextId::TrayDesktopItem, true);
    HMENU modifiers = CreatePopupMenu();
    AddItem(modifiers, cmdCtrl, TextId::TrayCtrlItem, true);
    AddItem(modifiers, cmdCtrlAlt, TextId::TrayCtrlAltItem, true);

    AddItem(menu, cmdPicking, TextId::TrayPickingItem);
    AddItem(menu, cmdReveal, TextId::TrayRevealItem);
    AddSeparator(menu);
    AddItem(menu, cmdEditor, TextId::TrayEditorItem);
    AddItem(menu, cmdProject, TextId::TrayProjectItem);
    AddItem(menu, cmdDestination, TextId::TrayDestinationItem, false, destinations);
    AddItem(menu, cmdSignOut, TextId::TraySignOutItem);
    AddSeparator(menu);
    // This item only opens its submenu, so it carries command 0 rather than one of the enum's ids.
    AddItem(menu, 0, TextId::TrayPickWithItem, false, modifiers);
    AddItem(menu, cmdStart, TextId::TrayStartItem);
    AddSeparator(menu);
    AddItem(menu, cmdQuit, TextId::TrayQuitItem);
}

// MF_BYCOMMAND also searches submenus, so the radio items inside them are reached through the
// top-level handle.
void TPickTrayMenu::SetChecked(UINT command, bool checked) {
    CheckMenuItem(FMenu.get(), command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void TPickTrayMenu::SetEnabled(UINT command, bool enabled) {
    EnableMenuItem(FMenu.get(), command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TPickTrayMenu::SetCaption(UINT command, const std::wstring& caption) {
    std::wstring text = caption;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = text.data();
    SetMenuItemInfoW(FMenu.get(), command, FALSE, &item);
}

void TPickTrayMenu::Popup(HWND owner, POINT point) const {
    PopupMenuAt(FMenu.get(), owner, point);
}

void PopupMenuAt(HMENU menu, HWND owner, POINT point) {
    SetForegroundWindow(owner);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, owner, nullptr);
    PostMessageW(owner, WM_NULL, 0, 0);
}
