// Any bytes as a settings file: no crash, and whatever loads saves to a file that loads back to
// the same settings and saves to the same bytes.
#include <cstdint>
#include <string>

#include "SettingsTestSupport.h"

namespace {

// An empty editor rectangle isn't written, so every empty one reads back as all zeros.
TSettingsState Comparable(const TPickRegistry& registry) {
    TSettingsState state = StateOf(registry);
    if (state.EditorBounds.IsEmpty())
        state.EditorBounds = {};
    return state;
}

// The first byte may wrap the rest in a settings object, so the search reaches the members soon.
std::string FileText(const std::uint8_t* data, size_t size) {
    std::string rest(reinterpret_cast<const char*>(data), size);
    if (size == 0)
        return rest;
    rest.erase(0, 1);
    switch (data[0] % 4) {
        case 1: return "{" + rest + "}";
        case 2: return R"({"applications":{"C:\\A.exe":{"destination":"Desktop","project":"p","language":"de",)"
                      R"("languageFixed":true,"projectFile":"f","chars":"200b,200c,200d,200e"},)" + rest + "}}";
        case 3: return R"({"modifier":"CTRL+ALT","editor":{"left":1,"top":2,)" + rest + "}}";
        default: return std::string(reinterpret_cast<const char*>(data), size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TPickRegistry first(u"fuzz.json");
    first.LoadFromText(FileText(data, size));
    std::string saved = first.SaveToText();

    TPickRegistry second(u"fuzz.json");
    second.LoadFromText(saved);
    if (!(Comparable(second) == Comparable(first)) || second.SaveToText() != saved)
        __builtin_trap();
    return 0;
}
