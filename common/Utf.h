#pragma once
// UTF-8 <-> UTF-16 conversions for the places where bytes meet text (files, payloads, messages).
#include <string>
#include <string_view>

// Invalid UTF-8 becomes U+FFFD per bad sequence.
std::u16string Utf8ToUtf16(std::string_view text);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
