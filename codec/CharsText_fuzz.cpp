// Any text read as a character set: never fails, always usable, and its text form reads back.
#include <cstring>

#include "PickDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    TZeroWidthCharacters chars = TPickDecoder::StringToChars(text);
    if (THiddenId::GetCount(chars) != 4 || (chars & ~0x7FFu) != 0)
        __builtin_trap();
    if (TPickDecoder::StringToChars(TPickDecoder::CharsToString(chars)) != chars)
        __builtin_trap();
    return 0;
}
