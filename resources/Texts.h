#pragma once
// The one way to reach a user-visible text. Windows builds read the module's STRINGTABLE, so a
// translated resource takes effect; elsewhere the built-in English table answers.
#include <initializer_list>
#include <string>
#include <string_view>

#include "TextIds.h"

std::u16string LoadText(TextId id);

// Replaces each "%s" or "%d" in format by the next argument, in order; "%%" gives "%".
std::u16string FormatText(std::u16string_view format, std::initializer_list<std::u16string_view> args);

inline std::u16string FormatText(TextId id, std::initializer_list<std::u16string_view> args) {
    return FormatText(LoadText(id), args);
}
