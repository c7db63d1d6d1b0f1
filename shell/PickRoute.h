#pragma once
// Where a pick opens and what waits for the user: the decisions of pick handling that need no
// window, so they are tested anywhere.
#include <cstdint>
#include <optional>
#include <string>

#include "PickApp.h"
#include "PickPlace.h"

// A pick that waits for a project to be chosen or for the desktop tool to start.
struct TPickPending {
    std::u16string ExePath;
    std::int32_t Id = 0;
    std::u16string Text;
    TPickPlace Place;
    std::u16string Project;
    std::u16string Detected;
};

// The destination of one pick: the stored one, swapped when Shift was held (other).
TPickDestination DestinationOfPick(TPickDestination stored, bool other);

// Takes the language the user works in, as the editor page reports it, into app. A language the
// user fixed is not replaced by one that isn't fixed. Returns true when app changed (to be saved).
bool ApplyEditorLanguage(TPickApp& app, const std::u16string& language, bool fixed);

// The one pick that waits for its application's project to be chosen in the editor window, and
// the application whose project the editor window is asking for.
class TPickProjectWait {
public:
    // A pick in an application without a project: it replaces any pick that waited.
    void Wait(const TPickPending& pick);
    // The editor window starts asking for the project of exePath.
    void StartChoosing(const std::u16string& exePath) { FChoosingExe = exePath; }

    // What a project report of the editor window leads to.
    struct TChosen {
        bool Store = false;                // store guid as the project of Exe
        std::u16string Exe;                // whose project was chosen
        std::optional<TPickPending> Open;  // the waiting pick, to open now; else announce the choice
    };
    TChosen ProjectChosen(const std::u16string& guid);
    // The editor window can't run: the string its latest navigation was to show (sent), else the
    // waiting pick, goes to the browser. A string sent after the project question is the newer
    // pick; the waiting one could not open in the browser anyway without its project. The wait ends.
    std::optional<TPickPending> Failed(std::optional<TPickPending> sent);
    // The user chose a project from the tray menu: the waiting pick is dropped.
    void Discard() { FHasPending = false; }
    // Signing out drops the waiting pick and the question.
    void SignOut();

    bool HasPending() const { return FHasPending; }
    const TPickPending& Pending() const { return FPending; }
    const std::u16string& ChoosingExe() const { return FChoosingExe; }

private:
    TPickPending FPending;
    bool FHasPending = false;
    std::u16string FChoosingExe;
};
