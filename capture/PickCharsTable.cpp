/*
 * Maps executable paths to character sets under a single mutex; storing and lookup both lower-case
 * ASCII letters first, so paths that differ only there share one entry.
 */
#include "PickCharsTable.h"

#include "PathText.h"

void TPickCharsTable::SetChars(std::u16string_view exePath, TZeroWidthCharacters chars) {
    auto key = AsciiLowerCase(exePath);
    std::lock_guard lock(FCharsLock);
    FChars[std::move(key)] = chars;
}

TZeroWidthCharacters TPickCharsTable::GetChars(std::u16string_view exePath) const {
    auto key = AsciiLowerCase(exePath);
    std::lock_guard lock(FCharsLock);
    auto found = FChars.find(key);
    return found == FChars.end() ? DefaultZeroWidthCharacters : found->second;
}
