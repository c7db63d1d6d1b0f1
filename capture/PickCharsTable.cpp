#include "PickCharsTable.h"

std::u16string TPickCharsTable::LowerAscii(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    return lower;
}

void TPickCharsTable::SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) {
    auto key = LowerAscii(exePath);
    std::lock_guard lock(FCharsLock);
    FChars[std::move(key)] = chars;
}

TZeroWidthCharacters TPickCharsTable::GetChars(std::u16string_view exePath) const {
    auto key = LowerAscii(exePath);
    std::lock_guard lock(FCharsLock);
    auto found = FChars.find(key);
    return found == FChars.end() ? DefaultZeroWidthCharacters : found->second;
}
