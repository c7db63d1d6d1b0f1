#pragma once
// What tests compare: a registry's settings and records as plain values, readable on failure.
#include <ostream>
#include <string>
#include <vector>

#include "PickRegistry.h"

struct TAppRecord {
    std::u16string ExePath;
    TPickDestination Destination = pdNone;
    std::u16string Project;
    std::u16string Language;
    bool LanguageFixed = false;
    std::u16string ProjectFile;
    TZeroWidthCharacters Chars = DefaultZeroWidthCharacters;

    friend bool operator==(const TAppRecord&, const TAppRecord&) = default;
};

struct TSettingsState {
    TPickModifier Modifier = pmCtrl;
    bool Welcomed = false;
    std::u16string TranslateUrl{DefaultTranslateUrl};
    TPickRect EditorBounds;
    std::vector<TAppRecord> Apps;  // in key order

    friend bool operator==(const TSettingsState&, const TSettingsState&) = default;
};

TSettingsState StateOf(const TPickRegistry& registry);
void PrintTo(const TSettingsState& state, std::ostream* out);

// Lines joined with CR LF, after the UTF-8 byte-order mark: a file as the registry writes it.
std::string SavedFile(std::initializer_list<const char*> lines);
