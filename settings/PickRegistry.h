#pragma once
// The picker's settings: held in memory, read from and written to one JSON file per user, plus
// the start-with-Windows entry in the user's Run key.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "PickApp.h"

std::u16string_view DestinationText(TPickDestination destination);
std::u16string_view ModifierText(TPickModifier modifier);

// The secure address of the translation service's "/translate" page, without a final "/".
extern const std::u16string_view DefaultTranslateUrl;

class TPickRegistry {
public:
    // Keys are executable paths with only A to Z lower-cased; the map owns the records.
    using TApps = std::map<std::u16string, std::unique_ptr<TPickApp>>;

    // An empty fileName selects GetDefaultFileName. Nothing is read until Load.
    explicit TPickRegistry(std::u16string fileName = {});

    const std::u16string& FileName() const { return FFileName; }
    const TApps& Apps() const { return FApps; }

    // The record of exePath, or null; creates nothing.
    TPickApp* Find(std::u16string_view exePath) const;
    // The record of exePath, created with initial values on first use.
    TPickApp& Get(std::u16string_view exePath);

    // Replaces the records and settings with those of the file's text; text that isn't a JSON
    // object leaves no records and the settings as they were, and gives false.
    bool LoadFromText(std::string_view text);
    // The complete file: UTF-8 with byte-order mark, in the fixed layout.
    std::string SaveToText() const;

    // %APPDATA%\Varnoden\Tagglean.json, or the relative Varnoden\Tagglean.json without APPDATA.
    static std::u16string GetDefaultFileName();
    static std::u16string DefaultFileNameIn(std::u16string_view appData);

#ifdef _WIN32
    // Reads FileName; a missing or unusable file leaves no records. Never fails.
    void Load();
    // Writes FileName through FileName + ".tmp" and one replacing move; on failure throws EError
    // with the system's message and leaves the previous file as it was. A file that was there but
    // unusable at Load is first copied to FileName + ".bad", so nothing the user had is lost.
    void Save() const;

    // The value "Tagglean" under HKEY_CURRENT_USER's Run key.
    static bool StartWithWindows();
    // Writes the quoted path of the running executable, or removes the value. A Run key that
    // can't be opened is ignored; a value that can't be written or removed throws EError.
    static void SetStartWithWindows(bool value);
#endif

    TPickModifier Modifier = pmCtrl;
    bool Welcomed = false;
    std::u16string TranslateUrl{DefaultTranslateUrl};  // never ends in "/"
    TPickRect EditorBounds;

private:
    std::u16string FFileName;
    TApps FApps;
    // The file on disk is one that Load could not use and no save has replaced yet.
    mutable bool FKeepOnSave = false;
};
