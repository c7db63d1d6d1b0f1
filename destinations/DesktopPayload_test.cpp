/*
 * Checks the exact payload text, and that escaping leaves only ASCII that a standard JSON reader
 * turns back into the picked text. Also checks how window replies fold and where the round stops.
 */
#include "DesktopPayload.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "Utf.h"

namespace {

using enum TPickDesktopResult;

TEST(DesktopPayload, WritesMembersInOrderCompactly) {
    // -2147483647 - 1 spells the smallest int32 without an out-of-range literal, and it must print
    // as -2147483648.
    EXPECT_EQ(BuildDesktopPayload(u"p1", u"C:\\Apps\\App.exe", -2147483647 - 1, u"Hi", u"de-DE"),
              R"({"project":"p1","exe":"C:\\Apps\\App.exe","si":-2147483648,"text":"Hi","language":"de-DE"})");
    EXPECT_EQ(BuildDesktopPayload(u"", u"", 2147483647, u"", u""),
              R"({"project":"","exe":"","si":2147483647,"text":"","language":""})");
}

TEST(DesktopPayload, EscapesTextToPlainAscii) {
    struct Case {
        std::u16string text;
        std::string escaped;
    };
    const Case cases[] = {
        {u"say \"hi\"", R"(say \"hi\")"},
        {u"a\\b/c", R"(a\\b/c)"},
        {u"\b\t\n\f\r", R"(\b\t\n\f\r)"},
        {std::u16string(u"\0\x01\x1F ~\x7F", 6), "\\u0000\\u0001\\u001F ~\x7F"},
        {u"\u200B\u200C\u2060\uFEFF", R"(\u200B\u200C\u2060\uFEFF)"},
        {u"K\u00e4se \u00c9t\u00e9", R"(K\u00E4se \u00C9t\u00E9)"},
        {u"\U0001F600", R"(\uD83D\uDE00)"},
    };
    for (const auto& c : cases) {
        std::string payload = BuildDesktopPayload(u"", u"", 1, c.text, u"");
        EXPECT_EQ(payload, R"({"project":"","exe":"","si":1,"text":")" + c.escaped + R"(","language":""})")
            << Utf16ToUtf8(c.text);
        for (char byte : payload)
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
        // Whatever a standard reader makes of it is the text that was picked.
        auto parsed = nlohmann::json::parse(payload);
        EXPECT_EQ(Utf8ToUtf16(parsed["text"].get<std::string>()), c.text) << payload;
    }
}

TEST(DesktopReplies, FoldByPrecedence) {
    struct Case {
        std::vector<std::optional<std::intptr_t>> replies;  // nullopt: the window did not answer
        TPickDesktopResult expected;
        size_t asked;  // windows asked before the round stopped
    };
    // In {2,1}, reply 2 sets drNoString and then 1 takes the string and ends at drOpened, while
    // {1,0} stops after one window. -1, 4 and 0x10001 are unknown replies that leave
    // drNotAccepted, and every window is still asked.
    const Case cases[] = {
        {{0}, drNotAccepted, 1},
        {{std::nullopt}, drNotAccepted, 1},
        {{0, 1}, drOpened, 2},
        {{1, 0}, drOpened, 1},
        {{3, 2}, drNoString, 2},
        {{2, 3}, drNoString, 2},
        {{3, 0}, drDialogOpen, 2},
        {{std::nullopt, 3}, drDialogOpen, 2},
        {{2, 1}, drOpened, 2},
        {{-1, 4, 0x10001}, drNotAccepted, 3},
    };
    for (const auto& c : cases) {
        size_t asked = 0;
        // The lambda counts calls and checks that each index arrives in order, so asked shows
        // where the round stopped.
        auto result = AskDesktopWindows(c.replies.size(), [&](size_t i) {
            EXPECT_EQ(i, asked) << "windows are asked in order";
            ++asked;
            return c.replies[i];
        });
        EXPECT_EQ(result, c.expected) << ::testing::PrintToString(c.replies);
        EXPECT_EQ(asked, c.asked) << ::testing::PrintToString(c.replies);
    }
}

} // namespace
