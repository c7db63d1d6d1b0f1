/*
 * Checks the decoder against ids encoded with THiddenId. The tests cover how Add treats empty,
 * id-less, repeated and access-keyed texts, the character rules of Clean and RemoveAccessKey, the
 * text form of character sets in both directions, and the source names. The Id helper encodes with
 * a default-constructed THiddenId, and these tests read its output with decoders built from
 * DefaultZeroWidthCharacters.
 */
#include "PickDecoder.h"

#include <gtest/gtest.h>

namespace {

// Yields only the invisible encoding of id, with no visible text of its own.
std::u16string Id(std::int32_t id) {
    return THiddenId().Encode(id);
}

TEST(PickDecoder, AddAppendsNewIdsWithCleanedText) {
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    std::vector<TPickString> list;
    // Empty text and text with no encoded id both add nothing.
    EXPECT_EQ(decoder.Add(u"", psName, list), 0);
    EXPECT_EQ(decoder.Add(u"Close", psName, list), 0);
    EXPECT_TRUE(list.empty());

    // The id follows its visible text, and the access key is stripped from "&Open" after cleaning.
    EXPECT_EQ(decoder.Add(u"&Open" + Id(26), psWindowText, list, u'&'), 1);
    EXPECT_EQ(list, (std::vector<TPickString>{{26, u"Open", psWindowText}}));
}

TEST(PickDecoder, AddSkipsIdsAlreadyFound) {
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    std::vector<TPickString> list;
    // Id 5 appears twice in one text and only its first piece, "A", is kept, so the count is 2,
    // not 3.
    EXPECT_EQ(decoder.Add(u"A" + Id(5) + u"B" + Id(7) + u"C" + Id(5), psName, list), 2);
    // Id 7 is already listed from the first call, so "Other" is neither added nor put in place of
    // "B".
    EXPECT_EQ(decoder.Add(u"Other" + Id(7), psLegacyName, list), 0);
    EXPECT_EQ(list, (std::vector<TPickString>{{5, u"A", psName}, {7, u"B", psName}}));
}

TEST(PickDecoder, AddKeepsEmptyVisiblePieces) {
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    std::vector<TPickString> list;
    // The text before id 3 is only spaces and listed invisible characters, so it cleans to empty,
    // yet the entry is still added.
    EXPECT_EQ(decoder.Add(u" \u200B \uFEFF" + Id(3) + u"Rest" + Id(4), psValue, list), 2);
    EXPECT_EQ(list, (std::vector<TPickString>{{3, u"", psValue}, {4, u"Rest", psValue}}));
    list.clear();
    // Visible text after the last id belongs to no piece and is dropped, leaving id 8 with empty
    // text.
    EXPECT_EQ(decoder.Add(Id(8) + u"Tail", psName, list), 1);
    EXPECT_EQ(list, (std::vector<TPickString>{{8, u"", psName}}));
}

TEST(PickDecoder, UsesTheApplicationsCharacterSet) {
    // Four members, the count StringToChars requires of a usable set.
    TZeroWidthCharacters set = CharacterBit(zwSpace) | CharacterBit(zwJoiner) | CharacterBit(zwWordJoiner) |
                               CharacterBit(zwNoBreakSpace);
    THiddenId codec;
    codec.SetValue(set);
    TPickDecoder decoder(set);
    std::vector<TPickString> list;
    // The text is encoded with the custom set, and only a decoder built from that same set is used
    // to read it back.
    EXPECT_EQ(decoder.Add(codec.Inject(u"Save", 77), psName, list), 1);
    EXPECT_EQ(list, (std::vector<TPickString>{{77, u"Save", psName}}));
    // An unusable set decodes with the default digits.
    TPickDecoder fallback(0);
    list.clear();
    // Id() encodes with the default characters, which the decoder given the empty set still reads.
    EXPECT_EQ(fallback.Add(u"Save" + Id(9), psName, list), 1);
    EXPECT_EQ(list, (std::vector<TPickString>{{9, u"Save", psName}}));
}

TEST(PickDecoder, RemoveAccessKey) {
    const struct {
        std::u16string text;
        char16_t key;
        std::u16string expected;
    } cases[] = {
        {u"Save && Exit", u'&', u"Save & Exit"},
        {u"&&&x", u'&', u"&x"},
        {u"A&", u'&', u"A"},
        {u"& Open", u'&', u" Open"},
        {u"_File", u'_', u"File"},
        {u"&Open", 0, u"&Open"},
        {u"Open", u'&', u"Open"},
    };
    // The cases cover doubled keys, a trailing key, a key before a space, a key other than the
    // ampersand, no key at all, and a text without the key.
    for (const auto& c : cases)
        EXPECT_EQ(TPickDecoder::RemoveAccessKey(c.text, c.key), c.expected);
}

TEST(PickDecoder, CleanRemovesEveryTableCharacterAndTrims) {
    EXPECT_EQ(TPickDecoder::Clean(u"\u200BOpen\uFEFF\n"), u"Open");
    EXPECT_EQ(TPickDecoder::Clean(u"\t a\u2063 b \r"), u"a b");
    EXPECT_EQ(TPickDecoder::Clean(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");  // only code units up to U+0020 trim
    // Trimming after removal empties a text that is only spaces around a listed character.
    EXPECT_EQ(TPickDecoder::Clean(u" \u200C "), u"");
}

TEST(PickDecoder, CharsTextForm) {
    EXPECT_EQ(TPickDecoder::CharsToString(DefaultZeroWidthCharacters), u"200C,200D,202C,202D");
    EXPECT_EQ(TPickDecoder::CharsToString(0), u"");
    // The output follows bit index order, not the order the bits were combined in.
    EXPECT_EQ(TPickDecoder::CharsToString(CharacterBit(zwNoBreakSpace) | CharacterBit(zwSpace)), u"200B,FEFF");

    // lowSet is the codes 200B to 200E. The cases below reach it through lower case, mixed
    // separators, empty entries and leading zeros, and every unusable text gives the default set.
    const TZeroWidthCharacters lowSet =
        CharacterBit(zwSpace) | CharacterBit(zwNonJoiner) | CharacterBit(zwJoiner) | CharacterBit(zwLeftToRightMark);
    const struct {
        std::u16string text;
        TZeroWidthCharacters expected;
    } cases[] = {
        {u"200C,200D,202C,202D", DefaultZeroWidthCharacters},
        {u"200b,200c,200d,200e", lowSet},
        {u"200E 200D, 200C,,200B", lowSet},
        {u"0000200B,200C,200D,200E", lowSet},
        {u"", DefaultZeroWidthCharacters},
        {u"200B,200C,200D", DefaultZeroWidthCharacters},
        {u"200B,200B,200C,200D", DefaultZeroWidthCharacters},
        {u"200B,200C,200D,200E,2060", DefaultZeroWidthCharacters},
        {u"0x200B,200C,200D,200E", DefaultZeroWidthCharacters},
        {u"$200B,200C,200D,200E", DefaultZeroWidthCharacters},
        {u"200B,200C,200D,0041", DefaultZeroWidthCharacters},
        {u"200B;200C;200D;200E", DefaultZeroWidthCharacters},
        {u"1000000200B,200C,200D,200E", DefaultZeroWidthCharacters},
    };
    // For the failure message, each code unit is narrowed to char, which stays readable for these
    // ASCII cases.
    for (const auto& c : cases)
        EXPECT_EQ(TPickDecoder::StringToChars(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

TEST(PickDecoder, SourceNames) {
    EXPECT_EQ(TPickDecoder::GetSourceName(psInApp), u"Application");
    EXPECT_EQ(TPickDecoder::GetSourceName(psWindowText), u"Window text");
    EXPECT_EQ(TPickDecoder::GetSourceName(psLegacyDescription), u"Accessibility description");
    // A value outside the enum gets the window-text name.
    EXPECT_EQ(TPickDecoder::GetSourceName(static_cast<TPickTextSource>(42)), u"Window text");
}

}  // namespace
