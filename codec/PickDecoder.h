#pragma once
// Turns the texts read from a picked element into the strings whose ids they carry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HiddenId.h"

// Where a picked text came from, in the order the reader tries them (psInApp first).
enum TPickTextSource : std::uint8_t {
    psName,
    psValue,
    psHelpText,
    psLegacyName,
    psLegacyDescription,
    psWindowText,
    psInApp,
};

struct TPickString {
    std::int32_t Id = 0;    // never negative
    std::u16string Text;    // cleaned, without access-key markers
    TPickTextSource Source = psName;

    friend bool operator==(const TPickString&, const TPickString&) = default;
};

class TPickDecoder {
public:
    explicit TPickDecoder(TZeroWidthCharacters chars) { FHiddenId.SetValue(chars); }

    // Appends the strings of text whose ids list does not hold yet; returns how many.
    std::int32_t Add(std::u16string_view text, TPickTextSource source, std::vector<TPickString>& list,
                     char16_t accessKey = 0) const;

    static std::u16string RemoveAccessKey(std::u16string_view text, char16_t accessKey);
    // Drops every zero-width character of the table and trims code units up to U+0020.
    static std::u16string Clean(std::u16string_view text);
    // "200C,200D,202C,202D" form of a set, members in ascending order.
    static std::u16string CharsToString(TZeroWidthCharacters chars);
    // Reads the text form; anything unreadable or unusable gives DefaultZeroWidthCharacters.
    static TZeroWidthCharacters StringToChars(std::u16string_view value);
    static std::u16string GetSourceName(TPickTextSource source);

private:
    THiddenId FHiddenId;
};
