// Any bytes an application sends as a reply must parse without reading past the payload.
#include <cstddef>
#include <cstdint>

#include "InContextRecord.h"
#include "PickRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> payload(data, size);
    auto reply = ParseInContextReply(payload);
    std::size_t units = 0;
    for (const auto& text : reply.Texts) units += text.size();
    if (size >= InContextReplyHeaderSize && InContextReplyHeaderSize + 4 * reply.Texts.size() + 2 * units > size)
        __builtin_trap();
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    TPickResult result(pkClick, {}, false);
    AddInAppReply(payload, decoder, result);
    return 0;
}
