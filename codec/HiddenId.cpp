/*
 * Encodes a non-negative 32-bit id as pairs of four zero-width digit characters, two per hex
 * digit, and splits texts back into visible pieces at such runs. SetValue picks the four digits
 * from the eleven-entry table in table order into FChars, which Encode, Decode and Parse then
 * read. The constructor calls SetValue, so a new codec starts with the default set. Parse finds
 * each run with SkipVisible, decodes it with DecodeDigits and records the visible text before it.
 * The static helpers map a table index to its code point or loaded name.
 */
#include "HiddenId.h"

#include <bit>
#include <cstring>

#include "Error.h"
#include "Texts.h"

namespace {

// The index into this table is both the TZeroWidthCharacter value and the bit number in a set.
constexpr char16_t kCodePoints[ZeroWidthCharacterCount] = {
    0x200B, 0x200C, 0x200D, 0x200E, 0x202A, 0x202C, 0x202D, 0x2060, 0x2062, 0x2063, 0xFEFF,
};

constexpr TextId kNames[ZeroWidthCharacterCount] = {
    TextId::ZeroWidthSpace,       TextId::ZeroWidthNonJoiner,      TextId::ZeroWidthJoiner,
    TextId::LeftToRightMark,      TextId::LeftToRightEmbedding,    TextId::PopDirectionalFormatting,
    TextId::LeftToRightOverwrite, TextId::WordJoiner,              TextId::InvisibleTimes,
    TextId::InvisibleSeparator,   TextId::ZeroWidthNoBreakSpace,
};

// Eleven entries give 0x7FF.
constexpr TZeroWidthCharacters kMeaningfulBits = (1u << ZeroWidthCharacterCount) - 1;

// Builds the digits from the least significant end, then pads with zeros: 0x200D with four digits
// gives "200D".
std::u16string ToHex(unsigned value, size_t minDigits) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), u"0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    if (digits.size() < minDigits)
        digits.insert(0, minDigits - digits.size(), u'0');
    return digits;
}

std::u16string ToDecimal(unsigned value) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

}  // namespace

void THiddenId::SetValue(TZeroWidthCharacters value) {
    // Bits beyond the table are dropped before counting, so 0xF000 | 0x485 becomes 0x485.
    value &= kMeaningfulBits;
    if (GetCount(value) != 4)
        value = DefaultZeroWidthCharacters;
    FValue = value;
    size_t filled = 0;
    // FChars fills in ascending table order, so digit n is the nth set bit. The default 0x66 (bits
    // 1, 2, 5, 6) gives U+200C, U+200D, U+202C, U+202D.
    for (int c = 0; c < ZeroWidthCharacterCount && filled < FChars.size(); ++c)
        if (value & (1u << c))
            FChars[filled++] = kCodePoints[c];
}

int THiddenId::IndexOfChar(char16_t c) const {
    for (int i = 0; i < 4; ++i)
        if (FChars[i] == c)
            return i;
    // A character outside the set counts as digit 0, so foreign characters decode instead of being
    // rejected.
    return 0;
}

std::u16string THiddenId::Encode(std::int32_t value) const {
    // Zero would leave the loop empty, so it is written as the single digit pair for 0.
    if (value == 0)
        return {FChars[0], FChars[0]};
    std::u16string result;
    // A negative id encodes as nothing, so Inject then returns the text unchanged.
    if (value < 0)
        return result;
    // Sixteen slots hold the eight hex digits of INT32_MAX at two characters each.
    char16_t digits[16];
    size_t start = sizeof digits / sizeof *digits;
    for (auto rest = static_cast<std::uint32_t>(value); rest > 0; rest /= 16) {
        unsigned d = rest % 16;
        // The pair is written from the end, high half then low half: 26 = 0x1A writes A (10) as
        // FChars[2] FChars[2], then 1 as FChars[0] FChars[1].
        digits[--start] = FChars[d % 4];
        digits[--start] = FChars[d / 4];
    }
    return result.assign(digits + start, digits + sizeof digits / sizeof *digits);
}

