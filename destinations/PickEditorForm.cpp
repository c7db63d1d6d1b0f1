/*
 * Implements the editor window on a WebView2 browser. The constructor binds the browser's events
 * to members. FPage tracks what the browser shows, so OpenString can either post an "open" message
 * to a ready editor page for the same project or navigate to a new editor address. Page messages
 * and new-window requests count only when their address is on the service at TranslateUrl. Service
 * pop-ups go to one shared browser window, created on first use; other addresses open outside the
 * program.
 */
#include "PickEditorForm.h"

#include <objbase.h>

#include "BrowserString.h"
#include "EditorAddress.h"
#include "OpenExternal.h"
#include "PickPlaceWin.h"
#include "Texts.h"
#include "WebView2Loader.h"
#include "WideText.h"

namespace {

// A sizeable tool window that stays on top and has no taskbar button.
const TWebViewForm::TStyle EditorStyle{L"TPickEditorForm", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                       WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 420, 340};

}  // namespace

TPickEditorForm::TPickEditorForm()
    : TWebViewForm(EditorStyle, LoadText(TextId::PickerTitle), EditorUserDataFolder()) {
    Browser().OnCreated = [this](HRESULT result) { BrowserCreated(result); };
    Browser().OnWebMessageReceived = [this](ICoreWebView2WebMessageReceivedEventArgs* args) { WebMessageReceived(args); };
    Browser().OnNewWindowRequested = [this](ICoreWebView2NewWindowRequestedEventArgs* args) { NewWindowRequested(args); };
    // Each navigation is reported with whether its address is on the service, so FPage can tell
    // the editor's own document from one a followed link led to.
    Browser().OnNavigationStarting = [this](std::uint64_t id, const std::u16string& address) {
        FPage.NavigationStarting(id, IsServiceAddress(TranslateUrl, address));
    };
    Browser().OnContentLoading = [this](std::uint64_t id) { FPage.ContentLoading(id); };
    // After the browser process ends, the page state no longer allows posting, so the next string
    // navigates and the browser is created again.
    Browser().OnProcessFailed = [this] { FPage.BrowserGone(); };
}

TPickEditorForm::~TPickEditorForm() {
    // The browser ends first, with every event unbound, so none reaches the browser window or the
    // owner's handlers while they go.
    Browser().Close();
    OnProject = nullptr;
    OnLanguage = nullptr;
    OnFailed = nullptr;
    OnHide = nullptr;
    FTranslateForm.reset();
}

bool TPickEditorForm::IsWebView2Available() {
    return IsWebView2RuntimeAvailable();
}

void TPickEditorForm::PlaceNear(const TPickPlace& place, const TPickRect& saved) {
    // Keeps a scale change that arrives inside this move from rescaling the bounds that were just
    // placed for the monitor.
    TOwnMove ownMove(*this);
    ::PlaceNear(Handle(), place, saved);
}

void TPickEditorForm::OpenString(const std::u16string& project, std::int32_t si, const std::u16string& text,
                                 const std::u16string& hint, bool fixed, const std::u16string& detected) {
    // The window is shown before the browser exists, so it appears even if creation fails later.
    ShowAndActivate();
    // A browser that refuses the message (its process ended without a word) gets the string by a
    // navigation instead, which creates it again.
    if (FPage.CanPostOpen(project, Browser().IsCreated()) &&
        Browser().PostWebMessageAsJson(ToWide(WriteOpenMessage(si, text, hint, fixed, detected))))
        return;
    // For project P1 and si 7 the address takes the form .../tagglean/P1?si=7&match=...; recording
    // the project lets a later "ready" from that page allow posting.
    std::u16string url = GetEditorUrl(TranslateUrl, project, si, text, hint, fixed, detected);
    FPage.NavigatedToEditor(project);
    Navigate(url);
}

void TPickEditorForm::ChooseProject(const std::u16string& exePath) {
    ShowAndActivate();
    // The project choice and sign-out pages take no "open" messages, so the next string always
    // navigates.
    FPage.NavigatedElsewhere();
    Navigate(GetChooseProjectUrl(TranslateUrl, exePath));
}

void TPickEditorForm::SignOut() {
    ShowAndActivate();
    FPage.NavigatedElsewhere();
    Navigate(GetSignOutUrl(TranslateUrl));
}

void TPickEditorForm::Show() {
    ShowAndActivate();
}

void TPickEditorForm::Close() {
    HideForm();
}

TPickRect TPickEditorForm::BoundsRect() {
    return Bounds();
}

void TPickEditorForm::Navigate(const std::u16string& url) {
    // The state is told before navigating, so a "ready" still in flight from the replaced document
    // can't mark the new one ready.
    FPage.Navigating();
    Browser().Navigate(ToWide(url));
}

void TPickEditorForm::BrowserCreated(HRESULT result) {
    if (FAILED(result)) {
        // FFailed is never cleared, but the next navigation tries creating the browser again.
        FFailed = true;
        HideForm();
        if (OnFailed)
            OnFailed();
        return;
    }
    if (ICoreWebView2Settings* settings = Browser().Settings()) {
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_AreDevToolsEnabled(FALSE);
    }
}

void TPickEditorForm::WebMessageReceived(ICoreWebView2WebMessageReceivedEventArgs* args) {
    std::u16string source;
    // The source is checked before the JSON is read, so a message with an unreadable or foreign
    // source is dropped unparsed.
    if (!ReadBrowserString(args, &ICoreWebView2WebMessageReceivedEventArgs::get_Source, source))
        return;
    if (!IsServiceAddress(TranslateUrl, source))
        return;
    std::u16string json;
    if (!ReadBrowserString(args, &ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson, json))
        return;
    TWebMessage message = ReadWebMessage(json);
    switch (message.Kind) {
    case TWebMessageKind::wmReady:
        FPage.Ready();
        break;
    case TWebMessageKind::wmClose:
        // This only hides the window, which reaches the owner through FormHidden and OnHide.
        Close();
        break;
    case TWebMessageKind::wmProject:
        if (OnProject)
            OnProject(message.Guid, message.Name);
        break;
    case TWebMessageKind::wmLanguage:
        if (OnLanguage)
            OnLanguage(message.Language, message.Fixed);
        break;
    case TWebMessageKind::wmIgnored:
        break;
    }
}

void TPickEditorForm::NewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args) {
    std::u16string url = TakeNewWindowRequest(args);
    // An empty address ends the request here and opens nothing.
    if (url.empty())
        return;
    if (!IsServiceAddress(TranslateUrl, url)) {
        OpenExternal(url);
        return;
    }
    if (!FTranslateForm)
        FTranslateForm = std::make_unique<TPickBrowserForm>(Browser().UserDataFolder());
    FTranslateForm->Open(url);
}

void TPickEditorForm::FormHidden() {
    if (OnHide)
        OnHide();
}
