#pragma once
// The editor window's side of the web protocol with the service's pages, and the decisions of the
// editor and browser windows that need no window. Portable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PickGeometry.h"

// The value as a JSON string literal: quotes, the two-character escapes for " \ \b \t \n \f \r,
// every other character below U+0020 and every one above U+007F as \u with four upper-case
// hexadecimal digits; "/" stays. The result is pure ASCII.
std::u16string JsonStringLiteral(std::u16string_view value);

// {"type":"varnoden-incontext-open","si":..,"match":..,"hint":..,"fixed":..,"detected":..}, exactly
// so: no blanks, every member present, fixed repeating hint when the language is fixed.
std::u16string WriteOpenMessage(std::int32_t si, std::u16string_view text, std::u16string_view hint, bool fixed,
                                std::u16string_view detected);

// True when address starts with translateUrl + "/", ignoring the case of A to Z.
bool IsServiceAddress(std::u16string_view translateUrl, std::u16string_view address);

enum class TWebMessageKind { wmIgnored, wmReady, wmClose, wmProject, wmLanguage };

struct TWebMessage {
    TWebMessageKind Kind = TWebMessageKind::wmIgnored;
    std::u16string Guid;      // wmProject
    std::u16string Name;      // wmProject
    std::u16string Language;  // wmLanguage
    bool Fixed = false;       // wmLanguage
};

// Reads a page's message (WebMessageAsJson). Text that is not a JSON object, and an unknown or
// missing "type", give wmIgnored. Missing or null string members read as ""; "fixed" converts
// true/false, the texts true/false in any case and numbers (non-zero is true), else false.
TWebMessage ReadWebMessage(std::u16string_view json);

// Which page a navigation or a message leaves the editor window with: the project whose editor
// page was opened last, and the project whose page said it takes "open" messages. A page says so
// only for the document this program navigated to: a navigation the page or the user started, or
// a "ready" still in flight from the document before, never lets "open" (the picked text) reach
// another page.
class TEditorPageState {
public:
    // True when the next string of project can go to the loaded page as an "open" message: the
    // page said ready for that project (A to Z in any case) and the browser is fully created.
    bool CanPostOpen(std::u16string_view project, bool browserCreated) const;
    // Every navigation of this program: the page that follows has not said ready yet, and the
    // next navigation to start is this one.
    void Navigating();
    // OpenString navigated to the editor page of project.
    void NavigatedToEditor(std::u16string_view project) { FNavigatedProject = project; }
    // ChooseProject or SignOut: no editor page is loaded.
    void NavigatedElsewhere() { FNavigatedProject.clear(); }
    // The browser starts a navigation (also again for each redirect of one), to an address on the
    // service or elsewhere.
    void NavigationStarting(std::uint64_t id, bool onService);
    // The document of navigation id replaces the one before.
    void ContentLoading(std::uint64_t id);
    // The page posted "varnoden-incontext-ready"; it counts only from the program's own document.
    void Ready();
    // The browser's process failed: its page is gone.
    void BrowserGone();

    const std::u16string& NavigatedProject() const { return FNavigatedProject; }
    const std::u16string& ReadyProject() const { return FReadyProject; }

private:
    std::u16string FNavigatedProject;
    std::u16string FReadyProject;
    bool FOwnStartAwaited = false;        // Navigating ran; its navigation has not started yet
    std::optional<std::uint64_t> FOwnId;  // the program's navigation, while it stays on the service
    bool FOwnDocument = false;            // the document shown is the one of FOwnId
};

// The browser window's first bounds: centred on the work area, three quarters of it each way.
TPickRect BrowserFirstBounds(const TPickRect& workArea);
