/*
 * Converts between UTF-8 and UTF-16 by hand, one sequence or code unit at a time. Utf8ToUtf16
 * decodes each lead byte with its continuation bytes. It turns a malformed, overlong, surrogate or
 * out-of-range sequence into one U+FFFD and still steps past the bytes it read. Utf16ToUtf8 joins
 * surrogate pairs and writes one to four bytes per code point.
 */
#include "Utf.h"

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // The high bits of the lead byte give the sequence length and the payload bits to keep.
        // minimum is the smallest value that length may encode. A stray continuation byte, or a
        // byte from 0xF8 up, becomes one U+FFFD.
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // At most extra continuation bytes are read. The loop stops early at a byte not of the
        // form 10xxxxxx, which is left for the next pass.
        for (; j < text.size() && j <= i + static_cast<size_t>(extra); ++j) {
            auto next = static_cast<unsigned char>(text[j]);
            if ((next & 0xC0) != 0x80)
                break;
            code = (code << 6) | (next & 0x3F);
        }
        if (j != i + 1 + static_cast<size_t>(extra) || code < minimum || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            out += u'\uFFFD';
            // A failed sequence skips the bytes it took: E2 82 41 gives U+FFFD, then "A" from 41.
            i = j > i + 1 ? j : i + 1;
            continue;
        }
        // Above the BMP the value is split into a pair: U+1F600 minus 0x10000 is 0xF600, which
        // becomes 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i = j;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // Only a high surrogate followed by a low one forms a pair. Any other surrogate becomes
        // U+FFFD, three bytes in UTF-8.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}
