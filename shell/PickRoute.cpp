/*
 * Holds the window-free decisions of pick handling. They cover which destination a pick opens in
 * and whether the editor's language report changes the stored app. They also cover the single pick
 * that waits for a project, whose state moves through Wait, StartChoosing, ProjectChosen, Failed,
 * Discard and SignOut.
 */
#include "PickRoute.h"

#include "PathText.h"

TPickDestination DestinationOfPick(TPickDestination stored, bool other) {
    if (!other)
        return stored;
    switch (stored) {
    case pdTranslate: return pdDesktop;
    case pdDesktop: return pdTranslate;
    default: return stored;
    }
}

bool ApplyEditorLanguage(TPickApp& app, const std::u16string& language, bool fixed) {
    // A fixed language is kept against an unfixed different one; for example, stored "de" fixed
    // and reported "fi" unfixed leaves app unchanged.
    if (!language.empty() && app.LanguageFixed && !fixed && language != app.Language)
        return false;
    // An empty report names no language, so only the fixed mark can change: stored "de" unfixed
    // with "" reported fixed sets the mark and returns true.
    if ((language.empty() || language == app.Language) && fixed == app.LanguageFixed)
        return false;
    if (!language.empty())
        app.Language = language;
    app.LanguageFixed = fixed;
    return true;
}

void TPickProjectWait::Wait(const TPickPending& pick) {
    FPending = pick;
    FHasPending = true;
}

TPickProjectWait::TChosen TPickProjectWait::ProjectChosen(const std::u16string& guid) {
    TChosen chosen;
    if (FChoosingExe.empty() || guid.empty())
        return chosen;
    chosen.Store = true;
    chosen.Exe = FChoosingExe;
    FChoosingExe.clear();
    // A pending pick of another exe keeps waiting, although the question about chosen.Exe ends
    // here.
    if (FHasPending && SameAsciiText(FPending.ExePath, chosen.Exe)) {
        FHasPending = false;
        chosen.Open = FPending;
    }
    return chosen;
}

std::optional<TPickPending> TPickProjectWait::Failed(std::optional<TPickPending> sent) {
    const bool waited = FHasPending;
    // The wait ends on every call, whether or not a newer string was sent.
    FHasPending = false;
    if (sent)
        return sent;
    if (!waited)
        return std::nullopt;
    return FPending;
}

void TPickProjectWait::SignOut() {
    FHasPending = false;
    FChoosingExe.clear();
}
