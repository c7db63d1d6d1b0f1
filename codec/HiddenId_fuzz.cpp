// Any UTF-16 text through Parse and the decoder's Add: no crash, and the pieces account for the text.
#include <cstring>

#include "PickDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    TZeroWidthCharacters set = static_cast<TZeroWidthCharacters>(data[0] | (data[1] << 8));
    std::u16string text((size - 2) / 2, u'\0');
    std::memcpy(text.data(), data + 2, text.size() * 2);

    THiddenId codec;
    codec.SetValue(set);
    if (THiddenId::GetCount(codec.Value()) != 4)
        __builtin_trap();

    std::vector<TDecodedString> pieces;
    std::int32_t count = codec.Parse(text, pieces);
    if (count != static_cast<std::int32_t>(pieces.size()))
        __builtin_trap();
    // The pieces hold exactly the visible text: the input without its digit characters.
    std::u16string digits;
    for (int c = 0; c < ZeroWidthCharacterCount; ++c)
        if (codec.Value() & (1u << c))
            digits += THiddenId::GetChar(static_cast<TZeroWidthCharacter>(c));
    std::u16string visible, joined;
    for (char16_t c : text)
        if (digits.find(c) == std::u16string::npos)
            visible += c;
    for (const auto& piece : pieces) {
        joined += piece.Value;
        if (piece.Id >= 0 && codec.Decode(codec.Encode(piece.Id)) != piece.Id)
            __builtin_trap();
    }
    if (joined != visible)
        __builtin_trap();
    // A piece with an id re-encodes to a text that parses back to that piece.
    for (const auto& piece : pieces) {
        if (piece.Id < 0 || piece.Value.empty())
            continue;
        if (codec.Parse(codec.Inject(piece.Value, piece.Id)) != piece)
            __builtin_trap();
    }

    TPickDecoder decoder(set);
    std::vector<TPickString> picked;
    std::int32_t added = decoder.Add(text, psWindowText, picked, u'&');
    if (added != static_cast<std::int32_t>(picked.size()))
        __builtin_trap();
    for (size_t i = 0; i < picked.size(); ++i)
        for (size_t j = i + 1; j < picked.size(); ++j)
            if (picked[i].Id == picked[j].Id || picked[i].Id < 0)
                __builtin_trap();
    return 0;
}
