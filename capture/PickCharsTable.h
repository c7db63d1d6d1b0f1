#pragma once
// Character sets per executable, keyed by the path with ASCII letters in lower case. Any thread
// may store; the reader thread looks up.
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "HiddenId.h"

class TPickCharsTable {
public:
    void SetChars(std::u16string_view exePath, TZeroWidthCharacters chars);
    // The stored set, or DefaultZeroWidthCharacters when there is none.
    TZeroWidthCharacters GetChars(std::u16string_view exePath) const;


private:
    mutable std::mutex FCharsLock;
    std::map<std::u16string, TZeroWidthCharacters> FChars;
};
