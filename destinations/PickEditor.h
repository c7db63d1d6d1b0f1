#pragma once
// What the main form uses of the editor window (TPickEditorForm, on WebView2), so that tests of
// pick handling can put a fake in its place.
#include <cstdint>
#include <functional>
#include <string>

#include "PickGeometry.h"
#include "PickPlace.h"

// The user chose the service project with this guid and display name.
using TPickProjectEvent = std::function<void(const std::u16string& guid, const std::u16string& name)>;
// The user chose a language in the page, and whether it is to stay fixed.
using TPickLanguageEvent = std::function<void(const std::u16string& language, bool fixed)>;
using TPickNotifyEvent = std::function<void()>;

class TPickEditor {
public:
    virtual ~TPickEditor() = default;

    // True when the WebView2 runtime can be used.
    virtual bool IsWebView2Available() = 0;
    // Sets the bounds of the hidden window near a pick; saved is the size the user gave it last.
    virtual void PlaceNear(const TPickPlace& place, const TPickRect& saved) = 0;
    // Shows the window with the string si of the project in the editor page.
    virtual void OpenString(const std::u16string& project, std::int32_t si, const std::u16string& text,
                            const std::u16string& hint, bool fixed, const std::u16string& detected) = 0;
    // Shows the window with the page where the user chooses the project of exePath.
    virtual void ChooseProject(const std::u16string& exePath) = 0;
    // Shows the window with the service's sign-out page.
    virtual void SignOut() = 0;
    virtual void Show() = 0;
    // Hides the window; it is reused for the rest of the run.
    virtual void Close() = 0;
    // Screen bounds, stored as the editor's size when it hides.
    virtual TPickRect BoundsRect() = 0;

    std::u16string TranslateUrl;
    TPickProjectEvent OnProject;
    TPickLanguageEvent OnLanguage;
    TPickNotifyEvent OnFailed;
    TPickNotifyEvent OnHide;
};
