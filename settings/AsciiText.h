#pragma once
// Text rules of the settings: only the ASCII letters A to Z fold; every other character must
// match exactly. Paths are joined with a backslash unless the folder already ends in a separator.
#include <string>
#include <string_view>

std::u16string AsciiLowerCase(std::u16string_view text);
bool SameAsciiText(std::u16string_view a, std::u16string_view b);

// An empty left part gives right alone, so a missing folder makes a relative path.
std::u16string JoinPath(std::u16string_view left, std::u16string_view right);
