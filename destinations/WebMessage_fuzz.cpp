// A page's message is outside input: any bytes must read as a message or be ignored, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EditorProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes choose the source address, the rest is the JSON text, both as UTF-16.
    std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2);
    auto split = text.find(u'\n');
    std::u16string_view source = split == std::u16string::npos ? std::u16string_view() : std::u16string_view(text).substr(0, split);
    std::u16string_view json = split == std::u16string::npos ? std::u16string_view(text) : std::u16string_view(text).substr(split + 1);
    (void)IsServiceAddress(u"https://t.example/translate", source);
    auto message = ReadWebMessage(json);
    WriteOpenMessage(0, message.Name + message.Language, message.Guid, message.Fixed, source);
    return 0;
}
