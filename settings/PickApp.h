#pragma once
// One picked application's record in the settings, and the choices it and the picker store.
#include <cstdint>
#include <string>
#include <string_view>

#include "HiddenId.h"
#include "PickGeometry.h"

// Where a picked application's strings open.
enum TPickDestination : std::uint8_t {
    pdNone,       // not chosen yet
    pdTranslate,  // the picker's editor window on the translation service
    pdDesktop,    // the project open in the desktop tool
};

// The modifier that, held with a left click, picks a text.
enum TPickModifier : std::uint8_t {
    pmCtrl,
    pmCtrlAlt,
};

class TPickApp {
public:
    explicit TPickApp(std::u16string exePath) : FExePath(std::move(exePath)) {}

    // Exactly as given when the record was created.
    const std::u16string& ExePath() const { return FExePath; }

    TPickDestination Destination = pdNone;
    std::u16string Project;
    std::u16string Language;
    bool LanguageFixed = false;  // chosen by the user rather than taken from the application
    std::u16string ProjectFile;
    TZeroWidthCharacters Chars = DefaultZeroWidthCharacters;

private:
    std::u16string FExePath;
};
