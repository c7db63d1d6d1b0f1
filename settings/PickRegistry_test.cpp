/*
 * Checks the settings text without touching the disk: the fixed layout SaveToText writes, the rule
 * LoadFromText applies to each member, text it can't use, a round trip, the folding of record keys
 * and how the default file name is joined. Most checks compare StateOf a registry with a
 * TSettingsState, given as modifier, welcomed, address, editor rectangle and records, in that
 * order. Loaded, WithApps and Initial build those states from file text or from lists of records.
 */
#include "PickRegistry.h"

#include <gtest/gtest.h>

#include "PathText.h"
#include "SettingsTestSupport.h"

using namespace std::string_literals;

namespace {

// The default set saves as "200C,200D,202C,202D", as the b.exe record below shows, so a record
// holding these four shows that chars was really read or written.
constexpr TZeroWidthCharacters FirstFour = 0x0F;  // 200B,200C,200D,200E

// Starts from a fresh registry with default settings and no records, and ignores the result of
// LoadFromText, so unusable text shows up as the default state.
TSettingsState Loaded(const std::string& file) {
    TPickRegistry registry(u"unused.json");
    registry.LoadFromText(file);
    return StateOf(registry);
}

TSettingsState WithApps(std::vector<TAppRecord> apps) {
    TSettingsState state;
    state.Apps = std::move(apps);
    return state;
}

// A record with only its path set, as Get creates it and as an empty object in the file reads.
TAppRecord Initial(std::u16string exePath) {
    TAppRecord record;
    record.ExePath = std::move(exePath);
    return record;
}

// An empty registry writes only modifier, welcomed and an empty applications object. Records come
// out in key order: the lower-cased key "c:\\apps\\..." sorts after "b.exe" even though the path
// starts with a capital. The editor is written as width and height: left -10 to right 90 gives
// 100, and top 20 to bottom 220 gives 200.
TEST(PickRegistry, SaveWritesTheFixedLayout) {
    TPickRegistry registry(u"unused.json");
    EXPECT_EQ(registry.SaveToText(), SavedFile({"{", R"(  "modifier": "ctrl",)", R"(  "welcomed": false,)",
                                                R"(  "applications": {)", "  }", "}"}));

    registry.Modifier = pmCtrlAlt;
    registry.Welcomed = true;
    registry.TranslateUrl = u"https://example.test/translate";
    registry.EditorBounds = {-10, 20, 90, 220};
    // Quotes and backslashes in the name are escaped, a slash isn't, and the non-ASCII letter is
    // written as raw UTF-8.
    TPickApp& app = registry.Get(u"C:\\Apps\\\"Q\"\u00C4/x.exe");
    app.Destination = pdDesktop;
    app.Project = u"p\b\t\n\f\r\u0001\u001F\u007F\u20AC";
    app.Language = u"de-DE";
    app.LanguageFixed = true;
    app.ProjectFile = u"D:\\p.vnp";
    app.Chars = FirstFour;
    registry.Get(u"b.exe");
    EXPECT_EQ(registry.SaveToText(),
              SavedFile({"{", R"(  "modifier": "ctrl+alt",)", R"(  "welcomed": true,)",
                         R"(  "translateUrl": "https://example.test/translate",)", R"(  "editor": {)",
                         R"(    "left": -10,)", R"(    "top": 20,)", R"(    "width": 100,)", R"(    "height": 200)",
                         "  },", R"(  "applications": {)", R"(    "b.exe": {)", R"(      "destination": "",)",
                         R"(      "project": "",)", R"(      "language": "",)", R"(      "languageFixed": false,)",
                         R"(      "projectFile": "",)", R"(      "chars": "200C,200D,202C,202D")", "    },",
                         "    \"C:\\\\Apps\\\\\\\"Q\\\"\xC3\x84/x.exe\": {", R"(      "destination": "desktop",)",
                         "      \"project\": \"p\\b\\t\\n\\f\\r\\u0001\\u001f\x7F\xE2\x82\xAC\",",
                         R"(      "language": "de-DE",)", R"(      "languageFixed": true,)",
                         R"(      "projectFile": "D:\\p.vnp",)", R"(      "chars": "200B,200C,200D,200E")", "    }",
                         "  }", "}"}));
}

// Each rectangle has no area: width 0, height 0, or right lying left of left. None of them is
// written, and neither is an address equal to the default.
TEST(PickRegistry, SaveLeavesOutDefaultAddressAndEmptyEditor) {
    for (TPickRect bounds : {TPickRect{10, 10, 10, 50}, TPickRect{10, 10, 50, 10}, TPickRect{50, 0, 10, 40}}) {
        TPickRegistry registry(u"unused.json");
        registry.EditorBounds = bounds;
        registry.TranslateUrl = std::u16string(DefaultTranslateUrl);
        EXPECT_EQ(registry.SaveToText(), SavedFile({"{", R"(  "modifier": "ctrl",)", R"(  "welcomed": false,)",
                                                    R"(  "applications": {)", "  }", "}"}));
    }
}

// Name is streamed with a failing comparison, so the case can be told apart.
struct TLoadCase {
    const char* Name;
    std::string File;
    TSettingsState Expected;
};

// Values of the wrong type or outside their set are skipped, leaving the fresh registry's value.
// Each editor member is read on its own: "5", 1.5 and 4294967296 give 0, while 2e1 reads as 20, so
// bottom is top 0 plus 20. A right edge beyond the 32-bit range stops at 2147483647, and width 0
// gives right equal to left.
TEST(PickRegistry, LoadReadsMembersByTheirRules) {
    const std::u16string defaultUrl(DefaultTranslateUrl);
    // Record entries whose value isn't an object are skipped, and unknown fields are ignored. When
    // two names fold to one key, the record keeps the first spelling and takes the later entry's
    // fields: a missing project becomes empty and an unknown destination leaves translate, while
    // an empty destination resets it to none. Deep nesting inside a field is skipped and leaves
    // the record initial.
    const TLoadCase cases[] = {
        {"with byte-order mark", "\xEF\xBB\xBF{\"modifier\":\"ctrl+alt\",\"welcomed\":true}",
         {pmCtrlAlt, true, defaultUrl, {}, {}}},
        {"without byte-order mark", "{\"modifier\":\"ctrl+alt\",\"welcomed\":true}", {pmCtrlAlt, true, defaultUrl, {}, {}}},
        {"modifier in capitals", R"({"modifier":"CTRL+ALT"})", {pmCtrlAlt, false, defaultUrl, {}, {}}},
        {"unknown modifier", R"({"modifier":"shift"})", {}},
        {"modifier not a string", R"({"modifier":1})", {}},
        {"welcomed not true", R"({"welcomed":"true"})", {}},
        {"url with trailing slashes", R"({"translateUrl":"https://x.test/translate//"})",
         {pmCtrl, false, u"https://x.test/translate", {}, {}}},
        {"empty url", R"({"translateUrl":""})", {}},
        {"url of slashes only", R"({"translateUrl":"///"})", {}},
        {"url not a string", R"({"translateUrl":["https://x.test"]})", {}},
        {"editor", R"({"editor":{"left":-5,"top":7,"width":100,"height":50}})", {pmCtrl, false, defaultUrl, {-5, 7, 95, 57}, {}}},
        {"editor of width 0", R"({"editor":{"left":5,"top":7,"width":0,"height":50}})",
         {pmCtrl, false, defaultUrl, {5, 7, 5, 57}, {}}},
        {"editor members missing or not whole 32-bit numbers",
         R"({"editor":{"left":"5","top":1.5,"width":4294967296,"height":2e1}})", {pmCtrl, false, defaultUrl, {0, 0, 0, 20}, {}}},
        {"editor past the 32-bit range", R"({"editor":{"left":2147483000,"top":0,"width":1000,"height":10}})",
         {pmCtrl, false, defaultUrl, {2147483000, 0, 2147483647, 10}, {}}},
        {"editor not an object", R"({"editor":[1,2,3,4]})", {}},
        {"member names are exact", R"({"Modifier":"ctrl+alt","WELCOMED":true})", {}},
        {"later duplicate member wins", R"({"welcomed":true,"welcomed":false,"modifier":"shift","modifier":"ctrl+alt"})",
         {pmCtrlAlt, false, defaultUrl, {}, {}}},
        {"application values of other types skipped, empty one initial",
         R"({"applications":{"a.exe":"x","b.exe":[1],"c.exe":{},"d.exe":null}})", WithApps({Initial(u"c.exe")})},
        {"application fields",
         R"({"applications":{"C:\\A.exe":{"destination":"Desktop","project":"p","language":"fi","languageFixed":true,)"
         R"("projectFile":"f.vnp","chars":"200b,200c,200d,200e","other":1}}})",
         WithApps({{u"C:\\A.exe", pdDesktop, u"p", u"fi", true, u"f.vnp", FirstFour}})},
        {"application fields of the wrong type",
         R"({"applications":{"a.exe":{"destination":7,"project":1,"language":null,"languageFixed":"true",)"
         R"("projectFile":{},"chars":["200C"]}}})",
         WithApps({Initial(u"a.exe")})},
        {"unusable chars", R"({"applications":{"a.exe":{"chars":"200C,200D,202C"}}})", WithApps({Initial(u"a.exe")})},
        {"unknown destination on a new record", R"({"applications":{"a.exe":{"destination":"web"}}})",
         WithApps({Initial(u"a.exe")})},
        {"names differing in ASCII case fill one record",
         R"({"applications":{"C:\\Apps\\Foo.EXE":{"destination":"translate","project":"p","language":"de"},)"
         R"("c:\\apps\\foo.exe":{"destination":"web","language":"fi"}}})",
         WithApps({{u"C:\\Apps\\Foo.EXE", pdTranslate, u"", u"fi", false, u"", DefaultZeroWidthCharacters}})},
        {"repeated name: later values win, missing destination resets",
         R"({"applications":{"a.exe":{"destination":"translate"},"a.exe":{"destination":"","project":"q"}}})",
         WithApps({{u"a.exe", pdNone, u"q", u"", false, u"", DefaultZeroWidthCharacters}})},
        {"names differing in non-ASCII case stay apart",
         "{\"applications\":{\"C:\\\\\xC3\x84.exe\":{},\"C:\\\\\xC3\xA4.exe\":{}}}",
         WithApps({Initial(u"C:\\\u00C4.exe"), Initial(u"C:\\\u00E4.exe")})},
        {"invalid UTF-8 reads as replacement characters", "{\"applications\":{\"a\xFF.exe\":{}}}",
         WithApps({Initial(u"a\uFFFD.exe")})},
        {"deep nesting below the records",
         "{\"applications\":{\"a.exe\":{\"project\":" + std::string(100000, '[') + std::string(100000, ']') + "}}}",
         WithApps({Initial(u"a.exe")})},
    };
    for (const TLoadCase& c : cases)
        EXPECT_EQ(Loaded(c.File), c.Expected) << c.Name;
}

// None of these texts is one whole JSON object: empty text, a bare byte-order mark, text after an
// object, an array, a string, null, a trailing comma, or 100000 unclosed brackets. Each must clear
// the records and leave modifier and welcomed as they were set.
TEST(PickRegistry, UnusableFileLeavesNoRecordsAndSettingsAsTheyWere) {
    const std::string files[] = {"", "not json", "{", "{} {}", "[{\"welcomed\":true}]", "\"text\"", "null",
                                 "\xEF\xBB\xBF", "{\"welcomed\":true,}", std::string(100000, '[')};
    for (const std::string& file : files) {
        TPickRegistry registry(u"unused.json");
        registry.Get(u"a.exe");
        registry.Modifier = pmCtrlAlt;
        registry.Welcomed = true;
        TSettingsState before = StateOf(registry);
        registry.LoadFromText(file);
        before.Apps.clear();
        EXPECT_EQ(StateOf(registry), before) << file.substr(0, 40);
    }
}

// Members the file doesn't name keep their values in memory, while the records are replaced as a
// whole: old.exe is gone and new.exe takes its place.
TEST(PickRegistry, LoadReplacesRecordsButKeepsSettingsTheFileLacks) {
    TPickRegistry registry(u"unused.json");
    registry.Get(u"old.exe");
    registry.Modifier = pmCtrlAlt;
    registry.TranslateUrl = u"https://kept.test";
    registry.EditorBounds = {1, 2, 3, 4};
    registry.LoadFromText(R"({"welcomed":true,"applications":{"new.exe":{}}})");
    EXPECT_EQ(StateOf(registry), (TSettingsState{pmCtrlAlt, true, u"https://kept.test", {1, 2, 3, 4}, {Initial(u"new.exe")}}));
}

// The values are chosen to need escapes on save: an embedded NUL, a character outside the basic
// plane, quotes and backslashes in the path, along with negative editor coordinates and an address
// with a port.
TEST(PickRegistry, SavedFileLoadsBackTheSameSettings) {
    TPickRegistry registry(u"unused.json");
    registry.Modifier = pmCtrlAlt;
    registry.TranslateUrl = u"http://local.test:8080/translate";
    registry.EditorBounds = {-1920, 0, -1, 1080};
    TPickApp& app = registry.Get(u"C:\\Program Files\\\u00C4pp \"1\"\\a.exe");
    app.Destination = pdTranslate;
    // The s suffix keeps the string going past the embedded NUL.
    app.Project = u"\u0000\u0002\\/\U0001F600"s;
    app.Chars = FirstFour;
    registry.Get(u"Z:\\b.exe").Language = u"zh-Hans";

    TPickRegistry reloaded(u"unused.json");
    reloaded.LoadFromText(registry.SaveToText());
    EXPECT_EQ(StateOf(reloaded), StateOf(registry));
}

// Only A to Z fold: the upper- and lower-case non-ASCII letters stay two keys, while the c and EXE
// of the last lookup fold to the key of the first non-ASCII record. Get on a key that exists
// returns the same record, which keeps the spelling it was first given.
TEST(PickRegistry, FindAndGetFoldOnlyAsciiLetters) {
    TPickRegistry registry(u"unused.json");
    EXPECT_EQ(registry.Find(u"C:\\Apps\\Foo.EXE"), nullptr);
    EXPECT_TRUE(registry.Apps().empty());

    TPickApp& app = registry.Get(u"C:\\Apps\\Foo.EXE");
    EXPECT_EQ(registry.Find(u"c:\\apps\\foo.exe"), &app);
    EXPECT_EQ(&registry.Get(u"C:\\APPS\\FOO.exe"), &app);
    EXPECT_EQ(app.ExePath(), u"C:\\Apps\\Foo.EXE");
    EXPECT_EQ(app.Chars, DefaultZeroWidthCharacters);

    registry.Get(u"C:\\\u00C4.exe");
    EXPECT_EQ(registry.Find(u"C:\\\u00E4.exe"), nullptr);
    EXPECT_EQ(registry.Find(u"c:\\\u00C4.EXE"), &registry.Get(u"C:\\\u00C4.exe"));
    EXPECT_EQ(registry.Apps().size(), 2u);
}

// A separator is added only when the folder doesn't already end in one, so "C:\\Roaming/" keeps
// its slash. "C:" takes none, giving a drive-relative name, and an empty folder gives the relative
// name.
TEST(PickRegistry, DefaultFileNameJoinsWithOneSeparator) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"C:\\Users\\u\\AppData\\Roaming", u"C:\\Users\\u\\AppData\\Roaming\\Varnoden\\Tagglean.json"},
        {u"C:\\Roaming\\", u"C:\\Roaming\\Varnoden\\Tagglean.json"},
        {u"C:\\Roaming/", u"C:\\Roaming/Varnoden\\Tagglean.json"},
        {u"C:", u"C:Varnoden\\Tagglean.json"},
        {u"", u"Varnoden\\Tagglean.json"},
    };
    for (const auto& [appData, fileName] : cases)
        EXPECT_EQ(TPickRegistry::DefaultFileNameIn(appData), fileName);
    // A given name is kept as it is; an empty one falls back to GetDefaultFileName.
    EXPECT_EQ(TPickRegistry(u"x.json").FileName(), u"x.json");
    EXPECT_EQ(TPickRegistry().FileName(), TPickRegistry::GetDefaultFileName());
}

}  // namespace
