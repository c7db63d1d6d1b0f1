/*
 * Checks that texts load by TextId from the string table, that FormatText fills placeholders in
 * order, and, on Windows, where the table lives.
 */
#include "Texts.h"

#include <gtest/gtest.h>

TEST(Texts, LoadsFromTheStringTable) {
    // On Windows this reads the STRINGTABLE linked into the test program, natively the built-in table.
    EXPECT_EQ(LoadText(TextId::SourceInApp), u"Application");
    EXPECT_EQ(LoadText(TextId::NotImplemented), u"Not implemented");
}

TEST(Texts, FormatFillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatText(u"%s (0x%s, %s)", {u"a", u"b", u"c"}), u"a (0xb, c)");
    EXPECT_EQ(FormatText(u"%d%% of %s", {u"5", u"x"}), u"5% of x");
    // A missing argument leaves an empty gap, and a lone trailing % stays as it is.
    EXPECT_EQ(FormatText(u"%s and %s", {u"one"}), u"one and ");
    EXPECT_EQ(FormatText(u"trailing %", {}), u"trailing %");
}

#ifdef _WIN32
#include <windows.h>

TEST(Texts, TheStringTableIsLinkedIntoTheProgram) {
    const wchar_t* text = nullptr;
    // A buffer size of 0 makes LoadStringW return a pointer into the resource, which has no
    // terminating zero, so the length bounds the text.
    int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(TextId::ZeroWidthCharacterName),
                             reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::wstring(text, static_cast<size_t>(length)), L"%s (0x%s, %s)");
}
#endif
