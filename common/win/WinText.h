#pragma once
// Windows' wide strings and the portable UTF-16 strings are the same code units.
#include <string>
#include <string_view>

inline std::u16string FromWide(std::wstring_view text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

inline std::wstring ToWide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
