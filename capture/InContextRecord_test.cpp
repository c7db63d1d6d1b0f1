/*
 * Checks both records against a hand-built byte encoding: the request layout, the sign-extended
 * 32-bit handle, the parser's stop rules, and how AddInAppReply handles texts and the rectangle.
 */
#include "InContextRecord.h"

#include <gtest/gtest.h>

#include "HiddenIdText.h"
#include "PickRead.h"

namespace {

// Builds the expected bytes apart from PutInt32, lowest byte first, so the encoder is checked
// against a second implementation.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::int32_t> words) {
    std::vector<std::uint8_t> bytes;
    for (auto word : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> (8 * i)));
    return bytes;
}

// Writes the length word as given rather than from text, so a case can claim more or fewer units
// than follow.
void AppendText(std::vector<std::uint8_t>& bytes, std::int32_t length, std::u16string_view text) {
    auto header = Bytes({length});
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

TEST(InContextRecord, RequestIsTwentyLittleEndianBytes) {
    auto record = EncodeInContextRequest({-10, 0x01020304}, 0x1122334455667788);
    auto expected = Bytes({1, -10, 0x01020304, 0x55667788, 0x11223344});
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), expected);
}

TEST(InContextRecord, ThirtyTwoBitHandleIsSignExtendedAndReadBack) {
    // Bit 31 set makes the int32_t negative, so the high half becomes -1 and decoding gives back
    // the same negative value.
    std::int32_t handle32 = static_cast<std::int32_t>(0x80001234u);
    auto record = EncodeInContextRequest({5, 6}, handle32);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 12, record.end()),
              Bytes({static_cast<std::int32_t>(0x80001234u), -1}));
    TInContextRequestFields fields;
    ASSERT_TRUE(DecodeInContextRequest(record, fields));
    EXPECT_EQ(fields.Version, 1);
    EXPECT_EQ(fields.Point, (TPickPoint{5, 6}));
    EXPECT_EQ(fields.ReplyWindow, handle32);
    // With only 19 bytes, decoding fails, because it requires exactly 20.
    EXPECT_FALSE(DecodeInContextRequest(std::span(record).first(19), fields));
}

TEST(InContextRecord, ReplyEntriesAreReadWhileTheyFit) {
    // The version word 7 is not checked by the parser; the rectangle must still read back in every
    // case.
    auto header = Bytes({7, 10, 20, 110, 40});
    // Each case gives the count word, entries with claimed lengths, and filler bytes. With "a
    // length cut short", 4 bytes are left against a length of 3, so 4 / 2 = 2 < 3 and it stops;
    // "three bytes left" is under the 4 a length word needs.
    struct Case {
        const char* what;
        std::int32_t count;
        std::vector<std::pair<std::int32_t, std::u16string>> entries;
        int trailingBytes;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"count 0 reads nothing", 0, {{2, u"Ab"}}, 0, {}},
        {"negative count reads nothing", -1, {{2, u"Ab"}}, 0, {}},
        {"all entries", 2, {{2, u"Ab"}, {0, u""}}, 0, {u"Ab", u""}},
        {"count 3 with two entries", 3, {{1, u"A"}, {1, u"B"}}, 0, {u"A", u"B"}},
        {"a length cut short", 2, {{1, u"A"}, {3, u"BC"}}, 0, {u"A"}},
        {"negative length stops", 3, {{1, u"A"}, {-1, u""}, {1, u"C"}}, 0, {u"A"}},
        {"huge length stops", 2, {{1, u"A"}, {0x7FFFFFFF, u"B"}}, 0, {u"A"}},
        {"three bytes left for a length", 2, {{1, u"A"}}, 3, {u"A"}},
        {"extra bytes are ignored", 1, {{1, u"A"}}, 5, {u"A"}},
    };
    for (const auto& c : cases) {
        auto bytes = header;
        auto count = Bytes({c.count});
        bytes.insert(bytes.end(), count.begin(), count.end());
        for (const auto& [length, text] : c.entries) AppendText(bytes, length, text);
        bytes.insert(bytes.end(), c.trailingBytes, 0xAB);
        auto reply = ParseInContextReply(bytes);
        EXPECT_EQ(reply.Texts, c.expected) << c.what;
        EXPECT_EQ(reply.Rect, (TPickRect{10, 20, 110, 40})) << c.what;
    }
}

TEST(InContextRecord, ShortReplyGivesNothingAndEncodingRoundTrips) {
    // One byte short of the 24-byte header.
    std::vector<std::uint8_t> shortReply(23, 0);
    EXPECT_TRUE(ParseInContextReply(shortReply).Texts.empty());

    // Covers an empty text and a character outside the basic plane, stored as two UTF-16 units.
    std::vector<std::u16string> texts{u"One" + Id(1), u"", u"\U0001F600"};
    auto reply = ParseInContextReply(EncodeInContextReply({-5, -6, 7, 8}, texts));
    EXPECT_EQ(reply.Texts, texts);
    EXPECT_EQ(reply.Rect, (TPickRect{-5, -6, 7, 8}));
}

// Texts without ids and an empty list both fail and keep the earlier rectangle; a reply with
// id-carrying texts succeeds and takes the reply's rectangle.
TEST(InContextReply, AddsStringsWithAccessKeysRemovedAndTakesTheRectOnlyOnSuccess) {
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    TPickResult result(pkClick, {1, 2}, false);
    result.Rect = {1, 1, 2, 2};

    EXPECT_FALSE(AddInAppReply(EncodeInContextReply({0, 0, 50, 50}, {}), decoder, result));
    EXPECT_FALSE(AddInAppReply(EncodeInContextReply({0, 0, 50, 50}, {u"Plain"}), decoder, result));
    EXPECT_EQ(result.Rect, (TPickRect{1, 1, 2, 2}));

    EXPECT_TRUE(AddInAppReply(EncodeInContextReply({0, 0, 50, 50}, {u"&Save" + Id(4), u"Fish && Chips" + Id(5)}),
                              decoder, result));
    EXPECT_EQ(result.Strings(), (std::vector<TPickString>{{4, u"Save", psInApp}, {5, u"Fish & Chips", psInApp}}));
    EXPECT_EQ(result.Rect, (TPickRect{0, 0, 50, 50}));
}

}  // namespace
