/*
 * Turns a project file's bytes into text and decides whether that text names an application. The
 * text is decoded by byte-order mark, then as UTF-8, then through a caller-given code-page
 * decoder. Lower-casing goes through a caller-given chunk mapper, with an ASCII fallback for
 * chunks it can't map. The folders searched for project files are the executable's folder and its
 * parents, up to five.
 */
#include "ProjectFileText.h"

#include <algorithm>
#include <array>

#include "PathText.h"
#include "Utf.h"

void LowerCaseInChunks(std::u16string& text, const TChunkLowerCase& lowerChunk) {
    std::array<char16_t, LowerCaseChunkUnits> lower;
    for (size_t start = 0; start < text.size();) {
        // A chunk normally takes 32768 units. If it would end on a high surrogate with text still
        // after it, it shrinks by one, so the pair is mapped together in the next chunk. The count
        // > 1 guard keeps every chunk at least one unit long, so the loop always advances.
        size_t count = std::min(lower.size(), text.size() - start);
        // Keep a surrogate pair within one chunk.
        auto last = text[start + count - 1];
        if (start + count < text.size() && count > 1 && last >= 0xD800 && last <= 0xDBFF)
            --count;
        if (lowerChunk(text.data() + start, count, lower.data())) {
            std::copy_n(lower.data(), count, text.begin() + start);
        } else {
            for (size_t i = start; i < start + count; ++i)
                if (text[i] >= u'A' && text[i] <= u'Z')
                    text[i] = static_cast<char16_t>(text[i] + (u'a' - u'A'));
        }
        start += count;
    }
}

std::vector<std::u16string> ProjectSearchFolders(std::u16string_view exePath) {
    std::vector<std::u16string> folders;
    std::u16string_view folder = FolderOf(exePath);
    if (folder.empty() || FileNameOf(exePath).empty())
        return folders;
    // The loop stops at five folders or at a root, where ParentFolder gives nothing, an empty
    // folder or the same folder again.
    while (folders.size() < 5) {
        folders.emplace_back(folder);
        auto parent = ParentFolder(folder);
        if (!parent || parent->empty() || *parent == folder)
            break;
        folder = *parent;
    }
    return folders;
}

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        int extra;
        char32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07;
        } else {
            return false;
        }
        // The lead and all its continuation bytes must be present: "\xC3" leaves 1 byte for 1
        // extra, so it is rejected.
        if (bytes.size() - i <= static_cast<size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // This rejects overlong three-byte forms, UTF-16 surrogates, overlong four-byte forms and
        // values above 0x10FFFF: F4 90 80 80 decodes to 0x110000 and fails.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // A trailing odd byte is no character and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Two bytes form one unit in the order given: FF FE read little-endian is 0xFEFF.
        text += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

} // namespace

// The marks are checked before validation and stripped before decoding. Text without a mark, the
// empty text included, is read as UTF-8 when valid and otherwise goes to decodeAnsi.
std::u16string DecodeProjectText(std::string_view bytes, const TTextDecoder& decodeAnsi) {
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return Utf8ToUtf16(bytes.substr(3));
    if (StartsWith(bytes, "\xFF\xFE"))
        return DecodeUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF"))
        return DecodeUtf16(bytes.substr(2), true);
    if (IsValidUtf8(bytes))
        return Utf8ToUtf16(bytes);
    return decodeAnsi(bytes);
}

bool ProjectNamesApplication(std::string_view bytes, std::u16string_view exeFileName,
                             const TTextDecoder& decodeAnsi, const TTextLowerCase& lowerCase) {
    std::u16string name(exeFileName);
    lowerCase(name);
    // An empty name would be found in any text, so it never counts as a match.
    if (name.empty())
        return false;
    std::u16string text = DecodeProjectText(bytes, decodeAnsi);
    lowerCase(text);
    return text.find(name) != std::u16string::npos;
}
