/*
 * Parses JSON through nlohmann's SAX interface into TJsonValue nodes instead of a full document
 * tree. TTreeBuilder keeps a stack of the open objects it records and a count of the containers it
 * is skipping. Each value event places a node under the innermost recorded object with the key
 * just read, or becomes the root. Inside any array, or below the kept object levels, events only
 * move the skip count until the matching close.
 */
#include "JsonTree.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "Utf.h"

const TJsonValue* TJsonValue::Find(std::u16string_view name) const {
    for (auto it = Members.rbegin(); it != Members.rend(); ++it)
        if (it->Name == name)
            return &it->Value;
    return nullptr;
}

namespace {

// Receives the parser's events and keeps the shallow tree. Pointers into parent member lists stay
// valid: only the innermost open object ever grows.
class TTreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    TJsonValue Root;

    bool null() override { return Place(TJsonValue::jkNull), true; }
    bool boolean(bool value) override {
        if (TJsonValue* node = Place(TJsonValue::jkBoolean))
            node->Boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) override {
        // Kind stays jkNumber even when the value doesn't fit; Int32 is then left empty, for
        // example for 3000000000.
        if (TJsonValue* node = Place(TJsonValue::jkNumber); node && value >= INT32_MIN && value <= INT32_MAX)
            node->Int32 = static_cast<std::int32_t>(value);
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (TJsonValue* node = Place(TJsonValue::jkNumber); node && value <= INT32_MAX)
            node->Int32 = static_cast<std::int32_t>(value);
        return true;
    }
    bool number_float(number_float_t value, const string_t&) override {
        TJsonValue* node = Place(TJsonValue::jkNumber);
        // 3.0 and 1e3 give 3 and 1000; 2.5, NaN or 1e12 keep only the kind.
        if (node && std::isfinite(value) && value == std::trunc(value) && value >= INT32_MIN && value <= INT32_MAX)
            node->Int32 = static_cast<std::int32_t>(value);
        return true;
    }
    bool string(string_t& value) override {
        if (TJsonValue* node = Place(TJsonValue::jkString))
            node->String = Utf8ToUtf16(value);
        return true;
    }
    bool binary(binary_t&) override { return Place(TJsonValue::jkNull), true; }

    bool start_object(std::size_t) override {
        TJsonValue* node = Place(TJsonValue::jkObject);
        // The node is placed with its kind in either case. With three objects open, a fourth is
        // recorded as an empty jkObject and its contents are skipped.
        if (node && FOpen.size() < JsonTreeObjectLevels)
            FOpen.push_back(node);
        else
            ++FSkipped;
        return true;
    }
    bool key(string_t& name) override {
        if (FSkipped == 0)
            FKey = Utf8ToUtf16(name);
        return true;
    }
    bool end_object() override { return Close(), true; }
    bool start_array(std::size_t) override {
        // An array at a kept level is recorded by kind only; everything inside counts as skipped
        // until end_array.
        Place(TJsonValue::jkArray);
        ++FSkipped;
        return true;
    }
    bool end_array() override { return Close(), true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    // Where a new value goes, or null when it lies below the kept levels.
    TJsonValue* Place(TJsonValue::TKind kind) {
        if (FSkipped > 0)
            return nullptr;
        TJsonValue* node = &Root;
        if (!FOpen.empty()) {
            // The key is moved out and cleared so it can't carry over to a later value. The root
            // value is placed without a key.
            FOpen.back()->Members.push_back({std::move(FKey), {}});
            FKey.clear();
            node = &FOpen.back()->Members.back().Value;
        }
        node->Kind = kind;
        return node;
    }
    void Close() {
        // Closes match opens one to one: a skipped container only lowers the count, and a kept one
        // pops the stack.
        if (FSkipped > 0)
            --FSkipped;
        else
            FOpen.pop_back();
    }

    std::vector<TJsonValue*> FOpen;  // kept objects that are open, innermost last
    std::size_t FSkipped = 0;        // open containers below the kept levels
    std::u16string FKey;
};

}  // namespace

std::optional<TJsonValue> ParseJsonTree(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // The parser accepts only valid UTF-8; decoding first gives bad bytes U+FFFD as a text reader would.
    std::string utf8 = Utf16ToUtf8(Utf8ToUtf16(text));
    TTreeBuilder builder;
    // parse_error returning false makes sax_parse report failure, so a partial tree is dropped.
    if (!nlohmann::json::sax_parse(utf8.begin(), utf8.end(), &builder))
        return std::nullopt;
    return std::move(builder.Root);
}
