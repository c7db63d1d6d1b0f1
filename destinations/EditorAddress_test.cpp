/*
 * Checks percent-encoding case by case and the exact shape of each service address.
 */
#include "EditorAddress.h"

#include <gtest/gtest.h>

#include "Utf.h"

namespace {

TEST(EditorAddress, EncodesParameters) {
    struct Case {
        std::u16string value;
        std::u16string encoded;
    };
    // The pair D83D DE00 becomes one four-byte sequence, while each lone surrogate becomes the
    // three bytes of U+FFFD.
    const Case cases[] = {
        {u"", u""},
        {u"AZaz09!$'()*-.@_", u"AZaz09!$'()*-.@_"},
        {u"a b", u"a+b"},
        {u"&=?/#%+~\"", u"%26%3D%3F%2F%23%25%2B%7E%22"},
        {std::u16string(u"\0\x1F\x7F", 3), u"%00%1F%7F"},
        {u"\u00e4", u"%C3%A4"},
        {u"\u200B\u2060\uFEFF", u"%E2%80%8B%E2%81%A0%EF%BB%BF"},
        {u"\U0001F600", u"%F0%9F%98%80"},
        {u"x\xD83Dy\xDC00", u"x%EF%BF%BDy%EF%BF%BD"},  // lone surrogates
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeParameter(c.value), c.encoded) << Utf16ToUtf8(c.value);
}

TEST(EditorAddress, GridAddress) {
    EXPECT_EQ(GetGridUrl(u"https://t.example/translate", u"a b", 42), u"https://t.example/translate/projects/a+b?si=42");
    // The smallest int32 goes through std::to_string, so the minus sign and all ten digits appear.
    EXPECT_EQ(GetGridUrl(u"u", u"p", -2147483647 - 1), u"u/projects/p?si=-2147483648");
}

TEST(EditorAddress, EditorAddressAddsOnlyTheOptionalPartsThatHaveValues) {
    const std::u16string base = u"https://t.example/translate";
    EXPECT_EQ(GetEditorUrl(base, u"P1", 7, u"Hello world", u"", false, u""),
              base + u"/tagglean/P1?si=7&match=Hello+world");
    // Empty text still writes match=. With fixed false, hint appears but fixed does not.
    EXPECT_EQ(GetEditorUrl(base, u"P1", -7, u"", u"de", false, u"fi-FI"),
              base + u"/tagglean/P1?si=-7&match=&hint=de&detected=fi-FI");
    EXPECT_EQ(GetEditorUrl(base, u"P1", 7, u"x", u"de", true, u""), base + u"/tagglean/P1?si=7&match=x&hint=de&fixed=de");
    // fixed is true but hint is empty, so AppendOptional drops &fixed= as well.
    EXPECT_EQ(GetEditorUrl(base, u"P1", 7, u"x", u"", true, u"de"), base + u"/tagglean/P1?si=7&match=x&detected=de");
}

TEST(EditorAddress, ChooseProjectAndSignOut) {
    // The directory is dropped, and the blank in the file name becomes +.
    EXPECT_EQ(GetChooseProjectUrl(u"u", u"C:\\Apps\\My App.exe"), u"u/tagglean?app=My+App.exe");
    EXPECT_EQ(GetChooseProjectUrl(u"u", u"App.exe"), u"u/tagglean?app=App.exe");
    EXPECT_EQ(GetSignOutUrl(u"u"), u"u/tagglean-signout");
}

}  // namespace
