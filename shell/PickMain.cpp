/*
 * Implements the hidden main window that owns the rest of the program. The hook posts mouse moves
 * and clicks here, and the form hands them to the reader thread while picking is on. The reader's
 * results come back through ReaderResult, which frames the element, handles a click or passes a
 * reveal on. The tray, the hotkeys, the two timers and the menu commands all arrive as messages to
 * HandleMessage. The constructor builds members in the order their users need them, and the
 * destructor tears them down before anything they call into.
 */
#include "PickMain.h"

#include <string>
#include <utility>

#include "PickDecoder.h"
#include "PickMessages.h"
#include "PathText.h"
#include "SystemError.h"
#include "PickEditorForm.h"
#include "Texts.h"
#include "WideText.h"

namespace {

// The tray icon posts its events as WM_PICK_TRAY, with the mouse or keyboard event in lParam.
constexpr UINT WM_PICK_TRAY = WM_APP + 20;
constexpr UINT WM_PICK_RESULT = WM_APP + 21;
// This id marks the Ctrl+Alt+P picking toggle. Any other hotkey id is handed to
// HandleRevealHotKey.
constexpr int kHotKeyId = 1;
// While this timer runs, ModifierTimerTimer checks every 100 ms whether the frame should go
// because the modifier is up.
constexpr UINT_PTR kModifierTimer = 1;
constexpr UINT kModifierTimerMs = 100;
constexpr int kNoticeSeconds = 8;

TPickPoint ToPickPoint(POINT point) {
    return {point.x, point.y};
}

}  // namespace

