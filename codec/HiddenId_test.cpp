/*
 * Pins down THiddenId's behaviour: the exact character pairs each hex digit encodes to, how runs
 * that are not whole pairs or too long decode, and that every usable four-character set
 * round-trips ids through Inject and Parse. Table-driven cases fix where Parse splits pieces,
 * including runs in each lane of its four-unit skip, stray single digits and foreign zero-width
 * characters. Unusable sets and out-of-range table values check the fallback and the error.
 */
#include "HiddenId.h"

#include <gtest/gtest.h>

#include <random>

#include "Error.h"

namespace {

// The default set 0x66 holds table bits 1, 2, 5 and 6, and these are its digits 0 to 3 in table
// order.
constexpr char16_t C0 = 0x200C, C1 = 0x200D, C2 = 0x202C, C3 = 0x202D;  // the default digits

std::vector<TZeroWidthCharacters> UsableSets() {
    // Every 11-bit mask with four bits set: 11 choose 4 gives the 330 that the round-trip test
    // asserts.
    std::vector<TZeroWidthCharacters> sets;
    for (unsigned mask = 0; mask < (1u << ZeroWidthCharacterCount); ++mask)
        if (THiddenId::GetCount(static_cast<TZeroWidthCharacters>(mask)) == 4)
            sets.push_back(static_cast<TZeroWidthCharacters>(mask));
    return sets;
}

TEST(HiddenId, EncodesHexDigitsAsCharacterPairs) {
    THiddenId codec;
    EXPECT_EQ(codec.Encode(0), (std::u16string{C0, C0}));
    // 26 = 0x1A: digit 1 is pair (0, 1) and A = 10 is pair (2, 2).
    EXPECT_EQ(codec.Encode(26), (std::u16string{C0, C1, C2, C2}));
    EXPECT_EQ(codec.Encode(15), (std::u16string{C3, C3}));
    // INT32_MAX has eight hex digits, so sixteen characters.
    EXPECT_EQ(codec.Encode(0x7FFFFFFF).size(), 16u);
    EXPECT_EQ(codec.Encode(-1), u"");
    EXPECT_EQ(codec.Encode(INT32_MIN), u"");
}

TEST(HiddenId, DecodeRejectsEmptyAndOddRuns) {
    THiddenId codec;
    EXPECT_EQ(codec.Decode(u""), -1);
    EXPECT_EQ(codec.Decode(std::u16string{C0}), -1);
    EXPECT_EQ(codec.Decode(std::u16string{C0, C1, C2}), -1);
    EXPECT_EQ(codec.Decode(std::u16string{C0, C0}), 0);
    // Foreign characters count as index 0 rather than being rejected.
    EXPECT_EQ(codec.Decode(u"xy"), 0);
    // High x counts as 0 and low C1 as 1.
    EXPECT_EQ(codec.Decode(std::u16string{u'x', C1}), 1);
}

TEST(HiddenId, LongRunsKeepOnlyTheirLastEightDigits) {
    THiddenId codec;
    std::u16string run = codec.Encode(0x12345678);
    // 0x7F adds two leading digits to the eight of the run; both shift out of 32 bits, leaving
    // 0x12345678.
    EXPECT_EQ(codec.Decode(codec.Encode(0x7F) + run), 0x12345678);
    // 0xF0000000 shifts in as a negative value.
    EXPECT_EQ(codec.Decode(codec.Encode(0x1) + codec.Encode(0xF) + std::u16string(14, C0)),
              static_cast<std::int32_t>(0xF0000000u));
}

TEST(HiddenId, RoundTripsIdsForEveryUsableSet) {
    auto sets = UsableSets();
    ASSERT_EQ(sets.size(), 330u);
    // A fixed seed keeps the sampled ids the same on every run.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::int32_t> anyId(0, INT32_MAX);
    std::vector<std::int32_t> ids = {0, 1, 3, 4, 15, 16, 255, 256, 0xFFFF, 0x10000, 0x0FFFFFFF, 0x10000000, INT32_MAX};
    for (int i = 0; i < 3000; ++i)
        ids.push_back(anyId(random) >> (i % 31));  // every magnitude, not only 8-digit ids
    for (auto set : sets) {
        THiddenId codec;
        codec.SetValue(set);
        ASSERT_EQ(codec.Value(), set);
        for (auto id : ids) {
            std::u16string text = codec.Inject(u"Text", id);
            auto parsed = codec.Parse(text);
            ASSERT_EQ(parsed.Id, id) << "set 0x" << std::hex << set;
            ASSERT_EQ(parsed.Value, u"Text");
        }
    }
}

TEST(HiddenId, UnusableSetsFallBackToTheDefault) {
    // The sets have no members, three members, five members, and three members padded with bits
    // past the table.
    const TZeroWidthCharacters sets[] = {
        0,
        CharacterBit(zwSpace) | CharacterBit(zwJoiner) | CharacterBit(zwWordJoiner),
        CharacterBit(zwSpace) | CharacterBit(zwJoiner) | CharacterBit(zwWordJoiner) | CharacterBit(zwNoBreakSpace) |
            CharacterBit(zwInvisibleTimes),
        0xF000 | 0x7,  // bits beyond the table do not make a set usable
    };
    for (auto set : sets) {
        THiddenId codec;
        codec.SetValue(set);
        EXPECT_EQ(codec.Value(), DefaultZeroWidthCharacters) << set;
    }
    THiddenId codec;
    codec.SetValue(0xF000 | CharacterBit(zwSpace) | CharacterBit(zwJoiner) | CharacterBit(zwWordJoiner) |
                   CharacterBit(zwNoBreakSpace));
    // 0x485 is bits 0, 2, 7 and 10, the four table characters named.
    EXPECT_EQ(codec.Value(), 0x485);  // meaningless high bits are dropped
}

TEST(HiddenId, DigitsFollowEnumerationOrderNotCallerOrder) {
    THiddenId codec;
    codec.SetValue(CharacterBit(zwNoBreakSpace) | CharacterBit(zwWordJoiner) | CharacterBit(zwJoiner) |
                   CharacterBit(zwSpace));
    // 0x1B is the digits 1 and B. 1 is pair (0, 1) and B = 11 is pair (2, 3), over the set in
    // table order U+200B, U+200D, U+2060, U+FEFF.
    EXPECT_EQ(codec.Encode(0x1B), (std::u16string{0x200B, 0x200D, 0x2060, 0xFEFF}));
}

struct ParseCase {
    const char* name;
    std::u16string text;
    std::vector<TDecodedString> expected;
};

TEST(HiddenId, ParseSplitsPiecesAtTheirIds) {
    THiddenId codec;
    const std::u16string id26 = codec.Encode(26), id5 = codec.Encode(5);
    const char16_t foreign = 0x200B;  // a table character outside the default set
    // A lone digit is an odd run, so it decodes to -1 but still splits the text. A character
    // outside the set stays in the piece.
    const ParseCase cases[] = {
        {"empty", u"", {}},
        {"no id", u"Close", {{-1, u"Close"}}},
        {"two pieces", u"Open" + id26 + u"Save" + id5, {{26, u"Open"}, {5, u"Save"}}},
        {"only ids", id26 + id5, {}},
        {"leading run", id26 + u"Text", {{26, u""}, {-1, u"Text"}}},
        {"trailing text", u"A" + id5 + u"B", {{5, u"A"}, {-1, u"B"}}},
        // The visible text is skipped four units at a time: a short id in each lane of a step.
        {"short id after 3", u"abc" + id5 + u"defghij", {{5, u"abc"}, {-1, u"defghij"}}},
        {"short id after 5", u"abcde" + id5 + u"fghij", {{5, u"abcde"}, {-1, u"fghij"}}},
        {"short id after 6", u"abcdef" + id5 + u"ghij", {{5, u"abcdef"}, {-1, u"ghij"}}},
        {"short id after 7", u"abcdefg" + id5 + u"hij", {{5, u"abcdefg"}, {-1, u"hij"}}},
        // A lone digit is seen only in its own lane.
        {"lone digit after 4", u"abcd" + std::u16string{C1} + u"efghijk", {{-1, u"abcd"}, {-1, u"efghijk"}}},
        {"lone digit after 5", u"abcde" + std::u16string{C1} + u"fghijk", {{-1, u"abcde"}, {-1, u"fghijk"}}},
        {"lone digit after 6", u"abcdef" + std::u16string{C1} + u"ghijk", {{-1, u"abcdef"}, {-1, u"ghijk"}}},
        {"odd run", u"A" + std::u16string{C1}, {{-1, u"A"}}},
        {"foreign zero width stays", u"A" + std::u16string{foreign} + u"B" + id5, {{5, u"A\u200BB"}}},
        // U+200D inside an emoji sequence is a digit of the default set and splits the text.
        {"joiner in emoji", u"\U0001F468\u200D\U0001F469", {{-1, u"\U0001F468"}, {-1, u"\U0001F469"}}},
    };
    // Both the returned count and the records must match.
    for (const auto& c : cases) {
        std::vector<TDecodedString> list;
        EXPECT_EQ(codec.Parse(c.text, list), static_cast<std::int32_t>(c.expected.size())) << c.name;
        EXPECT_EQ(list, c.expected) << c.name;
    }
}

TEST(HiddenId, ParseAppendsAndKeepsEarlierRecords) {
    THiddenId codec;
    // Parse must keep this record and append after it.
    std::vector<TDecodedString> list = {{7, u"earlier"}};
    EXPECT_EQ(codec.Parse(u"A" + codec.Encode(1), list), 1);
    EXPECT_EQ(list, (std::vector<TDecodedString>{{7, u"earlier"}, {1, u"A"}}));
}

TEST(HiddenId, SingleParseGivesTheFirstPieceOrTheWholeText) {
    THiddenId codec;
    EXPECT_EQ(codec.Parse(u""), (TDecodedString{0, u""}));
    std::u16string onlyIds = codec.Encode(3);
    // A text of only ids has no piece, so the whole run comes back with id 0.
    EXPECT_EQ(codec.Parse(onlyIds), (TDecodedString{0, onlyIds}));
    EXPECT_EQ(codec.Parse(u"Close"), (TDecodedString{-1, u"Close"}));
    // Only the first piece is returned; "Save" is dropped.
    EXPECT_EQ(codec.Parse(u"Open" + codec.Encode(26) + u"Save"), (TDecodedString{26, u"Open"}));
}

TEST(HiddenId, InjectOfNegativeIdKeepsTheText) {
    THiddenId codec;
    // Encode(-1) is empty, so nothing is appended.
    EXPECT_EQ(codec.Inject(u"Text", -1), u"Text");
}

TEST(HiddenId, NamesAndCodes) {
    EXPECT_EQ(THiddenId::GetName(zwJoiner, true), u"Zero width joiner (0x200D, 8205)");
    EXPECT_EQ(THiddenId::GetName(zwNoBreakSpace, true), u"Zero width no-break space (0xFEFF, 65279)");
    EXPECT_EQ(THiddenId::GetName(zwSpace, false), u"Zero width space");
    EXPECT_EQ(THiddenId::GetChar(zwLeftToRightEmbedding), 0x202A);
    try {
        // 11 is one past the table's last index.
        THiddenId::GetName(static_cast<TZeroWidthCharacter>(11), false);
        FAIL() << "expected an error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), u"Not implemented");
    }
}

}  // namespace
