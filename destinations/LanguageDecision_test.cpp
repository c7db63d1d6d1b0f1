/*
 * Table tests for the language rules, driven by a fixed set of locale names so the outcome doesn't
 * depend on the machine's locales.
 */
#include "LanguageDecision.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Utf.h"

namespace {

// Stands in for IsValidLocaleName with the names these cases use.
bool IsKnownLocale(std::u16string_view name) {
    // The second row holds names a real check might accept, so each case that rejects them shows
    // that the shape or extension rule does the rejecting.
    static const std::set<std::u16string_view> known = {
        u"fi", u"de", u"fr", u"de-DE", u"fi-FI", u"zh-Hans", u"ca-ES-valencia",
        // Names the other rules must turn down even if the system took them.
        u"f", u"1a", u"a1", u"abcdefghijklmnopq", u"dll", u"DLL", u"Mui"};
    return known.contains(name);
}

TEST(LanguageCode, NeedsLengthLettersAndALocale) {
    struct Case {
        std::u16string s;
        bool expected;
    };
    // xx and Resources fail only through the locale check; f, the empty string and the
    // seventeen-letter name fail on length before it.
    const Case cases[] = {
        {u"fi", true}, {u"de-DE", true}, {u"zh-Hans", true}, {u"ca-ES-valencia", true},
        {u"f", false}, {u"", false}, {u"abcdefghijklmnopq", false}, {u"xx", false},
        {u"Resources", false}, {u"dll", false}, {u"DLL", false}, {u"Mui", false},
        {u"1a", false}, {u"a1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLanguageCode(c.s, IsKnownLocale), c.expected) << Utf16ToUtf8(c.s);
    // Sixteen characters are the most a code may have.
    auto sixteen = [](std::u16string_view s) { return s.size() == 16; };
    // IsKnownLocale has no sixteen-letter name, so a check that accepts exactly length 16 isolates
    // the upper length bound.
    EXPECT_TRUE(IsLanguageCode(u"abcdefghijklmnop", sixteen));
}

TEST(LanguageCode, FolderNameIsTheLastFolderComponent) {
    EXPECT_EQ(GetFolderName(u"C:\\App\\de\\App.resources.dll"), u"de");
    EXPECT_EQ(GetFolderName(u"\\Device\\HarddiskVolume3\\App\\fi-FI\\App.exe"), u"fi-FI");
    // An NT-style prefix is just more path; only the last folder counts.
    EXPECT_EQ(GetFolderName(u"\\??\\Z:\\work\\de\\x.dll"), u"de");
    // A file right under a root, or with no folder, gives an empty name, which never counts as a
    // language.
    EXPECT_EQ(GetFolderName(u"C:\\App.exe"), u"");
    EXPECT_EQ(GetFolderName(u"App.exe"), u"");
}

TEST(ApplicationLanguage, DecisionTable) {
    using Files = std::vector<std::u16string>;
    struct Case {
        const char* name;
        std::u16string exePath;
        Files mapped;
        std::u16string expected;
    };
    // The satellite rows vary order and case: a satellite named after the executable wins wherever
    // it appears, and otherwise the first one found does; a module match beats both, and a
    // satellite beats the folder.
    const Case cases[] = {
        {"resource module", u"C:\\Apps\\App.exe", {u"\\Device\\V\\Apps\\App.exe", u"\\Device\\V\\Apps\\App.fi"}, u"fi"},
        {"module case", u"C:\\Apps\\App.exe", {u"\\Device\\V\\Apps\\APP.de-DE"}, u"de-DE"},
        {"module extension", u"C:\\Apps\\App.exe", {u"\\Device\\V\\Apps\\App.dll"}, u""},
        {"other module", u"C:\\Apps\\App.exe", {u"\\Device\\V\\Apps\\Lib.fi"}, u""},
        {"module beats satellite", u"C:\\Apps\\App.exe", {u"\\D\\de\\App.resources.dll", u"\\D\\App.fi"}, u"fi"},
        {"module beats folder", u"C:\\Apps\\de\\App.exe", {u"\\D\\Apps\\de\\App.fi"}, u"fi"},
        {"named satellite later", u"C:\\Apps\\App.exe", {u"\\D\\de\\Lib.resources.dll", u"\\D\\fr\\App.resources.dll"}, u"fr"},
        {"named satellite first", u"C:\\Apps\\App.exe", {u"\\D\\fr\\App.resources.dll", u"\\D\\de\\Lib.resources.dll"}, u"fr"},
        {"last named satellite", u"C:\\Apps\\App.exe", {u"\\D\\fr\\app.RESOURCES.dll", u"\\D\\de\\App.resources.dll"}, u"de"},
        {"first other satellite", u"C:\\Apps\\App.exe", {u"\\D\\de\\Lib.resources.dll", u"\\D\\fr\\Lib2.resources.dll"}, u"de"},
        {"lone satellite", u"C:\\Apps\\App.exe", {u"\\D\\de\\Lib.resources.dll"}, u"de"},
        {"satellite in Resources", u"C:\\Apps\\App.exe", {u"\\D\\Resources\\App.resources.dll"}, u""},
        {"satellite beats folder", u"C:\\Apps\\fi\\App.exe", {u"\\D\\de\\App.resources.dll"}, u"de"},
        {"folder", u"C:\\Apps\\fi-FI\\App.exe", {u"\\D\\Apps\\fi-FI\\App.exe"}, u"fi-FI"},
        {"one-letter folder", u"C:\\Apps\\f\\App.exe", {}, u""},
        {"seventeen-letter folder", u"C:\\abcdefghijklmnopq\\App.exe", {}, u""},
        {"one-letter extension", u"C:\\Apps\\App.exe", {u"\\D\\App.f"}, u""},
        {"no base name", u"C:\\Apps\\.exe", {u"\\D\\.fi"}, u""},
        {"nothing", u"C:\\Apps\\App.exe", {}, u""},
    };
    // The row's name goes into the failure message to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(DecideApplicationLanguage(c.exePath, c.mapped, IsKnownLocale), c.expected) << c.name;
}

} // namespace
