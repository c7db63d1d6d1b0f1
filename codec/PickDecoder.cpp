/*
 * Turns the texts read from a picked element into id, text and source entries. Add has the
 * THiddenId set up by the constructor split a text into pieces, keeps each piece whose id is valid
 * and not yet in the caller's list, and stores that piece's text after Clean and then
 * RemoveAccessKey. Clean drops the listed invisible code units and trims the ends. CharsToString
 * and StringToChars convert a character set to and from a comma-separated hexadecimal form, and
 * StringToChars falls back to DefaultZeroWidthCharacters on anything it can't use. GetSourceName
 * maps a source to its display text.
 */
#include "PickDecoder.h"

#include <algorithm>

#include "Texts.h"

namespace {

// True only for the eleven code units listed; Clean removes them wherever they stand, not only at
// the ends.
bool IsTableCharacter(char16_t c) {
    switch (c) {
    case 0x200B: case 0x200C: case 0x200D: case 0x200E: case 0x202A: case 0x202C:
    case 0x202D: case 0x2060: case 0x2062: case 0x2063: case 0xFEFF:
        return true;
    default:
        return false;
    }
}

// Gives 0 to 15 for one hexadecimal digit in either case and -1 for any other code unit, which
// ReadHex treats as a failed read.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// A part holds hexadecimal digits only; values beyond 32 bits are no number at all.
bool ReadHex(std::u16string_view part, std::uint32_t& value) {
    // The 64-bit accumulator never holds more than one digit past 32 bits, so the check below sees
    // the overflow before anything wraps. Leading zeros cost nothing, so 0000200B reads as 0x200B,
    // and an empty part reads as 0.
    std::uint64_t result = 0;
    for (char16_t c : part) {
        int digit = HexDigit(c);
        if (digit < 0)
            return false;
        result = result * 16 + static_cast<unsigned>(digit);
        if (result > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<std::uint32_t>(result);
    return true;
}

}  // namespace

std::int32_t TPickDecoder::Add(std::u16string_view text, TPickTextSource source, std::vector<TPickString>& list,
                               char16_t accessKey) const {
    // An empty text adds nothing and is not parsed.
    if (text.empty())
        return 0;
    std::vector<TDecodedString> pieces;
    FHiddenId.Parse(text, pieces);
    std::int32_t count = 0;
    for (auto& piece : pieces) {
        // Pieces with a negative Id are skipped, so a text with no encoded id adds nothing.
        if (piece.Id < 0)
            continue;
        // This scans the whole list, so an id met earlier, in this call or an earlier one, keeps
        // its first entry and later pieces with it are dropped. For ids 5, 7, 5, two entries are
        // added.
        bool known = std::any_of(list.begin(), list.end(), [&](const TPickString& s) { return s.Id == piece.Id; });
        if (known)
            continue;
        // Clean runs before RemoveAccessKey, so trimming happens with the markers still in place:
        // "& Open" comes out of Clean unchanged and then becomes " Open", keeping its space.
        list.push_back({piece.Id, RemoveAccessKey(Clean(piece.Value), accessKey), source});
        ++count;
    }
    return count;
}

std::u16string TPickDecoder::RemoveAccessKey(std::u16string_view text, char16_t accessKey) {
    // When no key is set or the text lacks it, there is nothing to strip and the text is returned
    // as a new string.
    if (accessKey == 0 || text.find(accessKey) == std::u16string_view::npos)
        return std::u16string(text);
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A single key is dropped and the character after it is kept, while a doubled key yields
        // one literal key. So "&&&x" gives "&x", and a key at the very end is dropped.
        if (text[i] != accessKey) {
            result += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == accessKey) {
            result += accessKey;
            ++i;
        }
    }
    return result;
}

std::u16string TPickDecoder::Clean(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (char16_t c : text)
        if (!IsTableCharacter(c))
            result += c;
    size_t first = 0;
    // Every code unit up to U+0020 trims from both ends, including tabs, line breaks and other
    // control codes. U+00A0 and other spaces above it stay.
    while (first < result.size() && result[first] <= u' ')
        ++first;
    size_t last = result.size();
    while (last > first && result[last - 1] <= u' ')
        --last;
    return result.substr(first, last - first);
}

std::u16string TPickDecoder::CharsToString(TZeroWidthCharacters chars) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string result;
    // Bits are visited in index order, and each member's code is written as exactly four
    // upper-case hex digits with commas between. An empty set gives an empty string.
    for (int c = 0; c < ZeroWidthCharacterCount; ++c) {
        if (!(chars & (1u << c)))
            continue;
        if (!result.empty())
            result += u',';
        unsigned code = THiddenId::GetChar(static_cast<TZeroWidthCharacter>(c));
        for (int shift = 12; shift >= 0; shift -= 4)
            result += kHex[(code >> shift) & 0xF];
    }
    return result;
}

TZeroWidthCharacters TPickDecoder::StringToChars(std::u16string_view value) {
    TZeroWidthCharacters chars = 0;
    size_t start = 0;
    // The <= lets the loop visit a final empty part after a trailing separator. Each pass takes
    // the text up to the next comma or space, so repeated separators give empty parts, and these
    // are skipped.
    while (start <= value.size()) {
        size_t end = value.find_first_of(u", ", start);
        if (end == std::u16string_view::npos)
            end = value.size();
        std::u16string_view part = value.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        std::uint32_t code = 0;
        // A part that is not hexadecimal, such as "0x200B" or "$200B", or one beyond 32 bits,
        // rejects the whole value instead of being skipped.
        if (!ReadHex(part, code))
            return DefaultZeroWidthCharacters;
        int found = -1;
        // A code must equal one of the set's characters exactly; "0041" matches none and rejects
        // the value.
        for (int c = 0; c < ZeroWidthCharacterCount && found < 0; ++c)
            if (THiddenId::GetChar(static_cast<TZeroWidthCharacter>(c)) == code)
                found = c;
        if (found < 0)
            return DefaultZeroWidthCharacters;
        // A repeated code sets the same bit again, so duplicates lower the member count.
        chars |= static_cast<TZeroWidthCharacters>(1u << found);
    }
    // Exactly four distinct members are needed. Three codes, five codes, or four with one repeated
    // all give the default set.
    return THiddenId::GetCount(chars) == 4 ? chars : DefaultZeroWidthCharacters;
}

std::u16string TPickDecoder::GetSourceName(TPickTextSource source) {
    // psWindowText has no case of its own: it and any value outside the enum get the window-text
    // name.
    switch (source) {
    case psName: return LoadText(TextId::SourceName);
    case psValue: return LoadText(TextId::SourceValue);
    case psHelpText: return LoadText(TextId::SourceHelpText);
    case psLegacyName: return LoadText(TextId::SourceLegacyName);
    case psLegacyDescription: return LoadText(TextId::SourceLegacyDescription);
    case psInApp: return LoadText(TextId::SourceInApp);
    default: return LoadText(TextId::SourceWindowText);
    }
}
