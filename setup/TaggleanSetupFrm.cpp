/*
 * Shows the setup window: a fixed-size form built in code, with labels and two check boxes stacked
 * top to bottom and a panel below holding the Install or Update button and Cancel, all scaled to
 * the screen's DPI. The constructor registers both window classes and creates the form, and
 * WindowProc ties the window to the object at WM_NCCREATE. It then places each control by
 * advancing FY, and sizes and centres the frame. Run pumps messages until WM_DESTROY posts the
 * quit message. Both the Install and Cancel paths end by destroying the window, though a failed
 * install leaves it open to try again.
 */
#include "TaggleanSetupFrm.h"

#include "Error.h"
#include "ErrorText.h"
#include "TaggleanInstaller.h"
#include "Texts.h"
#include "WideText.h"

namespace {

const wchar_t FormClass[] = L"TTaggleanSetupForm";
const wchar_t PanelClass[] = L"TTaggleanSetupPanel";
// There is no thick frame or maximize box, so the size set at the end of the constructor stays;
// WS_CLIPCHILDREN keeps the form's background painting off its controls.
constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT, here and on the panel, lets IsDialogMessageW in Run move the Tab focus into
// the panel's buttons.
constexpr DWORD FormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

void RegisterClasses(HINSTANCE instance, WNDPROC formProc, WNDPROC panelProc) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = formProc;
    form.hInstance = instance;
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.hIcon = ::LoadIconW(instance, L"MAINICON");
    form.lpszClassName = FormClass;
    ::RegisterClassExW(&form);
    // The panel class copies the form's class and changes only its procedure, icon and name, so
    // both paint the same button-face background.
    WNDCLASSEXW panel = form;
    panel.lpfnWndProc = panelProc;
    panel.hIcon = nullptr;
    panel.lpszClassName = PanelClass;
    ::RegisterClassExW(&panel);
}

}  // namespace

