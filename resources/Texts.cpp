/*
 * Answers each text id from the executable's string resources on Windows, and from a compiled-in
 * table searched by id otherwise or when the resource is missing. FormatText fills the
 * placeholders of a loaded text by position, so a translation must keep its arguments in the order
 * the caller passes them.
 */
#include "Texts.h"

#include <algorithm>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct TextEntry {
    unsigned id;
    std::u16string_view text;
};

constexpr TextEntry kTexts[] = {
#include "TextTable.inc"
};

std::u16string_view BuiltInText(TextId id) {
    auto wanted = static_cast<unsigned>(id);
    // lower_bound requires kTexts to be in ascending id order. An id absent from the table yields
    // an empty view.
    auto found = std::lower_bound(std::begin(kTexts), std::end(kTexts), wanted,
                                  [](const TextEntry& entry, unsigned key) { return entry.id < key; });
    return found != std::end(kTexts) && found->id == wanted ? found->text : std::u16string_view{};
}

}  // namespace

std::u16string LoadText(TextId id) {
#ifdef _WIN32
    // With a zero buffer size LoadStringW hands out a pointer into the resource itself.
    const wchar_t* resource = nullptr;
    int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                             reinterpret_cast<LPWSTR>(&resource), 0);
    // A length of zero, for a missing or empty resource string, falls through to the built-in
    // table.
    if (length > 0 && resource)
        return std::u16string(reinterpret_cast<const char16_t*>(resource), static_cast<size_t>(length));
#endif
    return std::u16string(BuiltInText(id));
}

std::u16string FormatText(std::u16string_view format, std::initializer_list<std::u16string_view> args) {
    std::u16string result;
    result.reserve(format.size() + 32);
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char16_t c = format[i];
        if (c == u'%' && i + 1 < format.size()) {
            char16_t kind = format[i + 1];
            if (kind == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            // Both kinds insert the argument text as given. A placeholder past the last argument
            // vanishes and extra arguments are ignored: u"%d of %s" with {u"3"} gives u"3 of ".
            // Any other character after '%' is copied along with the '%'.
            if (kind == u's' || kind == u'd') {
                if (next != args.end())
                    result += *next++;
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