// Clearing the user data first means the messages sent during destruction reach DefWindowProcW
// rather than a form that may be half gone.
void TMainWindowDestroyer::operator()(HWND hwnd) const noexcept {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

TPickMainForm::TPickMainForm(HINSTANCE instance) : FInstance(instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.lpszClassName = PickMainWindowClass;
    RegisterClassExW(&windowClass);
    std::wstring caption = ToWide(LoadText(TextId::PickerTitle));
    // A top-level window that is never shown: it must be top-level for the foreground dance of
    // the popup menus, and it is the target of the hook, the hotkey, the tray and WM_CLOSE.
    FHandle = CreateWindowExW(WS_EX_TOOLWINDOW, PickMainWindowClass, caption.c_str(), WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, instance, this);
    if (!FHandle)
        throw EError(SystemMessage(GetLastError()));
    FWindow.reset(FHandle);
    // Explorer broadcasts this message when the taskbar is recreated; HandleMessage then restores
    // the tray icon.
    FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");

    // The registry is loaded first because the modifier, the reader's character sets and the
    // editor's address all read from it. The reader must exist before FeedCharacterSets uses it.
    FRegistry = std::make_unique<TPickRegistry>(u"");
    FRegistry->Load();
    SetAltRequired(FRegistry->Modifier == pmCtrlAlt);
    FHighlight = std::make_unique<TPickHighlight>();
    FReader = std::make_unique<TPickReaderThread>(
        [this](std::unique_ptr<TPickResult> result) { ReaderResult(std::move(result)); });
    FeedCharacterSets();
    CreateEditor();
    FNotice = std::make_unique<TPickNoticeForm>();
    FReveal = std::make_unique<TPickReveal>(FHandle);
    FStringsMenu.reset(CreatePopupMenu());
    FTrayMenu = std::make_unique<TPickTrayMenu>();
    // The tray shows the small image of the program's icon.
    auto* trayIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                    GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    FTray = std::make_unique<TPickTrayIcon>(FHandle, WM_PICK_TRAY, trayIcon);
    // MOD_NOREPEAT keeps a held key combination from toggling again and again. When registration
    // fails the flag stays false, and the destructor skips UnregisterHotKey.
    FHotKeyRegistered = RegisterHotKey(FHandle, kHotKeyId, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'P') != FALSE;
    RegisterRevealHotKey();
    // Turning picking on needs the highlight, the tray menu and the tray to exist already, because
    // SetPicking ends in UpdateMenu.
    SetPicking(true);
    if (!FRegistry->Welcomed)
        ShowWelcome();
}

// The reveal, the hook and the reader go first, so no more results come back through ReaderResult
// into members that are about to be released.
TPickMainForm::~TPickMainForm() {
    if (FHotKeyRegistered)
        UnregisterHotKey(FHandle, kHotKeyId);
    FReveal.reset();
    FHook.reset();
    FReader.reset();
    // The editor's events reach the settings and the notice: unbound, and the editor gone with its
    // browser, before either goes.
    FEditor->OnProject = nullptr;
    FEditor->OnLanguage = nullptr;
    FEditor->OnFailed = nullptr;
    FEditor->OnHide = nullptr;
    FEditor.reset();
    FHighlight.reset();
    FStringsResult.reset();
    FRegistry.reset();
    KillTimer(FHandle, kModifierTimer);
    KillTimer(FHandle, DesktopTimerId);
    FTray.reset();
    FTrayMenu.reset();
    FStringsMenu.reset();
    FNotice.reset();
}

void TPickMainForm::CreateEditor() {
    FEditor = std::make_unique<TPickEditorForm>();
    FEditor->TranslateUrl = FRegistry->TranslateUrl;
    FEditor->OnProject = [this](const std::u16string& guid, const std::u16string& name) { EditorProject(guid, name); };
    FEditor->OnLanguage = [this](const std::u16string& language, bool fixed) { EditorLanguage(language, fixed); };
    FEditor->OnFailed = [this] { EditorFailed(); };
    FEditor->OnHide = [this] { EditorHide(); };
}

void TPickMainForm::FeedCharacterSets() {
    // The reader decodes each application with the digit set its settings record names.
    for (const auto& [key, app] : FRegistry->Apps())
        FReader->SetChars(app->ExePath(), app->Chars);
}

void TPickMainForm::ShowWelcome() {
    ShowNotice(FormatText(TextId::WelcomeNotice, {ModifierText()}));
    FRegistry->Welcomed = true;
    SaveSettings();
}

std::u16string TPickMainForm::ModifierText() const {
    return LoadText(FRegistry->Modifier == pmCtrlAlt ? TextId::TrayCtrlAltItem : TextId::TrayCtrlItem);
}

void TPickMainForm::SetPicking(bool value) {
    // Asking for the current state does nothing, so neither a second hook nor a second timer is
    // ever created.
    if (value == Picking())
        return;
    if (value) {
        FHook = std::make_unique<TPickHookThread>(FHandle);
        // WaitUntilReady blocks until the hook thread reports whether its hook went in. On failure
        // the thread is discarded and the user gets a notice, with the timer never started.
        FHook->WaitUntilReady();
        if (FHook->Installed()) {
            SetTimer(FHandle, kModifierTimer, kModifierTimerMs, nullptr);
        } else {
            FHook.reset();
            ShowNotice(LoadText(TextId::HookFailedNotice));
        }
    } else {
        FHook.reset();
        KillTimer(FHandle, kModifierTimer);
        FHighlight->Hide();
    }
    UpdateMenu();
}

void TPickMainForm::UpdateMenu() {
    FTrayMenu->SetChecked(cmdPicking, Picking());
    FTrayMenu->SetChecked(cmdCtrl, FRegistry->Modifier == pmCtrl);
    FTrayMenu->SetChecked(cmdCtrlAlt, FRegistry->Modifier == pmCtrlAlt);
    FTrayMenu->SetChecked(cmdStart, TPickRegistry::StartWithWindows());
    std::u16string hint = Picking() ? FormatText(TextId::TrayHintPicking, {ModifierText()})
                                    : LoadText(TextId::TrayHintOff);
    FTray->SetHint(ToWide(hint));
}

// The notice appears near the last pick point when there is one, otherwise as a balloon from the
// tray icon.
void TPickMainForm::ShowNotice(const std::u16string& text) {
    if (FHasLastPoint)
        FNotice->ShowAt(FLastPoint, text, kNoticeSeconds);
    else
        FTray->ShowBalloon(ToWide(LoadText(TextId::PickerTitle)), ToWide(text));
}

void TPickMainForm::SaveSettings() {
    try {
        FRegistry->Save();
    } catch (const EError&) {
        // The settings stay changed in memory and are written at the next successful save.
    }
}

// Move results frame the element only while picking is on, the modifier is held, the element isn't
// one of ours (prOwn) and it has a rectangle. The frame is violet when strings were found and grey
// otherwise; every other case hides it.
void TPickMainForm::ReaderResult(std::unique_ptr<TPickResult> result) {
    if (result->Kind() == pkReveal) return RevealResult(std::move(result));
    if (result->Kind() == pkClick) {
        HandleClick(std::move(result));
        // A click read after picking was turned off may still frame its element; the timer that
        // hides the frame once the modifier is up runs until then.
        if (!Picking() && FHighlight->Shown())
            SetTimer(FHandle, kModifierTimer, kModifierTimerMs, nullptr);
        return;
    }
    if (Picking() && IsPickModifierDown() && result->Reason != prOwn && result->HasRect())
        FHighlight->ShowAt(result->Rect, !result->Strings().empty());
    else
        FHighlight->Hide();
}

void TPickMainForm::PickingItemClick() {
    SetPicking(!Picking());
}

void TPickMainForm::ModifierItemClick(UINT command) {
    // The command's tag is the TPickModifier value itself, so the cast relies on the tray menu's
    // tags matching that enumeration.
    FRegistry->Modifier = static_cast<TPickModifier>(TrayCommandTag(command));
    SetAltRequired(FRegistry->Modifier == pmCtrlAlt);
    SaveSettings();
    UpdateMenu();
}

void TPickMainForm::StartItemClick() {
    try {
        TPickRegistry::SetStartWithWindows(!TPickRegistry::StartWithWindows());
    } catch (const EError& error) {
        // As an unhandled error in a menu command: shown in a message box, the menu left as it was.
        MessageBoxW(nullptr, ToWide(error.Message()).c_str(), ToWide(LoadText(TextId::PickerTitle)).c_str(),
                    MB_OK | MB_ICONERROR);
        return;
    }
    UpdateMenu();
}

void TPickMainForm::QuitItemClick() {
    SetPicking(false);
    FTray->Hide();
    // PostQuitMessage only ends the message loop, and the destructor releases everything
    // afterwards.
    PostQuitMessage(0);
}

// While picking is on the timer keeps running. Once picking is off it stops itself as soon as the
// frame is hidden, matching the restart in ReaderResult.
void TPickMainForm::ModifierTimerTimer() {
    if (FHighlight->Shown() && !IsPickModifierDown())
        FHighlight->Hide();
    if (!Picking() && !FHighlight->Shown())
        KillTimer(FHandle, kModifierTimer);
}

void TPickMainForm::HandleCommand(UINT command) {
    switch (command) {
    case cmdPicking: PickingItemClick(); break;
    case cmdEditor: EditorItemClick(); break;
    case cmdProject: ProjectItemClick(); break;
    case cmdTranslate:
    case cmdDesktop: DestinationItemClick(command); break;
    case cmdSignOut: SignOutItemClick(); break;
    case cmdCtrl:
    case cmdCtrlAlt: ModifierItemClick(command); break;
    case cmdStart: StartItemClick(); break;
    case cmdQuit: QuitItemClick(); break;
    case cmdReveal: RevealItemClick(); break;
    default: break;
    }
}

void TPickMainForm::HandleTray(LPARAM event) {
    // Only a right-button release or the keyboard's context-menu event opens the menu.
    // TrayMenuPopup prepares it before it is shown at the cursor.
    if (event != WM_RBUTTONUP && event != WM_CONTEXTMENU)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    TrayMenuPopup();
    FTrayMenu->Popup(FHandle, cursor);
}

LRESULT TPickMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HOTKEY:
        if (wParam == kHotKeyId)
            SetPicking(!Picking());
        else
            HandleRevealHotKey(wParam);
        return 0;
    // The hook packs the screen point into lParam. For clicks, wParam 1 is passed on to the reader
    // as its flag.
    case WM_PICK_MOVE:
        if (Picking())
            FReader->Request(pkMove, ToPickPoint(ParamToPoint(lParam)), false);
        return 0;
    case WM_PICK_CLICK:
        if (Picking())
            FReader->Request(pkClick, ToPickPoint(ParamToPoint(lParam)), wParam == 1);
        return 0;
    case WM_TIMER:
        if (wParam == kModifierTimer)
            ModifierTimerTimer();
        else if (wParam == DesktopTimerId)
            DesktopTimerTimer();
        return 0;
    case WM_COMMAND:
        HandleCommand(LOWORD(wParam));
        return 0;
    case WM_PICK_TRAY:
        HandleTray(lParam);
        return 0;
    case WM_CLOSE:
        // Closing the main window ends the program like Quit; the destructor does the rest.
        QuitItemClick();
        return 0;
    default:
        // RegisterWindowMessageW returns 0 on failure, and without the second test a failed
        // registration would take every WM_NULL (message 0) for a taskbar restart.
        if (message == FTaskbarCreated && FTaskbarCreated != 0 && FTray) {
            FTray->Restore();
            UpdateMenu();
            return 0;
        }
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

LRESULT CALLBACK TPickMainForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_NCCREATE find no pointer and go to DefWindowProcW. WM_NCCREATE itself is
    // also passed there, so creation goes on normally.
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TPickMainForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->FHandle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TPickMainForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!form || message == WM_NCCREATE)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // An exception from a handler is swallowed and the message counts as handled with 0.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (const std::exception&) {
        // Nothing may leave a window procedure; what the user must hear was shown already.
        return 0;
    }
}
