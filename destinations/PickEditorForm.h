#pragma once
// The editor window: the service's in-context editor page, project choice and sign-out page in a
// WebView2 browser, and the web protocol with those pages.
#include <memory>
#include <string>

#include "EditorProtocol.h"
#include "PickBrowserForm.h"
#include "PickEditor.h"
#include "WebViewForm.h"

class TPickEditorForm final : public TPickEditor, private TWebViewForm {
public:
    TPickEditorForm();
    ~TPickEditorForm() override;

    bool IsWebView2Available() override;
    void PlaceNear(const TPickPlace& place, const TPickRect& saved) override;
    void OpenString(const std::u16string& project, std::int32_t si, const std::u16string& text,
                    const std::u16string& hint, bool fixed, const std::u16string& detected) override;
    void ChooseProject(const std::u16string& exePath) override;
    void SignOut() override;
    void Show() override;
    void Close() override;
    TPickRect BoundsRect() override;

    using TWebViewForm::Handle;
    using TWebViewForm::Visible;
    bool Failed() const { return FFailed; }
    const TEditorPageState& PageState() const { return FPage; }
    TPickBrowserForm* TranslateForm() const { return FTranslateForm.get(); }

private:
    void Navigate(const std::u16string& url);
    void BrowserCreated(HRESULT result);
    void WebMessageReceived(ICoreWebView2WebMessageReceivedEventArgs* args);
    void NewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args);
    void FormHidden() override;

    // The editor owns the browser window, so it goes with the editor at the main form's end.
    std::unique_ptr<TPickBrowserForm> FTranslateForm;
    TEditorPageState FPage;
    bool FFailed = false;
};
