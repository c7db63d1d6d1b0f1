#pragma once
// The editor window of a picker that has no WebView2 editor: it says so. IsWebView2Available is
// false, so picks take the browser route; anything that would show a page reports OnFailed, as the
// WebView2 window does when its browser can't start.
#include "PickEditor.h"

class TPickUnavailableEditor : public TPickEditor {
public:
    bool IsWebView2Available() override { return false; }
    void PlaceNear(const TPickPlace&, const TPickRect&) override {}
    void OpenString(const std::u16string&, std::int32_t, const std::u16string&, const std::u16string&, bool,
                    const std::u16string&) override {
        Fail();
    }
    void ChooseProject(const std::u16string&) override { Fail(); }
    void SignOut() override { Fail(); }
    void Show() override { Fail(); }
    void Close() override {}
    TPickRect BoundsRect() override { return {}; }

private:
    void Fail() {
        if (OnFailed)
            OnFailed();
    }
};
