#pragma once
// Hidden string ids: an id written behind a text as a run of four zero-width "digit" characters.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TZeroWidthCharacter : std::uint8_t {
    zwSpace,                     // U+200B
    zwNonJoiner,                 // U+200C
    zwJoiner,                    // U+200D
    zwLeftToRightMark,           // U+200E
    zwLeftToRightEmbedding,      // U+202A
    zwPopDirectionalFormatting,  // U+202C
    zwLeftToRightOverwrite,      // U+202D
    zwWordJoiner,                // U+2060
    zwInvisibleTimes,            // U+2062
    zwInvisibleSeparator,        // U+2063
    zwNoBreakSpace,              // U+FEFF
};

constexpr int ZeroWidthCharacterCount = 11;

// Bit n stands for the character of value n; a set is usable only with exactly four members.
using TZeroWidthCharacters = std::uint16_t;

constexpr TZeroWidthCharacters CharacterBit(TZeroWidthCharacter c) { return static_cast<TZeroWidthCharacters>(1u << c); }

constexpr TZeroWidthCharacters DefaultZeroWidthCharacters = 0x66;

struct TDecodedString {
    std::int32_t Id = -1;  // the id that follows the piece; -1 when none does
    std::u16string Value;  // the piece exactly as it stood, other zero-width characters included

    friend bool operator==(const TDecodedString&, const TDecodedString&) = default;
};

class THiddenId {
public:
    THiddenId() { SetValue(DefaultZeroWidthCharacters); }

    TZeroWidthCharacters Value() const { return FValue; }
    // A set without exactly four members silently becomes DefaultZeroWidthCharacters.
    void SetValue(TZeroWidthCharacters value);

    std::u16string Encode(std::int32_t value) const;
    std::int32_t Decode(std::u16string_view value) const;
    std::u16string Inject(std::u16string_view value, std::int32_t id) const;

    // Appends one record per piece of str to list (never clears it); returns how many.
    std::int32_t Parse(std::u16string_view str, std::vector<TDecodedString>& list) const;
    // The first piece of str, or (str, 0) when str has none.
    TDecodedString Parse(std::u16string_view str) const;

    static int GetCount(TZeroWidthCharacters value);
    static char16_t GetChar(TZeroWidthCharacter value);
    // Throws EError("Not implemented") for a value outside the table.
    static std::u16string GetName(TZeroWidthCharacter value, bool includeCode);

private:
    bool IsHiddenChar(char16_t c) const {
        return c == FChars[0] || c == FChars[1] || c == FChars[2] || c == FChars[3];
    }
    int IndexOfChar(char16_t c) const;
    // The first position from i on that holds a digit character, or size.
    size_t SkipVisible(const char16_t* data, size_t i, size_t size) const;
    std::int32_t DecodeDigits(const char16_t* run, size_t length) const;

    std::array<char16_t, 4> FChars{};
    TZeroWidthCharacters FValue = 0;
};
