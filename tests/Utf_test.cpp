/*
 * Checks UTF-8 and UTF-16 conversion both ways, including a character beyond the basic plane, and
 * that invalid input becomes U+FFFD.
 */
#include "Utf.h"

#include <gtest/gtest.h>

TEST(Utf, RoundTripsAllPlanes) {
    std::u16string text = u"A\u00E9\u200D\uFEFF\U0001F600z";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
}

TEST(Utf, ReplacesBrokenSequences) {
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
    // Each rejected sequence yields a single U+FFFD, not one per byte.
    EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD");          // overlong
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");      // encoded surrogate
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
