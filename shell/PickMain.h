#pragma once
// The picker's hidden main window: owner of the settings, the worker threads, the overlay
// windows, the tray icon with its menu and the hotkey, and the place where every pick ends.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "DesktopWait.h"
#include "PickEditor.h"
#include "PickHighlight.h"
#include "PickHook.h"
#include "PickNotice.h"
#include "PickReaderThread.h"
#include "PickRegistry.h"
#include "PickReveal.h"
#include "PickRoute.h"
#include "PickTrayIcon.h"
#include "PickTrayMenu.h"

constexpr wchar_t PickMainWindowClass[] = L"TPickMainForm";
constexpr UINT_PTR DesktopTimerId = 2;
constexpr UINT DesktopTimerMs = 500;

// Destroys the main window once it no longer reaches its form, which may be gone or half built.
struct TMainWindowDestroyer {
    void operator()(HWND hwnd) const noexcept;
};

// Holds a flag set while a scope runs, also when it ends with an error.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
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

    // Pick handling (PickOpen.cpp).
    void HandleClick(std::unique_ptr<TPickResult> result);
    void ShowStringsMenu(std::unique_ptr<TPickResult> result);
    void PopupStringsMenu();
    void StringItemClick(const std::shared_ptr<TPickResult>& result, size_t index);
    void OpenPick(const TPickResult& result, size_t index);
    TPickDestination AskDestination(const std::u16string& exePath);
    void OpenInEditor(const std::u16string& exePath, std::int32_t id, const std::u16string& text,
                      const std::u16string& detected, const TPickPlace& place);
    void ChooseProjectOf(const std::u16string& exePath, const TPickPlace& place);
    void OpenInBrowser(const std::u16string& exePath, std::int32_t id);
    void EditorProject(const std::u16string& guid, const std::u16string& name);
    void EditorLanguage(const std::u16string& language, bool fixed);
    void EditorFailed();
    void EditorHide();
    void TrayMenuPopup();
    void EditorItemClick();
    void ProjectItemClick();
    void DestinationItemClick(UINT command);
    void SignOutItemClick();

    // The desktop route (PickDesktopRoute.cpp).
    void OpenInDesktop(const std::u16string& exePath, const std::u16string& project, std::int32_t id,
                       const std::u16string& text, const std::u16string& detected);
    void StartDesktop(const std::u16string& exePath, const std::u16string& project, std::int32_t id,
                      const std::u16string& text, const std::u16string& detected);
    std::u16string ChooseProjectFile(const std::u16string& exePath);
    void DesktopTimerTimer();
    void SetDesktopTimer(bool enabled);

    // Brings the picker's open dialog to the front (PickOpen.cpp).
    void BringDialogToFront();

    // Reveal and capture (PickRevealCommands.cpp).
    void RegisterRevealHotKey();
    void HandleRevealHotKey(WPARAM id);
    void RevealItemClick();
    void RevealWindow(HWND target, POINT at);
    void RevealResult(std::unique_ptr<TPickResult> result);
    void CaptureHotKey();
    void CaptureReveal();

    void PickingItemClick();
    void ModifierItemClick(UINT command);
    void StartItemClick();
    void QuitItemClick();
    void ModifierTimerTimer();
    void ShowWelcome();
    void CreateEditor();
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
    std::unique_ptr<TPickEditor> FEditor;
    std::unique_ptr<TPickNoticeForm> FNotice;
    std::unique_ptr<TPickTrayMenu> FTrayMenu;
    std::unique_ptr<TPickTrayIcon> FTray;
    UniqueMenu FStringsMenu;
    // Shared with an open strings menu, so a newer pick can't free the result under it.
    std::shared_ptr<TPickResult> FStringsResult;
    bool FStringsMenuOpen = false;
    bool FStringsMenuAgain = false;  // a newer pick's menu is to show when the open one has closed
    bool FHotKeyRegistered = false;
    std::unique_ptr<TPickReveal> FReveal;
    bool FRevealHotKeyRegistered = false;
    bool FCapturePending = false;  // the reveal being read is to be captured
    std::u16string FLastExe;
    TPickPoint FLastPoint;
    bool FHasLastPoint = false;
    // FPending, FHasPending and FChoosingExe: the pick that waits for a project.
    TPickProjectWait FProjectWait;
    // FDesktopPending and the start of its wait; FDesktopTimer polls while it waits.
    TPickDesktopWait FDesktopWait;
    // One of the picker's own modal dialogs (the destination question, the project-file dialog) is
    // open: its loop dispatches further picks, which must not open a second one.
    bool FDialogOpen = false;
    // The application whose page the editor window shows: its language choices go to its record.
    std::u16string FEditorExe;
    // The string last sent to the editor window with a navigation; it opens in the default
    // browser when the editor's browser can't start.
    std::optional<TPickPending> FEditorPick;
    UINT FTaskbarCreated = 0;
};
