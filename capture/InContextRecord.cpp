/*
 * Packs and unpacks the two in-context records byte by byte, lowest byte first, so the layout does
 * not depend on host byte order or alignment. A request is a fixed 20 bytes: version 1, x, y, then
 * the 64-bit reply window as low and high halves. A reply is a 24-byte header (version, left, top,
 * right, bottom, count) followed by entries of a 32-bit length and that many UTF-16 units. The
 * parser checks each length against the bytes left.
 */
#include "InContextRecord.h"

namespace {

// Writes the two's-complement bits lowest byte first, so -1 becomes FF FF FF FF.
void PutInt32(std::uint8_t* at, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Reads four bytes lowest first and reinterprets them as signed; FF FF FF FF gives -1. The caller
// guarantees four bytes.
std::int32_t GetInt32(const std::uint8_t* at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

}  // namespace

TInContextRequest EncodeInContextRequest(TPickPoint point, std::int64_t replyWindow) {
    TInContextRequest record{};
    PutInt32(&record[0], 1);
    PutInt32(&record[4], point.X);
    PutInt32(&record[8], point.Y);
    auto handle = static_cast<std::uint64_t>(replyWindow);
    // 0x1122334455667788 is stored as 0x55667788 at offset 12, then 0x11223344 at offset 16.
    PutInt32(&record[12], static_cast<std::int32_t>(static_cast<std::uint32_t>(handle)));
    PutInt32(&record[16], static_cast<std::int32_t>(static_cast<std::uint32_t>(handle >> 32)));
    return record;
}

bool DecodeInContextRequest(std::span<const std::uint8_t> payload, TInContextRequestFields& fields) {
    if (payload.size() != InContextRequestSize) return false;
    fields.Version = GetInt32(&payload[0]);
    fields.Point = {GetInt32(&payload[4]), GetInt32(&payload[8])};
    auto low = static_cast<std::uint32_t>(GetInt32(&payload[12]));
    auto high = static_cast<std::uint32_t>(GetInt32(&payload[16]));
    fields.ReplyWindow = static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
    return true;
}

TInContextReply ParseInContextReply(std::span<const std::uint8_t> payload) {
    TInContextReply reply;
    // The version word at offset 0 is not checked. A negative count runs the loop zero times.
    if (payload.size() < InContextReplyHeaderSize) return reply;
    const std::uint8_t* data = payload.data();
    reply.Rect = {GetInt32(data + 4), GetInt32(data + 8), GetInt32(data + 12), GetInt32(data + 16)};
    std::int32_t count = GetInt32(data + 20);
    std::size_t offset = InContextReplyHeaderSize;
    for (std::int32_t i = 0; i < count; ++i) {
        // offset never passes the payload size, because each advance is checked first, so this
        // subtraction cannot wrap.
        if (payload.size() - offset < 4) break;
        std::int32_t length = GetInt32(data + offset);
        offset += 4;
        // Halving the bytes left, rather than doubling length, cannot overflow: length 0x7FFFFFFF
        // with 2 bytes left gives 1 < 0x7FFFFFFF and stops.
        if (length < 0 || (payload.size() - offset) / 2 < static_cast<std::size_t>(length)) break;
        std::u16string text(static_cast<std::size_t>(length), u'\0');
        for (std::size_t unit = 0; unit < text.size(); ++unit)
            text[unit] = static_cast<char16_t>(data[offset + 2 * unit] | (data[offset + 2 * unit + 1] << 8));
        offset += 2 * static_cast<std::size_t>(length);
        reply.Texts.push_back(std::move(text));
    }
    return reply;
}

std::vector<std::uint8_t> EncodeInContextReply(TPickRect rect, const std::vector<std::u16string>& texts) {
    std::vector<std::uint8_t> record(InContextReplyHeaderSize);
    PutInt32(&record[0], 1);
    PutInt32(&record[4], rect.Left);
    PutInt32(&record[8], rect.Top);
    PutInt32(&record[12], rect.Right);
    PutInt32(&record[16], rect.Bottom);
    PutInt32(&record[20], static_cast<std::int32_t>(texts.size()));
    for (const auto& text : texts) {
        std::size_t at = record.size();
        // Grows the record by a 4-byte length plus 2 bytes for each unit; "Ab" adds 8 bytes.
        record.resize(at + 4 + 2 * text.size());
        PutInt32(&record[at], static_cast<std::int32_t>(text.size()));
        for (std::size_t unit = 0; unit < text.size(); ++unit) {
            record[at + 4 + 2 * unit] = static_cast<std::uint8_t>(text[unit]);
            record[at + 5 + 2 * unit] = static_cast<std::uint8_t>(text[unit] >> 8);
        }
    }
    return record;
}
