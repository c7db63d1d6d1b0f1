#include "WebViewForm.h"

#include "PathText.h"
#include "ProcessEnvironment.h"
#include "WideText.h"

namespace {

HWND CreateFormWindow(const TWebViewForm::TStyle& style, const std::u16string& caption, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = style.ClassName;
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    RegisterClassExW(&windowClass);  // a second form of the class finds it registered
    // No owner window: the form neither hides nor minimizes with the hidden main window.
    return CreateWindowExW(style.ExStyle, style.ClassName, ToWide(caption).c_str(), style.Style, CW_USEDEFAULT,
                           CW_USEDEFAULT, style.Width, style.Height, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace

TWebViewForm::TWebViewForm(const TStyle& style, const std::u16string& caption, const std::wstring& userDataFolder)
    : FWindow(CreateFormWindow(style, caption, WindowProc)), FBrowser(FWindow, userDataFolder) {
    // Messages reach the form only from here on, when both members exist.
    if (FWindow)
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TWebViewForm::~TWebViewForm() {
    FBrowser.Close();
    if (FWindow) {
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
        DestroyWindow(FWindow);
    }
}

TPickRect TWebViewForm::Bounds() const {
    RECT rect{};
    if (FWindow)
        GetWindowRect(FWindow, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void TWebViewForm::ShowAndActivate() {
    if (!FWindow)
        return;
    if (!IsWindowVisible(FWindow))
        ShowWindow(FWindow, SW_SHOW);
    SetForegroundWindow(FWindow);
}

void TWebViewForm::HideForm() {
    if (!Visible())
        return;
    ShowWindow(FWindow, SW_HIDE);
    FormHidden();
}

LRESULT CALLBACK TWebViewForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TWebViewForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form) {
        switch (message) {
        case WM_SIZE:
            form->FBrowser.Resize();
            return 0;
        case WM_MOVE:
            form->FBrowser.ParentMoved();
            return 0;
        case WM_SETFOCUS:  // activating the window puts the focus here
            form->FBrowser.ParentFocused();
            return 0;
        case WM_CLOSE:
            form->HideForm();
            return 0;
        case WM_DPICHANGED: {
            // Moved by the user to a monitor of another scale: take the bounds Windows suggests
            // for it, or the window keeps its pixels and shrinks or grows on screen. The page
            // scales itself.
            if (form->FOwnMove)
                return 0;
            const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring EditorUserDataFolder() {
    std::wstring value = EnvironmentText(L"LOCALAPPDATA");
    if (value.empty())
        return {};
    return ToWide(JoinPath(FromWide(value), u"Varnoden\\Tagglean\\WebView2"));
}