TTaggleanSetupForm::TTaggleanSetupForm(HWND owner) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterClasses(instance, WindowProc, PanelProc);
    {
        // The DPI must be known before the fonts and the layout, since Scale and Font both read
        // FDpi.
        HDC screen = ::GetDC(nullptr);
        FDpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
    }
    FFont.reset(Font(9, false));
    FTitleFont.reset(Font(13, true));
    std::wstring caption = ToWide(LoadText(TextId::SetupTitle));
    // Passing this lets WindowProc store the object at WM_NCCREATE, so messages sent during
    // creation already reach Handle; the 100 by 100 size is replaced once the layout is known.
    FHandle = ::CreateWindowExW(FormExStyle, FormClass, caption.c_str(), FormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                100, 100, owner, nullptr, instance, this);
    if (!FHandle)
        throw EError(LoadText(TextId::SetupTitle));

    // FClientWidth and FY must be set before AddLabel and AddCheckBox, which read the width and
    // place each control at FY.
    FClientWidth = Scale(460);
    FY = Scale(16);
    FTitle = AddLabel(LoadText(TextId::SetupHeading), 13, true);
    FText = AddLabel(LoadText(TextId::SetupText), 9, false);
    // GetInstallFolder throws EError when there is no profile folder; the exception leaves the
    // constructor, and wWinMain shows it as a failed setup.
    FFolder = AddLabel(FormatText(TextId::SetupFolder, {FromWide(TTaggleanInstaller::GetInstallFolder())}), 9, false);
    FStartWithWindows = AddCheckBox(LoadText(TextId::SetupStartWithWindows));
    FStartNow = AddCheckBox(LoadText(TextId::SetupStartNow));

    // The panel starts 8 units below the last check box, because FY already includes that
    // control's own step.
    int panelTop = FY + Scale(8);
    FButtons = ::CreateWindowExW(WS_EX_CONTROLPARENT, PanelClass, L"", WS_CHILD | WS_VISIBLE, 0, panelTop,
                                 FClientWidth, Scale(44), FHandle, nullptr, instance, nullptr);
    // At 96 DPI Cancel sits at 460 - 16 - 88 = 356, and Install at 356 - 96 = 260, leaving 8 units
    // between the two buttons.
    int cancelLeft = FClientWidth - Scale(16) - Scale(88);
    std::wstring install = ToWide(LoadText(TTaggleanInstaller::IsInstalled() ? TextId::SetupUpdateButton
                                                                             : TextId::SetupInstallButton));
    // The IDs IDOK and IDCANCEL let Enter and Esc, turned into commands by IsDialogMessageW, reach
    // the same branches in Handle as clicks do, once PanelProc has forwarded them.
    FInstallButton = ::CreateWindowExW(0, L"BUTTON", install.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                       cancelLeft - Scale(96), Scale(8), Scale(88), Scale(28), FButtons,
                                       reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    std::wstring cancel = ToWide(LoadText(TextId::SetupCancelButton));
    FCancelButton = ::CreateWindowExW(0, L"BUTTON", cancel.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                      cancelLeft, Scale(8), Scale(88), Scale(28), FButtons,
                                      reinterpret_cast<HMENU>(IDCANCEL), instance, nullptr);
    for (HWND button : {FInstallButton, FCancelButton})
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), FALSE);

    // The client area decides the size; the frame is added around it, centred on the screen.
    RECT bounds{0, 0, FClientWidth, panelTop + Scale(44) + Scale(4)};
    ::AdjustWindowRectEx(&bounds, FormStyle, FALSE, FormExStyle);
    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    ::SetWindowPos(FHandle, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// User data is cleared first, so the WM_DESTROY that follows reaches DefWindowProcW rather than
// Handle on an object being destroyed.
TTaggleanSetupForm::~TTaggleanSetupForm() {
    if (FHandle) {
        ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        ::DestroyWindow(FHandle);
    }
}

// Sizes are in units of 96 DPI; at 144 DPI, Scale(16) gives 24 pixels.
int TTaggleanSetupForm::Scale(int length) const { return ::MulDiv(length, FDpi, 96); }

HFONT TTaggleanSetupForm::Font(int points, bool bold) {
    LOGFONTW font{};
    // A negative height asks for the character height in pixels: 9 points at 96 DPI gives -12.
    font.lfHeight = -::MulDiv(points, FDpi, 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    wcscpy_s(font.lfFaceName, L"Segoe UI");
    return ::CreateFontIndirectW(&font);
}

HWND TTaggleanSetupForm::AddLabel(const std::u16string& text, int points, bool bold) {
    std::wstring wide = ToWide(text);
    int width = FClientWidth - 2 * Scale(16);
    HWND label = ::CreateWindowExW(0, L"STATIC", wide.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                   Scale(16), FY, width, Scale(20), FHandle, nullptr, ::GetModuleHandleW(nullptr),
                                   nullptr);
    // Only 13-point bold text gets the title font; any other size or weight gets the 9-point font.
    HFONT font = points == 13 && bold ? FTitleFont.get() : FFont.get();
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The label grows to hold its wrapped text.
    HDC dc = ::GetDC(label);
    // The font must be selected into the DC so that DT_CALCRECT measures with it. The wrapped
    // height is kept at 20 units or more.
    HGDIOBJ previous = ::SelectObject(dc, font);
    RECT needed{0, 0, width, 0};
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::ReleaseDC(label, dc);
    int height = needed.bottom > Scale(20) ? needed.bottom : Scale(20);
    ::SetWindowPos(label, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The next control starts 12 units below the label's measured height.
    FY += height + Scale(12);
    return label;
}

HWND TTaggleanSetupForm::AddCheckBox(const std::u16string& text) {
    HWND box = ::CreateWindowExW(0, L"BUTTON", ToWide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                 Scale(16), FY, FClientWidth - 2 * Scale(16), Scale(20), FHandle, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), FALSE);
    ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    FY += Scale(26);
    return box;
}

void TTaggleanSetupForm::Show() {
    ::ShowWindow(FHandle, SW_SHOWNORMAL);
    ::SetForegroundWindow(FHandle);
    ::SetFocus(FInstallButton);
}

int TTaggleanSetupForm::Run() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // IsDialogMessageW handles Tab, Enter (via DM_GETDEFID) and Esc. FHandle is null once
        // WM_DESTROY has run, and messages still queued are then only dispatched.
        if (FHandle && ::IsDialogMessageW(FHandle, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The result is always 0; any install failure has already been shown in a message box.
    return 0;
}

void TTaggleanSetupForm::ShowMessage(const std::u16string& text, UINT icon) {
    ::MessageBoxW(FHandle, ToWide(text).c_str(), ToWide(LoadText(TextId::SetupTitle)).c_str(), MB_OK | icon);
}

void TTaggleanSetupForm::InstallButtonClick() {
    // The buttons are disabled so that Handle's IsWindowEnabled checks ignore further IDOK and
    // IDCANCEL while Install runs or a message box pumps messages.
    HCURSOR normal = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    ::EnableWindow(FInstallButton, FALSE);
    ::EnableWindow(FCancelButton, FALSE);
    std::u16string message;
    try {
        TTaggleanInstaller::Install(::SendMessageW(FStartWithWindows, BM_GETCHECK, 0, 0) == BST_CHECKED);
        if (::SendMessageW(FStartNow, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            // A picker that is already running is not started a second time; the user is told
            // about it instead.
            if (TTaggleanInstaller::IsOtherRunning()) {
                message = LoadText(TextId::SetupOtherRunning);
            } else {
                TTaggleanInstaller::StartPicker();
                message = LoadText(TextId::SetupStarted);
            }
        } else {
            message = LoadText(TextId::SetupInstalled);
        }
    } catch (const std::exception& error) {
        ::SetCursor(normal);
        ShowMessage(FormatText(TextId::SetupFailed, {UserMessage(error)}), MB_ICONERROR);
        ::EnableWindow(FInstallButton, TRUE);
        ::EnableWindow(FCancelButton, TRUE);
        ::SetFocus(FInstallButton);
        // The window stays open with both buttons enabled again, so the install can be retried or
        // cancelled.
        return;
    }
    ::SetCursor(normal);
    // Destroying the window after the message leads to WM_DESTROY, which ends Run.
    ShowMessage(message, MB_ICONINFORMATION);
    ::DestroyWindow(FHandle);
}

LRESULT CALLBACK TTaggleanSetupForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no user data and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TTaggleanSetupForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->FHandle = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TTaggleanSetupForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return form ? form->Handle(message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

// The panel only holds the buttons; their notifications belong to the form.
LRESULT CALLBACK TTaggleanSetupForm::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without this forwarding, button clicks and Enter or Esc would stop at the panel and never
    // reach Handle.
    if (message == WM_COMMAND || message == WM_CTLCOLORBTN)
        return ::SendMessageW(::GetParent(window), message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TTaggleanSetupForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && ::IsWindowEnabled(FInstallButton)) {
                InstallButtonClick();
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL && ::IsWindowEnabled(FCancelButton)) {
                ::DestroyWindow(FHandle);
                return 0;
            }
            break;
        case DM_GETDEFID:
            // IsDialogMessageW asks for the default ID when Enter is pressed and sends it as
            // WM_COMMAND IDOK.
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_CTLCOLORSTATIC:
            ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        case WM_DESTROY:
        {
            HWND window = FHandle;
            // FHandle and the user data are cleared so that later messages skip Handle, and Run
            // stops passing messages to IsDialogMessageW.
            FHandle = nullptr;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            ::PostQuitMessage(0);
            return 0;
        }
    }
    return ::DefWindowProcW(FHandle, message, wParam, lParam);
}
