/*
 * Tests that only an http or https scheme, in any ASCII case, counts as a web address.
 */
#include "WebAddress.h"

#include <gtest/gtest.h>

#include "Utf.h"

TEST(WebAddress, OnlyHttpAndHttpsGoToTheBrowser) {
    const struct {
        std::u16string url;
        bool web;
    } cases[] = {
        {u"https://cloud.varnoden.com/translate/projects/p?si=1", true},
        {u"http://example.com", true},
        {u"HTTPS://EXAMPLE.COM", true},
        {u"HtTp://x", true},
        {u"https://", true},
        {u"http:/x", false},
        {u"https:x", false},
        {u"file:///C:/Windows/System32/calc.exe", false},
        {u"mailto:someone@example.com", false},
        {u"C:\\Windows\\System32\\calc.exe", false},
        {u"/relative/page", false},
        {u"", false},
        {u" https://leading.blank", false},
        {u"\uFF48ttps://fullwidth.h", false},  // only ASCII letters fold
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.url), c.web) << Utf16ToUtf8(c.url);
}
