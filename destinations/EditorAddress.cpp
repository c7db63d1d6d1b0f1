/*
 * Builds the service page addresses the picker opens: translateUrl, unchanged, followed by a fixed
 * path and query. Every user-supplied part goes through EncodeParameter. That function walks the
 * UTF-16 units, keeps a small ASCII set and writes blanks as +. Everything else goes through
 * AppendUtf8 and AppendByte as %XX bytes.
 */
#include "EditorAddress.h"

#include "PathText.h"

namespace {

// ~ and the double quote are not in this set, so they are percent-encoded.
bool StaysAsIs(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
        return true;
    return std::u16string_view(u"!$'()*-.@_").find(c) != std::u16string_view::npos;
}

void AppendByte(std::u16string& out, unsigned byte) {
    static constexpr char16_t Hex[] = u"0123456789ABCDEF";
    out += u'%';
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
}

// U+00E4 takes the two-byte branch: 0xC0 | (0xE4 >> 6) = 0xC3 and 0x80 | (0xE4 & 0x3F) = 0xA4,
// giving %C3%A4.
void AppendUtf8(std::u16string& out, char32_t c) {
    if (c < 0x80) {
        AppendByte(out, c);
    } else if (c < 0x800) {
        AppendByte(out, 0xC0 | (c >> 6));
        AppendByte(out, 0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        AppendByte(out, 0xE0 | (c >> 12));
        AppendByte(out, 0x80 | ((c >> 6) & 0x3F));
        AppendByte(out, 0x80 | (c & 0x3F));
    } else {
        AppendByte(out, 0xF0 | (c >> 18));
        AppendByte(out, 0x80 | ((c >> 12) & 0x3F));
        AppendByte(out, 0x80 | ((c >> 6) & 0x3F));
        AppendByte(out, 0x80 | (c & 0x3F));
    }
}

std::u16string Decimal(std::int32_t value) {
    std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// An empty value adds neither name nor value, which is how a false fixed flag drops &fixed=.
void AppendOptional(std::u16string& url, std::u16string_view name, std::u16string_view value) {
    if (value.empty())
        return;
    url += name;
    url += EncodeParameter(value);
}

}  // namespace

std::u16string EncodeParameter(std::u16string_view value) {
    std::u16string out;
    out.reserve(value.size() * 3);
    for (size_t i = 0; i < value.size(); ++i) {
        char16_t c = value[i];
        if (StaysAsIs(c)) {
            out += c;
        } else if (c == u' ') {
            out += u'+';
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 &&
                   value[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (value[i + 1] - 0xDC00));
            ++i;
        } else {
            // A lone surrogate has no UTF-8 form; it goes as U+FFFD, as every other conversion here.
            AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
        }
    }
    return out;
}

std::u16string GetGridUrl(std::u16string_view translateUrl, std::u16string_view project, std::int32_t si) {
    std::u16string url(translateUrl);
    url += u"/projects/";
    url += EncodeParameter(project);
    url += u"?si=";
    url += Decimal(si);
    return url;
}

std::u16string GetEditorUrl(std::u16string_view translateUrl, std::u16string_view project, std::int32_t si,
                            std::u16string_view text, std::u16string_view hint, bool fixed,
                            std::u16string_view detected) {
    std::u16string url(translateUrl);
    url += u"/tagglean/";
    url += EncodeParameter(project);
    url += u"?si=";
    url += Decimal(si);
    // match is always written, even for empty text, unlike the optional parts after it.
    url += u"&match=";
    url += EncodeParameter(text);
    AppendOptional(url, u"&hint=", hint);
    AppendOptional(url, u"&fixed=", fixed ? hint : std::u16string_view());
    AppendOptional(url, u"&detected=", detected);
    return url;
}

std::u16string GetChooseProjectUrl(std::u16string_view translateUrl, std::u16string_view exePath) {
    std::u16string url(translateUrl);
    url += u"/tagglean?app=";
    // Only the file-name part of exePath is sent, encoded like any other parameter.
    url += EncodeParameter(FileNameOf(exePath));
    return url;
}

std::u16string GetSignOutUrl(std::u16string_view translateUrl) {
    std::u16string url(translateUrl);
    url += u"/tagglean-signout";
    return url;
}
