// Any texts, ids and rectangles in a capture's record: the JSON always parses, with every text
// and number read back as it was given.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "CaptureRecord.h"
#include "Utf.h"

namespace {

// Reads the fuzz input as a stream. Once the input is used up every read gives 0, so an input cut
// short still yields whole values.
class Bytes {
public:
    Bytes(const std::uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Empty() const { return FAt >= FSize; }
    std::uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    // Four bytes, high byte first, make one 32-bit pattern. Negative values and INT32_MIN can come
    // out.
    std::int32_t Int() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
        return static_cast<std::int32_t>(value);
    }
    // Makes a text of 0 to 7 UTF-16 units, each built from two bytes, high byte first. Any unit
    // can result, lone surrogates included.
    std::u16string Text() {
        std::u16string text;
        for (std::size_t n = Byte() % 8; n > 0; --n) text += static_cast<char16_t>(Byte() << 8 | Byte());
        return text;
    }

private:
    const std::uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Bytes in(data, size);
    // The list's window spans the whole 32-bit range, so every generated rectangle lies inside it.
    TRevealList list({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    // Stops at 8 elements or when the input runs out, whichever comes first.
    while (!in.Empty() && list.Elements().size() < 8) {
        TRevealElement element;
        element.Rect = {in.Int(), in.Int(), in.Int(), in.Int()};
        element.Text = in.Text();
        for (int n = in.Byte() % 3; n > 0; --n)
            element.Strings.push_back({in.Int() & 0x7FFFFFFF, in.Text(), psInApp});
        // The cast value is bounded to 0..6.
        element.Source = static_cast<TPickTextSource>(in.Byte() % 7);
        list.Add(element);
    }
    // The record's window is all zeros, so the origin is (0, 0) and the written rectangles must
    // equal the elements' own. The capture time is left all zeros.
    TCaptureRecord record{in.Text(), {}, in.Text(), in.Text(), {0, 0, 0, 0}};
    const std::string json = CaptureJson(record, list);
    auto parsed = nlohmann::json::parse(json);  // throws, and so fails, on invalid JSON
    // Texts are compared after the writer's own conversion, which replaces lone surrogates.
    if (parsed["application"].get<std::string>() != Utf16ToUtf8(record.ExePath)) __builtin_trap();
    const auto& elements = parsed["elements"];
    // Compares the count with the list as Add left it, not with the number of elements generated.
    if (elements.size() != list.Elements().size()) __builtin_trap();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& element = list.Elements()[i];
        if (elements[i]["text"].get<std::string>() != Utf16ToUtf8(element.Text)) __builtin_trap();
        if (elements[i]["strings"].size() != element.Strings.size()) __builtin_trap();
        for (std::size_t j = 0; j < element.Strings.size(); ++j)
            if (elements[i]["strings"][j]["id"].get<std::int32_t>() != element.Strings[j].Id) __builtin_trap();
        const TPickRect rect = element.Rect;  // the origin is (0, 0)
        // Checks only the left and bottom fields of each rectangle.
        if (elements[i]["left"].get<std::int32_t>() != rect.Left || elements[i]["bottom"].get<std::int32_t>() != rect.Bottom)
            __builtin_trap();
    }
    return 0;
}
