#pragma once
// The picker's hidden main window: owner of the settings, the worker threads, the overlay
// windows, the tray icon with its menu and the hotkey, and the place where every pick ends.
#include <windows.h>

#include <memory>
#include <string>

#include "PickHighlight.h"
#include "PickHook.h"
#include "PickNotice.h"
#include "PickReaderThread.h"
#include "PickRegistry.h"
#include "PickTrayIcon.h"
#include "PickTrayMenu.h"

constexpr wchar_t PickMainWindowClass[] = L"TPickMainForm";

// Destroys the main window once it no longer reaches its form, which may be gone or half built.
struct TMainWindowDestroyer {
    void operator()(HWND hwnd) const noexcept;
};

class TPickMainForm {
public:
    explicit TPickMainForm(HINSTANCE instance);
    ~TPickMainForm();
    TPickMainForm(const TPickMainForm&) = delete;
    TPickMainForm& operator=(const TPickMainForm&) = delete;

    HWND Handle() const { return FHandle; }
    bool Picking() const { return FHook != nullptr; }
    void SetPicking(bool value);
    void ShowNotice(const std::u16string& text);
    void SaveSettings();
    void UpdateMenu();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void HandleCommand(UINT command);
    void HandleTray(LPARAM event);

    void ReaderResult(std::unique_ptr<TPickResult> result);
    void HandleClick(std::unique_ptr<TPickResult> result);
    void ShowStringsMenu(std::unique_ptr<TPickResult> result);
    void StringItemClick(size_t index);
    void OpenPick(const TPickResult& result, size_t index);
    void TrayMenuPopup();

    void PickingItemClick();
    void ModifierItemClick(UINT command);
    void StartItemClick();
    void QuitItemClick();
    void ModifierTimerTimer();
    void ShowWelcome();
    void FeedCharacterSets();
    std::u16string ModifierText() const;

    HINSTANCE FInstance;
    HWND FHandle = nullptr;
    // Owns FHandle; destroyed after every other member, also when the constructor fails.
    std::unique_ptr<std::remove_pointer_t<HWND>, TMainWindowDestroyer> FWindow;
    std::unique_ptr<TPickRegistry> FRegistry;
    std::unique_ptr<TPickHookThread> FHook;
    std::unique_ptr<TPickReaderThread> FReader;
    std::unique_ptr<TPickHighlight> FHighlight;
    std::unique_ptr<TPickNoticeForm> FNotice;
    std::unique_ptr<TPickTrayMenu> FTrayMenu;
    std::unique_ptr<TPickTrayIcon> FTray;
    UniqueMenu FStringsMenu;
    std::unique_ptr<TPickResult> FStringsResult;
    bool FHotKeyRegistered = false;
    std::u16string FLastExe;
    TPickPoint FLastPoint;
    bool FHasLastPoint = false;
    UINT FTaskbarCreated = 0;
};
