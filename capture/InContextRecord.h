#pragma once
// The two wire records of the in-context protocol, exchanged as WM_COPYDATA payloads with an
// in-context build of an application: little-endian, packed, without padding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PickResult.h"

constexpr std::uint32_t INCONTEXT_REQUEST_TAG = 0x56524E51;  // "VRNQ"
constexpr std::uint32_t INCONTEXT_REPLY_TAG = 0x56524E52;    // "VRNR"

constexpr std::size_t InContextRequestSize = 20;
constexpr std::size_t InContextReplyHeaderSize = 24;

using TInContextRequest = std::array<std::uint8_t, InContextRequestSize>;

// replyWindow is the reply window's handle widened to 64 bits. A 32-bit picker sign-extends its
// handle, the documented way to pass a window handle between 32- and 64-bit processes, so every
// in-context build reads the same 20-byte layout.
TInContextRequest EncodeInContextRequest(TPickPoint point, std::int64_t replyWindow);

struct TInContextRequestFields {
    std::int32_t Version = 0;
    TPickPoint Point;
    std::int64_t ReplyWindow = 0;
};
// The application's view of a request; false when the payload is not 20 bytes.
bool DecodeInContextRequest(std::span<const std::uint8_t> payload, TInContextRequestFields& fields);

struct TInContextReply {
    TPickRect Rect;
    std::vector<std::u16string> Texts;  // the entries that fit, in order
};

// Reads a reply that the reply window accepted. Entries are read while they fit: a negative
// length or one that runs past the end stops the reading, keeping the entries before it. A
// payload shorter than the header gives no texts.
TInContextReply ParseInContextReply(std::span<const std::uint8_t> payload);

// The application's side: a reply record with the rectangle and texts.
std::vector<std::uint8_t> EncodeInContextReply(TPickRect rect, const std::vector<std::u16string>& texts);
