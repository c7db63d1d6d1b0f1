/*
 * Builds the texts the main form shows for a pick. ReasonMessage turns a pick's reason into a
 * notice, and StringsMenuCaption turns an id and its text into a menu item.
 */
#include "PickMessages.h"

#include "Texts.h"

std::u16string ReasonMessage(const TPickResult& result) {
    // Only prNoId and prError fill in a value: the picked text or the error message. Any reason
    // without a case gets the empty default.
    switch (result.Reason) {
    case prNoText: return LoadText(TextId::ReasonNoText);
    case prNoId: return FormatText(TextId::ReasonNoId, {result.Text});
    case prElevated: return LoadText(TextId::ReasonElevated);
    case prTimeout: return LoadText(TextId::ReasonTimeout);
    case prError: return FormatText(TextId::ReasonError, {result.Message});
    default: return {};
    }
}

std::u16string StringsMenuCaption(std::int32_t id, const std::u16string& text) {
    std::u16string escaped;
    for (char16_t c : text) {
        escaped += c;
        if (c == u'&')
            escaped += u'&';
    }
    // The id is written as decimal digits, then widened one char at a time, so 503 becomes u"503".
    std::string digits = std::to_string(id);
    return FormatText(TextId::StringsMenuItem, {std::u16string(digits.begin(), digits.end()), escaped});
}
