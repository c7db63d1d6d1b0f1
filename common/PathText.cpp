/*
 * Splits, joins and compares Windows path text by string rules alone, treating both backslash and
 * slash as separators. RootLength measures the part with no parent, and FolderOf and ParentFolder
 * use it so a root is never cut shorter than its own form. FileNameOf, FolderOf and ParentFolder
 * return views into their argument, so the results live only as long as it does. Case folding
 * touches A to Z only.
 */
#include "PathText.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// Length of the part that has no parent: "C:\", "\\server\share", "\" or nothing.
size_t RootLength(std::u16string_view path) {
    // With a drive letter, "C:\x" has the root "C:\" (3), while "C:x" has the root "C:" (2).
    if (path.size() >= 2 && path[1] == u':')
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    // For the UNC form, skip the server name and its separator, then the share name, and stop
    // before the next separator: "\\srv\sh\x" gives 8, the length of "\\srv\sh".
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        size_t i = 2;
        for (int component = 0; component < 2; ++component) {
            while (i < path.size() && !IsSeparator(path[i]))
                ++i;
            if (component == 0 && i < path.size())
                ++i;
        }
        return i;
    }
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

size_t LastSeparator(std::u16string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i - 1;
    return std::u16string_view::npos;
}

} // namespace

std::u16string_view FileNameOf(std::u16string_view path) {
    size_t separator = LastSeparator(path);
    if (separator == std::u16string_view::npos)
        return path.size() >= 2 && path[1] == u':' ? path.substr(2) : path;
    return path.substr(separator + 1);
}

std::u16string_view FolderOf(std::u16string_view path) {
    size_t separator = LastSeparator(path);
    if (separator == std::u16string_view::npos)
        return path.size() >= 2 && path[1] == u':' ? path.substr(0, 2) : std::u16string_view();
    size_t root = RootLength(path);
    // A separator inside the root keeps the whole root: in "C:\App.exe" the last separator is at
    // 2, below root 3, so the folder is "C:\".
    return path.substr(0, separator < root ? root : separator);
}

std::optional<std::u16string_view> ParentFolder(std::u16string_view folder) {
    // Trailing separators are stripped first, so "C:\Apps\" yields "C:\" and not "C:\Apps".
    // Separators that belong to the root are never stripped.
    while (folder.size() > RootLength(folder) && IsSeparator(folder.back()))
        folder.remove_suffix(1);
    // Nothing beyond the root means there is no parent. An empty string is a root of length 0 and
    // also gives nullopt.
    if (folder.size() <= RootLength(folder))
        return std::nullopt;
    return FolderOf(folder);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string out(folder);
    // An empty folder gets no separator, so the result is name alone.
    if (!out.empty() && out.back() != u'\\')
        out += u'\\';
    out += name;
    return out;
}

std::u16string AsciiLowerCase(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result)
        c = LowerAscii(c);
    return result;
}

bool SameAsciiText(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool StartsWithAscii(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && SameAsciiText(text.substr(0, prefix.size()), prefix);
}

bool EndsWithAscii(std::u16string_view text, std::u16string_view suffix) {
    return text.size() >= suffix.size() && SameAsciiText(text.substr(text.size() - suffix.size()), suffix);
}

std::u16string Dequote(std::u16string_view value) {
    if (value.empty() || value[0] != u'"')
        return std::u16string(value);
    std::u16string out;
    // Reading starts after the opening quote, and a doubled quote is one literal quote, so "a""b"
    // gives a"b.
    for (size_t i = 1; i < value.size(); ++i) {
        if (value[i] != u'"') {
            out += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == u'"') {
            out += u'"';
            ++i;
        } else {
            return out; // the closing quote; what follows it is no part of the path
        }
    }
    return std::u16string(value); // never closed: not a quoted value
}
