/*
 * Tests the folder search, path joining and dequoting, the decoding of project bytes, UTF-8
 * validation, name matching and chunked lower-casing. Latin-1 and a small lower-casing rule stand
 * in for the system's code page and locale, so results don't depend on the machine.
 */
#include "ProjectFileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cwctype>

#include "PathText.h"
#include "Utf.h"

namespace {

using Folders = std::vector<std::u16string>;

TEST(ProjectSearchFolders, ClimbsAtMostFiveFolders) {
    struct Case {
        std::u16string exePath;
        Folders expected;
    };
    // Six folders deep yields only the five nearest. A network share stops at the share. A forward
    // slash separates like a backslash. A bare name, a path ending in a separator and the empty
    // path yield no folders.
    const Case cases[] = {
        {u"C:\\A\\B\\C\\D\\E\\F\\App.exe", {u"C:\\A\\B\\C\\D\\E\\F", u"C:\\A\\B\\C\\D\\E", u"C:\\A\\B\\C\\D", u"C:\\A\\B\\C", u"C:\\A\\B"}},
        {u"C:\\Tools\\App.exe", {u"C:\\Tools", u"C:\\"}},
        {u"C:\\App.exe", {u"C:\\"}},
        {u"\\\\server\\share\\Apps\\App.exe", {u"\\\\server\\share\\Apps", u"\\\\server\\share"}},
        {u"Z:\\work\\build/App.exe", {u"Z:\\work\\build", u"Z:\\work", u"Z:\\"}},
        {u"App.exe", {}},
        {u"C:\\Tools\\", {}},
        {u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectSearchFolders(c.exePath), c.expected) << Utf16ToUtf8(c.exePath);
}

TEST(PathText, JoinsWithOneBackslash) {
    EXPECT_EQ(JoinPath(u"C:\\", u"Varnoden.exe"), u"C:\\Varnoden.exe");
    EXPECT_EQ(JoinPath(u"C:\\Program Files", u"Varnoden\\Varnoden.exe"), u"C:\\Program Files\\Varnoden\\Varnoden.exe");
}

// Stands in for the system's ANSI code page (Latin-1) and locale (towlower on the BMP).
std::u16string DecodeLatin1(std::string_view bytes) {
    std::u16string text;
    for (char byte : bytes)
        text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return text;
}

// Folds A to Z and only one non-ASCII letter, enough for the Ä cases below.
void LowerCase(std::u16string& text) {
    for (char16_t& c : text)
        c = c >= u'A' && c <= u'Z' ? c + 32 : (c == u'\u00c4' ? u'\u00e4' : c);
}

// Writes each unit as two bytes in the chosen order, without a mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t c : text) {
        char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(ProjectFileText, DecodesByMarkThenUtf8ThenAnsi) {
    // The Ä and the emoji make each encoding carry a non-ASCII BMP unit and a surrogate pair.
    const std::u16string text = u"<exe>C:\\\u00c4pfel\\App.exe</exe> \U0001F600";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-16 LE", "\xFF\xFE" + Utf16Bytes(text, false)},
        {"UTF-16 BE", "\xFE\xFF" + Utf16Bytes(text, true)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf16ToUtf8(text)},
        {"UTF-8", Utf16ToUtf8(text)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeProjectText(c.bytes, DecodeLatin1), text) << c.name;
    // Latin-1 bytes are no valid UTF-8, so the code page decides.
    EXPECT_EQ(DecodeProjectText("\xC4pfel\\App.exe", DecodeLatin1), u"\u00c4pfel\\App.exe");
    // Seven bytes: the mark, "A\0B\0" for AB, and a trailing "C" that is dropped as an odd byte.
    EXPECT_EQ(DecodeProjectText(std::string("\xFF\xFE" "A\0B\0" "C", 7), DecodeLatin1), u"AB");
    EXPECT_EQ(DecodeProjectText("", DecodeLatin1), u"");
}

TEST(ProjectFileText, RejectsInvalidUtf8) {
    // In order: a lone continuation, an overlong two-byte form, a truncated pair, an overlong
    // three-byte form, a surrogate, a value past 0x10FFFF, a lead above F4, and a truncated
    // sequence after valid ASCII.
    const char* invalid[] = {"\x80", "\xC0\xAF", "\xC3", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "a\xE2\x82"};
    for (const char* bytes : invalid)
        EXPECT_FALSE(IsValidUtf8(bytes)) << testing::PrintToString(std::string(bytes));
    const char* valid[] = {"", "plain", "\xC3\xA4", "\xE2\x80\x8B", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};
    for (const char* bytes : valid)
        EXPECT_TRUE(IsValidUtf8(bytes)) << testing::PrintToString(std::string(bytes));
}

TEST(ProjectFileText, MatchesTheFileNameAfterLowerCasing) {
    struct Case {
        std::string bytes;
        std::u16string exeName;
        bool matches;
    };
    // 0xC4 alone is not valid UTF-8, so it decodes as Latin-1 Ä and lower-cases to match the name.
    const Case cases[] = {
        {"<exe>C:\\APPS\\APP.EXE</exe>", u"App.exe", true},
        {"\xFF\xFE" + Utf16Bytes(u"\u00c4PFEL.exe", false), u"\u00e4pfel.EXE", true},
        {"\xC4PFEL.EXE", u"\u00e4pfel.exe", true},
        {"<exe>C:\\Apps\\App2.exe</exe>", u"App.exe", false},
        {"App.ex", u"App.exe", false},
        {"anything", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectNamesApplication(c.bytes, c.exeName, DecodeLatin1, LowerCase), c.matches)
            << c.bytes;
}

TEST(ProjectFileText, LowerCasesByChunksAndByTheAsciiRuleWhereTheMappingFails) {
    // A pair's high half at the end of the first chunk moves into the second.
    std::u16string text = std::u16string(LowerCaseChunkUnits - 1, u'A') + u"\xD83D\xDE00" +
                          std::u16string(LowerCaseChunkUnits, u'B') + u"\\\u00c4PFEL.VRX";
    std::vector<size_t> chunks;
    // The system maps the first chunk (to x), and fails on the others.
    LowerCaseInChunks(text, [&](const char16_t*, size_t count, char16_t* lower) {
        chunks.push_back(count);
        std::fill_n(lower, count, u'x');
        // Only the first call succeeds, so the later chunks take the ASCII rule, which leaves the
        // pair and the Ä unchanged.
        return chunks.size() == 1;
    });
    EXPECT_EQ(chunks, (std::vector<size_t>{LowerCaseChunkUnits - 1, LowerCaseChunkUnits, 12}));
    EXPECT_EQ(text, std::u16string(LowerCaseChunkUnits - 1, u'x') + u"\xD83D\xDE00" +
                        std::u16string(LowerCaseChunkUnits, u'b') + u"\\\u00c4pfel.vrx");
}

} // namespace

namespace {

TEST(PathText, DequotesAppPathValues) {
    // A doubled quote inside quotes becomes one, an unbalanced opening quote keeps the value
    // unchanged, and "" gives an empty value.
    EXPECT_EQ(Dequote(u"\"C:\\Program Files\\Varnoden\\Varnoden.exe\""), u"C:\\Program Files\\Varnoden\\Varnoden.exe");
    EXPECT_EQ(Dequote(u"\"C:\\a\"\"b\\Varnoden.exe\""), u"C:\\a\"b\\Varnoden.exe");
    EXPECT_EQ(Dequote(u"C:\\Varnoden.exe"), u"C:\\Varnoden.exe");
    EXPECT_EQ(Dequote(u"\"C:\\Varnoden.exe"), u"\"C:\\Varnoden.exe");
    EXPECT_EQ(Dequote(u"\"\""), u"");
}

} // namespace
