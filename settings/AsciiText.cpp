/*
 * Case folding and path joining for settings text, using no locale, so results match on every
 * system.
 */
#include "AsciiText.h"

namespace {

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

}  // namespace

std::u16string AsciiLowerCase(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result)
        c = AsciiLower(c);
    return result;
}

bool SameAsciiText(std::u16string_view a, std::u16string_view b) {
    // Lengths are compared in UTF-16 units first; folding never changes a length.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::u16string JoinPath(std::u16string_view left, std::u16string_view right) {
    std::u16string result(left);
    // u"C:" with u"x" gives u"C:x", not u"C:\x".
    if (!left.empty() && left.back() != u'\\' && left.back() != u'/' && left.back() != u':')
        result += u'\\';
    result += right;
    return result;
}