std::int32_t THiddenId::DecodeDigits(const char16_t* run, size_t length) const {
    // An empty run or an odd length cannot be whole pairs and gives -1.
    if (length == 0 || length % 2 != 0)
        return -1;
    // Unsigned arithmetic: earlier digits shift out, as the 32-bit result without overflow checks.
    std::uint32_t result = 0;
    for (size_t i = 0; i < length; i += 2) {
        char16_t high = run[i];
        unsigned digit = static_cast<unsigned>(IndexOfChar(run[i + 1]));
        if (high == FChars[1])
            digit += 4;
        else if (high == FChars[2])
            digit += 8;
        else if (high == FChars[3])
            digit += 12;
        // The high character adds 0, 4, 8 or 12, and a foreign high character adds 0: the pair
        // FChars[0] FChars[1] followed by FChars[2] FChars[2] gives 1 and then 1 * 16 + 10 = 26.
        result = result * 16 + digit;
    }
    return static_cast<std::int32_t>(result);
}

std::int32_t THiddenId::Decode(std::u16string_view value) const {
    return DecodeDigits(value.data(), value.size());
}

std::u16string THiddenId::Inject(std::u16string_view value, std::int32_t id) const {
    std::u16string result(value);
    result += Encode(id);
    return result;
}

size_t THiddenId::SkipVisible(const char16_t* data, size_t i, size_t size) const {
    // Every digit character lies at or above U+2000, so four code units whose top three bits are
    // all clear are visible text; most texts are skipped that way, four units per step.
    constexpr std::uint64_t kHighBits = 0xE000E000E000E000ull;
    // memcpy reads four units without an alignment requirement, and only while four units remain.
    while (i + 4 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        if (word & kHighBits)
            break;
        i += 4;
    }
    // A set top bit only marks a candidate, so the remaining units are checked one at a time.
    while (i < size && !IsHiddenChar(data[i]))
        ++i;
    return i;
}

std::int32_t THiddenId::Parse(std::u16string_view str, std::vector<TDecodedString>& list) const {
    // The pending text and the pending id are always adjacent runs of str, so the scan keeps
    // offsets instead of buffers and copies only what it appends.
    const char16_t* data = str.data();
    const size_t size = str.size();
    std::int32_t count = 0;
    size_t textStart = 0;
    size_t i = 0;
    while (i < size) {
        // With no further run, the rest of str is left for the trailing piece at the end.
        size_t runStart = SkipVisible(data, i, size);
        if (runStart == size)
            break;
        i = runStart;
        // The run is maximal even when its length is odd; DecodeDigits then yields -1, but the
        // piece is still closed.
        while (i < size && IsHiddenChar(data[i]))
            ++i;
        // With no visible text pending, a final run adds no record, so a text of only ids parses
        // to nothing.
        if (i == size) {
            // A run at the very end closes only a piece that has visible text.
            if (runStart > textStart) {
                list.push_back({DecodeDigits(data + runStart, size - runStart),
                                std::u16string(data + textStart, runStart - textStart)});
                ++count;
            }
            return count;
        }
        // A visible character after the run closes the piece.
        list.push_back({DecodeDigits(data + runStart, i - runStart),
                        std::u16string(data + textStart, runStart - textStart)});
        ++count;
        textStart = i;
    }
    // Visible text after the last run becomes a piece with id -1.
    if (size > textStart) {
        list.push_back({-1, std::u16string(data + textStart, size - textStart)});
        ++count;
    }
    return count;
}

TDecodedString THiddenId::Parse(std::u16string_view str) const {
    std::vector<TDecodedString> list;
    if (Parse(str, list) > 0)
        return std::move(list.front());
    // An empty text, or one of only ids, gives id 0 with str itself as the value.
    return {0, std::u16string(str)};
}

int THiddenId::GetCount(TZeroWidthCharacters value) {
    return std::popcount(static_cast<unsigned>(value & kMeaningfulBits));
}

char16_t THiddenId::GetChar(TZeroWidthCharacter value) {
    // A value past the table gives U+0000.
    return value < ZeroWidthCharacterCount ? kCodePoints[value] : u'\0';
}

std::u16string THiddenId::GetName(TZeroWidthCharacter value, bool includeCode) {
    if (value >= ZeroWidthCharacterCount)
        throw EError(LoadText(TextId::NotImplemented));
    std::u16string name = LoadText(kNames[value]);
    if (!includeCode)
        return name;
    unsigned code = kCodePoints[value];
    // The code point is passed as four hex digits and as decimal, giving names such as "Zero width
    // joiner (0x200D, 8205)" in the test.
    return FormatText(TextId::ZeroWidthCharacterName, {name, ToHex(code, 4), ToDecimal(code)});
}
