/*
 * Turns a registry into a plain value that tests compare with ==, prints that value field by field
 * when an expectation fails, and builds the bytes of a saved settings file. StateOf copies the
 * settings and one record per app; PrintTo writes the same fields, with the zero-width characters
 * in hex.
 */
#include "SettingsTestSupport.h"

#include "Utf.h"

TSettingsState StateOf(const TPickRegistry& registry) {
    // Apps starts empty and is filled below, one record per entry in the order Apps() yields them.
    TSettingsState state{registry.Modifier, registry.Welcomed, registry.TranslateUrl, registry.EditorBounds, {}};
    for (const auto& [key, app] : registry.Apps())
        state.Apps.push_back({app->ExePath(), app->Destination, app->Project, app->Language, app->LanguageFixed,
                              app->ProjectFile, app->Chars});
    return state;
}

void PrintTo(const TSettingsState& state, std::ostream* out) {
    const TPickRect& r = state.EditorBounds;
    *out << "{modifier " << int(state.Modifier) << ", welcomed " << state.Welcomed << ", url "
         << Utf16ToUtf8(state.TranslateUrl) << ", editor " << r.Left << ',' << r.Top << ',' << r.Right << ','
         << r.Bottom;
    for (const TAppRecord& app : state.Apps)
        *out << "\n  app " << Utf16ToUtf8(app.ExePath) << ": dest " << int(app.Destination) << ", project "
             << Utf16ToUtf8(app.Project) << ", language " << Utf16ToUtf8(app.Language) << ", fixed "
             << app.LanguageFixed << ", file " << Utf16ToUtf8(app.ProjectFile) << ", chars " << std::hex
             << app.Chars << std::dec;
    *out << '}';
}

std::string SavedFile(std::initializer_list<const char*> lines) {
    std::string text = "\xEF\xBB\xBF";
    for (const char* line : lines) {
        // The separator is added only once the text holds more than the three mark bytes, so {"a",
        // "b"} gives the mark, "a", CR LF, "b", with nothing after the last line.
        if (text.size() > 3)
            text += "\r\n";
        text += line;
    }
    return text;
}
